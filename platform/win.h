// The one place that includes the Windows headers, so every Windows file sees the same
// definitions, and where gaps in the MinGW-w64 headers are patched.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>
// Security descriptors written as text, and read back from objects.
#include <sddl.h>
#include <aclapi.h>

#include <algorithm>
// GDI+'s C++ wrappers use unqualified min and max.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <objidl.h>
#include <gdiplus.h>
