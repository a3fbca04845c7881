// The install path against the real registry of the Wine prefix: each state of the value,
// written in the 32-bit view where the game records itself, and the text that the path label
// of the real window holds once the window has loaded.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/win.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "tests/wine/support/support_win.h"

namespace {

constexpr wchar_t kKey[] = L"Software\\Tencent\\LOL";
constexpr wchar_t kValueName[] = L"InstallPath";

// Data of a wide text as the registry stores it, with its NUL unless told otherwise.
std::vector<BYTE> Wide(std::wstring_view text, bool nul = true) {
    const auto* p = reinterpret_cast<const BYTE*>(text.data());
    std::vector<BYTE> data(p, p + text.size() * sizeof(wchar_t));
    if (nul) data.insert(data.end(), sizeof(wchar_t), 0);
    return data;
}

void DeleteKey(REGSAM view) { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, view, 0); }

void ClearBothViews() {
    DeleteKey(KEY_WOW64_32KEY);
    DeleteKey(KEY_WOW64_64KEY);
}

void CreateKey(REGSAM view, HKEY* key) {
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, key, nullptr),
              ERROR_SUCCESS);
}

void SetValue(REGSAM view, DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreateKey(view, &key));
    const LONG set = RegSetValueExW(key, kValueName, 0, type, data.empty() ? nullptr : data.data(),
                                    static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
}

// Starts the run time, loads the program's window (its created handler reads the registry)
// and gives the path label's text; the program ends before this returns.
std::string LabelOfLoadedWindow() {
    testing_support::TestHost host;
    testing_support::LoadProgram(host);
    std::string label = testing_support::PathLabelText();
    rt::EndProgram();
    EXPECT_TRUE(host.fatal_boxes.empty());
    return label;
}

std::string AsciiUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    return s;
}

enum class State { KeyMissing, ValueMissing, Value };

struct Row {
    const char* what;
    State state;
    DWORD type;
    std::vector<BYTE> data;
    std::string label;  // GBK
    REGSAM view = KEY_WOW64_32KEY;
};

TEST(InstallPath, LabelForEachStateOfTheValue) {
    wchar_t program_files[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", program_files, MAX_PATH), 0u);
    std::string program_files_gbk;
    for (const wchar_t* p = program_files; *p; ++p) {
        ASSERT_LT(*p, 0x80) << "the expected text below assumes an ASCII %ProgramFiles%";
        program_files_gbk += static_cast<char>(*p);
    }

    // 64 KiB of data: 32,767 characters and the NUL.
    std::wstring long_path = L"c:\\";
    while (long_path.size() < 32767) long_path += static_cast<wchar_t>(L'a' + long_path.size() % 26);
    std::string long_label;
    for (wchar_t c : long_path) long_label += static_cast<char>(c);
    long_label = AsciiUpper(long_label);

    std::vector<BYTE> odd = Wide(L"c:\\lol", false);
    odd.push_back('x');

    const Row rows[] = {
        {"REG_SZ with GBK characters", State::Value, REG_SZ, Wide(L"d:\\games\\\u82F1\u96C4\u8054\u76DF"),
         "D:\\GAMES\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB"},
        {"key missing", State::KeyMissing, 0, {}, ""},
        {"value missing", State::ValueMissing, 0, {}, ""},
        {"REG_SZ holding a lone NUL", State::Value, REG_SZ, Wide(L""), ""},
        {"REG_SZ with no data", State::Value, REG_SZ, {}, ""},
        {"REG_DWORD", State::Value, REG_DWORD, {'C', ':', 0, 0}, ""},
        {"REG_BINARY", State::Value, REG_BINARY, Wide(L"c:\\lol"), ""},
        {"REG_MULTI_SZ gives not even its first string", State::Value, REG_MULTI_SZ,
         Wide(std::wstring_view(L"c:\\lol\0d:\\x\0", 12)), ""},
        {"REG_NONE holding text", State::Value, REG_NONE, Wide(L"c:\\lol"), ""},
        {"REG_EXPAND_SZ is expanded", State::Value, REG_EXPAND_SZ, Wide(L"%ProgramFiles%\\lol"),
         AsciiUpper(program_files_gbk) + "\\LOL"},
        {"REG_SZ keeps its references", State::Value, REG_SZ, Wide(L"%ProgramFiles%\\lol"), "%PROGRAMFILES%\\LOL"},
        {"a trailing backslash stays", State::Value, REG_SZ, Wide(L"c:\\lol\\"), "C:\\LOL\\"},
        {"letters upper-cased, digits and punctuation kept", State::Value, REG_SZ,
         Wide(L"e:\\abc xyz 0-9_(x86)!~.{}"), "E:\\ABC XYZ 0-9_(X86)!~.{}"},
        // 乤 亃 猘 乗: second bytes 'a', 'z', 'a' and '\'.
        {"GBK characters unchanged", State::Value, REG_SZ, Wide(L"f:\\\u4E64\u4E83\u7318\u4E57q"),
         "F:\\\x81\x61\x81\x7A\xAA\x61\x81\x5CQ"},
        {"a NUL inside the data ends the text", State::Value, REG_SZ,
         Wide(std::wstring_view(L"c:\\lol\0d:\\x", 11)), "C:\\LOL"},
        {"data without a NUL", State::Value, REG_SZ, Wide(L"c:\\lol", false), "C:\\LOL"},
        {"data of odd size without a NUL", State::Value, REG_SZ, odd, "C:\\LOL"},
        {"a value of 64 KiB is read whole", State::Value, REG_SZ, Wide(long_path), long_label},
        {"value in the 64-bit view only", State::Value, REG_SZ, Wide(L"c:\\lol"), "", KEY_WOW64_64KEY},
        // GBK has no 'ä': rather no path than "D:\G?MES", or a best fit "D:\GAMES" that exists.
        {"a character GBK cannot hold", State::Value, REG_SZ, Wide(L"d:\\g\u00E4mes"), ""},
    };
    ASSERT_EQ(rows[17].data.size(), 65536u);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClearBothViews();
        if (row.state == State::ValueMissing) {
            HKEY key = nullptr;
            ASSERT_NO_FATAL_FAILURE(CreateKey(row.view, &key));
            RegCloseKey(key);
        } else if (row.state == State::Value) {
            ASSERT_NO_FATAL_FAILURE(SetValue(row.view, row.type, row.data));
        }
        const std::size_t live = rt::LiveBlocks();
        EXPECT_EQ(LabelOfLoadedWindow(), row.label);
        EXPECT_EQ(rt::LiveBlocks(), live);
    }
    ClearBothViews();
}

}  // namespace
