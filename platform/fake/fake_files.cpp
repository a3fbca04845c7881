// The file commands and the kit's message box over an in-memory disk. Each command takes the
// same steps as its Windows form (temporary file, write, flush, move), with the same names, so
// a failure injected at any step leaves the disk the way the real one would be left.
#include "platform/fake/fake_files.h"

#include "platform/fake/fake_lock.h"
#include "platform/kit/message_box.h"
#include "platform/runtime/blocks.h"
#include "platform/runtime/busy_retry.h"
#include "platform/runtime/files.h"
#include "platform/runtime/temporary_names.h"

namespace fake {
namespace {

// Everything before the last backslash of an already normalized path, or an empty string when it
// has none, so a bare name's parent folder is "".
std::string ParentOf(const std::string& normal_path) {
    const std::size_t cut = normal_path.rfind('\\');
    return cut == std::string::npos ? std::string() : normal_path.substr(0, cut);
}

// Where the name starts in a path (after its last backslash).
std::size_t NameStart(std::string_view path) {
    const std::size_t cut = path.rfind('\\');
    return cut == std::string_view::npos ? 0 : cut + 1;
}

// The path's length as Windows counts it: a double-byte GBK character is one.
std::size_t Characters(std::string_view path) {
    // A byte of 0x80 or more counts together with the byte after it as one character. A lead byte
    // at the very end counts alone. For example, "a", one two-byte character and "b" (four bytes)
    // count as 3.
    std::size_t n = 0;
    for (std::size_t i = 0; i < path.size(); ++i, ++n)
        if (static_cast<unsigned char>(path[i]) >= 0x80 && i + 1 < path.size()) ++i;
    return n;
}

// Refused above kLongestPath counted characters: 259 passes, 260 does not.
bool TooLong(std::string_view path) { return Characters(path) > kLongestPath; }

// Logs one operation; gives the injected failure when it is this one's turn, else 0.
std::uint32_t Begin(Disk& disk, const char* kind, const char* path) {
    // Every call adds one log entry, and fail_at is compared with that entry's index. So fail_at 0
    // fails the first operation logged, and fail_at 2 fails the third. A null path is logged as
    // "".
    disk.log.push_back({kind, path ? path : ""});
    if (disk.fail_at && *disk.fail_at == disk.log.size() - 1) return disk.fail_code;
    return 0;
}

void Changed(Disk& disk) {
    if (disk.after_change) disk.after_change();
}

// Held only while held_until_ms is strictly later than the disk clock: held until 100 at now_ms
// 100 is free. A missing file is never held.
bool Held(const Disk& disk, const std::string& path) {
    const File* file = disk.Get(path);
    return file && file->held_until_ms > disk.now_ms;
}

// Why Windows would refuse to create, move something over or delete what is at `path`; 0 when
// it would not.
std::uint32_t Refusal(const Disk& disk, const std::string& path) {
    // Checked in this order: a folder, then a read-only file, then a held one. An empty path gives
    // 0, so creating a file or moving over a missing one is not refused.
    if (disk.folders.count(path)) return rt::error::kAccessDenied;
    const File* file = disk.Get(path);
    if (file && file->read_only) return rt::error::kAccessDenied;
    if (Held(disk, path)) return rt::error::kSharingViolation;
    return 0;
}

// The second callback BusyRetry gets: a folder gives {true, true}, a file gives {true, false, its
// read-only flag}, and nothing gives the default Standing.
rt::Standing StandingAt(const Disk& disk, const std::string& path) {
    if (disk.folders.count(path)) return {true, true};
    const File* file = disk.Get(path);
    return file ? rt::Standing{true, false, file->read_only} : rt::Standing{};
}

// Time moves only through Pause, so a retry's waits advance now_ms and can outlast a file's
// held_until_ms without any real sleep.
class DiskClock final : public rt::RetryClock {
public:
    std::uint64_t NowMs() override { return TheDisk().now_ms; }
    void Pause(std::uint32_t ms) override { TheDisk().now_ms += ms; }
};

}  // namespace

// A byte of 0x80 or more and the byte after it are copied as a pair, so a trail byte equal to '\\'
// never starts or joins a run. "a\\\\\\b" becomes "a\\b", and a leading double backslash also
// becomes one.
std::string Normal(std::string_view path) {
    std::string out;
    bool after_separator = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c >= 0x80 && i + 1 < path.size()) {
            out += path[i];
            out += path[++i];
            after_separator = false;
        } else if (c == '\\') {
            if (!after_separator) out += '\\';
            after_separator = true;
        } else {
            out += path[i];
            after_separator = false;
        }
    }
    return out;
}

