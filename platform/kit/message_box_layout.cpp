// The kit's message box laid out, and over-long texts shortened so that the box fits the screen.
#include "platform/kit/message_box_layout.h"

#include <algorithm>
#include <vector>

namespace kit {
namespace {

// Pixels of the client area.
constexpr int kPadding = 24;
constexpr int kMinTextWidth = 220, kMaxTextWidth = 440;
constexpr int kMinTextHeight = 20;
constexpr int kFooterHeight = 56;
constexpr int kButtonWidth = 88, kButtonHeight = 30;

constexpr wchar_t kEllipsis = L'\x2026';  // …; GBK has it too, so every Chinese font draws it

int LinesOf(std::wstring_view text, const TextMeasure& measure, int width) {
    return MeasureText(text, measure, width).height / std::max(measure.LineHeight(), 1);
}

// The paragraphs, split where the layout splits them; a break at the very end starts no line.
std::vector<std::wstring> Paragraphs(std::wstring_view text) {
    std::vector<std::wstring> out;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
        out.emplace_back(text.substr(begin, end - begin));
        if (end == text.size()) break;
        begin = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
    }
    return out;
}

std::wstring Joined(const std::vector<std::wstring>& paragraphs) {
    std::wstring out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i) out += L'\n';
        out += paragraphs[i];
    }
    return out;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// `kept` characters of `text`, half from its start and half from its end, around an ellipsis.
// A cut never splits a character that takes two UTF-16 units.
std::wstring CutInMiddle(const std::wstring& text, std::size_t kept) {
    std::wstring_view start = std::wstring_view(text).substr(0, kept - kept / 2);
    std::wstring_view end = std::wstring_view(text).substr(text.size() - kept / 2);
    if (!start.empty() && IsHighSurrogate(start.back())) start.remove_suffix(1);
    if (!end.empty() && IsLowSurrogate(end.front())) end.remove_prefix(1);
    std::wstring out(start);
    out += kEllipsis;
    out += end;
    return out;
}

// A middle cut of `paragraph` (which takes more than `max_lines` lines) that takes at most
// `max_lines`, keeping about as much as can be kept: the search halves, as fewer characters
// take fewer lines or as many, and it only ever settles on a cut that fits.
std::wstring ShortenParagraph(const std::wstring& paragraph, const TextMeasure& measure, int width, int max_lines) {
    std::size_t fits = 0, too_many = paragraph.size();  // "…" alone is one line
    while (too_many - fits > 1) {
        const std::size_t mid = fits + (too_many - fits) / 2;
        if (LinesOf(CutInMiddle(paragraph, mid), measure, width) <= max_lines) fits = mid;
        else too_many = mid;
    }
    return CutInMiddle(paragraph, fits);
}

}  // namespace

std::wstring ShortenToLines(std::wstring_view text, const TextMeasure& measure, int width, int max_lines) {
    max_lines = std::max(max_lines, 1);
    int total = LinesOf(text, measure, width);
    if (total <= max_lines) return std::wstring(text);

    std::vector<std::wstring> paragraphs = Paragraphs(text);
    std::vector<int> lines;
    for (const std::wstring& p : paragraphs) lines.push_back(LinesOf(p, measure, width));
    while (total > max_lines) {
        const auto tallest = std::max_element(lines.begin(), lines.end());
        if (tallest == lines.end() || *tallest <= 1) break;
        const std::size_t i = static_cast<std::size_t>(tallest - lines.begin());
        const int allowed = std::max(1, *tallest - (total - max_lines));
        paragraphs[i] = ShortenParagraph(paragraphs[i], measure, width, allowed);
        lines[i] = LinesOf(paragraphs[i], measure, width);
        total = LinesOf(Joined(paragraphs), measure, width);
    }
    if (total <= max_lines) return Joined(paragraphs);

    // One line each, and still too many of them.
    const std::size_t kept = static_cast<std::size_t>(max_lines - 1);
    const std::size_t head = kept - kept / 2, tail = kept / 2;
    std::vector<std::wstring> out(paragraphs.begin(), paragraphs.begin() + static_cast<std::ptrdiff_t>(head));
    out.emplace_back(1, kEllipsis);
    out.insert(out.end(), paragraphs.end() - static_cast<std::ptrdiff_t>(tail), paragraphs.end());
    return Joined(out);
}

MessageBoxLayout LayOutMessageBox(std::wstring_view text, const TextMeasure& measure, int max_width,
                                  int max_height) {
    MessageBoxLayout box;
    const int wrap = std::clamp(max_width - 2 * kPadding, 1, kMaxTextWidth);
    TextSize bound = MeasureText(text, measure, wrap);
    // The text's height is one pixel more than its lines, as its width is.
    const int room = max_height - 2 * kPadding - kFooterHeight - 1;
    if (bound.height > room) {
        box.text = ShortenToLines(text, measure, wrap, room / std::max(measure.LineHeight(), 1));
        bound = MeasureText(box.text, measure, wrap);
    } else {
        box.text = text;
    }
    const int text_w = std::clamp(bound.width + 1, std::min(kMinTextWidth, wrap), wrap);
    const int text_h = std::max(bound.height + 1, kMinTextHeight);
    box.width = text_w + 2 * kPadding;
    box.height = kPadding + text_h + kPadding + kFooterHeight;
    box.text_box = Box{kPadding, kPadding, text_w, text_h};
    box.footer_top = box.height - kFooterHeight;
    box.button = Box{(box.width - kButtonWidth) / 2, box.footer_top + (kFooterHeight - kButtonHeight) / 2,
                     kButtonWidth, kButtonHeight};
    return box;
}

Point MoveInside(Point at, int width, int height, const Box& area) {
    const auto along = [](int at, int size, int begin, int room) {
        if (at + size > begin + room) at = begin + room - size;
        return std::max(at, begin);
    };
    return Point{along(at.x, width, area.left, area.width), along(at.y, height, area.top, area.height)};
}

}  // namespace kit
