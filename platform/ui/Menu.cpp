/*
 * Keeps menus and accelerator tables as process-wide live objects, lays out and paints pop-ups and
 * menu bars, and runs the modal loop that tracks an open menu. A handle is looked up in a live set
 * before it is used, so a stale one is refused without being dereferenced. Tracking starts from
 * TrackPopupMenu or from the menu bar entry points. A MenuTracker on the stack then takes messages
 * from the queue, keeps a stack of open pop-up windows and ends with a command id or 0. The
 * command is posted to the owner only after the menu has been taken down. Painting and hit testing
 * share the same layout functions, so what is drawn is what the mouse hits.
 */
#include "platform/ui/Menu.h"

#include "platform/base/Utf8.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace {

// One entry of a menu. It owns its sub-menu in the sense that DestroyTree follows sub when the
// menu is destroyed. An item with a sub-menu is not found by command id, so its id does not matter
// to FindItem.
struct MenuItem {
    UINT type = MFT_STRING; // MFT_SEPARATOR, MFT_OWNERDRAW, MFT_RADIOCHECK, MF_MENUBREAK ...
    UINT state = 0;         // MFS_GRAYED, MFS_CHECKED, MFS_DEFAULT
    UINT id = 0;
    HMENU sub = nullptr;
    std::string text;
    // For owner-drawn items this is the application's own value, handed back in WM_MEASUREITEM and
    // WM_DRAWITEM.
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    // The item's own copy of an image list picture. When it is set, it takes the place of the
    // check mark in the mark column.
    std::shared_ptr<gdi::Image> picture;
};

} // namespace

// Lies outside the unnamed namespace because the public HMENU handle is a pointer to this type.
// Items sit in a vector, so pointers from FindItem go stale when an item is inserted or erased.
struct HMENU__ {
    std::vector<MenuItem> items;
    bool popup = false;
};

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace {

using ui::impl::FontHeight;

// Sizes in unscaled pixels, which become screen pixels where they are used as integers.
// LayoutPopup adds kFrame around the items, and OpenSub uses the same value to line a sub-menu up
// with its parent item.
constexpr gdi::ScaledPixels kCheckColumn{18};
constexpr gdi::ScaledPixels kArrowColumn{16};
constexpr gdi::ScaledPixels kSeparatorHeight{7};
constexpr gdi::ScaledPixels kBarPad{7};
constexpr gdi::ScaledPixels kFrame{3};
// Room around an item's picture in its column and above and below it.
constexpr gdi::ScaledPixels kPicturePad{4};

// The menus that exist now. As a local static the set is built on first use, so a menu created
// during static initialisation finds it ready.
std::set<HMENU>& LiveMenus() {
    static std::set<HMENU> menus;
    return menus;
}

std::set<HACCEL>& LiveTables() {
    static std::set<HACCEL> tables;
    return tables;
}

// Which menu bar belongs to which window. DestroyMenu and MenuForgetWindow remove entries, so the
// map does not outlive either side.
std::map<HWND, HMENU>& WindowMenus() {
    static std::map<HWND, HMENU> menus;
    return menus;
}

// Returns the menu if it is live, otherwise null. Just the pointer value is looked up, so a handle
// that was already destroyed can be passed in.
HMENU Checked(HMENU menu) {
    return menu && LiveMenus().count(menu) ? menu : nullptr;
}

// The handle is the only owner of the new object. It is freed in DestroyTree, either directly or
// through the menu it was attached to.
HMENU NewMenu(bool popup) {
    auto* menu = new HMENU__;
    menu->popup = popup;
    LiveMenus().insert(menu);
    return menu;
}

// The item a position or command names; commands are searched in sub-menus too.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, int* index = nullptr) {
    if (!Checked(menu))
        return nullptr;
    // By position, item is an index into this menu alone; sub-menus are not searched.
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (index)
            *index = static_cast<int>(item);
        return &menu->items[item];
    }
    // By command the search goes depth first in item order, so the first match wins when an id
    // occurs twice. An item with a sub-menu is entered but not compared itself. The owner and
    // index outputs name the menu that really holds the item, which may be a nested one.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& entry = menu->items[i];
        if (entry.sub) {
            if (MenuItem* found = FindItem(entry.sub, item, flags, owner, index))
                return found;
            continue;
        }
        if (entry.id == item && !(entry.type & MFT_SEPARATOR)) {
            if (owner)
                *owner = menu;
            if (index)
                *index = static_cast<int>(i);
            return &entry;
        }
    }
    return nullptr;
}

// Translates the flags of AppendMenu and its relatives into an item. The id and text parameters
// change meaning with the flags: with MF_POPUP the id is a menu handle, with MF_OWNERDRAW the text
// pointer is application data, and with MF_BITMAP it is a bitmap handle.
MenuItem ItemFromFlags(UINT flags, UINT_PTR id, LPCSTR text) {
    MenuItem item;
    if (flags & MF_SEPARATOR)
        item.type |= MFT_SEPARATOR;
    if (flags & MF_OWNERDRAW)
        item.type |= MFT_OWNERDRAW;
    if (flags & MF_MENUBREAK)
        item.type |= MF_MENUBREAK;
    if (flags & MF_MENUBARBREAK)
        item.type |= MF_MENUBARBREAK;
    if (flags & MF_RIGHTJUSTIFY)
        item.type |= MF_RIGHTJUSTIFY;
    if (flags & MF_GRAYED)
        item.state |= MF_GRAYED;
    if (flags & MF_DISABLED)
        item.state |= MF_DISABLED;
    if (flags & MF_CHECKED)
        item.state |= MF_CHECKED;
    if (flags & MF_DEFAULT)
        item.state |= MF_DEFAULT;
    // A handle that is not a live menu leaves the item with no sub-menu and the id 0.
    if (flags & MF_POPUP)
        item.sub = Checked(reinterpret_cast<HMENU>(id));
    else
        item.id = static_cast<UINT>(id);
    // Tested before the text case, because an owner-drawn item's pointer need not point at a
    // string and must not be read as one.
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}

