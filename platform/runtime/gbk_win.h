// Texts are GBK in the program's data; Windows is reached through its wide API. Converting
// with code page 936 explicitly keeps Chinese right whatever the system's ANSI code page is.
#pragma once

#include <string>
#include <string_view>

#include "platform/win.h"

namespace rt::win {

inline std::wstring Wide(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), out.data(), n);
    return out;
}

inline std::wstring Wide(const char* gbk) { return Wide(std::string_view(gbk ? gbk : "")); }

// The same conversion into a caller's buffer, for a path that must not touch the heap: a
// GBK text never needs more UTF-16 units than it has bytes, so a buffer of its byte length
// and one more always holds it. A longer text is cut; the result is always terminated.
template <std::size_t N>
void WideInto(std::string_view gbk, wchar_t (&out)[N]) {
    static_assert(N > 0);
    const std::size_t n = gbk.size() < N ? gbk.size() : N - 1;
    const int written = n ? MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(n), out, static_cast<int>(N - 1)) : 0;
    out[written > 0 ? written : 0] = L'\0';
}

// GBK bytes of a wide text. No best-fit mapping: a character GBK cannot hold becomes '?' and
// sets *lossy, so a caller can refuse a text that would name something else.
inline std::string Gbk(std::wstring_view text, bool* lossy = nullptr) {
    if (lossy) *lossy = false;
    if (text.empty()) return {};
    BOOL used_default = FALSE;
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, &used_default);
    if (lossy) *lossy = used_default != FALSE;
    return out;
}

}  // namespace rt::win
