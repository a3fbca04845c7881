// An in-memory disk behind the file commands, so the switcher's handlers run natively and any
// single file operation can be made to fail with the Windows error a real disk would give,
// including those Wine cannot produce or time (read-only files, which root may replace under
// Wine; a scanner that opens a new file the moment it is closed), on a clock of its own.
// The kit's message boxes are recorded here too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fake {

// For File::held_until_ms: held for as long as the test runs.
inline constexpr std::uint64_t kForever = UINT64_MAX;

struct File {
    std::string bytes;
    bool read_only = false;  // the read-only attribute: nothing may be moved over it or delete it
    // Open in another program with share mode 0 until the disk's clock reaches this.
    std::uint64_t held_until_ms = 0;
};

// One step the file commands took, in order: "test" (a folder), "sweep" (of a file's leftover
// temporary), "create", "write", "flush" and "move" (of a file written whole) or "delete".
// `path` is the path as the command got it.
struct Operation {
    std::string kind;
    std::string path;
};

struct Disk {
    // Keys are paths as Windows reads them: runs of backslashes count as one.
    std::set<std::string> folders;
    std::map<std::string, File> files;
    std::vector<Operation> log;

    // Makes operation number `fail_at` (counting the log from 0) fail with `fail_code`, at
    // every try of it. A failed "write" leaves half of the bytes in the temporary file, as a
    // full disk would.
    std::optional<std::size_t> fail_at;
    std::uint32_t fail_code = 0;

    // The clock the file commands wait by: only their pauses move it.
    std::uint64_t now_ms = 0;

    // Runs after every change of the disk: any of those moments is one at which the process
    // could die, so a test checks there what must always hold.
    std::function<void()> after_change;

    void AddFolder(std::string_view path);
    void Put(std::string_view path, std::string bytes);
    // The file at `path` (any spelling of its separators), or null.
    const File* Get(std::string_view path) const;
    File* Get(std::string_view path);
};
Disk& TheDisk();

// The path as Windows would read it: runs of backslashes made one, double-byte characters
// stepped over whole so a trail byte 0x5C is not taken for a backslash.
std::string Normal(std::string_view path);

// Paths longer than this many characters Windows refuses, as this program does not opt in
// to long paths: a path of exactly MAX_PATH would leave no room for its terminating zero.
inline constexpr std::size_t kLongestPath = 259;

// The fake's reason for an error code (ErrorText's answer).
std::string ReasonFor(std::uint32_t code);

struct KitBox {
    std::string text, title;
    int style;
    bool lock_held = false;  // whether the program held its lock while the box was open
};
std::vector<KitBox>& KitBoxes();

}  // namespace fake
