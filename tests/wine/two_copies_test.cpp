// Two copies of the program switching one Game folder at once, as two real Windows processes:
// this test exe and a second copy of itself that it starts, each with the program loaded and
// its path label naming the same install folder. The other copy is stopped after a chosen step
// of its switch (through the file commands' step seam) while this one clicks the opposite
// button; then the other copy goes on. At every step of either copy the list must not name a
// missing archive, and afterwards each closing box must tell the truth: a copy that had to
// wait finished after the other, and one that waited too long says so and touched nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/handles_win.h"
#include "platform/kit/message_box.h"
#include "platform/runtime/files.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/runtime.h"
#include "switcher/game_data.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"
#include "tests/game_folder.h"
#include "tests/wine/support/support_win.h"

namespace {

using testing_game_folder::NamesArchive;
using testing_game_folder::ArchiveBytes;

using namespace testing_support;
using rt::win::Wide;

constexpr int kPasses = 10;                // every interleaving, this many times
constexpr DWORD kLongestWait = 30000;      // for a step of the other copy: beyond it, it hangs
constexpr DWORD kLockWait = 5000;          // how long the program waits for the lock

enum Command : LONG { kNone, kUseOld, kRestore, kEnd };

// What the two copies share, in a named file mapping. Events order every access.
struct Shared {
    wchar_t install[MAX_PATH];
    LONG command;
    LONG stop_after;  // the step after which the other copy stops, from 1; 0: none
    LONG steps;       // steps its last switch took
    LONG broken;      // steps after which it found the list naming a missing archive
    wchar_t box[1024];  // the text of its last closing box
};

std::wstring ObjectName(DWORD test_process, const wchar_t* what) {
    return L"Local\\TarnoviqTwoCopies-" + std::to_wstring(test_process) + L"-" + what;
}

// The events between the copies, all auto-reset.
struct Signals {
    ::win::unique_handle go, stopped, resume, done;
    void Open(DWORD test_process) {
        go.reset(CreateEventW(nullptr, FALSE, FALSE, ObjectName(test_process, L"go").c_str()));
        stopped.reset(CreateEventW(nullptr, FALSE, FALSE, ObjectName(test_process, L"stopped").c_str()));
        resume.reset(CreateEventW(nullptr, FALSE, FALSE, ObjectName(test_process, L"resume").c_str()));
        done.reset(CreateEventW(nullptr, FALSE, FALSE, ObjectName(test_process, L"done").c_str()));
    }
};


struct Place {
    std::wstring install, game, list, archive;
    explicit Place(const std::wstring& folder)
        : install(folder), game(folder + L"\\Game"), list(game + L"\\ClientZips.txt"),
          archive(game + L"\\vosqenta.zip") {}
};


// A file's bytes as a reader of a failure wants them.
std::string Describe(const std::optional<std::string>& bytes) {
    if (!bytes) return "missing";
    if (*bytes == switcher::kStockList) return "the stock list";
    if (*bytes == switcher::kExtendedList) return "the extended list";
    if (*bytes == ArchiveBytes()) return "the archive";
    return std::to_string(bytes->size()) + " other bytes";
}

// What the game client would be broken by: no list, or one that names an archive not there
// in full.
bool Broken(const Place& p) {
    const std::optional<std::string> list = ReadFileBytes(p.list);
    return !list || (NamesArchive(*list) && ReadFileBytes(p.archive) != ArchiveBytes());
}

void SetPathLabel(const std::wstring& install) {
    const std::string gbk = rt::win::Gbk(install);
    rt::WriteUnitProperty(switcher::kMainWindow, switcher::kPathLabel, switcher::kLabelText, rt::kWholeValue,
                          rt::InValue{gbk.c_str()});
}

void Click(Command button) {
    button == kUseOld ? switcher::OnUseOldInterface() : switcher::OnRestoreOfficialInterface();
}

// ---- the other copy -------------------------------------------------------------------------

struct OtherCopyState {
    Shared* shared;
    Signals* signals;
    const Place* place;
};

void OtherCopyStep(const char* step, const wchar_t*, void* context) {
    auto* state = static_cast<OtherCopyState*>(context);
    if (std::strcmp(step, "wait") == 0) return;
    Shared& shared = *state->shared;
    ++shared.steps;
    if (Broken(*state->place)) ++shared.broken;
    if (shared.steps == shared.stop_after) {
        SetEvent(state->signals->stopped.get());
        WaitForSingleObject(state->signals->resume.get(), kLongestWait);
    }
}

void OtherCopyBox(const kit::OpenBox& box, void* context) {
    auto* shared = static_cast<Shared*>(context);
    lstrcpynW(shared->box, box.body, static_cast<int>(std::size(shared->box)));
    PostClick(static_cast<HWND>(box.window), box.button_x, box.button_y);
}

// The second copy: loads the program, then switches as told until told to end or until the
// test process is gone.
int OtherCopy(DWORD test_process) {
    ::win::unique_handle mapping(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, ObjectName(test_process, L"shared").c_str()));
    if (!mapping.get()) return 2;
    auto* shared = static_cast<Shared*>(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared)));
    if (!shared) return 2;
    Signals signals;
    signals.Open(test_process);
    const Place place(shared->install);

    TestHost host;
    if (!LoadProgram(host)) return 3;
    SetPathLabel(place.install);
    kit::WatchBoxes(&OtherCopyBox, shared);
    OtherCopyState state{shared, &signals, &place};
    rt::WatchSteps(&OtherCopyStep, &state);
    SetEvent(signals.done.get());  // ready
    while (WaitForSingleObject(signals.go.get(), 60000) == WAIT_OBJECT_0 && shared->command != kEnd) {
        shared->steps = 0;
        shared->broken = 0;
        shared->box[0] = 0;
        Click(static_cast<Command>(shared->command));
        SetEvent(signals.done.get());
    }
    rt::WatchSteps(nullptr, nullptr);
    kit::WatchBoxes(nullptr, nullptr);
    testing_support::EndProgram();
    UnmapViewOfFile(shared);
    return 0;
}

