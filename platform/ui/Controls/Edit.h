// The "EDIT" control: single-line and multi-line text entry with selection, caret, clipboard and
// one level of undo.
//
// Units: positions and counts in the messages (EM_GETSEL, EM_SETSEL, EM_LINEINDEX,
// EM_LINELENGTH, EM_LINEFROMCHAR, EM_LIMITTEXT, EM_POSFROMCHAR, EM_CHARFROMPOS ...) count
// characters - Unicode code points - of the text, never bytes: a Chinese character is one
// position, and no position falls inside a character. Text going in and out (WM_SETTEXT,
// WM_GETTEXT, EM_REPLACESEL, EM_GETLINE) is UTF-8, and the sizes of text buffers (WM_GETTEXT,
// WM_GETTEXTLENGTH, EM_GETLINE's first WORD) count its bytes. A line break in a multi-line
// control is "\r\n", two positions.
//
// Notifications (WM_COMMAND to the parent): EN_UPDATE then EN_CHANGE after every change of the
// text by the user or by EM_REPLACESEL / WM_UNDO (and by WM_SETTEXT for single-line controls),
// EN_MAXTEXT when an insertion was cut at the limit, EN_SETFOCUS / EN_KILLFOCUS,
// EN_HSCROLL / EN_VSCROLL after scrolling with a scroll bar.
//
// Undo (Ctrl+Z, Alt+Backspace, EM_UNDO) keeps the last operation (a run of typing counts as one);
// undoing twice redoes. The text an undo brings back is selected.
//
// Text the user selects is the PRIMARY selection while it stays selected (PrimarySelection.h); a
// middle click puts the caret at the click and pastes the PRIMARY selection there, as one edit
// (a read-only box takes nothing). Every paste - Ctrl+V, Shift+Insert and the middle click -
// reaches the control as WM_PASTE, so that a control over it checks them all in one place.
#pragma once

#include "platform/ui/Window.h"

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000; // only digits can be typed or pasted

constexpr UINT EM_GETSEL = 0x00B0; // wParam, lParam: DWORD* start/end; result MAKELONG(start, end)
constexpr UINT EM_SETSEL = 0x00B1; // wParam start (-1: no selection), lParam end (-1: text end)
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_SETRECTNP = 0x00B4;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_GETTHUMB = 0x00BE;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2; // wParam: can be undone; lParam: UTF-8 text
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_FMTLINES = 0x00C8;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETTABSTOPS = 0x00CB;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETMARGINS = 0x00D3; // wParam EC_ flags, lParam MAKELONG(left, right)
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;

constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD EN_HSCROLL = 0x0601;
constexpr WORD EN_VSCROLL = 0x0602;
