// The floor the benchmark measures the tool against: the least a Win32 program can do for the
// same job, built static with the same compiler and flags. One plain window of the tool's size,
// centred like it and without a frame like it, and on a click one MessageBoxW.
#include <windows.h>

namespace {

constexpr int kWidth = 389, kHeight = 400;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);  // the class brush has painted the background
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONUP:  // the tool's buttons act on the release too
            MessageBoxW(hwnd, L"Bench floor", L"Bench floor box", MB_OK);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"BenchFloor";
    if (!RegisterClassW(&wc)) return 1;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bench floor", WS_POPUP, x, y, kWidth, kHeight, nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
