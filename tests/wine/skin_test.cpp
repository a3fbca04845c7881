// The skin element on the real window, loaded in-process under Wine: what the frameless
// window answers Windows, its region, units clipped below the caption band, the caption
// buttons' commands and the element's caption-button event, the window's destruction, and
// how often the window repaints idle and under a moving pointer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/kit/library.h"
#include "platform/kit/surface_win.h"
#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/window/main_window.h"
#include "tests/wine/support/support_win.h"

namespace {

using namespace testing_support;

constexpr int kW = 389, kH = 400;

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = LoadProgram(host);
        ASSERT_NE(hwnd, nullptr);
        surface = kit::Surface::Of(hwnd);
        ASSERT_NE(surface, nullptr);
        Pump(100);
    }
    void TearDown() override {
        testing_support::EndProgram();
    }
    // Moves the real pointer to (x, y) of the window, through Windows' input.
    void PointerTo(int x, int y) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = static_cast<LONG>(((r.left + x) * 65535LL + sx / 2) / (sx - 1));
        in.mi.dy = static_cast<LONG>(((r.top + y) * 65535LL + sy / 2) / (sy - 1));
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &in, sizeof in);
    }
    bool InRegion(int x, int y) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const bool has = GetWindowRgn(hwnd, region) != ERROR;
        const bool in = has && PtInRegion(region, x, y);
        DeleteObject(region);
        return in;
    }
    TestHost host;
    HWND hwnd = nullptr;
    kit::Surface* surface = nullptr;
};

TEST_F(SkinTest, FramelessAllClientAndNoEdgeSizes) {
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, kW);
    EXPECT_EQ(client.bottom, kH);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Edges, corners, the caption band and the middle: all of it is client area to Windows.
    const POINT points[] = {{0, 0},   {kW - 1, 0},   {0, kH - 1}, {kW - 1, kH - 1}, {0, 200},
                            {kW - 1, 200}, {200, kH - 1}, {200, 0}, {100, 10},  {200, 200}};
    for (POINT p : points)
        EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + p.x, r.top + p.y)), HTCLIENT)
            << p.x << "," << p.y;
    EXPECT_NE(GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DBLCLKS, 0);
    EXPECT_EQ(GetClassLongPtrW(hwnd, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), 0);
}

TEST_F(SkinTest, RegionCutsTheCornersOnFirstShowAndAfterARestore) {
    const POINT cut[] = {{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}};
    const POINT kept[] = {{1, 0}, {0, 1}, {2, 0}, {200, 0}, {0, 200}, {200, 200}, {kW - 1, 200}, {200, kH - 1}};
    for (POINT p : cut) EXPECT_FALSE(InRegion(p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : kept) EXPECT_TRUE(InRegion(p.x, p.y)) << p.x << "," << p.y;

    ShowWindow(hwnd, SW_MINIMIZE);
    Pump(50);
    ShowWindow(hwnd, SW_RESTORE);
    Pump(50);
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, kW);
    EXPECT_EQ(r.bottom - r.top, kH);
    for (POINT p : cut) EXPECT_FALSE(InRegion(p.x, p.y)) << "after restore " << p.x << "," << p.y;
    EXPECT_TRUE(InRegion(200, 200));
}

// A unit that paints magenta wherever it may: over the whole window if nothing stopped it.
class EverywhereUnit final : public kit::Element {
public:
    kit::Box Bounds() const override { return {0, 0, kW, kH}; }
    bool TakesMouse() const override { return false; }
    void Paint(Gdiplus::Graphics& g) override {
        Gdiplus::SolidBrush magenta(Gdiplus::Color(255, 255, 0, 255));
        g.FillRectangle(&magenta, 0, 0, kW, kH);
    }
};

TEST_F(SkinTest, UnitsPaintOnlyInsideTheChildArea) {
    EverywhereUnit unit;
    surface->Add(&unit, kit::Layer::Child);
    Pump(120);
    HDC dc = GetDC(hwnd);
    struct Case {
        int x, y;
        bool magenta;
    };
    const Case cases[] = {{100, 10, false}, {100, 29, false}, {370, 10, false}, {1, 200, false},  {2, 200, false},
                          {386, 200, false}, {200, 397, false}, {200, 398, false}, {3, 30, true},  {385, 396, true},
                          {200, 200, true},  {100, 30, true}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPixel(dc, c.x, c.y) == RGB(255, 0, 255), c.magenta) << c.x << "," << c.y;
    ReleaseDC(hwnd, dc);
    surface->Remove(&unit);
    Pump(60);
}

