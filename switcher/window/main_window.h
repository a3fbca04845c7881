// The program's one window description: the window record and its six units, as data.
#pragma once

#include "platform/runtime/units.h"

namespace switcher {

extern const rt::WindowDescription kMainWindowDescription;

}  // namespace switcher