// Either bit counts, so an item that is disabled but not greyed is also drawn grey and cannot be
// chosen.
bool Disabled(const MenuItem& item) {
    return (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Disabled items count as selectable: the highlight can rest on them, and it is Choose that
// refuses them. Only separators are passed over.
bool Selectable(const MenuItem& item) {
    return !(item.type & MFT_SEPARATOR);
}

// The item's mnemonic: the character after a single "&", lower-cased when it is a letter.
char32_t Mnemonic(const std::string& text) {
    // A doubled "&&" is a literal ampersand and is skipped as a pair: in "Save && E&xit" the first
    // pair is passed over and the result is 'x'. Stopping one short of the end means a trailing
    // "&" gives no mnemonic.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        return c < 0x80 ? static_cast<char32_t>(std::tolower(c)) : static_cast<char32_t>(c);
    }
    return 0;
}

// Splits an item's text at its first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab
// the shortcut is empty.
std::pair<std::string, std::string> SplitShortcut(const std::string& text) {
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

HFONT MenuFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The font's height plus a margin, but not less than a fixed minimum. Without scaling, a font 13
// pixels high gives max(18, 13 + 8) = 21.
int ItemHeight() {
    return std::max<int>(gdi::ScaledPixels{18}, FontHeight(MenuFont()) + gdi::ScaleForScreen(8));
}

// Layout of a pop-up: each item's rectangle in the pop-up's client area, and the width of the
// column left of the text that holds check marks and pictures.
struct PopupLayout {
    // Runs parallel to the menu's items, separators included, so one index serves both.
    std::vector<RECT> rects;
    SIZE size{0, 0};
    int markColumn = kCheckColumn;
};

// The column of check marks and pictures: wide enough for the widest picture.
int MarkColumnOf(HMENU menu) {
    // Starts from the check mark's width, so a menu without pictures keeps the normal column.
    // Without scaling, a picture 16 pixels wide widens it from 18 to 16 + 4 = 20.
    int column = kCheckColumn;
    for (const MenuItem& item : menu->items)
        if (item.picture)
            column = std::max(column, item.picture->Width() + kPicturePad);
    return column;
}

// Measures the items first, then stacks them. The owner window is needed because owner-drawn items
// get their size from its answer to WM_MEASUREITEM. The memory DC exists just for measuring text
// in the menu font.
PopupLayout LayoutPopup(HMENU menu, HWND owner) {
    PopupLayout layout;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int textWidth = 0;
    int shortcutWidth = 0;
    std::vector<int> heights;
    for (MenuItem& item : menu->items) {
        // Each path through this loop pushes exactly one height, which keeps the rectangles in
        // step with the items.
        if (item.type & MFT_SEPARATOR) {
            heights.push_back(kSeparatorHeight);
            continue;
        }
        if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_MENU;
            measure.itemID = item.id;
            // Filled in before the message, so an owner that sets only the width still gets a
            // normal row height.
            measure.itemHeight = static_cast<UINT>(ItemHeight());
            measure.itemData = item.data;
            SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            heights.push_back(static_cast<int>(measure.itemHeight));
            textWidth = std::max(textWidth, static_cast<int>(measure.itemWidth));
            continue;
        }
        const auto [label, shortcut] = SplitShortcut(item.text);
        RECT area{0, 0, 0, 0};
        DrawText(dc, label.c_str(), -1, &area, DT_SINGLELINE | DT_CALCRECT);
        textWidth = std::max<int>(textWidth, area.right);
        if (!shortcut.empty()) {
            RECT keys{0, 0, 0, 0};
            // DT_NOPREFIX measures an "&" in the shortcut as a character, as DrawItemText draws
            // it. The label is measured with prefixes, so its "&" takes no room.
            DrawText(dc, shortcut.c_str(), -1, &keys, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
            shortcutWidth = std::max<int>(shortcutWidth, keys.right);
        }
        const int pictureHeight = item.picture ? item.picture->Height() + kPicturePad : 0;
        heights.push_back(std::max(ItemHeight(), pictureHeight));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    layout.markColumn = MarkColumnOf(menu);
    // Every row is as wide as the widest label plus the widest shortcut. Unscaled, a label of 60
    // and a shortcut of 40 give 18 + 60 + (24 + 40) + 16 = 158. The gap of 24 is added only when
    // some item has a shortcut.
    const int width =
        layout.markColumn + textWidth + (shortcutWidth ? 24 + shortcutWidth : 0) + kArrowColumn;
    // Rows start below the frame. Unscaled, heights 21, 7 and 21 give rows 3 to 24, 24 to 31 and
    // 31 to 52, and a pop-up 52 + 3 = 55 high.
    int y = kFrame;
    for (int height : heights) {
        layout.rects.push_back(RECT{kFrame, y, kFrame + width, y + height});
        y += height;
    }
    layout.size = SIZE{width + 2 * kFrame, y + kFrame};
    return layout;
}

// The items of a menu bar laid out in a row of the given width.
std::vector<RECT> LayoutBar(HMENU menu, int width) {
    // Items are placed side by side, each as wide as its text plus padding on both sides.
    // Unscaled, texts of 20 and 30 pixels give items from 0 to 34 and from 34 to 78. Rectangles
    // are relative to the bar, so callers offset them by the bar's position.
    std::vector<RECT> rects;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    const int height = GetSystemMetrics(SM_CYMENU);
    int x = 0;
    for (const MenuItem& item : menu->items) {
        RECT area{0, 0, 0, 0};
        DrawText(dc, item.text.c_str(), -1, &area, DT_SINGLELINE | DT_CALCRECT);
        const int itemWidth = area.right + 2 * kBarPad;
        rects.push_back(RECT{x, 0, x + itemWidth, height});
        x += itemWidth;
    }
    (void)width;
    SelectObject(dc, old);
    DeleteDC(dc);
    return rects;
}

// Draws the text for both pop-up rows and bar items. The area begins where the text begins; the
// caller has already left out the mark column or the bar's padding. A disabled item stays grey
// even when it is highlighted.
void DrawItemText(HDC dc, const MenuItem& item, RECT area, bool highlighted) {
    const auto [label, shortcut] = SplitShortcut(item.text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Disabled(item) ? COLOR_GRAYTEXT
                                 : highlighted  ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_MENUTEXT));
    HFONT bold = nullptr;
    HGDIOBJ oldFont = nullptr;
    // The default item is drawn in a bold variant of the menu font, made for this one call.
    if (item.state & MF_DEFAULT) {
        LOGFONT font;
        GetObject(MenuFont(), sizeof(font), &font);
        font.lfWeight = FW_BOLD;
        bold = CreateFontIndirect(&font);
        oldFont = SelectObject(dc, bold);
    }
    DrawText(dc, label.c_str(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!shortcut.empty()) {
        RECT keys = area;
        // The shortcut is right-aligned but stops short of the arrow column, which LayoutPopup
        // reserved in every row.
        keys.right -= kArrowColumn;
        DrawText(dc, shortcut.c_str(), -1, &keys, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    // The old font goes back into the DC first, since a font that is still selected must not be
    // deleted.
    if (bold) {
        SelectObject(dc, oldFont);
        DeleteObject(bold);
    }
}

// The menu loop. One menu is open at a time in the process.
class MenuTracker;
// The running tracker, or null. Begin sets it and End clears it. Track and the menu bar entry
// points refuse to start while it is set, and EndMenu and PaintMenuBar reach the open menu through
// it.
MenuTracker* g_tracker = nullptr;

// The data of one pop-up window, owned by that window as its extension. The menu is a borrowed
// handle that the owner may destroy while the pop-up is open. A highlight of -1 means no item.
struct PopupState : ui::WindowExtension {
    HMENU menu = nullptr;
    int highlight = -1;
    PopupLayout layout;
};

PopupState* PopupOf(HWND hwnd) {
    return ui::GetWindowExtension<PopupState>(hwnd);
}

// The item's picture centred in the mark column; a greyed item's is blended with the menu's
// colour as a disabled toolbar button's, and a checked item's sits in a sunken frame.
void DrawItemPicture(HDC dc, const MenuItem& item, const RECT& column) {
    // The picture is wrapped in a one-image list for this call, so that ImageList_DrawEx can do
    // the transparency and the blending. It is destroyed again below.
    HIMAGELIST single = ui::ImageListFromImage(item.picture);
    if (!single)
        return;
    // Centres the picture in the column: 16 pixels in a column of 20 leave 2 on the left. The same
    // sums place the sunken frame one pixel outside the picture.
    const int x = column.left + (column.right - column.left - item.picture->Width()) / 2;
    const int y = column.top + (column.bottom - column.top - item.picture->Height()) / 2;
    ImageList_DrawEx(single, 0, dc, x, y, 0, 0, CLR_NONE, GetSysColor(COLOR_MENU),
                     ILD_TRANSPARENT | (Disabled(item) ? ILD_BLEND50 : 0));
    ImageList_Destroy(single);
    if (item.state & MF_CHECKED) {
        RECT frame{x - 1, y - 1, x + item.picture->Width() + 1, y + item.picture->Height() + 1};
        DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
    }
}

// Paints the whole client area from the layout stored when the pop-up opened. It does not measure
// again, so the rows stay where the mouse code expects them.
void PaintPopup(HWND hwnd, HDC dc, PopupState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    RECT frame = client;
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    // The owner may have destroyed the menu while its pop-up is still on screen; then just the
    // background and frame are drawn.
    if (!Checked(state->menu))
        return;
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    // Bounded by both lists, because items may have been added or removed since the layout was
    // made.
    for (size_t i = 0; i < state->menu->items.size() && i < state->layout.rects.size(); ++i) {
        const MenuItem& item = state->menu->items[i];
        RECT rect = state->layout.rects[i];
        if (item.type & MFT_SEPARATOR) {
            RECT line{rect.left + 2, (rect.top + rect.bottom) / 2 - 1, rect.right - 2, 0};
            line.bottom = line.top + 2;
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        const bool highlighted = static_cast<int>(i) == state->highlight;
        if (item.type & MFT_OWNERDRAW) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            draw.itemID = item.id;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (highlighted ? ODS_SELECTED : 0) | (Disabled(item) ? ODS_GRAYED : 0) |
                             ((item.state & MF_CHECKED) ? ODS_CHECKED : 0);
            // For menus this field carries the menu handle rather than a window, as Win32
            // owner-draw code expects.
            draw.hwndItem = reinterpret_cast<HWND>(state->menu);
            draw.hDC = dc;
            draw.rcItem = rect;
            draw.itemData = item.data;
            // The owner may select other fonts, colours or clipping into the DC. Saving and
            // restoring around the message keeps them from reaching the following items.
            const int saved = SaveDC(dc);
            SendMessage(GetWindow(hwnd, GW_OWNER), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            RestoreDC(dc, saved);
            continue;
        }
        // The highlight goes down before the picture, mark, text and arrow, which are drawn over
        // it.
        if (highlighted)
            FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        const int markColumn = state->layout.markColumn;
        if (item.picture) {
            DrawItemPicture(dc, item,
                            RECT{rect.left, rect.top, rect.left + markColumn, rect.bottom});
        } else if (item.state & MF_CHECKED) {
            // The mark keeps its normal width at the left edge, even where pictures have made the
            // column wider.
            RECT mark{rect.left, rect.top, rect.left + kCheckColumn, rect.bottom};
            InflateRect(&mark, -3, -3);
            DrawFrameControl(dc, &mark, DFC_MENU,
                             (item.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
        }
        RECT text{rect.left + markColumn, rect.top, rect.right, rect.bottom};
        DrawItemText(dc, item, text, highlighted);
        if (item.sub) {
            RECT arrow{rect.right - kArrowColumn, rect.top, rect.right, rect.bottom};
            InflateRect(&arrow, -3, -3);
            DrawFrameControl(dc, &arrow, DFC_MENU, DFCS_MENUARROW);
        }
    }
    SelectObject(dc, oldFont);
}

// The window procedure of the pop-ups, and also of the hidden capture window, whose state keeps a
// null menu.
LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Attached during creation, so OpenLevel finds the state as soon as CreateWindowEx
        // returns.
        ui::SetWindowExtension(hwnd, std::make_unique<PopupState>());
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click on a pop-up leaves the active window as it is, so the owner keeps looking active
        // while its menu is open.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Claims the background is erased: PaintPopup fills the whole client area itself, and
        // erasing first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (PopupState* state = PopupOf(hwnd); state && dc)
            PaintPopup(hwnd, dc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Registers the class once per process, under the name Windows itself uses for menu windows. With
// CS_DBLCLKS a quick second press arrives as a double-click message, which is why Mouse counts
// those as presses.
void RegisterPopupClass() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::impl::RegisterControlClass("#32768", PopupProc, CS_SAVEBITS | CS_DBLCLKS, IDC_ARROW);
}

// One menu session, from opening to closing. The object lives on the stack of the call that opened
// the menu and runs its own message loop there. Other methods do not leave the loop directly: they
// set m_done, and Loop stops at its next test.
class MenuTracker {
public:
    MenuTracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {}

    // A pop-up menu at a screen point.
    UINT TrackPopup(HMENU menu, POINT at) {
        ui::KeyboardLoopScope keys;
        // End must follow Begin on each path, even when no level opened, because it clears
        // g_tracker and sends the closing messages that match the opening ones.
        Begin(true);
        OpenLevel(menu, at, 0, true);
        // No level opens if the owner destroyed the menu or called EndMenu while handling
        // WM_INITMENUPOPUP; then there is nothing to wait for.
        if (!m_levels.empty())
            Loop();
        return End();
    }

    // The menu bar of a window: opened on a bar item (by the mouse), or only highlighted (by the
    // keyboard), or with a mnemonic.
    UINT TrackBar(HWND window, int item, bool open, bool byMouse) {
        m_bar = window;
        m_barMenu = GetMenu(window);
        m_mousePressed = byMouse;
        ui::KeyboardLoopScope keys;
        Begin(false);
        // Sent before the first item is selected, so the owner can update the menu before it is
        // shown.
        SendMessage(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(m_barMenu), 0);
        SelectBarItem(item, open);
        if (open && !byMouse && !m_levels.empty())
            Step(0, 1); // opened from the keyboard: its first item is highlighted
        // Runs even with no list open, since a bar item that is merely highlighted also waits for
        // keys and clicks.
        Loop();
        return End();
    }

    HWND Bar() const { return m_bar; }
    int BarItem() const { return m_barItem; }
    void Cancel() { m_done = true; }
    HWND TopWindow() const { return m_levels.empty() ? nullptr : m_levels.back().window; }

private:
    // An open pop-up. The window belongs to the tracker and is destroyed by CloseLevels; the menu
    // is not.
    struct Level {
        HMENU menu;
        HWND window;
    };

    bool Notifies() const { return !(m_flags & TPM_NONOTIFY); }

    void Begin(bool popup) {
        // The class has to exist before OpenLevel or Capture creates a window of it.
        RegisterPopupClass();
        // Set before the owner hears of the menu, so a handler that tries to open another menu
        // from that message is turned away by Track.
        g_tracker = this;
        if (Notifies())
            SendMessage(m_owner, WM_ENTERMENULOOP, popup ? TRUE : FALSE, 0);
    }

    // Takes everything down in order and returns the chosen command, or 0. Windows go first and
    // the owner is told last, so its handlers run with no menu window left.
    UINT End() {
        ui::impl::ForgetAltAlone();
        CloseLevels(0);
        if (m_bar)
            RedrawBar();
        // Released only if the hidden window still has the capture; another window may have taken
        // it in the meantime, and that capture is left alone.
        if (GetCapture() == m_captureWindow && m_captureWindow)
            ReleaseCapture();
        if (m_captureWindow)
            DestroyWindow(m_captureWindow);
        // Cleared before the closing messages, so that the owner may open a new menu while
        // handling them.
        g_tracker = nullptr;
        // The owner may have been destroyed inside the loop, which is one of the ways the loop
        // ends.
        if (Notifies() && IsWindow(m_owner)) {
            // Flags of 0xFFFF with a null menu are the Win32 signal that the menu has closed;
            // owners use it to clear a status bar hint.
            SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            SendMessage(m_owner, WM_EXITMENULOOP, m_bar ? FALSE : TRUE, 0);
        }
        return m_chosen;
    }

    void RedrawBar() {
        if (IsWindow(m_bar))
            ui::RedrawFrame(m_bar);
    }

    HWND Capture() {
        // A hidden window takes the mouse while the menu is open: every press reaches the loop.
        if (!m_captureWindow) {
            // Created once per session and reused. It has no size and is not shown; it exists just
            // to hold the capture.
            m_captureWindow = CreateWindowEx(WS_EX_TOOLWINDOW, "#32768", nullptr, WS_POPUP, 0, 0,
                                             0, 0, m_owner, nullptr, nullptr, nullptr);
        }
        // Repeated each time a level opens or a bar item is selected, so a capture lost in one of
        // the owner's handlers is taken back.
        SetCapture(m_captureWindow);
        return m_captureWindow;
    }

    // Opens a pop-up and pushes it as the new deepest level. The first level of a pop-up menu is
    // aligned by the TPM flags; sub-menus and bar lists are placed by their callers. The exclude
    // rectangle is the parent pop-up, which a sub-menu should not cover when it has to move left.
    void OpenLevel(HMENU menu, POINT at, int indexInParent, bool alignByFlags,
                   const RECT* exclude = nullptr) {
        if (!Checked(menu))
            return;
        if (Notifies())
            SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                        MAKELPARAM(static_cast<WORD>(indexInParent), 0));
        // The owner may have destroyed the menu or called EndMenu in its handler. It may also have
        // changed the items, so the layout is measured only after this point.
        if (m_done || !Checked(menu))
            return;
        HWND window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768",
                                     nullptr, WS_POPUP, 0, 0, 0, 0, m_owner, nullptr, nullptr,
                                     nullptr);
        PopupState* state = PopupOf(window);
        if (!state)
            return;
        // The window is still hidden and has no size here. The state is complete before
        // SetWindowPos shows it, so the first paint already has its rows.
        state->menu = menu;
        state->layout = LayoutPopup(menu, m_owner);
        const SIZE size = state->layout.size;
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        int x = at.x;
        int y = at.y;
        if (alignByFlags) {
            if (m_flags & TPM_RIGHTALIGN)
                x -= size.cx;
            else if (m_flags & TPM_CENTERALIGN)
                x -= size.cx / 2;
            if (m_flags & TPM_BOTTOMALIGN)
                y -= size.cy;
            else if (m_flags & TPM_VCENTERALIGN)
                y -= size.cy / 2;
        }
        // A sub-menu with no room on the right goes to the left of its parent. On a screen 1000
        // wide, with a parent from 700 to 900 and a sub-menu 150 wide at 897, 1047 is too far, so
        // x becomes 700 - 150 = 550. Without a parent the pop-up is pushed back to the screen
        // edge.
        if (x + size.cx > screenWidth)
            x = exclude ? exclude->left - size.cx : screenWidth - size.cx;
        if (y + size.cy > screenHeight)
            y = std::max(0, screenHeight - size.cy);
        // Applied last, so a pop-up that fits on neither side still shows its left edge.
        x = std::max(0, x);
        SetWindowPos(window, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_levels.push_back(Level{menu, window});
        Capture();
    }

    // Destroys pop-ups from the deepest outwards until the given number is left; 0 closes them
    // all.
    void CloseLevels(size_t keep) {
        while (m_levels.size() > keep) {
            DestroyWindow(m_levels.back().window);
            m_levels.pop_back();
        }
    }

    void Highlight(size_t level, int index) {
        if (level >= m_levels.size())
            return;
        PopupState* state = PopupOf(m_levels[level].window);
        // An unchanged highlight does nothing, so mouse moves within one item neither repaint nor
        // send WM_MENUSELECT again.
        if (!state || state->highlight == index)
            return;
        state->highlight = index;
        InvalidateRect(m_levels[level].window, nullptr, FALSE);
        if (index >= 0 && Notifies()) {
            const MenuItem& item = m_levels[level].menu->items[static_cast<size_t>(index)];
            UINT flags = item.state | (item.sub ? MF_POPUP : 0) | MF_HILITE;
            // The low word is the command id for a plain item and the position for an item with a
            // sub-menu, with MF_POPUP telling the two apart. The third item with a sub-menu is
            // reported as 2.
            SendMessage(m_owner, WM_MENUSELECT,
                        MAKEWPARAM(static_cast<WORD>(item.sub ? index : static_cast<int>(item.id)),
                                   static_cast<WORD>(flags)),
                        reinterpret_cast<LPARAM>(m_levels[level].menu));
        }
    }

    // A level that is not open gives -1, so Key can ask about level 0 even when just the bar is
    // highlighted.
    int HighlightOf(size_t level) const {
        if (level >= m_levels.size())
            return -1;
        PopupState* state = PopupOf(m_levels[level].window);
        return state ? state->highlight : -1;
    }

    // Opens the sub-menu of the highlighted item of a level.
    void OpenSub(size_t level, bool selectFirst) {
        const int index = HighlightOf(level);
        if (index < 0)
            return;
        const MenuItem& item = m_levels[level].menu->items[static_cast<size_t>(index)];
        if (!item.sub || Disabled(item))
            return;
        // A different sub-menu may still be open at the next level; it has to go before the new
        // one is pushed.
        CloseLevels(level + 1);
        PopupState* state = PopupOf(m_levels[level].window);
        RECT itemRect = state->layout.rects[static_cast<size_t>(index)];
        RECT window;
        GetWindowRect(m_levels[level].window, &window);
        // A pop-up has no border outside its client area, as its frame is painted inside, so
        // adding the window's origin is enough to reach screen coordinates. LevelAt relies on the
        // same.
        OffsetRect(&itemRect, window.left, window.top);
        // The sub-menu overlaps its parent's frame and starts one frame higher, because its own
        // first row begins kFrame below its top. For a parent item at screen row 124 with a frame
        // of 3, the window starts at 121 and its first row at 124 again.
        OpenLevel(item.sub, POINT{window.right - kFrame, itemRect.top - kFrame}, index, false,
                  &window);
        if (selectFirst)
            Step(m_levels.size() - 1, 1);
    }

    // Acts on an item as a click or Enter does. A sub-menu opens and the session goes on; a plain
    // item records its id and ends the loop. The command itself goes out later, from
    // DeliverCommand.
    void Choose(size_t level, int index) {
        const MenuItem& item = m_levels[level].menu->items[static_cast<size_t>(index)];
        if (Disabled(item) || !Selectable(item))
            return;
        if (item.sub) {
            OpenSub(level, true);
            return;
        }
        m_chosen = item.id;
        m_done = true;
    }

    // Moves the highlight of a level to the next item that can take it.
    void Step(size_t level, int direction) {
        if (level >= m_levels.size())
            return;
        const auto& items = m_levels[level].menu->items;
        const int count = static_cast<int>(items.size());
        if (count == 0)
            return;
        int index = HighlightOf(level);
        // At most one full round, so a menu made only of separators ends the search without moving
        // the highlight.
        for (int tries = 0; tries < count; ++tries) {
            // With no highlight, going down starts at the first item and going up at the last.
            // Otherwise the index wraps: among 4 items, 3 going down gives (3 + 1 + 4) % 4 = 0,
            // and 0 going up gives (0 - 1 + 4) % 4 = 3.
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (Selectable(items[static_cast<size_t>(index)])) {
                Highlight(level, index);
                return;
            }
        }
    }

    // Menu bar.
    void SelectBarItem(int item, bool open) {
        if (!Checked(m_barMenu) || m_barMenu->items.empty()) {
            m_done = true;
            return;
        }
        const int count = static_cast<int>(m_barMenu->items.size());
        // The arrow keys pass one below or above the valid range. With 5 items, -1 becomes 4 and 5
        // becomes 0.
        item = (item + count) % count;
        CloseLevels(0);
        m_barItem = item;
        // Stays set even if this item has no list to show, so moving on to a neighbour still opens
        // that one.
        m_barOpen = open;
        // Comes after m_barItem is set, because PaintMenuBar asks the tracker which item to mark.
        RedrawBar();
        Capture();
        const MenuItem& entry = m_barMenu->items[static_cast<size_t>(item)];
        if (Notifies())
            SendMessage(m_owner, WM_MENUSELECT,
                        MAKEWPARAM(static_cast<WORD>(entry.sub ? item : static_cast<int>(entry.id)),
                                   static_cast<WORD>(entry.state | (entry.sub ? MF_POPUP : 0) | MF_HILITE)),
                        reinterpret_cast<LPARAM>(m_barMenu));
        if (!open || !entry.sub || Disabled(entry))
            return;
        RECT rect = BarItemScreenRect(item);
        OpenLevel(entry.sub, POINT{rect.left, rect.bottom}, item, false);
    }

    // Uses the layout that PaintMenuBar draws with, moved from bar to window to screen
    // coordinates. The item must be a valid index of a live bar menu.
    RECT BarItemScreenRect(int item) {
        RECT window;
        GetWindowRect(m_bar, &window);
        const RECT bar = ui::impl::MenuBarRect(m_bar);
        std::vector<RECT> rects = LayoutBar(m_barMenu, bar.right - bar.left);
        RECT rect = rects[static_cast<size_t>(item)];
        OffsetRect(&rect, window.left + bar.left, window.top + bar.top);
        return rect;
    }

    int BarItemAt(POINT screen) {
        if (!m_bar || !Checked(m_barMenu))
            return -1;
        for (int i = 0; i < static_cast<int>(m_barMenu->items.size()); ++i) {
            RECT rect = BarItemScreenRect(i);
            if (PtInRect(&rect, screen))
                return i;
        }
        return -1;
    }

    // The deepest open level under a screen point and the item there (-1 on no item).
    bool LevelAt(POINT screen, size_t* level, int* index) {
        // Searched from the deepest level, because a sub-menu overlaps its parent's frame and lies
        // on top of it. True with an index of -1 means the point is on a pop-up's frame, so the
        // click is not outside the menu.
        for (size_t i = m_levels.size(); i-- > 0;) {
            RECT window;
            GetWindowRect(m_levels[i].window, &window);
            if (!PtInRect(&window, screen))
                continue;
            *level = i;
            *index = -1;
            PopupState* state = PopupOf(m_levels[i].window);
            POINT local{screen.x - window.left, screen.y - window.top};
            for (size_t k = 0; state && k < state->layout.rects.size(); ++k)
                if (PtInRect(&state->layout.rects[k], local))
                    *index = static_cast<int>(k);
            return true;
        }
        return false;
    }

    // Handles a mouse message straight from the queue, without dispatching it. Pop-ups are tried
    // first, then the bar, then everything else counts as outside.
    void Mouse(const MSG& msg) {
        const POINT screen = msg.pt;
        const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                           msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK;
        const bool release = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP;
        const bool rightButton = msg.message == WM_RBUTTONUP || msg.message == WM_RBUTTONDOWN;
        size_t level = 0;
        int index = -1;
        if (LevelAt(screen, &level, &index)) {
            if (index >= 0 && Selectable(m_levels[level].menu->items[static_cast<size_t>(index)])) {
                // Moving onto another item closes the levels below it, moves the highlight and
                // opens the new item's sub-menu, if it has one, without highlighting anything in
                // it.
                if (HighlightOf(level) != index || m_levels.size() > level + 1) {
                    CloseLevels(level + 1);
                    Highlight(level, index);
                    OpenSub(level, false);
                }
                // In a pop-up menu the right button chooses only if the caller passed
                // TPM_RIGHTBUTTON; in a menu bar's lists it does so without the flag.
                if (release && (!rightButton || (m_flags & TPM_RIGHTBUTTON) || m_bar))
                    Choose(level, index);
            }
            return;
        }
        const int barItem = BarItemAt(screen);
        if (barItem >= 0) {
            if (press && barItem == m_barItem && m_barOpen) {
                m_done = true; // a second press on the open item closes the menu
                return;
            }
            // Sliding along the bar switches lists only while one is meant to be open. If the bar
            // is merely highlighted, it takes a press.
            if (press || (msg.message == WM_MOUSEMOVE && barItem != m_barItem && m_barOpen))
                SelectBarItem(barItem, true);
            return;
        }
        // Just a press outside closes the menu. A release there is ignored, so letting go of the
        // button that opened the menu does not close it at once.
        if (press)
            m_done = true;
    }

    // True when the key is the menu's: it types no character then.
    bool Key(UINT vk) {
        const size_t deepest = m_levels.empty() ? 0 : m_levels.size() - 1;
        switch (vk) {
        case VK_ESCAPE:
            // Escape goes back one step. A sub-menu closes to its parent, and the last level of a
            // pop-up menu ends the session. The list of a bar closes but leaves its item
            // highlighted, and a second Escape then leaves the bar.
            if (m_levels.size() > 1 || (!m_bar && !m_levels.empty())) {
                CloseLevels(m_levels.size() - 1);
                if (m_levels.empty())
                    m_done = true;
            } else if (m_bar && !m_levels.empty()) {
                CloseLevels(0);
                m_barOpen = false;
            } else {
                m_done = true;
            }
            return true;
        case VK_MENU:
        case VK_F10:
            m_done = true;
            return true;
        case VK_UP:
        case VK_DOWN:
            // On a bar with no list open, either key drops the current list down and highlights
            // its first item.
            if (m_levels.empty() && m_bar) {
                SelectBarItem(m_barItem, true);
                Step(0, 1);
                return true;
            }
            Step(deepest, vk == VK_DOWN ? 1 : -1);
            return true;
        case VK_RIGHT: {
            const int index = HighlightOf(deepest);
            if (!m_levels.empty() && index >= 0 &&
                m_levels[deepest].menu->items[static_cast<size_t>(index)].sub) {
                OpenSub(deepest, true);
                return true;
            }
            // With no sub-menu to enter, Right moves to the next bar item. The new list opens only
            // if one was open or meant to be, so a bar that is merely highlighted stays closed.
            if (m_bar)
                SelectBarItem(m_barItem + 1, m_barOpen || !m_levels.empty());
            if (m_bar && !m_levels.empty())
                Step(0, 1);
            return true;
        }
        case VK_LEFT:
            // Inside a sub-menu, Left closes just that level; from the first level it moves along
            // the bar.
            if (m_levels.size() > 1) {
                CloseLevels(m_levels.size() - 1);
                return true;
            }
            if (m_bar) {
                SelectBarItem(m_barItem - 1, m_barOpen || !m_levels.empty());
                if (!m_levels.empty())
                    Step(0, 1);
            }
            return true;
        case VK_RETURN:
        case VK_SPACE:
            if (m_levels.empty() && m_bar) {
                SelectBarItem(m_barItem, true);
                Step(0, 1);
                return true;
            }
            if (HighlightOf(deepest) >= 0)
                Choose(deepest, HighlightOf(deepest));
            return true;
        default:
            return false;
        }
    }

    // Finds the item whose mnemonic was typed, in the bar when no list is open and otherwise in
    // the deepest level. The letter is lowered first because Mnemonic returns lower case.
    void Character(char32_t c) {
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        if (m_levels.empty() && m_bar) {
            for (int i = 0; i < static_cast<int>(m_barMenu->items.size()); ++i)
                if (Mnemonic(m_barMenu->items[static_cast<size_t>(i)].text) == c) {
                    SelectBarItem(i, true);
                    Step(0, 1);
                    return;
                }
            return;
        }
        if (m_levels.empty())
            return;
        const size_t level = m_levels.size() - 1;
        const auto& items = m_levels[level].menu->items;
        for (size_t i = 0; i < items.size(); ++i)
            if (Selectable(items[i]) && Mnemonic(items[i].text) == c) {
                Highlight(level, static_cast<int>(i));
                // The first match is chosen at once. A disabled item is highlighted but refused by
                // Choose, and an item with a sub-menu opens it.
                Choose(level, static_cast<int>(i));
                return;
            }
    }

    // The modal message loop. Mouse and keyboard messages are kept for the menu, while paints,
    // timers and the rest are dispatched, so the other windows go on working. Wheel messages are
    // dispatched too.
    void Loop() {
        MSG msg;
        while (!m_done) {
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                // The quit message was taken out of the queue here, so it is posted again for the
                // loop that called the menu.
                if (msg.message == WM_QUIT)
                    PostQuitMessage(static_cast<int>(msg.wParam));
                break; // nothing more can come: the menu closes
            }
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST &&
                msg.message != WM_MOUSEWHEEL && msg.message != WM_MOUSEHWHEEL) {
                Mouse(msg);
                if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP)
                    m_mousePressed = false;
                continue;
            }
            switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // A key the menu uses is not translated, so Space or Enter does not come back as a
                // character and reach Character as well.
                if (!Key(static_cast<UINT>(msg.wParam)))
                    TranslateMessage(&msg);
                continue;
            case WM_CHAR:
            case WM_SYSCHAR:
                Character(static_cast<char32_t>(msg.wParam));
                continue;
            case WM_KEYUP:
            // Key releases are swallowed, because their presses did not reach a window either.
            case WM_SYSKEYUP:
                continue;
            case WM_CAPTURECHANGED:
                continue;
            default:
                break;
            }
            DispatchMessage(&msg);
            // A dispatched message may have destroyed the owner, and then there is nobody left to
            // track the menu for.
            if (!IsWindow(m_owner))
                m_done = true;
        }
    }

    HWND m_owner;
    UINT m_flags;
    // Open pop-ups from the outermost to the deepest; the keyboard works on the last one.
    std::vector<Level> m_levels;
    HWND m_captureWindow = nullptr;
    // The window whose bar is tracked, or null for a pop-up menu. Several methods use this to tell
    // the two kinds of session apart.
    HWND m_bar = nullptr;
    HMENU m_barMenu = nullptr;
    int m_barItem = -1;
    bool m_barOpen = false;
    bool m_mousePressed = false;
    bool m_done = false;
    // The chosen command id; 0 means that the menu closed without a choice.
    UINT m_chosen = 0;
};

// Refuses a second menu while one is open, and gives 0 then, the same answer as for a menu closed
// without a choice.
UINT Track(HMENU menu, UINT flags, POINT at, HWND owner) {
    if (!Checked(menu) || g_tracker || !IsWindow(owner))
        return 0;
    MenuTracker tracker(owner, flags);
    return tracker.TrackPopup(menu, at);
}

// Posted rather than sent, so the owner handles the command after the tracking call has returned.
// A high word of 0 marks a menu command, where TranslateAccelerator puts 1.
void DeliverCommand(HWND owner, UINT command) {
    if (command && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
}

void DestroyTree(HMENU menu) {
    if (!Checked(menu))
        return;
    // Taken out of the live set before its sub-menus are visited. If a menu is reachable from
    // itself, the second visit finds it no longer live and stops, so nothing is deleted twice.
    LiveMenus().erase(menu);
    for (MenuItem& item : menu->items)
        DestroyTree(item.sub);
    delete menu;
}

bool Matches(const ACCEL& entry, const MSG& msg) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        // Modifiers must match exactly: an entry for Ctrl+S does not answer to Ctrl+Shift+S.
        return entry.key == msg.wParam && shift == ((entry.fVirt & FSHIFT) != 0) &&
               ctrl == ((entry.fVirt & FCONTROL) != 0) && alt == ((entry.fVirt & FALT) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    // For character entries only Alt is compared, since Shift and Ctrl have already shaped the
    // character.
    return entry.key == msg.wParam && alt == ((entry.fVirt & FALT) != 0);
}

// Builds menu items from a template, recursing into nested lists. An item counts as a sub-menu if
// it has children or carries MF_POPUP, even with no children. One with neither text nor id becomes
// a separator.
void AddTemplateItems(HMENU menu, const ui::MenuTemplate& source) {
    for (const ui::MenuItemTemplate& item : source) {
        if (!item.items.empty() || (item.flags & MF_POPUP)) {
            HMENU sub = CreatePopupMenu();
            AddTemplateItems(sub, item.items);
            AppendMenu(menu, (item.flags & ~MF_POPUP) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                       item.text.c_str());
        } else if (item.text.empty() && item.id == 0) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(menu, item.flags, item.id, item.text.c_str());
        }
    }
}

} // namespace

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!Checked(menu))
        return FALSE;
    // One menu may be attached to several windows, so the whole map is walked. The erase call
    // returns the next position, which keeps the iterator valid.
    for (auto it = WindowMenus().begin(); it != WindowMenus().end();)
        it = it->second == menu ? WindowMenus().erase(it) : std::next(it);
    DestroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Checked(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    if (!Checked(menu))
        return FALSE;
    // A sub-menu added with MF_POPUP now belongs to this menu and is destroyed together with it.
    menu->items.push_back(ItemFromFlags(flags, id, text));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    if (!Checked(menu))
        return FALSE;
    size_t index = menu->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: position 10 in a menu of 3 items inserts at 3.
        index = std::min<size_t>(position, menu->items.size());
    } else {
        HMENU owner = nullptr;
        int found = -1;
        // By command, the new item goes in front of the one found, in the menu that holds it,
        // which may be a sub-menu.
        if (FindItem(menu, position, MF_BYCOMMAND, &owner, &found)) {
            owner->items.insert(owner->items.begin() + found, ItemFromFlags(flags, id, text));
            return TRUE;
        }
        // An unknown command id fails, except -1, which means the end of this menu.
        if (position != static_cast<UINT>(-1))
            return FALSE;
    }
    menu->items.insert(menu->items.begin() + static_cast<ptrdiff_t>(index),
                       ItemFromFlags(flags, id, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    MenuItem* item = FindItem(menu, position, flags);
    if (!item)
        return FALSE;
    // The item is replaced as a whole, so its old state and picture are lost too. The old sub-menu
    // is remembered first and destroyed afterwards, unless the same handle was passed in again.
    HMENU oldSub = item->sub;
    *item = ItemFromFlags(flags, id, text);
    if (oldSub && oldSub != item->sub)
        DestroyTree(oldSub);
    return TRUE;
}

// Unlike DeleteMenu, this leaves the item's sub-menu alive, so the caller can attach it elsewhere
// or must destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    int index = -1;
    if (!FindItem(menu, position, flags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    int index = -1;
    MenuItem* item = FindItem(menu, position, flags, &owner, &index);
    if (!item)
        return FALSE;
    // Read before the erase, after which the item pointer is no longer valid.
    HMENU sub = item->sub;
    owner->items.erase(owner->items.begin() + index);
    DestroyTree(sub);
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    if (!Checked(menu) || !info)
        return FALSE;
    MenuItem entry;
    size_t index = byPosition ? std::min<size_t>(item, menu->items.size()) : menu->items.size();
    // A default item goes in first and SetMenuItemInfo then fills it, so whatever the mask leaves
    // out keeps its default value.
    menu->items.insert(menu->items.begin() + static_cast<ptrdiff_t>(index), entry);
    return SetMenuItemInfo(menu, static_cast<UINT>(index), TRUE, info);
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
    MenuItem* entry = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry || !info)
        return FALSE;
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        info->fType = entry->type;
    if (info->fMask & MIIM_STATE)
        info->fState = entry->state;
    if (info->fMask & MIIM_ID)
        info->wID = entry->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = entry->sub;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = entry->data;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // On input cch is the buffer size with the terminator, on output the full text length. For
        // "Open" with cch 3, "Op" is copied and cch becomes 4. A null buffer just asks for the
        // length.
        if (info->dwTypeData && info->cch > 0) {
            const size_t length = std::min<size_t>(entry->text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, entry->text.data(), length);
            info->dwTypeData[length] = '\0';
        }
        info->cch = static_cast<UINT>(entry->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    MenuItem* entry = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry || !info)
        return FALSE;
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        entry->type = info->fType;
    if (info->fMask & MIIM_STATE)
        entry->state = info->fState;
    if (info->fMask & MIIM_ID)
        entry->id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        entry->sub = Checked(info->hSubMenu);
    if (info->fMask & MIIM_DATA)
        entry->data = info->dwItemData;
    // Looks at the type after the change above, so an item that has just become a separator takes
    // no text. A null string clears the text.
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && !(entry->type & MFT_SEPARATOR))
        entry->text = info->dwTypeData ? info->dwTypeData : "";
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    return Checked(menu) ? static_cast<int>(menu->items.size()) : -1;
}

// An item that opens a sub-menu has no command and gives -1, the same as a position out of range.
UINT GetMenuItemID(HMENU menu, int position) {
    if (!Checked(menu) || position < 0 || position >= GetMenuItemCount(menu))
        return static_cast<UINT>(-1);
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    return item.sub ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!Checked(menu) || position < 0 || position >= GetMenuItemCount(menu))
        return nullptr;
    return menu->items[static_cast<size_t>(position)].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* entry = FindItem(menu, item, flags);
    if (!entry)
        return static_cast<UINT>(-1);
    UINT state = entry->state | (entry->type & (MFT_SEPARATOR | MFT_OWNERDRAW | MF_MENUBREAK));
    // A sub-menu's item count is placed above the low eight bits: 3 items add 0x300.
    if (entry->sub)
        state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(entry->sub)) << 8);
    return state;
}

