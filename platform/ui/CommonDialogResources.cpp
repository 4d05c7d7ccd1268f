// The resources of the window system itself: the templates of the common dialogs.
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/impl/CommonDialog.h"

namespace {

using namespace ui;

// Shared frame for every template made by Dialog(). WS_POPUP with DS_CENTER means the templates
// give no position, only a size.
constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
// CBS_DROPDOWNLIST allows only listed entries to be chosen, so the combo's text is one of its
// items. SelectedPrinter relies on that when it reads the printer name as window text.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Sizes are in dialog units. Items default to none, so a caller can either pass the whole list or
// append to and assign dialog.items afterwards, as the colour and print dialogs do.
DialogTemplate Dialog(int cx, int cy, std::string caption, std::vector<DialogItemTemplate> items = {}) {
    DialogTemplate dialog;
    dialog.style = kDialog;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = std::move(caption);
    dialog.items = std::move(items);
    return dialog;
}

// The caption is left empty here. Labels have id -1 because nothing needs to find them, and each
// stands just before the control it names, the order Win32 dialogs use to send a label's mnemonic
// to the next control. The combo heights (120 and 80) cover the dropped list too, which is why
// they reach over the controls below.
DialogTemplate FileDialog() {
    return Dialog(280, 196, "", {
            LText("查找范围(&I):", -1, 7, 9, 48, 10),
            ComboBox(IDC_FILE_FOLDER, 58, 7, 180, 120, kDropList),
            PushButton("向上", IDC_FILE_UP, 242, 6, 31, 14),
            Control("", IDC_FILE_LIST, WC_LISTVIEW,
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, 7, 26, 266, 118,
                    WS_EX_CLIENTEDGE),
            LText("文件名(&N):", -1, 7, 153, 48, 10),
            EditText(IDC_FILE_NAME, 58, 151, 152, 14),
            LText("文件类型(&T):", -1, 7, 171, 48, 10),
            ComboBox(IDC_FILE_TYPES, 58, 169, 152, 80, kDropList),
            DefPushButton("打开(&O)", IDOK, 220, 151, 53, 14),
            PushButton("取消", IDCANCEL, 220, 169, 53, 14),
        });
}

// Both colour grids have eight columns, 14 units apart, with rows 11 apart. Their ids run on
// without a gap: basic colours take 720 to 767 and custom ones 768 to 783, so changing either
// count would make ids collide or leave holes.
DialogTemplate ColorDialog() {
    DialogTemplate dialog = Dialog(226, 164, "颜色");
    dialog.items.push_back(LText("基本颜色(&B):", -1, 6, 4, 100, 9));
    // The index gives both id and place: i = 13 is id 733 in column 5, row 1, at x = 6 + 70 = 76
    // and y = 14 + 11 = 25. Only the first cell has WS_GROUP and WS_TABSTOP, so Tab stops once for
    // the grid and the arrow keys move inside it.
    for (int i = 0; i < 48; ++i)
        dialog.items.push_back(Control("", IDC_COLOR_BASIC + i, "BUTTON",
                                       BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                                       6 + (i % 8) * 14, 14 + (i / 8) * 11, 12, 9));
    dialog.items.push_back(LText("自定义颜色(&C):", -1, 6, 82, 100, 9));
    // Same layout in two rows: i = 9 is id 777 at x = 20, y = 103. The WS_GROUP on the first cell
    // also ends the basic grid's group, keeping arrow keys from crossing between the two.
    for (int i = 0; i < 16; ++i)
        dialog.items.push_back(Control("", IDC_COLOR_CUSTOM + i, "BUTTON",
                                       BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                                       6 + (i % 8) * 14, 92 + (i / 8) * 11, 12, 9));
    for (ui::DialogItemTemplate item : {
             PushButton("添加到自定义颜色(&A)", IDC_COLOR_ADD, 6, 120, 110, 14),
             LText("颜色|纯色", -1, 124, 14, 96, 9),
             Control("", IDC_COLOR_CURRENT, "STATIC", SS_OWNERDRAW, 124, 24, 96, 40,
                     WS_EX_CLIENTEDGE),
             RText("红(&R):", -1, 124, 74, 40, 9),
             EditText(IDC_COLOR_RED, 168, 72, 30, 12),
             RText("绿(&G):", -1, 124, 90, 40, 9),
             EditText(IDC_COLOR_GREEN, 168, 88, 30, 12),
             RText("蓝(&U):", -1, 124, 106, 40, 9),
             EditText(IDC_COLOR_BLUE, 168, 104, 30, 12),
             DefPushButton("确定", IDOK, 120, 144, 48, 14),
             PushButton("取消", IDCANCEL, 172, 144, 48, 14),
         })
        dialog.items.push_back(item);
    return dialog;
}

// CBS_SIMPLE keeps the list open under an edit field, so a value can be typed as well as picked;
// AnswerFontDialog depends on this when it sets the combo texts directly. Only the face list is
// sorted, while styles and sizes stay in the order they are added.
DialogTemplate FontDialog() {
    constexpr DWORD kSimple = CBS_SIMPLE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
    return Dialog(270, 166, "字体", {
            LText("字体(&F):", -1, 7, 7, 98, 9),
            ComboBox(IDC_FONT_FACE, 7, 17, 98, 76, kSimple | CBS_SORT),
            LText("字形(&Y):", -1, 110, 7, 60, 9),
            ComboBox(IDC_FONT_STYLE, 110, 17, 60, 76, kSimple),
            LText("大小(&S):", -1, 175, 7, 36, 9),
            ComboBox(IDC_FONT_SIZE, 175, 17, 36, 76, kSimple),
            DefPushButton("确定", IDOK, 218, 17, 45, 14),
            PushButton("取消", IDCANCEL, 218, 35, 45, 14),
            GroupBox("效果", -1, 7, 97, 98, 64),
            AutoCheckBox("删除线(&K)", IDC_FONT_STRIKEOUT, 13, 109, 80, 10),
            AutoCheckBox("下划线(&U)", IDC_FONT_UNDERLINE, 13, 123, 80, 10),
            LText("颜色(&C):", -1, 13, 137, 30, 9),
            ComboBox(IDC_FONT_COLOR, 13, 146, 85, 100, kDropList),
            GroupBox("示例", -1, 110, 97, 153, 49),
            Control("", IDC_FONT_SAMPLE, "STATIC", SS_OWNERDRAW, 116, 108, 141, 33),
        });
}

// The comment line has room for a second line (the print server's problem, its address and
// the system's words); the print dialog, which has no paper group, adds the paper line.
constexpr int kCommentLines = 8;
// Twelve units is the spacing of the lines above it (36, 48, 60, 72), so the paper line continues
// the same rhythm.
constexpr int kPaperLine = 12;

// The printer and its state; with the paper line, the paper and orientation it prints on.
std::vector<DialogItemTemplate> PrinterGroup(bool withPaper) {
    // Shared by the print and print setup dialogs. The value fields start empty and are filled by
    // ShowPrinterStatus. SS_NOPREFIX matters there: an ampersand in a printer's name, folder or
    // message must be shown, not turned into an underline.
    std::vector<DialogItemTemplate> items = {
        GroupBox("打印机", 1075, 7, 4, 262, 84 + kCommentLines + (withPaper ? kPaperLine : 0)),
        LText("名称(&N):", 1093, 14, 19, 36, 9),
        ComboBox(IDC_PRINT_PRINTER, 52, 17, 152, 100, kDropList | CBS_SORT),
        PushButton("属性(&P)...", IDC_PRINT_PROPERTIES, 210, 17, 52, 14),
        LText("状态:", 1095, 14, 36, 36, 9),
        LText("", IDC_PRINT_STATUS, 52, 36, 210, 9, SS_NOPREFIX),
        LText("类型:", 1094, 14, 48, 36, 9),
        LText("", IDC_PRINT_TYPE, 52, 48, 210, 9, SS_NOPREFIX),
        LText("位置:", 1097, 14, 60, 36, 9),
        LText("", IDC_PRINT_WHERE, 52, 60, 210, 9, SS_NOPREFIX),
        LText("备注:", 1096, 14, 72, 36, 9),
        LText("", IDC_PRINT_COMMENT, 52, 72, 210, 9 + kCommentLines, SS_NOPREFIX),
    };
    // The group box height above already includes this line, so both must test the same flag. With
    // paper the box runs from 4 to 108 and this text from 92 to 101.
    if (withPaper) {
        // The comment line starts at 72; one 12-unit line and the 8 extra comment units below it
        // give 92.
        const int y = 84 + kCommentLines;
        items.push_back(LText("纸张:", -1, 14, y, 36, 9));
        items.push_back(LText("", IDC_PRINT_PAPER, 52, y, 150, 9, SS_NOPREFIX));
    }
    return items;
}

// Here y is 8 + 12 = 20, so the dialog is 192 high and the buttons, at 153 + 20 = 173, end at 187.
// A new line in PrinterGroup has to be added to y as well, or the lower controls would overlap it.
DialogTemplate PrintDialog() {
    // What stands under the printer group moves down with it.
    constexpr int y = kCommentLines + kPaperLine;
    DialogTemplate dialog = Dialog(276, 172 + y, "打印");
    dialog.items = PrinterGroup(true);
    // The three range buttons need consecutive ids, since AnswerPrintDialog passes the first and
    // last to CheckRadioButton. WS_GROUP on the first opens their group and WS_GROUP on the "from"
    // edit closes it, so the arrow keys stay among the three choices.
    for (ui::DialogItemTemplate item : {
             AutoCheckBox("打印到文件(&L)", IDC_PRINT_TOFILE, 204, 72 + y, 62, 10),
             GroupBox("页面范围", 1072, 7, 92 + y, 138, 56),
             AutoRadioButton("全部(&A)", IDC_PRINT_ALL, 14, 104 + y, 60, 10, WS_GROUP | WS_TABSTOP),
             AutoRadioButton("选定范围(&S)", IDC_PRINT_SELECTION, 14, 118 + y, 60, 10),
             AutoRadioButton("页码范围(&G)", IDC_PRINT_PAGES, 14, 132 + y, 54, 10),
             LText("从(&F):", 1089, 70, 133 + y, 16, 9),
             EditText(IDC_PRINT_FROM, 86, 131 + y, 22, 12, 0x2000 /*ES_NUMBER*/ | WS_TABSTOP | WS_GROUP),
             LText("到(&T):", 1090, 110, 133 + y, 12, 9),
             EditText(IDC_PRINT_TO, 122, 131 + y, 20, 12, 0x2000 /*ES_NUMBER*/ | WS_TABSTOP),
             GroupBox("副本", 1073, 151, 92 + y, 118, 56),
             LText("份数(&C):", 1092, 158, 106 + y, 40, 9),
             EditText(IDC_PRINT_COPIES, 200, 104 + y, 30, 12, 0x2000 /*ES_NUMBER*/ | WS_TABSTOP | WS_GROUP),
             AutoCheckBox("逐份打印(&O)", IDC_PRINT_COLLATE, 158, 126 + y, 70, 10),
             DefPushButton("确定", IDOK, 164, 153 + y, 50, 14, WS_GROUP | WS_TABSTOP),
             PushButton("取消", IDCANCEL, 219, 153 + y, 50, 14),
         })
        dialog.items.push_back(item);
    return dialog;
}

// Everything is placed relative to top, so the same block serves print setup (top 102) and page
// setup (top 4). The orientation buttons have ids 1056 and 1057, the same as the "all" and
// "selection" buttons of the print dialog, so this group cannot be put into that dialog as it
// stands.
std::vector<DialogItemTemplate> PaperGroup(int top) {
    return {
        GroupBox("纸张", 1073, 7, top, 170, 46),
        LText("大小(&Z):", 1089, 14, top + 14, 36, 9),
        ComboBox(IDC_SETUP_PAPER, 52, top + 12, 118, 120, kDropList | WS_GROUP),
        LText("来源(&S):", 1090, 14, top + 30, 36, 9),
        ComboBox(IDC_SETUP_SOURCE, 52, top + 28, 118, 60, kDropList | WS_GROUP),
        GroupBox("方向", 1072, 183, top, 86, 46),
        AutoRadioButton("纵向(&O)", IDC_SETUP_PORTRAIT, 190, top + 14, 70, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("横向(&A)", IDC_SETUP_LANDSCAPE, 190, top + 28, 70, 10),
    };
}

// Without the paper line only the 8 comment units shift things: the printer group ends at 96, the
// paper group spans 102 to 148 and the buttons start at 151, in a dialog 170 high.
DialogTemplate PrintSetupDialog() {
    constexpr int y = kCommentLines;
    DialogTemplate dialog = Dialog(276, 162 + y, "打印设置");
    dialog.items = PrinterGroup(false);
    for (const DialogItemTemplate& item : PaperGroup(94 + y))
        dialog.items.push_back(item);
    // WS_GROUP closes the orientation group that ends PaperGroup's items; without it the arrow
    // keys could move from the radio buttons to OK.
    dialog.items.push_back(DefPushButton("确定", IDOK, 164, 143 + y, 50, 14, WS_GROUP | WS_TABSTOP));
    dialog.items.push_back(PushButton("取消", IDCANCEL, 219, 143 + y, 50, 14));
    return dialog;
}

// The paper group ends at 50, the margins box spans 56 to 114 and the buttons start at 121. There
// is no printer list here, only a button for it.
DialogTemplate PageSetupDialog() {
    DialogTemplate dialog = Dialog(276, 140, "页面设置");
    dialog.items = PaperGroup(4);
    // The edits follow left, right, top, bottom, which is the Tab order across the rows and
    // differs from the order of their ids. The left edit's WS_GROUP separates them from the
    // orientation buttons.
    for (ui::DialogItemTemplate item : {
             GroupBox("页边距", 1075, 7, 56, 262, 58), // its caption names the unit
             LText("左(&L):", -1, 14, 72, 30, 9),
             EditText(IDC_SETUP_LEFT, 46, 70, 40, 12, WS_TABSTOP | WS_GROUP),
             LText("右(&R):", -1, 100, 72, 30, 9),
             EditText(IDC_SETUP_RIGHT, 132, 70, 40, 12),
             LText("上(&T):", -1, 14, 92, 30, 9),
             EditText(IDC_SETUP_TOP, 46, 90, 40, 12),
             LText("下(&B):", -1, 100, 92, 30, 9),
             EditText(IDC_SETUP_BOTTOM, 132, 90, 40, 12),
             DefPushButton("确定", IDOK, 109, 121, 50, 14, WS_GROUP | WS_TABSTOP),
             PushButton("取消", IDCANCEL, 164, 121, 50, 14),
             PushButton("打印机(&P)...", IDC_SETUP_PRINTER, 219, 121, 50, 14),
         })
        dialog.items.push_back(item);
    return dialog;
}

} // namespace

namespace ui::impl {

// The static initializer registers the templates on the first call and later calls return the same
// handle; C++ runs it once even if threads race. The names are the keys RunCommonDialog looks up
// from ownTemplate, so a renamed entry makes its dialog fail with CDERR_NOTEMPLATE.
HINSTANCE CommonDialogModule() {
    static HINSTANCE module = [] {
        ModuleResources resources;
        resources.dialogs.emplace("FILEDLG", FileDialog());
        resources.dialogs.emplace("COLORDLG", ColorDialog());
        resources.dialogs.emplace("FONTDLG", FontDialog());
        resources.dialogs.emplace("PRINTDLG", PrintDialog());
        resources.dialogs.emplace("PRINTSETUPDLG", PrintSetupDialog());
        resources.dialogs.emplace("PAGESETUPDLG", PageSetupDialog());
        return RegisterResources("platform_ui", std::move(resources));
    }();
    return module;
}

} // namespace ui::impl
