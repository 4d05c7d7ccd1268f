// The rich-edit control: formatted text editing on the window system, with the classes
// "RichEdit20A" (and its aliases "RichEdit20W" and "RICHEDIT", for dialog templates) once
// RegisterRichEditClasses has run.
//
// It takes the edit control's messages (Edit.h: EM_GETSEL, EM_REPLACESEL, EM_GETMODIFY,
// EM_LINESCROLL ...) and those below. Units: positions count characters (code points); every
// paragraph but the last ends with a paragraph mark, one position ('\r' in EM_GETTEXTRANGE,
// EM_GETSELTEXT and EM_GETTEXTEX, "\r\n" in WM_GETTEXT and with GT_USECRLF). Text going in and out
// is UTF-8; text buffers without a size (EM_GETTEXTRANGE, EM_GETSELTEXT) must hold 4 bytes per
// character and the terminator. Streams (EM_STREAMIN, EM_STREAMOUT) carry RTF (SF_RTF) or plain
// text (SF_TEXT); RTF goes out as ASCII, and plain text comes in as UTF-8, or as GB18030 bytes
// when it is not valid UTF-8. RTF that is damaged loads what was read: dwError is then
// kStreamDamaged and RichEditStreamMessage says why.
//
// Notifications to the parent go out only when the event mask (EM_SETEVENTMASK) asks for them:
// EN_CHANGE and EN_UPDATE (ENM_CHANGE, ENM_UPDATE) after every change of the text or its
// formatting, EN_VSCROLL and EN_HSCROLL (ENM_SCROLL) after scrolling with a scroll bar,
// EN_SELCHANGE as WM_NOTIFY with SELCHANGE (ENM_SELCHANGE) after the selection moved; EN_SETFOCUS,
// EN_KILLFOCUS and EN_MAXTEXT always.
//
// Keyboard: the edit keys with Shift to select and Ctrl for words; Ctrl+A, C, X, V, Z, Y; Ctrl+B,
// I, U switch bold, italic and underline; Enter opens a paragraph in a multi-line control.
// Undo keeps 100 steps unless EM_SETUNDOLIMIT says otherwise; a run of typing is one step; an
// EM_REPLACESEL that cannot be undone empties the history. The text has no limit until
// EM_LIMITTEXT or EM_EXLIMITTEXT sets one (0 takes it away); typing and pasting stop there with
// EN_MAXTEXT.
#pragma once

#include "platform/rich/RichFormat.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Messages.h"

#include <string>

inline constexpr const char* RICHEDIT_CLASS = "RichEdit20A";
inline constexpr const char* RICHEDIT_CLASS10A = "RICHEDIT";

constexpr UINT EM_CANPASTE = WM_USER + 50;
constexpr UINT EM_DISPLAYBAND = WM_USER + 51;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_FINDTEXT = WM_USER + 56;
constexpr UINT EM_FORMATRANGE = WM_USER + 57;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETOLEINTERFACE = WM_USER + 60;
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_HIDESELECTION = WM_USER + 63;
constexpr UINT EM_PASTESPECIAL = WM_USER + 64;
constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;
constexpr UINT EM_SELECTIONTYPE = WM_USER + 66;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETOLECALLBACK = WM_USER + 70;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;
constexpr UINT EM_STREAMIN = WM_USER + 73;
constexpr UINT EM_STREAMOUT = WM_USER + 74;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr UINT EM_FINDWORDBREAK = WM_USER + 76;
constexpr UINT EM_SETOPTIONS = WM_USER + 77;
constexpr UINT EM_GETOPTIONS = WM_USER + 78;
constexpr UINT EM_FINDTEXTEX = WM_USER + 79;
constexpr UINT EM_SETUNDOLIMIT = WM_USER + 82;
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;
constexpr UINT EM_STOPGROUPTYPING = WM_USER + 88;
constexpr UINT EM_SETTEXTMODE = WM_USER + 89;
constexpr UINT EM_GETTEXTMODE = WM_USER + 90;
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
constexpr UINT EM_GETTEXTEX = WM_USER + 94;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;
constexpr UINT EM_SETTEXTEX = WM_USER + 97;

// Event mask bits.
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;

constexpr UINT EN_MSGFILTER = 0x0700;
constexpr UINT EN_REQUESTRESIZE = 0x0701;
constexpr UINT EN_SELCHANGE = 0x0702;

// EM_SETCHARFORMAT / EM_GETCHARFORMAT scopes.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_WORD = 0x0002;
constexpr WPARAM SCF_ALL = 0x0004;

// EM_SELECTIONTYPE.
constexpr LRESULT SEL_EMPTY = 0x0000;
constexpr LRESULT SEL_TEXT = 0x0001;
constexpr LRESULT SEL_OBJECT = 0x0002;
constexpr LRESULT SEL_MULTICHAR = 0x0004;
constexpr LRESULT SEL_MULTIOBJECT = 0x0008;

