#include "app/common/CommonResources.h"

#include "app/common/CommonIds.h"
#include "app/common/PreviewFrame.h"

#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace ui;

constexpr DWORD kModalStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;

// "计算公式维护器": the formula on top, the keypad on the left, the variables on the right.
DialogTemplate FormulaDialog() {
    DialogTemplate dialog;
    dialog.style = kModalStyle;
    dialog.cx = 372;
    dialog.cy = 226;
    dialog.caption = "计算公式维护器";
    auto& items = dialog.items;
    items.push_back(LText("计算公式:", -1, 7, 9, 40, 8));
    items.push_back(EditText(IDC_FORMULA_EDIT, 48, 7, 317, 14));
    // The keypad: four rows of four keys and a row of the two brackets.
    struct KeyCell {
        const char* text;
        unsigned id;
        int row, col;
    };
    const KeyCell keys[] = {
        {"7", IDC_KEY_3 + 4, 0, 0}, {"8", IDC_KEY_8, 0, 1},     {"9", IDC_KEY_9, 0, 2},
        {"/", IDC_KEY_DIVIDE, 0, 3}, {"4", IDC_KEY_3 + 1, 1, 0}, {"5", IDC_KEY_3 + 2, 1, 1},
        {"6", IDC_KEY_3 + 3, 1, 2}, {"×", IDC_KEY_TIMES, 1, 3}, {"1", IDC_KEY_1, 2, 0},
        {"2", IDC_KEY_2, 2, 1},     {"3", IDC_KEY_3, 2, 2},     {"-", IDC_KEY_MINUS, 2, 3},
        {"0", IDC_KEY_0, 3, 0},     {".", IDC_KEY_POINT, 3, 1}, {"^", IDC_KEY_POWER, 3, 2},
        {"+", IDC_KEY_PLUS, 3, 3},  {"(", IDC_KEY_LPAREN, 4, 0}, {")", IDC_KEY_RPAREN, 4, 2},
    };
    for (const KeyCell& key : keys) {
        const int width = key.row == 4 ? 38 : 18;
        items.push_back(PushButton(key.text, int(key.id), 7 + key.col * 20, 32 + key.row * 18,
                                   width, 15, 0));
    }
    items.push_back(Control("", IDC_FORMULA_TREE, WC_TREEVIEW,
                            TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                                WS_BORDER | WS_TABSTOP,
                            99, 46, 100, 145));
    items.push_back(Control("", IDC_FORMULA_GLOBALS, WC_LISTVIEW,
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER |
                                WS_TABSTOP,
                            202, 46, 158, 145));
    items.push_back(Control("", IDC_FORMULA_VARS, WC_LISTVIEW,
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER |
                                WS_TABSTOP,
                            99, 46, 261, 145));
    // The tab frames the variable lists from behind them.
    items.push_back(Control("", IDC_FORMULA_TAB, WC_TABCONTROL, WS_TABSTOP, 94, 28, 271, 168));
    items.push_back(DefPushButton("确定", IDOK, 252, 204, 50, 15));
    items.push_back(PushButton("取消", IDCANCEL, 315, 204, 50, 15));
    return dialog;
}

// The exchange-file dialogs share one layout: the picture on the left, the two choices, the file.
DialogTemplate ExchangeDialog(const char* caption, const char* group, const char* first,
                              const char* second, const char* fileCaption, const char* browse) {
    DialogTemplate dialog;
    dialog.style = kModalStyle;
    dialog.cx = 290;
    dialog.cy = 153;
    dialog.caption = caption;
    auto& items = dialog.items;
    items.push_back(Control("", IDB_EXCHANGE, "STATIC", SS_BITMAP, 7, 7, 60, 120));
    items.push_back(GroupBox(group, -1, 74, 7, 209, 56));
    items.push_back(AutoRadioButton(first, IDC_EXCHANGE_FIRST, 82, 22, 195, 10,
                                    WS_GROUP | WS_TABSTOP));
    items.push_back(AutoRadioButton(second, IDC_EXCHANGE_SECOND, 82, 42, 195, 10));
    items.push_back(GroupBox(fileCaption, -1, 74, 70, 209, 42));
    items.push_back(EditText(IDC_EXCHANGE_FILE, 82, 86, 170, 14, ES_AUTOHSCROLL | ES_READONLY));
    items.push_back(PushButton(browse, IDC_EXCHANGE_BROWSE, 256, 86, 20, 14));
    items.push_back(DefPushButton("确定", IDOK, 166, 128, 50, 15));
    items.push_back(PushButton("取消", IDCANCEL, 226, 128, 50, 15));
    return dialog;
}

