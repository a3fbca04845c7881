// Line breaking and placing, the part of drawing text that does not need a screen.
#include "platform/kit/text_layout.h"

#include <algorithm>

namespace kit {
namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// Words are what lies between spaces, Chinese or not: a word that fits on a line is kept
// whole, so a sentence after a space starts its own line; one longer than a line breaks
// between any two characters.
bool InWord(wchar_t c) { return !IsSpace(c); }

struct Span {
    std::size_t begin, count;
};

// The lines of one paragraph, text[begin, end). A limit of 0 or less means no limit.
void BreakParagraph(std::wstring_view text, std::size_t begin, std::size_t end, const TextMeasure& measure,
                    int limit, bool wrap, std::vector<Span>& lines) {
    if (begin == end || limit <= 0) {
        lines.push_back({begin, end - begin});
        return;
    }
    if (!wrap) {
        lines.push_back({begin, measure.Fit(text, begin, end - begin, limit)});
        return;
    }
    for (std::size_t at = begin; at < end;) {
        // A wrapped line starts at its first word.
        if (at != begin)
            while (at < end && IsSpace(text[at])) ++at;
        if (at == end) break;
        std::size_t n = std::max<std::size_t>(measure.Fit(text, at, end - at, limit), 1);
        if (at + n < end && InWord(text[at + n - 1]) && InWord(text[at + n])) {
            std::size_t k = n;
            while (k > 0 && InWord(text[at + k - 1])) --k;
            if (k > 0) n = k;  // else the word alone is longer than a line and breaks where it must
        }
        lines.push_back({at, n});
        at += n;
    }
}

std::vector<Span> Break(std::wstring_view text, const TextMeasure& measure, int limit, bool wrap) {
    std::vector<Span> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
        BreakParagraph(text, begin, end, measure, limit, wrap, lines);
        if (end == text.size()) break;
        begin = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
    }
    for (Span& s : lines)
        while (s.count > 0 && IsSpace(text[s.begin + s.count - 1])) --s.count;
    return lines;
}

int Offset(Align align, int room, int used) {
    switch (align) {
        case Align::Centre:
            return (room - used) / 2;
        case Align::Far:
            return room - used;
        default:
            return 0;
    }
}

}  // namespace

std::vector<TextLine> LayOutText(std::wstring_view text, const TextMeasure& measure, int width, int height,
                                 const TextRules& rules) {
    std::vector<TextLine> lines;
    if (width <= 0 || height <= 0) return lines;
    const std::vector<Span> spans = Break(text, measure, width, rules.wrap);
    const int line_height = measure.LineHeight();
    int y = Offset(rules.vertical, height, static_cast<int>(spans.size()) * line_height);
    for (const Span& s : spans) {
        const int w = s.count ? measure.Width(text, s.begin, s.count) : 0;
        lines.push_back({s.begin, s.count, Offset(rules.horizontal, width, w), y, w});
        y += line_height;
    }
    return lines;
}

TextSize MeasureText(std::wstring_view text, const TextMeasure& measure, int max_width) {
    TextSize size;
    const std::vector<Span> spans = Break(text, measure, max_width, true);
    for (const Span& s : spans)
        if (s.count) size.width = std::max(size.width, measure.Width(text, s.begin, s.count));
    size.height = static_cast<int>(spans.size()) * measure.LineHeight();
    return size;
}

}  // namespace kit
