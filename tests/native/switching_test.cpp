// The two button handlers over the fake disk. The rule the game client relies on (the list
// never names an archive that is not there in full) and "no file is ever missing or half
// written" are checked at every moment of every click, with each file operation failing in
// turn; what failed keeps its old bytes and the closing box names it with Windows' reason.
// The machine-wide lock is held at every one of those moments and never while a box is open.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_files.h"
#include "platform/fake/fake_host.h"
#include "platform/fake/fake_lock.h"
#include "platform/runtime/blocks.h"
#include "platform/runtime/files.h"
#include "platform/runtime/runtime.h"
#include "switcher/game_data.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"
#include "tests/game_folder.h"

namespace {

using testing_game_folder::NamesArchive;
using testing_game_folder::ArchiveBytes;

using State = std::optional<std::string>;  // a file's bytes, or nullopt when it is not there


// The install folder most cases use; the helpers below turn it into
// C:\GAMES\LOL\Game\ClientZips.txt and C:\GAMES\LOL\Game\vosqenta.zip.
constexpr char kInstall[] = "C:\\GAMES\\LOL";
// D:\英雄联盟 in GBK
constexpr char kChineseInstall[] = "D:\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB";

// These helpers join strings with no separator check, so an install folder that ends in a
// backslash gives two backslashes in a row. The byte-exact test relies on this to confirm that the
// program builds its paths the same way.
std::string Game(const std::string& install) { return install + "\\Game"; }
std::string ListPath(const std::string& install) { return install + "\\Game\\ClientZips.txt"; }
std::string ArchivePath(const std::string& install) { return install + "\\Game\\vosqenta.zip"; }

// The two buttons under test. Each case drives exactly one of them.
enum class Button { UseOld, Restore };

// Holds what one button must do: the control it clicks, the heads of its success and failure
// boxes, and the final bytes of both files. An archive_goal of nullopt means the archive must be
// gone afterwards.
struct Twin {
    std::uint32_t unit;
    const char* done;
    const char* failed;
    State list_goal, archive_goal;
    // The files in the order the button changes them.
    bool archive_first;
};

// "Use old" writes the extended list and the archive, archive first, so the list only names an
// archive that is already whole. "Restore" writes the stock list first and then removes the
// archive, so the archive goes only after the list has stopped naming it.
Twin TwinOf(Button b) {
    if (b == Button::UseOld)
        return {switcher::kUseOldButton, switcher::kOldInterfaceDone, switcher::kOldInterfaceFailed,
                switcher::kExtendedList, ArchiveBytes(), true};
    return {switcher::kRestoreButton, switcher::kStockInterfaceDone, switcher::kStockInterfaceFailed,
            switcher::kStockList, std::nullopt, false};
}

// Used only to label traces, so a failing case shows which button it ran.
const char* NameOf(Button b) { return b == Button::UseOld ? "use old interface" : "restore stock interface"; }

// The Game folder a test starts from.
struct Start {
    const char* name;
    State list, archive;
};

// Tests index these by position: 0 is stock, 1 has the old interface in place, 2 has a foreign
// list. Reordering them changes which start those tests get. The third start's bytes match neither
// button's goals, so every step of a switch shows on the disk.
std::vector<Start> Starts() {
    return {
        {"stock", switcher::kStockList, std::nullopt},
        {"old interface in place", switcher::kExtendedList, ArchiveBytes()},
        {"the client's own list and a stale archive", "Other.zip\r\nMore.zip\r\n", "stale"},
    };
}

// Replaces the lock and the disk wholesale. This drops any fail_at, watcher, hold, read-only flag
// or clock left by the last case. Any setup a case needs must therefore come after this call.
void Prepare(const std::string& install, const Start& start) {
    fake::TheLock() = {};
    fake::TheDisk() = {};
    fake::Disk& disk = fake::TheDisk();
    disk.AddFolder(install);
    disk.AddFolder(Game(install));
    if (start.list) disk.Put(ListPath(install), *start.list);
    if (start.archive) disk.Put(ArchivePath(install), *start.archive);
}

// Turns a lookup into a State, so an absent file compares equal to nullopt goals and starts.
State StateOf(const std::string& path) {
    const fake::File* f = fake::TheDisk().Get(path);
    return f ? State(f->bytes) : std::nullopt;
}


// Checks, after every change of the disk, what must hold whenever the process might die.
void WatchEveryMoment(const std::string& install, const Start& start, const Twin& twin) {
    // The lambda copies install, start and twin because it outlives this call. The disk runs it
    // after each change, so the checks hold at every moment a process could die, not just at the
    // end.
    fake::TheDisk().after_change = [install, start, twin] {
        const State list = StateOf(ListPath(install)), archive = StateOf(ArchivePath(install));
        // Only a list that names the archive forces the archive to be whole. Any other list allows
        // the archive to be absent or stale.
        if (list && NamesArchive(*list)) {
            EXPECT_EQ(archive, ArchiveBytes()) << "the list names a missing archive";
        }
        // Each file is either as it started or at its goal. A half-written file matches neither,
        // and a missing list matches neither unless it was also missing at the start.
        EXPECT_TRUE(list == start.list || list == twin.list_goal) << "ClientZips.txt missing or half written";
        EXPECT_TRUE(archive == start.archive || archive == twin.archive_goal) << "vosqenta.zip half written";
        // Any change made while the lock is not held fails here, at the moment it happens.
        EXPECT_TRUE(fake::TheLock().held) << "the Game folder changed outside the lock";
    };
}

// What one Press run leaves behind, copied out before the next Press resets the world and the
// boxes.
struct Outcome {
    std::vector<fake::Box> windows_boxes;
    std::vector<fake::KitBox> kit_boxes;
    long long blocks_left = 0;  // run-time blocks the clicks left alive
};

// Starts the program with `install` as the registry's install folder (null: no value), clicks
// the button `presses` times and closes the window.
Outcome Press(Button b, const char* install, int presses = 1) {
    // Only the world and the kit boxes are reset here. The disk, the lock, fail_at and the watcher
    // a case set up before calling Press all carry into the run.
    fake::TheWorld() = {};
    fake::KitBoxes().clear();
    // A null install leaves the registry without the value, which is how the empty-label case is
    // reached.
    if (install) fake::TheWorld().registry[switcher::kInstallPathValue] = install;
    Outcome out;
    fake::FakeHost host;
    // The script counts live blocks only around the clicks. Blocks the program holds for its whole
    // run cancel out, and only what the clicks themselves left alive is counted.
    host.script = {[&] {
        const std::size_t before = rt::LiveBlocks();
        for (int i = 0; i < presses; ++i) EXPECT_TRUE(fake::FakeHost::Click(TwinOf(b).unit));
        // Signed, so that freeing blocks the clicks did not take also shows as a nonzero result
        // rather than wrapping.
        out.blocks_left = static_cast<long long>(rt::LiveBlocks()) - static_cast<long long>(before);
    }};
    // Attach, StartProgram and EndProgram in the same order the soak test uses.
    rt::Attach(host, switcher::kProgram);
    switcher::StartProgram();
    rt::EndProgram();
    // Clears the watcher so its per-click checks cannot fire on any disk change made after this
    // run.
    fake::TheDisk().after_change = nullptr;
    out.windows_boxes = fake::TheWorld().boxes;
    out.kit_boxes = fake::KitBoxes();
    return out;
}

// Disk keys are normalized paths, so the targets are normalized before comparing. Any temporary,
// or any other file left behind, is reported as stray.
void ExpectOnlyTargets(const std::string& install) {
    for (const auto& [path, file] : fake::TheDisk().files)
        EXPECT_TRUE(path == fake::Normal(ListPath(install)) || path == fake::Normal(ArchivePath(install)))
            << "stray file " << path;
}

// A closing box means exactly one kit box and no Windows box. The ASSERT ends the check before
// element 0 is read from an empty list.
void ExpectOneClosingBox(const Outcome& out, const std::string& text) {
    EXPECT_TRUE(out.windows_boxes.empty());
    ASSERT_EQ(out.kit_boxes.size(), 1u);
    EXPECT_EQ(out.kit_boxes[0].text, text);
    EXPECT_EQ(out.kit_boxes[0].title, switcher::kClosingTitle);
    EXPECT_EQ(out.kit_boxes[0].style, 0);
    // A box is only allowed to open after the lock has been released, which this check confirms.
    EXPECT_FALSE(out.kit_boxes[0].lock_held) << "a copy waiting for the lock would wait for the user";
    EXPECT_EQ(out.blocks_left, 0);
}

// Builds the failure text: head, subject path and Windows' reason, joined by CRLF. For example,
// "use old" failing on the archive gives the failed head, then C:\GAMES\LOL\Game\vosqenta.zip,
// then the reason text for the code.
std::string FailureText(const Twin& twin, const std::string& subject, std::uint32_t code) {
    return std::string(twin.failed) + "\r\n" + subject + "\r\n" + fake::ReasonFor(code);
}

// After one failed step: the steps before it reached their goal, it and those after it left
// their files as they were; the box names the step's subject and the reason. A failed sweep
// of leftovers is no step of the switch: the switch goes on and says it is done.
enum class Step { GameFolder, Sweep, Archive, List };

void ExpectAfterFailure(Button b, const Start& start, Step failed, const std::string& subject, std::uint32_t code,
                        const Outcome& out) {
    const Twin twin = TwinOf(b);
    // A failed sweep does not stop the switch. Both files still reach their goals and the box
    // reports success.
    if (failed == Step::Sweep) {
        EXPECT_EQ(StateOf(ArchivePath(kInstall)), twin.archive_goal);
        EXPECT_EQ(StateOf(ListPath(kInstall)), twin.list_goal);
        ExpectOnlyTargets(kInstall);
        ExpectOneClosingBox(out, twin.done);
        return;
    }
    // The Game folder check comes first for both buttons, so its failure leaves both files as they
    // started. After that, the order follows archive_first.
    const std::vector<Step> order = twin.archive_first ? std::vector{Step::GameFolder, Step::Archive, Step::List}
                                                       : std::vector{Step::GameFolder, Step::List, Step::Archive};
    // reached turns false at the failed step and stays false. Example: "use old" failing at List
    // gives GameFolder and Archive reached, so the archive holds ArchiveBytes() while the list
    // keeps its start bytes.
    bool reached = true;
    for (Step s : order) {
        if (s == failed) reached = false;
        if (s == Step::Archive) {
            EXPECT_EQ(StateOf(ArchivePath(kInstall)), reached ? twin.archive_goal : start.archive);
        } else if (s == Step::List) {
            EXPECT_EQ(StateOf(ListPath(kInstall)), reached ? twin.list_goal : start.list);
        }
    }
    ExpectOnlyTargets(kInstall);
    // No folder is made or removed, even on failure.
    EXPECT_EQ(fake::TheDisk().folders, (std::set<std::string>{kInstall, Game(kInstall)}));
    ExpectOneClosingBox(out, FailureText(twin, subject, code));
}

// One clean run per button and start records the operation log. That start is then run again once
// for each logged operation, with that operation failing under each of the four codes.
TEST(Switching, EveryFileOperationFailingInTurnKeepsTheGameFolderSound) {
    using namespace rt::error;
    const std::uint32_t codes[] = {kAccessDenied, kSharingViolation, kDiskFull, kPathNotFound};
    for (Button b : {Button::UseOld, Button::Restore}) {
        const Twin twin = TwinOf(b);
        for (const Start& start : Starts()) {
            Prepare(kInstall, start);
            Press(b, kInstall);
            // The log is copied here because the next Prepare replaces the disk that holds it.
            const std::vector<fake::Operation> ops = fake::TheDisk().log;
            for (std::size_t i = 0; i < ops.size(); ++i) {
                // As the expected logs below show, create, write, flush and move are logged under
                // the target's own path. So any operation whose path is not the archive's path
                // belongs to the list.
                const Step step = ops[i].kind == "test"                    ? Step::GameFolder
                                  : ops[i].kind == "sweep"                 ? Step::Sweep
                                  : ops[i].path == ArchivePath(kInstall) ? Step::Archive
                                                                          : Step::List;
                for (std::uint32_t code : codes) {
                    SCOPED_TRACE(std::string(NameOf(b)) + ", from " + start.name + ", " + ops[i].kind + " " +
                                 ops[i].path + " fails with " + std::to_string(code));
                    Prepare(kInstall, start);
                    // Operation i of the rerun fails. The same button and start produce the same
                    // operations up to that point, so index i still names the same step.
                    fake::TheDisk().fail_at = i;
                    fake::TheDisk().fail_code = code;
                    WatchEveryMoment(kInstall, start, twin);
                    const Outcome out = Press(b, kInstall);
                    ExpectAfterFailure(b, start, step, ops[i].path, code, out);
                }
            }
        }
    }
}

TEST(Switching, EachButtonTakesItsStepsInTheOrderThatKeepsTheListTrue) {
    const std::string g = Game(kInstall), a = ArchivePath(kInstall), l = ListPath(kInstall);
    using Ops = std::vector<std::pair<std::string, std::string>>;
    // The archive is created, written, flushed and moved into place before the list is touched at
    // all.
    const Ops use_old = {{"test", g},   {"sweep", a},  {"sweep", l}, {"create", a}, {"write", a}, {"flush", a},
                         {"move", a},   {"create", l}, {"write", l}, {"flush", l},  {"move", l}};
    // The list is rewritten to stock before the archive is deleted, so at no moment does the list
    // name a missing archive.
    const Ops restore = {{"test", g},  {"sweep", a}, {"sweep", l},  {"create", l},
                         {"write", l}, {"flush", l}, {"move", l},   {"delete", a}};
    for (Button b : {Button::UseOld, Button::Restore}) {
        SCOPED_TRACE(NameOf(b));
        // Starting from stock, the two sweeps are still logged, even though there are no leftovers
        // to remove.
        Prepare(kInstall, Starts()[0]);
        Press(b, kInstall);
        Ops seen;
        for (const fake::Operation& op : fake::TheDisk().log) seen.emplace_back(op.kind, op.path);
        EXPECT_EQ(seen, b == Button::UseOld ? use_old : restore);
        // One lock for every copy of the tool, whatever folder it switches, asked for once and
        // waited for five seconds at most.
        ASSERT_EQ(fake::TheLock().asked.size(), 1u);
        // The "Global\\" prefix puts the name in the machine-wide namespace, so copies in other
        // sessions share this one lock.
        EXPECT_EQ(fake::TheLock().asked[0].name, "Global\\Tarnoviq.InterfaceSwitch.8607160a-2f27-462b-a3aa-38ce8b518f60");
        EXPECT_EQ(fake::TheLock().asked[0].wait_ms, 5000u);
        // The lock has been released by the time the click ends.
        EXPECT_FALSE(fake::TheLock().held);
    }
}

TEST(Switching, ReadOnlyAndHeldFilesKeepTheirBytesAndTheBoxSaysWhy) {
    using namespace rt::error;
    struct Case {
        Button button;
        Step file;
        bool held;  // for good; else read-only
        std::uint32_t code;
        std::uint64_t waited_ms;  // on the disk's clock: a read-only file fails at once
    };
    const Case cases[] = {
        {Button::UseOld, Step::Archive, false, kAccessDenied, 0},     // the move over it
        {Button::UseOld, Step::Archive, true, kSharingViolation, 1000},
        {Button::UseOld, Step::List, false, kAccessDenied, 0},
        {Button::UseOld, Step::List, true, kSharingViolation, 1000},
        {Button::Restore, Step::List, false, kAccessDenied, 0},
        {Button::Restore, Step::List, true, kSharingViolation, 1000},
        {Button::Restore, Step::Archive, false, kAccessDenied, 0},    // the delete
        {Button::Restore, Step::Archive, true, kSharingViolation, 1000},
    };
    for (const Case& c : cases) {
        // Start where the file exists and differs from what the button writes.
        const Start start = Starts()[c.button == Button::UseOld ? 2 : 1];
        const std::string path = c.file == Step::Archive ? ArchivePath(kInstall) : ListPath(kInstall);
        SCOPED_TRACE(std::string(NameOf(c.button)) + ", " + path + (c.held ? " held open" : " read-only"));
        Prepare(kInstall, start);
        fake::File* f = fake::TheDisk().Get(path);
        ASSERT_NE(f, nullptr);
        // A file held for good makes the program retry until it gives up after 1000 ms, on the
        // disk's clock. A read-only file is refused at once, so the clock stays at 0.
        if (c.held) {
            f->held_until_ms = fake::kForever;
        } else {
            f->read_only = true;
        }
        WatchEveryMoment(kInstall, start, TwinOf(c.button));
        const Outcome out = Press(c.button, kInstall);
        ExpectAfterFailure(c.button, start, c.file, path, c.code, out);
        // now_ms shows how long the program waited before it went on or gave up.
        EXPECT_EQ(fake::TheDisk().now_ms, c.waited_ms);
    }
}

TEST(Switching, ABrieflyBusyTemporaryOrTargetIsWaitedForAndALastingRefusalFailsAtOnce) {
    using namespace rt::error;
    enum class How {
        HeldFromTheStart,  // a copy that died, whose handle Windows has not closed yet
        HeldOnceMade,      // a scanner that opens the new temporary
        ReadOnly,
        AFolder,
    };
    struct Case {
        const char* what;
        Button button;
        const char* name;  // in the Game folder
        How how;
        std::uint64_t hold_ms;
        std::optional<Step> failed;  // else the switch is done
        std::uint32_t code;
        std::uint64_t waited_ms;  // on the disk's clock
        State left;               // at `name` afterwards, when it is not one of the two files
    };
    // The bytes placed in a planted temporary. Any file still holding them afterwards was never
    // replaced or removed.
    const std::string half = "half";
    const Case cases[] = {
        {"a dead copy's list temporary, closed after 300 ms", Button::UseOld, "ClientZips.~tq", How::HeldFromTheStart,
         300, std::nullopt, 0, 300, std::nullopt},
        {"a dead copy's archive temporary, closed after 300 ms", Button::UseOld, "vosqenta.~tq", How::HeldFromTheStart,
         300, std::nullopt, 0, 300, std::nullopt},
        {"a dead copy's list temporary, restore", Button::Restore, "ClientZips.~tq", How::HeldFromTheStart, 300,
         std::nullopt, 0, 300, std::nullopt},
        {"a list temporary held for 3 s: install", Button::UseOld, "ClientZips.~tq", How::HeldFromTheStart, 3000,
         Step::List, kSharingViolation, 1000, half},
        {"a list temporary held for 3 s: restore", Button::Restore, "ClientZips.~tq", How::HeldFromTheStart, 3000,
         Step::List, kSharingViolation, 1000, half},
        {"a scanner looks at the new list temporary for 300 ms", Button::UseOld, "ClientZips.~tq", How::HeldOnceMade,
         300, std::nullopt, 0, 300, std::nullopt},
        {"a scanner looks at the new archive temporary for 300 ms", Button::UseOld, "vosqenta.~tq", How::HeldOnceMade,
         300, std::nullopt, 0, 300, std::nullopt},
        // Held past the wait, it cannot be taken away either: the next switch takes it.
        {"a scanner holds the new list temporary for 3 s", Button::Restore, "ClientZips.~tq", How::HeldOnceMade, 3000,
         Step::List, kSharingViolation, 1000, std::string(switcher::kStockList)},
        {"the game reads the list for 300 ms", Button::UseOld, "ClientZips.txt", How::HeldFromTheStart, 300,
         std::nullopt, 0, 300, std::nullopt},
        {"the game reads the list for 300 ms: restore", Button::Restore, "ClientZips.txt", How::HeldFromTheStart, 300,
         std::nullopt, 0, 300, std::nullopt},
        {"a read-only leftover list temporary", Button::UseOld, "ClientZips.~tq", How::ReadOnly, 0, Step::List,
         kAccessDenied, 0, half},
        {"a folder named ClientZips.~tq", Button::Restore, "ClientZips.~tq", How::AFolder, 0, Step::List, kAccessDenied,
         0, std::nullopt},
        {"a folder named vosqenta.zip", Button::UseOld, "vosqenta.zip", How::AFolder, 0, Step::Archive, kAccessDenied, 0,
         std::nullopt},
        // The archive goes last on restore, often just after a scanner has started to look at
        // the archive that "use old interface" wrote.
        {"a scanner looks at the archive for 300 ms: restore", Button::Restore, "vosqenta.zip", How::HeldFromTheStart,
         300, std::nullopt, 0, 300, std::nullopt},
        {"a folder named vosqenta.zip: restore", Button::Restore, "vosqenta.zip", How::AFolder, 0, Step::Archive,
         kAccessDenied, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.button)) + ": " + c.what);
        const Twin twin = TwinOf(c.button);
        // Where the file exists and differs from what the button writes.
        Start start = Starts()[c.button == Button::UseOld ? 2 : 1];
        // A folder now sits where the archive file would be, so the start has no archive. The
        // later checks expect the archive to be absent if the step fails.
        if (c.how == How::AFolder && std::string(c.name) == "vosqenta.zip") start.archive.reset();
        Prepare(kInstall, start);
        fake::Disk& disk = fake::TheDisk();
        const std::string path = Game(kInstall) + "\\" + c.name;
        if (c.how == How::AFolder) disk.AddFolder(path);
        // If nothing is at the path yet, a temporary is planted with "half". An existing target
        // keeps its start bytes and only gets the hold or the read-only flag. A hold of 300 ms
        // ends inside the 1000 ms wait, while 3000 ms outlasts it.
        if (c.how == How::HeldFromTheStart || c.how == How::ReadOnly) {
            if (!disk.Get(path)) disk.Put(path, half);
            disk.Get(path)->held_until_ms = c.how == How::ReadOnly ? 0 : c.hold_ms;
            disk.Get(path)->read_only = c.how == How::ReadOnly;
        }
        if (c.how == How::HeldOnceMade) {
            // Marks the file held the first time it appears on the disk, from the current clock
            // plus the hold. Because looked stays true, a later re-creation at that path is not
            // held again. mutable lets the lambda update looked.
            disk.after_change = [&disk, path, hold = c.hold_ms, looked = false]() mutable {
                fake::File* made = disk.Get(path);
                if (made && !looked) made->held_until_ms = disk.now_ms + hold;
                looked = looked || made;
            };
        }
        const Outcome out = Press(c.button, kInstall);
        // The clock reads 300 when the hold ended within the wait, 1000 when the program gave up,
        // and 0 when the refusal came at once.
        EXPECT_EQ(disk.now_ms, c.waited_ms);
        if (c.failed) {
            const std::string subject = *c.failed == Step::List ? ListPath(kInstall) : ArchivePath(kInstall);
            ExpectOneClosingBox(out, FailureText(twin, subject, c.code));
            // The step before the failed one reached its goal.
            const bool archive_done = c.button == Button::UseOld && *c.failed == Step::List;
            const bool list_done = c.button == Button::Restore && *c.failed == Step::Archive;
            EXPECT_EQ(StateOf(ArchivePath(kInstall)), archive_done ? twin.archive_goal : start.archive);
            EXPECT_EQ(StateOf(ListPath(kInstall)), list_done ? twin.list_goal : start.list);
        } else {
            ExpectOneClosingBox(out, twin.done);
            EXPECT_EQ(StateOf(ArchivePath(kInstall)), twin.archive_goal);
            EXPECT_EQ(StateOf(ListPath(kInstall)), twin.list_goal);
        }
        // For a temporary or folder path, c.left gives what must remain there. It is "half" if the
        // planted file could not be cleared, the stock list if a written temporary was held past
        // the wait, and nothing otherwise.
        if (path != ListPath(kInstall) && path != ArchivePath(kInstall)) {
            EXPECT_EQ(StateOf(path), c.left);
        }
        // The files that exist must be exactly the targets that exist plus any expected leftover.
        // This catches both stray files and lost ones.
        std::set<std::string> expected, seen;
        for (const std::string& file : {ListPath(kInstall), ArchivePath(kInstall)})
            if (StateOf(file)) expected.insert(file);
        if (c.left) expected.insert(path);
        for (const auto& [file_path, file] : disk.files) seen.insert(file_path);
        EXPECT_EQ(seen, expected) << "stray or missing files";
    }
}

