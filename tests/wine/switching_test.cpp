// The two button handlers in-process under Wine, on real files in a temporary Game folder: one
// table of situations, each checked for the bytes and names left on disk (no stray temporary
// either) and for the box that closes the click. A full disk is made for real, on a tiny
// tmpfs mapped as a Wine drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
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

using testing_game_folder::ArchiveBytes;

using namespace testing_support;
using rt::win::Gbk;
using rt::win::Wide;
using State = std::optional<std::string>;  // a file's bytes, or nullopt when there is no file

// ---- files ----------------------------------------------------------------------------------

State ReadBytes(const std::wstring& path) { return ReadFileBytes(path); }

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << Gbk(path);
}

// The names in a folder, sorted; folders end in a backslash.
std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        names.push_back(name + ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? L"\\" : L""));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::wstring& path) {
    for (const std::wstring& name : Names(path)) {
        const std::wstring child = path + L"\\" + name;
        if (name.back() == L'\\') {
            RemoveTree(child.substr(0, child.size() - 1));
        } else {
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(child.c_str());
        }
    }
    RemoveDirectoryW(path.c_str());
}

// The bytes of every file in a Game folder but the tool's own (its two files in any letter
// case, and their temporaries): what no switch may read or change.
std::map<std::wstring, std::string> OthersBytes(const std::wstring& game) {
    std::map<std::wstring, std::string> others;
    for (const std::wstring& name : Names(game)) {
        if (name.back() == L'\\') continue;
        bool own = false;
        for (const wchar_t* tools : {L"ClientZips.txt", L"vosqenta.zip", L"ClientZips.~tq", L"vosqenta.~tq"})
            own = own || lstrcmpiW(name.c_str(), tools) == 0;
        if (!own) others[name] = ReadBytes(game + L"\\" + name).value_or("(unreadable)");
    }
    return others;
}

const std::string kClientList = "Other.zip\r\nMore.zip\r\n";

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// ---- the boxes ------------------------------------------------------------------------------

struct Shown {
    std::wstring title, text;
    bool main_enabled;
    ULONGLONG at = 0;  // when it opened
};
std::vector<Shown> g_kit_boxes, g_system_boxes;

// Answers each kit box with a click on "确定", as a user would.
void AnswerKitBox(const kit::OpenBox& box, void*) {
    HWND w = static_cast<HWND>(box.window);
    wchar_t title[256]{};
    GetWindowTextW(w, title, 256);
    g_kit_boxes.push_back({title, box.body, IsWindowEnabled(MainWindow()) != FALSE, GetTickCount64()});
    PostClick(w, box.button_x, box.button_y);
}

void KeepSystemBox(const SystemBox& box) {
    g_system_boxes.push_back({box.title, box.text, IsWindowEnabled(MainWindow()) != FALSE});
}

// How often the file commands tried a step again because a file was busy.
int g_busy_tries = 0;
void CountBusyTries(const char* step, const wchar_t*, void*) {
    if (std::strcmp(step, "busy") == 0) ++g_busy_tries;
}

// ---- the table ------------------------------------------------------------------------------

enum class Button { UseOld, Restore };
enum class Expect { Unchanged, Absent, StockList, ExtendedList, Archive };

// Where a row works: the install folder, and the label that names it.
struct Place {
    std::wstring install, game, list, archive;
    std::string label;  // GBK
};

struct Row {
    const char* what;
    Button button;
    void (*prepare)(const Place&);
    Expect list, archive;
    std::vector<std::wstring> names;  // in the Game folder afterwards
    const wchar_t* failed = nullptr;  // the subject of the failure, after the install folder
    DWORD reason = 0;
    int presses = 1;
    const wchar_t* folder = L"LOL";
    const char* label_suffix = "";
    bool empty_label = false;
};

const std::vector<std::wstring> kBoth = {L"ClientZips.txt", L"vosqenta.zip"};
const std::vector<std::wstring> kListOnly = {L"ClientZips.txt"};

