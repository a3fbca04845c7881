// The kit's text on real GDI under Wine: the colour and alpha it lays, premultiplied, only
// inside its box; a box partly off the picture; a family that is not installed; and the room
// a wrapped text takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/text_win.h"

namespace {

constexpr char kWindowFamily[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";  // 微软雅黑
const std::wstring kChinese = L"\u5f53\u524d\u82f1\u96c4\u8054\u76df\u76ee\u5f55";  // 当前英雄联盟目录

class TextTest : public ::testing::Test {
protected:
    // GDI+ is started once for the whole suite, before any Bitmap or Graphics is made, and the
    // token is kept in the shared static so TearDownTestSuite can shut the same instance down.
    static void SetUpTestSuite() {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

    struct Pixel {
        std::uint8_t b, g, r, a;
    };
    // Every pixel of a picture as premultiplied BGRA, row by row.
    static std::vector<Pixel> PixelsOf(Gdiplus::Bitmap& picture) {
        const int w = static_cast<int>(picture.GetWidth()), h = static_cast<int>(picture.GetHeight());
        std::vector<Pixel> out(static_cast<std::size_t>(w) * h);
        Gdiplus::Rect all(0, 0, w, h);
        Gdiplus::BitmapData locked{};
        // Asking LockBits for PixelFormat32bppPARGB hands back premultiplied values whatever the
        // picture stores, and each Pixel's b, g, r, a order matches the bytes of one 32-bit pixel.
        EXPECT_EQ(picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &locked), Gdiplus::Ok);
        // Rows are copied one at a time because Stride, not w * 4, separates rows in the locked
        // data; only the w * 4 pixel bytes of each row are kept.
        for (int y = 0; y < h; ++y)
            std::memcpy(&out[static_cast<std::size_t>(y) * w],
                        static_cast<const std::uint8_t*>(locked.Scan0) + static_cast<std::ptrdiff_t>(y) * locked.Stride,
                        static_cast<std::size_t>(w) * 4);
        picture.UnlockBits(&locked);
        return out;
    }
    static std::unique_ptr<Gdiplus::Bitmap> Filled(int w, int h, Gdiplus::Color c) {
        auto picture = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(picture.get());
        // The picture is PARGB, so the clear colour is stored premultiplied, and a colour with
        // alpha 0 leaves every byte at zero.
        g.Clear(c);
        return picture;
    }

    static inline ULONG_PTR token_ = 0;
};

kit::Font WindowFont(const char* family = kWindowFamily) { return kit::Font{family, 14, 1, 254, 4, 0, 0, 0}; }

TEST_F(TextTest, LaysItsColourAndAlphaPremultipliedOnlyInsideItsBox) {
    // The transparent canvas means any nonzero alpha found afterwards was laid by the text.
    auto picture = Filled(200, 60, Gdiplus::Color(0, 0, 0, 0));
    const kit::TextFont font(WindowFont());
    const kit::Box box{20, 10, 150, 30};
    // Alpha 254 rather than 255 lets the test tell the text's own alpha apart from a pixel forced
    // opaque: fully covered pixels must read exactly 254.
    kit::PaintText(*picture, box, kChinese, font, Gdiplus::Color(254, 255, 255, 255),
                   kit::TextRules{kit::Align::Centre, kit::Align::Centre, false});
    const auto pixels = PixelsOf(*picture);
    int covered = 0, full = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const Pixel& p = pixels[static_cast<std::size_t>(y) * 200 + x];
            if (!box.Contains({x, y})) {
                EXPECT_EQ(p.a, 0) << x << "," << y;
                continue;
            }
            // White at the text's alpha: premultiplied, every channel equals the alpha.
            EXPECT_TRUE(p.r == p.a && p.g == p.a && p.b == p.a) << x << "," << y;
            EXPECT_LE(p.a, 254);
            covered += p.a > 0;
            full += p.a == 254;
        }
    // The floors on covered and fully covered pixels show that glyphs were really drawn, not just
    // a faint smear.
    EXPECT_GT(covered, 300) << "eight bold Chinese characters";
    EXPECT_GT(full, 100);
}

TEST_F(TextTest, OverAnOpaquePictureStaysOpaqueAndMixesTheColours) {
    // The opaque blue background must keep alpha 255 wherever the text lands.
    auto picture = Filled(120, 30, Gdiplus::Color(255, 0, 0, 255));  // blue
    kit::PaintText(*picture, kit::Box{0, 0, 120, 30}, L"ABC", kit::TextFont(WindowFont()),
                   Gdiplus::Color(128, 255, 0, 0), kit::TextRules{kit::Align::Near, kit::Align::Near, false});
    int mixed = 0;
    for (const Pixel& p : PixelsOf(*picture)) {
        EXPECT_EQ(p.a, 255);
        EXPECT_EQ(p.g, 0);
        // Worked numbers: red at alpha 128 over opaque blue gives r near 128 and b near 255 - 128
        // = 127, so the sum stays 255. Untouched pixels give r 0 and b 255. The tolerance of 1
        // covers rounding.
        EXPECT_NEAR(p.r + p.b, 255, 1) << "red over blue trades one for the other";
        // Only pixels near full glyph coverage have both channels above 100.
        mixed += p.r > 100 && p.b > 100;
    }
    EXPECT_GT(mixed, 20) << "half-transparent red over blue";
}

TEST_F(TextTest, ABoxPartlyOffThePictureDrawsOnlyTheOverlap) {
    auto picture = Filled(60, 20, Gdiplus::Color(0, 0, 0, 0));
    // The box starts above and left of a 60 by 20 picture, so only part of it overlaps.
    kit::PaintText(*picture, kit::Box{-30, -5, 200, 40}, kChinese, kit::TextFont(WindowFont()),
                   Gdiplus::Color(255, 0, 0, 0), kit::TextRules{kit::Align::Near, kit::Align::Near, false});
    const auto pixels = PixelsOf(*picture);
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.a > 0; }));
    // Entirely off the picture, or empty: nothing at all.
    auto untouched = Filled(60, 20, Gdiplus::Color(0, 0, 0, 0));
    kit::PaintText(*untouched, kit::Box{70, 0, 50, 20}, kChinese, kit::TextFont(WindowFont()),
                   Gdiplus::Color(255, 0, 0, 0), {});
    kit::PaintText(*untouched, kit::Box{0, 0, 60, 20}, L"", kit::TextFont(WindowFont()), Gdiplus::Color(255, 0, 0, 0),
                   {});
    for (const Pixel& p : PixelsOf(*untouched)) EXPECT_EQ(p.a, 0);
}

