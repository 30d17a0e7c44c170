// GDI+ as the lean Windows headers allow it: it wants PROPID (objidl.h), and min and
// max in scope.
#pragma once

// clang-format off
#include <windows.h>
#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>
// clang-format on
