// The kit's message box against the screen, with a font whose Latin characters are 10 pixels
// wide, Chinese ones 20, and lines 16 apart: a text that fits keeps the box it has always had;
// one too long for the screen is shortened in its middle, visibly, and the box then fits; a
// box is moved only when it would cross the work area.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "platform/kit/message_box_layout.h"
#include "tests/native/fixed_measure.h"

namespace {

using testing_fonts::FixedMeasure;

int Lines(std::wstring_view text, int width) {
    return kit::MeasureText(text, FixedMeasure(), width).height / 16;
}

constexpr wchar_t kEllipsis[] = L"\x2026";
// 失败：, the short form of the failure head.
const std::wstring kHead = L"\x5931\x8D25\xFF1A";

struct ShortenCase {
    const char* name;
    std::wstring text;
    int width, max_lines;
    std::wstring shown;
};

// Names the case in test listings instead of dumping the struct's bytes.
void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.name; }

class ShortenTable : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenTable, ShowsWhatFits) {
    const ShortenCase& c = GetParam();
    const std::wstring shown = kit::ShortenToLines(c.text, FixedMeasure(), c.width, c.max_lines);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(Lines(shown, c.width), c.max_lines);
    if (shown != c.text) {
        EXPECT_NE(shown.find(kEllipsis), std::wstring::npos) << "shortened without a mark";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ShortenTable,
    ::testing::Values(
        // Three lines in three: the text as it was given, its CR LF included.
        ShortenCase{"FitsIsKeptAsItIs", kHead + L"\r\nC:\\GAME\\X\r\nNo room.", 100, 3,
                    kHead + L"\r\nC:\\GAME\\X\r\nNo room."},
        ShortenCase{"ExactlyFullIsKept", L"0123456789abcdefghij", 100, 2, L"0123456789abcdefghij"},
        // The path takes 5 of 7 lines; 4 are allowed, so it keeps 2: its first ten characters
        // (the drive) and its last nine (the file) around the ellipsis. Head and reason stay whole.
        ShortenCase{"LongPathLosesItsMiddle",
                    kHead + L"\r\nC:\\0123456789abcdefghijklmnopqrstuvwxyz\\Game\r\nNo room.", 100, 4,
                    kHead + L"\nC:\\0123456\x2026wxyz\\Game\nNo room."},
        // Cut inside words; what is left still wraps between words: "C:\Program", "Fi…Legends", "\Game".
        ShortenCase{"PathWithSpaces", L"C:\\Program Files\\Games and more\\League of Legends\\Game", 100, 3,
                    L"C:\\Program Fi\x2026Legends\\Game"},
        ShortenCase{"OneLineLeft", L"C:\\0123456789abcdefghijklmnopqrstuvwxyz\\Game", 100, 1,
                    L"C:\\01\x2026Game"},
        // Tall from many short lines: the first and last stay, one ellipsis line for the rest.
        ShortenCase{"ManyShortLines", L"a\nb\nc\nd\ne\nf\ng", 100, 4, L"a\nb\n\x2026\ng"},
        ShortenCase{"ManyShortLinesOddRoom", L"1\r\n2\r\n3\r\n4\r\n5\r\n6", 100, 5, L"1\n2\n\x2026\n5\n6"},
        // Both: the long line is cut to one line first, then the lines are too many still.
        ShortenCase{"LongLineAmongManyShortOnes", L"0123456789abcdefghij\n1\n2\n3\n4", 100, 3,
                    L"01234\x2026ghij\n\x2026\n4"},
        // A break at the very end starts no line of its own, and an empty line is a line.
        ShortenCase{"EmptyLinesCount", L"a\n\n\n\nb\n", 100, 3, L"a\n\x2026\nb"},
        // Chinese breaks anywhere: five characters a line.
        ShortenCase{"Chinese", L"\x4E00\x4E01\x4E02\x4E03\x4E04\x4E05\x4E06\x4E07\x4E08\x4E09\x4E0A\x4E0B", 100, 1,
                    L"\x4E00\x4E01\x2026\x4E0A\x4E0B"}),
    [](const ::testing::TestParamInfo<ShortenCase>& info) { return std::string(info.param.name); });

TEST(ShortenToLines, NeverSplitsACharacterOfTwoUnits) {
    // U+1F600 five times: each cut lands between two pairs, never inside one.
    const std::wstring faces = L"\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00";
    for (int width : {40, 60, 80, 100})
        for (int max_lines = 1; max_lines <= 2; ++max_lines) {
            const std::wstring shown = kit::ShortenToLines(faces, FixedMeasure(), width, max_lines);
            const std::size_t cut = shown.find(kEllipsis);
            if (cut == std::wstring::npos) continue;
            EXPECT_EQ(cut % 2, 0u) << width << " " << max_lines;
            EXPECT_EQ((shown.size() - cut - 1) % 2, 0u) << width << " " << max_lines;
            EXPECT_LE(Lines(shown, width), max_lines);
        }
}

// The failure box of a run with a 2,500-character install path.
std::wstring FailureText() {
    std::wstring path = L"C:\\Games";
    for (int i = 1; path.size() < 2480; ++i) path += L"\\Folder" + std::to_wstring(i);
    return kHead + L"\n" + path + L"\\LastFolder\\Game\nPath not found.";
}

// A box's text area and its button lie inside its client area, the button in the footer.
void ExpectWhole(const kit::MessageBoxLayout& box) {
    EXPECT_GE(box.text_box.top + box.text_box.height, 0);
    EXPECT_LE(box.text_box.left + box.text_box.width, box.width);
    EXPECT_LE(box.text_box.top + box.text_box.height, box.footer_top);
    EXPECT_GE(box.button.top, box.footer_top);
    EXPECT_GE(box.button.left, 0);
    EXPECT_LE(box.button.left + box.button.width, box.width);
    EXPECT_LE(box.button.top + box.button.height, box.height);
}

TEST(MessageBoxLayout, ATextThatFitsKeepsItsBox) {
    // 老界面恢复完成、、: nine Chinese characters on one line, in the narrowest box.
    const std::wstring done = L"\x8001\x754C\x9762\x6062\x590D\x5B8C\x6210\x3001\x3001";
    const kit::MessageBoxLayout box = kit::LayOutMessageBox(done, FixedMeasure(), 1360, 740);
    EXPECT_EQ(box.text, done);
    EXPECT_EQ(box.width, 268);
    EXPECT_EQ(box.height, 124);
    EXPECT_EQ(box.footer_top, 68);
    EXPECT_EQ((std::tuple(box.text_box.left, box.text_box.top, box.text_box.width, box.text_box.height)),
              std::tuple(24, 24, 220, 20));
    EXPECT_EQ((std::tuple(box.button.left, box.button.top, box.button.width, box.button.height)),
              std::tuple(90, 81, 88, 30));
    ExpectWhole(box);
}

TEST(MessageBoxLayout, WrapsAt440AndGrowsWithTheText) {
    const std::wstring text = kHead + L"\nC:\\" + std::wstring(100, L'x') + L"\\Game\nPath not found.";
    const kit::MessageBoxLayout box = kit::LayOutMessageBox(text, FixedMeasure(), 1360, 740);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.text_box.width, 440);
    EXPECT_EQ(box.width, 488);
    // Head, three lines of path (108 characters, 44 a line), reason.
    EXPECT_EQ(box.text_box.height, 5 * 16 + 1);
    EXPECT_EQ(box.height, 24 + 81 + 24 + 56);
}