// Without a buffer, returns the full length without the terminator. Otherwise it copies what fits,
// terminates it and returns the number of characters copied.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    MenuItem* entry = FindItem(menu, item, flags);
    if (!entry)
        return 0;
    if (!buffer || size <= 0)
        return static_cast<int>(entry->text.size());
    const size_t length = std::min<size_t>(entry->text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, entry->text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// The check argument carries both how to find the item and its new state. Returns the previous
// state, or -1 if there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    MenuItem* entry = FindItem(menu, item, check);
    if (!entry)
        return static_cast<DWORD>(-1);
    const DWORD previous = entry->state & MF_CHECKED;
    entry->state = (entry->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    MenuItem* entry = FindItem(menu, item, enable);
    if (!entry)
        return -1;
    const UINT previous = entry->state & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing neither enables the item.
    entry->state = (entry->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    if (!Checked(menu))
        return FALSE;
    bool found = false;
    // The range includes both ends. Ids that are not found are skipped, so gaps in the numbering
    // do no harm. The items found take the radio bullet, and the one equal to check becomes the
    // marked one.
    for (UINT i = first; i <= last; ++i) {
        MenuItem* entry = FindItem(menu, i, flags);
        if (!entry)
            continue;
        entry->type |= MFT_RADIOCHECK;
        if (i == check) {
            entry->state |= MF_CHECKED;
            found = true;
        } else {
            entry->state &= ~MF_CHECKED;
        }
    }
    return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    if (!Checked(menu))
        return FALSE;
    // At most one of this menu's own items is the default, so the old mark goes first. Passing -1
    // stops here and leaves none.
    for (MenuItem& entry : menu->items)
        entry.state &= ~MF_DEFAULT;
    if (item == static_cast<UINT>(-1))
        return TRUE;
    MenuItem* entry = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry)
        return FALSE;
    entry->state |= MF_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT /*flags*/) {
    if (!Checked(menu))
        return static_cast<UINT>(-1);
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (menu->items[i].state & MF_DEFAULT)
            return byPosition ? static_cast<UINT>(i) : menu->items[i].id;
    return static_cast<UINT>(-1);
}

// Attaches a menu bar, or removes it when menu is null. The menu that was there before is not
// destroyed and stays with the caller.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (menu && !Checked(menu)))
        return FALSE;
    if (menu)
        WindowMenus()[hwnd] = menu;
    else
        WindowMenus().erase(hwnd);
    // The client area makes room for the bar, or takes it back.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    auto it = WindowMenus().find(hwnd);
    return it == WindowMenus().end() ? nullptr : Checked(it->second);
}

