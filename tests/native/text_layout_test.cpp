// How the kit breaks and places text, with a font whose Latin characters are 10 pixels wide,
// Chinese ones 20, and lines 16 apart: the texts are short forms of what the window shows
// (the install path on one line, the hints wrapped, captions centred).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/kit/text_layout.h"
#include "tests/native/fixed_measure.h"

namespace {

using kit::Align;
using testing_fonts::FixedMeasure;

// "text|x,y" per line, so a whole layout compares in one line.
std::vector<std::wstring> Lines(std::wstring_view text, int width, int height, kit::TextRules rules) {
    std::vector<std::wstring> out;
    for (const kit::TextLine& l : kit::LayOutText(text, FixedMeasure(), width, height, rules))
        out.push_back(std::wstring(text.substr(l.begin, l.count)) + L"|" + std::to_wstring(l.x) + L"," +
                      std::to_wstring(l.y));
    return out;
}

struct LayoutCase {
    const char* name;
    std::wstring text;
    int width, height;
    kit::TextRules rules;
    std::vector<std::wstring> lines;
};

// Names the case in test listings; the default would print the struct's bytes, pointers
// included, so names would differ from build to build.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, BreaksAndPlacesTheLines) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(Lines(c.text, c.width, c.height, c.rules), c.lines);
}

const kit::TextRules kWrapTopLeft{Align::Near, Align::Near, true};
const kit::TextRules kWrapCentred{Align::Centre, Align::Centre, true};
const kit::TextRules kOneLineLeftCentred{Align::Near, Align::Centre, false};

INSTANTIATE_TEST_SUITE_P(
    Kit, LayoutTable,
    ::testing::Values(
        // One line: cut after the last character that fits whole, the rest not drawn.
        LayoutCase{"PathCutAtACharacter", L"D:\\GAMES\\LOL", 75, 20, kOneLineLeftCentred, {L"D:\\GAME|0,2"}},
        LayoutCase{"OneLineThatFits", L"D:\\LOL", 100, 16, {Align::Far, Align::Near, false}, {L"D:\\LOL|40,0"}},
        LayoutCase{"OneLineKeepsItsParagraphs", L"ab\r\ncd", 100, 40, {Align::Near, Align::Near, false},
                   {L"ab|0,0", L"cd|0,16"}},
        // A run longer than a line breaks between any two characters; each line centred on its own.
        LayoutCase{"ChineseWrapsAnywhere", L"\u5982\u679c\u672a\u663e\u793a\u5f53\u524d", 60, 48, kWrapCentred,
                   {L"\u5982\u679c\u672a|0,0", L"\u663e\u793a\u5f53|0,16", L"\u524d|20,32"}},
        // Words stay whole; the space that ends a line is not drawn and not counted.
        LayoutCase{"LatinWrapsBetweenWords", L"hello world foo", 80, 48, kWrapTopLeft,
                   {L"hello|0,0", L"world|0,16", L"foo|0,32"}},
        LayoutCase{"CentredLinesLeaveOutTheirEndSpace", L"ab cd", 40, 32, {Align::Centre, Align::Near, true},
                   {L"ab|10,0", L"cd|10,16"}},
        // A word longer than a line breaks where it must.
        LayoutCase{"LongWordBreaksInside", L"abcdefgh", 30, 48, kWrapTopLeft, {L"abc|0,0", L"def|0,16", L"gh|0,32"}},
        // Chinese and Latin alike: a word that fits on a line goes to the next one whole,
        // after the long word before it broke where it had to.
        LayoutCase{"SentenceAfterASpaceStartsALine", L"\u5982\u679c\u672a\u663e\uff01 \u8fdb\u5165\u6e38", 60, 48,
                   kWrapTopLeft, {L"\u5982\u679c\u672a|0,0", L"\u663e\uff01|0,16", L"\u8fdb\u5165\u6e38|0,32"}},
        LayoutCase{"MixedRunBreaksByCharacters", L"\u8def\u5f84abcd", 50, 32, kWrapTopLeft,
                   {L"\u8def\u5f84a|0,0", L"bcd|0,16"}},
        // Spaces that start a wrapped line are dropped; those that start a paragraph stay.
        LayoutCase{"WrappedLineStartsAtItsWord", L"  ab   cd", 50, 32, kWrapTopLeft, {L"  ab|0,0", L"cd|0,16"}},
        // A character wider than the box still goes on a line of its own, so layout ends.
        LayoutCase{"CharacterWiderThanTheBox", L"\u4e00\u4e8c", 10, 32, kWrapTopLeft,
                   {L"\u4e00|0,0", L"\u4e8c|0,16"}},
        // Line ends of every kind; an empty paragraph is an empty line, a final line end adds none.
        LayoutCase{"ParagraphsAtEveryLineEnd", L"a\r\nb\nc\rd\n\ne\r\n", 100, 100, kWrapTopLeft,
                   {L"a|0,0", L"b|0,16", L"c|0,32", L"d|0,48", L"|0,64", L"e|0,80"}},
        // Vertical placement of the block; more lines than fit overflow from the top.
        LayoutCase{"BottomAligned", L"ab", 100, 40, {Align::Near, Align::Far, true}, {L"ab|0,24"}},
        LayoutCase{"CentredOverflowsBothWays", L"a\nb\nc", 100, 16, {Align::Near, Align::Centre, true},
                   {L"a|0,-16", L"b|0,0", L"c|0,16"}},
        LayoutCase{"EmptyTextHasNoLines", L"", 100, 16, kWrapCentred, {}},
        LayoutCase{"EmptyBoxHasNoLines", L"abc", 0, 16, kWrapCentred, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(MeasureText, WrapsAtTheLimitAndTakesTheWidestLine) {
    const FixedMeasure m;
    struct Case {
        std::wstring text;
        int limit, width, height;
    };
    const Case cases[] = {
        {L"hello world foo", 80, 50, 48},
        {L"hello world foo", 0, 150, 16},  // no limit: one line
        {L"\u5f53\u524d\r\n\u76ee\u5f55\u4e00\u4e8c", 200, 80, 32},
        {L"", 100, 0, 0},
    };
    for (const Case& c : cases) {
        const kit::TextSize s = kit::MeasureText(c.text, m, c.limit);
        EXPECT_EQ(s.width, c.width) << c.limit;
        EXPECT_EQ(s.height, c.height) << c.limit;
    }
}

}  // namespace