TEST(Switching, ButtonsLeaveByteExactFilesFromAnyStartAndAgain) {
    struct Case {
        const char* install;
        const char* what;
    };
    const Case installs[] = {
        {kInstall, "plain"},
        {"C:\\GAMES\\LOL\\", "trailing backslash: paths get two in a row"},
        {kChineseInstall, "Chinese folder"},
    };
    for (const Case& c : installs)
        for (Button b : {Button::UseOld, Button::Restore})
            for (const Start& start : Starts())
                for (int presses : {1, 2}) {
                    SCOPED_TRACE(std::string(NameOf(b)) + ", " + c.what + ", from " + start.name + ", " +
                                 std::to_string(presses) + " presses");
                    // Paths are built from a string copy, while Press gets the raw pointer that
                    // goes into the registry.
                    const std::string install = c.install;
                    const Twin twin = TwinOf(b);
                    Prepare(install, start);
                    WatchEveryMoment(install, start, twin);
                    const Outcome out = Press(b, c.install, presses);
                    EXPECT_EQ(StateOf(ListPath(install)), twin.list_goal);
                    EXPECT_EQ(StateOf(ArchivePath(install)), twin.archive_goal);
                    ExpectOnlyTargets(install);
                    // Paths reach the file commands exactly as label + suffix.
                    for (const fake::Operation& op : fake::TheDisk().log)
                        EXPECT_TRUE(op.path == Game(install) || op.path == ListPath(install) ||
                                    op.path == ArchivePath(install))
                            << op.path;
                    // One closing box per press, each reporting success.
                    ASSERT_EQ(out.kit_boxes.size(), static_cast<std::size_t>(presses));
                    for (const fake::KitBox& box : out.kit_boxes) {
                        EXPECT_EQ(box.text, twin.done);
                        EXPECT_EQ(box.title, switcher::kClosingTitle);
                        EXPECT_EQ(box.style, 0);
                        EXPECT_FALSE(box.lock_held);
                    }
                    EXPECT_TRUE(out.windows_boxes.empty());
                    EXPECT_EQ(out.blocks_left, 0);
                }
}