void Disk::AddFolder(std::string_view path) { folders.insert(Normal(path)); }
// Replaces any file already there with a fresh File: not read-only and not held.
void Disk::Put(std::string_view path, std::string bytes) { files[Normal(path)] = File{std::move(bytes)}; }

// Looks the normalized path up among files only: a folder at the path gives null.
const File* Disk::Get(std::string_view path) const {
    auto it = files.find(Normal(path));
    return it == files.end() ? nullptr : &it->second;
}
File* Disk::Get(std::string_view path) {
    auto it = files.find(Normal(path));
    return it == files.end() ? nullptr : &it->second;
}

// One disk per process, shared by every command and test. Nothing here resets it.
Disk& TheDisk() {
    static Disk disk;
    return disk;
}

// For example, 5 gives "[reason 5]".
std::string ReasonFor(std::uint32_t code) { return "[reason " + std::to_string(code) + "]"; }

std::vector<KitBox>& KitBoxes() {
    static std::vector<KitBox> boxes;
    return boxes;
}

}  // namespace fake

namespace rt {

// Logs and can fail "create", "write", "flush" and "move" in that order, stopping at the first
// failure. It returns that failure's code, or kNone once the target holds the bytes.
std::uint32_t WriteToFile(const char* path, ByteView data) {
    fake::Disk& disk = fake::TheDisk();
    fake::DiskClock clock;
    BusyRetry busy(clock);
    // The temporary name is made from the name after the last backslash and joined to the folder
    // part as given. So for "C:\\d\\f.txt" the temporary sits in "C:\\d\\", beside its target.
    const std::string given = path ? path : "";
    const std::string target = fake::Normal(given);
    const std::size_t start = fake::NameStart(given);
    const std::string temp_name = TemporaryName(std::string_view(given).substr(start));
    const std::string temp_given = given.substr(0, start) + temp_name;
    const std::string temp = fake::Normal(temp_given);
    // Made anew, or a leftover of a process that died made empty again.
    const std::uint32_t create_injected = fake::Begin(disk, "create", path);
    const std::uint32_t create_code = busy.Run(
        BusyStep::CreateTemporary,
        [&]() -> std::uint32_t {
            if (create_injected) return create_injected;
            if (temp_name.empty()) return error::kInvalidName;
            // The length is checked on the temporary path, which is the one created here. The
            // target's folder must exist.
            if (fake::TooLong(temp_given) || !disk.folders.count(fake::ParentOf(target))) return error::kPathNotFound;
            return fake::Refusal(disk, temp);
        },
        [&] { return fake::StandingAt(disk, temp); });
    if (create_code) return create_code;
    // An empty File also clears a leftover's read-only flag and its hold.
    disk.files[temp] = {};
    fake::Changed(disk);

    // Deletes the temporary with its own retries and leaves it if still refused. Either way it
    // returns the code of the step that failed, not the delete's.
    auto give_up = [&](std::uint32_t code) {
        const std::uint32_t kept = busy.Run(
            BusyStep::Delete, [&] { return fake::Refusal(disk, temp); },
            [&] { return fake::StandingAt(disk, temp); });
        if (!kept) {
            disk.files.erase(temp);
            fake::Changed(disk);
        }
        return code;
    };
    const std::string bytes(reinterpret_cast<const char*>(data.data), data.size);
    if (std::uint32_t code = fake::Begin(disk, "write", path)) {
        // Ten bytes leave 5 in the temporary.
        disk.files[temp].bytes = bytes.substr(0, bytes.size() / 2);
        fake::Changed(disk);
        return give_up(code);
    }
    disk.files[temp].bytes = bytes;
    fake::Changed(disk);
    // A failed flush deletes a temporary that already holds every byte.
    if (std::uint32_t code = fake::Begin(disk, "flush", path)) return give_up(code);
    const std::uint32_t move_injected = fake::Begin(disk, "move", path);
    const std::uint32_t move_code = busy.Run(
        BusyStep::Replace,
        [&]() -> std::uint32_t {
            if (move_injected) return move_injected;
            // The target's own length is checked only here; the temporary's was checked at create.
            if (fake::TooLong(given)) return error::kPathNotFound;
            if (fake::Held(disk, temp)) return error::kSharingViolation;  // a scanner looks at it
            return fake::Refusal(disk, target);
        },
        [&] { return fake::StandingAt(disk, target); });
    if (move_code) return give_up(move_code);
    // A fresh File: the target's old attributes are dropped. A read-only or held target would
    // already have been refused above.
    disk.files[target] = fake::File{disk.files[temp].bytes};
    disk.files.erase(temp);
    // A single hook call after both steps, so no check ever sees the target replaced while the
    // temporary still exists.
    fake::Changed(disk);
    return error::kNone;
}

// Never reports anything. An injected failure, an unusable name, a missing temporary or a refused
// one all leave the disk as it is, with no retry.
void RemoveLeftovers(const char* path) {
    fake::Disk& disk = fake::TheDisk();
    if (fake::Begin(disk, "sweep", path)) return;
    const std::string given = path ? path : "";
    const std::size_t start = fake::NameStart(given);
    const std::string temp_name = TemporaryName(std::string_view(given).substr(start));
    if (temp_name.empty()) return;
    const std::string temp = fake::Normal(given.substr(0, start) + temp_name);
    if (!disk.Get(temp) || fake::Refusal(disk, temp)) return;
    disk.files.erase(temp);
    fake::Changed(disk);
}

std::uint32_t RemoveFile(const char* path) {
    fake::Disk& disk = fake::TheDisk();
    fake::DiskClock clock;
    BusyRetry busy(clock);
    const std::string given = path ? path : "";
    const std::string target = fake::Normal(given);
    const std::uint32_t injected = fake::Begin(disk, "delete", path);
    const std::uint32_t code = busy.Run(
        BusyStep::Delete,
        [&]() -> std::uint32_t {
            if (injected) return injected;
            if (fake::TooLong(given)) return error::kPathNotFound;
            // Refusal comes before existence, so a folder at the path gives access denied rather
            // than not found.
            if (std::uint32_t refused = fake::Refusal(disk, target)) return refused;
            if (!disk.Get(target))
                return disk.folders.count(fake::ParentOf(target)) ? error::kFileNotFound : error::kPathNotFound;
            return error::kNone;
        },
        [&] { return fake::StandingAt(disk, target); });
    if (code) return code;
    disk.files.erase(target);
    fake::Changed(disk);
    return error::kNone;
}

// There is no retry. A file at the path gives kNotAFolder, and nothing at it gives kPathNotFound.
std::uint32_t TestFolder(const char* path) {
    fake::Disk& disk = fake::TheDisk();
    if (std::uint32_t code = fake::Begin(disk, "test", path)) return code;
    const std::string target = fake::Normal(path ? path : "");
    if (fake::TooLong(path ? path : "")) return error::kPathNotFound;
    if (disk.folders.count(target)) return error::kNone;
    return disk.Get(target) ? error::kNotAFolder : error::kPathNotFound;
}

Text ErrorText(std::uint32_t code) { return Text::copy(fake::ReasonFor(code)); }

}  // namespace rt

namespace kit {

// Records the box with whether the program held its lock at that moment, and always answers 1.
int exui_xinxikuangEX_qitamingling(const char* text, int style, const char* title) {
    fake::KitBoxes().push_back({text ? text : "", title ? title : "", style, fake::TheLock().held});
    return 1;
}

}  // namespace kit
