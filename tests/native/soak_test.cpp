// The long session of the Wine soak, natively: 2,000 alternating switches raised through the
// kit's click path into the run time's dispatch, on the fake disk, with LeakSanitizer asked
// afterwards whether anything the run time, the handlers or the fake platform allocated is
// no longer reachable.
#include <gtest/gtest.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/fake/fake_files.h"
#include "platform/fake/fake_host.h"
#include "platform/runtime/blocks.h"
#include "platform/runtime/files.h"
#include "platform/runtime/runtime.h"
#include "switcher/game_data.h"
#include "tests/game_folder.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"

namespace {

constexpr int kSwitches = 2000;
constexpr char kInstall[] = "C:\\GAMES\\LOL";
constexpr char kGame[] = "C:\\GAMES\\LOL\\Game";
constexpr char kList[] = "C:\\GAMES\\LOL\\Game\\ClientZips.txt";
constexpr char kArchive[] = "C:\\GAMES\\LOL\\Game\\vosqenta.zip";

TEST(Soak, TwoThousandSwitchesLeaveTheBlocksTheFilesAndNoLeak) {
    fake::TheWorld() = {};
    fake::TheWorld().registry[switcher::kInstallPathValue] = kInstall;
    fake::TheDisk() = {};
    fake::TheDisk().AddFolder(kInstall);
    fake::TheDisk().AddFolder(kGame);
    fake::KitBoxes().clear();
    const std::string archive = testing_game_folder::ArchiveBytes();

    std::size_t blocks_after_first = 0;
    int first_wrong = 0, first_block_change = 0;
    fake::FakeHost host;
    host.script = {[&] {
        for (int n = 1; n <= kSwitches; ++n) {
            // Odd switches restore, even ones install: the last leaves both files in place.
            const bool use_old = n % 2 == 0;
            const bool clicked = fake::FakeHost::Click(use_old ? switcher::kUseOldButton : switcher::kRestoreButton);
            const fake::File* list = fake::TheDisk().Get(kList);
            const fake::File* zip = fake::TheDisk().Get(kArchive);
            const bool right =
                clicked && fake::KitBoxes().size() == 1 &&
                fake::KitBoxes()[0].text == (use_old ? switcher::kOldInterfaceDone : switcher::kStockInterfaceDone) &&
                list && list->bytes == (use_old ? switcher::kExtendedList : switcher::kStockList) &&
                (use_old ? zip && zip->bytes == archive : zip == nullptr) && fake::TheDisk().files.size() == (use_old ? 2u : 1u);
            if (!right && !first_wrong) first_wrong = n;
            if (n == 1) blocks_after_first = rt::LiveBlocks();
            if (rt::LiveBlocks() != blocks_after_first && !first_block_change) first_block_change = n;
            // The test's own records of each switch, not the program's.
            fake::KitBoxes().clear();
            fake::TheDisk().log.clear();
        }
    }};
    rt::Attach(host, switcher::kProgram);
    switcher::StartProgram();
    rt::EndProgram();

    EXPECT_EQ(first_wrong, 0) << "switch " << first_wrong << " did not end with its files and its closing box";
    EXPECT_EQ(first_block_change, 0) << "run-time blocks changed at switch " << first_block_change;
    EXPECT_TRUE(fake::TheWorld().boxes.empty());
    // Both files as the last switch left them, and nothing holds them: they can go.
    ASSERT_NE(fake::TheDisk().Get(kList), nullptr);
    ASSERT_NE(fake::TheDisk().Get(kArchive), nullptr);
    EXPECT_EQ(fake::TheDisk().Get(kList)->bytes, switcher::kExtendedList);
    EXPECT_EQ(fake::TheDisk().Get(kArchive)->bytes, archive);
    EXPECT_EQ(rt::RemoveFile(kList), rt::error::kNone);
    EXPECT_EQ(rt::RemoveFile(kArchive), rt::error::kNone);
    EXPECT_TRUE(fake::TheDisk().files.empty());
#if defined(__SANITIZE_ADDRESS__)
    // Leaks found here are this session's: the check at the process's exit would only say
    // that some test leaked.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found unreachable blocks (report above)";
#endif
}

}  // namespace