TEST(Switching, EmptyPathLabelShowsTheSystemBoxAndTouchesNothing) {
    for (Button b : {Button::UseOld, Button::Restore}) {
        SCOPED_TRACE(NameOf(b));
        // This starts from the old interface in place, so any change the click made would show in
        // the files checked below.
        Prepare(kInstall, Starts()[1]);
        const Outcome out = Press(b, nullptr);
        // An empty path is reported in Windows' own box, not the kit's closing box.
        ASSERT_EQ(out.windows_boxes.size(), 1u);
        EXPECT_EQ(out.windows_boxes[0].text, switcher::kEmptyPathMessage);
        EXPECT_EQ(out.windows_boxes[0].title, switcher::kEmptyPathTitle);
        EXPECT_EQ(out.windows_boxes[0].flags, 0);
        EXPECT_TRUE(out.kit_boxes.empty());
        // Nothing on the disk was looked at and no lock was asked for.
        EXPECT_TRUE(fake::TheDisk().log.empty());
        EXPECT_TRUE(fake::TheLock().asked.empty()) << "an empty label needs no lock";
        EXPECT_EQ(StateOf(ListPath(kInstall)), State(switcher::kExtendedList));
        EXPECT_EQ(StateOf(ArchivePath(kInstall)), ArchiveBytes());
        EXPECT_EQ(out.blocks_left, 0);
    }
}

