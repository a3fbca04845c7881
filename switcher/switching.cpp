// The two button handlers that switch the game client's interface. Their order of steps keeps
// the one rule the game client relies on: ClientZips.txt never names an archive that is not
// there in full. "使用旧版界面" puts the archive in place before the list names it;
// "恢复官方界面" takes the name out of the list before the archive goes. A step that fails
// stops the steps that depend on it, and the closing box says which step failed and why.
// Copies of the program may run side by side, so the file work of a switch is done under a
// lock that every copy takes, and never while a box is open.
#include <cstdint>
#include <utility>
#include <variant>

#include "platform/kit/message_box.h"
#include "platform/runtime/commands.h"
#include "platform/runtime/files.h"
#include "platform/runtime/lock.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/texts.h"
#include "switcher/game_data.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"

namespace switcher {
namespace {

// The lock for the file work of a switch. Two switches of one Game folder interleaved could
// leave a list that names an archive the other one removed. One lock for the tool rather than
// one per Game folder: a folder has many spellings (letter case, a trailing or doubled
// backslash, short names, a mapped drive, a junction), and copies that spelled one folder two
// ways would not exclude each other, while a switch holds the lock only for its file work
// (milliseconds; about a second more for each file that another program keeps busy, well
// inside the wait below), so copies that switch different folders lose little by sharing it.
// "Global\": the registry value that names the install folder is the machine's, so copies in
// other sessions (another user logged on at the same time) switch the same folder. The
// number only keeps the name from ever meeting another program's.
constexpr char kSwitchLockName[] = "Global\\Tarnoviq.InterfaceSwitch.8607160a-2f27-462b-a3aa-38ce8b518f60";
// A switch that holds the lock longer than this is stuck (a hung network drive, say); the
// click then ends with the failure box rather than leave the window frozen. The wait lets no
// messages through, so the window cannot be clicked again meanwhile.
constexpr std::uint32_t kSwitchLockWaitMs = 5000;

// A fresh copy of the path label's text, owned by the caller; null when the label is empty.
rt::Text ReadLabel() {
    rt::Value value = rt::ReadUnitProperty(kMainWindow, kPathLabel, kLabelText, rt::kWholeValue);
    if (rt::Text* text = std::get_if<rt::Text>(&value)) return std::move(*text);
    return {};
}

bool LabelIsEmpty() {
    rt::Text label = ReadLabel();
    const bool empty = rt::CompareTexts(label.get(), kEmptyText) == 0;
    if (!label.null()) rt::FreeBlock(std::move(label));
    return empty;
}

// The label's text, read afresh, followed by the suffix byte for byte: no separator is added
// or removed, so what the registry gave reaches Windows unchanged.
rt::Text PathTo(const char* suffix) {
    rt::Text label = ReadLabel();
    rt::Text path = rt::JoinTexts(label.get(), suffix);
    rt::FreeBlock(std::move(label));
    return path;
}

// The closing text of a run in which some step failed: the head, then for each failed step
// what it was about and Windows' reason. Null while every step has reached its goal.
class Failures {
public:
    explicit Failures(const char* head) : head_(head) {}
    bool any() const { return !text_.null(); }
    const char* text() const { return text_.get(); }
    // `subject` null: the failure is the switch's own (its lock), not one file's or folder's.
    void Add(const char* subject, std::uint32_t code) {
        if (text_.null()) Append(head_);
        if (subject) {
            Append(kLineBreak);
            Append(subject);
        }
        Append(kLineBreak);
        rt::Text reason = rt::ErrorText(code);
        Append(reason.get());
        rt::FreeBlock(std::move(reason));
    }
    void Free() {
        if (!text_.null()) rt::FreeBlock(std::move(text_));
    }

private:
    void Append(const char* part) { text_ = rt::JoinTexts(text_.get(), part); }

    const char* head_;
    rt::Text text_;
};

using FileOperation = std::uint32_t (*)(const char* path);

// Runs one file operation on the label's path plus the suffix and reports its failure.
// Gives whether the step reached its goal.
bool Step(const char* suffix, FileOperation operation, Failures& failures) {
    rt::Text path = PathTo(suffix);
    const std::uint32_t code = operation(path.get());
    if (code != rt::error::kNone) failures.Add(path.get(), code);
    rt::FreeBlock(std::move(path));
    return code == rt::error::kNone;
}

std::uint32_t WriteArchive(const char* path) {
    return rt::WriteToFile(path, rt::ByteView{kInterfaceArchive, kInterfaceArchiveSize});
}

std::uint32_t WriteListBytes(const char* path, const char* list) {
    rt::Bytes bytes = rt::ToBytes(list);
    const std::uint32_t code = rt::WriteToFile(path, bytes.view());  // a null block writes 0 bytes
    if (!bytes.null()) rt::FreeBlock(std::move(bytes));
    return code;
}
std::uint32_t WriteExtendedList(const char* path) { return WriteListBytes(path, kExtendedList); }
std::uint32_t WriteStockList(const char* path) { return WriteListBytes(path, kStockList); }

// An archive that is already gone is where this step wants it.
std::uint32_t RemoveArchive(const char* path) {
    const std::uint32_t code = rt::RemoveFile(path);
    return code == rt::error::kFileNotFound ? rt::error::kNone : code;
}

// Takes away what writes of the file at the label's path plus the suffix left when their
// process died; with the lock held, no live write's temporary is among it.
void RemoveLeftovers(const char* suffix) {
    rt::Text path = PathTo(suffix);
    rt::RemoveLeftovers(path.get());
    rt::FreeBlock(std::move(path));
}

void Switch(const char* done_text, const char* failed_head, void (*file_work)(Failures&)) {
    if (LabelIsEmpty()) {
        rt::ShowMessageBox(kEmptyPathMessage, 0, kEmptyPathTitle);
        return;
    }
    Failures failures(failed_head);
    {
        std::uint32_t code = rt::error::kNone;
        const rt::Lock lock = rt::TakeLock(kSwitchLockName, kSwitchLockWaitMs, code);
        if (!lock) {
            // Another copy kept it for the whole wait, or Windows would not give it: nothing
            // has been touched, and the box says why.
            failures.Add(nullptr, code);
        } else if (Step(kGameFolderSuffix, &rt::TestFolder, failures)) {
            // The Game folder is the game's: a missing one is reported, never made.
            RemoveLeftovers(kArchiveSuffix);
            RemoveLeftovers(kListSuffix);
            file_work(failures);
        }
    }  // the lock goes before the box: a copy waiting for it must not wait for the user
    kit::exui_xinxikuangEX_qitamingling(failures.any() ? failures.text() : done_text, 0, kClosingTitle);
    failures.Free();
}

}  // namespace

void OnUseOldInterface() {
    Switch(kOldInterfaceDone, kOldInterfaceFailed, [](Failures& failures) {
        // The list may name the archive only once the archive is there in full; an archive
        // that could not be written leaves the list as it was.
        if (Step(kArchiveSuffix, &WriteArchive, failures)) Step(kListSuffix, &WriteExtendedList, failures);
    });
}

void OnRestoreOfficialInterface() {
    Switch(kStockInterfaceDone, kStockInterfaceFailed, [](Failures& failures) {
        // The archive may go only once the list no longer names it; while the old list
        // stands, it stays.
        if (Step(kListSuffix, &WriteStockList, failures)) Step(kArchiveSuffix, &RemoveArchive, failures);
    });
}

}  // namespace switcher
