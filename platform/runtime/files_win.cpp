// The file commands on Windows' wide API. GBK paths are converted with code page 936, so a
// Chinese install folder works whatever the system's code page; each file is replaced whole
// through a temporary in its own folder, waiting out a temporary, target or file to delete that
// is busy for a moment; failures come back as Windows' own error codes.
#include "platform/runtime/files.h"

#include <string>
#include <string_view>

#include "platform/handles_win.h"
#include "platform/runtime/busy_retry.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/steps_win.h"
#include "platform/runtime/temporary_names.h"

namespace rt {

namespace {

StepWatcher g_step_watcher = nullptr;
void* g_step_watcher_context = nullptr;

std::size_t NameStart(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? 0 : cut + 1;
}

// The temporary beside `target`; empty when the target's name leaves no room for one.
std::wstring TemporaryPath(const std::wstring& target) {
    const std::size_t start = NameStart(target);
    const std::wstring name = TemporaryName(std::wstring_view(target).substr(start));
    return name.empty() ? name : target.substr(0, start) + name;
}

class TickClock final : public RetryClock {
public:
    std::uint64_t NowMs() override { return GetTickCount64(); }
    void Pause(std::uint32_t ms) override { Sleep(ms); }
};
TickClock g_clock;

// Windows' answer to a call that gives a BOOL.
std::uint32_t Answer(BOOL done) { return done ? ERROR_SUCCESS : GetLastError(); }

// What is at `path`, for telling a lasting "access denied" from a passing one.
Standing StandingAt(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A file that is being deleted answers "access denied" here: it is there until its
        // last handle closes.
        const DWORD code = GetLastError();
        return {code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND};
    }
    return {true, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, (attributes & FILE_ATTRIBUTE_READONLY) != 0,
            (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0};
}

// One step of a file command that a busy `subject` (the file whose refusal it waits out) may
// hold up; the step seam hears of each try after a pause.
template <class Attempt>
std::uint32_t TryWhileBusy(BusyRetry& busy, BusyStep step, const std::wstring& subject, Attempt attempt) {
    bool again = false;
    return busy.Run(
        step,
        [&]() -> std::uint32_t {
            if (again) win::NoteStep("busy", subject);
            again = true;
            return attempt();
        },
        [&] { return StandingAt(subject); });
}

// A scanner may still be looking at the file, or its last handle closing.
std::uint32_t DeleteWhileBusy(BusyRetry& busy, const std::wstring& path) {
    return TryWhileBusy(busy, BusyStep::Delete, path, [&] { return Answer(DeleteFileW(path.c_str())); });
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

}  // namespace

void win::NoteStep(const char* step, const std::wstring& subject) {
    if (g_step_watcher) g_step_watcher(step, subject.c_str(), g_step_watcher_context);
}

void WatchSteps(StepWatcher watcher, void* context) {
    g_step_watcher = watcher;
    g_step_watcher_context = context;
}

std::uint32_t WriteToFile(const char* path, ByteView data) {
    const std::wstring target = win::Wide(path);
    const std::wstring temp = TemporaryPath(target);
    if (temp.empty()) return ERROR_INVALID_NAME;
    BusyRetry busy(g_clock);
    std::uint32_t code = ERROR_SUCCESS;
    {
        // A temporary of the same name can only be a leftover of a process that died: every
        // write of this file runs under the caller's lock. Its handles may still be closing.
        ::win::unique_handle file;
        code = TryWhileBusy(busy, BusyStep::CreateTemporary, temp, [&]() -> std::uint32_t {
            const HANDLE opened =
                CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (opened == INVALID_HANDLE_VALUE) return GetLastError();
            file.reset(opened);
            return ERROR_SUCCESS;
        });
        if (code != ERROR_SUCCESS) return code;
        win::NoteStep("create", temp);
        code = WriteAll(file.get(), data);
        if (code == ERROR_SUCCESS) win::NoteStep("write", temp);
        // The bytes must be on the disk before the name points at them.
        if (code == ERROR_SUCCESS) code = Answer(FlushFileBuffers(file.get()));
        if (code == ERROR_SUCCESS) win::NoteStep("flush", temp);
        if (code == ERROR_SUCCESS) code = Answer(CloseHandle(file.release()));
    }
    // One step from the old file to the new: the target's name never stands empty. Over an
    // existing file Wine keeps that file's spelling of the name; Windows gives it the target's.
    // A scanner may be looking at the temporary, or a reader at the target.
    if (code == ERROR_SUCCESS) {
        code = TryWhileBusy(busy, BusyStep::Replace, target, [&] {
            return Answer(MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        });
    }
    if (code != ERROR_SUCCESS) {
        // Best effort within what is left of the wait: a temporary still held after it is a
        // leftover that the next switch takes away.
        if (DeleteWhileBusy(busy, temp) == ERROR_SUCCESS) win::NoteStep("delete", temp);
        return code;
    }
    win::NoteStep("move", target);
    return ERROR_SUCCESS;
}

void RemoveLeftovers(const char* path) {
    const std::wstring target = win::Wide(path);
    const std::wstring temp = TemporaryPath(target);
    if (temp.empty()) return;
    if (DeleteFileW(temp.c_str())) win::NoteStep("delete", temp);
}

std::uint32_t RemoveFile(const char* path) {
    const std::wstring target = win::Wide(path);
    if (target.empty()) return ERROR_INVALID_NAME;
    BusyRetry busy(g_clock);
    const std::uint32_t code = DeleteWhileBusy(busy, target);
    if (code == ERROR_SUCCESS) win::NoteStep("delete", target);
    return code;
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
