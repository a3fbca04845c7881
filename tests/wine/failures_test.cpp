// The rare failure paths on the real Windows host, made to happen: a heap that refuses every
// `new` of the run time's thread (the fatal box must still show, and the process end with
// -1), a core window whose creation fails after Windows has sent it WM_NCCREATE (one box,
// nothing freed twice), a heap that refuses the skin's decode worker (the window lives on
// without its skin picture), and a heap that refuses a registry value's buffer (the path
// stays empty, with no box at all).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <new>

#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "tests/wine/support/support_win.h"

// ---- this exe's heap ------------------------------------------------------------------------
// Every `new` and `delete` of the exe comes here. A `new` can be refused, as an exhausted
// heap would, on one thread or on every thread but one; a refused `new` goes to the new
// handler like the standard one. While watched, a block deleted a second time is counted and
// not given to free() again, so the test can report it rather than corrupt the heap.

namespace {

enum class Refuse { None, OnThread, OnOtherThreads, LargeOnThread };
std::atomic<Refuse> g_refuse{Refuse::None};
std::atomic<DWORD> g_refuse_thread{0};
// For LargeOnThread: blocks of at least this many bytes are refused on that thread.
constexpr std::size_t kLarge = 16 * 1024;

bool Refused(std::size_t size) {
    switch (g_refuse.load()) {
        case Refuse::OnThread: return GetCurrentThreadId() == g_refuse_thread;
        case Refuse::OnOtherThreads: return GetCurrentThreadId() != g_refuse_thread;
        case Refuse::LargeOnThread: return GetCurrentThreadId() == g_refuse_thread && size >= kLarge;
        case Refuse::None: break;
    }
    return false;
}

// Blocks deleted on the watched thread, until `new` hands them out again.
constexpr int kFreedSlots = 4096;
void* g_freed[kFreedSlots];
int g_freed_next = 0;
std::atomic<DWORD> g_watch_thread{0};
int g_double_deletes = 0;

bool Watched() { return g_watch_thread != 0 && GetCurrentThreadId() == g_watch_thread; }

void Reused(void* p) {
    for (void*& slot : g_freed)
        if (slot == p) slot = nullptr;
}

// True when `p` was deleted before and not handed out since.
bool DeletedBefore(void* p) {
    for (void* slot : g_freed)
        if (slot == p) return true;
    g_freed[g_freed_next] = p;
    g_freed_next = (g_freed_next + 1) % kFreedSlots;
    return false;
}

void StartWatching() {
    for (void*& slot : g_freed) slot = nullptr;
    g_double_deletes = 0;
    g_watch_thread = GetCurrentThreadId();
}
void StopWatching() { g_watch_thread = 0; }

}  // namespace

void* operator new(std::size_t size) {
    for (;;) {
        if (!Refused(size))
            if (void* p = std::malloc(size ? size : 1)) {
                if (Watched()) Reused(p);
                return p;
            }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Not inlined: the compiler would then pair this free() with a `new` it sees and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    if (Watched() && DeletedBefore(p)) {
        ++g_double_deletes;
        return;
    }
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// ---- this exe's own calls of HeapAlloc --------------------------------------------------------
// The exe's import slot for HeapAlloc is pointed at a stand-in that refuses as `new` does, so
// the program's direct heap blocks meet an exhausted heap too; the DLLs' own calls are untouched.

using HeapAllocFn = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
HeapAllocFn g_heap_alloc = nullptr;

LPVOID WINAPI RefusingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    return Refused(size) ? nullptr : g_heap_alloc(heap, flags, size);
}

// Points this exe's import of `name` from `dll` at `replacement`; gives what it pointed at.
void* PatchImport(const char* dll, const char* name, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(by_name->Name), name) != 0) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            void* previous = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return previous;
        }
    }
    return nullptr;
}

using namespace testing_support;

// The real host, with the real fatal box; only the end of the process is caught.
class BoxHost : public rt::win::WinHost {
public:
    [[noreturn]] void EndProcess(int code) override { throw ProcessEnded{code}; }
};

// ---- Windows' own message box, read and answered from inside its loop without the heap ----