// The exchange dialogs' picture: two sheets with an arrow between them.
ImageResource ExchangePicture() {
    ImageResource image;
    image.width = 16;
    image.height = 16;
    image.palette = {{'.', RGB(192, 192, 192)}, {'#', RGB(0, 0, 128)}, {'w', RGB(255, 255, 255)}};
    image.rows = {
        "................", ".#####..........", ".#www#..........", ".#www#..........",
        ".#####....#.....", "..........##....", "....#########...", "..........##....",
        "..........#.....", "..........#####.", "..........#www#.", "..........#www#.",
        "..........#####.", "................", "................", "................",
    };
    return image;
}

// The formatting rich edit's context menu, "RichText右键", with the macro variables.
MenuTemplate RichTextMenu() {
    std::vector<MenuItemTemplate> macros = {
        {"工程名称", ID_MACRO_PROJECT_NAME},
        {"检索编号", ID_MACRO_INDEX_NO},
        {"造价类型", ID_MACRO_COST_TYPE},
        {"编制日期", ID_MACRO_DATE},
        {"编制单位", ID_MACRO_COMPILER_UNIT},
        {"编制人", ID_MACRO_COMPILER},
        {"审核人", ID_MACRO_REVIEWER},
        {"负责人", ID_MACRO_RESPONSIBLE},
        {"建设单位", ID_MACRO_OWNER_UNIT},
        {"设计单位", ID_MACRO_DESIGN_UNIT},
        {"施工单位", ID_MACRO_BUILDER_UNIT},
        {},
        {"线路长度", ID_MACRO_LINE_LENGTH},
        {"变压器容量", ID_MACRO_TRANSFORMER},
        {"电压等级", ID_MACRO_VOLTAGE},
        {},
        {"总造价(元)", ID_MACRO_TOTAL},
        {"单位投资(元)", ID_MACRO_UNIT_COST},
        {"总造价(万元)", ID_MACRO_TOTAL_WAN},
        {"单位投资(万元)", ID_MACRO_UNIT_COST_WAN},
    };
    return {{"RichText右键",
             {
                 {"撤消", ID_EDIT_UNDO},
                 {},
                 {"剪切", ID_EDIT_CUT},
                 {"复制", ID_EDIT_COPY},
                 {"粘贴", ID_EDIT_PASTE},
                 {"删除", ID_EDIT_CLEAR},
                 {},
                 {"全选", ID_EDIT_SELECT_ALL},
                 {},
                 {"字体...", ID_RICHTEXT_FONT},
                 {"粗体", ID_RICHTEXT_BOLD},
                 {"斜体", ID_RICHTEXT_ITALIC},
                 {"下划线", ID_RICHTEXT_UNDERLINE},
                 {"文字颜色", ID_RICHTEXT_COLOR},
                 {},
                 {"左对齐", ID_RICHTEXT_LEFT},
                 {"居中", ID_RICHTEXT_CENTER},
                 {"右对齐", ID_RICHTEXT_RIGHT},
                 {},
                 {"项目符号", ID_RICHTEXT_BULLET},
                 {},
                 {"宏变量", macros},
             }}};
}

// The text-format toolbar: the two placeholders that become the font name and size combos.
ToolbarResource TextFormatBar() {
    ToolbarResource bar;
    bar.bitmap = int(IDR_TEXT_FORMAT_BAR);
    bar.commands = {IDC_FONTNAME, IDC_FONTSIZE};
    return bar;
}

// Two blank button images for the toolbar's placeholders.
ImageResource TextFormatBarImages() {
    ImageResource image;
    image.width = 32;
    image.height = 15;
    image.palette = {{'.', RGB(192, 192, 192)}};
    image.rows.assign(15, std::string(32, '.'));
    return image;
}

