// The kit's own message box, with which the switcher reports the end of its file work. It is a
// top-level window of its own that blocks the rest of the program while it is open, the way
// a modal box does, but drawn in the kit's look.
#pragma once

namespace kit {

// Shows `text` under the window title `title` and returns only once the box is gone, with the
// number of the button chosen: 1 for "确定", 0 when it was closed otherwise. Style 0, the one the program uses: one button "确定", no
// icon. The box has no owner, stays on top, is centred on the primary screen and disables the
// process's other top-level windows until it closes; Enter and Esc do not press "确定". It
// never reaches past the screen's work area: a text too long for that is shown shortened,
// and a box that would cross the area's edge is moved inside.
int exui_xinxikuangEX_qitamingling(const char* text, int style, const char* title);

// What a test sees of a box that has just appeared (Windows only).
struct OpenBox {
    void* window;            // the box's HWND
    const wchar_t* body;     // the text, converted from GBK
    int button_x, button_y;  // centre of "确定", in the box's client coordinates
    const wchar_t* shown;    // the text as drawn, line breaks LF alone: shortened when too long for the screen
};
using BoxWatcher = void (*)(const OpenBox& box, void* context);

// Test seam: `watcher` is called with every box once it is shown, before the box's message
// loop runs, so an in-process test can read it and answer it with posted input. Null stops.
void WatchBoxes(BoxWatcher watcher, void* context);

}  // namespace kit