// The frame is composed for the window's first size off the paint path; a window of another
// size gets a frame of its own: skin out to its new edges and the border along them.
TEST_F(SkinTest, AResizedWindowGetsAFrameOfItsNewSize) {
    constexpr int w = 320, h = 260;
    SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(120);
    HDC dc = GetDC(hwnd);
    auto grey_border = [](COLORREF c) {  // the outer pen, half transparent grey over black
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return std::abs(r - g) <= 2 && std::abs(g - b) <= 2 && r >= 50 && r <= 100;
    };
    auto skin = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 150; };  // not the black under it
    struct Case {
        int x, y;
        bool border;  // else skin
    };
    const Case cases[] = {{w - 1, 130, true}, {160, h - 1, true}, {0, 130, true}, {160, 0, true},
                          {w - 3, 130, false}, {160, h - 3, false}, {w - 10, h - 10, false}, {150, 150, false}};
    for (const Case& c : cases) {
        const COLORREF pixel = GetPixel(dc, c.x, c.y);
        EXPECT_TRUE(c.border ? grey_border(pixel) : skin(pixel))
            << c.x << "," << c.y << " is " << std::hex << pixel;
    }
    ReleaseDC(hwnd, dc);
}

TEST_F(SkinTest, MinimiseMakesTheWindowIconicAndDropDownDoesNothing) {
    PostClick(hwnd, 319, 11);  // the drop-down arrow
    Pump(300);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));

    PostClick(hwnd, 346, 11);  // minimise
    Pump(300);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(SkinTest, SizeQueriesGetTheAutomaticLimits) {
    MINMAXINFO mm{};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(mm.ptMinTrackSize.y, 30);
    EXPECT_GT(mm.ptMinTrackSize.x, 10 + 81);  // the caption text and the button row
    EXPECT_LT(mm.ptMinTrackSize.x, kW);
    EXPECT_EQ(mm.ptMaxTrackSize.x, work.right - work.left);
    EXPECT_EQ(mm.ptMaxTrackSize.y, work.bottom - work.top);
}

TEST_F(SkinTest, RepaintsNoneWhileIdleAndAtMostFiftyASecondUnderAMovingPointer) {
    PointerTo(-40, -40);  // off the window
    // Until the first paint, the pointer's leaving (which Wine reports late) and any fade
    // are over: half a second without a repaint.
    unsigned long before = surface->repaints();
    for (int i = 0; i < 10; ++i) {
        Pump(500);
        if (surface->repaints() == before) break;
        before = surface->repaints();
    }
    before = surface->repaints();
    DWORD start = GetTickCount();
    Pump(2000);
    const double idle_seconds = (GetTickCount() - start) / 1000.0;
    const double idle_rate = (surface->repaints() - before) / idle_seconds;

    // Every move puts the pointer on another element or off them all, so the hot element and
    // the fades change far more often than the tick can show.
    const POINT stops[] = {{373, 11}, {100, 10}, {346, 11}, {104, 350}, {319, 11}, {296, 350}, {200, 150}};
    before = surface->repaints();
    start = GetTickCount();
    int moves = 0;
    for (; GetTickCount() - start < 2000; ++moves) {
        PointerTo(stops[moves % 7].x, stops[moves % 7].y);
        Pump(2);
    }
    const double moving_seconds = (GetTickCount() - start) / 1000.0;
    const unsigned long moving = surface->repaints() - before;
    const double moving_rate = moving / moving_seconds;

    std::printf("repaints per second: idle %.1f over %.2f s; pointer moving %.1f over %.2f s (%lu repaints, %d moves)\n",
                idle_rate, idle_seconds, moving_rate, moving_seconds, moving, moves);
    RecordProperty("idle_repaints_per_second", std::to_string(idle_rate));
    RecordProperty("moving_repaints_per_second", std::to_string(moving_rate));
    EXPECT_EQ(idle_rate, 0.0);
    EXPECT_GT(moving, 10ul) << "the moving pointer changed nothing on the window";
    // At most one repaint per 20 ms tick.
    EXPECT_LE(moving, static_cast<unsigned long>(moving_seconds * 50) + 1);
}

// ---- what the element raises, and its window's end -------------------------------------------

// Stands between the kit and the run time's entry: every record the kit raises is kept, with
// the run time's answer (whether a handler ran), then passed on unchanged.
rt::NotifyEntry g_run_time_entry = nullptr;
std::vector<rt::EventRecord> g_raised;
std::vector<std::intptr_t> g_answers;

std::intptr_t SpyEntry(int code, void* arg) {
    if (code == rt::kNotifyRaiseEvent && arg) g_raised.push_back(*static_cast<const rt::EventRecord*>(arg));
    const std::intptr_t answer = g_run_time_entry(code, arg);
    if (code == rt::kNotifyRaiseEvent) g_answers.push_back(answer);
    return answer;
}

std::intptr_t SpyNotify(int code, rt::NotifyEntry entry) {
    g_run_time_entry = entry;
    return kit::kKitLibrary.notify(code, &SpyEntry);
}

// What runs when the run time raises the window's event 2 (it is being destroyed).
std::function<void()> g_on_destroying;
void Destroying() {
    if (g_on_destroying) g_on_destroying();
}
const rt::Binding kDestroying[] = {{2, &Destroying}};