TEST(Switching, MissingGameFolderIsReportedAndNeverMade) {
    using namespace rt::error;
    for (Button b : {Button::UseOld, Button::Restore})
        for (bool game_is_a_file : {false, true}) {
            SCOPED_TRACE(std::string(NameOf(b)) + (game_is_a_file ? ", Game is a file" : ", no Game folder"));
            // The disk is reset here without Prepare, so no Game folder is added. The lock keeps
            // whatever state it had before this case.
            fake::TheDisk() = {};
            fake::TheDisk().AddFolder(kInstall);
            if (game_is_a_file) fake::TheDisk().Put(Game(kInstall), "x");
            const Outcome out = Press(b, kInstall);
            // The Game folder check is the only operation, so nothing after it ran.
            ASSERT_EQ(fake::TheDisk().log.size(), 1u);
            EXPECT_EQ(fake::TheDisk().log[0].kind, "test");
            // The folders are unchanged: the program reports the missing folder and never creates
            // one.
            EXPECT_EQ(fake::TheDisk().folders, std::set<std::string>{kInstall});
            EXPECT_EQ(fake::TheDisk().files.size(), game_is_a_file ? 1u : 0u);
            // kNotAFolder is used when Game is a file, and kPathNotFound when nothing is there.
            ExpectOneClosingBox(out, FailureText(TwinOf(b), Game(kInstall), game_is_a_file ? kNotAFolder : kPathNotFound));
        }
}

