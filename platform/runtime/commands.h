// The run time's commands that reach the operating system: the registry, files and message
// boxes. Windows implements them in commands_win.cpp; native tests link a fake.
#pragma once

#include <cstdint>

#include "platform/runtime/blocks.h"

namespace rt {

inline constexpr int kRootLocalMachine = 4;

// The text value at "key\value name" under the root; null on any failure (default omitted).
Text GetRegistryText(int root, const char* path);

// A task-modal OK box without owner; gives the button chosen.
int ShowMessageBox(const char* text, int flags, const char* title);

}  // namespace rt
