// The real window loaded in-process under Wine: its place and size, the order of creation and
// showing, the click rule on real mouse messages, Esc, the close and the fatal load failure.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/window/main_window.h"
#include "tests/wine/support/support_win.h"

namespace {

using namespace testing_support;

// Counters bumped by the bound handlers below. SetUp zeroes them before each load, because Created
// already runs during LoadStartWindow.
int g_created = 0, g_use_old = 0, g_restore = 0, g_end = 0;
// Starts true, so a test that expects false shows that Created really ran and found the window
// hidden.
bool g_visible_at_created = true;
std::string g_label_at_created;

// Bound to the window record. It counts the call and notes whether the window is already visible,
// then runs the program's own created handler. Afterwards it reads the path label that handler
// filled.
void Created() {
    ++g_created;
    g_visible_at_created = IsWindowVisible(MainWindow()) != FALSE;
    switcher::OnWindowCreated();
    g_label_at_created = PathLabelText();
}
// What the next click on "使用旧版界面" does besides counting, as a handler would.
std::function<void()> g_on_use_old;

// Bound to the use-old button. After counting, it runs g_on_use_old if one is set, so a test can
// act from inside the click by pumping messages or destroying the window.
void UseOld() {
    ++g_use_old;
    if (g_on_use_old) g_on_use_old();
}
void Restore() { ++g_restore; }
void End() { ++g_end; }

// Static single-entry tables, so they outlive every CountingProgram whose records point at them.
const rt::Binding kCreated[] = {{0, &Created}};
const rt::Binding kUseOld[] = {{0, &UseOld}};
const rt::Binding kRestore[] = {{0, &Restore}};

// The real description with counting handlers in place of the program's.
struct CountingProgram {
    // Copies the real records so bindings can be swapped without touching the shared description.
    // Records matching none of the three ids keep their own bindings.
    CountingProgram() : records(switcher::kMainWindowDescription.records.begin(),
                                switcher::kMainWindowDescription.records.end()) {
        for (rt::Record& r : records) {
            if (r.id == switcher::kWindowRecord) r.bindings = kCreated;
            if (r.id == switcher::kUseOldButton) r.bindings = kUseOld;
            if (r.id == switcher::kRestoreButton) r.bindings = kRestore;
        }
        // description points at records, and windows[0] points at description, so a
        // CountingProgram must stay where it was built while the runtime uses it.
        description = {switcher::kMainWindow, records};
        windows[0] = &description;
        // The libraries come unchanged from the real program; only its single window is replaced.
        program = {switcher::kProgram.libraries, windows};
    }
    std::vector<rt::Record> records;
    rt::WindowDescription description{};
    const rt::WindowDescription* windows[1]{};
    rt::ProgramDeclaration program{};
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_created = g_use_old = g_restore = g_end = 0;
        rt::Attach(host, counting.program);
        rt::InitializeRunTime();
        rt::RegisterEndRoutine(&End);
        rt::LoadStartWindow(switcher::kMainWindow);
        hwnd = MainWindow();
        ASSERT_NE(hwnd, nullptr);
        // Dispatches the messages the load left queued, so each test starts from a shown, settled
        // window.
        Pump(60);
    }
    void TearDown() override {
        // Runs even after tests that already ran the loop and called EndProgram themselves.
        EndProgram();
    }
    CountingProgram counting;
    TestHost host;
    HWND hwnd = nullptr;
};

TEST_F(WindowTest, CentredAtItsSizeAndShownOnlyAfterTheCreatedHandler) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 389);
    EXPECT_EQ(r.bottom - r.top, 400);
    // Centred by integer division: on a 1024-wide screen, left is (1024 - 389) / 2 = 317.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 389) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 400) / 2);
    EXPECT_EQ(g_created, 1);
    // Created saw a hidden window, yet the window is visible now, so showing follows the handler.
    EXPECT_FALSE(g_visible_at_created);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    wchar_t title[64]{};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_STREQ(title, L"Tarnoviq\x8FD8\x539F\x754C\x9762");  // Tarnoviq还原界面
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    // No sizing border and no maximize box, so the size checked above stays fixed.
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    // WM_GETICON with ICON_BIG returns the big icon's handle, which is zero when none is set.
    EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) != 0);
}