// ---- two copies at once ---------------------------------------------------------------------

TEST(Switching, LockHeldElsewhereOrRefusedEndsTheClickWithTheFailureBoxAndTouchesNothing) {
    using namespace rt::error;
    // held_elsewhere makes the wait time out with kTimeout. A nonzero refusal is an error Windows
    // returns at once, and that same code is shown.
    struct Case {
        const char* what;
        bool held_elsewhere;
        std::uint32_t refusal, reason;
    };
    const Case cases[] = {
        {"another copy holds the lock for the whole wait", true, 0, kTimeout},
        {"Windows refuses the lock", false, kAccessDenied, kAccessDenied},
    };
    for (const Case& c : cases)
        for (Button b : {Button::UseOld, Button::Restore})
            for (const Start& start : Starts()) {
                SCOPED_TRACE(std::string(NameOf(b)) + ", from " + start.name + ": " + c.what);
                Prepare(kInstall, start);
                fake::TheLock().held_elsewhere = c.held_elsewhere;
                fake::TheLock().refusal = c.refusal;
                const Outcome out = Press(b, kInstall);
                // The head, then Windows' reason: no file or folder is the subject.
                ExpectOneClosingBox(out, std::string(TwinOf(b).failed) + "\r\n" + fake::ReasonFor(c.reason));
                // The lock is taken before the Game folder check, so failing to get it leaves the
                // log empty.
                EXPECT_TRUE(fake::TheDisk().log.empty()) << "the Game folder was looked at or touched";
                EXPECT_EQ(StateOf(ListPath(kInstall)), start.list);
                EXPECT_EQ(StateOf(ArchivePath(kInstall)), start.archive);
                EXPECT_EQ(fake::TheLock().asked.size(), 1u);
            }
}

