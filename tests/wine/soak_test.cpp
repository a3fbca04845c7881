// Many clicks in one long session: the real window under Wine, switched back and forth 2,000
// times through real mouse messages and the kit's click path, each closing box answered with
// a click on its "确定". What a long session could wear out is checked: run-time blocks, the
// process's resident memory as Linux sees it, and handles or stray files left in the Game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/message_box.h"
#include "platform/runtime/blocks.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/runtime.h"
#include "switcher/game_data.h"
#include "tests/game_folder.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"
#include "tests/wine/support/support_win.h"

namespace {

using namespace testing_support;

constexpr int kSwitches = 2000;
constexpr int kMemoryFrom = 100;          // the switch after which resident memory counts
constexpr long kMemoryGrowthKiB = 1024;   // allowed growth from there to the end
constexpr int kUseOldX = 104, kRestoreX = 296, kButtonY = 350;  // the buttons' centres

// The Linux pid of this Wine process. Windows' process id is Wine's own number, and
// Z:\proc\self would name the wineserver, which opens files for its clients; the kernel's
// answer to getpid is the one number that names this process in /proc.
long LinuxPid() {
    long pid = 39;  // __NR_getpid on x86_64
    asm volatile("syscall" : "+a"(pid) : : "rcx", "r11", "memory");
    return pid;
}

// One field of /proc/<pid>/status, read through the wineserver: the kernel's account of this
// process, which Wine's own counters (GetGuiResources, handle counts) do not give.
std::string StatusField(long pid, const char* field) {
    wchar_t path[64];
    std::swprintf(path, 64, L"Z:\\proc\\%ld\\status", pid);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text = "\n";  // every field, the first too, starts a line
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    const std::string key = std::string(field) + ":";
    const std::size_t at = text.find("\n" + key);
    if (at == std::string::npos) return {};
    const std::size_t from = text.find_first_not_of(" \t", at + 1 + key.size());
    return text.substr(from, text.find('\n', from) - from);
}

long ResidentKiB(long pid) { return std::atol(StatusField(pid, "VmRSS").c_str()); }

std::wstring Folder(const std::wstring& parent, const wchar_t* name) {
    const std::wstring path = parent + L"\\" + name;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// The file's bytes, or "<missing>" when it cannot be read.
std::string Contents(const std::wstring& path) { return ReadFileBytes(path).value_or("<missing>"); }

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Every box is answered at once with a click on "确定"; its text is kept for the check.
std::wstring g_last_box;
int g_boxes = 0;

void AnswerBox(const kit::OpenBox& box, void*) {
    ++g_boxes;
    g_last_box = box.body;
    PostClick(static_cast<HWND>(box.window), box.button_x, box.button_y);
}

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        install = Folder(L"Z:\\dev\\shm", (L"tarnoviq-soak-" + std::to_wstring(GetCurrentProcessId())).c_str());
        game = Folder(install, L"Game");
        main = LoadProgram(host);
        ASSERT_NE(main, nullptr);
        Pump(60);
        // The path label is what the handlers read; here it names the temporary install folder.
        const std::string gbk = rt::win::Gbk(install);
        rt::WriteUnitProperty(switcher::kMainWindow, switcher::kPathLabel, switcher::kLabelText, rt::kWholeValue,
                              rt::InValue{gbk.c_str()});
        ASSERT_EQ(PathLabelText(), gbk);
        kit::WatchBoxes(&AnswerBox, nullptr);
    }
    void TearDown() override {
        kit::WatchBoxes(nullptr, nullptr);
        testing_support::EndProgram();
        for (const std::wstring& name : FilesIn(game)) DeleteFileW((game + L"\\" + name).c_str());
        RemoveDirectoryW(game.c_str());
        RemoveDirectoryW(install.c_str());
    }

    std::wstring install, game;
    TestHost host;
    HWND main = nullptr;
};

TEST_F(SoakTest, TwoThousandSwitchesLeaveNoBlockMemoryHandleOrStrayFile) {
    const long pid = LinuxPid();
    // Only this process's own status names its exe (Linux cuts the name to 15 bytes).
    ASSERT_EQ(StatusField(pid, "Name"), std::string("wine_soak_test.exe").substr(0, 15)) << "pid " << pid;

    const std::wstring archive = game + L"\\vosqenta.zip", list = game + L"\\ClientZips.txt";
    const std::string archive_bytes = testing_game_folder::ArchiveBytes();
    const std::wstring old_done = rt::win::Wide(switcher::kOldInterfaceDone);
    const std::wstring stock_done = rt::win::Wide(switcher::kStockInterfaceDone);

    std::size_t blocks_after_first = 0;
    long resident_at_from = 0;
    int first_wrong = 0, first_block_change = 0;
    const DWORD started = GetTickCount();
    for (int n = 1; n <= kSwitches; ++n) {
        // Odd switches restore, even ones install: the last leaves both files in place.
        const bool use_old = n % 2 == 0;
        const int boxes_before = g_boxes;
        PostClick(main, use_old ? kUseOldX : kRestoreX, kButtonY);
        Pump();

        // The closing box would name any step that failed, so its text is checked every time;
        // the files themselves now and then, as reading them costs as much as a step.
        bool right = g_boxes == boxes_before + 1 && g_last_box == (use_old ? old_done : stock_done);
        if (n <= 2 || n % 100 == 0)
            right = right && Contents(list) == (use_old ? switcher::kExtendedList : switcher::kStockList) &&
                    Contents(archive) == (use_old ? archive_bytes : "<missing>");
        if (!right && !first_wrong) first_wrong = n;
        if (n == 1) blocks_after_first = rt::LiveBlocks();
        if (rt::LiveBlocks() != blocks_after_first && !first_block_change) first_block_change = n;
        if (n == kMemoryFrom) resident_at_from = ResidentKiB(pid);
    }
    const long resident_at_end = ResidentKiB(pid);
    std::printf("soak: %d switches in %lu ms; resident %ld KiB after switch %d, %ld KiB after %d; "
                "run-time blocks %zu after the first, %zu at the end\n",
                kSwitches, GetTickCount() - started, resident_at_from, kMemoryFrom, resident_at_end, kSwitches,
                blocks_after_first, rt::LiveBlocks());

    EXPECT_EQ(first_wrong, 0) << "switch " << first_wrong << " did not end with its files and its closing box";
    EXPECT_EQ(g_boxes, kSwitches);
    EXPECT_EQ(first_block_change, 0) << "run-time blocks changed at switch " << first_block_change;
    EXPECT_EQ(rt::LiveBlocks(), blocks_after_first);
    ASSERT_GT(resident_at_from, 0);
    EXPECT_LT(resident_at_end - resident_at_from, kMemoryGrowthKiB);

    EXPECT_EQ(Contents(archive), archive_bytes);
    EXPECT_EQ(Contents(list), switcher::kExtendedList);
    std::vector<std::wstring> names = FilesIn(game);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ClientZips.txt", L"vosqenta.zip"}));
    // Share mode 0 opens only a file that nobody, this process included, holds open.
    for (const std::wstring& path : {archive, list}) {
        HANDLE only = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(only, INVALID_HANDLE_VALUE) << "still held open: error " << GetLastError();
        if (only != INVALID_HANDLE_VALUE) CloseHandle(only);
        EXPECT_TRUE(DeleteFileW(path.c_str())) << "cannot delete: error " << GetLastError();
    }
}

}  // namespace
