// The status bar ("msctls_statusbar32"): a row of parts along the bottom of its parent, each with
// a text (or drawn by the owner, SBT_OWNERDRAW), or in simple mode one text across the bar. Parts
// are given by their right edges (-1: to the bar's end). Clicks send NM_CLICK, NM_DBLCLK and
// NM_RCLICK (NMMOUSE: the part in dwItemSpec). Unless CCS_NOPARENTALIGN says otherwise the bar
// lines the bottom of its parent whenever it is sized.
#pragma once

#include "platform/ui/Controls/ControlBars.h"
#include "platform/ui/Messages.h"

inline constexpr const char* STATUSCLASSNAME = "msctls_statusbar32";

constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr DWORD SBARS_TOOLTIPS = 0x0800;

constexpr UINT SB_SETTEXT = WM_USER + 1; // wParam: part | SBT_ flags (part 255: simple mode)
constexpr UINT SB_GETTEXT = WM_USER + 2; // result: MAKELONG(length, SBT_ flags)
constexpr UINT SB_GETTEXTLENGTH = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4; // wParam: count; lParam: int[] of right edges
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETBORDERS = WM_USER + 7;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;
constexpr UINT SB_SETBKCOLOR = CCM_SETBKCOLOR;

constexpr WPARAM SBT_OWNERDRAW = 0x1000;
constexpr WPARAM SBT_NOBORDERS = 0x0100;
constexpr WPARAM SBT_POPOUT = 0x0200;
constexpr WPARAM SB_SIMPLEID = 0x00FF;

struct NMMOUSE {
    NMHDR hdr;
    ULONG_PTR dwItemSpec = 0;
    ULONG_PTR dwItemData = 0;
    POINT pt;
    LPARAM dwHitInfo = 0;
};
