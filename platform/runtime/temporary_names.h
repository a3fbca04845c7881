// How WriteToFile names the temporary it writes a file through, and how a temporary left by a
// process that died is told from everything else in a folder. The Windows commands (wide
// names) and the fake disk (GBK names) share these rules, so both leave the same names behind.
#pragma once

#include <cstdint>
#include <optional>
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

// When `name` is a temporary that earlier versions of WriteToFile left for the file called
// `target` (`target`, ".", the writer's process id, "-", a count, ".tmp"), gives that
// process id; otherwise nothing. Only this program made names of that form.
template <class C>
std::optional<std::uint32_t> EarlierTemporaryOf(std::basic_string_view<C> target, std::basic_string_view<C> name) {
    namespace d = temporary_names_detail;
    if (target.empty() || name.size() <= target.size() ||
        !d::SameIgnoringAsciiCase(name.substr(0, target.size()), target))
        return std::nullopt;
    std::basic_string_view<C> rest = name.substr(target.size());
    // One run of decimal digits after `lead`, cut from the front of `rest`.
    auto digits = [&rest](C lead) -> std::optional<std::uint64_t> {
        if (rest.empty() || rest[0] != lead) return std::nullopt;
        std::size_t n = 1;
        std::uint64_t value = 0;
        while (n < rest.size() && rest[n] >= C('0') && rest[n] <= C('9') && n <= 10)
            value = value * 10 + static_cast<std::uint64_t>(rest[n++] - C('0'));
        if (n == 1 || (n < rest.size() && rest[n] >= C('0') && rest[n] <= C('9'))) return std::nullopt;
        rest = rest.substr(n);
        return value;
    };
    const std::optional<std::uint64_t> pid = digits(C('.'));
    if (!pid || *pid > UINT32_MAX || !digits(C('-'))) return std::nullopt;
    const C tmp[] = {C('.'), C('t'), C('m'), C('p')};
    if (!d::SameIgnoringAsciiCase(rest, std::basic_string_view<C>(tmp, 4))) return std::nullopt;
    return static_cast<std::uint32_t>(*pid);
}

}  // namespace rt
