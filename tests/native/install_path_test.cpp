// The install path on the fake platform: the window-created handler fills the path label from
// the registry and frees what it took, and the registry read's portable steps (the path cut
// and the reach of the text in raw wide data) stay inside their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fake/fake_host.h"
#include "platform/runtime/registry_data.h"
#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"

namespace {

constexpr char kValuePath[] = "Software\\Tencent\\LOL\\InstallPath";

// The program's real window, loaded on the fake host without running the message loop.
class InstallPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::TheWorld() = {};
        rt::Attach(host_, switcher::kProgram);
        rt::InitializeRunTime();
        rt::LoadStartWindow(switcher::kMainWindow);
    }
    void TearDown() override { rt::EndProgram(); }

    static std::string Label() {
        rt::Value v = rt::ReadUnitProperty(switcher::kMainWindow, switcher::kPathLabel, switcher::kLabelText, -1);
        return std::string(std::get<rt::Text>(v).view());
    }
    static void SetLabel(const char* text) {
        rt::WriteUnitProperty(switcher::kMainWindow, switcher::kPathLabel, switcher::kLabelText, -1,
                              rt::InValue{text});
    }

    fake::FakeHost host_;
};

TEST_F(InstallPathTest, LabelShowsTheUpperCasedValueOrNothingAndEveryTemporaryIsFreed) {
    struct Case { const char* value; std::string label; };
    const Case cases[] = {
        // 英雄联盟
        {"d:\\games\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB", "D:\\GAMES\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB"},
        {nullptr, ""},                                   // key or value missing, or not a text
        {"", ""},                                        // the empty text
        {"c:\\lol\\", "C:\\LOL\\"},                      // a trailing backslash stays
        {"%programfiles%\\x 1-2_", "%PROGRAMFILES%\\X 1-2_"},
        {"e:\\\x81\x61\x81\x7A" "b", "E:\\\x81\x61\x81\x7A" "B"},  // trail bytes 'a' and 'z' kept
    };
    for (const Case& c : cases) {
        fake::TheWorld().registry.clear();
        if (c.value) fake::TheWorld().registry[kValuePath] = c.value;
        // A stale text proves the handler writes the label even when it has nothing to show.
        SetLabel("stale");
        const std::size_t live = rt::LiveBlocks();
        switcher::OnWindowCreated();
        EXPECT_EQ(rt::LiveBlocks(), live) << (c.value ? c.value : "(missing)");
        EXPECT_EQ(Label(), c.label) << (c.value ? c.value : "(missing)");
    }
    EXPECT_TRUE(fake::TheWorld().boxes.empty());
}

TEST(SplitRegistryPath, CutsAtTheLastBackslashThatIsNotATrailByte) {
    struct Case { std::string path; bool found; std::string key, value_name; };
    const Case cases[] = {
        {"Software\\Tencent\\LOL\\InstallPath", true, "Software\\Tencent\\LOL", "InstallPath"},
        {"NoBackslash", false, "", ""},
        {"A\\\x81\\", true, "A", "\x81\\"},      // the last '\' is the trail byte of a GBK character
        {"A\\B\x81", true, "A", "B\x81"},        // a lone lead byte before the end stops the search
        {"Key\\", true, "Key", ""},
        {"\\Value", true, "", "Value"},
    };
    for (const Case& c : cases) {
        const auto split = rt::SplitRegistryPath(c.path);
        ASSERT_EQ(split.has_value(), c.found) << c.path;
        if (!split) continue;
        EXPECT_EQ(split->key, c.key) << c.path;
        EXPECT_EQ(split->value_name, c.value_name) << c.path;
    }
}

TEST(WideTextLength, EndsAtTheFirstNulUnitAndNeverPastTheData) {
    struct Case { std::vector<std::uint8_t> data; std::size_t want; };
    const Case cases[] = {
        {{'d', 0, ':', 0, 0, 0, 'x', 0}, 2},
        {{'d', 0, ':', 0}, 2},                 // no NUL at all
        {{'d', 0, ':', 0, 'x'}, 2},            // an odd last byte is not a unit
        {{0, 0, 'x', 0}, 0},
        {{0x00, 0x4E, 0x4E, 0x00}, 2},         // U+4E00 and U+004E: zero bytes, but no NUL unit
        {{'x'}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        // Heap copies of the exact size, so the sanitizer sees a read past the data.
        auto copy = std::make_unique<std::uint8_t[]>(c.data.size());
        std::copy(c.data.begin(), c.data.end(), copy.get());
        EXPECT_EQ(rt::WideTextLength(copy.get(), c.data.size()), c.want);
    }
    EXPECT_EQ(rt::WideTextLength(nullptr, 0), 0u);
}

// Random data, mostly without a NUL unit and often of odd size, and random paths; ASan and
// UBSan watch for any read outside them.
TEST(RegistryData, RandomInputStaysInBounds) {
    std::mt19937 rng(105);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t size = rng() % 40;
        auto data = std::make_unique<std::uint8_t[]>(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(rng() % 16 == 0 ? 0 : rng() % 256);
        const std::size_t n = rt::WideTextLength(data.get(), size);
        ASSERT_LE(n, size / 2);
        for (std::size_t i = 0; i < n; ++i) ASSERT_TRUE(data[2 * i] != 0 || data[2 * i + 1] != 0);
        if (n < size / 2) {
            ASSERT_EQ(data[2 * n], 0);
            ASSERT_EQ(data[2 * n + 1], 0);
        }

        std::string path(rng() % 24, '\0');
        for (char& c : path) {
            const unsigned r = rng() % 6;
            c = static_cast<char>(r == 0 ? '\\' : r == 1 ? 0x80 + rng() % 0x80 : 0x20 + rng() % 0x5F);
        }
        if (const auto split = rt::SplitRegistryPath(path)) {
            ASSERT_EQ(std::string(split->key) + '\\' + std::string(split->value_name), path);
        }
    }
}

}  // namespace