SystemBox g_seen[4];
int g_boxes = 0;

// Kept in a fixed table: the heap may be gone while the box is open.
void KeepBox(const SystemBox& box) {
    if (g_boxes < 4) g_seen[g_boxes] = box;
    ++g_boxes;
}

// 运行时出错!\r\n\r\n错误信息：…\r\n, as the box shows it.
std::wstring FatalBoxText(const wchar_t* message) {
    return std::wstring(L"\x8FD0\x884C\x65F6\x51FA\x9519!\r\n\r\n\x9519\x8BEF\x4FE1\x606F\xFF1A") + message + L"\r\n";
}

TEST(Failures, ANewRefusedOnTheRunTimesThreadShowsTheFatalBoxAndEndsWithMinusOne) {
    BoxHost host;
    rt::Attach(host, switcher::kProgram);
    rt::InitializeRunTime();
    rt::LoadStartWindow(switcher::kMainWindow);
    ASSERT_NE(MainWindow(), nullptr);
    Pump(100);
    g_boxes = 0;
    int code = 0;
    {
        AnswerSystemBoxes answer(&KeepBox);
        ASSERT_TRUE(answer);
        g_refuse_thread = GetCurrentThreadId();
        g_refuse = Refuse::OnThread;
        try {
            int* volatile p = new int(1);  // the heap is gone: this goes to the fatal box
            delete p;
        } catch (const ProcessEnded& e) {
            code = e.code;
        }
        g_refuse = Refuse::None;
    }

    EXPECT_EQ(code, -1);
    ASSERT_EQ(g_boxes, 1);
    EXPECT_STREQ(g_seen[0].title, L"\x9519\x8BEF");  // 错误
    EXPECT_EQ(std::wstring(g_seen[0].text), FatalBoxText(L"\x5185\x5B58\x4E0D\x8DB3"));  // 内存不足
    EXPECT_EQ(MainWindow(), nullptr);  // the program end released the window
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
}

// ---- a core window that fails after WM_NCCREATE ----------------------------------------------

HHOOK g_create_hook = nullptr;
WNDPROC g_core_proc = nullptr;
bool g_saw_nccreate = false, g_saw_ncdestroy = false;

// Put in front of the run time's window procedure as the window is made: WM_CREATE fails.
LRESULT CALLBACK FailingCreate(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) g_saw_nccreate = true;
    if (msg == WM_NCDESTROY) g_saw_ncdestroy = true;
    if (msg == WM_CREATE) return -1;
    return CallWindowProcW(g_core_proc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK FailCoreWindow(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        HWND w = reinterpret_cast<HWND>(wp);
        wchar_t cls[64]{};
        GetClassNameW(w, cls, 64);
        if (wcscmp(cls, L"TarnoviqRuntimeWindow") == 0)
            g_core_proc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FailingCreate)));
    }
    return CallNextHookEx(g_create_hook, code, wp, lp);
}

TEST(Failures, ACoreWindowFailingAfterNcCreateShowsTheLoadBoxOnceAndFreesItsDataOnce) {
    TestHost host;
    rt::Attach(host, switcher::kProgram);
    rt::InitializeRunTime();
    g_saw_nccreate = g_saw_ncdestroy = false;
    g_create_hook = SetWindowsHookExW(WH_CBT, &FailCoreWindow, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_create_hook, nullptr);

    int code = 0;
    StartWatching();
    try {
        rt::LoadStartWindow(switcher::kMainWindow);
    } catch (const ProcessEnded& e) {
        code = e.code;
    }
    StopWatching();
    UnhookWindowsHookEx(g_create_hook);

    EXPECT_TRUE(g_saw_nccreate);
    EXPECT_TRUE(g_saw_ncdestroy);
    EXPECT_EQ(g_double_deletes, 0);
    EXPECT_EQ(code, -1);
    ASSERT_EQ(host.fatal_boxes.size(), 1u);
    // 运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n
    EXPECT_EQ(host.fatal_boxes[0],
              "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA"
              "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC\r\n");
    EXPECT_EQ(MainWindow(), nullptr);
}

