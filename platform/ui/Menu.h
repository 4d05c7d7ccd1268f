// Menus: menu bars of top-level windows, pop-up menus shown with TrackPopupMenu, and keyboard
// accelerators.
//
// A menu is a list of items: commands (an id and a text whose "&x" marks the mnemonic and whose
// "\t" part is the shortcut shown on the right), separators and pop-ups (an item holding a
// sub-menu). Items can be checked (also as radio items), greyed or disabled, and one item can be
// the default (drawn bold). A command item can carry a picture, drawn left of its text and greyed
// with the item.
//
// While a menu is open the window system runs a loop of its own: the owner hears WM_INITMENU
// (menu bar only) and WM_INITMENUPOPUP before each pop-up shows, WM_MENUSELECT as the highlight
// moves, and WM_COMMAND (posted) with the chosen command. The keyboard moves the highlight (Up,
// Down; Left and Right across the menu bar and into and out of sub-menus), Enter or the mnemonic
// chooses, Escape closes one level; a click outside closes every level. A menu bar opens with a
// click, with F10 or Alt alone, and with Alt and a mnemonic.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Messages.h"

#include <memory>
#include <string>
#include <vector>

struct HACCEL__;
using HACCEL = HACCEL__*;
struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

namespace gdi {
class Image;
}

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

struct MENUITEMINFO {
    UINT cbSize = sizeof(MENUITEMINFO);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    LPSTR dwTypeData = nullptr; // UTF-8 text; GetMenuItemInfo fills a buffer of cch bytes
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// WM_MENUSELECT flags (high word of wParam) are the item's MF_ flags.
constexpr UINT MF_SYSMENU = 0x2000;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, id is the sub-menu (the menu takes it over). Text is UTF-8.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
// RemoveMenu keeps a removed sub-menu alive; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
int GetMenuItemCount(HMENU menu);
// -1 for a pop-up item or a bad position; 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ flags (for a pop-up: its item count in the high byte); -1 when not found.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// Commands are looked up in sub-menus too. Both return the previous state, -1 when not found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// -1 when there is none.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

// The menu bar of a top-level window; the window's client area gives it room. SetMenu(null)
// removes it. The window does not own the menu: DestroyMenu it when the window is gone.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// Where an item of the window's menu bar is drawn, in screen coordinates; FALSE for a menu that
// is not the window's menu bar or an item it has not.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect);

// Shows the pop-up at the screen point and waits until it closes. With TPM_RETURNCMD the chosen
// command is returned (0 when none) and nothing is posted; otherwise the command goes to the
// owner as WM_COMMAND and the result is TRUE when one was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* ignored);
struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;
};
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
// Closes the menu being shown, as Escape on every level.
BOOL EndMenu();

// Keyboard accelerators.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0; // a virtual key with FVIRTKEY, else a character
    WORD cmd = 0;
};

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// A key-down (or character) that matches an entry becomes WM_COMMAND with the entry's command
// and 1 in the high word, sent to the window; returns non-zero when it did.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

namespace ui {

// A menu as source: the items of a menu bar or pop-up, each a command, a separator (nothing
// given) or a pop-up (items given).
//
//     const ui::MenuTemplate kEditMenu{
//         {"编辑(&E)", {{"复制(&C)\tCtrl+C", ID_EDIT_COPY}, {}, {"全选(&A)", ID_EDIT_SELECT_ALL}}},
//     };
struct MenuItemTemplate {
    std::string text;
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_CHECKED, MF_DEFAULT ...
    std::vector<MenuItemTemplate> items;

    MenuItemTemplate() = default;
    MenuItemTemplate(std::string text, UINT id, UINT flags = 0)
        : text(std::move(text)), id(id), flags(flags) {}
    MenuItemTemplate(std::string text, std::vector<MenuItemTemplate> items, UINT flags = 0)
        : text(std::move(text)), flags(flags | MF_POPUP), items(std::move(items)) {}
};
using MenuTemplate = std::vector<MenuItemTemplate>;

// The command of the table's entry that the key-down (or character) matches; 0 when none does.
UINT AcceleratorCommand(HACCEL table, const MSG& msg);

// A menu bar (popup false) or pop-up menu built from the source.
HMENU CreateMenuFromTemplate(const MenuTemplate& source, bool popup);

// The pop-up menu being shown, for tests: its window (null when none is open).
HWND ShownMenuWindow();

// The item's picture, drawn in the column left of the text (widened to the widest picture of the
// pop-up) and greyed while the item is. The menu keeps its own copy of image `index` of the list;
// a null list takes the picture away. FALSE when the item or the image does not exist.
BOOL SetMenuItemPicture(HMENU menu, UINT item, UINT flags, HIMAGELIST images, int index);
// The item's picture, null when it has none.
std::shared_ptr<const gdi::Image> MenuItemPicture(HMENU menu, UINT item, UINT flags);

} // namespace ui