// The temporaries that switches left when their process died.
const std::vector<std::wstring> kLeftovers = {L"ClientZips.~tq", L"vosqenta.~tq"};
// Files in the Game folder that are not the tool's, some named much like its own.
const std::vector<std::wstring> kOthers = {L"ClientZips.txt.999999-1.tmp", L"notes.txt", L"ClientZips.txt.tmp",
                                           L"vosqenta.zip.4-1.tmp", L"Other.~tq", L"vosqenta.~tq.bak"};
std::vector<std::wstring> With(std::vector<std::wstring> names, const std::vector<std::wstring>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return Sorted(names);
}

void GameWithClientList(const Place& p) {
    CreateDirectoryW(p.game.c_str(), nullptr);
    WriteBytes(p.list, kClientList);
}
void GameWithOldInterface(const Place& p) {
    CreateDirectoryW(p.game.c_str(), nullptr);
    WriteBytes(p.list, switcher::kExtendedList);
    WriteBytes(p.archive, ArchiveBytes());
}
void NoGameFolder(const Place&) {}
void GameWithLeftoversAndOthers(const Place& p) {
    GameWithOldInterface(p);
    for (const std::wstring& name : kLeftovers) WriteBytes(p.game + L"\\" + name, "half");
    for (const std::wstring& name : kOthers) WriteBytes(p.game + L"\\" + name, "theirs: " + Gbk(name));
}

State Expected(Expect e, const State& before) {
    switch (e) {
    case Expect::Unchanged: return before;
    case Expect::Absent: return std::nullopt;
    case Expect::StockList: return std::string(switcher::kStockList);
    case Expect::ExtendedList: return std::string(switcher::kExtendedList);
    case Expect::Archive: return ArchiveBytes();
    }
    return std::nullopt;
}


class SwitchingTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"switching-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(root);
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
        ASSERT_NE(LoadProgram(host), nullptr);
        kit::WatchBoxes(&AnswerKitBox, nullptr);
        rt::WatchSteps(&CountBusyTries, nullptr);
        answer_system_boxes.emplace(&KeepSystemBox);
        ASSERT_TRUE(*answer_system_boxes);
    }
    void TearDown() override {
        answer_system_boxes.reset();
        rt::WatchSteps(nullptr, nullptr);
        kit::WatchBoxes(nullptr, nullptr);
        testing_support::EndProgram();
        RemoveTree(root);
    }

    // Sets the scene in `base`\`row.folder`, clicks, and checks what the click left.
    void Run(const Row& row, const std::wstring& base) {
        SCOPED_TRACE(row.what);
        Place p;
        p.install = base + L"\\" + row.folder;
        p.game = p.install + L"\\Game";
        p.list = p.game + L"\\ClientZips.txt";
        p.archive = p.game + L"\\vosqenta.zip";
        p.label = row.empty_label ? "" : Gbk(p.install) + row.label_suffix;
        ASSERT_TRUE(CreateDirectoryW(p.install.c_str(), nullptr));
        row.prepare(p);
        const State list_before = ReadBytes(p.list), archive_before = ReadBytes(p.archive);
        const std::vector<std::wstring> install_before = Names(p.install);
        const std::map<std::wstring, std::string> others_before = OthersBytes(p.game);

        rt::WriteUnitProperty(switcher::kMainWindow, switcher::kPathLabel, switcher::kLabelText, rt::kWholeValue,
                              rt::InValue{p.label.c_str()});
        g_kit_boxes.clear();
        g_system_boxes.clear();
        g_busy_tries = 0;
        const std::size_t blocks = rt::LiveBlocks();
        const ULONGLONG clicked = GetTickCount64();
        for (int i = 0; i < row.presses; ++i)
            row.button == Button::UseOld ? switcher::OnUseOldInterface() : switcher::OnRestoreOfficialInterface();
        EXPECT_EQ(rt::LiveBlocks(), blocks);
        EXPECT_TRUE(IsWindowEnabled(MainWindow()));

        if (row.empty_label) {
            ASSERT_EQ(g_system_boxes.size(), static_cast<std::size_t>(row.presses));
            // 系统提示 / 英雄联盟加载失败 请运行或登陆一次英雄联盟再次打开即可！
            EXPECT_EQ(g_system_boxes[0].title, L"\x7CFB\x7EDF\x63D0\x793A");
            EXPECT_EQ(g_system_boxes[0].text,
                      L"\x82F1\x96C4\x8054\x76DF\x52A0\x8F7D\x5931\x8D25 \x8BF7\x8FD0\x884C\x6216\x767B\x9646"
                      L"\x4E00\x6B21\x82F1\x96C4\x8054\x76DF\x518D\x6B21\x6253\x5F00\x5373\x53EF\xFF01");
            EXPECT_FALSE(g_system_boxes[0].main_enabled) << "the box is task-modal";
            EXPECT_TRUE(g_kit_boxes.empty());
            EXPECT_EQ(Names(p.install), install_before);
        } else {
            EXPECT_TRUE(g_system_boxes.empty());
            ASSERT_EQ(g_kit_boxes.size(), static_cast<std::size_t>(row.presses));
            const Shown& box = g_kit_boxes.back();
            click_to_box_ms = box.at - clicked;
            EXPECT_EQ(box.title, Wide(switcher::kClosingTitle));
            EXPECT_FALSE(box.main_enabled);
            const bool old = row.button == Button::UseOld;
            if (row.failed) {
                const std::wstring subject = Wide(p.label) + row.failed;
                EXPECT_EQ(box.text, Wide(old ? switcher::kOldInterfaceFailed : switcher::kStockInterfaceFailed) +
                                        L"\r\n" + subject + L"\r\n" + ReasonText(row.reason));
            } else {
                EXPECT_EQ(box.text, Wide(old ? switcher::kOldInterfaceDone : switcher::kStockInterfaceDone));
            }
        }
        EXPECT_EQ(ReadBytes(p.list), Expected(row.list, list_before));
        EXPECT_EQ(ReadBytes(p.archive), Expected(row.archive, archive_before));
        EXPECT_EQ(Names(p.game), row.names) << "stray or missing names in the Game folder";
        EXPECT_EQ(OthersBytes(p.game), others_before) << "a file that is not the tool's was changed";
        EXPECT_EQ(Names(p.install), install_before) << "something was made beside the Game folder";
    }

    TestHost host;
    std::optional<AnswerSystemBoxes> answer_system_boxes;
    std::wstring root;
    ULONGLONG click_to_box_ms = 0;  // of the last row's last click
};

