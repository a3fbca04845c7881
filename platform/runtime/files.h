// The file commands the switcher's handlers use. Each one answers with the Windows error code
// of what went wrong (0 when it reached its goal), so a handler can tell the user the truth.
// Paths are GBK texts; Windows gets them as UTF-16 converted with code page 936.
#pragma once

#include <cstdint>

#include "platform/runtime/blocks.h"

namespace rt {

// Windows error codes by their winerror.h values, for portable code and the fake file system.
namespace error {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kFileNotFound = 2;        // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kPathNotFound = 3;        // ERROR_PATH_NOT_FOUND
inline constexpr std::uint32_t kAccessDenied = 5;        // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kSharingViolation = 32;   // ERROR_SHARING_VIOLATION
inline constexpr std::uint32_t kDiskFull = 112;          // ERROR_DISK_FULL
inline constexpr std::uint32_t kInvalidName = 123;       // ERROR_INVALID_NAME
inline constexpr std::uint32_t kNotAFolder = 267;        // ERROR_DIRECTORY
inline constexpr std::uint32_t kTimeout = 1460;          // ERROR_TIMEOUT
}  // namespace error

// Replaces the file at `path` whole with `data`. The bytes go to a temporary file in the same
// folder (named by TemporaryName, never longer than the target's name), are flushed to the
// disk and then moved over the target in one step, so the target holds either its old bytes or
// all of the new ones, whenever the process may die, and is never missing for a moment.
// Creating the temporary, the move and removing the temporary after a failure are tried again
// while a file is busy for a moment (busy_retry.h), for about a second in all; what a wait will
// not change (a folder or a read-only file in the way) fails at once. On failure the temporary
// is removed, unless it is still held when the wait is over, and the target keeps its old
// bytes. A target that exists keeps the letter case of its name on disk where Windows keeps it
// (Wine does; Windows itself gives it the spelling of `path`): changing only the case would
// need a moment without it. Never creates a folder. Two writes of one file must not run at
// once, as they share the temporary: the switcher's lock keeps its copies apart.
std::uint32_t WriteToFile(const char* path, ByteView data);

// Removes the temporary that WriteToFile for `path` left in the folder when its process died
// before the last step, by its exact name; the folder is not listed and nothing else in it is
// touched. Best effort: a leftover that cannot be removed stays, and a write that it gets in
// the way of says why. Only for callers that hold the lock under which every write of `path`
// runs, so no temporary that a live write is filling is taken.
void RemoveLeftovers(const char* path);

// Deletes the file; ERROR_FILE_NOT_FOUND when there was none. A file that is busy for a moment
// (a scanner looking at it) is tried again by the rules of busy_retry.h, for about a second;
// a read-only file or a folder in its place fails at once.
std::uint32_t RemoveFile(const char* path);

// 0 when `path` names an existing folder; ERROR_PATH_NOT_FOUND when nothing is there,
// ERROR_DIRECTORY when a file is, or what Windows answered when it could not tell.
std::uint32_t TestFolder(const char* path);

// Test seam (Windows only): `watcher` is called after each step by which the file commands
// change the disk ("create", "write", "flush", "move", "delete", with the path of the file the
// step changed), before each try again of a step that a busy file refused ("busy", with the
// path of that file) and before each wait for a lock ("wait", with the lock's name), on the
// thread that took the step. It may block, so a test can hold one copy of the program between
// two steps while another runs. Null stops.
using StepWatcher = void (*)(const char* step, const wchar_t* subject, void* context);
void WatchSteps(StepWatcher watcher, void* context);

// Windows' own description of an error code, in the system's language, as GBK; when Windows
// has none, "错误代码：" and the number. Never null.
Text ErrorText(std::uint32_t code);

}  // namespace rt
