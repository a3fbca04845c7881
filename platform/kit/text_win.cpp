// GDI fonts and glyphs for the kit's text (see text_win.h for why not GDI+).
#include "platform/kit/text_win.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/kit/graphics_win.h"
#include "platform/runtime/gbk_win.h"

namespace kit {
namespace {

// Used when a font's family is empty; TextFont still checks that it is installed before using it.
constexpr char kDefaultFamily[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";  // 微软雅黑

// A memory DC with a font selected, put back on every path.
class FontDc {
public:
    // The DC is compatible with the screen. The font is selected only when both the DC and the
    // font exist, so otherwise old_font_ stays null and the destructor puts nothing back.
    explicit FontDc(const TextFont& font) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_ && font) old_font_ = SelectObject(dc_.get(), font.handle());
    }
    // Puts the DC's original bitmap and font back before unique_dc deletes the DC.
    ~FontDc() {
        if (old_bitmap_) SelectObject(dc_.get(), old_bitmap_);
        if (old_font_) SelectObject(dc_.get(), old_font_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;

    HDC get() const { return dc_.get(); }
    // Keeps only the latest previous bitmap; PaintText calls it once per DC.
    void Select(HBITMAP bitmap) { old_bitmap_ = SelectObject(dc_.get(), bitmap); }

private:
    win::unique_dc dc_;
    HGDIOBJ old_font_ = nullptr, old_bitmap_ = nullptr;
};

class GdiMeasure final : public TextMeasure {
public:
    // The line step is the cell height plus external leading; if the metrics cannot be read, it
    // falls back to 16 pixels.
    explicit GdiMeasure(HDC dc) : dc_(dc) {
        TEXTMETRICW tm{};
        line_height_ = GetTextMetricsW(dc, &tm) ? tm.tmHeight + tm.tmExternalLeading : 16;
    }
    int Width(std::wstring_view text, std::size_t begin, std::size_t count) const override {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data() + begin, static_cast<int>(count), &size);
        return size.cx;
    }
    // GetTextExtentExPointW reports in `fit` how many characters fit in `width`. A failed call
    // answers 0, and BreakParagraph then still takes one character so that it moves on.
    std::size_t Fit(std::wstring_view text, std::size_t begin, std::size_t count, int width) const override {
        INT fit = 0;
        SIZE size{};
        if (!GetTextExtentExPointW(dc_, text.data() + begin, static_cast<int>(count), width, &fit, nullptr, &size))
            return 0;
        return static_cast<std::size_t>(std::max(fit, 0));
    }
    int LineHeight() const override { return line_height_; }

private:
    HDC dc_;
    int line_height_;
};

// Called by EnumFontFamiliesExW for each match; answering 0 stops the enumeration at the first
// one.
int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

// Names that are empty or too long for lfFaceName count as not installed, so TextFont moves on to
// its next family. DEFAULT_CHARSET matches the family in any character set.
bool Installed(const std::wstring& family) {
    if (family.empty() || family.size() >= LF_FACESIZE) return false;
    win::unique_dc dc(CreateCompatibleDC(nullptr));
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc.get(), &lf, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The system's message font; Tahoma if the metrics cannot be read. Unlike the other families, this
// one is not checked.
std::wstring GuiFamily() {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) return m.lfMessageFont.lfFaceName;
    return L"Tahoma";
}

// Render modes 1 and 2 are GDI+'s one-bit-per-pixel text; everything else is drawn smoothed
// (ClearType's coloured fringes cannot be laid over a picture, and glow and shadow draw plain).
BYTE QualityOf(int render_mode) {
    return render_mode == 1 || render_mode == 2 ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
}

}  // namespace

// The family is tried in order: the given one (or the default), then Microsoft YaHei, then the
// system's message font. A negative lfHeight asks GDI for the character height rather than the
// cell height; a size of 0 becomes -12. Style bits are 1 bold, 2 italic, 4 underline and 8
// strikeout.
TextFont::TextFont(const Font& font) {
    std::wstring family = rt::win::Wide(font.family && *font.family ? font.family : kDefaultFamily);
    if (!Installed(family)) family = L"Microsoft YaHei";
    if (!Installed(family)) family = GuiFamily();
    LOGFONTW lf{};
    lf.lfHeight = -(font.size < 1 ? 12 : font.size);  // the em size, as GDI+ takes it in pixels
    lf.lfWeight = (font.style & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.style & 2) ? TRUE : FALSE;
    lf.lfUnderline = (font.style & 4) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.style & 8) ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = QualityOf(font.render_mode);
    std::wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    font_.reset(CreateFontIndirectW(&lf));
}

