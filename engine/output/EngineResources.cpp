/*
 * Builds the print, preview, export option and viewer property dialogs, the export menu, the
 * cursors and the interface texts in code, and registers them as one module under "fvegn30". The
 * small builder functions return templates by value; Resources() gathers them under the ids of
 * EngineResources.h, and EngineInstance() hands the set over on its first call and returns the
 * same handle from then on. Code that opens a dialog passes that handle with a template id, so
 * asking for the handle is what makes the templates available. The control ids in the templates
 * are the link to the dialog code, which finds its controls by them.
 */
#include "engine/output/EngineResources.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Resources.h"

#include <iterator>

namespace fvegn {

namespace {

using namespace ui;

// A drop-down list lets the user pick but not type. The height given to such a combo box counts
// the opened list as well, hence values like 80 for a control that is one line high on screen.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Digits only, which still lets an empty edit or a number out of range through.
constexpr DWORD kEditNumber = 0x2000 /*ES_NUMBER*/ | WS_TABSTOP;

DialogTemplate Template(DWORD style, int cx, int cy, std::string caption,
                        std::vector<DialogItemTemplate> items) {
    DialogTemplate dialog;
    dialog.style = style;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = std::move(caption);
    dialog.items = std::move(items);
    return dialog;
}

// Takes and returns the item by value, so it can wrap a control helper right inside an item list.
DialogItemTemplate Hidden(DialogItemTemplate item) {
    item.hidden = true;
    return item;
}

// The common print dialog's controls keep their standard ids; the range offers the current page
// and a page list, and the pages of the range can be odd or even ones. The comment has room for
// a second line (the print server's problem, its address and the system's words), and under it
// the dialog says the paper and orientation the printer prints on; print to file stays hidden.
DialogTemplate PrintDialog() {
    // What stands under the printer group moves down with the comment's second line and the
    // paper line.
    constexpr int y = 8 + 12;
    // With y = 20 the printer group runs from 4 to 108 and the page range group starts at 112. The
    // comment text ends at 72 + 17 = 89, just above the paper line at 92, which is a fixed
    // position because it lies in the space that y opened. The buttons end at 181 + 20 + 14 = 215
    // of the 220 units of height. A new line in the printer group means raising y and leaving the
    // rows above it alone.
    return Template(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 276, 200 + y, "打印",
        {
            GroupBox("打印机", 1075, 7, 4, 262, 84 + y),
            LText("名称(&N):", 1093, 14, 19, 36, 9),
            ComboBox(1139, 52, 17, 152, 100, kDropList | CBS_SORT),
            PushButton("属性(&P)...", 1025, 210, 17, 52, 14),
            LText("状态:", 1095, 14, 36, 36, 9),
            LText("", 1099, 52, 36, 210, 9, SS_NOPREFIX),
            LText("类型:", 1094, 14, 48, 36, 9),
            LText("", 1098, 52, 48, 210, 9, SS_NOPREFIX),
            LText("位置:", 1097, 14, 60, 36, 9),
            LText("", 1101, 52, 60, 210, 9, SS_NOPREFIX),
            LText("备注:", 1096, 14, 72, 36, 9),
            LText("", 1100, 52, 72, 210, 17, SS_NOPREFIX),
            AutoCheckBox("打印到文件(&L)", 1040, 204, 72 + y, 62, 10),
            LText("纸张:", -1, 14, 92, 36, 9),
            LText("", IDC_PRINT_PAPER, 52, 92, 150, 9, SS_NOPREFIX),
            GroupBox("页面范围", 1072, 7, 92 + y, 150, 84),
            AutoRadioButton("全部(&A)", IDC_FV_PRINT_ALL, 14, 104 + y, 60, 10,
                            WS_GROUP | WS_TABSTOP),
            AutoRadioButton("当前页(&E)", IDC_FV_PRINT_CURRENT, 14, 118 + y, 60, 10),
            AutoRadioButton("页码范围(&S)", IDC_FV_PRINT_SELECTION, 14, 132 + y, 54, 10),
            EditText(IDC_FV_PRINT_PAGE_LIST, 70, 131 + y, 80, 12),
            LText("请键入页码和/或用逗号分隔的页码范围", -1, 14, 146 + y, 140, 9),
            LText("（例如：1,3,5-12）", -1, 14, 158 + y, 140, 9),
            Hidden(EditText(1152, 14, 170 + y, 20, 12, kEditNumber)),
            Hidden(EditText(1153, 40, 170 + y, 20, 12, kEditNumber)),
            GroupBox("副本", 1073, 163, 92 + y, 106, 56),
            LText("份数(&C):", 1092, 170, 106 + y, 40, 9),
            EditText(1154, 212, 104 + y, 30, 12, kEditNumber | WS_GROUP),
            AutoCheckBox("逐份打印(&T)", 1041, 170, 126 + y, 70, 10),
            Hidden(Control("", 1086, "STATIC", SS_ICON, 244, 120 + y, 20, 20)),
            LText("打印:", -1, 163, 156 + y, 24, 9),
            ComboBox(IDC_FV_PRINT_PAGE_TYPE, 190, 154 + y, 79, 60, kDropList),
            Hidden(PushButton("&Help", 1038, 7, 181 + y, 50, 14)),
            DefPushButton("确定", IDOK, 164, 181 + y, 50, 14, WS_GROUP | WS_TABSTOP),
            PushButton("关闭", IDCANCEL, 219, 181 + y, 50, 14),
        });
}

// The preview dialog: the print viewer fills it (the dialog makes it at its start).
DialogTemplate PreviewDialog() {
    // WS_THICKFRAME and the two box styles make this window resizable, unlike the option dialogs
    // with their fixed DS_MODALFRAME border.
    return Template(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                        WS_MAXIMIZEBOX,
                    420, 300, "打印预览 - ", {});
}

// The export option dialogs: the file and its chooser at the top, the dialog's own controls
// under them, OK and Cancel at the bottom; own controls end at ownBottom.
DialogTemplate ExportOptionDialog(std::string caption, std::vector<DialogItemTemplate> own,
                                  int ownBottom) {
    std::vector<DialogItemTemplate> items = {
        LText("文件:", -1, 7, 9, 24, 9),
        EditText(IDC_FV_EXPORT_FILE, 32, 7, 176, 12),
        PushButton("...", IDC_FV_EXPORT_CHOOSE_FILE, 211, 7, 18, 12),
    };
    // own is this function's own copy, so its items can be moved out; an empty list adds nothing.
    // They go in before the buttons, which keeps the list in the order seen on screen.
    items.insert(items.end(), std::make_move_iterator(own.begin()),
                 std::make_move_iterator(own.end()));
    // ownBottom is the lower edge of the last own control, not its top. For the text dialog 94
    // puts the buttons at 104 and makes the dialog 125 high: 14 for the button and 7 as the margin
    // below it.
    const int buttons = ownBottom + 10;
    items.push_back(DefPushButton("确定", IDOK, 124, buttons, 50, 14));
    items.push_back(PushButton("取消", IDCANCEL, 179, buttons, 50, 14));
    return Template(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 236,
                    buttons + 21, std::move(caption), std::move(items));
}

// The four switches of the table exports, in two rows from y 28; more controls follow.
std::vector<DialogItemTemplate> ExportSwitches(std::vector<DialogItemTemplate> more = {}) {
    // CFVSwitchesDlg loads and stores these four ids for each table export, so a dialog built
    // without this list would lack controls it expects. The second row ends at 42 + 10 = 52, and
    // additional controls start at 56.
    std::vector<DialogItemTemplate> items = {
        AutoCheckBox("生成页间分隔行", IDC_FV_EXPORT_PAGE_BREAK, 7, 28, 108, 10),
        AutoCheckBox("输出页眉页脚", IDC_FV_EXPORT_PAGE_HEADER_FOOTER, 121, 28, 108, 10),
        AutoCheckBox("只输出明细网格", IDC_FV_EXPORT_ONLY_DETAIL_GRID, 7, 42, 108, 10),
        AutoCheckBox("压缩空行", IDC_FV_EXPORT_SUPRESS_EMPTY_LINES, 121, 42, 108, 10),
    };
    items.insert(items.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    return items;
}

// The line character box is indented under the grid line box because CFVE2TXTOptionDlg enables it
// only while that one is checked. The last row ends at 84 + 10 = 94.
DialogTemplate ExportTxtDialog() {
    return ExportOptionDialog(
        "导出文本文件 - FolvoReport",
        ExportSwitches({
            AutoCheckBox("生成明细网格行列线", IDC_FV_EXPORT_GRID_LINES, 7, 56, 150, 10),
            AutoCheckBox("使用中文图形字符表示线条", IDC_FV_EXPORT_CN_GRAPH_CHARS, 19, 70, 150, 10),
            AutoCheckBox("尽量用TAB字符进行对齐", IDC_FV_EXPORT_TAB_CHARS, 7, 84, 150, 10),
        }),
        94);
}

// The edit ends at 56 + 12 = 68. Its limit of one character is set by CFVE2CSVOptionDlg when the
// dialog loads, not here.
DialogTemplate ExportCsvDialog() {
    return ExportOptionDialog("导出CSV文件 - FolvoReport",
                              ExportSwitches({
                                  LText("CSV分隔:", -1, 7, 58, 40, 9),
                                  EditText(IDC_FV_EXPORT_DELIMITER, 48, 56, 20, 12),
                              }),
                              68);
}

// The allowed range of 1 to 20 for both sizes is checked at OK by CFVE2XLSOptionDlg.
DialogTemplate ExportXlsDialog() {
    return ExportOptionDialog("导出Excel文件 - FolvoReport",
                              ExportSwitches({
                                  LText("最小列宽:", -1, 7, 58, 40, 9),
                                  EditText(IDC_FV_EXPORT_MIN_COLUMN_WIDTH, 48, 56, 30, 12),
                                  LText("最小行高:", -1, 121, 58, 40, 9),
                                  EditText(IDC_FV_EXPORT_MIN_ROW_HEIGHT, 162, 56, 30, 12),
                              }),
                              68);
}

DialogTemplate ExportHtmDialog() {
    return ExportOptionDialog("导出HTM文件 - FolvoReport", ExportSwitches(), 52);
}

// PDF has no switches: the dialog chooses the file.
DialogTemplate ExportPdfDialog() {
    // The file row ends at 7 + 12 = 19, so 22 leaves a small gap and the buttons come at 32.
    return ExportOptionDialog("导出PDF文件 - FolvoReport", {}, 22);
}

// Property pages are child windows placed inside another dialog, so they have no caption or
// buttons of their own; DS_CONTROL lets the Tab key move through their controls as part of the
// parent.
constexpr DWORD kPage = DS_CONTROL | WS_CHILD;

DialogTemplate PrintViewerPage() {
    return Template(kPage, 200, 112, "",
                    {
                        LText("查看模式：", -1, 8, 10, 44, 9),
                        ComboBox(210, 54, 8, 80, 80, kDropList),
                        LText("生成方式：", -1, 8, 28, 44, 9),
                        ComboBox(212, 54, 26, 80, 80, kDropList),
                        LText("每行页数：", -1, 8, 46, 44, 9),
                        EditText(211, 54, 44, 30, 12),
                        LText("每列页数：", -1, 96, 46, 44, 9),
                        EditText(213, 142, 44, 30, 12),
                        LText("显示比例：", -1, 8, 64, 44, 9),
                        EditText(214, 54, 62, 30, 12),
                        LText("%", -1, 86, 64, 10, 9),
                        AutoCheckBox(" 显示工具栏", 215, 8, 82, 80, 10),
                        AutoCheckBox(" 显示标尺", 216, 96, 82, 80, 10),
                    });
}

// Ids 219 to 221 also belong to controls of the print and export dialogs. That works because a
// control id has to be unique only within its own dialog.
DialogTemplate DisplayViewerPage() {
    return Template(kPage, 200, 100, "",
                    {
                        AutoCheckBox(" 显示报表头", 207, 8, 8, 80, 10),
                        AutoCheckBox(" 显示报表尾", 208, 96, 8, 80, 10),
                        LText("边框样式:", -1, 8, 28, 40, 9),
                        ComboBox(209, 54, 26, 80, 60, kDropList),
                        LText("左边距:", -1, 8, 48, 40, 9),
                        EditText(218, 54, 46, 30, 12),
                        LText("右边距:", -1, 96, 48, 40, 9),
                        EditText(219, 142, 46, 30, 12),
                        LText("上边距:", -1, 8, 66, 40, 9),
                        EditText(220, 54, 64, 30, 12),
                        LText("下边距:", -1, 96, 66, 40, 9),
                        EditText(221, 142, 64, 30, 12),
                    });
}

// The five commands sit one level down, under a single top entry. Their access keys E, H, T, C and
// P must stay distinct.
MenuTemplate ExportMenu() {
    return {{"Export",
             {{"Excel文件(&E)", 32789},
              {"HTML文件(&H)", 32790},
              {"文本文件(&T)", 32791},
              {"CSV文件(&C)", 32792},
              {"PDF文件(&P)", 32793}}}};
}

ModuleResources Resources() {
    ModuleResources resources;
    // Strings, menus and cursors are kept in separate tables, so a number may recur between them:
    // 228 is both a text here and the export menu, and 225 and 226 are also cursors.
    resources.strings = {
        {IDS_FV_DISPLAYPROPS_DOC, "帮助字符串"},
        {IDS_FV_DISPLAYPROPS_HELPFILE, "帮助文件名"},
        {IDS_FV_DISPLAYPROPS_TITLE, "通常"},
        {IDS_FV_PRINT_SELECTED_PAGES, "所选页面"},
        {IDS_FV_PRINT_ODD_PAGES, "奇数页"},
        {IDS_FV_PRINT_EVEN_PAGES, "偶数页"},
        {IDS_FV_ZOOM_FIT, "适应页面"},
        {IDS_FV_ZOOM_WIDTH, "适应宽度"},
        {IDS_FV_ZOOM_HEIGHT, "适应高度"},
        {114, "导出报表"},
        {IDS_FV_PRINTPROPS_TITLE, "通常"},
        {IDS_FV_PRINTPROPS_HELPFILE, "帮助文件名"},
        {IDS_FV_PRINTPROPS_DOC, "帮助字符串"},
        {223, "打印"},
        {224, "页面设置"},
        {225, "打印机设置"},
        {226, "单页模式"},
        {227, "多页模式"},
        {228, "放大"},
        {229, "缩小"},
        {230, "前一页"},
        {231, "后一页"},
    };
    // This template is registered by name, the others by number.
    resources.dialogs.emplace(kPrintDialogTemplate, PrintDialog());
    resources.dialogs.emplace(IDD_FV_PRINTPREVIEW, PreviewDialog());
    // The export dialog ids must match kDialogKinds in ExportOptionDialogs.cpp. A new export type
    // with a dialog needs a template here, a row there and a case in CreateOptionDialog.
    resources.dialogs.emplace(IDD_FV_EXPORT_TXT, ExportTxtDialog());
    resources.dialogs.emplace(IDD_FV_EXPORT_CSV, ExportCsvDialog());
    resources.dialogs.emplace(IDD_FV_EXPORT_XLS, ExportXlsDialog());
    resources.dialogs.emplace(IDD_FV_EXPORT_HTM, ExportHtmDialog());
    resources.dialogs.emplace(IDD_FV_EXPORT_PDF, ExportPdfDialog());
    resources.dialogs.emplace(IDD_FV_PRINTVIEWER_PROPS, PrintViewerPage());
    resources.dialogs.emplace(IDD_FV_DISPLAYVIEWER_PROPS, DisplayViewerPage());
    resources.menus.emplace(IDR_FV_EXPORT_MENU, ExportMenu());
    // Both page cursors stand for system cursors, so no cursor image is needed.
    resources.cursors = {{IDC_FV_PAGE_HAND, IDC_HAND}, {IDC_FV_PAGE_DRAG, IDC_SIZEALL}};
    return resources;
}

} // namespace

HINSTANCE EngineInstance() {
    // A function-local static is initialised once, even when threads make the first call together,
    // so the resources are registered a single time.
    static HINSTANCE instance = RegisterResources("fvegn30", Resources());
    return instance;
}

} // namespace fvegn
