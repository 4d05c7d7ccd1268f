// The own report's dialog templates: the report detail dialog (127), the print progress dialog
// (191), the separate preview dialog (310) and the report designer dialog (324), added to the
// program's module with the other printing resources.

#include "app/printing/OwnReportIds.h"
#include "app/printing/PrintingResources.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/Progress.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Resources.h"

namespace {

using namespace ui;

// There is no WS_THICKFRAME because the detail dialog's controls sit at fixed places and do not
// follow a change of size. WS_SYSMENU brings the close box, which that dialog needs: its template
// has no Cancel button, so the close box and Esc are what send IDCANCEL.
constexpr DWORD kOwnReportDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// CBS_DROPDOWN keeps the edit part open to typing, so a face or size outside the list can be
// entered, and CBS_AUTOHSCROLL lets a long face name run past the box's width.
constexpr DWORD kFaceComboStyle = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;

// Without WS_SYSMENU the caption has no close box, so the IDCANCEL button, or Esc with the same
// id, is the way to cancel. The page and device lines hold printf-style patterns: whatever fills
// them must pass two numbers and a text for the first, three texts for the second, in that order.
DialogTemplate PrintProgressDialog() {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    dialog.cx = 240;
    dialog.cy = 96;
    dialog.caption = "正在打印";
    dialog.items = {
        CText("■□□□□", IDC_PRINT_ANIMATION, 7, 7, 226, 10),
        Control("", IDC_PRINT_PROGRESS_BAR, PROGRESS_CLASS, 0, 7, 20, 190, 10),
        RText("100%", IDC_PRINT_PERCENT, 200, 21, 33, 8),
        LText("Page %d of %d, %s left to end ..", IDC_PRINT_PAGE_LINE, 7, 36, 226, 10),
        LText("Printing %s on %s on %s  ..", IDC_PRINT_DEVICE_LINE, 7, 50, 226, 20),
        PushButton("取消", IDCANCEL, 95, 75, 50, 14),
    };
    return dialog;
}

// One style group: face and size combos, bold, italic and underline, three alignments and two
// colour pickers.
void AddStyleGroup(std::vector<DialogItemTemplate>& items, const char* caption, int y, int face,
                   int size, int bold, int italic, int underline, int left, int center,
                   int right, int color, int back) {
    // Positions are `y` plus an offset, so the two groups share one layout: with y = 42 the frame
    // ends at 114, and with y = 118 at 190, just above the column buttons at 196. A taller frame
    // means moving those numbers together. The ids are plain ints in a row, so the compiler does
    // not notice two swapped in a call.
    items.push_back(GroupBox(caption, -1, 170, y, 243, 72));
    items.push_back(LText("字体:", -1, 176, y + 13, 22, 8));
    // The height of 120 is that of the box with its list dropped down, not of the closed box.
    items.push_back(ComboBox(face, 200, y + 11, 100, 120, kFaceComboStyle));
    items.push_back(LText("字号:", -1, 310, y + 13, 22, 8));
    items.push_back(ComboBox(size, 334, y + 11, 40, 120, kFaceComboStyle));
    items.push_back(AutoCheckBox("加粗", bold, 176, y + 29, 36, 10));
    items.push_back(AutoCheckBox("斜体", italic, 214, y + 29, 36, 10));
    items.push_back(AutoCheckBox("下划", underline, 252, y + 29, 36, 10));
    // WS_GROUP starts a new radio group here, so left, centre and right exclude one another. The
    // second style group's left button starts another one, which keeps the header's alignment
    // apart from the body's.
    items.push_back(AutoRadioButton("左", left, 300, y + 29, 24, 10, WS_GROUP | WS_TABSTOP));
    items.push_back(AutoRadioButton("中", center, 326, y + 29, 24, 10));
    items.push_back(AutoRadioButton("右", right, 352, y + 29, 24, 10));
    items.push_back(PushButton("文字颜色", color, 176, y + 45, 60, 14));
    items.push_back(PushButton("背景颜色", back, 240, y + 45, 60, 14));
}

DialogTemplate ReportDetailDialog() {
    DialogTemplate dialog;
    dialog.style = kOwnReportDialogStyle;
    dialog.cx = 420;
    dialog.cy = 300;
    dialog.caption = "报表明细设置";
    auto& items = dialog.items;
    // TVS_SHOWSELALWAYS keeps the selected node marked while the focus is in the edits beside the
    // tree.
    items.push_back(Control("", IDC_DETAIL_TREE, WC_TREEVIEW,
                            TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                                WS_BORDER | WS_TABSTOP,
                            7, 7, 155, 200));
    items.push_back(LText("文本:", -1, 170, 9, 24, 8));
    items.push_back(EditText(IDC_DETAIL_TEXT, 200, 7, 213, 14));
    items.push_back(LText("宽度:", -1, 170, 27, 24, 8));
    items.push_back(EditText(IDC_DETAIL_WIDTH, 200, 25, 40, 14));
    // UDS_AUTOBUDDY takes the control just before this one as the buddy, so the spin must directly
    // follow the width edit. An item pushed between them would get the spin's numbers instead.
    items.push_back(Control("", IDC_DETAIL_SPIN1, UPDOWN_CLASS,
                            UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 240,
                            25, 10, 14));
    items.push_back(LText("级别", -1, 256, 27, 20, 8));
    items.push_back(EditText(IDC_DETAIL_LEVEL, 278, 25, 30, 14));
    AddStyleGroup(items, "表头和文字样式", 42, IDC_DETAIL_HEADER_FACE, IDC_DETAIL_HEADER_SIZE,
                  IDC_DETAIL_HEADER_BOLD, IDC_DETAIL_HEADER_ITALIC, IDC_DETAIL_HEADER_UNDERLINE,
                  IDC_DETAIL_HEADER_LEFT, IDC_DETAIL_HEADER_CENTER, IDC_DETAIL_HEADER_RIGHT,
                  IDC_DETAIL_HEADER_COLOR, IDC_DETAIL_HEADER_BACK);
    AddStyleGroup(items, "表体样式", 118, IDC_DETAIL_BODY_FACE, IDC_DETAIL_BODY_SIZE,
                  IDC_DETAIL_BODY_BOLD, IDC_DETAIL_BODY_ITALIC, IDC_DETAIL_BODY_UNDERLINE,
                  IDC_DETAIL_BODY_LEFT, IDC_DETAIL_BODY_CENTER, IDC_DETAIL_BODY_RIGHT,
                  IDC_DETAIL_BODY_COLOR, IDC_DETAIL_BODY_BACK);
    // The order of the rows is also the tab order, since items are created in the order they are
    // pushed. The height of 14 is common to these buttons and is given in the loop.
    const struct {
        const char* caption;
        int id, x, y, cx;
    } buttons[] = {
        {"New file", IDC_DETAIL_NEW_FILE, 7, 212, 48},
        {"Open file", IDC_DETAIL_OPEN_FILE, 59, 212, 48},
        {"另存为", IDC_DETAIL_SAVE_AS, 111, 212, 51},
        {"新建子列", IDC_DETAIL_ADD_CHILD, 170, 196, 56},
        {"同级目录", IDC_DETAIL_ADD_SIBLING, 230, 196, 56},
        {"删 除", IDC_DETAIL_DELETE, 290, 196, 56},
        {"测试预览(方案1:框架,视,预览视)", IDC_DETAIL_PREVIEW1, 7, 232, 150},
        {"方案1直接打印", IDC_DETAIL_PRINT1, 161, 232, 70},
        {"测试预览方案2 (只有生成框架和视）", IDC_DETAIL_PREVIEW2, 7, 250, 150},
        {"更改预鉴工具栏", IDC_DETAIL_PREVIEW2_BAR, 161, 250, 70},
        {"方案2直接打印", IDC_DETAIL_PRINT2, 235, 250, 70},
        {"设置打印机", IDC_DETAIL_PRINTER_SETUP, 235, 232, 70},
        {"Print to Excel", IDC_DETAIL_EXCEL, 309, 232, 70},
        {"显示所有成员", IDC_DETAIL_SHOW_MEMBERS, 7, 270, 60},
        {"所选项的宽度", IDC_DETAIL_SELECTED_WIDTH, 70, 270, 60},
        {"返回所在层次", IDC_DETAIL_SELECTED_LEVEL, 133, 270, 60},
        {"总宽度", IDC_DETAIL_TOTAL_WIDTH, 196, 270, 44},
        {"返回最深层次", IDC_DETAIL_MAX_DEPTH, 243, 270, 60},
        {"GetTotalCols", IDC_DETAIL_TOTAL_COLS, 306, 270, 56},
    };
    for (const auto& b : buttons)
        items.push_back(PushButton(b.caption, b.id, b.x, b.y, b.cx, 14));
    items.push_back(DefPushButton("确定", IDOK, 366, 270, 47, 14));
    return dialog;
}

// A dialog that one hosted control fills; the dialog places the control.
DialogTemplate HostedControlDialog(const char* caption, int cx, int cy) {
    // The template has no items of its own, and its size is only the opening one: the thick frame
    // and the maximize box let the user change it.
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX |
                   WS_MINIMIZEBOX;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = caption;
    return dialog;
}

} // namespace

// Puts each template under its numeric id, the one a dialog's constructor names. A new dialog of
// the own report needs both an id in OwnReportIds.h and an entry here.
void AddOwnReportResources(ui::ModuleResources& resources) {
    resources.dialogs[ResourceName(int(IDD_REPORT_DETAIL))] = ReportDetailDialog();
    resources.dialogs[ResourceName(int(IDD_PRINT_PROGRESS))] = PrintProgressDialog();
    // The separate preview's print viewer and the report designer's control.
    resources.dialogs[ResourceName(int(IDD_REPORT_PREVIEW))] =
        HostedControlDialog("打印预览", 400, 300);
    resources.dialogs[ResourceName(int(IDD_REPORT_DESIGNER))] =
        HostedControlDialog("报表设计器", 480, 320);
}
