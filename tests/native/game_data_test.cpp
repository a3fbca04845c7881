// Checks the bytes the tool writes into the Game folder: the two ClientZips.txt lists and
// vosqenta.zip, whose entry is inflated here with zlib rather than trusted as generated.
#include "switcher/game_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using switcher::kExtendedList;
using switcher::kInterfaceArchive;
using switcher::kInterfaceArchiveSize;
using switcher::kStockList;

// Splits a list into lines, failing the test on any line not ended by CR LF.
std::vector<std::string> LinesOf(const std::string& list) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line lacks CR LF: " << list.substr(start);
    if (end == std::string::npos) break;
    lines.push_back(list.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The client's archive names: letters and digits, one dot, lower-case ".zip".
bool IsArchiveName(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || name.substr(dot) != ".zip") return false;
  for (std::size_t i = 0; i < dot; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct ListCase {
  const char* label;
  const char* list;
  std::size_t length;
  std::size_t line_count;
  const char* last_line;
};

// Names the case in test listings instead of dumping the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class ListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTest, HasTheFileLengthAndEnds) {
  const ListCase& c = GetParam();
  const std::string list = c.list;
  EXPECT_EQ(list.size(), c.length);
  EXPECT_EQ(list.rfind("Aatrox.zip\r\n", 0), 0u);
  const std::string tail = std::string(c.last_line) + "\r\n";
  ASSERT_GE(list.size(), tail.size());
  EXPECT_EQ(list.substr(list.size() - tail.size()), tail);
}

TEST_P(ListTest, IsPlainAsciiWithOneNamePerCrLfLine) {
  const std::string list = GetParam().list;
  for (unsigned char byte : list) {
    EXPECT_TRUE(byte > 0x00 && byte <= 0x7F) << "byte " << static_cast<int>(byte);
  }
  // A lone CR or LF would make LinesOf see a line holding it; IsArchiveName rejects that,
  // and rejects blanks, tabs and empty lines too.
  const std::vector<std::string> lines = LinesOf(list);
  EXPECT_EQ(lines.size(), GetParam().line_count);
  for (const std::string& line : lines) EXPECT_TRUE(IsArchiveName(line)) << '"' << line << '"';
}

INSTANTIATE_TEST_SUITE_P(
    BothLists, ListTest,
    ::testing::Values(ListCase{"Stock", kStockList, 622, 32, "Yasuo.zip"},
                      ListCase{"Extended", kExtendedList, 636, 33, "vosqenta.zip"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

TEST(ArchiveListTest, ExtendedIsStockPlusTheArchiveLine) {
  EXPECT_EQ(std::string(kExtendedList), std::string(kStockList) + "vosqenta.zip\r\n");
}

// The lists written out again by hand, name by name, and their CRC-32s as the game folder's
// files have them: a change to the program's constants must show here, not only end to end.
constexpr const char* kStockNames[] = {
    "Aatrox.zip", "Azir.zip", "CharacterAnimations.zip", "CharacterAnimations1.zip",
    "CharacterAnimations2.zip", "CharacterAnimations3.zip", "CharacterAnimations4.zip", "Characters.zip",
    "CharacterSkins.zip", "CharacterSkins1.zip", "CharacterTextures.zip", "CharacterTextures1.zip",
    "CharacterTextures2.zip", "CharacterTextures3.zip", "CharacterTextures4.zip", "CharacterTextures5.zip",
    "CharacterTextures6.zip", "CharacterTextures7.zip", "CharacterTextures8.zip", "Datas.zip", "Datas1.zip",
    "Datas2.zip", "Datas3.zip", "Jinx.zip", "Loading.zip", "Lucian.zip", "Particles.zip",
    "ParticleTextrues.zip", "ParticleTextrues1.zip", "ParticleTextrues2.zip", "ParticleTextrues3.zip",
    "Yasuo.zip"};

uLong Crc(const std::string& bytes) {
  return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
               static_cast<uInt>(bytes.size()));
}

TEST(ArchiveListTest, BothListsAreTheseBytes) {
  std::string stock;
  for (const char* name : kStockNames) stock += std::string(name) + "\r\n";
  EXPECT_EQ(std::string(kStockList), stock);
  EXPECT_EQ(std::string(kExtendedList), stock + "vosqenta.zip\r\n");
  EXPECT_EQ(Crc(kStockList), 0xC5912ECEu);
  EXPECT_EQ(Crc(kExtendedList), 0x8E748264u);
}

TEST(ArchiveListTest, StockIsInCaseInsensitiveOrderNotByteOrder) {
  const std::vector<std::string> lines = LinesOf(kStockList);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LT(Lower(lines[i - 1]), Lower(lines[i])) << "at line " << i + 1;
  }
  const auto at = [&](const char* name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == name) return i;
    }
    ADD_FAILURE() << name << " missing";
    return lines.size();
  };
  // Byte order would put these pairs the other way round.
  EXPECT_LT(at("Characters.zip"), at("CharacterSkins.zip"));
  EXPECT_LT(at("Particles.zip"), at("ParticleTextrues.zip"));
  EXPECT_LT(at("Datas.zip"), at("Datas1.zip"));
}