TEST(MessageBoxLayout, ATextTooTallForTheScreenIsShortenedUntilTheBoxFits) {
    const std::wstring text = FailureText();
    ASSERT_GT(Lines(text, 440), 50);
    for (int room : {740, 700, 400, 200}) {
        SCOPED_TRACE(room);
        const kit::MessageBoxLayout box = kit::LayOutMessageBox(text, FixedMeasure(), 1360, room);
        EXPECT_LE(box.height, room);
        EXPECT_GE(box.height, room - 16) << "a line's worth of room left unused";
        ExpectWhole(box);
        EXPECT_NE(box.text.find(kEllipsis), std::wstring::npos);
        // The head, the drive and the file, and Windows' reason are all still there.
        EXPECT_EQ(box.text.rfind(kHead + L"\nC:\\Games\\Folder1\\", 0), 0u);
        EXPECT_TRUE(box.text.ends_with(L"\\LastFolder\\Game\nPath not found."));
    }
}

TEST(MessageBoxLayout, OnePixelLessRoomThanTheBoxNeedsShortensIt) {
    const std::wstring text = L"0123456789\n0123456789\n0123456789\n0123456789";
    const kit::MessageBoxLayout full = kit::LayOutMessageBox(text, FixedMeasure(), 1360, 10000);
    EXPECT_EQ(full.text, text);
    const kit::MessageBoxLayout exact = kit::LayOutMessageBox(text, FixedMeasure(), 1360, full.height);
    EXPECT_EQ(exact.text, text);
    EXPECT_EQ(exact.height, full.height);
    const kit::MessageBoxLayout less = kit::LayOutMessageBox(text, FixedMeasure(), 1360, full.height - 1);
    EXPECT_EQ(less.text, L"0123456789\n\x2026\n0123456789");
    EXPECT_LE(less.height, full.height - 1);
}

TEST(MessageBoxLayout, ANarrowScreenWrapsNarrower) {
    const kit::MessageBoxLayout box = kit::LayOutMessageBox(FailureText(), FixedMeasure(), 300, 500);
    EXPECT_LE(box.width, 300);
    EXPECT_LE(box.height, 500);
    // Wrapped at 300 - 2 x 24 pixels: 25 characters a line, and the pixel more that every text gets.
    EXPECT_EQ(box.text_box.width, 251);
    ExpectWhole(box);
}

struct PlaceCase {
    const char* name;
    kit::Point at;
    int width, height;
    kit::Box area;
    kit::Point placed;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlaceTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTable, MovesOnlyWhatCrossesTheWorkArea) {
    const PlaceCase& c = GetParam();
    const kit::Point placed = kit::MoveInside(c.at, c.width, c.height, c.area);
    EXPECT_EQ(placed.x, c.placed.x);
    EXPECT_EQ(placed.y, c.placed.y);
}

const kit::Box kScreen{0, 0, 1366, 768};

INSTANTIATE_TEST_SUITE_P(
    Kit, PlaceTable,
    ::testing::Values(
        PlaceCase{"InsideStays", {546, 309}, 274, 149, kScreen, {546, 309}},
        PlaceCase{"FillingTheAreaStays", {0, 0}, 1366, 768, kScreen, {0, 0}},
        // Centred on the screen, but its foot behind a taskbar 40 pixels high.
        PlaceCase{"AboveTheTaskbar", {436, 24}, 493, 720, {0, 0, 1366, 728}, {436, 8}},
        PlaceCase{"BelowATaskbarOnTop", {436, 10}, 493, 700, {0, 40, 1366, 728}, {436, 40}},
        PlaceCase{"LeftOfATaskbarOnTheRight", {900, 100}, 493, 300, {0, 0, 1300, 768}, {807, 100}},
        // Larger than the area: the caption's corner stays reachable.
        PlaceCase{"LargerKeepsTheTopLeft", {-67, -121}, 1500, 1010, kScreen, {0, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
