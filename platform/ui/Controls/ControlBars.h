// Styles shared by the bars that line a window's edge (toolbars, status bars): where the bar goes
// in its parent and whether it sizes and places itself. A bar with CCS_TOP (toolbars) or
// CCS_BOTTOM (status bars) spans its parent's client width at that edge whenever it lays itself
// out; CCS_NOPARENTALIGN leaves the place to the owner and CCS_NORESIZE the size as well.
#pragma once

#include "platform/base/Types.h"

constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NOMOVEY = 0x0002;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_ADJUSTABLE = 0x0020;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD CCS_VERT = 0x0080;

constexpr UINT CCM_FIRST = 0x2000;
constexpr UINT CCM_SETBKCOLOR = CCM_FIRST + 1;
