/*
 * Wraps Win32 menu handles in CMenu objects, mostly by passing calls straight to the API function
 * of the same name. A CMenu destroys the menu it holds when it is itself destroyed, unless Detach
 * has released the handle first. Menus reached by handle alone, such as submenus, get shared
 * wrappers from a static map that FromHandle keeps and sweeps. Menu items can also take pictures
 * from a toolbar resource, matched by command id.
 */
#include "platform/mfc/Menu.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/gdi/ScreenScale.h"

#include <map>
#include <memory>

namespace {

// Owns the wrappers that FromHandle returns; callers must not delete them.
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
    static std::map<HMENU, std::unique_ptr<CMenu>> menus;
    return menus;
}

// Toolbar bitmaps paint their background in this grey, which the toolbar shows transparent.
constexpr COLORREF kToolBarMaskColour = RGB(192, 192, 192);

// Walks the menu and its submenus. An item that opens a submenu has no command id of its own, so
// it is entered and gets no picture.
void GiveToolBarPictures(HMENU menu, const std::map<UINT, int>& imageOfCommand, HIMAGELIST images) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            GiveToolBarPictures(sub, imageOfCommand, images);
            continue;
        }
        auto image = imageOfCommand.find(::GetMenuItemID(menu, i));
        if (image != imageOfCommand.end())
            ui::SetMenuItemPicture(menu, static_cast<UINT>(i), MF_BYPOSITION, images,
                                   image->second);
    }
}

} // namespace

CMenu::~CMenu() {
    // Does nothing for an object that holds no menu.
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu)
        return nullptr;
    auto& menus = TemporaryMenus();
    // Menus that are gone are dropped on the way.
    for (auto it = menus.begin(); it != menus.end();) {
        // The requested handle is left out of the sweep. Clearing m_hMenu first keeps the erased
        // wrapper's destructor from acting on a handle that is no longer a menu.
        if (it->first != menu && !::IsMenu(it->first)) {
            it->second->m_hMenu = nullptr;
            it = menus.erase(it);
        } else {
            ++it;
        }
    }
    // Creates an empty slot on the first request. Later requests for the same handle get the same
    // wrapper while its entry remains.
    auto& slot = menus[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
    // Refuses null and refuses to replace a menu already held, so the functions that create or
    // load menus need an empty object.
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    // Ownership passes to the caller, and the destructor then leaves the menu alone.
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT resourceId) {
    return Attach(AfxLoadMenu(resourceId));
}

BOOL CMenu::LoadMenu(LPCSTR resourceName) {
    const ui::MenuTemplate* menu = AfxFindMenuResource(ui::ResourceName(resourceName));
    // An unknown resource name gives FALSE before a menu is created.
    return menu && Attach(ui::CreateMenuFromTemplate(*menu, false));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    HMENU menu = Detach();
    // The handle may already be dead, since Windows destroys a window's menu with the window and
    // submenus with their parent. The object is empty afterwards in either case.
    return ::IsMenu(menu) ? ::DestroyMenu(menu) : FALSE;
}

CMenu* CMenu::GetSubMenu(int position) const {
    // Null when the position has no submenu.
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

int CMenu::GetMenuItemCount() const {
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int position) const {
    return ::GetMenuItemID(m_hMenu, position);
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    return ::GetMenuState(m_hMenu, item, flags);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    char buffer[1024];
    const int length = ::GetMenuString(m_hMenu, item, buffer, sizeof(buffer), flags);
    // Text is cut at 1023 characters by the buffer; a missing item or empty text gives an empty
    // string and length 0.
    text = length > 0 ? CString(buffer, length) : CString();
    return text.GetLength();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return ::AppendMenu(m_hMenu, flags, idOrPopup, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return ::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return ::ModifyMenu(m_hMenu, position, flags, idOrPopup, text);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    return ::RemoveMenu(m_hMenu, position, flags);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    return ::DeleteMenu(m_hMenu, position, flags);
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    // The API returns -1 for an item that does not exist, which arrives here as 0xFFFFFFFF.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check));
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
    return ::SetMenuDefaultItem(m_hMenu, item, static_cast<UINT>(byPosition));
}

BOOL CMenu::SetPicturesFromToolBar(UINT toolBarId) {
    HINSTANCE module = nullptr;
    const ui::ToolbarResource* toolbar =
        AfxFindToolbarResource(static_cast<int>(toolBarId), &module);
    if (!toolbar || !::IsMenu(m_hMenu))
        return FALSE;
    HBITMAP strip = AfxLoadToolBarBitmap(*toolbar, module);
    if (!strip)
        return FALSE;
    // Cells have the toolbar's button size scaled for the screen. ILC_MASK is needed so that the
    // grey background can become transparent.
    HIMAGELIST images = ImageList_Create(gdi::ScaleForScreen(toolbar->width),
                                         gdi::ScaleForScreen(toolbar->height),
                                         ILC_COLOR32 | ILC_MASK, 0, 0);
    // The list takes its own copy of the pixels, so the strip can be deleted straight away.
    ImageList_AddMasked(images, strip, kToolBarMaskColour);
    ::DeleteObject(strip);
    std::map<UINT, int> imageOfCommand;
    int image = 0;
    // Zero entries are separators and have no picture in the strip, so they do not advance the
    // count: commands 10, 0, 20 map 10 to image 0 and 20 to image 1. If a command is repeated, its
    // first picture stays.
    for (UINT command : toolbar->commands)
        if (command != 0)
            imageOfCommand.emplace(command, image++);
    GiveToolBarPictures(m_hMenu, imageOfCommand, images);
    ImageList_Destroy(images);
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    // With TPM_RETURNCMD in the flags, the result is the chosen command id and not just true or
    // false.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