// Answers a zero size when the DC or the font could not be made.
TextSize MeasureText(const TextFont& font, std::wstring_view text, int max_width) {
    FontDc dc(font);
    if (!dc.get() || !font) return {};
    return MeasureText(text, GdiMeasure(dc.get()), max_width);
}

// Members are built in declaration order, so `measure` gets a DC that already has the font
// selected.
struct FontMeasure::Gdi {
    explicit Gdi(const TextFont& font) : dc(font), measure(dc.get()) {}
    FontDc dc;
    GdiMeasure measure;
};

FontMeasure::FontMeasure(const TextFont& font) : gdi_(std::make_unique<Gdi>(font)) {}
FontMeasure::~FontMeasure() = default;

int FontMeasure::Width(std::wstring_view text, std::size_t begin, std::size_t count) const {
    return gdi_->measure.Width(text, begin, count);
}

std::size_t FontMeasure::Fit(std::wstring_view text, std::size_t begin, std::size_t count, int width) const {
    return gdi_->measure.Fit(text, begin, count, width);
}

int FontMeasure::LineHeight() const { return gdi_->measure.LineHeight(); }

void PaintText(Gdiplus::Bitmap& target, const Box& box, std::wstring_view text, const TextFont& font,
               Gdiplus::Color colour, const TextRules& rules) {
    if (text.empty() || !font || colour.GetA() == 0 || box.width <= 0 || box.height <= 0) return;
    // Clips the box to the target. Example: a box at left -5, 20 wide, on a 100-wide target gives
    // left 0 and right 15.
    const int left = std::max(box.left, 0), top = std::max(box.top, 0);
    const int right = std::min(box.left + box.width, static_cast<int>(target.GetWidth()));
    const int bottom = std::min(box.top + box.height, static_cast<int>(target.GetHeight()));
    if (left >= right || top >= bottom) return;

    // White glyphs on black: each pixel's brightness is how much of it the text covers.
    FontDc dc(font);
    void* bits = nullptr;
    // The mask is the whole box, not the clipped area, so rows are read at (y - box.top) and
    // columns at (left - box.left).
    win::unique_bitmap mask(CreateDib32(box.width, box.height, &bits));
    if (!dc.get() || !mask) return;
    dc.Select(mask.get());
    SetTextColor(dc.get(), RGB(255, 255, 255));
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextAlign(dc.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const RECT clip{0, 0, box.width, box.height};
    for (const TextLine& line : LayOutText(text, GdiMeasure(dc.get()), box.width, box.height, rules))
        if (line.count)
            ExtTextOutW(dc.get(), line.x, line.y, ETO_CLIPPED, &clip, text.data() + line.begin,
                        static_cast<UINT>(line.count), nullptr);
    // Finishes any batched GDI drawing before the DIB's pixels are read directly.
    GdiFlush();

    Gdiplus::Rect area(left, top, right - left, bottom - top);
    Gdiplus::BitmapData locked{};
    if (target.LockBits(&area, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB,
                        &locked) != Gdiplus::Ok)
        return;
    const unsigned red = colour.GetR(), green = colour.GetG(), blue = colour.GetB(), alpha = colour.GetA();
    for (int y = top; y < bottom; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(bits) +
                           (static_cast<std::size_t>(y - box.top) * box.width + (left - box.left)) * 4;
        auto* to = static_cast<std::uint8_t*>(locked.Scan0) + static_cast<std::ptrdiff_t>(y - top) * locked.Stride;
        for (int x = left; x < right; ++x, from += 4, to += 4) {
            // The brightest channel stands for the coverage of a smoothed glyph.
            const unsigned cover = std::max({from[0], from[1], from[2]});
            if (cover == 0) continue;
            // Source-over in premultiplied form: the colour is scaled by a, the destination by 255
            // - a. Example: cover 255 and alpha 128 give a = 128 and keep = 127, so a blue of 255
            // adds 128 to 127/255 of the old value.
            const unsigned a = (cover * alpha + 127) / 255, keep = 255 - a;
            to[0] = static_cast<std::uint8_t>((blue * a + 127) / 255 + (to[0] * keep + 127) / 255);
            to[1] = static_cast<std::uint8_t>((green * a + 127) / 255 + (to[1] * keep + 127) / 255);
            to[2] = static_cast<std::uint8_t>((red * a + 127) / 255 + (to[2] * keep + 127) / 255);
            to[3] = static_cast<std::uint8_t>(a + (to[3] * keep + 127) / 255);
        }
    }
    // Writes the blended pixels back to the target.
    target.UnlockBits(&locked);
}

}  // namespace kit