TEST_F(SwitchingTest, EachSituationLeavesTheRightFilesAndSaysSo) {
    const Row rows[] = {
        {"install: both files byte-exact", Button::UseOld, &GameWithClientList, Expect::ExtendedList,
         Expect::Archive, kBoth},
        {"install twice: the same two files", Button::UseOld, &GameWithClientList, Expect::ExtendedList,
         Expect::Archive, kBoth, nullptr, 0, 2},
        {"restore: stock list, no archive", Button::Restore, &GameWithOldInterface, Expect::StockList,
         Expect::Absent, kListOnly},
        {"restore twice", Button::Restore, &GameWithOldInterface, Expect::StockList, Expect::Absent, kListOnly,
         nullptr, 0, 2},
        {"restore when the archive was never written", Button::Restore, &GameWithClientList, Expect::StockList,
         Expect::Absent, kListOnly},
        {"install without a Game folder: reported, nothing made", Button::UseOld, &NoGameFolder, Expect::Absent,
         Expect::Absent, {}, L"\\Game", ERROR_PATH_NOT_FOUND},
        {"restore without a Game folder: reported, nothing made", Button::Restore, &NoGameFolder, Expect::Absent,
         Expect::Absent, {}, L"\\Game", ERROR_PATH_NOT_FOUND},
        {"a folder named vosqenta.zip: install fails, the list stays", Button::UseOld,
         [](const Place& p) {
             GameWithClientList(p);
             CreateDirectoryW(p.archive.c_str(), nullptr);
         },
         Expect::Unchanged, Expect::Absent, {L"ClientZips.txt", L"vosqenta.zip\\"}, L"\\Game\\vosqenta.zip",
         ERROR_ACCESS_DENIED},
        {"a folder named ClientZips.txt: install fails at the list, the archive is whole", Button::UseOld,
         [](const Place& p) {
             CreateDirectoryW(p.game.c_str(), nullptr);
             CreateDirectoryW(p.list.c_str(), nullptr);
         },
         Expect::Absent, Expect::Archive, {L"ClientZips.txt\\", L"vosqenta.zip"}, L"\\Game\\ClientZips.txt",
         ERROR_ACCESS_DENIED},
        {"a folder named ClientZips.txt: restore fails and keeps the archive", Button::Restore,
         [](const Place& p) {
             CreateDirectoryW(p.game.c_str(), nullptr);
             CreateDirectoryW(p.list.c_str(), nullptr);
             WriteBytes(p.archive, ArchiveBytes());
         },
         Expect::Absent, Expect::Archive, {L"ClientZips.txt\\", L"vosqenta.zip"}, L"\\Game\\ClientZips.txt",
         ERROR_ACCESS_DENIED},
        {"a folder named vosqenta.zip: restore writes the stock list and fails at the archive", Button::Restore,
         [](const Place& p) {
             GameWithClientList(p);
             CreateDirectoryW(p.archive.c_str(), nullptr);
         },
         Expect::StockList, Expect::Absent, {L"ClientZips.txt", L"vosqenta.zip\\"}, L"\\Game\\vosqenta.zip",
         ERROR_ACCESS_DENIED},
        {"a folder named ClientZips.~tq: install fails at the list, the archive is whole", Button::UseOld,
         [](const Place& p) {
             GameWithClientList(p);
             CreateDirectoryW((p.game + L"\\ClientZips.~tq").c_str(), nullptr);
         },
         Expect::Unchanged, Expect::Archive, {L"ClientZips.txt", L"ClientZips.~tq\\", L"vosqenta.zip"},
         L"\\Game\\ClientZips.txt", ERROR_ACCESS_DENIED},
        // A name in another letter case is replaced in one step, never missing for a moment;
        // Wine keeps the old spelling then, Windows gives the new one.
        {"an old clientzips.txt in lower case: install replaces it where it is", Button::UseOld,
         [](const Place& p) {
             CreateDirectoryW(p.game.c_str(), nullptr);
             WriteBytes(p.game + L"\\clientzips.txt", kClientList);
         },
         Expect::ExtendedList, Expect::Archive, UnderWine() ? Sorted({L"clientzips.txt", L"vosqenta.zip"}) : kBoth},
        {"an old CLIENTZIPS.TXT: restore replaces it where it is", Button::Restore,
         [](const Place& p) {
             CreateDirectoryW(p.game.c_str(), nullptr);
             WriteBytes(p.game + L"\\CLIENTZIPS.TXT", switcher::kExtendedList);
             WriteBytes(p.archive, ArchiveBytes());
         },
         Expect::StockList, Expect::Absent, UnderWine() ? Sorted({L"CLIENTZIPS.TXT"}) : kListOnly},
        {"an old VOSQENTA.ZIP: install replaces it where it is", Button::UseOld,
         [](const Place& p) {
             GameWithClientList(p);
             WriteBytes(p.game + L"\\VOSQENTA.ZIP", "an older archive");
         },
         Expect::ExtendedList, Expect::Archive, UnderWine() ? Sorted({L"ClientZips.txt", L"VOSQENTA.ZIP"}) : kBoth},
        {"leftovers of switches that died: install takes them away, other files stay", Button::UseOld,
         &GameWithLeftoversAndOthers, Expect::ExtendedList, Expect::Archive, With(kBoth, kOthers)},
        {"leftovers of switches that died: restore takes them away, other files stay", Button::Restore,
         &GameWithLeftoversAndOthers, Expect::StockList, Expect::Absent, With(kListOnly, kOthers)},
        {"a label with a trailing backslash", Button::UseOld, &GameWithClientList, Expect::ExtendedList,
         Expect::Archive, kBoth, nullptr, 0, 1, L"LOL", "\\"},
        {"a Chinese install folder: install", Button::UseOld, &GameWithClientList, Expect::ExtendedList,
         Expect::Archive, kBoth, nullptr, 0, 1, L"\x82F1\x96C4\x8054\x76DF"},
        {"a Chinese install folder: restore", Button::Restore, &GameWithOldInterface, Expect::StockList,
         Expect::Absent, kListOnly, nullptr, 0, 1, L"\x82F1\x96C4\x8054\x76DF\x5BA2\x6237\x7AEF"},
        {"an empty label: the system box, nothing touched (install)", Button::UseOld, &GameWithOldInterface,
         Expect::Unchanged, Expect::Unchanged, kBoth, nullptr, 0, 1, L"LOL", "", true},
        {"an empty label: the system box, nothing touched (restore)", Button::Restore, &GameWithOldInterface,
         Expect::Unchanged, Expect::Unchanged, kBoth, nullptr, 0, 1, L"LOL", "", true},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::wstring base = root + L"\\row" + std::to_wstring(++n);
        ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
        Run(row, base);
        // Nothing here is busy: a folder in a file's place is refused for good, at once.
        EXPECT_EQ(g_busy_tries, 0) << row.what;
    }
}

