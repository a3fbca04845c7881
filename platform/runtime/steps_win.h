// Where the Windows file commands and the lock report their steps to the test seam of
// files.h (WatchSteps); without a watcher a report costs one test of a pointer.
#pragma once

#include <string>

namespace rt::win {

void NoteStep(const char* step, const std::wstring& subject);

}  // namespace rt::win