// ---- vosqenta.zip ----

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr char kEntryName[] = "DATA\\Globals\\GameMutatorExpansions.inibin";
constexpr std::size_t kNameLength = sizeof(kEntryName) - 1;
constexpr std::size_t kEntrySize = 2212;
constexpr uLong kEntryCrc = 0x50318CBE;
constexpr std::size_t kTextStart = 481;
constexpr std::size_t kEntryCount = 79;
constexpr std::size_t kTextLength = 1731;

std::uint32_t Le(const unsigned char* at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::uint32_t ArchiveField(std::size_t offset, int width) {
  if (offset + width > kInterfaceArchiveSize) {
    ADD_FAILURE() << "field at " << offset << " lies past the archive's end";
    return 0;
  }
  return Le(kInterfaceArchive + offset, width);
}

std::size_t StreamLength() { return ArchiveField(18, 4); }

struct Field {
  const char* name;
  std::size_t at;
  int width;
  std::uint32_t value;
};

void ExpectFields(const char* record, std::size_t base, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    EXPECT_EQ(ArchiveField(base + f.at, f.width), f.value)
        << record << " field '" << f.name << "' at " << base + f.at;
  }
}

TEST(InterfaceArchiveTest, LengthIs180PlusTheStream) {
  EXPECT_EQ(kInterfaceArchiveSize, 180 + StreamLength());
}

TEST(InterfaceArchiveTest, LocalHeaderFields) {
  ExpectFields("local", 0,
               {{"signature", 0, 4, 0x04034B50},
                {"version needed", 4, 2, 20},
                {"flags", 6, 2, 0},
                {"method", 8, 2, 8},
                {"time", 10, 2, 0xA9E1},
                {"date", 12, 2, 0x46E7},
                {"crc", 14, 4, kEntryCrc},
                {"uncompressed size", 22, 4, kEntrySize},
                {"name length", 26, 2, kNameLength},
                {"extra length", 28, 2, 0}});
  EXPECT_EQ(0, std::memcmp(kInterfaceArchive + kLocalHeaderSize, kEntryName, kNameLength));
}

TEST(InterfaceArchiveTest, CentralHeaderFields) {
  const std::size_t central = kLocalHeaderSize + kNameLength + StreamLength();
  ASSERT_EQ(central, 71 + StreamLength());
  ExpectFields("central", central,
               {{"signature", 0, 4, 0x02014B50},
                {"version made by", 4, 2, 0x002D},
                {"version needed", 6, 2, 20},
                {"flags", 8, 2, 0},
                {"method", 10, 2, 8},
                {"time", 12, 2, 0xA9E1},
                {"date", 14, 2, 0x46E7},
                {"crc", 16, 4, kEntryCrc},
                {"compressed size", 20, 4, static_cast<std::uint32_t>(StreamLength())},
                {"uncompressed size", 24, 4, kEntrySize},
                {"name length", 28, 2, kNameLength},
                {"extra length", 30, 2, 0},
                {"comment length", 32, 2, 0},
                {"disk start", 34, 2, 0},
                {"internal attributes", 36, 2, 0},
                {"external attributes", 38, 4, 0},
                {"local header offset", 42, 4, 0}});
  EXPECT_EQ(0, std::memcmp(kInterfaceArchive + central + kCentralHeaderSize, kEntryName,
                           kNameLength));
}

TEST(InterfaceArchiveTest, EndRecordIsTheLast22Bytes) {
  ExpectFields("end", kInterfaceArchiveSize - kEndRecordSize,
               {{"signature", 0, 4, 0x06054B50},
                {"this disk", 4, 2, 0},
                {"central directory disk", 6, 2, 0},
                {"entries on disk", 8, 2, 1},
                {"entries in total", 10, 2, 1},
                {"central directory size", 12, 4, kCentralHeaderSize + kNameLength},
                {"central directory offset", 16, 4, static_cast<std::uint32_t>(71 + StreamLength())},
                {"comment length", 20, 2, 0}});
}

