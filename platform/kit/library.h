// The skin kit as a program's declaration hands it to the run time, kept free of Windows
// types so the declaration builds everywhere: the Windows kit defines it, and natively the
// fake kit of platform/fake stands in for it.
#pragma once

#include "platform/runtime/units.h"

namespace kit {

// Named "EX_UI界面库" (GBK), the name programs declare it by.
extern const rt::Library kKitLibrary;

}  // namespace kit
