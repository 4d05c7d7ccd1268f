// The "COMBOBOX" control: a selection field over a list. CBS_SIMPLE shows an edit above a list
// that is always there; CBS_DROPDOWN an edit with a button that drops the list down;
// CBS_DROPDOWNLIST a field that shows the selected row, with the same button. The edit of the
// first two is an "EDIT" child with the id 1001. The list is a list box (LISTBOX.h), sorted with
// CBS_SORT and owner-drawn with CBS_OWNERDRAWFIXED (the owner also draws the selection field,
// itemState ODS_COMBOBOXEDIT).
//
// The height a drop-down combo is given (at creation or by moving it) is the height of the field
// and the dropped list together; the window itself keeps the field's height. CB_SETDROPPEDWIDTH
// widens the dropped list beyond the combo.
//
// Notifications (WM_COMMAND): CBN_SETFOCUS / CBN_KILLFOCUS when the focus enters or leaves the
// combo (its edit included); CBN_EDITUPDATE then CBN_EDITCHANGE when the user changes the edit's
// text; CBN_DROPDOWN before the list drops; CBN_SELCHANGE when the user changes the selection
// (a click in the list, the arrow keys, typing in a drop-down list); CBN_SELENDOK when the list
// closes with a choice (a click, Enter) and CBN_SELENDCANCEL when it closes without one (Escape,
// a click elsewhere, the wheel turned over another window, losing the focus: the selection goes
// back to what it was), each followed by CBN_CLOSEUP; CBN_DBLCLK from the list of a simple combo.
//
// Keys: F4 and Alt+Down or Alt+Up open and close the list; the arrows change the selection.
#pragma once

#include "platform/base/Types.h"

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_OEMCONVERT = 0x0080;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr DWORD CBS_UPPERCASE = 0x2000;
constexpr DWORD CBS_LOWERCASE = 0x4000;

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142; // lParam: MAKELPARAM(start, end)
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_SETITEMHEIGHT = 0x0153; // wParam -1: the selection field; 0: the list's rows
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_SETEXTENDEDUI = 0x0155;
constexpr UINT CB_GETEXTENDEDUI = 0x0156;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETTOPINDEX = 0x015B;
constexpr UINT CB_SETTOPINDEX = 0x015C;
constexpr UINT CB_GETHORIZONTALEXTENT = 0x015D;
constexpr UINT CB_SETHORIZONTALEXTENT = 0x015E;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr UINT CB_INITSTORAGE = 0x0161;
constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;

constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1) & 0xFFFF;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

// The id of the edit inside simple and drop-down combo boxes.
constexpr int IDC_COMBO_EDIT = 1001;
