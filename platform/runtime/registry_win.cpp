// The run time's registry command on Windows: the game records its install folder as one
// text value under HKEY_LOCAL_MACHINE. Any failure gives null, silently, and the caller then
// shows an empty path.
#include <cstdint>
#include <string_view>

#include "platform/handles_win.h"
#include "platform/runtime/commands.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/registry_data.h"
#include "platform/win.h"

namespace rt {
namespace {

// The shipped 32-bit exe asks for no view, which on 64-bit Windows reads the 32-bit view
// (WOW6432Node), where the game records itself; the 64-bit build must read that same view.
#ifdef _WIN64
constexpr REGSAM kReadAccess = KEY_READ | KEY_WOW64_32KEY;
#else
constexpr REGSAM kReadAccess = KEY_READ;
// Pinned: the shipped exe asks with KEY_READ alone, no view flag, as said above.
static_assert(kReadAccess == KEY_READ && (kReadAccess & (KEY_WOW64_32KEY | KEY_WOW64_64KEY)) == 0,
              "the 32-bit exe reads with KEY_READ alone");
#endif

// A character that GBK cannot hold would come out as '?' (or, with best fit, as a look-alike),
// and the path could then name another folder that exists: such a text gives null instead.
Text GbkText(std::wstring_view wide) {
    bool lossy = false;
    const std::string gbk = win::Gbk(wide, &lossy);
    if (lossy) return {};
    return Text::copy(gbk);
}

// A zeroed block of `size` bytes from the process heap, or an empty owner. Not `new`: once the
// run time is up, a refused `new` (nothrow or not) is its fatal box, and a registry value too
// large to hold is only a value that cannot be read, which leaves the path empty.
::win::unique_heap_block Buffer(std::size_t size) {
    return ::win::unique_heap_block(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
}

Text ExpandedText(const wchar_t* source) {
    const DWORD size = ExpandEnvironmentStringsW(source, nullptr, 0);
    if (size == 0) return {};
    const ::win::unique_heap_block block = Buffer(std::size_t{size} * sizeof(wchar_t));
    if (!block) return {};
    auto* out = static_cast<wchar_t*>(block.get());
    const DWORD written = ExpandEnvironmentStringsW(source, out, size);
    if (written == 0 || written > size) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    return GbkText({out, WideTextLength(bytes, std::size_t{written} * sizeof(wchar_t))});
}

}  // namespace

Text GetRegistryText(int root, const char* path) {
    if (root != kRootLocalMachine || !path) return {};
    const auto split = SplitRegistryPath(path);
    if (!split) return {};
    const std::wstring key_name = win::Wide(split->key);
    const std::wstring value_name = win::Wide(split->value_name);

    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_name.c_str(), 0, kReadAccess, &opened) != ERROR_SUCCESS) return {};
    ::win::unique_hkey key(opened);

    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    if (size == 0 || size > MAXDWORD - sizeof(wchar_t)) return {};

    // Room for one NUL past the data, which need not end in one: the text is handed on
    // terminated without a copy. The query itself is given the reported size only, and a
    // value that has grown since then fails it: there is no second try.
    const ::win::unique_heap_block block = Buffer(std::size_t{size} + sizeof(wchar_t));
    if (!block) return {};
    auto* data = static_cast<std::uint8_t*>(block.get());
    if (RegQueryValueExW(key.get(), value_name.c_str(), nullptr, nullptr, data, &size) != ERROR_SUCCESS) return {};
    key.reset();

    const std::size_t length = WideTextLength(data, size);
    auto* text = reinterpret_cast<wchar_t*>(data);
    text[length] = L'\0';
    if (type == REG_EXPAND_SZ) return ExpandedText(text);
    return GbkText({text, length});
}

}  // namespace rt
