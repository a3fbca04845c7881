// GBK-aware text commands of the run time; no locale or code page takes part.
#include "platform/runtime/texts.h"

#include <cstring>
#include <string>

namespace rt {
namespace {
bool IsLead(unsigned char c) { return c >= 0x80; }
}  // namespace

int CompareTexts(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        // Unsigned bytes put every GBK character after all ASCII, and a prefix sorts first because
        // its NUL meets a nonzero byte: "ab" against "abc" gives -1.
        if (*x != *y) return *x < *y ? -1 : 1;
        if (*x == 0) return 0;
    }
}

Text JoinTexts(const char* a, const char* b) {
    std::string s(a ? a : "");
    s += b ? b : "";
    return Text::copy(s);
}

Text ToUpperCase(const char* text) {
    std::string s(text ? text : "");
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Skipping the trail keeps a trail byte such as 0x61 from being raised to 'A'.
        if (IsLead(c)) {
            ++i;  // the trail byte stays as it is, whatever it looks like
        } else if (c >= 'a' && c <= 'z') {
            s[i] = static_cast<char>(c - 0x20);
        }
    }
    return Text::copy(s);
}

Bytes ToBytes(const char* text) {
    const std::size_t n = text ? std::strlen(text) : 0;
    return Bytes::copy(text, static_cast<std::uint32_t>(n));
}

std::size_t LastPathSeparator(std::string_view path) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        auto c = static_cast<unsigned char>(path[i]);
        if (IsLead(c)) {
            if (i + 1 >= path.size() || path[i + 1] == '\0') break;
            // A lead byte with no trail, at the end or before a NUL, ends the scan, and any
            // backslash found before it still counts: "a\b" followed by a lone 0xB0 gives 1.
            ++i;
        } else if (c == '\0') {
            break;
        } else if (c == '\\') {
            found = i;
        }
    }
    return found;
}

Text TextFromData(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    if (!p) return {};
    // The search stops at `size`, so data with no NUL is taken whole, while "abc\0d" of 5 bytes
    // gives "abc".
    const void* nul = std::memchr(p, 0, size);
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : size;
    return Text::copy(p, n);
}

}  // namespace rt
