// The fixed bytes the tool puts into the game's Game folder: the two archive lists written as
// ClientZips.txt and the interface archive written as vosqenta.zip. Constant data, never freed.
#pragma once

namespace switcher {

// ClientZips.txt of the stock client: 32 archive names, each line ending CR LF, NUL-terminated
// (622 bytes before the NUL).
extern const char kStockList[];

// The stock list followed by the line "vosqenta.zip" CR LF (636 bytes before the NUL).
extern const char kExtendedList[];

// The whole vosqenta.zip. Made at build time from assets/archive/entries.tsv, so the array
// lives in the generated source; its length travels separately because it is binary.
extern const unsigned char kInterfaceArchive[];
extern const unsigned int kInterfaceArchiveSize;

}  // namespace switcher
