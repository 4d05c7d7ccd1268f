/*
 * Builds the window templates of the estimate-printing dialogs in code and puts them into the
 * program's resource module under their dialog ids. AddPrintingResources is the way in: it first
 * lets the own report add its dialogs, then calls one builder for each template here. The desk has
 * a resizable frame and fills in its template itself, while the other builders pass their items to
 * ModalDialog for a common look. The order of the items matters, because it sets the tab order,
 * the radio groups and which edit a spin control belongs to.
 */
#include "app/printing/PrintingResources.h"

#include "app/printing/PrintingIds.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Resources.h"

#include "platform/rich/RichEdit.h"

#include <algorithm>
#include <string>

namespace {

using namespace ui;

// UDS_AUTOBUDDY makes the control created just before the spin its buddy, so a Spin must directly
// follow its edit in the item list; anything put between them would become the buddy.
// UDS_SETBUDDYINT writes the spin's position into that edit. UDS_ALIGNRIGHT fits the spin to the
// edit's right edge and narrows the edit for it, so the template's x for such a spin is not final.
constexpr DWORD kSpinStyle = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT;
// Without UDS_ALIGNRIGHT the spin stays where the template puts it and the edit keeps its full
// width. The x must then be worked out by hand: the start page's edit is at 438 and 20 wide, so
// its spin stands at 458.
constexpr DWORD kBesideSpinStyle = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS;
// Check lists: the list box draws the rows' check boxes itself (LB_SETCHECKSTYLE).
constexpr DWORD kCheckListStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP;

// The caption is empty because an up-down control shows no text. The range is not part of the
// template either, so the dialog's code has to set it.
DialogItemTemplate Spin(int id, int x, int y, int cx, int cy, DWORD style = kSpinStyle) {
    return Control("", id, UPDOWN_CLASS, style, x, y, cx, cy);
}

// A modal dialog of the program's look: caption, system menu, "宋体" 9 point.
DialogTemplate ModalDialog(std::string caption, int cx, int cy,
                           std::vector<DialogItemTemplate> items) {
    // The style is left at the DialogTemplate's default; only size, caption and items differ
    // between the dialogs that come through here. Sizes are in dialog units, which follow the
    // font, not in pixels.
    DialogTemplate dialog;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = std::move(caption);
    dialog.items = std::move(items);
    return dialog;
}

// The item is taken by value, marked and given back, so it can wrap a control right inside an item
// list. A hidden control is still created and can be reached by its id, but it stays out of sight
// until the dialog's code shows it.
DialogItemTemplate Hidden(DialogItemTemplate item) {
    item.hidden = true;
    return item;
}

// The report print dialog. The two viewers are hosted controls that the dialog places itself at
// the display viewer's and the print viewer's places (ReportPrintDlg.cpp).
DialogTemplate ReportPrintDialog() {
    DialogTemplate dialog;
    // The thick frame and the minimize and maximize boxes make the desk a window that can be
    // resized, which is why it does not go through ModalDialog.
    dialog.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // The width is used up to the last unit: the total-pages edit starts at 492 and is 19 wide,
    // and its spin at 511 is 8 wide, which ends at 519. A wider control in the top row needs a
    // wider dialog or a shift of its neighbours.
    dialog.cx = 519;
    dialog.cy = 355;
    dialog.caption = "报表打印";
    // The left 115 units hold the report list above the task list, and the tabs and page settings
    // run along the top from there. The notes edit starts hidden at 115, 20, below the tabs.
    // Labels have the id -1 because no code needs to find them.
    dialog.items = {
        GroupBox("报表列表", IDC_REPORT_LIST_FRAME, 0, 0, 114, 171),
        PushButton("增加", IDC_ADD_REPORTS, 1, 9, 36, 14),
        PushButton("删除", IDC_DELETE_REPORT, 38, 9, 32, 14),
        PushButton("重新载入", IDC_RELOAD_REPORTS, 72, 9, 40, 14),
        ListBox(IDC_REPORT_LIST, 0, 23, 112, 144,
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP),
        PushButton("加入打印列表", IDC_ADD_TO_TASKS, 1, 173, 111, 15),
        PushButton("报表设计器", IDC_REPORT_DESIGNER, 1, 190, 57, 14),
        PushButton("独立预览窗口", IDC_SEPARATE_PREVIEW, 60, 190, 52, 14),
        PushButton("另存报表格式", IDC_SAVE_REPORT_FORMAT, 1, 205, 57, 14),
        PushButton("另存报表文件", IDC_SAVE_REPORT_FILE, 60, 205, 52, 14),
        GroupBox("连续打印任务列表", IDC_TASK_LIST_FRAME, 0, 223, 115, 128),
        PushButton("全选", IDC_CHECK_ALL_TASKS, 1, 236, 36, 14),
        PushButton("删除", IDC_DELETE_TASK, 39, 236, 36, 14),
        PushButton("清空", IDC_CLEAR_TASKS, 77, 236, 36, 14),
        ListBox(IDC_TASK_LIST, 1, 252, 110, 81, kCheckListStyle | WS_HSCROLL | WS_VSCROLL),
        PushButton("↑", IDC_TASK_UP, 2, 335, 28, 14),
        PushButton("↓", IDC_TASK_DOWN, 32, 335, 29, 14),
        PushButton("连续打印", IDC_CONTINUOUS_PRINT, 64, 335, 48, 14),
        Control("", IDC_VIEW_TABS, WC_TABCONTROL,
                TCS_TOOLTIPS | TCS_FIXEDWIDTH | TCS_BUTTONS | TCS_FLATBUTTONS | WS_TABSTOP, 115, 3,
                146, 14),
        PushButton("设置打印列", IDC_PRINT_COLUMNS, 259, 3, 46, 14),
        PushButton("设置页码", IDC_SET_PAGE_NUMBERS, 306, 3, 42, 14),
        ComboBox(IDC_PAGE_FORMAT, 350, 3, 54, 74, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        // The page numbers' spins stand beside their edits, which hold the widest number whole.
        LText("起始页号", -1, 406, 5, 32, 8),
        EditText(IDC_START_PAGE, 438, 3, 20, 13, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP),
        Spin(IDC_START_PAGE_SPIN, 458, 2, 8, 14, kBesideSpinStyle),
        LText("总页数", -1, 468, 5, 24, 8),
        EditText(IDC_TOTAL_PAGES, 492, 3, 19, 13, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP),
        Spin(IDC_TOTAL_PAGES_SPIN, 511, 2, 8, 14, kBesideSpinStyle),
        Hidden(Control("", IDC_NOTES_EDIT, RICHEDIT_CLASS,
                       ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL |
                           WS_BORDER | WS_TABSTOP,
                       115, 20, 203, 43)),
    };
    return dialog;
}

DialogTemplate PrintObjectDialog() {
    // The two check boxes start hidden, so the picker shows them when the chosen kind of object
    // can have the extra tables. TVS_SHOWSELALWAYS keeps the chosen object marked while the focus
    // is on a check box or a button.
    return ModalDialog(
        "选择打印对象", 220, 214,
        {
            Control("", IDC_PRINT_OBJECT_TREE, WC_TREEVIEW,
                    TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                        WS_BORDER | WS_TABSTOP,
                    5, 5, 210, 165, WS_EX_CLIENTEDGE),
            Hidden(AutoCheckBox("在预算表后附装材表", IDC_APPEND_MATERIALS, 5, 175, 100, 10)),
            Hidden(AutoCheckBox("在预算表后附取费表", IDC_APPEND_FEES, 110, 175, 100, 10)),
            DefPushButton("确定", IDOK, 110, 193, 50, 14),
            PushButton("取消", IDCANCEL, 165, 193, 50, 14),
        });
}

DialogTemplate PrintColumnsDialog() {
    return ModalDialog(
        "设置打印列", 160, 200,
        {
            ListBox(IDC_PRINT_COLUMN_LIST, 5, 5, 150, 168, kCheckListStyle | WS_VSCROLL),
            DefPushButton("确定", IDOK, 50, 179, 50, 14),
            PushButton("取消", IDCANCEL, 105, 179, 50, 14),
        });
}

DialogTemplate ReportLoadDialog() {
    return ModalDialog(
        "装载报表", 221, 179,
        {
            ListBox(IDC_LOAD_REPORT_LIST, 5, 4, 210, 132, kCheckListStyle | WS_VSCROLL),
            PushButton("从文件装载...", IDC_LOAD_REPORT_FILE, 5, 139, 64, 14),
            AutoCheckBox("清空原有报表全部重新载入", IDC_LOAD_CLEAR_FIRST, 5, 160, 108, 10),
            DefPushButton("确定 ", IDOK, 125, 157, 44, 14),
            PushButton("取消", IDCANCEL, 172, 157, 42, 14),
        });
}

DialogTemplate ReportNameDialog() {
    return ModalDialog(
        "报表格式名称", 200, 56,
        {
            LText("报表名称", -1, 7, 10, 36, 8),
            EditText(IDC_REPORT_NAME, 45, 8, 148, 13, ES_AUTOHSCROLL | WS_TABSTOP),
            DefPushButton("确定", IDOK, 88, 35, 50, 14),
            PushButton("取消", IDCANCEL, 143, 35, 50, 14),
        });
}

DialogTemplate ContinuousPrintDialog() {
    // Without WS_TABSTOP the Tab key passes over the printer and paper fields, which are changed
    // through the buttons beside them.
    const DWORD readOnly = ES_AUTOHSCROLL | ES_READONLY;
    // ES_NUMBER keeps other characters from being typed, but it sets no range and allows an empty
    // field. For the margins empty has a meaning of its own, as the label under them says: each
    // form keeps its own setting.
    const DWORD number = ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP;
    // An automatic radio button clears the others of its group, and WS_GROUP marks where a group
    // starts: the portrait button opens the three orientations, the count button the two ways of
    // giving the total. A new radio button has to be placed among those it excludes. The two
    // orientation pictures overlap at 150, 56, one 20 by 16 and one 16 by 20, so the dialog's code
    // decides which is seen.
    return ModalDialog(
        "连续打印", 260, 222,
        {
            LText("当前打印机", -1, 7, 9, 44, 8),
            EditText(IDC_CP_PRINTER, 52, 7, 150, 13, readOnly),
            PushButton("更改...", IDC_CP_CHANGE_PRINTER, 206, 7, 47, 14),
            LText("当前打印纸", -1, 7, 27, 44, 8),
            EditText(IDC_CP_PAPER, 52, 25, 150, 13, readOnly),
            PushButton("设置...", IDC_CP_PAGE_SETUP, 206, 25, 47, 14),
            GroupBox("页边距 (单位:毫米)", -1, 7, 44, 130, 62),
            LText("上", -1, 13, 58, 10, 8),
            EditText(IDC_CP_TOP, 25, 56, 34, 13, number),
            Spin(IDC_CP_TOP_SPIN, 59, 56, 10, 13),
            LText("下", -1, 73, 58, 10, 8),
            EditText(IDC_CP_BOTTOM, 85, 56, 34, 13, number),
            Spin(IDC_CP_BOTTOM_SPIN, 119, 56, 10, 13),
            LText("左", -1, 13, 82, 10, 8),
            EditText(IDC_CP_LEFT, 25, 80, 34, 13, number),
            Spin(IDC_CP_LEFT_SPIN, 59, 80, 10, 13),
            LText("右", -1, 73, 82, 10, 8),
            EditText(IDC_CP_RIGHT, 85, 80, 34, 13, number),
            Spin(IDC_CP_RIGHT_SPIN, 119, 80, 10, 13),
            LText("空白：各表按其自身设置", -1, 13, 96, 118, 8),
            GroupBox("页面方向", -1, 143, 44, 110, 62),
            Control("", IDC_CP_LANDSCAPE_PICTURE, "STATIC", SS_BITMAP, 150, 56, 20, 16),
            Control("", IDC_CP_PORTRAIT_PICTURE, "STATIC", SS_BITMAP, 150, 56, 16, 20),
            AutoRadioButton("纵向", IDC_CP_PORTRAIT, 190, 56, 50, 10, WS_GROUP | WS_TABSTOP),
            AutoRadioButton("横向", IDC_CP_LANDSCAPE, 190, 72, 50, 10),
            AutoRadioButton("各表按其自身设置", IDC_CP_OWN_ORIENTATION, 149, 90, 100, 10),
            LText("打印页面", -1, 7, 115, 40, 8),
            ComboBox(IDC_CP_PAGE_SET, 52, 113, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
            GroupBox("页码设置", -1, 7, 132, 246, 64),
            LText("页码格式", -1, 13, 146, 36, 8),
            ComboBox(IDC_CP_PAGE_FORMAT, 52, 144, 120, 80,
                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            AutoRadioButton("自动计算总页数", IDC_CP_COUNT_PAGES, 13, 162, 70, 10,
                            WS_GROUP | WS_TABSTOP),
            AutoRadioButton("设定总页数", IDC_CP_GIVEN_PAGES, 13, 178, 60, 10),
            LText("起始页号", -1, 140, 162, 36, 8),
            EditText(IDC_CP_START_PAGE, 178, 160, 34, 13, number),
            Spin(IDC_CP_START_PAGE_SPIN, 212, 160, 10, 13),
            LText("共", -1, 86, 178, 10, 8),
            EditText(IDC_CP_TOTAL_PAGES, 98, 176, 34, 13, number),
            Spin(IDC_CP_TOTAL_PAGES_SPIN, 132, 176, 10, 13),
            LText("页", -1, 145, 178, 10, 8),
            LText("打印份数", -1, 140, 115, 36, 8),
            EditText(IDC_CP_COPIES, 178, 113, 34, 13, number),
            Spin(IDC_CP_COPIES_SPIN, 212, 113, 10, 13),
            DefPushButton("打印", IDOK, 146, 201, 50, 14),
            PushButton("取消", IDCANCEL, 203, 201, 50, 14),
        });
}

} // namespace

void AddPrintingResources(ui::ModuleResources& resources) {
    // These go in first, so a template below would replace one stored here under the same id.
    AddOwnReportResources(resources);
    resources.dialogs[ui::ResourceName(int(IDD_REPORT_PRINT))] = ReportPrintDialog();
    resources.dialogs[ui::ResourceName(int(IDD_PRINT_OBJECT))] = PrintObjectDialog();
    resources.dialogs[ui::ResourceName(int(IDD_PRINT_COLUMNS))] = PrintColumnsDialog();
    resources.dialogs[ui::ResourceName(int(IDD_REPORT_LOAD))] = ReportLoadDialog();
    resources.dialogs[ui::ResourceName(int(IDD_CONTINUOUS_PRINT))] = ContinuousPrintDialog();
    resources.dialogs[ui::ResourceName(int(IDD_REPORT_NAME))] = ReportNameDialog();
}