// ---- this copy ------------------------------------------------------------------------------

void RemoveFolderContents(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

struct Start {
    const char* name;
    std::optional<std::string> list, archive;
};
const Start kStarts[] = {
    {"stock", std::string(switcher::kStockList), std::nullopt},
    {"old interface in place", std::string(switcher::kExtendedList), ArchiveBytes()},
    {"the client's own list and a stale archive", std::string("Other.zip\r\n"), std::string("stale")},
};

struct Goal {
    std::string list;
    std::optional<std::string> archive;
    std::wstring done, failed;
};
Goal GoalOf(Command button) {
    if (button == kUseOld)
        return {switcher::kExtendedList, ArchiveBytes(), Wide(switcher::kOldInterfaceDone), Wide(switcher::kOldInterfaceFailed)};
    return {switcher::kStockList, std::nullopt, Wide(switcher::kStockInterfaceDone), Wide(switcher::kStockInterfaceFailed)};
}

const char* NameOf(Command button) { return button == kUseOld ? "使用旧版界面" : "恢复官方界面"; }


// This copy's own record of its switch.
struct Mine {
    HANDLE waiting = nullptr;  // set when it is about to wait for the lock
    const Place* place = nullptr;
    int steps = 0, broken = 0;
    std::wstring box;
};
Mine g_mine;

void MyStep(const char* step, const wchar_t*, void*) {
    if (std::strcmp(step, "wait") == 0) {
        SetEvent(g_mine.waiting);
        return;
    }
    ++g_mine.steps;
    if (Broken(*g_mine.place)) ++g_mine.broken;
}

void MyBox(const kit::OpenBox& box, void*) {
    g_mine.box = box.body;
    PostClick(static_cast<HWND>(box.window), box.button_x, box.button_y);
}

// How this copy lets the stopped one go on.
enum class Release {
    OnceIWait,     // as soon as this copy waits for the lock (or has ended its click)
    AfterMyClick,  // only once this copy's click has ended: its wait for the lock runs out
    Never,         // the other copy is killed where it stopped instead
};

struct Resumer {
    HANDLE my_click_done;
    Release release;
    Signals* signals;
};

DWORD WINAPI ResumeOther(void* context) {
    auto* r = static_cast<Resumer*>(context);
    if (r->release == Release::OnceIWait) {
        const HANDLE either[] = {g_mine.waiting, r->my_click_done};
        WaitForMultipleObjects(2, either, FALSE, kLongestWait);
    } else {
        WaitForSingleObject(r->my_click_done, kLongestWait);
    }
    SetEvent(r->signals->resume.get());
    return 0;
}

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        place_.emplace(std::wstring(temp) + L"two-copies-" + std::to_wstring(GetCurrentProcessId()));
        CreateDirectoryW(place_->install.c_str(), nullptr);
        CreateDirectoryW(place_->game.c_str(), nullptr);

        mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Shared),
                                          ObjectName(GetCurrentProcessId(), L"shared").c_str()));
        ASSERT_NE(mapping_.get(), nullptr);
        shared_ = static_cast<Shared*>(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared)));
        ASSERT_NE(shared_, nullptr);
        lstrcpynW(shared_->install, place_->install.c_str(), MAX_PATH);
        signals_.Open(GetCurrentProcessId());
        waiting_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        g_mine = {};
        g_mine.waiting = waiting_.get();
        g_mine.place = &*place_;

        ASSERT_NE(LoadProgram(host_), nullptr);
        SetPathLabel(place_->install);
        kit::WatchBoxes(&MyBox, nullptr);
        rt::WatchSteps(&MyStep, nullptr);
        ASSERT_TRUE(StartOther());
    }

    void TearDown() override {
        if (other_) {
            shared_->command = kEnd;
            SetEvent(signals_.resume.get());  // in case a failed round left it stopped
            SetEvent(signals_.go.get());
            if (WaitForSingleObject(other_.get(), 10000) != WAIT_OBJECT_0) TerminateProcess(other_.get(), 1);
        }
        rt::WatchSteps(nullptr, nullptr);
        kit::WatchBoxes(nullptr, nullptr);
        testing_support::EndProgram();
        if (shared_) UnmapViewOfFile(shared_);
        RemoveFolderContents(place_->game);
        RemoveDirectoryW(place_->game.c_str());
        RemoveDirectoryW(place_->install.c_str());
    }

    bool StartOther() {
        wchar_t exe[MAX_PATH]{};
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(exe) + L"\" --other-copy " + std::to_wstring(GetCurrentProcessId());
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
        CloseHandle(pi.hThread);
        other_.reset(pi.hProcess);
        // It says it is ready with "done".
        const HANDLE either[] = {signals_.done.get(), other_.get()};
        return WaitForMultipleObjects(2, either, FALSE, kLongestWait) == WAIT_OBJECT_0;
    }

    void Prepare(const Start& start) {
        RemoveFolderContents(place_->game);
        if (start.list) WriteFileBytes(place_->list, *start.list);
        if (start.archive) WriteFileBytes(place_->archive, *start.archive);
    }

    // The other copy clicks `theirs` and stops after step `stop_after`; this copy clicks
    // `mine`; `release` says when the other goes on. Gives false when the other copy's switch
    // has fewer steps than that (nothing was interleaved).
    bool Round(Command theirs, int stop_after, Command mine, Release release, DWORD* my_click_ms = nullptr) {
        shared_->command = theirs;
        shared_->stop_after = stop_after;
        SetEvent(signals_.go.get());
        const HANDLE either[] = {signals_.stopped.get(), signals_.done.get()};
        const DWORD first = WaitForMultipleObjects(2, either, FALSE, kLongestWait);
        EXPECT_NE(first, WAIT_TIMEOUT) << "the other copy neither stopped nor ended";
        if (first != WAIT_OBJECT_0) return false;

        g_mine.steps = g_mine.broken = 0;
        g_mine.box.clear();
        ResetEvent(waiting_.get());
        ::win::unique_handle my_click_done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        Resumer resumer{my_click_done.get(), release, &signals_};
        ::win::unique_handle thread;
        if (release == Release::Never) {
            TerminateProcess(other_.get(), 9);  // dies holding the lock, mid-switch
            EXPECT_EQ(WaitForSingleObject(other_.get(), kLongestWait), WAIT_OBJECT_0);
            other_.reset();
            EXPECT_FALSE(Broken(*place_)) << "the other copy's last step left the list naming a missing archive";
        } else {
            thread.reset(CreateThread(nullptr, 0, &ResumeOther, &resumer, 0, nullptr));
        }
        const DWORD started = GetTickCount();
        Click(mine);
        if (my_click_ms) *my_click_ms = GetTickCount() - started;
        SetEvent(my_click_done.get());
        if (thread) {
            WaitForSingleObject(thread.get(), kLockWait + kLongestWait);
            EXPECT_EQ(WaitForSingleObject(signals_.done.get(), kLongestWait), WAIT_OBJECT_0)
                << "the other copy did not end its switch";
        }
        return true;
    }

    void ExpectFiles(const Goal& goal) {
        EXPECT_EQ(Describe(ReadFileBytes(place_->list)), Describe(goal.list)) << "ClientZips.txt";
        EXPECT_EQ(Describe(ReadFileBytes(place_->archive)), Describe(goal.archive)) << "vosqenta.zip";
        WIN32_FIND_DATAW found{};
        int files = 0;
        HANDLE search = FindFirstFileW((place_->game + L"\\*").c_str(), &found);
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (search != INVALID_HANDLE_VALUE && FindNextFileW(search, &found));
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
        EXPECT_EQ(files, goal.archive ? 2 : 1) << "a stray file in the Game folder";
    }

    std::optional<Place> place_;
    TestHost host_;
    ::win::unique_handle mapping_, waiting_, other_;
    Shared* shared_ = nullptr;
    Signals signals_;
};

