// The run time's text commands over GBK byte strings, including the double-byte cases where
// a trail byte looks like an ASCII letter or a backslash.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/runtime/texts.h"

namespace {

TEST(CompareTexts, NullEqualsEmptyAndOrderIsUnsigned) {
    struct Case { const char* a; const char* b; int want; };
    const Case cases[] = {
        {nullptr, "", 0}, {"", nullptr, 0}, {nullptr, nullptr, 0}, {"a", "a", 0},
        {"a", "b", -1}, {"b", "a", 1}, {"ab", "a", 1}, {"", "a", -1},
        {"\x80", "\x7F", 1},  // unsigned: a lead byte sorts after ASCII
        {nullptr, "x", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::CompareTexts(c.a, c.b), c.want) << (c.a ? c.a : "null");
}

TEST(JoinTexts, PartsInOrderWithNullAsEmpty) {
    EXPECT_EQ(rt::JoinTexts("C:\\X", "\\Game\\a.zip").view(), "C:\\X\\Game\\a.zip");
    EXPECT_EQ(rt::JoinTexts(nullptr, "\\Game").view(), "\\Game");
    EXPECT_EQ(rt::JoinTexts("D:\\", "\\Game").view(), "D:\\\\Game");  // no separator handling
    EXPECT_TRUE(rt::JoinTexts(nullptr, "").null());
}

TEST(ToUpperCase, OnlyAsciiLettersOutsideDoubleByteCharacters) {
    struct Case { std::string in, want; };
    const Case cases[] = {
        {"d:\\games\\abc", "D:\\GAMES\\ABC"},
        {"a1 !~z{", "A1 !~Z{"},
        {"\xD3\xA2\xD0\xDB", "\xD3\xA2\xD0\xDB"},                // 英雄
        {"\x81\x61x", "\x81\x61X"},                              // trail byte 'a' kept
        {"\x81\x7A\x81\x5C" "b", "\x81\x7A\x81\x5C" "B"},       // trail 'z' and '\' kept
        {"ab\x81", "AB\x81"},                                    // lone lead byte before the NUL
        {"%programfiles%", "%PROGRAMFILES%"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::ToUpperCase(c.in.c_str()).view(), c.want) << c.in;
    EXPECT_TRUE(rt::ToUpperCase("").null());
    EXPECT_TRUE(rt::ToUpperCase(nullptr).null());
}

TEST(LastPathSeparator, SkipsTrailBytes) {
    struct Case { std::string path; std::size_t want; };
    const auto npos = std::string_view::npos;
    const Case cases[] = {
        {"Software\\Tencent\\LOL\\InstallPath", 20},
        {"NoSeparator", npos},
        {"a\\b\x81\\", 1},        // the last backslash is a trail byte
        {"a\\\x81\\\\c", 4},      // a real one after a double-byte character
        {"a\\b\x81", 1},           // lone lead byte ends the search
        {"\\", 0},
        {"", npos},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::LastPathSeparator(c.path), c.want) << c.path;
}

TEST(TextFromData, StopsAtNulAndNeverRunsPastTheData) {
    const char with_nul[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(rt::TextFromData(with_nul, 4).view(), "ab");
    const char without_nul[] = {'x', 'y', 'z'};
    EXPECT_EQ(rt::TextFromData(without_nul, 3).view(), "xyz");
    EXPECT_TRUE(rt::TextFromData(with_nul + 2, 2).null());
    EXPECT_TRUE(rt::TextFromData(nullptr, 0).null());
}

TEST(ToBytes, TextBytesWithoutTheNul) {
    rt::Bytes b = rt::ToBytes("ab\r\n");
    ASSERT_EQ(b.view().size, 4u);
    EXPECT_EQ(b.view().data[3], '\n');
    EXPECT_TRUE(rt::ToBytes("").null());
}

// A bounded random walk over the byte-string commands; the sanitizers watch for overruns.
TEST(TextCommands, RandomBytesStayInBounds) {
    std::mt19937 rng(1234);
    const std::size_t live = rt::LiveBlocks();
    for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 24, '\0');
        for (char& c : s) {
            const unsigned r = rng() % 8;
            c = static_cast<char>(r == 0 ? '\\' : r == 1 ? 0x80 + rng() % 0x7F : r == 2 ? 'a' + rng() % 26 : rng() % 256);
        }
        std::vector<char> heap(s.begin(), s.end());  // exact size, so ASan sees any overrun
        rt::Text t = rt::TextFromData(heap.data(), heap.size());
        rt::Text up = rt::ToUpperCase(t.get());
        EXPECT_EQ(up.view().size(), t.view().size());
        const std::size_t cut = rt::LastPathSeparator(t.view());
        if (cut != std::string_view::npos) {
            EXPECT_EQ(t.view()[cut], '\\');
        }
    }
    EXPECT_EQ(rt::LiveBlocks(), live);
}

}  // namespace
