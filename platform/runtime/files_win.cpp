// The file commands on Windows' wide API. GBK paths are converted with code page 936, so a
// Chinese install folder works whatever the system's code page; each file is replaced whole
// through a temporary in its own folder; failures come back as Windows' own error codes.
#include "platform/runtime/files.h"

#include <cwchar>
#include <string>

#include "platform/handles_win.h"
#include "platform/runtime/gbk_win.h"

namespace rt {
namespace {

// Temporaries are named after their target with a suffix unique to this process and call, so
// two copies of the program never write into the same one and a leftover is easy to place.
std::wstring TemporaryName(const std::wstring& target) {
    static unsigned counter = 0;
    return target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
}

std::size_t NameStart(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? 0 : cut + 1;
}

::win::unique_handle CreateTemporary(const std::wstring& target, std::wstring& temp, DWORD& code) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryName(target);
        ::win::unique_handle file(
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
    return {};
}

DWORD WriteAll(HANDLE file, ByteView data) {
    const std::uint8_t* p = data.data;
    DWORD left = data.size;
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(file, p, left, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        p += written;
        left -= written;
    }
    return ERROR_SUCCESS;
}

// Windows gives a file moved over another the name it was moved to. Wine keeps the old file's
// letter case instead, and there a rename that changes only the case does nothing; so where
// the name on disk differs from the one asked for, the file goes aside and comes back.
DWORD SpellAsAsked(const std::wstring& target) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(target.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return GetLastError();
    FindClose(search);
    if (std::wcscmp(found.cFileName, target.c_str() + NameStart(target)) == 0) return ERROR_SUCCESS;

    const std::wstring aside = TemporaryName(target);
    if (!MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return GetLastError();
    if (MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    const DWORD code = GetLastError();
    const std::wstring old_name = target.substr(0, NameStart(target)) + found.cFileName;
    MoveFileExW(aside.c_str(), old_name.c_str(), MOVEFILE_WRITE_THROUGH);
    return code;
}

}  // namespace

std::uint32_t WriteToFile(const char* path, ByteView data) {
    const std::wstring target = win::Wide(path);
    if (target.empty()) return ERROR_INVALID_NAME;
    std::wstring temp;
    DWORD code = ERROR_SUCCESS;
    {
        ::win::unique_handle file = CreateTemporary(target, temp, code);
        if (!file) return code;
        code = WriteAll(file.get(), data);
        // The bytes must be on the disk before the name points at them.
        if (code == ERROR_SUCCESS && !FlushFileBuffers(file.get())) code = GetLastError();
        if (code == ERROR_SUCCESS && !CloseHandle(file.release())) code = GetLastError();
    }
    if (code == ERROR_SUCCESS &&
        !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = GetLastError();
    if (code != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        return code;
    }
    return SpellAsAsked(target);
}

std::uint32_t RemoveFile(const char* path) {
    const std::wstring target = win::Wide(path);
    if (target.empty()) return ERROR_INVALID_NAME;
    return DeleteFileW(target.c_str()) ? ERROR_SUCCESS : GetLastError();
}

std::uint32_t TestFolder(const char* path) {
    const std::wstring folder = win::Wide(path);
    if (folder.empty()) return ERROR_INVALID_NAME;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // Nothing there is a missing path, whether the last name or one before it is missing.
        return code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_SUCCESS : ERROR_DIRECTORY;
}

Text ErrorText(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring reason(buffer ? buffer : L"", n);
    if (buffer) LocalFree(buffer);
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' '))
        reason.pop_back();
    if (reason.empty()) {
        // 错误代码：
        return Text::copy("\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA" + std::to_string(code));
    }
    return Text::copy(win::Gbk(reason));
}

}  // namespace rt