// ---- files held open by others --------------------------------------------------------------

// Another program's handle on a file in the Game folder, opened with no sharing and closed by
// a thread of its own after a while: a copy that died, whose handles Windows closes only after
// it has given up the lock, or the game reading its list.
struct Hold {
    const wchar_t* name;  // in the Game folder
    DWORD ms;
};
Hold g_hold;
::win::unique_handle g_holder;  // the thread that closes it

DWORD WINAPI CloseLater(void* file) {
    Sleep(g_hold.ms);
    CloseHandle(file);
    return 0;
}

// Opens the file (a temporary that is not there yet is made by its dead writer, half written)
// and starts the thread that closes it.
void StartHold(const Place& p) {
    const std::wstring path = p.game + L"\\" + g_hold.name;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << Gbk(path);
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, "half", 4, &written, nullptr));
    }
    g_holder.reset(CreateThread(nullptr, 0, &CloseLater, file, 0, nullptr));
    ASSERT_TRUE(g_holder.get());
}
void GameWithClientListHeld(const Place& p) {
    GameWithClientList(p);
    StartHold(p);
}
void GameWithOldInterfaceHeld(const Place& p) {
    GameWithOldInterface(p);
    StartHold(p);
}

TEST_F(SwitchingTest, AFileHeldForAMomentIsWaitedForAndOneHeldLongerFailsHonestly) {
    constexpr DWORD kMoment = 300, kLong = 3000;
    const std::vector<std::wstring> kBothAndTemporary = {L"ClientZips.txt", L"ClientZips.~tq", L"vosqenta.zip"};
    struct HoldRow {
        Hold hold;
        Row row;
    };
    const HoldRow rows[] = {
        {{L"ClientZips.~tq", kMoment},
         {"a dead copy's list temporary, closed after a moment: install", Button::UseOld, &GameWithClientListHeld,
          Expect::ExtendedList, Expect::Archive, kBoth}},
        {{L"ClientZips.~tq", kMoment},
         {"a dead copy's list temporary, closed after a moment: restore", Button::Restore, &GameWithOldInterfaceHeld,
          Expect::StockList, Expect::Absent, kListOnly}},
        {{L"vosqenta.~tq", kMoment},
         {"a dead copy's archive temporary, closed after a moment: install", Button::UseOld, &GameWithClientListHeld,
          Expect::ExtendedList, Expect::Archive, kBoth}},
        {{L"ClientZips.txt", kMoment},
         {"the game reads the list for a moment: install", Button::UseOld, &GameWithClientListHeld,
          Expect::ExtendedList, Expect::Archive, kBoth}},
        // A scanner still looking at the archive that "use old interface" has just written.
        {{L"vosqenta.zip", kMoment},
         {"a scanner looks at the archive for a moment: restore", Button::Restore, &GameWithOldInterfaceHeld,
          Expect::StockList, Expect::Absent, kListOnly}},
        // Held past the wait: the box says why, the old files stand and the held file is
        // left as its holder made it.
        {{L"ClientZips.~tq", kLong},
         {"a list temporary held for 3 s: install fails at the list, the archive is whole", Button::UseOld,
          &GameWithClientListHeld, Expect::Unchanged, Expect::Archive, kBothAndTemporary, L"\\Game\\ClientZips.txt",
          ERROR_SHARING_VIOLATION}},
        {{L"ClientZips.~tq", kLong},
         {"a list temporary held for 3 s: restore fails and keeps both files", Button::Restore,
          &GameWithOldInterfaceHeld, Expect::Unchanged, Expect::Unchanged, kBothAndTemporary,
          L"\\Game\\ClientZips.txt", ERROR_SHARING_VIOLATION}},
        {{L"ClientZips.txt", kLong},
         {"the game reads the list for 3 s: restore fails and keeps both files", Button::Restore,
          &GameWithOldInterfaceHeld, Expect::Unchanged, Expect::Unchanged, kBoth, L"\\Game\\ClientZips.txt",
          ERROR_ACCESS_DENIED}},
        {{L"vosqenta.zip", kLong},
         {"the archive held for 3 s: restore writes the stock list and keeps the archive whole", Button::Restore,
          &GameWithOldInterfaceHeld, Expect::StockList, Expect::Unchanged, kBoth, L"\\Game\\vosqenta.zip",
          ERROR_SHARING_VIOLATION}},
    };
    int n = 0;
    for (const HoldRow& r : rows) {
        SCOPED_TRACE(r.row.what);
        const std::wstring base = root + L"\\held" + std::to_wstring(++n);
        ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
        g_hold = r.hold;
        Run(r.row, base);
        EXPECT_GT(g_busy_tries, 0);
        if (r.hold.ms == kMoment) {
            // Done once the holder let go, not a whole wait later.
            EXPECT_GE(click_to_box_ms, kMoment - 50);
            EXPECT_LT(click_to_box_ms, 1000u);
        } else {
            // About a second, then the box, long before the holder lets go.
            EXPECT_GE(click_to_box_ms, 1000u);
            EXPECT_LT(click_to_box_ms, 2000u);
        }
        std::printf("%s: held %lu ms, box after %llu ms, %d tries again\n", r.row.what, r.hold.ms, click_to_box_ms,
                    g_busy_tries);
        ASSERT_EQ(WaitForSingleObject(g_holder.get(), 10000), WAIT_OBJECT_0);
        g_holder.reset();
        // Once let go, a held temporary holds what its holder wrote: the switch wrote none of it.
        // A file of the tool's own that was held past the wait could not be read while held:
        // it keeps the bytes the row started with.
        const std::wstring game = base + L"\\LOL\\Game\\";
        const std::wstring held = r.hold.name;
        if (held.find(L".~tq") != std::wstring::npos) {
            EXPECT_EQ(ReadBytes(game + held), r.hold.ms == kMoment ? State() : State("half"));
        } else if (r.hold.ms == kLong) {
            EXPECT_EQ(ReadBytes(game + held),
                      held == L"vosqenta.zip" ? State(ArchiveBytes()) : State(switcher::kExtendedList));
        }
        EXPECT_EQ(Names(base + L"\\LOL\\Game"), r.row.names);
    }
}