Command Opposite(Command button) { return button == kUseOld ? kRestore : kUseOld; }

TEST_F(TwoCopiesTest, OppositeSwitchesInterleavedAtEveryStepEndInOrderAndTellTheTruth) {
    int rounds = 0, checks = 0;
    const DWORD started = GetTickCount();
    for (int pass = 0; pass < kPasses; ++pass)
        for (Command theirs : {kUseOld, kRestore})
            for (const Start& start : kStarts)
                for (int step = 1;; ++step) {
                    const Command mine = Opposite(theirs);
                    SCOPED_TRACE(std::string("the other copy clicks ") + NameOf(theirs) + " from " + start.name +
                                 " and stops after its step " + std::to_string(step) + ", this copy clicks " +
                                 NameOf(mine));
                    Prepare(start);
                    if (!Round(theirs, step, mine, Release::OnceIWait)) break;
                    ++rounds;
                    // The other copy held the lock: this one went after it, so its files stand.
                    const Goal their_goal = GoalOf(theirs), my_goal = GoalOf(mine);
                    EXPECT_EQ(std::wstring(shared_->box), their_goal.done);
                    EXPECT_EQ(g_mine.box, my_goal.done);
                    ExpectFiles(my_goal);
                    EXPECT_EQ(shared_->broken, 0) << "the other copy saw the list name a missing archive";
                    EXPECT_EQ(g_mine.broken, 0) << "this copy saw the list name a missing archive";
                    checks += shared_->steps + g_mine.steps + 1;
                    if (HasFailure()) return;
                }
    std::printf("two copies: %d interleaved rounds, %d states checked, in %lu ms\n", rounds, checks,
                GetTickCount() - started);
}

