// The steps of a registry text read that need no operating system: where a path splits into
// key and value name, and how far the text in a value's raw data reaches. Kept apart from the
// Windows calls so their bounds are checked natively under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

// A registry path cut at its last backslash (a GBK trail byte never counts as one).
struct RegistryPath {
    std::string_view key;
    std::string_view value_name;
};

// Empty when the path holds no backslash: there is then no key to open.
std::optional<RegistryPath> SplitRegistryPath(std::string_view path);

// The number of UTF-16 units of text in `size` bytes of wide registry data: up to the first
// NUL unit, and never past the last whole unit, since the data need not end in a NUL nor
// have an even size.
std::size_t WideTextLength(const std::uint8_t* data, std::size_t size);

}  // namespace rt
