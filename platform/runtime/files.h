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
}  // namespace error

// Replaces the file at `path` whole with `data`. The bytes go to a new temporary file in the
// same folder, are flushed to the disk and then moved over the target in one step, so the
// target holds either its old bytes or all of the new ones, whenever the process may die. On
// failure the temporary is removed and the target keeps its old bytes. Afterwards the file's
// name on disk is spelled as `path` spells it, whatever letter case an old file's name had.
// Never creates a folder.
std::uint32_t WriteToFile(const char* path, ByteView data);

// Deletes the file; ERROR_FILE_NOT_FOUND when there was none.
std::uint32_t RemoveFile(const char* path);

// 0 when `path` names an existing folder; ERROR_PATH_NOT_FOUND when nothing is there,
// ERROR_DIRECTORY when a file is, or what Windows answered when it could not tell.
std::uint32_t TestFolder(const char* path);

// Windows' own description of an error code, in the system's language, as GBK; when Windows
// has none, "错误代码：" and the number. Never null.
Text ErrorText(std::uint32_t code);

}  // namespace rt