// The preview toolbar's button pictures: four 16 by 15 images side by side (normal, pressed,
// focused, disabled) of one glyph.
ImageResource PreviewButtonImages(const std::function<bool(int x, int y)>& glyph) {
    ImageResource image;
    image.width = 64;
    image.height = 15;
    image.palette = {{'.', RGB(192, 192, 192)}, {'k', RGB(0, 0, 0)}, {'b', RGB(0, 0, 160)},
                     {'g', RGB(128, 128, 128)}, {'w', RGB(255, 255, 255)}};
    for (int y = 0; y < 15; ++y) {
        std::string row;
        for (int state = 0; state < 4; ++state)
            for (int x = 0; x < 16; ++x) {
                const int shift = state == 1 ? 1 : 0; // pressed: one pixel down and right
                const bool on = glyph(x - shift, y - shift);
                row += on ? "kkbg"[state] : (state == 1 && (x == 0 || y == 0)) ? 'g' : '.';
            }
        image.rows.push_back(std::move(row));
    }
    return image;
}

void AddPreviewImages(ModuleResources& resources) {
    auto page = [](int x, int y, int left) {
        return x >= left && x < left + 6 && y >= 3 && y < 12 && (x == left || x == left + 5 ||
                                                                  y == 3 || y == 11);
    };
    const std::pair<UINT, std::function<bool(int, int)>> glyphs[] = {
        {183, [](int x, int y) { return x >= 5 && x <= 10 && std::abs(y - 7) <= x - 5; }},
        {186, [](int x, int y) { return x >= 5 && x <= 10 && std::abs(y - 7) <= 10 - x; }},
        {184, [page](int x, int y) { return page(x, y, 2) || page(x, y, 9); }},
        {185, [page](int x, int y) { return page(x, y, 5); }},
        {188, [](int x, int y) { return (y == 7 && x >= 3 && x <= 11) || (x == 7 && y >= 3 && y <= 11); }},
        {189, [](int x, int y) { return y == 7 && x >= 3 && x <= 11; }},
    };
    for (const auto& [id, glyph] : glyphs)
        resources.images[ResourceName(int(id))] = PreviewButtonImages(glyph);
}

// The report preview's toolbar: a dialog bar across the top of the preview.
DialogTemplate ReportPreviewBar() {
    DialogTemplate bar;
    bar.style = WS_CHILD;
    bar.cx = 330;
    bar.cy = 16;
    bar.items = {
        PushButton("打印(&P)...", AFX_ID_PREVIEW_PRINT, 2, 2, 44, 12),
        PushButton("", AFX_ID_PREVIEW_NEXT, 50, 2, 12, 12),
        PushButton("", AFX_ID_PREVIEW_PREV, 64, 2, 12, 12),
        PushButton("", AFX_ID_PREVIEW_NUMPAGE, 78, 2, 12, 12),
        PushButton("", AFX_ID_PREVIEW_ZOOMIN, 92, 2, 12, 12),
        PushButton("", AFX_ID_PREVIEW_ZOOMOUT, 106, 2, 12, 12),
        PushButton("关闭(&C)", AFX_ID_PREVIEW_CLOSE, 122, 2, 44, 12),
    };
    return bar;
}

} // namespace

void AddCommonResources(ui::ModuleResources& resources) {
    resources.dialogs[ResourceName(int(IDD_FORMULA_VAR))] = FormulaDialog();
    resources.dialogs[ResourceName(int(IDD_EXCHANGE_EXPORT))] = ExchangeDialog(
        "数据导出", "1、导出范围选项", "导出[左视图中目录树节点]的所有子目和定额",
        "导出[右视图中表格]选定的子目", "2、选择导出的数据文件名", "…");
    resources.dialogs[ResourceName(int(IDD_IMPORT_DATA))] = ExchangeDialog(
        "数据导入", "1、导入位置选项", "做为[左视图中目录树节点]同级目录导入",
        "做为[右视图中表格]的成员导入", "2、选择导入的数据文件", "...");
    resources.images[ResourceName(int(IDB_EXCHANGE))] = ExchangePicture();
    resources.menus[ResourceName(int(IDR_RICHTEXT_MENU))] = RichTextMenu();
    resources.toolbars[ResourceName(int(IDR_TEXT_FORMAT_BAR))] = TextFormatBar();
    resources.images[ResourceName(int(IDR_TEXT_FORMAT_BAR))] = TextFormatBarImages();
    resources.dialogs[ResourceName(int(IDD_REPORT_PREVIEW_BAR))] = ReportPreviewBar();
    AddPreviewImages(resources);
}
