// What the tests of every platform ask of a Game folder's two files: the archive's bytes as
// the program writes them, and whether a list names the archive (the one line that must never
// name a missing file).
#pragma once

#include <string>

#include "switcher/game_data.h"

namespace testing_game_folder {

inline std::string ArchiveBytes() {
    return {reinterpret_cast<const char*>(switcher::kInterfaceArchive), switcher::kInterfaceArchiveSize};
}

// Whether one whole line of `list` is "vosqenta.zip".
inline bool NamesArchive(const std::string& list) {
    const std::string line = "vosqenta.zip\r\n";
    for (std::size_t at = list.find(line); at != std::string::npos; at = list.find(line, at + 1))
        if (at == 0 || list[at - 1] == '\n') return true;
    return false;
}

}  // namespace testing_game_folder
