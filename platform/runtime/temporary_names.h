// How WriteToFile names the temporary it writes a file through. The Windows commands (wide
// names) and the fake disk (GBK names) share this rule, so both leave the same names behind.
#pragma once

#include <string>
#include <string_view>

namespace rt {
namespace temporary_names_detail {

// Windows compares names without regard to letter case; only ASCII letters are folded here,
// so a name in another script is at worst not recognised, never taken for another.
template <class C>
C FoldAscii(C c) {
    return c >= C('A') && c <= C('Z') ? C(c - C('A') + C('a')) : c;
}

template <class C>
bool SameIgnoringAsciiCase(std::basic_string_view<C> a, std::basic_string_view<C> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

template <class C>
inline constexpr C kMark[] = {C('~'), C('t'), C('q')};
inline constexpr std::size_t kMarkSize = 3;

}  // namespace temporary_names_detail

// The name of the temporary through which WriteToFile replaces the file called `name`: that
// name with its last three characters made "~tq" ("ClientZips.~tq", "vosqenta.~tq"). It is
// exactly as long as the name, so wherever Windows takes the file's path it takes the
// temporary's; and it is fixed, so a leftover is found again by name alone. Empty when `name`
// leaves no room for it: a name of three characters or fewer would lose all of itself, and a
// name that already ends in "~tq" would be its own temporary.
template <class C>
std::basic_string<C> TemporaryName(std::basic_string_view<C> name) {
    namespace d = temporary_names_detail;
    const std::basic_string_view<C> mark(d::kMark<C>, d::kMarkSize);
    if (name.size() <= d::kMarkSize) return {};
    const std::basic_string_view<C> kept = name.substr(0, name.size() - d::kMarkSize);
    if (d::SameIgnoringAsciiCase(name.substr(kept.size()), mark)) return {};
    std::basic_string<C> temporary(kept);
    temporary += mark;
    return temporary;
}

}  // namespace rt
