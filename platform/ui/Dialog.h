// Dialogs: windows built from a template of controls laid out in dialog units, with the keyboard
// interface of dialogs.
//
// Templates are source, not binary (see Resources.h for how a module registers its own). A
// dialog unit is a quarter of the average character width and an eighth of the character height
// of the template's font ("宋体" 9 point unless the template names another), so a dialog keeps its
// proportions to its text.
//
// The dialog procedure returns TRUE for a message it handled (and stores a result with
// SetWindowLongPtr(dialog, DWLP_MSGRESULT, ...) when the message has one); otherwise the dialog
// manager's default handling runs. WM_INITDIALOG comes after every control exists, with the first
// tab stop in wParam; returning TRUE gives that control the focus.
//
// The keyboard (IsDialogMessage, applied to every dialog's messages before they are dispatched):
// Tab and Shift+Tab move through the controls with WS_TABSTOP, the arrows move within a group
// (WS_GROUP starts one; radio buttons are clicked as the focus reaches them), Enter clicks the
// focused push button or else the default button (DM_GETDEFID, IDOK when none), Escape sends
// IDCANCEL, and a mnemonic ("&x" in a control's text; Alt+x, or x alone where the focused control
// takes no characters) clicks the button or focuses the control after the label. A control keeps
// keys it asks for with WM_GETDLGCODE, except Ctrl+Tab and Ctrl+Shift+Tab, which move on from any
// control (so that one keeping Tab, a grid or a cell editor, never holds the keyboard).
#pragma once

#include "platform/ui/MessageBox.h" // IDOK, IDCANCEL ...
#include "platform/ui/Messages.h"

#include <functional>
#include <string>
#include <vector>

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400; // a child dialog: a page inside another window
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

// Extra window data of dialogs (GetWindowLongPtr / SetWindowLongPtr).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_USER = 16;

// The class of dialog windows.
inline constexpr const char* WC_DIALOG = "#32770";

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using DialogProc = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

namespace ui {

// One control of a dialog template; the position and size are dialog units. WS_CHILD and
// WS_VISIBLE are added unless style says otherwise through the hidden flag.
struct DialogItemTemplate {
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", ... or any class
    std::string text;
    int id = -1;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool hidden = false;
};

struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::string caption;
    std::string fontFace = "宋体";
    int fontPoints = 9;
    std::vector<DialogItemTemplate> items;
};

// Template items as the resource language writes them.
DialogItemTemplate LText(std::string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate CText(std::string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate RText(std::string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate PushButton(std::string text, int id, int x, int y, int cx, int cy,
                              DWORD style = WS_TABSTOP);
DialogItemTemplate DefPushButton(std::string text, int id, int x, int y, int cx, int cy,
                                 DWORD style = WS_TABSTOP);
DialogItemTemplate GroupBox(std::string text, int id, int x, int y, int cx, int cy,
                            DWORD style = 0);
DialogItemTemplate AutoCheckBox(std::string text, int id, int x, int y, int cx, int cy,
                                DWORD style = WS_TABSTOP);
DialogItemTemplate AutoRadioButton(std::string text, int id, int x, int y, int cx, int cy,
                                   DWORD style = 0);
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy,
                            DWORD style = 0x0080 /*ES_AUTOHSCROLL*/ | WS_TABSTOP,
                            DWORD exStyle = WS_EX_CLIENTEDGE);
DialogItemTemplate ComboBox(int id, int x, int y, int cx, int cy, DWORD style);
DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style,
                           DWORD exStyle = WS_EX_CLIENTEDGE);
DialogItemTemplate Control(std::string text, int id, std::string className, DWORD style, int x,
                           int y, int cx, int cy, DWORD exStyle = 0);

} // namespace ui

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProc proc,
                       LPARAM init);
HWND CreateDialogIndirectParam(HINSTANCE instance, const ui::DialogTemplate* source, HWND parent,
                               DialogProc proc, LPARAM init);
// Modal: the owner (the top-level window of parent) is disabled while the dialog runs. When it is
// gone the focus goes back to the window that had it when it opened, or to that window's nearest
// ancestor still shown and enabled. Returns the value given to EndDialog, or -1 when the dialog
// could not be made, and when the program is ending (a quit waits, MessageLoop.h): then no dialog
// is made, and one that runs ends with -1 as its loop reaches the quit.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProc proc,
                       LPARAM init);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const ui::DialogTemplate* source, HWND parent,
                               DialogProc proc, LPARAM init);
// Ends a modal dialog (also from WM_INITDIALOG, before it shows); the window is destroyed when
// its loop returns. A modeless dialog is only hidden: destroy it with DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: average character width (low word) and height (high word).
LONG GetDialogBaseUnits();

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

namespace ui {

// The pixels of the average character of a font face and size: the base units of a template.
SIZE DialogBaseUnits(const std::string& face, int points);

// Whether a WM_GETDLGCODE (its lParam: the message the dialog manager is about to deliver) asks
// about Escape. A control with nothing of its own for Escape to drop leaves it to the dialog,
// which closes.
bool AsksForEscape(LPARAM lParam);

// The control inside the dialog that had the keyboard last (a click or a key put it there), while
// it is shown and enabled, else its nearest such ancestor inside the dialog; null when none had
// it. The dialog gives the keyboard back there when it gets it again.
HWND LastDialogFocus(HWND dialog);

} // namespace ui
