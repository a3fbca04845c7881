// The kit's message box as a real window under Wine, over the program's real main window:
// its title and text, its place and styles, the program blocked while it is open and enabled
// again after "确定", the keys and half-clicks that must not close it, and a text far too long
// for the screen, which must still leave the whole box and "确定" on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/message_box.h"
#include "platform/runtime/runtime.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "switcher/texts.h"
#include "tests/wine/support/support_win.h"

namespace {

using namespace testing_support;

// Steps run one per timer tick inside the box's own message loop, so each one sees what the
// messages posted by the one before did.
std::vector<std::function<void()>> g_steps;
std::size_t g_next_step = 0;

void CALLBACK RunNextStep(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_next_step >= g_steps.size()) {
        KillTimer(nullptr, id);
        return;
    }
    g_steps[g_next_step++]();
}

void RunStepsWhileOpen(std::vector<std::function<void()>> steps) {
    g_steps = std::move(steps);
    g_next_step = 0;
    SetTimer(nullptr, 0, 60, &RunNextStep);
}

void PostKey(HWND hwnd, WPARAM key) {
    PostMessageW(hwnd, WM_KEYDOWN, key, 1);
    PostMessageW(hwnd, WM_KEYUP, key, 0xC0000001);
}

std::wstring TitleOf(HWND hwnd) {
    wchar_t title[256]{};
    GetWindowTextW(hwnd, title, 256);
    return title;
}

// Pixels darker than mid grey in a client rectangle: the drawn text.
int DarkPixels(HWND hwnd, RECT r) {
    HDC dc = GetDC(hwnd);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
        }
    ReleaseDC(hwnd, dc);
    return dark;
}

class KitBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = LoadProgram(host);
        ASSERT_NE(main, nullptr);
        Pump(60);
    }
    void TearDown() override {
        kit::WatchBoxes(nullptr, nullptr);
        testing_support::EndProgram();
    }
    TestHost host;
    HWND main = nullptr;
};

struct Seen {
    kit::OpenBox box{};
    std::wstring title, body, shown;
    RECT rect{}, client{};
    LONG style = 0, ex_style = 0;
    HWND owner = nullptr;
    bool main_enabled = true, other_disabled_window_enabled = true;
    bool open_after_keys = false, open_after_half_click = false;
    bool main_enabled_after_keys = true;
    int dark_text_pixels = 0;
};

