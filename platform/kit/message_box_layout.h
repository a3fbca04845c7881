// How large the kit's message box is and where its text and "确定" sit, apart from the window:
// a box is as large as its text needs, but never larger than the screen leaves room for, so
// its caption and its button can always be reached. A text too long for that is shortened
// where it shows, in its middle. The rules are tested without a screen.
#pragma once

#include <string>
#include <string_view>

#include "platform/kit/router.h"
#include "platform/kit/text_layout.h"

namespace kit {

struct MessageBoxLayout {
    std::wstring text;          // as drawn: the whole text, or its shortened form
    int width = 0, height = 0;  // the client area
    Box text_box, button;
    int footer_top = 0;  // where the band that holds the button begins
};

// The box for `text` (paragraphs end at CR LF, LF or CR) when its client area may be at most
// max_width x max_height. Within that room the box is what it has always been: the text
// wrapped at 440 pixels and the box as tall as the text; only a text that would make it taller
// is shortened.
MessageBoxLayout LayOutMessageBox(std::wstring_view text, const TextMeasure& measure, int max_width,
                                  int max_height);

// `text` wrapped at `width` in at most `max_lines` lines. A text that fits is given back as it
// is. Else the paragraph that takes the most lines loses characters from its middle, where an
// ellipsis ("…") shows the cut; its start and end stay, which for a path are the drive and the
// file. That goes on while some paragraph still wraps; when the paragraphs alone are too many,
// the first and last ones stay and one "…" line stands for those between. The breaks of a
// shortened text are LF alone.
std::wstring ShortenToLines(std::wstring_view text, const TextMeasure& measure, int width, int max_lines);

// A window of width x height placed at `at`, moved only as far as it takes to lie inside
// `area`; when larger than the area, it keeps the area's top left corner.
Point MoveInside(Point at, int width, int height, const Box& area);

}  // namespace kit
