// The core window and the process-level services of the run time on Windows.
#include "platform/runtime/host_win.h"

#include <ole2.h>

#include <memory>
#include <string>

#include "platform/handles_win.h"
#include "platform/runtime/gbk_win.h"

namespace rt::win {
namespace {

constexpr wchar_t kClassName[] = L"TarnoviqRuntimeWindow";
constexpr char kErrorTitle[] = "\xB4\xED\xCE\xF3";  // 错误

// What the run time keeps with each core window. It has one owner at a time: the creator
// until the window's WM_NCCREATE, the window from then on, which frees it after its last
// message, WM_NCDESTROY, also when the creation fails after WM_NCCREATE.
struct CoreWindow {
    const WindowSettings* settings = nullptr;
    ::win::unique_icon big_icon, small_icon;
};

CoreWindow* Of(HWND hwnd) { return reinterpret_cast<CoreWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

LRESULT CALLBACK CoreWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE: {
            // The creator's owner is handed over, and so emptied.
            auto* creator = static_cast<std::unique_ptr<CoreWindow>*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
            if (creator) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator->release()));
            break;
        }
        case WM_CLOSE:
            OnCoreWindowCloseRequested(hwnd);
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            OnCoreWindowDestroying(hwnd);
            break;
        case WM_NCDESTROY: {
            OnCoreWindowGone(hwnd);
            std::unique_ptr<CoreWindow> owned(Of(hwnd));
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            break;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

ATOM RegisterCoreClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &CoreWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

}  // namespace

POINT CentredOnScreen(int width, int height) {
    // Signed division truncating toward zero: a screen narrower than the window gives a negative x.
    return POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
}

void WinHost::InitProcess() {
    // The UI thread is an OLE apartment, as a window's thread is expected to be by what the
    // system may load into it (the shell's drag and drop, input methods, accessibility). A
    // failure is no reason not to run: nothing of the program's own needs OLE.
    ole_initialised_ = SUCCEEDED(OleInitialize(nullptr));
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring folder(path, n);
    const auto cut = folder.find_last_of(L'\\');
    if (cut != std::wstring::npos) SetCurrentDirectoryW(folder.substr(0, cut).c_str());
}

void* WinHost::CreateCoreWindow(const Record& record, const WindowSettings& settings, std::uint32_t) {
    if (!RegisterCoreClass()) return nullptr;
    const int width = record.rect.width, height = record.rect.height;
    POINT at{record.rect.left, record.rect.top};
    if (settings.start_position == 1) at = CentredOnScreen(width, height);

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (!settings.minimise_box) style &= ~WS_MINIMIZEBOX;
    if (settings.maximise_box) style |= WS_MAXIMIZEBOX;
    auto core = std::make_unique<CoreWindow>();
    core->settings = &settings;
    const std::wstring title = Wide(settings.title);
    // Emptied at WM_NCCREATE; still full only when the window never got that far.
    HWND hwnd = CreateWindowExW(settings.topmost ? WS_EX_TOPMOST : 0, kClassName, title.c_str(), style, at.x, at.y,
                                width, height, nullptr, nullptr, GetModuleHandleW(nullptr), &core);
    if (!hwnd) return nullptr;
    CoreWindow* owned = Of(hwnd);
    if (!owned) {
        DestroyWindow(hwnd);
        return nullptr;
    }

    RECT r{};
    GetWindowRect(hwnd, &r);
    if (r.right - r.left != width || r.bottom - r.top != height)
        SetWindowPos(hwnd, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    owned->big_icon.reset(static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 32, 32, 0)));
    owned->small_icon.reset(static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0)));
    if (owned->big_icon) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(owned->big_icon.get()));
    if (owned->small_icon)
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(owned->small_icon.get()));
    if (!settings.movable) DeleteMenu(GetSystemMenu(hwnd, FALSE), SC_MOVE, MF_BYCOMMAND);
    return hwnd;
}

void WinHost::ShowCoreWindow(void* window) { ShowWindow(static_cast<HWND>(window), SW_SHOW); }

bool WinHost::CoreWindowExists(void* window) { return IsWindow(static_cast<HWND>(window)) != FALSE; }

void WinHost::DestroyCoreWindow(void* window) { DestroyWindow(static_cast<HWND>(window)); }

bool WinHost::PreTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
    if ((GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (!root || !EscClosesWindow(root)) return false;
    PostMessageW(root, WM_CLOSE, 0, 0);
    return true;
}

void WinHost::PumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // keep it for the loop
            return;
        }
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int WinHost::RunPump() {
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return -1;
        if (PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WinHost::PostQuit(int code) { PostQuitMessage(code); }

void WinHost::ShowFatalBox(const char* gbk_text) {
    // Converted on the stack: this box also reports a heap that is exhausted.
    wchar_t text[FatalBoxText::kCapacity];
    wchar_t title[sizeof kErrorTitle];
    WideInto(gbk_text ? gbk_text : "", text);
    WideInto(kErrorTitle, title);
    MessageBoxW(nullptr, text, title, MB_ICONERROR);
}

void WinHost::EndProcess(int code) { ExitProcess(static_cast<UINT>(code)); }

void WinHost::ReleaseProcess() {
    // Only what InitProcess took: an apartment that could not be entered is not left.
    if (ole_initialised_) OleUninitialize();
    ole_initialised_ = false;
}


}  // namespace rt::win