TEST_F(KitBoxTest, ShowsCentredOnTopAndBlocksTheProgramUntilOkIsClicked) {
    // A window that was disabled before the box opened must stay disabled after it closes.
    HWND disabled = CreateWindowExW(0, L"STATIC", L"disabled before", WS_OVERLAPPED | WS_DISABLED, 0, 0, 50, 50,
                                    nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(disabled, nullptr);
    static Seen seen;
    seen = {};
    kit::WatchBoxes(
        [](const kit::OpenBox& box, void* context) {
            HWND w = static_cast<HWND>(box.window);
            HWND main = *static_cast<HWND*>(context);
            seen.box = box;
            seen.title = TitleOf(w);
            seen.body = box.body;
            seen.shown = box.shown;
            GetWindowRect(w, &seen.rect);
            GetClientRect(w, &seen.client);
            seen.style = GetWindowLongW(w, GWL_STYLE);
            seen.ex_style = GetWindowLongW(w, GWL_EXSTYLE);
            seen.owner = GetWindow(w, GW_OWNER);
            seen.main_enabled = IsWindowEnabled(main) != FALSE;
            seen.other_disabled_window_enabled = IsWindowEnabled(FindWindowW(L"STATIC", L"disabled before")) != FALSE;
            const int bx = box.button_x, by = box.button_y;
            RunStepsWhileOpen({
                [w] {
                    seen.dark_text_pixels = DarkPixels(w, RECT{0, 0, seen.client.right, seen.box.button_y - 20});
                    PostKey(w, VK_RETURN);
                    PostKey(w, VK_ESCAPE);
                    PostKey(w, VK_SPACE);
                },
                [w, main, bx, by] {
                    seen.open_after_keys = IsWindow(w) && IsWindowVisible(w);
                    seen.main_enabled_after_keys = IsWindowEnabled(main) != FALSE;
                    // Pressed on the button, released beside it: no click.
                    PostMouse(w, WM_MOUSEMOVE, bx, by);
                    PostMouse(w, WM_LBUTTONDOWN, bx, by, MK_LBUTTON);
                    PostMouse(w, WM_MOUSEMOVE, bx, 5, MK_LBUTTON);
                    PostMouse(w, WM_LBUTTONUP, bx, 5);
                },
                [w, bx, by] {
                    seen.open_after_half_click = IsWindow(w) && IsWindowVisible(w);
                    PostClick(w, bx, by);
                },
            });
        },
        &main);

    const int result = kit::exui_xinxikuangEX_qitamingling(switcher::kOldInterfaceDone, 0, switcher::kClosingTitle);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen.title, L"Tarnoviq\x63D0\x793A :");                             // Tarnoviq提示 :
    EXPECT_EQ(seen.body, L"\x8001\x754C\x9762\x6062\x590D\x5B8C\x6210\x3001\x3001");  // 老界面恢复完成、、
    EXPECT_EQ(seen.shown, seen.body);
    const int w = seen.rect.right - seen.rect.left, h = seen.rect.bottom - seen.rect.top;
    EXPECT_EQ(seen.rect.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    EXPECT_EQ(seen.rect.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    EXPECT_TRUE(seen.ex_style & WS_EX_TOPMOST);
    EXPECT_EQ(seen.style & (WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS), WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_FALSE(seen.main_enabled);
    EXPECT_FALSE(seen.other_disabled_window_enabled);
    EXPECT_GT(seen.dark_text_pixels, 30) << "the text was not drawn";
    EXPECT_TRUE(seen.open_after_keys) << "Enter, Esc or Space closed the box";
    EXPECT_FALSE(seen.main_enabled_after_keys);
    EXPECT_TRUE(seen.open_after_half_click) << "a press released beside the button closed the box";

    EXPECT_FALSE(IsWindow(static_cast<HWND>(seen.box.window)));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindowEnabled(disabled)) << "a window disabled before the box was enabled by it";
    DestroyWindow(disabled);
}

TEST_F(KitBoxTest, SizedToItsText) {
    static std::vector<RECT> clients;
    clients.clear();
    kit::WatchBoxes(
        [](const kit::OpenBox& box, void*) {
            RECT r{};
            GetClientRect(static_cast<HWND>(box.window), &r);
            clients.push_back(r);
            PostClick(static_cast<HWND>(box.window), box.button_x, box.button_y);
        },
        nullptr);
    // 老界面恢复失败： and a long path with Windows' reason on the lines after it
    const std::string long_text = std::string(switcher::kOldInterfaceFailed) +
                                  "\r\nD:\\GAMES\\\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB\\A VERY LONG FOLDER NAME THAT "
                                  "GOES ON AND ON AND ON\\Game\\vosqenta.zip\r\nThere is not enough space on the disk.";
    EXPECT_EQ(kit::exui_xinxikuangEX_qitamingling(switcher::kStockInterfaceDone, 0, switcher::kClosingTitle), 1);
    EXPECT_EQ(kit::exui_xinxikuangEX_qitamingling(long_text.c_str(), 0, switcher::kClosingTitle), 1);
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_GT(clients[1].right, clients[0].right);
    EXPECT_GT(clients[1].bottom, clients[0].bottom + 30);
    EXPECT_TRUE(IsWindowEnabled(main));
}

// A failure box naming an install path of about 2,500 characters on the harness's 1366 x 768
// screen: as drawn it was 780 pixels tall and stood partly above the screen, caption and
// "确定" out of reach.
TEST_F(KitBoxTest, ABoxForAPathLongerThanTheScreenStaysOnItAndOkClosesIt) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    std::string path = "C:\\Games";
    for (int i = 1; path.size() < 2480; ++i)
        path += (i % 3 ? "\\LongFolderName" : "\\Folder with spaces ") + std::to_string(i);
    path += "\\LastFolder\\Game";
    const std::string reason = "The system cannot find the path specified.";
    const std::string text = std::string(switcher::kOldInterfaceFailed) + "\r\n" + path + "\r\n" + reason;

    struct Long {
        HWND box = nullptr;
        RECT rect{}, work{}, button{};
        std::wstring body, shown;
        HWND at_button = nullptr;  // the window a real click on "确定" reaches
    };
    static Long seen;
    seen = {};
    kit::WatchBoxes(
        [](const kit::OpenBox& box, void*) {
            HWND w = static_cast<HWND>(box.window);
            seen.box = w;
            seen.body = box.body;
            seen.shown = box.shown;
            GetWindowRect(w, &seen.rect);
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &seen.work, 0);
            POINT centre{box.button_x, box.button_y};
            ClientToScreen(w, &centre);
            seen.button = RECT{centre.x - 44, centre.y - 15, centre.x + 44, centre.y + 15};  // 88 x 30
            seen.at_button = WindowFromPoint(centre);
            PostClick(w, box.button_x, box.button_y);
        },
        nullptr);

    const int result = kit::exui_xinxikuangEX_qitamingling(text.c_str(), 0, switcher::kClosingTitle);

    ASSERT_NE(seen.box, nullptr);
    const auto inside = [](const RECT& r, const RECT& area) {
        return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
    };
    EXPECT_TRUE(inside(seen.rect, seen.work))
        << "box at " << seen.rect.left << "," << seen.rect.top << " " << seen.rect.right - seen.rect.left << "x"
        << seen.rect.bottom - seen.rect.top << ", work area " << seen.work.right << "x" << seen.work.bottom;
    EXPECT_TRUE(inside(seen.button, seen.work)) << "确定 at " << seen.button.left << "," << seen.button.top;
    EXPECT_TRUE(inside(seen.button, seen.rect));
    EXPECT_EQ(seen.at_button, seen.box) << "确定 is covered";
    // The text is shortened in the path's middle: head, drive and file, and reason all stay.
    const std::wstring head = L"\x8001\x754C\x9762\x6062\x590D\x5931\x8D25\xFF1A";  // 老界面恢复失败：
    EXPECT_EQ(seen.shown.rfind(head + L"\nC:\\Games\\LongFolderName1\\", 0), 0u);
    EXPECT_TRUE(seen.shown.ends_with(L"\\LastFolder\\Game\nThe system cannot find the path specified."));
    EXPECT_NE(seen.shown.find(L'\x2026'), std::wstring::npos);
    EXPECT_LT(seen.shown.size(), seen.body.size());

    EXPECT_EQ(result, 1) << "确定 did not close the box";
    EXPECT_FALSE(IsWindow(seen.box));
    EXPECT_TRUE(IsWindowEnabled(main));
}

}  // namespace