// The program's own description, its units unbound as ever, with the kit seen through the spy
// and a handler on the window's destruction event.
struct ObservedProgram {
    ObservedProgram()
        : records(switcher::kMainWindowDescription.records.begin(), switcher::kMainWindowDescription.records.end()) {
        for (rt::Record& r : records)
            if (r.id == switcher::kWindowRecord) r.bindings = kDestroying;
        description = {switcher::kMainWindow, records};
        windows[0] = &description;
        libraries[0] = switcher::kProgram.libraries[0];
        libraries[1] = {switcher::kProgram.libraries[1].name, &spy};
        program = {libraries, windows};
    }
    rt::Library spy{kit::kKitLibrary.name, kit::kKitLibrary.kinds, &SpyNotify};
    std::vector<rt::Record> records;
    rt::WindowDescription description{};
    const rt::WindowDescription* windows[1]{};
    rt::DeclaredLibrary libraries[2]{};
    rt::ProgramDeclaration program{};
};

class SkinEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_raised.clear();
        g_answers.clear();
        hwnd = LoadProgram(host, observed.program);
        ASSERT_NE(hwnd, nullptr);
        Pump(100);
    }
    void TearDown() override {
        g_on_destroying = nullptr;
        testing_support::EndProgram();
    }
    // The records the skin element raised, as "event:arguments".
    std::vector<std::string> SkinEvents() const {
        std::vector<std::string> out;
        for (const rt::EventRecord& r : g_raised) {
            if (r.unit_id != switcher::kSkinUnit) continue;
            EXPECT_EQ(r.window_id, switcher::kMainWindow);
            std::string e = std::to_string(r.event) + ":";
            for (int i = 0; i < r.arg_count; ++i) e += (i ? "," : "") + std::to_string(r.args[i]);
            out.push_back(e);
        }
        return out;
    }
    ObservedProgram observed;
    TestHost host;
    HWND hwnd = nullptr;
};

// Each caption button's click raises the element's event 0 with the button's index, through
// the run time's dispatch, where nothing is bound to it: no handler runs, and the only change
// is the button's own command.
TEST_F(SkinEventsTest, EachCaptionButtonRaisesTheCaptionButtonEventWithItsIndex) {
    PostClick(hwnd, 319, 11);  // the drop-down arrow
    Pump(300);
    EXPECT_EQ(SkinEvents(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsIconic(hwnd));

    PostClick(hwnd, 346, 11);  // minimise
    Pump(300);
    EXPECT_EQ(SkinEvents(), (std::vector<std::string>{"0:0", "0:1"}));
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    Pump(100);

    PostClick(hwnd, 373, 11);  // close
    Pump(300);
    EXPECT_EQ(SkinEvents(), (std::vector<std::string>{"0:0", "0:1", "0:2"}));
    EXPECT_FALSE(IsWindow(hwnd));

    ASSERT_EQ(g_answers.size(), g_raised.size());
    for (std::size_t i = 0; i < g_raised.size(); ++i) {
        if (g_raised[i].unit_id == switcher::kSkinUnit) {
            EXPECT_EQ(g_answers[i], 0) << "a handler ran for record " << i;
        }
    }
    EXPECT_TRUE(host.fatal_boxes.empty());
}

// Windows hides a visible top-level window before WM_DESTROY reaches it. This hook runs
// before the window procedure and shows the window again there, as a window still on the
// screen at that moment would be, so that only the element's own hide takes it off.
HWND g_show_at_destroy = nullptr;
bool g_shown_at_destroy = false;

LRESULT CALLBACK ShowAgainAtDestroy(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->message == WM_DESTROY && m->hwnd == g_show_at_destroy) {
        ShowWindow(m->hwnd, SW_SHOWNA);
        g_shown_at_destroy = IsWindowVisible(m->hwnd) != FALSE;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// While the window is destroyed it is off the screen, and the element draws nothing more,
// even when a handler of the destruction event runs a message loop with the window flagged.
TEST_F(SkinEventsTest, TheDestroyedWindowIsHiddenAndNoLongerDrawn) {
    kit::Surface* surface = kit::Surface::Of(hwnd);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(IsWindowVisible(hwnd));
    g_show_at_destroy = hwnd;
    g_shown_at_destroy = false;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &ShowAgainAtDestroy, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    bool ran = false, visible = true;
    unsigned long repaints = 0;
    g_on_destroying = [&] {
        ran = true;
        visible = IsWindowVisible(hwnd) != FALSE;
        const unsigned long before = surface->repaints();
        surface->Invalidate();
        Pump(150);
        repaints = surface->repaints() - before;
    };
    DestroyWindow(hwnd);
    UnhookWindowsHookEx(hook);
    g_show_at_destroy = nullptr;
    Pump(50);
    EXPECT_TRUE(g_shown_at_destroy) << "the window was not shown again at WM_DESTROY";
    EXPECT_TRUE(ran);
    EXPECT_FALSE(visible);
    EXPECT_EQ(repaints, 0ul);
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
