// Picture decoding and font selection for the kit.
#include "platform/kit/graphics_win.h"

#include <cstring>
#include <string>

#include "platform/runtime/gbk_win.h"

namespace kit {

std::unique_ptr<Gdiplus::Bitmap> DecodePicture(rt::ByteView data) {
    if (!data.data || data.size == 0) return nullptr;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, data.size);
    if (!mem) return nullptr;
    void* p = GlobalLock(mem);
    std::memcpy(p, data.data, data.size);
    GlobalUnlock(mem);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(mem, TRUE, &stream) != S_OK) {
        GlobalFree(mem);
        return nullptr;
    }
    // GDI+ may read the stream lazily: copy the pixels out so the stream can go now.
    std::unique_ptr<Gdiplus::Bitmap> loaded(Gdiplus::Bitmap::FromStream(stream));
    std::unique_ptr<Gdiplus::Bitmap> copy;
    if (loaded && loaded->GetLastStatus() == Gdiplus::Ok) {
        const INT w = static_cast<INT>(loaded->GetWidth()), h = static_cast<INT>(loaded->GetHeight());
        copy = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(copy.get());
        g.DrawImage(loaded.get(), Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
    }
    loaded.reset();
    stream->Release();
    return copy;
}

namespace {

bool FamilyInstalled(const std::wstring& name) {
    Gdiplus::FontFamily family(name.c_str());
    return family.GetLastStatus() == Gdiplus::Ok && family.IsAvailable();
}

std::wstring GuiFamily() {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) return m.lfMessageFont.lfFaceName;
    return L"Tahoma";
}

}  // namespace

std::unique_ptr<Gdiplus::Font> MakeFont(const Font& font) {
    std::wstring family = rt::win::Wide(font.family && *font.family ? font.family : "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA");
    if (!FamilyInstalled(family)) family = L"Microsoft YaHei";
    if (!FamilyInstalled(family)) family = GuiFamily();
    const float size = static_cast<float>(font.size < 1 ? 12 : font.size);
    auto f = std::make_unique<Gdiplus::Font>(family.c_str(), size, font.style & 0xF, Gdiplus::UnitPixel);
    if (f->GetLastStatus() != Gdiplus::Ok) f = std::make_unique<Gdiplus::Font>(L"Tahoma", size, font.style & 0xF, Gdiplus::UnitPixel);
    return f;
}

void Lay(Gdiplus::Graphics& g, Gdiplus::Bitmap& image, const Gdiplus::Rect& at, int opacity) {
    if (opacity <= 0) return;
    if (opacity >= 255) {
        g.DrawImage(&image, at);
        return;
    }
    Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, opacity / 255.0f, 0},
                               {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    g.DrawImage(&image, at, 0, 0, at.Width, at.Height, Gdiplus::UnitPixel, &attributes);
}

Gdiplus::TextRenderingHint RenderingHintOf(const Font& f) {
    if (f.render_mode >= 0 && f.render_mode <= 5) return static_cast<Gdiplus::TextRenderingHint>(f.render_mode);
    return Gdiplus::TextRenderingHintAntiAlias;
}

}  // namespace kit
