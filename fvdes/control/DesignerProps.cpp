#include "fvdes/control/DesignerProps.h"

#include "fvdes/control/LayoutPanel.h"

#include "fvdes30/FVDesigner.h"

#include "platform/com/TaskMem.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <cstring>

namespace fvdes {

namespace {

using namespace ui;

LPOLESTR TaskText(const char* text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

DialogTemplate DesignerPage() {
    DialogTemplate dialog;
    dialog.style = DS_CONTROL | WS_CHILD;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.items = {
        AutoCheckBox("显示属性编辑窗口", IDC_FVD_SHOW_INSPECTOR, 10, 10, 180, 10),
        AutoCheckBox("显示对象浏览窗口", IDC_FVD_SHOW_EXPLORER, 10, 26, 180, 10),
        AutoCheckBox("只允许进行报表布局设计", IDC_FVD_ONLY_LAYOUT, 10, 42, 180, 10),
        AutoCheckBox("显示中文界面", IDC_FVD_NATIVE_UI, 10, 58, 180, 10),
    };
    return dialog;
}

struct PageBox {
    int id;
    HRESULT (IFVDesigner::*get)(BOOL*);
    HRESULT (IFVDesigner::*put)(BOOL);
};
// In the order Apply writes them.
constexpr PageBox kBoxes[] = {
    {IDC_FVD_SHOW_INSPECTOR, &IFVDesigner::get_ShowInspector, &IFVDesigner::put_ShowInspector},
    {IDC_FVD_SHOW_EXPLORER, &IFVDesigner::get_ShowExplorer, &IFVDesigner::put_ShowExplorer},
    {IDC_FVD_ONLY_LAYOUT, &IFVDesigner::get_OnlyLayout, &IFVDesigner::put_OnlyLayout},
    {IDC_FVD_NATIVE_UI, &IFVDesigner::get_AsNativeUI, &IFVDesigner::put_AsNativeUI},
};

} // namespace

HINSTANCE DesignerInstance() {
    static HINSTANCE instance = [] {
        ModuleResources resources;
        resources.dialogs.emplace(IDD_FVD_DESIGNER_PROPS, DesignerPage());
        resources.images.emplace(IDB_FVD_COLUMN_TOOLBAR, ColumnToolbarImages());
        return RegisterResources("fvdes30", std::move(resources));
    }();
    return instance;
}

CDesignerProps::~CDesignerProps() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
}

HRESULT CDesignerProps::SetPageSite(IPropertyPageSite* site) {
    m_site = site;
    return S_OK;
}

HRESULT CDesignerProps::Activate(HostWindowHandle parent, const RECT& rect, BOOL) {
    if (m_dialog)
        return E_UNEXPECTED;
    m_dialog = CreateDialogParam(
        DesignerInstance(), MAKEINTRESOURCE(static_cast<WORD>(IDD_FVD_DESIGNER_PROPS)),
        static_cast<HWND>(parent),
        [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            return OnMessage(dialog, message, wParam, lParam);
        },
        0);
    if (!m_dialog)
        return E_FAIL;
    SetWindowLong(m_dialog, GWL_EXSTYLE,
                  GetWindowLong(m_dialog, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    MoveWindow(m_dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    return S_OK;
}

HRESULT CDesignerProps::Deactivate() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    m_dialog = nullptr;
    return S_OK;
}

HRESULT CDesignerProps::GetPageInfo(PROPPAGEINFO* info) {
    if (!info)
        return E_POINTER;
    info->pszTitle = TaskText("通常");
    info->pszHelpFile = TaskText("帮助文件名");
    info->pszDocString = TaskText("帮助字符串");
    info->dwHelpContext = 0;
    if (const DialogTemplate* source =
            FindDialogResource(DesignerInstance(), IDD_FVD_DESIGNER_PROPS)) {
        const SIZE base = DialogBaseUnits(source->fontFace, source->fontPoints);
        info->size = SIZE{source->cx * base.cx / 4, source->cy * base.cy / 8};
    }
    return S_OK;
}

HRESULT CDesignerProps::SetObjects(ULONG count, IUnknown** objects) {
    if (count && !objects)
        return E_POINTER;
    m_objects.clear();
    for (ULONG i = 0; i < count; ++i)
        if (objects[i])
            m_objects.emplace_back(objects[i]);
    return S_OK;
}

HRESULT CDesignerProps::Show(UINT command) {
    if (m_dialog)
        ShowWindow(m_dialog, static_cast<int>(command));
    return S_OK;
}

HRESULT CDesignerProps::Move(const RECT& rect) {
    if (m_dialog)
        MoveWindow(m_dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
    return S_OK;
}

HRESULT CDesignerProps::Apply() {
    if (!m_dialog)
        return S_OK;
    for (const CComPtr<IUnknown>& object : m_objects) {
        CComQIPtr<IFVDesigner> designer(object.p);
        if (!designer)
            continue;
        for (const PageBox& box : kBoxes)
            (designer->*box.put)(IsDlgButtonChecked(m_dialog, box.id) == BST_CHECKED ? 1 : 0);
    }
    SetDirty(false);
    return S_OK;
}

void CDesignerProps::SetDirty(bool dirty) {
    m_dirty = dirty;
    if (m_site)
        m_site->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE
                                     : PROPPAGESTATUS_CLEAN);
}

INT_PTR CDesignerProps::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        CComQIPtr<IFVDesigner> designer(m_objects.empty() ? nullptr : m_objects.front().p);
        if (designer) {
            for (const PageBox& box : kBoxes) {
                BOOL value = FALSE;
                (designer->*box.get)(&value);
                CheckDlgButton(dialog, box.id, value ? BST_CHECKED : BST_UNCHECKED);
            }
        }
        m_dirty = false;
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FVD_SHOW_INSPECTOR && id <= IDC_FVD_NATIVE_UI)
            SetDirty(true);
        return FALSE;
    }
    case WM_STYLECHANGING:
        if (wParam == static_cast<WPARAM>(GWL_EXSTYLE))
            reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace fvdes