TEST_F(WindowTest, ClickRuleOnRealMouseMessages) {
    // Mouse messages to post in client coordinates, with the expected call counts of each button's
    // handler.
    struct Case {
        const char* name;
        std::vector<std::tuple<UINT, int, int>> messages;
        int use_old, restore;
    };
    const int ux = 104, rx = 296, y = 350;  // the two buttons' centres
    // A click counts only when press and release land on the same button, even after leaving and
    // coming back. In the double-click case, the WM_LBUTTONDBLCLK press and its release add no
    // second click.
    const Case cases[] = {
        {"press and release on the same button",
         {{WM_MOUSEMOVE, ux, y}, {WM_LBUTTONDOWN, ux, y}, {WM_LBUTTONUP, ux, y}}, 1, 0},
        {"press on one, release on the other",
         {{WM_LBUTTONDOWN, ux, y}, {WM_MOUSEMOVE, rx, y}, {WM_LBUTTONUP, rx, y}}, 0, 0},
        {"press beside both, release on one", {{WM_LBUTTONDOWN, 200, 300}, {WM_LBUTTONUP, rx, y}}, 0, 0},
        {"off and back before the release",
         {{WM_LBUTTONDOWN, rx, y}, {WM_MOUSEMOVE, rx, 200}, {WM_MOUSEMOVE, rx, y}, {WM_LBUTTONUP, rx, y}}, 0, 1},
        {"double click", {{WM_LBUTTONDOWN, ux, y}, {WM_LBUTTONUP, ux, y}, {WM_LBUTTONDBLCLK, ux, y}, {WM_LBUTTONUP, ux, y}}, 1, 0},
    };
    for (const Case& c : cases) {
        // Reset per case, because all cases share one window.
        g_use_old = g_restore = 0;
        // MK_LBUTTON is set on presses and on moves, since every move here happens with the button
        // held. It is clear on releases, matching what Windows would send.
        for (auto [msg, x, yy] : c.messages)
            PostMouse(hwnd, msg, x, yy, msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_MOUSEMOVE ? MK_LBUTTON : 0);
        // Messages are only posted, so nothing happens until this pump dispatches them.
        Pump(30);
        EXPECT_EQ(g_use_old, c.use_old) << c.name;
        EXPECT_EQ(g_restore, c.restore) << c.name;
    }
}

// The click's handler runs before the button takes its release: while the handler's box is
// open (here: its message loop, which repaints the window) the button still looks pressed,
// and it turns hot only once the handler has returned.
TEST_F(WindowTest, AClickedButtonLooksPressedWhileItsHandlerRuns) {
    const int x = 104, y = 350;  // the centre of "使用旧版界面"
    auto look = [&] {  // below the caption, inside the button's border
        // GetDC gives a client-area DC, so the sampled point is in the same coordinates as the
        // mouse positions.
        HDC dc = GetDC(hwnd);
        const COLORREF c = GetPixel(dc, 48, 361);
        ReleaseDC(hwnd, dc);
        return c;
    };
    PostMouse(hwnd, WM_MOUSEMOVE, x, y);
    PostMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Pump(100);
    const COLORREF pressed = look();
    // Stays CLR_INVALID if the handler never ran, which then fails the comparison.
    COLORREF during = CLR_INVALID;
    g_on_use_old = [&] {
        Pump(100);
        during = look();
    };
    PostMouse(hwnd, WM_LBUTTONUP, x, y);
    // Delivers the release, which runs the handler and its inner pump. Clearing it afterwards
    // keeps later clicks from pumping.
    Pump(20);
    g_on_use_old = nullptr;
    Pump(100);
    EXPECT_EQ(g_use_old, 1);
    EXPECT_EQ(during, pressed) << std::hex << during << " " << pressed;
    // Compared with the pressed colour sampled before the release.
    EXPECT_NE(look(), pressed);  // hot, now that the handler has returned
}

// A handler may end the window, and the button with it: the release after the click is then
// never delivered.
TEST_F(WindowTest, AClickHandlerMayEndTheWindow) {
    g_on_use_old = [&] { DestroyWindow(hwnd); };
    PostClick(hwnd, 104, 350);
    Pump(60);
    g_on_use_old = nullptr;
    EXPECT_EQ(g_use_old, 1);
    EXPECT_FALSE(IsWindow(hwnd));
    // Destroying the window inside the click raises no runtime error box.
    EXPECT_TRUE(host.fatal_boxes.empty());
}

TEST_F(WindowTest, ShiftCtrlOrAltEscLeaveTheWindowOpen) {
    for (int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        BYTE keys[256]{};
        // SetKeyboardState sets this thread's key state, with bit 0x80 meaning down. The posted
        // Esc then sees the modifier as held. It is released after the pump, so the next modifier
        // and later tests start with it up.
        GetKeyboardState(keys);
        keys[modifier] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        Pump(20);
        keys[modifier] = 0;
        SetKeyboardState(keys);
        EXPECT_TRUE(IsWindow(hwnd)) << modifier;
    }
}