// ---- a full disk ----------------------------------------------------------------------------

// Runs a shell line on the Linux side. Wine starts ELF programs itself but gives no handle to
// wait on, so the line reports its exit code through a file that is polled.
bool RunOnLinux(const std::string& line, std::string* output) {
    const std::string stem = "/tmp/switching-sh-" + std::to_string(GetCurrentProcessId());
    std::string dos_stem = "Z:" + stem;  // Wine maps Z: to the Linux root
    std::replace(dos_stem.begin(), dos_stem.end(), '/', '\\');
    const std::wstring rc_file = Wide(dos_stem + ".rc"), out_file = Wide(dos_stem + ".out");
    DeleteFileW(rc_file.c_str());
    const std::string script = "(" + line + ") >" + stem + ".out 2>&1; echo $? >" + stem + ".tmp; mv " + stem +
                               ".tmp " + stem + ".rc";
    std::wstring command = L"/bin/sh -c \"" + Wide(script) + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    for (int tenths = 0; tenths < 200; ++tenths) {
        if (State rc = ReadBytes(rc_file)) {
            if (output) *output = ReadBytes(out_file).value_or("");
            DeleteFileW(rc_file.c_str());
            DeleteFileW(out_file.c_str());
            return rc->rfind("0", 0) == 0;
        }
        Sleep(100);
    }
    return false;
}

