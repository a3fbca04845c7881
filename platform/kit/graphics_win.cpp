// Picture decoding and scaling for the kit, and the small drawing helpers its units share.
#include "platform/kit/graphics_win.h"

#include <cstdint>
#include <cstring>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb_image.h>
#include <stb_image_resize.h>
#pragma GCC diagnostic pop

namespace kit {
namespace {

// Premultiplied BGRA as GDI+ draws it fastest, in a bitmap of its own.
std::unique_ptr<Gdiplus::Bitmap> BitmapOf(const Pixels& p) {
    // Made at full size in the premultiplied format, so the rows below go in without conversion.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(p.width, p.height, PixelFormat32bppPARGB);
    Gdiplus::BitmapData locked{};
    Gdiplus::Rect all(0, 0, p.width, p.height);
    // A bitmap that failed to construct, or that cannot be locked for writing, gives null; the
    // unique_ptr frees it on that return.
    if (bitmap->GetLastStatus() != Gdiplus::Ok ||
        bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &locked) != Gdiplus::Ok)
        return nullptr;
    // Source rows are packed at width × 4 bytes (40 for a 10-pixel picture), but the locked rows
    // lie `Stride` bytes apart, which may be more, so each row is copied separately.
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.Scan0) + static_cast<std::ptrdiff_t>(y) * locked.Stride,
                    p.bgra.data() + y * row, row);
    // Unlocking writes the copied pixels into the bitmap.
    bitmap->UnlockBits(&locked);
    return bitmap;
}

}  // namespace

std::optional<Pixels> DecodePixels(rt::ByteView data) {
    // stb takes the length as an int, so anything above its largest value is refused along with
    // null and empty data.
    if (!data.data || data.size == 0 || data.size > 0x7FFFFFFF) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // Four channels are asked for whatever the file holds, and the deleter frees stb's buffer on
    // every return.
    const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(data.data, static_cast<int>(data.size), &w, &h, &channels, 4), &stbi_image_free);
    if (!rgba) return std::nullopt;
    Pixels p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    const stbi_uc* from = rgba.get();
    // Each RGBA pixel becomes BGRA with red and blue swapped and each colour multiplied by
    // alpha/255, rounded to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (std::uint8_t *to = p.bgra.data(), *end = to + p.bgra.size(); to != end; from += 4, to += 4) {
        const unsigned a = from[3];
        to[0] = static_cast<std::uint8_t>((from[2] * a + 127) / 255);
        to[1] = static_cast<std::uint8_t>((from[1] * a + 127) / 255);
        to[2] = static_cast<std::uint8_t>((from[0] * a + 127) / 255);
        to[3] = static_cast<std::uint8_t>(a);
    }
    return p;
}

bool ScaleInto(const Pixels& from, std::uint8_t* to, int stride, int width, int height) {
    // Empty source or target sizes are refused before stb sees them; the source stride is width ×
    // 4 because Pixels rows are packed.
    if (from.width <= 0 || from.height <= 0 || width <= 0 || height <= 0) return false;
    // Catmull-Rom is GDI+'s bicubic; the pixels are premultiplied already, so the alpha
    // channel is only carried along.
    return stbir_resize_uint8_generic(from.bgra.data(), from.width, from.height, from.width * 4, to, width, height,
                                      stride, 4, STBIR_ALPHA_CHANNEL_NONE, 0,
                                      STBIR_EDGE_REFLECT, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR,
                                      nullptr) != 0;
}

std::unique_ptr<Gdiplus::Bitmap> DecodePicture(rt::ByteView data) {
    if (!data.data || data.size == 0) return nullptr;
    // The in-process decoder is tried first; only data it rejects reaches GDI+.
    if (auto pixels = DecodePixels(data)) return BitmapOf(*pixels);
    // Other formats (icons) go through GDI+'s own codecs.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, data.size);
    if (!mem) return nullptr;
    void* p = GlobalLock(mem);
    std::memcpy(p, data.data, data.size);
    GlobalUnlock(mem);
    IStream* stream = nullptr;
    // With TRUE the stream frees the memory when released, so GlobalFree is needed only when no
    // stream was made.
    if (CreateStreamOnHGlobal(mem, TRUE, &stream) != S_OK) {
        GlobalFree(mem);
        return nullptr;
    }
    // GDI+ may read the stream lazily: copy the pixels out so the stream can go now.
    std::unique_ptr<Gdiplus::Bitmap> loaded(Gdiplus::Bitmap::FromStream(stream));
    std::unique_ptr<Gdiplus::Bitmap> copy;
    // Drawing into a fresh PARGB bitmap gives every decoded format the same pixel layout as
    // BitmapOf.
    if (loaded && loaded->GetLastStatus() == Gdiplus::Ok) {
        const INT w = static_cast<INT>(loaded->GetWidth()), h = static_cast<INT>(loaded->GetHeight());
        copy = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(copy.get());
        g.DrawImage(loaded.get(), Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
    }
    // The loaded bitmap goes before the stream it may still read from.
    loaded.reset();
    stream->Release();
    // Null when GDI+ could not load the data either.
    return copy;
}

HBITMAP CreateDib32(int width, int height, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, the row order Pixels uses.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

void Lay(Gdiplus::Graphics& g, Gdiplus::Bitmap& image, const Gdiplus::Rect& at, int opacity) {
    // Zero opacity draws nothing and full opacity draws plainly; in between, the matrix scales
    // alpha alone, so 128 draws at about 0.5.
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

}  // namespace kit
