// Shared drawing pieces of the kit on GDI+: decoded and scaled pictures, and colours with the
// kit's byte order (red lowest).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kit/settings.h"
#include "platform/win.h"

namespace kit {

// A picture's pixels as premultiplied BGRA, top row first, rows packed.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
};

// A PNG or JPEG held in memory, decoded in-process; missing when it cannot be.
std::optional<Pixels> DecodePixels(rt::ByteView data);

// A picture held in memory (PNG, JPEG, ICO), decoded once; null when it cannot be decoded.
std::unique_ptr<Gdiplus::Bitmap> DecodePicture(rt::ByteView data);

// Scales `from` to width x height into premultiplied BGRA rows at `to`, `stride` bytes apart,
// with a bicubic filter and mirrored edges (so the rim does not fade). False when it cannot.
bool ScaleInto(const Pixels& from, std::uint8_t* to, int stride, int width, int height);

// A kit colour (0x00BBGGRR) with an alpha.
inline Gdiplus::Color ColourOf(Colour c, int alpha) {
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    return Gdiplus::Color(static_cast<BYTE>(alpha), static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                          static_cast<BYTE>((c >> 16) & 0xFF));
}

// The alpha a font text gives its text colour.
inline int TextAlpha(const Font& f) { return f.alpha > 255 ? 254 : f.alpha < 0 ? 0 : f.alpha; }

// A top-down 32-bit DIB section of the given size, and where its pixels are.
HBITMAP CreateDib32(int width, int height, void** bits);

// Lays a unit's finished image over the window at `at` with the unit's constant opacity.
void Lay(Gdiplus::Graphics& g, Gdiplus::Bitmap& image, const Gdiplus::Rect& at, int opacity);

}  // namespace kit
