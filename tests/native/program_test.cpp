// The program's start and its window-created handler on the fake platform: the path label is
// filled from the registry before the window is shown, and the program ends cleanly.
#include <gtest/gtest.h>

#include "platform/fake/fake_host.h"
#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"

namespace {

// Starts each case at a marker text, so that on_show records only the first showing and a window
// that is never shown leaves the marker, which no case expects.
std::string g_label_at_show;

TEST(Program, StartFillsThePathLabelBeforeTheWindowShowsAndEndsWithZero) {
    struct Case { const char* registry; const char* label; };
    const Case cases[] = {
        {"d:\\games\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB", "D:\\GAMES\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB"},
        {nullptr, ""},
        {"c:\\lol\\", "C:\\LOL\\"},
    };
    // Each case begins with an empty world and its own host, so one case's registry value, window
    // log or boxes cannot carry into the next.
    for (const Case& c : cases) {
        fake::TheWorld() = {};
        if (c.registry) fake::TheWorld().registry["Software\\Tencent\\LOL\\InstallPath"] = c.registry;
        fake::FakeHost host;
        std::string label_seen;
        const std::string never = "(never shown)";
        g_label_at_show = never;
        host.on_show = [&] {  // the first showing only
            if (g_label_at_show != never) return;
            // The text is copied into a std::string before t goes out of scope, so the LiveBlocks
            // check below also shows that the read copy was released.
            rt::Text t = std::get<rt::Text>(
                rt::ReadUnitProperty(switcher::kMainWindow, switcher::kPathLabel, 8, -1));
            g_label_at_show = std::string(t.view());
        };
        // The script runs inside the message loop, after the window is shown, so label_seen shows
        // that the label still holds the value while the program runs.
        host.script = {[&] {
            rt::Text t = std::get<rt::Text>(
                rt::ReadUnitProperty(switcher::kMainWindow, switcher::kPathLabel, 8, -1));
            label_seen = std::string(t.view());
        }};
        // Taken before Attach, so any block that the start, the handler or the end leaves behind
        // shows up as a difference.
        const std::size_t live = rt::LiveBlocks();
        rt::Attach(host, switcher::kProgram);
        EXPECT_EQ(switcher::StartProgram(), 0);
        EXPECT_EQ(rt::EndProgram(), 0);
        EXPECT_EQ(g_label_at_show, c.label);
        EXPECT_EQ(label_seen, c.label);
        EXPECT_EQ(host.log, (std::vector<std::string>{"create window", "show", "destroy"}));
        EXPECT_EQ(rt::LiveBlocks(), live);
        EXPECT_TRUE(fake::TheWorld().boxes.empty());
    }
}

// Created() outlives hosts, so it is cleared first; the expected list is the description's units
// in reverse of their stored order, which ends with the skin unit.
TEST(Program, WindowDescriptionLoadsEveryUnitInReverseStoredOrder) {
    fake::FakeHost::Created().clear();
    fake::FakeHost host;
    rt::Attach(host, switcher::kProgram);
    switcher::StartProgram();
    rt::EndProgram();
    EXPECT_EQ(fake::FakeHost::Created(),
              (std::vector<std::uint32_t>{switcher::kSkinUnit, switcher::kPathLabel, switcher::kHeadingLabel,
                                          switcher::kUseOldButton, switcher::kHintLabel, switcher::kRestoreButton}));
}

}  // namespace
