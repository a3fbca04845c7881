// The skin kit as a program's declaration hands it to the run time, kept free of Windows
// types so the declaration builds everywhere: the Windows kit defines it, and natively the
// fake kit of platform/fake stands in for it.
#pragma once

#include "platform/runtime/units.h"

namespace kit {

// Named "EX_UI界面库" (GBK), the name programs declare it by.
extern const rt::Library kKitLibrary;

// The events the kit's units raise through the run time, by kind; each event number counts
// per kind, and arguments are 32-bit integers.
// ButtonEx, event 0: a click (the click rule), no arguments. It comes before the button's
// release notification, so the button still looks pressed while a handler runs.
inline constexpr int kButtonClickEvent = 0;
// WindowEx, event 0: a click on one of its caption buttons, raised before the button's command
// runs (the command is skipped when a handler has ended the window). One argument: the
// button's index, 0 the drop-down arrow, 1 minimise, 2 close.
inline constexpr int kCaptionButtonEvent = 0;

}  // namespace kit
