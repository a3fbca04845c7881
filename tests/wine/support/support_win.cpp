// Shared pieces of the in-process Wine tests.
#include "tests/wine/support/support_win.h"

#include <cwchar>

#include "platform/handles_win.h"
#include "platform/runtime/files.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"

namespace testing_support {

// Looks the window up by its run-time class alone, so it gives the first such top-level window, or
// nullptr once none is open.
HWND MainWindow() { return FindWindowW(L"TarnoviqRuntimeWindow", nullptr); }

// Attach must come before InitializeRunTime, and both before LoadStartWindow creates the start
// window.
HWND LoadProgram(TestHost& host, const rt::ProgramDeclaration& program) {
    rt::Attach(host, program);
    rt::InitializeRunTime();
    rt::LoadStartWindow(switcher::kMainWindow);
    return MainWindow();
}

HWND LoadProgram(TestHost& host) { return LoadProgram(host, switcher::kProgram); }

// The window is destroyed and its messages pumped before rt::EndProgram; the last loop then drops
// whatever is still queued, so the next test starts on an empty queue.
void EndProgram() {
    if (HWND main = MainWindow()) DestroyWindow(main);
    Pump();
    rt::EndProgram();
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
}

void Pump(int milliseconds) {
    // DWORD arithmetic wraps, and the signed difference in the loop test keeps the deadline right
    // across a tick-count wrap. With 0 the body runs once and drains the queue; with 60 it drains,
    // sleeps 5 ms, and repeats until about 60 ms have passed.
    const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again and the pump stops, so an outer loop still sees the quit.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            // Messages the host handles itself are neither translated nor dispatched.
            if (rt::win::WinHost::PreTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (milliseconds > 0) Sleep(5);
    } while (static_cast<LONG>(until - GetTickCount()) > 0);
}

void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys) {
    PostMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
}

// These messages are only queued; the click happens when the queue is next pumped.
void PostClick(HWND hwnd, int x, int y) {
    PostMouse(hwnd, WM_MOUSEMOVE, x, y);
    PostMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(hwnd, WM_LBUTTONUP, x, y);
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    // Sharing only reading makes the open fail while another handle has the file open for writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

std::string PathLabelText() {
    rt::Value v = rt::ReadUnitProperty(switcher::kMainWindow, switcher::kPathLabel, switcher::kLabelText, -1);
    const rt::Text* t = std::get_if<rt::Text>(&v);
    // A value that is not text reads as an empty string.
    return t ? std::string(t->view()) : std::string();
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    ::win::unique_handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // A short write counts as a failure, just like a failed open or write.
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::wstring ReasonText(unsigned long code) {
    const rt::Text reason = rt::ErrorText(code);
    return rt::win::Wide(reason.get());
}

namespace {

AnswerSystemBoxes::Seen g_system_box_seen = nullptr;

BOOL CALLBACK LongestStatic(HWND child, LPARAM lp) {
    wchar_t cls[32]{}, text[512]{};
    GetClassNameW(child, cls, 32);
    GetWindowTextW(child, text, 512);
    auto* box = reinterpret_cast<SystemBox*>(lp);
    // Keeps the longest Static text seen so far; GetWindowTextW stops at 511 characters, so the
    // copy fits the 512-character buffer.
    if (_wcsicmp(cls, L"Static") == 0 && wcslen(text) > wcslen(box->text)) wcscpy(box->text, text);
    return TRUE;
}

// The box is filled in after it is activated: read it a moment later and press its OK.
void CALLBACK ReadAndAnswer(HWND w, UINT, UINT_PTR id, DWORD) {
    // The timer is killed first so it fires only once per box.
    KillTimer(w, id);
    SystemBox box{w, {}, {}};
    GetWindowTextW(w, box.title, 64);
    EnumChildWindows(w, &LongestStatic, reinterpret_cast<LPARAM>(&box));
    if (g_system_box_seen) g_system_box_seen(box);
    PostMessageW(w, WM_COMMAND, IDOK, 0);
}

LRESULT CALLBACK WatchActivations(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE) {
        HWND w = reinterpret_cast<HWND>(wp);
        wchar_t cls[32]{};
        GetClassNameW(w, cls, 32);
        // #32770 is the standard dialog class; the 50 ms delay lets the box fill in its text
        // before it is read.
        if (wcscmp(cls, L"#32770") == 0) SetTimer(w, 1, 50, &ReadAndAnswer);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

// The callback lives in a single global, so only one instance may exist at a time; the hook covers
// this thread only.
AnswerSystemBoxes::AnswerSystemBoxes(Seen seen) {
    g_system_box_seen = seen;
    hook_ = SetWindowsHookExW(WH_CBT, &WatchActivations, nullptr, GetCurrentThreadId());
}

AnswerSystemBoxes::~AnswerSystemBoxes() {
    if (hook_) UnhookWindowsHookEx(hook_);
    g_system_box_seen = nullptr;
}

}  // namespace testing_support
