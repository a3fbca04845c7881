// The kit's message box on Windows: a top-level window of its own, sized to its text and drawn
// in the window font, so the report after a click looks like the rest of the tool. It never
// reaches past the screen's work area (see message_box_layout.h), so "确定" can be clicked.
// It blocks the program the way a modal box does: it disables the process's other windows and
// runs its own message loop until it is gone, so no handler can be entered meanwhile.
#include "platform/kit/message_box.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/graphics_win.h"
#include "platform/kit/message_box_layout.h"
#include "platform/kit/text_win.h"
#include "platform/runtime/gbk_win.h"
#include "platform/runtime/host_win.h"

namespace kit {
namespace {

constexpr wchar_t kClassName[] = L"TarnoviqKitMessageBox";
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
constexpr DWORD kExStyle = WS_EX_TOPMOST;

constexpr char kOk[] = "\xC8\xB7\xB6\xA8";  // 确定
// 微软雅黑, 14 px, bold: the font of every unit of the main window.
constexpr Font kBoxFont{"\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", 14, Gdiplus::FontStyleBold, 254, 4, 0, 0, 0};

// The main window's button colours: white text on blue.
const Gdiplus::Color kBody(255, 255, 255, 255), kFooter(255, 242, 245, 249), kText(255, 34, 34, 34);
const Gdiplus::Color kButtonNormal(255, 24, 128, 224), kButtonHot(255, 64, 152, 236),
    kButtonPressed(255, 16, 100, 184), kButtonText(255, 255, 255, 255);

BoxWatcher g_watcher = nullptr;
void* g_watcher_context = nullptr;

// GDI+ for the box's lifetime; nests with the kit's own start-up.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok_) Gdiplus::GdiplusShutdown(token_);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

struct BoxState {
    std::wstring body;  // the text as given
    std::wstring text, ok;  // line breaks are LF alone
    std::optional<TextFont> font;
    MessageBoxLayout layout;  // with the text as drawn
    RECT button{};
    bool hot = false, pressed = false, tracking = false;
    int result = 0;
    std::vector<HWND> disabled;  // the windows this box disabled, to enable exactly those again
};

// The primary screen's work area: the screen less the taskbar and docked bars.
RECT WorkArea() {
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left || work.bottom <= work.top)
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return work;
}

// The box as large as its text needs, but with its frame inside `work`.
void Layout(BoxState& box, const RECT& work, const SIZE& frame) {
    const FontMeasure measure(*box.font);
    box.layout = LayOutMessageBox(box.text, measure, work.right - work.left - frame.cx,
                                  work.bottom - work.top - frame.cy);
    const kit::Box& b = box.layout.button;
    box.button = RECT{b.left, b.top, b.left + b.width, b.top + b.height};
}

void RoundedRect(Gdiplus::GraphicsPath& path, const RECT& r, float radius) {
    const float d = radius * 2, l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float w = static_cast<float>(r.right - r.left - 1), h = static_cast<float>(r.bottom - r.top - 1);
    path.AddArc(l, t, d, d, 180, 90);
    path.AddArc(l + w - d, t, d, d, 270, 90);
    path.AddArc(l + w - d, t + h - d, d, d, 0, 90);
    path.AddArc(l, t + h - d, d, d, 90, 90);
    path.CloseFigure();
}

void Paint(HWND hwnd, BoxState& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    {
        const MessageBoxLayout& layout = box.layout;
        Gdiplus::Bitmap canvas(layout.width, layout.height, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics g(&canvas);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.Clear(kBody);
            Gdiplus::SolidBrush footer(kFooter);
            g.FillRectangle(&footer, 0, layout.footer_top, layout.width, layout.height - layout.footer_top);
            Gdiplus::GraphicsPath shape;
            RoundedRect(shape, box.button, 4);
            Gdiplus::SolidBrush fill(box.pressed && box.hot ? kButtonPressed : box.hot ? kButtonHot : kButtonNormal);
            g.FillPath(&fill, &shape);
        }
        PaintText(canvas, layout.text_box, layout.text, *box.font, kText, TextRules{Align::Near, Align::Near, true});
        const RECT& b = box.button;
        PaintText(canvas, kit::Box{b.left, b.top, b.right - b.left, b.bottom - b.top}, box.ok, *box.font, kButtonText,
                  TextRules{Align::Centre, Align::Centre, false});
        Gdiplus::Graphics screen(dc);
        screen.DrawImage(&canvas, 0, 0, layout.width, layout.height);
    }
    EndPaint(hwnd, &ps);
}

bool OverButton(const BoxState& box, LPARAM lp) {
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    return PtInRect(&box.button, p) != FALSE;
}

void SetHot(HWND hwnd, BoxState& box, bool hot) {
    if (box.hot == hot) return;
    box.hot = hot;
    InvalidateRect(hwnd, &box.button, FALSE);
}

void EnableAgain(BoxState& box) {
    for (HWND w : box.disabled)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    box.disabled.clear();
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    }
    auto* box = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!box) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd, *box);
        return 0;
    case WM_MOUSEMOVE:
        if (!box->tracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
            box->tracking = TrackMouseEvent(&track) != FALSE;
        }
        SetHot(hwnd, *box, OverButton(*box, lp));
        return 0;
    case WM_MOUSELEAVE:
        box->tracking = false;
        SetHot(hwnd, *box, false);
        return 0;
    case WM_LBUTTONDOWN:
        if (OverButton(*box, lp)) {
            box->pressed = true;
            SetHot(hwnd, *box, true);
            SetCapture(hwnd);
            InvalidateRect(hwnd, &box->button, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (box->pressed) {
            box->pressed = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, &box->button, FALSE);
            if (OverButton(*box, lp)) {
                box->result = 1;
                SendMessageW(hwnd, WM_CLOSE, 0, 0);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (box->pressed) {
            box->pressed = false;
            InvalidateRect(hwnd, &box->button, FALSE);
        }
        return 0;
    case WM_CLOSE:
        // Enabled again before the box goes, so Windows hands the activation back to the
        // program's window rather than to another program's.
        EnableAgain(*box);
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        EnableAgain(*box);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool RegisterBoxClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = &BoxProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

struct Enabled {
    HWND self;
    std::vector<HWND>* found;
};

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM lp) {
    auto* e = reinterpret_cast<Enabled*>(lp);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (hwnd != e->self && process == GetCurrentProcessId() && IsWindowEnabled(hwnd)) e->found->push_back(hwnd);
    return TRUE;
}

}  // namespace

void WatchBoxes(BoxWatcher watcher, void* context) {
    g_watcher = watcher;
    g_watcher_context = context;
}

// Style 0 is the only one the program shows: one "确定" and no icon; no other set is offered.
int exui_xinxikuangEX_qitamingling(const char* text, int /*style*/, const char* title) {
    GdiplusSession gdiplus;
    BoxState box;
    box.body = rt::win::Wide(text);
    for (std::size_t i = 0; i < box.body.size(); ++i) {
        if (box.body[i] != L'\r') box.text += box.body[i];
        else if (i + 1 == box.body.size() || box.body[i + 1] != L'\n') box.text += L'\n';
    }
    box.ok = rt::win::Wide(kOk);
    box.font.emplace(kBoxFont);
    RECT frame{};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const RECT work = WorkArea();
    Layout(box, work, SIZE{frame.right - frame.left, frame.bottom - frame.top});
    if (!RegisterBoxClass()) return 0;

    const int w = box.layout.width + frame.right - frame.left, h = box.layout.height + frame.bottom - frame.top;
    // Centred on the screen as always; moved only when that would put part of it past the work area.
    const POINT centred = rt::win::CentredOnScreen(w, h);
    const kit::Point at = MoveInside(kit::Point{centred.x, centred.y}, w, h,
                                     kit::Box{work.left, work.top, work.right - work.left, work.bottom - work.top});
    HWND hwnd = CreateWindowExW(kExStyle, kClassName, rt::win::Wide(title).c_str(), kStyle, at.x, at.y, w, h, nullptr,
                                nullptr, GetModuleHandleW(nullptr), &box);
    if (!hwnd) return 0;

    Enabled enabled{hwnd, &box.disabled};
    EnumWindows(&CollectEnabled, reinterpret_cast<LPARAM>(&enabled));
    for (HWND other : box.disabled) EnableWindow(other, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);

    if (g_watcher) {
        const OpenBox open{hwnd, box.body.c_str(), (box.button.left + box.button.right) / 2,
                           (box.button.top + box.button.bottom) / 2, box.layout.text.c_str()};
        g_watcher(open, g_watcher_context);
    }

    MSG msg;
    while (IsWindow(hwnd)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // A quit request ends the box too; the loop that waits for it still gets it.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            if (IsWindow(hwnd)) SendMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return box.result;
}

}  // namespace kit
