// The progress bar ("msctls_progress32"): a position within a range shown as a filled part of the
// bar, in blocks or (PBS_SMOOTH) smoothly, left to right or (PBS_VERTICAL) bottom to top.
// PBM_STEPIT past the end starts over from the beginning.
#pragma once

#include "platform/ui/Controls/ControlBars.h"
#include "platform/ui/Messages.h"

inline constexpr const char* PROGRESS_CLASS = "msctls_progress32";

constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

constexpr UINT PBM_SETRANGE = WM_USER + 1; // lParam: MAKELPARAM(low, high); result: the old range
constexpr UINT PBM_SETPOS = WM_USER + 2;   // result: the old position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6; // wParam: low; lParam: high
constexpr UINT PBM_GETRANGE = WM_USER + 7;   // wParam: TRUE for the low end; lParam: PBRANGE*
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;

struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};
