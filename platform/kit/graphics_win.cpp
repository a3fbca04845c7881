// Picture decoding and font selection for the kit.
#include "platform/kit/graphics_win.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/runtime/gbk_win.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace kit {
namespace {

// PNG and JPEG, decoded here into premultiplied BGRA as GDI+ draws it fastest.
std::unique_ptr<Gdiplus::Bitmap> DecodeInProcess(rt::ByteView data) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data.data, static_cast<int>(data.size), &w, &h, &channels, 4);
    if (!rgba) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppPARGB);
    Gdiplus::BitmapData locked{};
    Gdiplus::Rect all(0, 0, w, h);
    if (bitmap->GetLastStatus() != Gdiplus::Ok ||
        bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &locked) != Gdiplus::Ok) {
        stbi_image_free(rgba);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        const stbi_uc* from = rgba + static_cast<std::size_t>(y) * w * 4;
        auto* to = static_cast<std::uint8_t*>(locked.Scan0) + static_cast<std::ptrdiff_t>(y) * locked.Stride;
        for (int x = 0; x < w; ++x, from += 4, to += 4) {
            const unsigned a = from[3];
            to[0] = static_cast<std::uint8_t>((from[2] * a + 127) / 255);
            to[1] = static_cast<std::uint8_t>((from[1] * a + 127) / 255);
            to[2] = static_cast<std::uint8_t>((from[0] * a + 127) / 255);
            to[3] = static_cast<std::uint8_t>(a);
        }
    }
    bitmap->UnlockBits(&locked);
    stbi_image_free(rgba);
    return bitmap;
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> DecodePicture(rt::ByteView data) {
    if (!data.data || data.size == 0) return nullptr;
    if (auto decoded = DecodeInProcess(data)) return decoded;
    // Other formats (icons) go through GDI+'s own codecs.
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

HBITMAP CreateDib32(int width, int height, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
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
