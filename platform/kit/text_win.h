// The kit's text on Windows: GDI fonts, GDI's measures for the layout, and GDI's antialiased
// glyphs turned into premultiplied colour on a GDI+ picture. GDI rather than GDI+ text: under
// Wine the first GDI+ font builds a collection of every installed font, which held the first
// paint (and the first message box) back by tens of milliseconds.
#pragma once

#include <memory>
#include <string_view>

#include "platform/handles_win.h"
#include "platform/kit/settings.h"
#include "platform/kit/text_layout.h"
#include "platform/win.h"

namespace kit {

// The font a font text describes. When its family is not installed, the system's GUI font
// family stands in, so Chinese never shows as boxes or nothing.
class TextFont {
public:
    explicit TextFont(const Font& font);
    HFONT handle() const { return font_.get(); }
    explicit operator bool() const { return static_cast<bool>(font_); }

private:
    win::unique_font font_;
};

// The room `text` takes in `font`: wrapped at `max_width` when above 0, else unwrapped.
TextSize MeasureText(const TextFont& font, std::wstring_view text, int max_width);

// GDI's measures of `font`, for layouts that measure many texts in a row.
class FontMeasure final : public TextMeasure {
public:
    explicit FontMeasure(const TextFont& font);
    ~FontMeasure() override;
    FontMeasure(const FontMeasure&) = delete;
    FontMeasure& operator=(const FontMeasure&) = delete;

    int Width(std::wstring_view text, std::size_t begin, std::size_t count) const override;
    std::size_t Fit(std::wstring_view text, std::size_t begin, std::size_t count, int width) const override;
    int LineHeight() const override;

private:
    struct Gdi;  // a memory DC with the font selected, and GDI's answers on it
    std::unique_ptr<Gdi> gdi_;
};

// Draws `text`, laid out by `rules` in `box`, onto `target` (32-bit premultiplied) in `colour`
// with its alpha. Nothing else may be drawing on the target meanwhile.
void PaintText(Gdiplus::Bitmap& target, const Box& box, std::wstring_view text, const TextFont& font,
               Gdiplus::Color colour, const TextRules& rules);

}  // namespace kit