TEST_F(TwoCopiesTest, ACopyThatWaitsTooLongSaysSoAndTouchesNothing) {
    for (Command theirs : {kUseOld, kRestore}) {
        const Command mine = Opposite(theirs);
        SCOPED_TRACE(std::string("the other copy clicks ") + NameOf(theirs) + " and stops with its archive step done");
        Prepare(kStarts[2]);
        DWORD my_click_ms = 0;
        // Use old: after the archive's move (step 4); restore: after the list's move (step 4).
        ASSERT_TRUE(Round(theirs, 4, mine, Release::AfterMyClick, &my_click_ms));
        const Goal their_goal = GoalOf(theirs), my_goal = GoalOf(mine);
        EXPECT_EQ(g_mine.box, my_goal.failed + L"\r\n" + ReasonText(ERROR_TIMEOUT));
        EXPECT_EQ(g_mine.steps, 0) << "this copy touched the Game folder";
        EXPECT_GE(my_click_ms, kLockWait - 100);
        EXPECT_LT(my_click_ms, kLockWait + 3000);
        EXPECT_EQ(std::wstring(shared_->box), their_goal.done);
        ExpectFiles(their_goal);
        EXPECT_EQ(shared_->broken, 0);
        std::printf("two copies: %s timed out after %lu ms\n", NameOf(mine), my_click_ms);
    }
}

TEST_F(TwoCopiesTest, ACopyThatDiesHoldingTheLockLeavesItToTheNext) {
    int rounds = 0;
    for (Command theirs : {kUseOld, kRestore})
        for (int step = 1;; ++step) {
            const Command mine = Opposite(theirs);
            SCOPED_TRACE(std::string("the other copy clicks ") + NameOf(theirs) + ", is killed after its step " +
                         std::to_string(step) + ", this copy clicks " + NameOf(mine));
            if (!other_) {
                ASSERT_TRUE(StartOther());
            }
            Prepare(kStarts[theirs == kUseOld ? 0 : 1]);
            if (!Round(theirs, step, mine, Release::Never)) break;
            ++rounds;
            const Goal my_goal = GoalOf(mine);
            EXPECT_EQ(g_mine.box, my_goal.done);
            ExpectFiles(my_goal);  // its leftovers taken away
            EXPECT_EQ(g_mine.broken, 0);
            if (HasFailure()) return;
        }
    std::printf("two copies: %d copies killed holding the lock, each taken over\n", rounds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--other-copy") == 0)
        return OtherCopy(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