// ---- the skin's decode worker without a heap ----------------------------------------------

TEST(Failures, ASkinWorkerThatCannotAllocateLeavesTheSkinUndrawnAndTheWindowWorking) {
    TestHost host;
    g_refuse_thread = GetCurrentThreadId();
    g_refuse = Refuse::OnOtherThreads;
    HWND hwnd = LoadProgram(host);
    Pump(200);  // the first paint takes the worker's result
    g_refuse = Refuse::None;
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(host.fatal_boxes.empty());
    EXPECT_TRUE(IsWindowVisible(hwnd));

    // The caption band, where only the skin would show: black under the frame.
    HDC dc = GetDC(hwnd);
    const COLORREF band = GetPixel(dc, 200, 20);
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(band, RGB(0, 0, 0)) << std::hex << band;

    // The window still works: a click on minimise minimises it.
    PostClick(hwnd, 346, 11);
    Pump(300);
    EXPECT_TRUE(IsIconic(hwnd));
    testing_support::EndProgram();
}

// ---- a registry value whose buffer the heap refuses -----------------------------------------

struct RegistryRow {
    const char* what;
    DWORD type;
    const wchar_t* data;
};

// A value whose read needs a large block (the value itself, or what it expands to) while the
// heap refuses large blocks: the path is a value that cannot be read, so it stays empty and
// nothing is said; the window then works as without an install folder.
TEST(Failures, ARegistryValueTheHeapCannotHoldLeavesThePathEmptyWithoutABox) {
    g_heap_alloc = reinterpret_cast<HeapAllocFn>(
        PatchImport("kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(&RefusingHeapAlloc)));
    // Without the import (a program that holds the value some other way) only `new` is
    // refused; the label then tells whether the read still went through.
    // Far larger than the threshold as UTF-16, while the name that expands to it is short.
    const std::wstring long_path = L"c:\\" + std::wstring(kLarge, L'a');
    ASSERT_TRUE(SetEnvironmentVariableW(L"TARNOVIQ_TEST_LONG", long_path.c_str()));
    const RegistryRow rows[] = {
        {"a REG_SZ value too large for the heap", REG_SZ, long_path.c_str()},
        {"a REG_EXPAND_SZ value whose expansion is too large", REG_EXPAND_SZ, L"%TARNOVIQ_TEST_LONG%"},
    };
    for (const RegistryRow& row : rows) {
        SCOPED_TRACE(row.what);
        const DWORD bytes = static_cast<DWORD>((lstrlenW(row.data) + 1) * sizeof(wchar_t));
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\Tencent\\LOL", L"InstallPath", row.type,
                                  row.data, bytes),
                  ERROR_SUCCESS);
        TestHost host;
        g_refuse_thread = GetCurrentThreadId();
        g_refuse = Refuse::LargeOnThread;
        int code = 0;
        try {
            LoadProgram(host);
        } catch (const ProcessEnded& e) {
            code = e.code;
        }
        g_refuse = Refuse::None;
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(host.fatal_boxes.empty()) << host.fatal_boxes.front();
        ASSERT_NE(MainWindow(), nullptr);
        EXPECT_EQ(PathLabelText(), "");

        // As with no install folder: a click asks for the game to be run once, and only that.
        g_boxes = 0;
        {
            AnswerSystemBoxes answer(&KeepBox);
            ASSERT_TRUE(answer);
            PostClick(MainWindow(), 103, 350);  // 使用旧版界面
            Pump(300);
        }
        ASSERT_EQ(g_boxes, 1);
        EXPECT_STREQ(g_seen[0].title, L"\x7CFB\x7EDF\x63D0\x793A");  // 系统提示
        EXPECT_TRUE(host.fatal_boxes.empty());
        EXPECT_TRUE(IsWindowVisible(MainWindow()));
        testing_support::EndProgram();
    }
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\Tencent\\LOL", KEY_WOW64_64KEY, 0);
    SetEnvironmentVariableW(L"TARNOVIQ_TEST_LONG", nullptr);
    if (g_heap_alloc) PatchImport("kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(g_heap_alloc));
}

}  // namespace
