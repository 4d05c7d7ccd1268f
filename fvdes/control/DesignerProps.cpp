/*
 * Ties each check box to a property of IFVDesigner through one table, kBoxes, which both the
 * reading in Init and the writing in ApplyTo walk. The page's template and strings are registered
 * by DesignerInstance, which the constructor calls while it prepares the base class. A further
 * option needs a row in the table, a box in DesignerPage and an id inside the range that IsChange
 * tests.
 */
#include "fvdes/control/DesignerProps.h"

#include "fvdes/control/LayoutPanel.h"

#include "fvdes30/FVDesigner.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

namespace fvdes {

namespace {

using namespace ui;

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

// The page's title, help file and doc string.
enum : UINT { IDS_FVD_PROPS_TITLE = 136, IDS_FVD_PROPS_HELPFILE = 137, IDS_FVD_PROPS_DOC = 138 };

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

// The static's initialiser registers the resources on the first call; later calls return the same
// handle.
HINSTANCE DesignerInstance() {
    static HINSTANCE instance = [] {
        ModuleResources resources;
        resources.strings = {{IDS_FVD_PROPS_TITLE, "通常"},
                             {IDS_FVD_PROPS_HELPFILE, "帮助文件名"},
                             {IDS_FVD_PROPS_DOC, "帮助字符串"}};
        resources.dialogs.emplace(IDD_FVD_DESIGNER_PROPS, DesignerPage());
        return RegisterResources("fvdes30", std::move(resources));
    }();
    return instance;
}

CDesignerProps::CDesignerProps()
    : CPropertyPageDialog(DesignerInstance(), IDD_FVD_DESIGNER_PROPS,
                          {IDS_FVD_PROPS_TITLE, IDS_FVD_PROPS_HELPFILE, IDS_FVD_PROPS_DOC},
                          Placement::CentredOnParent) {}

void CDesignerProps::Init(HWND dialog) {
    CComQIPtr<IFVDesigner> designer(FirstObject());
    if (!designer)
        return;
    // Each value starts as FALSE, so a getter that writes nothing leaves its box unchecked.
    for (const PageBox& box : kBoxes) {
        BOOL value = FALSE;
        (designer->*box.get)(&value);
        CheckDlgButton(dialog, box.id, value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CDesignerProps::ApplyTo(HWND dialog, IUnknown* object) {
    CComQIPtr<IFVDesigner> designer(object);
    if (!designer)
        return;
    // Every property is written on each Apply, changed or not.
    for (const PageBox& box : kBoxes)
        (designer->*box.put)(IsDlgButtonChecked(dialog, box.id) == BST_CHECKED ? 1 : 0);
}

// The range test relies on the four ids being consecutive, 201 to 204.
bool CDesignerProps::IsChange(int id, WORD code) const {
    return code == BN_CLICKED && id >= IDC_FVD_SHOW_INSPECTOR && id <= IDC_FVD_NATIVE_UI;
}

} // namespace fvdes
