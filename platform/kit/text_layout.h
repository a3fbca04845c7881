// Where a text's lines break and where each line sits in its box, apart from how wide its
// characters are: the labels, the buttons, the caption and the kit's message box all lay
// their text out this way, and the rules can be checked without a screen.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/kit/router.h"

namespace kit {

enum class Align { Near, Centre, Far };

struct TextRules {
    Align horizontal = Align::Near;
    Align vertical = Align::Near;
    // Wrapped at the box's width (between words, which spaces separate, or anywhere in a word
    // longer than a line); else one line per paragraph, cut after the last character that fits.
    bool wrap = true;
};

// How wide a font draws characters: what GDI answers on Windows, a fixed table in tests.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in pixels of text[begin, begin + count).
    virtual int Width(std::wstring_view text, std::size_t begin, std::size_t count) const = 0;
    // How many characters from `begin` (at most `count`) fit in `width` pixels.
    virtual std::size_t Fit(std::wstring_view text, std::size_t begin, std::size_t count, int width) const = 0;
    // The distance from one line's top to the next one's.
    virtual int LineHeight() const = 0;
};

struct TextLine {
    std::size_t begin = 0, count = 0;  // the characters drawn, trailing spaces left out
    int x = 0, y = 0;                  // where the line's top left lies in the box
    int width = 0;
};

// The lines of `text` laid out in a box of width x height. Paragraphs end at CR LF, LF or CR.
std::vector<TextLine> LayOutText(std::wstring_view text, const TextMeasure& measure, int width, int height,
                                 const TextRules& rules);

struct TextSize {
    int width = 0, height = 0;
};

// The room `text` takes: wrapped at `max_width` when it is above 0, else one line per paragraph.
TextSize MeasureText(std::wstring_view text, const TextMeasure& measure, int max_width);

}  // namespace kit