// EM_FINDTEXT flags.
constexpr WPARAM FR_DOWN = 0x00000001;
constexpr WPARAM FR_WHOLEWORD = 0x00000002;
constexpr WPARAM FR_MATCHCASE = 0x00000004;

// Stream formats.
constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SF_RTFNOOBJS = 0x0003;
constexpr WPARAM SFF_PLAINRTF = 0x4000;
constexpr WPARAM SFF_SELECTION = 0x8000;

// EM_SETOPTIONS.
constexpr WPARAM ECOOP_SET = 0x0001;
constexpr WPARAM ECOOP_OR = 0x0002;
constexpr WPARAM ECOOP_AND = 0x0003;
constexpr WPARAM ECOOP_XOR = 0x0004;
constexpr LPARAM ECO_AUTOWORDSELECTION = 0x00000001;
constexpr LPARAM ECO_AUTOVSCROLL = 0x00000040;
constexpr LPARAM ECO_AUTOHSCROLL = 0x00000080;
constexpr LPARAM ECO_NOHIDESEL = 0x00000100;
constexpr LPARAM ECO_READONLY = 0x00000800;
constexpr LPARAM ECO_WANTRETURN = 0x00001000;
constexpr LPARAM ECO_SELECTIONBAR = 0x01000000;

// EM_GETTEXTLENGTHEX and EM_GETTEXTEX flags, EM_SETTEXTEX flags, EM_SETTEXTMODE.
constexpr DWORD GTL_DEFAULT = 0;
constexpr DWORD GTL_USECRLF = 1;
constexpr DWORD GTL_PRECISE = 2;
constexpr DWORD GTL_CLOSE = 4;
constexpr DWORD GTL_NUMCHARS = 8;
constexpr DWORD GTL_NUMBYTES = 16;
constexpr DWORD GT_DEFAULT = 0;
constexpr DWORD GT_USECRLF = 1;
constexpr DWORD GT_SELECTION = 2;
constexpr DWORD ST_DEFAULT = 0;
constexpr DWORD ST_KEEPUNDO = 1;
constexpr DWORD ST_SELECTION = 2;
constexpr LRESULT TM_RICHTEXT = 2;

// The dwError of a stream-in whose RTF was damaged (what was read is loaded).
constexpr DWORD kStreamDamaged = 0x80004005;

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

struct TEXTRANGE {
    CHARRANGE chrg;
    LPSTR lpstrText = nullptr;
};
using TEXTRANGEA = TEXTRANGE;

struct FINDTEXT {
    CHARRANGE chrg;
    LPCSTR lpstrText = nullptr;
};
using FINDTEXTA = FINDTEXT;

struct FINDTEXTEX {
    CHARRANGE chrg;
    LPCSTR lpstrText = nullptr;
    CHARRANGE chrgText; // out: where the text was found
};
using FINDTEXTEXA = FINDTEXTEX;

// The callback hands out (stream-in) or takes (stream-out) up to cb bytes and says how many in
// *pcb; a non-zero result ends the stream and becomes dwError.
using DWORD_PTR = uintptr_t;
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
    DWORD_PTR dwCookie = 0;
    DWORD dwError = 0;
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};

// EM_FORMATRANGE: rc and rcPage in twips of hdc's resolution; chrg the characters to place
// (cpMax -1: to the end). The lines that fit wholly into rc are placed; the answer is the first
// character not placed (the text length when everything was, cpMin when not even one line
// fits). A null FORMATRANGE forgets the formatted range; the text's layout is kept while neither
// the text nor the width and resolution change.
struct FORMATRANGE {
    HDC hdc = nullptr;
    HDC hdcTarget = nullptr;
    RECT rc;
    RECT rcPage;
    CHARRANGE chrg;
};

struct GETTEXTLENGTHEX {
    DWORD flags = GTL_DEFAULT;
    UINT codepage = 0;
};

struct GETTEXTEX {
    DWORD cb = 0; // bytes of the buffer
    DWORD flags = GT_DEFAULT;
    UINT codepage = 0;
    LPCSTR lpDefaultChar = nullptr;
    BOOL* lpUsedDefChar = nullptr;
};

struct SETTEXTEX {
    DWORD flags = ST_DEFAULT;
    UINT codepage = 0;
};

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp = 0;
};

// The clipboard format of RTF ("Rich Text Format"); plain text goes as CF_TEXT beside it.
UINT RichTextClipboardFormat();

namespace rich {

// Registers the control's classes (once; later calls do nothing).
void RegisterRichEditClasses();

// What was wrong with the RTF last streamed into the control; empty when it read whole.
std::string RichEditStreamMessage(HWND richEdit);
// The text of [start, end) (end -1: to the end) with '\r' for paragraph marks.
std::string RichEditTextRange(HWND richEdit, int start, int end);
// The height in units of the context that the content from the character on needs at the width
// (units of the context too), laid out at the context's resolution; 0 for no content.
int RichEditContentHeight(HWND richEdit, HDC dc, int width, int firstChar = 0);

} // namespace rich
