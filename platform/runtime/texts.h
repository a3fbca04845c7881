// The run time's text commands, over GBK byte strings. They treat a byte of 0x80 or above and
// the byte after it as one double-byte character, so a trail byte that looks like ASCII is
// never taken for a letter or a backslash.
#pragma once

#include <string_view>

#include "platform/runtime/blocks.h"

namespace rt {

// Byte-wise unsigned comparison giving -1, 0 or 1; a null text equals the empty text.
int CompareTexts(const char* a, const char* b);

// A new text of the parts in order, null parts counting as empty. Never null when the result
// has bytes; an empty result is null like every empty text.
Text JoinTexts(const char* a, const char* b);

// A copy with ASCII a-z raised to A-Z; double-byte characters are left whole. Null when empty.
Text ToUpperCase(const char* text);

// The text's bytes without its NUL; null for an empty text.
Bytes ToBytes(const char* text);

// Where a registry path splits into key and value name: the index of its last backslash
// that is not the trail byte of a double-byte character, or npos when it has none.
std::size_t LastPathSeparator(std::string_view path);

// The text that registry data holds: its bytes up to the first NUL, never beyond the data.
Text TextFromData(const void* data, std::size_t size);

}  // namespace rt