// Inflates the entry with zlib; the stream must be raw deflate, end exactly at the central
// directory, and yield exactly the entry.
std::vector<unsigned char> InflateEntry() {
  const std::size_t data = kLocalHeaderSize + kNameLength;
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  std::vector<unsigned char> out(kEntrySize + 64);  // room to notice a longer result
  z.next_in = const_cast<Bytef*>(kInterfaceArchive + data);
  z.avail_in = static_cast<uInt>(StreamLength());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes left after the deflate stream";
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

class InibinEntryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { entry_ = new std::vector<unsigned char>(InflateEntry()); }
  static void TearDownTestSuite() {
    delete entry_;
    entry_ = nullptr;
  }

  static const std::vector<unsigned char>& entry() { return *entry_; }
  static std::uint32_t Key(std::size_t i) { return Le(entry().data() + 7 + 4 * i, 4); }
  static std::size_t Offset(std::size_t i) {
    return Le(entry().data() + 7 + 4 * kEntryCount + 2 * i, 2);
  }
  // The text starting at `byte` of the entry, up to its NUL (or the entry's end if none).
  static std::string TextAt(std::size_t byte) {
    const auto begin = entry().begin() + static_cast<std::ptrdiff_t>(byte);
    return std::string(begin, std::find(begin, entry().end(), 0));
  }
  void SetUp() override { ASSERT_EQ(entry().size(), kEntrySize); }

 private:
  static std::vector<unsigned char>* entry_;
};

std::vector<unsigned char>* InibinEntryTest::entry_ = nullptr;

TEST_F(InibinEntryTest, InflatesToTheGamesFile) {
  EXPECT_EQ(crc32(0L, entry().data(), static_cast<uInt>(entry().size())), kEntryCrc);
}

TEST_F(InibinEntryTest, HeaderReadsVersionTextLengthFlagsCount) {
  EXPECT_EQ(entry()[0], 2);
  EXPECT_EQ(Le(entry().data() + 1, 2), kTextLength);
  EXPECT_EQ(Le(entry().data() + 3, 2), 0x1000u);
  EXPECT_EQ(Le(entry().data() + 5, 2), kEntryCount);
  EXPECT_EQ(kTextStart + kTextLength, kEntrySize);
}

TEST_F(InibinEntryTest, KeysRiseStrictly) {
  EXPECT_EQ(Key(0), 0x042EE8D8u);
  EXPECT_EQ(Key(kEntryCount - 1), 0xFA446D60u);
  for (std::size_t i = 1; i < kEntryCount; ++i) EXPECT_LT(Key(i - 1), Key(i)) << "entry " << i;
}

TEST_F(InibinEntryTest, TextDataIsExactlyTheDistinctTextsEachOnce) {
  // Walking the text data NUL by NUL must meet exactly the offsets the entries use:
  // every offset starts a text and no byte of the text data is orphaned.
  std::set<std::size_t> starts;
  for (std::size_t at = 0; at < kTextLength;) {
    starts.insert(at);
    const std::size_t length = TextAt(kTextStart + at).size();
    ASSERT_GT(length, 0u) << "empty text at " << at;
    at += length + 1;
    ASSERT_LE(at, kTextLength) << "text runs past the entry";
  }
  std::set<std::size_t> used;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    EXPECT_LT(Offset(i), kTextLength) << "entry " << i;
    used.insert(Offset(i));
  }
  EXPECT_EQ(used, starts);
  EXPECT_EQ(used.size(), 68u);
}

TEST_F(InibinEntryTest, RepeatedTextsShareOneOffset) {
  for (std::size_t i : {25, 43, 49}) {
    EXPECT_EQ(Offset(i), 591u) << "entry " << i;
    EXPECT_EQ(TextAt(kTextStart + Offset(i)), "ChampionIndicator");
  }
}

TEST_F(InibinEntryTest, OffsetsCountFromTheTextDataNotTheEntry) {
  // Entry 21's offset equals the text data's own start, so a reader that forgot to add the
  // start would land in the offset table instead.
  EXPECT_EQ(Offset(21), 481u);
  EXPECT_EQ(TextAt(962), "HumanAmbientGoldMod(1.5)");
}

TEST_F(InibinEntryTest, LastTextEndsWithTheEntry) {
  const std::size_t last = kTextStart + Offset(kEntryCount - 1);
  EXPECT_EQ(TextAt(last), "EndOfGameScreenText(Default)");
  EXPECT_EQ(last + TextAt(last).size(), kEntrySize - 1);
  EXPECT_EQ(entry().back(), 0);
}

}  // namespace