// Gives a bar item's rectangle in screen coordinates. It works for the window's own menu bar only;
// for another menu it returns FALSE.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
    if (!rect || !menu || !IsWindow(hwnd) || GetMenu(hwnd) != menu || item >= menu->items.size())
        return FALSE;
    const RECT bar = ui::impl::MenuBarRect(hwnd);
    RECT window;
    GetWindowRect(hwnd, &window);
    *rect = LayoutBar(menu, bar.right - bar.left)[item];
    OffsetRect(rect, window.left + bar.left, window.top + bar.top);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!GetMenu(hwnd))
        return FALSE;
    return ui::RedrawFrame(hwnd);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                    const RECT* /*ignored*/) {
    const UINT command = Track(menu, flags, POINT{x, y}, owner);
    // With TPM_RETURNCMD the caller gets the command id and nothing is posted. Otherwise the
    // result just tells whether something was chosen.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    if (!(flags & TPM_NONOTIFY))
        DeliverCommand(owner, command);
    return command ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* /*params*/) {
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

BOOL EndMenu() {
    if (!g_tracker)
        return FALSE;
    // Raises a flag only. The pop-ups are still on screen when this returns, and go once the menu
    // loop has finished its current message.
    g_tracker->Cancel();
    return TRUE;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0 || count > 32767)
        return nullptr;
    auto* table = new HACCEL__;
    // The entries are copied, so the caller's array may go away afterwards.
    table->entries.assign(entries, entries + count);
    LiveTables().insert(table);
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    if (!table || !LiveTables().count(table))
        return FALSE;
    LiveTables().erase(table);
    delete table;
    return TRUE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
    if (!table || !LiveTables().count(table))
        return 0;
    const int total = static_cast<int>(table->entries.size());
    // Passing no array asks for the number of entries, so a caller can allocate room first.
    if (!entries)
        return total;
    const int copied = std::min(total, count);
    std::copy_n(table->entries.begin(), std::max(0, copied), entries);
    return copied;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!table || !LiveTables().count(table) || !msg || !IsWindow(hwnd))
        return 0;
    for (const ACCEL& entry : table->entries) {
        if (!Matches(entry, *msg))
            continue;
        // Sent, not posted, so the command has been handled when this returns 1; the caller should
        // then not dispatch the message. The first matching entry wins.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}

namespace ui {

// The same matching as TranslateAccelerator, but it just reports the command and sends nothing. A
// result of 0 means no match.
UINT AcceleratorCommand(HACCEL table, const MSG& msg) {
    if (!table || !LiveTables().count(table))
        return 0;
    for (const ACCEL& entry : table->entries)
        if (Matches(entry, msg))
            return entry.cmd;
    return 0;
}

HMENU CreateMenuFromTemplate(const MenuTemplate& source, bool popup) {
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    AddTemplateItems(menu, source);
    return menu;
}

// The deepest open pop-up. It is null when no menu is tracked, and also when a bar item is
// highlighted with no list open.
HWND ShownMenuWindow() {
    return g_tracker ? g_tracker->TopWindow() : nullptr;
}

BOOL SetMenuItemPicture(HMENU menu, UINT item, UINT flags, HIMAGELIST images, int index) {
    MenuItem* entry = FindItem(menu, item, flags);
    if (!entry || (entry->type & MFT_SEPARATOR))
        return FALSE;
    if (!images) {
        entry->picture.reset();
        return TRUE;
    }
    const std::shared_ptr<const gdi::Image> source = ImageListImage(images, index);
    if (!source)
        return FALSE;
    // The item keeps a copy, so later changes to the image list do not affect it. Open pop-ups
    // keep the mark column they were laid out with.
    entry->picture = source->Copy(RECT{0, 0, source->Width(), source->Height()});
    return entry->picture ? TRUE : FALSE;
}

std::shared_ptr<const gdi::Image> MenuItemPicture(HMENU menu, UINT item, UINT flags) {
    const MenuItem* entry = FindItem(menu, item, flags);
    return entry ? entry->picture : nullptr;
}

} // namespace ui

namespace ui::impl {

int MenuBarHeight(HWND hwnd) {
    return GetMenu(hwnd) ? GetSystemMetrics(SM_CYMENU) : 0;
}

// Worked out backwards from the client area, so it holds for any frame or caption size. For a
// window at (100, 100) with its client area at (104, 143), 300 wide, and a bar height of 20, the
// bar runs from (4, 23) to (304, 43).
RECT MenuBarRect(HWND hwnd) {
    // In window coordinates: the band above the client area.
    RECT window;
    GetWindowRect(hwnd, &window);
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    const int height = MenuBarHeight(hwnd);
    const int left = client.x - window.left;
    RECT clientRect;
    GetClientRect(hwnd, &clientRect);
    return RECT{left, client.y - window.top - height, left + clientRect.right,
                client.y - window.top};
}

void PaintMenuBar(HWND hwnd, HDC windowDC) {
    HMENU menu = GetMenu(hwnd);
    if (!menu)
        return;
    const RECT bar = MenuBarRect(hwnd);
    FillRect(windowDC, &bar, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(windowDC, MenuFont());
    std::vector<RECT> rects = LayoutBar(menu, bar.right - bar.left);
    const bool tracking = g_tracker && g_tracker->Bar() == hwnd;
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT rect = rects[i];
        OffsetRect(&rect, bar.left, bar.top);
        // The tracked item is marked by a sunken edge instead of the highlight colour, which is
        // why the text below is drawn as not highlighted.
        if (tracking && static_cast<int>(i) == g_tracker->BarItem()) {
            RECT edge = rect;
            DrawEdge(windowDC, &edge, BDR_SUNKENOUTER, BF_RECT);
        }
        RECT text = rect;
        text.left += kBarPad;
        DrawItemText(windowDC, menu->items[i], text, false);
    }
    SelectObject(windowDC, oldFont);
}

// The whole band counts as the menu, including the empty part to the right of the last item.
LRESULT MenuBarHitTest(HWND hwnd, POINT screen) {
    if (!GetMenu(hwnd))
        return HTNOWHERE;
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT bar = MenuBarRect(hwnd);
    OffsetRect(&bar, window.left, window.top);
    return PtInRect(&bar, screen) ? HTMENU : HTNOWHERE;
}

void TrackMenuBarWithMouse(HWND hwnd, POINT screen) {
    HMENU menu = GetMenu(hwnd);
    if (!menu || g_tracker)
        return;
    RECT window;
    GetWindowRect(hwnd, &window);
    const RECT bar = MenuBarRect(hwnd);
    std::vector<RECT> rects = LayoutBar(menu, bar.right - bar.left);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT rect = rects[i];
        OffsetRect(&rect, window.left + bar.left, window.top + bar.top);
        // A press on the empty part of the bar matches no item, so no menu session starts.
        if (!PtInRect(&rect, screen))
            continue;
        MenuTracker tracker(hwnd, 0);
        DeliverCommand(hwnd, tracker.TrackBar(hwnd, static_cast<int>(i), true, true));
        return;
    }
}

// A mnemonic of 0 highlights the first item without opening it. Otherwise the matching item's list
// opens, and with no match nothing happens.
void TrackMenuBarWithKey(HWND hwnd, char32_t mnemonic) {
    HMENU menu = GetMenu(hwnd);
    if (!menu || g_tracker || menu->items.empty())
        return;
    int item = 0;
    bool open = false;
    if (mnemonic) {
        if (mnemonic >= 'A' && mnemonic <= 'Z')
            mnemonic = mnemonic - 'A' + 'a';
        item = -1;
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (Mnemonic(menu->items[i].text) == mnemonic)
                item = static_cast<int>(i);
        if (item < 0)
            return;
        open = true;
    }
    MenuTracker tracker(hwnd, 0);
    DeliverCommand(hwnd, tracker.TrackBar(hwnd, item, open, false));
}

// Alt pressed and released alone arms the menu bar from the keyboard (its first item
// highlighted); the input decides whether it was alone, since another key pressed with it may be
// handled before any window procedure sees it (an accelerator such as Alt+Backspace).
bool MenuKey(HWND hwnd, UINT message, WPARAM wParam) {
    // The Alt state is asked for last, so other messages that pass through here leave it
    // untouched.
    if (message != WM_SYSKEYUP || wParam != VK_MENU || !TakeAltReleasedAlone())
        return false;
    // The key may have gone to a child control, while the menu bar belongs to its top-level
    // window.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!GetMenu(top))
        return false;
    // Goes through WM_SYSCOMMAND instead of tracking directly, so the window can handle or refuse
    // the command itself.
    SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    return true;
}

// A window's menu goes with the window.
void MenuForgetWindow(HWND hwnd) {
    auto& menus = WindowMenus();
    auto it = menus.find(hwnd);
    if (it == menus.end())
        return;
    // The handle is copied out before the erase makes the iterator invalid. DestroyMenu then also
    // detaches the menu from any other window that shares it.
    HMENU menu = it->second;
    menus.erase(it);
    DestroyMenu(menu);
}

} // namespace ui::impl