// An abandoned lock is taken over exactly once, and the switch then finishes as usual.
TEST(Switching, LockWhoseHolderDiedIsTakenOverAndTheSwitchGoesOn) {
    for (Button b : {Button::UseOld, Button::Restore})
        for (const Start& start : Starts()) {
            SCOPED_TRACE(std::string(NameOf(b)) + ", from " + start.name);
            const Twin twin = TwinOf(b);
            Prepare(kInstall, start);
            fake::TheLock().abandoned = true;
            WatchEveryMoment(kInstall, start, twin);
            const Outcome out = Press(b, kInstall);
            EXPECT_EQ(fake::TheLock().taken_over, 1);
            EXPECT_EQ(StateOf(ListPath(kInstall)), twin.list_goal);
            EXPECT_EQ(StateOf(ArchivePath(kInstall)), twin.archive_goal);
            ExpectOnlyTargets(kInstall);
            ExpectOneClosingBox(out, twin.done);
        }
}

// ---- temporaries ----------------------------------------------------------------------------

TEST(Switching, OnlyTheToolsOwnTemporariesGoAndEveryOtherFileComesThroughByteForByte) {
    // Only ClientZips.~tq and vosqenta.~tq directly inside the Game folder count as this tool's
    // leftovers.
    const std::string game = Game(kInstall) + "\\";
    // The temporaries that writes of this program left when their process died.
    const std::vector<std::string> leftovers = {"ClientZips.~tq", "vosqenta.~tq"};
    // Everything else is not the tool's, however much it looks like it: another program's
    // files, names of a form this tool never wrote, and a temporary's name outside the Game folder.
    const std::vector<std::string> others = {
        game + "ClientZips.txt.999999-1.tmp", game + "vosqenta.zip.77-12.tmp", game + "notes.txt",
        game + "ClientZips.txt.tmp",          game + "ClientZips.~tq.bak",     game + "ClientZips.~tqs",
        game + "Other.~tq",                   game + "vosqenta.~tr",           game + "vosqenta.tmp",
        kInstall + std::string("\\ClientZips.~tq"),
    };
    for (Button b : {Button::UseOld, Button::Restore}) {
        SCOPED_TRACE(NameOf(b));
        const Twin twin = TwinOf(b);
        Prepare(kInstall, Starts()[1]);
        for (const std::string& name : leftovers) fake::TheDisk().Put(game + name, "half");
        std::map<std::string, std::string> before;
        for (const std::string& path : others) {
            // Keys are normalized paths so that this map compares directly with the disk's file
            // keys after the run.
            before[fake::Normal(path)] = "theirs: " + path;
            fake::TheDisk().Put(path, before[fake::Normal(path)]);
        }
        const Outcome out = Press(b, kInstall);
        ExpectOneClosingBox(out, twin.done);
        EXPECT_EQ(StateOf(ListPath(kInstall)), twin.list_goal);
        EXPECT_EQ(StateOf(ArchivePath(kInstall)), twin.archive_goal);
        std::map<std::string, std::string> after;
        for (const auto& [path, file] : fake::TheDisk().files)
            if (path != ListPath(kInstall) && path != ArchivePath(kInstall)) after[path] = file.bytes;
        EXPECT_EQ(after, before);
    }
}

