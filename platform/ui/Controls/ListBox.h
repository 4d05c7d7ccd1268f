// The "LISTBOX" control: a scrolling list of text rows with single, multiple (LBS_MULTIPLESEL:
// a click toggles) or extended selection (LBS_EXTENDEDSEL: Shift extends from the anchor, Ctrl
// toggles), sorted or in insertion order, owner-drawn with fixed or variable row heights, and
// optionally a check list (LB_SETCHECKSTYLE) whose rows carry a two- or three-state check box.
//
// Notifications (WM_COMMAND, with LBS_NOTIFY): LBN_SELCHANGE when the user changes the selection
// (never for LB_SETCURSEL / LB_SETSEL), LBN_DBLCLK, LBN_SETFOCUS / LBN_KILLFOCUS; a check list
// sends CLBN_CHKCHANGE whenever the user changes a row's check box (a click on the box, or Space).
//
// Keyboard: the arrows, Page Up / Down, Home and End move the focused row (and the selection,
// except in multiple-selection lists, where Space toggles); typed characters find the next row
// whose text begins with what was typed in the last second. Lists with LBS_WANTKEYBOARDINPUT
// first offer keys to the parent (WM_VKEYTOITEM).
//
// A list made with WS_VSCROLL (WS_HSCROLL) shows that scroll bar whenever its rows do not fit its
// height (the horizontal extent its width), however often they came to fit and stopped again.
//
// Texts are UTF-8; LB_GETTEXTLEN counts bytes. Sorted lists order their texts as the user's
// Chinese locale does (pinyin order of the common characters, Latin letters without case).
#pragma once

#include "platform/ui/Messages.h"

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NODATA = 0x2000;
constexpr DWORD LBS_NOSEL = 0x4000;
constexpr DWORD LBS_COMBOBOX = 0x8000;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SELITEMRANGEEX = 0x0183;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185; // wParam: select; lParam: index (-1: all)
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F; // wParam: the row to search after (-1: from the start)
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETANCHORINDEX = 0x019C;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_INITSTORAGE = 0x01A8;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9; // result: row in the low word, 1 in the high word outside
// Check lists: the check box style (BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE; 0 for
// none) and each row's check state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
constexpr UINT LB_SETCHECKSTYLE = WM_USER + 1;
constexpr UINT LB_GETCHECKSTYLE = WM_USER + 2;
constexpr UINT LB_SETCHECK = WM_USER + 3; // wParam: row; lParam: state
constexpr UINT LB_GETCHECK = WM_USER + 4;

constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;

constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
constexpr WORD CLBN_CHKCHANGE = 40;