TEST_F(TextTest, AFamilyNotInstalledFallsBackAndStillShowsChinese) {
    // A family that is not installed still yields a font that tests true, so painting goes ahead
    // with a fallback.
    const kit::TextFont missing(WindowFont("No Such Family Here"));
    ASSERT_TRUE(static_cast<bool>(missing));
    auto picture = Filled(200, 30, Gdiplus::Color(0, 0, 0, 0));
    kit::PaintText(*picture, kit::Box{0, 0, 200, 30}, kChinese, missing, Gdiplus::Color(255, 0, 0, 0),
                   kit::TextRules{});
    const auto pixels = PixelsOf(*picture);
    // More than 200 covered pixels show that the Chinese glyphs were drawn and not left blank.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.a > 0; }), 200);
}

TEST_F(TextTest, MeasureWrapsAtTheLimit) {
    const kit::TextFont font(WindowFont());
    // With a limit of 0 the result serves as the single-line size that the wrapped measurement is
    // compared with.
    const kit::TextSize one_line = kit::MeasureText(font, kChinese, 0);
    // Half the single-line width cannot hold the whole text, so it must wrap onto at least two
    // lines, hence the height check below.
    const kit::TextSize wrapped = kit::MeasureText(font, kChinese, one_line.width / 2);
    // Eight characters, each wider than 10 pixels.
    EXPECT_GT(one_line.width, 8 * 10);
    EXPECT_GT(one_line.height, 10);
    EXPECT_LE(wrapped.width, one_line.width / 2);
    EXPECT_GE(wrapped.height, 2 * one_line.height);
}

}  // namespace