TEST_F(WindowTest, PlainEscClosesAndTheLoopEndsWithZeroAndEndRoutineOnce) {
    PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // Returns once the quit that follows closing the window arrives.
    rt::RunMessageLoop();
    EXPECT_FALSE(IsWindow(hwnd));
    // Closing alone does not run the end routine; EndProgram runs it once.
    EXPECT_EQ(g_end, 0);
    EXPECT_EQ(rt::EndProgram(), 0);
    EXPECT_EQ(g_end, 1);
}

TEST_F(WindowTest, CloseRequestEndsTheProgramWithZero) {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    rt::RunMessageLoop();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(rt::EndProgram(), 0);
    EXPECT_EQ(g_end, 1);
    // Closing fires neither button's handler.
    EXPECT_EQ(g_use_old + g_restore, 0);
}

TEST_F(WindowTest, QuitPostedFromElsewhereEndsTheLoopWithItsCode) {
    // Posted while the window is still open; the loop ends with this code and EndProgram returns
    // it.
    PostQuitMessage(7);
    rt::RunMessageLoop();
    EXPECT_EQ(rt::EndProgram(), 7);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(g_end, 1);
}

// ---- the path label, filled before the window first shows -----------------------------------

std::string g_label_at_show;
// Set on the first showing, so later WM_SHOWWINDOW messages leave the noted label alone.
bool g_shown = false;
HHOOK g_show_hook = nullptr;

// Reads the label as Windows shows the main window for the first time.
LRESULT CALLBACK NoteLabelAtShow(int code, WPARAM wp, LPARAM lp) {
    // For WH_CALLWNDPROC, lp points at the message about to be sent; a nonzero wParam on
    // WM_SHOWWINDOW means the window is being shown. The class name singles out the runtime's
    // window among others on the thread.
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->message == WM_SHOWWINDOW && m->wParam && !g_shown) {
        wchar_t cls[64]{};
        GetClassNameW(m->hwnd, cls, 64);
        if (wcscmp(cls, L"TarnoviqRuntimeWindow") == 0) {
            g_shown = true;
            g_label_at_show = PathLabelText();
        }
    }
    // Always chained, whatever the code or message.
    return CallNextHookEx(g_show_hook, code, wp, lp);
}

TEST(WindowLoad, ThePathLabelIsFilledBeforeTheWindowFirstShows) {
    constexpr wchar_t kKey[] = L"Software\\Tencent\\LOL";
    constexpr wchar_t kPath[] = L"c:\\tarnoviq\\window test";
    HKEY key = nullptr;
    // KEY_WOW64_32KEY writes the value in the 32-bit registry view.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // sizeof kPath counts the bytes of the wide array, including the terminating null that REG_SZ
    // expects.
    const LONG set = RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(kPath), sizeof kPath);
    ASSERT_EQ(set, ERROR_SUCCESS);

    g_created = 0;
    g_label_at_created.clear();
    g_label_at_show.clear();
    g_shown = false;
    // A hook on this thread, installed before the load so it sees the very first showing.
    g_show_hook = SetWindowsHookExW(WH_CALLWNDPROC, &NoteLabelAtShow, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_show_hook, nullptr);
    {
        CountingProgram counting;
        TestHost host;
        EXPECT_NE(LoadProgram(host, counting.program), nullptr);
        // Unhooked right after the load, before EndProgram tears the window down.
        UnhookWindowsHookEx(g_show_hook);
        EndProgram();
    }
    RegDeleteValueW(key, L"InstallPath");
    RegCloseKey(key);

    // The path as written, upper-cased. Both reads must match it, so the label is filled in
    // Created, before the window first shows.
    const std::string expected = "C:\\TARNOVIQ\\WINDOW TEST";
    EXPECT_EQ(g_created, 1);
    EXPECT_FALSE(g_visible_at_created);
    EXPECT_EQ(g_label_at_created, expected);
    EXPECT_TRUE(g_shown);
    EXPECT_EQ(g_label_at_show, expected);
}

TEST(WindowLoad, MissingDescriptionIsFatalWithTheRunTimeBox) {
    TestHost host;
    g_end = 0;
    // The real program, not the counting one, so no Created handler is bound.
    rt::Attach(host, switcher::kProgram);
    rt::InitializeRunTime();
    rt::RegisterEndRoutine(&End);
    int code = 0;
    try {
        // No window description is expected for this id. The fatal end surfaces here as
        // ProcessEnded, carrying the exit code.
        rt::LoadStartWindow(0x12345678);
    } catch (const ProcessEnded& e) {
        code = e.code;
    }
    EXPECT_EQ(code, -1);
    ASSERT_EQ(host.fatal_boxes.size(), 1u);
    // 运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n
    EXPECT_EQ(host.fatal_boxes[0],
              "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA"
              "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC\r\n");
    // The registered end routine does not run on this fatal load failure.
    EXPECT_EQ(g_end, 0);
    EXPECT_EQ(MainWindow(), nullptr);
}

}  // namespace