TEST_F(SwitchingTest, FullDiskLeavesTheOldFilesAndSaysSo) {
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "a full disk is made with a Linux tmpfs, which needs Wine";
    wchar_t letter = 0;
    const DWORD drives = GetLogicalDrives();
    for (wchar_t l = L'R'; l <= L'Y' && !letter; ++l)
        if (!(drives & (1u << (l - L'A')))) letter = l;
    ASSERT_NE(letter, 0) << "no free drive letter";
    const std::string mount_point = "/tmp/switching-full-" + std::to_string(GetCurrentProcessId());
    const std::string link = "\"$WINEPREFIX/dosdevices/" + std::string(1, static_cast<char>(letter + 32)) + ":\"";
    std::string output;
    if (!RunOnLinux("mkdir -p " + mount_point + " && mount -t tmpfs -o size=64k,mode=0777 tmpfs " + mount_point +
                        " && ln -sfn " + mount_point + " " + link,
                    &output)) {
        RunOnLinux("rm -f " + link + "; rmdir " + mount_point, nullptr);
        GTEST_SKIP() << "cannot mount a tmpfs to fill (" << output << "): the full-disk case is not tested here";
    }
    const std::wstring drive = std::wstring(1, letter) + L":";

    const Row row = {"install on a full disk", Button::UseOld,
                     [](const Place& p) {
                         CreateDirectoryW(p.game.c_str(), nullptr);
                         WriteBytes(p.list, switcher::kStockList);
                         WriteBytes(p.archive, "an older archive");
                         // Fill what is left, so not even one more page fits.
                         const std::wstring filler = p.install.substr(0, 2) + L"\\filler";
                         HANDLE f = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                         ASSERT_NE(f, INVALID_HANDLE_VALUE);
                         const std::string chunk(4096, 'x');
                         DWORD n = 0;
                         while (WriteFile(f, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) && n > 0) {}
                         CloseHandle(f);
                     },
                     Expect::Unchanged, Expect::Unchanged, kBoth, L"\\Game\\vosqenta.zip", ERROR_DISK_FULL};
    const bool mapped = GetFileAttributesW((drive + L"\\").c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_TRUE(mapped) << "the tmpfs did not show as drive " << Gbk(drive);
    if (mapped) Run(row, drive);
    RunOnLinux("umount " + mount_point + "; rmdir " + mount_point + "; rm -f " + link, nullptr);
}

}  // namespace
