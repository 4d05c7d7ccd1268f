/*
 * Runs a page of settings as a child dialog inside a container's frame and carries values between
 * that dialog and the selected objects. The container hands over a site and the objects first,
 * since the fields are filled only once, on WM_INITDIALOG while Activate creates the window. From
 * then on window messages arrive through OnMessage, and SetDirty is the one place that changes the
 * dirty flag and tells the site. Deactivate drops the window but keeps site and objects, so the
 * page can be activated again.
 */
#include "platform/ui/PropertyPageDialog.h"

#include "platform/com/TaskMem.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// A string of the module's table in a copy from the task allocator; empty when it has none.
LPOLESTR TaskString(HINSTANCE module, UINT id) {
    const std::string* text = FindStringResource(module, id);
    const size_t length = text ? text->size() : 0;
    // One byte more than the text holds the terminator: 5 bytes of text take 6. A missing string
    // still yields an allocated "", so null means only that the allocation failed. The caller owns
    // the copy.
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(length + 1));
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text->data(), length);
    copy[length] = '\0';
    return copy;
}

// The rectangle's size in the middle of the window's client area, its top-left corner inside.
RECT CentredIn(HWND window, const RECT& rect) {
    RECT client{};
    GetClientRect(window, &client);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // Only the size of rect counts, not its position. In a client area 300 wide, a width of 200
    // starts at 50; a width of 400 would start at -50, is held at 0 and overhangs on the right.
    const LONG left = std::max<LONG>(0, (client.right - width) / 2);
    const LONG top = std::max<LONG>(0, (client.bottom - height) / 2);
    return RECT{left, top, left + width, top + height};
}

} // namespace

// The dialog's procedure captures this page, so the window must not outlive it. IsWindow covers a
// dialog that has already gone, for instance with its parent.
CPropertyPageDialog::~CPropertyPageDialog() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
}

HRESULT CPropertyPageDialog::SetPageSite(IPropertyPageSite* site) {
    m_site = site;
    return S_OK;
}

HRESULT CPropertyPageDialog::Activate(HostWindowHandle parent, const RECT& rect, BOOL) {
    // A second Activate would lose the first dialog's handle. The handle also stays set when the
    // window was destroyed from outside, so Deactivate must come before the page can open again.
    if (m_dialog)
        return E_UNEXPECTED;
    // m_dialog is still null while this call runs, so the messages of creation have to work with
    // the handle they are passed.
    m_dialog = CreateDialogParam(
        m_module, MAKEINTRESOURCE(static_cast<WORD>(m_dialogId)), static_cast<HWND>(parent),
        [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            return OnMessage(dialog, message, wParam, lParam);
        },
        0);
    if (!m_dialog)
        return E_FAIL;
    // Keyboard navigation enters the page.
    SetWindowLong(m_dialog, GWL_EXSTYLE,
                  GetWindowLong(m_dialog, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    const RECT place = m_placement == Placement::CentredOnParent
                           ? CentredIn(static_cast<HWND>(parent), rect)
                           : rect;
    // MoveWindow takes a width and a height where the rectangle holds edges: {10, 20, 210, 120}
    // becomes 200 by 100 at (10, 20).
    MoveWindow(m_dialog, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    return S_OK;
}

HRESULT CPropertyPageDialog::Deactivate() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    m_dialog = nullptr;
    return S_OK;
}

HRESULT CPropertyPageDialog::GetPageInfo(PROPPAGEINFO* info) {
    if (!info)
        return E_POINTER;
    info->pszTitle = TaskString(m_module, m_strings.title);
    info->pszHelpFile = TaskString(m_module, m_strings.helpFile);
    info->pszDocString = TaskString(m_module, m_strings.docString);
    info->dwHelpContext = 0;
    if (const DialogTemplate* source = FindDialogResource(m_module, m_dialogId)) {
        // The template measures in dialog units, a quarter of the base width and an eighth of the
        // base height. With a base of 8 by 16, a template of 200 by 100 gives 400 by 200 pixels.
        // Without a template the caller's size is left untouched.
        const SIZE base = DialogBaseUnits(source->fontFace, source->fontPoints);
        info->size = SIZE{source->cx * base.cx / 4, source->cy * base.cy / 8};
    }
    return S_OK;
}

HRESULT CPropertyPageDialog::SetObjects(ULONG count, IUnknown** objects) {
    if (count && !objects)
        return E_POINTER;
    // The new selection replaces the old one, and a count of 0 empties it. Null entries are
    // skipped, so FirstObject returns the first real one. A dialog that is already open is not
    // filled again.
    m_objects.clear();
    for (ULONG i = 0; i < count; ++i)
        if (objects[i])
            m_objects.emplace_back(objects[i]);
    return S_OK;
}

HRESULT CPropertyPageDialog::Show(UINT command) {
    if (m_dialog)
        ShowWindow(m_dialog, static_cast<int>(command));
    return S_OK;
}

HRESULT CPropertyPageDialog::Move(const RECT& rect) {
    if (m_dialog)
        MoveWindow(m_dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
    return S_OK;
}

HRESULT CPropertyPageDialog::IsPageDirty() {
    // S_FALSE is a success code too, so a caller has to compare with S_OK rather than use
    // SUCCEEDED.
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT CPropertyPageDialog::Apply() {
    if (!m_dialog)
        return S_OK;
    for (const auto& object : m_objects)
        ApplyTo(m_dialog, object);
    SetDirty(false);
    return S_OK;
}

void CPropertyPageDialog::SetDirty(bool dirty) {
    // The flag changes before the site is told, so a site that asks IsPageDirty from within the
    // notification gets the new state.
    m_dirty = dirty;
    if (m_site)
        m_site->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE
                                     : PROPPAGESTATUS_CLEAN);
}

INT_PTR CPropertyPageDialog::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Filling the fields sends commands of their own, which change nothing.
        m_initialising = true;
        Init(dialog);
        m_initialising = false;
        SetDirty(false);
        return TRUE;
    case WM_COMMAND:
        if (!m_initialising && IsChange(LOWORD(wParam), HIWORD(wParam)))
            SetDirty(true);
        return FALSE;
    // Whoever rewrites the extended style later could drop WS_EX_CONTROLPARENT, and Tab would no
    // longer enter the page. This message comes before the change and lets styleNew be edited, so
    // the bit is put back each time.
    case WM_STYLECHANGING:
        if (wParam == static_cast<WPARAM>(GWL_EXSTYLE))
            reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace ui
