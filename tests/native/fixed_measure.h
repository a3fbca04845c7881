// A font for the kit's layout tests that needs no screen: Latin characters 10 pixels wide,
// Chinese ones 20, lines 16 apart, so expected layouts can be worked out by hand.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/kit/text_layout.h"

namespace testing_fonts {

class FixedMeasure final : public kit::TextMeasure {
public:
    static int CharWidth(wchar_t c) { return c >= 0x2E80 ? 20 : 10; }
    int Width(std::wstring_view text, std::size_t begin, std::size_t count) const override {
        int w = 0;
        for (std::size_t i = begin; i < begin + count; ++i) w += CharWidth(text[i]);
        return w;
    }
    std::size_t Fit(std::wstring_view text, std::size_t begin, std::size_t count, int width) const override {
        std::size_t n = 0;
        for (int w = 0; n < count && (w += CharWidth(text[begin + n])) <= width;) ++n;
        return n;
    }
    int LineHeight() const override { return 16; }
};

}  // namespace testing_fonts