TEST(Switching, TemporariesAreNamedAfterTheirFilesAndNeverLonger) {
    // An install folder as long as Windows allows for the list's path: 259 characters.
    const std::string long_install = "C:\\" + std::string(239 - 3, 'L');
    ASSERT_EQ(ListPath(long_install).size(), fake::kLongestPath);
    for (const std::string& install : {std::string(kInstall), long_install})
        for (Button b : {Button::UseOld, Button::Restore})
            for (const Start& start : Starts()) {
                SCOPED_TRACE(std::string(NameOf(b)) + ", from " + start.name + ", install folder of " +
                             std::to_string(install.size()) + " characters");
                const Twin twin = TwinOf(b);
                Prepare(install, start);
                std::set<std::string> seen;
                // Collects every path that existed after any change, so temporaries show here even
                // though they are gone by the end.
                fake::TheDisk().after_change = [&seen] {
                    for (const auto& [path, file] : fake::TheDisk().files) seen.insert(path);
                };
                const Outcome out = Press(b, install.c_str());
                ExpectOneClosingBox(out, twin.done);
                EXPECT_EQ(StateOf(ListPath(install)), twin.list_goal);
                EXPECT_EQ(StateOf(ArchivePath(install)), twin.archive_goal);
                ExpectOnlyTargets(install);
                // Each file is written through one temporary beside it, named after it.
                std::set<std::string> expected = {ListPath(install), Game(install) + "\\ClientZips.~tq"};
                if (twin.archive_goal) expected.insert({ArchivePath(install), Game(install) + "\\vosqenta.~tq"});
                // If the start had an archive, it existed until restore deleted it, so its path
                // was seen.
                if (start.archive) expected.insert(ArchivePath(install));
                EXPECT_EQ(seen, expected);
                // "ClientZips.~tq" is as long as "ClientZips.txt", and "vosqenta.~tq" is two
                // characters shorter. So at 259 characters, no temporary's path may exceed the
                // list's.
                for (const std::string& path : seen)
                    EXPECT_LE(path.size(), ListPath(install).size()) << path << " is longer than the list's path";
            }
}

}  // namespace
