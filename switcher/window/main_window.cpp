// The main window as data: records in stored order, the window settings, and each unit's own
// settings. The run time and the kit read it; nothing changes it while the program runs.
#include "switcher/window/main_window.h"

#include "platform/kit/settings.h"
#include "switcher/ids.h"
#include "switcher/program.h"
#include "window_pictures.h"  // generated from assets/pictures

namespace switcher {
namespace {

using rt::ByteView;
using rt::LibraryId;

// Gives the view the array's own length, taken from its type, so a picture array of 1024 bytes
// becomes a view of exactly 1024 bytes; no length is written by hand, and none can drift from the
// data.
template <std::size_t N>
constexpr ByteView View(const unsigned char (&a)[N]) {
    // N is narrowed to 32 bits because the view's length field is 32 bits wide; every picture
    // array passed here is much smaller than that limit.
    return ByteView{a, static_cast<std::uint32_t>(N)};
}

// 微软雅黑, bold 14 px, text alpha 254, glow of alpha 0 (which shows nothing).
constexpr kit::Font kWindowFont{"\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", 14, 1, 254, 6, 4, 0, 0};

// The settings of the window record itself. The first entry of kRecords points here, and the run
// time reads them when it loads the window. Pressing Esc closes the window, which ends the message
// loop that StartProgram runs.
constexpr rt::WindowSettings kWindowSettings{
    .border_kind = 2,
    .picture_mode = 1,
    .background_colour = 0xFF000000,
    .maximise_box = false,
    .minimise_box = true,
    .control_box = true,
    .start_position = 1,
    .movable = true,
    .music_mode = 0,
    .enter_moves_focus = false,
    .esc_closes = true,
    .f1_help = false,
    .help_context = 0,
    .in_taskbar = true,
    .drag_anywhere = false,
    .shape = 0,
    .topmost = false,
    .keep_caption_active = false,
    .class_name = "",
    .background_picture = View(pictures::kWindowBackground),
    .icon = {},
    .music = {},
    .title = "Tarnoviq\xBB\xB9\xD4\xAD\xBD\xE7\xC3\xE6",  // Tarnoviq还原界面
    .help_file = "",
};

// The settings of the skin unit, the last record. Its caption strip draws in kWindowFont and holds
// three buttons, each with four pictures: normal, hot, pressed and disabled. Each button carries
// the kit command that a click sends to the window.
constexpr kit::SkinSettings kSkin{
    .border_type = 0,
    .outer_border_argb = 0x96808080,
    .inner_border_argb = 0x8CFFFFFF,
    .border_picture = {},
    .background = View(pictures::kSkinBackground),
    .background_mode = 1,
    .caption_buttons =
        {
            {{View(pictures::kCaptionDropdownNormal), View(pictures::kCaptionDropdownHot),
              View(pictures::kCaptionDropdownPressed), View(pictures::kCaptionDropdownDisabled)},
             0, 0, kit::kCommandNone},
            {{View(pictures::kCaptionMinimiseNormal), View(pictures::kCaptionMinimiseHot),
              View(pictures::kCaptionMinimisePressed), View(pictures::kCaptionMinimiseDisabled)},
             0, 0, kit::kCommandMinimise},
            {{View(pictures::kCaptionCloseNormal), View(pictures::kCaptionCloseHot),
              View(pictures::kCaptionClosePressed), View(pictures::kCaptionCloseDisabled)},
             2, 0, kit::kCommandClose},
        },
    .show_icon = false,
    .show_caption_text = true,
    .show_caption_buttons = true,
    .edge_sizing = false,
    .drag_mode = 1,
    .children_over_caption = false,
    .size_limit_mode = 1,
    .layered = false,
    .layered_opacity = 255,
    .caption_font = kWindowFont,
    .caption_colour = 0,
    .window_shown = true,
    .opacity = 255,
    .min_width = -1,
    .min_height = -1,
    .max_width = -1,
    .max_height = -1,
    .caption_icon = View(pictures::kCaptionIcon),
    .caption_text = "Pelvorin",
    .pointers = {},
    .window_disabled = false,
    .fade = 1,
};

// Margins shared by every button picture: five pixels on each side.
constexpr kit::Margins kFive{5, 5, 5, 5};
// The hot and pressed pictures use this set in their second margin slot, with zero at the bottom
// instead of five.
constexpr kit::Margins kFiveOpenBottom{5, 5, 5, 0};

// Builds the settings that both buttons share, so the two differ only in their caption. Because
// the function is constexpr, both settings objects are fixed when the program is built.
constexpr kit::ButtonSettings Button(const char* caption) {
    return kit::ButtonSettings{
        .caption = caption,
        .skin =
            {
                {View(pictures::kButtonNormal), kFive, kFive},
                {View(pictures::kButtonHot), kFive, kFiveOpenBottom},
                {View(pictures::kButtonPressed), kFive, kFiveOpenBottom},
                {{}, kFive, kFive},  // disabled: the pressed picture stands in
            },
        .font = kWindowFont,
        .caption_colour = 0x00FFFFFF,
        .visible = true,
        .opacity = 255,
        .pointers = {},
        .disabled = false,
        .fade = 0,
    };
}

// This caption is the button whose bindings run OnUseOldInterface.
constexpr kit::ButtonSettings kUseOldButtonSettings =
    Button("\xCA\xB9\xD3\xC3\xBE\xC9\xB0\xE6\xBD\xE7\xC3\xE6");  // 使用旧版界面
// This caption is the button whose bindings run OnRestoreOfficialInterface.
constexpr kit::ButtonSettings kRestoreButtonSettings =
    Button("\xBB\xD6\xB8\xB4\xB9\xD9\xB7\xBD\xBD\xE7\xC3\xE6");  // 恢复官方界面

// Builds the settings that all three labels share. The callers pick the wrapping, the opacity, and
// the hot and pressed colours.
constexpr kit::LabelSettings Label(const char* text, bool wrap, int opacity, kit::Colour hot,
                                   kit::Colour pressed) {
    // Every label starts visible and enabled, with text colour 0 and background 0. Changing
    // kWindowFont here changes the caption and the buttons as well.
    return kit::LabelSettings{
        .text = text,
        .alignment = 4,
        .word_wrap = wrap,
        .mouse_pass_through = 0,
        .font = kWindowFont,
        .text_colour = 0,
        .background_argb = 0,
        .visible = true,
        .opacity = opacity,
        .colour_mode = 0,
        .hot_colour = hot,
        .pressed_colour = pressed,
        .pointers = {},
        .disabled = false,
    };
}

// The path label starts with no text and is never wrapped. Until OnWindowCreated writes the
// registry path into it, LabelIsEmpty reports true, and either button shows the empty-path box
// instead of switching.
constexpr kit::LabelSettings kPathLabelSettings = Label("", false, 200, 0, 0);
// A fixed heading above the path label; its text never changes while the program runs.
constexpr kit::LabelSettings kHeadingLabelSettings = Label(
    "\xB5\xB1\xC7\xB0\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB\xC4\xBF\xC2\xBC\xA3\xBA",  // 当前英雄联盟目录：
    true, 210, 0xFF0000, 0x0000FF);
// A fixed hint below the path; word wrap lets its long text fill the 352 × 64 box.
constexpr kit::LabelSettings kHintLabelSettings = Label(
    // 如果未显示当前路径请运行登陆一次英雄联盟再次打开即可！！ 进入游戏前点击使用旧版即可恢复老版本界面
    "\xC8\xE7\xB9\xFB\xCE\xB4\xCF\xD4\xCA\xBE\xB5\xB1\xC7\xB0\xC2\xB7\xBE\xB6\xC7\xEB\xD4\xCB"
    "\xD0\xD0\xB5\xC7\xC2\xBD\xD2\xBB\xB4\xCE\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB\xD4\xD9\xB4\xCE"
    "\xB4\xF2\xBF\xAA\xBC\xB4\xBF\xC9\xA3\xA1\xA3\xA1 \xBD\xF8\xC8\xEB\xD3\xCE\xCF\xB7\xC7\xB0"
    "\xB5\xE3\xBB\xF7\xCA\xB9\xD3\xC3\xBE\xC9\xB0\xE6\xBC\xB4\xBF\xC9\xBB\xD6\xB8\xB4\xC0\xCF"
    "\xB0\xE6\xB1\xBE\xBD\xE7\xC3\xE6",
    true, 180, 0xFF0000, 0x0000FF);

// Each binding list ties event number 0 of its record to one handler. Here the window record runs
// OnWindowCreated, which fills the path label.
constexpr rt::Binding kWindowBindings[] = {{0, &OnWindowCreated}};
// The restore button's list, which runs OnRestoreOfficialInterface.
constexpr rt::Binding kRestoreBindings[] = {{0, &OnRestoreOfficialInterface}};
// The use-old button's list, which runs OnUseOldInterface.
constexpr rt::Binding kUseOldBindings[] = {{0, &OnUseOldInterface}};

// The core library's unit kind for a window. It appears only in the first record, where the kit
// records use kit::kButtonEx, kit::kLabelEx and kit::kWindowEx.
constexpr int kCoreWindow = 1;

// Stored order: the window, then the units in descending order of identifier.
constexpr rt::Record kRecords[] = {
    {LibraryId::Core, kCoreWindow, kWindowRecord, "", {50, 50, 389, 400}, true, false, false, 0,
     kWindowBindings, &kWindowSettings},
    {LibraryId::Kit, kit::kButtonEx, kRestoreButton, "\xB0\xB4\xC5\xA5\x45X2", {232, 336, 128, 29},
     false, false, false, 0, kRestoreBindings, &kRestoreButtonSettings},
    {LibraryId::Kit, kit::kLabelEx, kHintLabel, "\xB1\xEA\xC7\xA9\x45X3", {16, 256, 352, 64}, false,
     false, false, 0, {}, &kHintLabelSettings},
    {LibraryId::Kit, kit::kButtonEx, kUseOldButton, "\xB0\xB4\xC5\xA5\x45X1", {40, 336, 128, 29},
     false, false, false, 0, kUseOldBindings, &kUseOldButtonSettings},
    {LibraryId::Kit, kit::kLabelEx, kHeadingLabel, "\xB1\xEA\xC7\xA9\x45X2", {120, 177, 138, 32},
     false, false, false, 0, {}, &kHeadingLabelSettings},
    {LibraryId::Kit, kit::kLabelEx, kPathLabel, "\xB1\xEA\xC7\xA9\x45X1", {14, 214, 357, 32}, false,
     false, false, 0, {}, &kPathLabelSettings},
    {LibraryId::Kit, kit::kWindowEx, kSkinUnit, "\xB4\xB0\xBF\xDA\x45X1", {0, 0, 60, 60}, false,
     false, false, 0, {}, &kSkin},
};

}  // namespace

// Pairs kMainWindow with the records above. kProgram lists this description, and StartProgram
// loads it by that same identifier through LoadStartWindow.
const rt::WindowDescription kMainWindowDescription{kMainWindow, kRecords};

}  // namespace switcher
