// The up-down control ("msctls_updown32", a spin button): two arrows that step a position within
// a range, usually beside a buddy edit that shows it. The up arrow moves towards the range's
// upper end, which may be below the lower one (the default range is 100 down to 0, so that up
// decreases: templates that set no range rely on it).
//
// UDS_AUTOBUDDY takes the sibling made just before as the buddy; UDS_SETBUDDYINT writes each new
// position into the buddy as a plain decimal number (no thousands separator, so that
// GetDlgItemInt reads it back) and reads the buddy's number before stepping; UDS_ARROWKEYS lets
// Up and Down in the buddy step; UDS_ALIGNRIGHT / UDS_ALIGNLEFT place the control inside the
// buddy's edge; UDS_WRAP wraps round at the ends.
//
// Each step asks the parent first with UDN_DELTAPOS (a non-zero answer refuses it), then sends
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION and the new position in the high
// word, and SB_ENDSCROLL when the button is released. Holding an arrow repeats.
#pragma once

#include "platform/ui/Messages.h"

inline constexpr const char* UPDOWN_CLASS = "msctls_updown32";

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

constexpr UINT UDM_SETRANGE = WM_USER + 101;   // lParam: MAKELONG(upper, lower)
constexpr UINT UDM_GETRANGE = WM_USER + 102;   // result: MAKELONG(upper, lower)
constexpr UINT UDM_SETPOS = WM_USER + 103;     // lParam: MAKELONG(position, 0)
constexpr UINT UDM_GETPOS = WM_USER + 104;     // result: MAKELONG(position, error)
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111; // wParam: lower; lParam: upper
constexpr UINT UDM_GETRANGE32 = WM_USER + 112; // wParam, lParam: int* lower, upper
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114; // lParam: BOOL* error (the buddy holds no number)

constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

struct UDACCEL {
    UINT nSec = 0;
    UINT nInc = 1;
};
