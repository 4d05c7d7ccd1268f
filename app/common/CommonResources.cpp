/*
 * Builds the dialogs, the context menu, the toolbar with its button bitmap and the prompts of the
 * shared editing parts in code, and enters them in the module's resource tables. Each builder
 * returns a finished template by value, and AddCommonResources files it under its numeric id, the
 * key for looking it up. The toolbar is spread over several places: its command list, the button
 * glyphs and the prompts must agree on ids, and the first two on order as well.
 */
#include "app/common/CommonResources.h"

#include "app/common/CommonIds.h"
#include "app/common/PreviewFrame.h"

#include "platform/gdi/Sketch.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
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
    // Positions and sizes in these templates are dialog units, which follow the dialog's font, not
    // pixels.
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
    // The digits 3 to 8 have consecutive ids, so those without a name are counted from IDC_KEY_3:
    // 7 is 1069 + 4 = 1073. The digits 1, 2, 9 and 0 lie outside that run and need names of their
    // own.
    const KeyCell keys[] = {
        {"7", IDC_KEY_3 + 4, 0, 0}, {"8", IDC_KEY_8, 0, 1},     {"9", IDC_KEY_9, 0, 2},
        {"/", IDC_KEY_DIVIDE, 0, 3}, {"4", IDC_KEY_3 + 1, 1, 0}, {"5", IDC_KEY_3 + 2, 1, 1},
        {"6", IDC_KEY_3 + 3, 1, 2}, {"×", IDC_KEY_TIMES, 1, 3}, {"1", IDC_KEY_1, 2, 0},
        {"2", IDC_KEY_2, 2, 1},     {"3", IDC_KEY_3, 2, 2},     {"-", IDC_KEY_MINUS, 2, 3},
        {"0", IDC_KEY_0, 3, 0},     {".", IDC_KEY_POINT, 3, 1}, {"^", IDC_KEY_POWER, 3, 2},
        {"+", IDC_KEY_PLUS, 3, 3},  {"(", IDC_KEY_LPAREN, 4, 0}, {")", IDC_KEY_RPAREN, 4, 2},
    };
    for (const KeyCell& key : keys) {
        // Cells are 20 units apart across and 18 down, so "+" in row 3, column 3 lands at x = 7 +
        // 60 = 67, y = 32 + 54 = 86. A bracket spans two cells, 18 + 2 + 18 = 38, which is why ")"
        // is given column 2 and column 1 of that row stays empty.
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
    // This list covers the same area as the tree and the other list together, x from 99 to 360 and
    // y from 46 to 191, so the two sets can be seen only in turn.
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
    // The control id is the bitmap's resource id and the title is empty, so this id is the only
    // thing in the template that ties the control to its picture.
    items.push_back(Control("", IDB_EXCHANGE, "STATIC", SS_BITMAP, 7, 7, 60, 120));
    items.push_back(GroupBox(group, -1, 74, 7, 209, 56));
    // WS_GROUP opens a group at the first button; automatic radio buttons in one group clear each
    // other, so just one choice stays checked.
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

// The formatting rich edit's context menu, "RichText右键", with the macro variables.
MenuTemplate RichTextMenu() {
    // An empty entry is a separator. The ids do not rise with the menu order (the first entry is
    // 32853, the second 32852), so a macro must be told by its id and not by its position or an
    // offset.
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
    // The top level of a menu resource is a menu bar, which cannot be shown as a context menu, so
    // the commands sit inside one popup, and it is that popup which has to be tracked.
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

// Three bullets, each before a line of text.
void DrawBulletsPicture(gdi::Sketch& sketch) {
    // A round dot (a small diamond and its outline) on the middle of the line's row.
    for (const double y : {4.0, 8.0, 12.0}) {
        sketch.Polygon({{4.5, y}, {5, y - 0.5}, {5.5, y}, {5, y + 0.5}}, RGB(0, 0, 0),
                       RGB(0, 0, 0));
        sketch.Line({8, y}, {13, y}, RGB(0, 0, 0));
    }
}

// The letter A over a bar of the text's colour.
void DrawTextColourPicture(gdi::Sketch& sketch) {
    // The strokes meet at the top in (8, 2.5). At y = 8 they are about 4.5 units apart, from 5.7
    // to 10.3, so the crossbar from 6 to 10 ends just inside them.
    sketch.Line({4.5, 11}, {8, 2.5}, RGB(0, 0, 0));
    sketch.Line({8, 2.5}, {11.5, 11}, RGB(0, 0, 0));
    sketch.Line({6, 8}, {10, 8}, RGB(0, 0, 0));
    // The same red as 'r' in the palette of TextFormatBarImages, which draws this button's bitmap
    // version.
    sketch.Fill(3, 12, 13, 14, RGB(200, 0, 0));
}

// The text-format toolbar: import and export, the clipboard, the character effects, the
// alignments, bullets and colour, then the two placeholders that become the font name and size
// combos.
ToolbarResource TextFormatBar() {
    // Square pictures, so that the icon theme's fit them unscaled.
    ToolbarResource bar;
    bar.bitmap = int(IDR_TEXT_FORMAT_BAR);
    bar.width = 16;
    bar.height = 16;
    // A 0 is a separator and takes no picture. The other 16 entries must keep the order of the
    // glyphs in TextFormatBarImages: a button put in between needs a glyph at the same place. The
    // last two are control ids without a glyph, icon or sketch.
    bar.commands = {ID_NOTES_IMPORT_RTF, ID_NOTES_EXPORT_RTF, 0,
                    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                    ID_CHAR_BOLD, ID_CHAR_ITALIC, ID_CHAR_UNDERLINE, ID_CHAR_STRIKEOUT, 0,
                    ID_PARA_LEFT, ID_PARA_CENTER, ID_PARA_RIGHT, 0,
                    ID_PARA_BULLET, ID_CHAR_COLOR, 0,
                    IDC_FONTNAME, IDC_FONTSIZE};
    // The icon theme's pictures where it has one, at the screen's scale.
    bar.icons = {{ID_NOTES_IMPORT_RTF, "document-open"},
                 {ID_NOTES_EXPORT_RTF, "document-save-as"},
                 {ID_EDIT_CUT, "edit-cut"},
                 {ID_EDIT_COPY, "edit-copy"},
                 {ID_EDIT_PASTE, "edit-paste"},
                 {ID_CHAR_BOLD, "format-text-bold"},
                 {ID_CHAR_ITALIC, "format-text-italic"},
                 {ID_CHAR_UNDERLINE, "format-text-underline"},
                 {ID_CHAR_STRIKEOUT, "format-text-strikethrough"},
                 {ID_PARA_LEFT, "format-justify-left"},
                 {ID_PARA_CENTER, "format-justify-center"},
                 {ID_PARA_RIGHT, "format-justify-right"}};
    // The pictures no icon theme has, drawn at the screen's size like the bitmap's.
    bar.sketches = {{ID_PARA_BULLET, DrawBulletsPicture}, {ID_CHAR_COLOR, DrawTextColourPicture}};
    return bar;
}

// The toolbar's button images, 16 x 16 each, in button order: a letter or mark per button on a
// light grey face; the combos' placeholders stay blank.
ImageResource TextFormatBarImages() {
    // 5 x 7 glyphs: '#' is ink.
    static const char* const kGlyphs[][7] = {
        {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "#####"}, // import: arrow down to a line
        {"#####", "..#..", "..#..", "..#..", "#.#.#", ".###.", "..#.."}, // export
        {"#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", ".#.#."}, // cut
        {"####.", "#..#.", "#.###", "#.#.#", "###.#", "..#.#", "..###"}, // copy
        {".###.", "#####", "#...#", "#.###", "#.#.#", "#.###", "#####"}, // paste
        {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}, // B
        {"..###", "...#.", "...#.", "..#..", ".#...", ".#...", "###.."}, // I
        {"#...#", "#...#", "#...#", "#...#", ".###.", ".....", "#####"}, // U
        {".###.", "#....", ".##..", "#####", "...#.", "....#", "####."}, // S struck
        {"#####", ".....", "###..", ".....", "#####", ".....", "###.."}, // left
        {"#####", ".....", ".###.", ".....", "#####", ".....", ".###."}, // centre
        {"#####", ".....", "..###", ".....", "#####", ".....", "..###"}, // right
        {"#....", "..###", ".....", "#....", "..###", ".....", "#...."}, // bullets
        {"..#..", ".#.#.", ".#.#.", "#...#", "#####", "#...#", "#...#"}, // A, the colour
    };
    // Fourteen glyphs and the two blank places of the combos, which makes the strip 256 pixels
    // wide. The count must match the entries other than 0 in TextFormatBar.
    constexpr int kButtons = 16;
    ImageResource image;
    image.width = 16 * kButtons;
    image.height = 16;
    // The rows are text, one character for each pixel, and the palette turns the characters into
    // colours. 'r' serves just the bar under the colour button, whose place, 13, is written into
    // the last loop and has to change if a glyph is inserted before it.
    image.palette = {{'.', RGB(192, 192, 192)}, {'#', RGB(0, 0, 0)}, {'r', RGB(200, 0, 0)}};
    image.rows.assign(16, std::string(image.width, '.'));
    // A glyph is placed 5 columns and 4 rows into its 16 x 16 square, filling columns 5 to 9 and
    // rows 4 to 10. The top left dot of cut, button 2, thus goes to row 4, column 2 * 16 + 5 = 37.
    for (int button = 0; button < int(std::size(kGlyphs)); ++button) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (kGlyphs[button][y][x] == '#')
                    image.rows[4 + y][button * 16 + 5 + x] = '#';
    }
    // The colour button's bar of colour under its letter.
    for (int x = 3; x < 13; ++x)
        image.rows[12][13 * 16 + x] = 'r';
    return image;
}

// "混凝土和砂浆换算": the volumes and mixes on top, the table of proportions and usages, the notes.
DialogTemplate ConcreteMortarDialog() {
    DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.cx = 380;
    dialog.cy = 236;
    dialog.caption = "混凝土和砂浆换算";
    auto& items = dialog.items;
    constexpr DWORD kMixList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    items.push_back(LText("混凝土方量(m3)", -1, 7, 9, 60, 8));
    items.push_back(EditText(int(IDC_CM_CONCRETE_VOLUME), 70, 7, 60, 14));
    items.push_back(LText("混凝土配比号", -1, 140, 9, 54, 8));
    items.push_back(ComboBox(int(IDC_CM_CONCRETE_MIX), 196, 7, 176, 120, kMixList));
    items.push_back(LText("砂浆方量(m3)", -1, 7, 27, 60, 8));
    items.push_back(EditText(int(IDC_CM_MORTAR_VOLUME), 70, 25, 60, 14));
    items.push_back(LText("砂浆配比号", -1, 140, 27, 54, 8));
    items.push_back(ComboBox(int(IDC_CM_MORTAR_MIX), 196, 25, 176, 120, kMixList));
    const char* heads[] = {"水泥(t)", "中砂(m3)", "碎石(m3)", "水(t)"};
    // The four columns start at 70, 146, 222 and 298; the fields below use the same step, so each
    // stands under its heading.
    for (int c = 0; c < 4; ++c)
        items.push_back(CText(heads[c], -1, 70 + c * 76, 47, 70, 8));
    const struct {
        const char* caption;
        unsigned first;
        bool mortar;
        bool readOnly;
    } rows[] = {{"混凝土配比", IDC_CM_CONCRETE_PROPORTION, false, false},
                {"混凝土用量", IDC_CM_CONCRETE_USAGE, false, true},
                {"砂浆配比", IDC_CM_MORTAR_PROPORTION, true, false},
                {"砂浆用量", IDC_CM_MORTAR_USAGE, true, true}};
    // The rows start at 58, 76, 94 and 112, and the last field ends at 126, just above the check
    // box at 132.
    int y = 58;
    for (const auto& row : rows) {
        items.push_back(LText(row.caption, -1, 7, y + 2, 60, 8));
        // The id moves on only when a field is made, while c counts columns. In the mortar rows
        // the skipped stone column uses up no id, so water stays under its heading at x = 298 with
        // id 1760 + 2 = 1762; in the concrete proportions it is 1750 + 3 = 1753.
        for (int c = 0, id = int(row.first); c < 4; ++c) {
            if (row.mortar && c == 2)
                continue; // mortar has no stone
            items.push_back(EditText(id++, 70 + c * 76, y, 70, 14,
                                     ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP | (row.readOnly ? ES_READONLY : 0)));
        }
        y += 18;
    }
    items.push_back(AutoCheckBox("用水量按超运距考虑,并自动追加换算后的超运距用水量",
                                 int(IDC_CM_ADD_WATER), 7, 132, 300, 10));
    // The densities and loss rates in these notes are plain text, so they do not follow a change
    // of the figures used elsewhere.
    items.push_back(LText("说明:1)换算时用水量按平均运距100m计算,若运距超过部分可按", -1, 7, 148, 366, 8));
    items.push_back(LText("每立方米混凝土500kg的用水量另套\"工地运输\"定额", -1, 7, 158, 366, 8));
    items.push_back(LText("2)换算后单位重量 中砂=1550kg/m3 碎石=1600kg/m3 若为    自然沙则应按1280kg/m3对中沙单重进行更正 ", -1, 7, 170, 366, 8));
    items.push_back(LText("3)损耗说明:水泥、中砂、碎石的默认损耗均为除山地之外   的其它地区损耗,分别为5,15,10,若为山地则应手工更正   为水泥=7,中砂=18,碎石=15", -1, 7, 182, 366, 18));
    items.push_back(DefPushButton("确定", IDOK, 246, 214, 60, 15));
    items.push_back(PushButton("取消", IDCANCEL, 312, 214, 60, 15));
    // The help button is part of the template but starts hidden, so its id exists in the dialog
    // without the user seeing it.
    DialogItemTemplate help = PushButton("帮助", 9 /* IDHELP */, 7, 214, 60, 15);
    help.hidden = true;
    items.push_back(help);
    return dialog;
}

// The report preview's toolbar: a dialog bar across the top of the preview.
DialogTemplate ReportPreviewBar() {
    DialogTemplate bar;
    bar.style = WS_CHILD;
    bar.cx = 330;
    bar.cy = 16;
    // The ids are the framework's preview commands. The five square buttons have no caption, so
    // the template alone gives them no face.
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
    resources.dialogs[ResourceName(int(IDD_CONCRETE_MORTAR))] = ConcreteMortarDialog();
    resources.menus[ResourceName(int(IDR_RICHTEXT_MENU))] = RichTextMenu();
    resources.toolbars[ResourceName(int(IDR_TEXT_FORMAT_BAR))] = TextFormatBar();
    // Status prompts and, after the newline, the tooltips of the toolbar's buttons.
    const struct {
        unsigned id;
        const char* text;
    } prompts[] = {
        {ID_NOTES_IMPORT_RTF, "导入RTF格式文件\n导入RTF格式文件"},
        {ID_NOTES_EXPORT_RTF, "导出格式文本以RTF文件格式保存\n导出格式文本以RTF文件格式保存"},
        {ID_CHAR_BOLD, "粗体\n粗体"},
        {ID_CHAR_ITALIC, "斜体\n斜体"},
        {ID_CHAR_UNDERLINE, "下划线\n下划线"},
        {ID_CHAR_STRIKEOUT, "删除线\n删除线"},
        {ID_CHAR_COLOR, "文字颜色\n文字颜色"},
        {ID_PARA_LEFT, "左齐\n左齐"},
        {ID_PARA_CENTER, "居中\n居中"},
        {ID_PARA_RIGHT, "右齐\n右齐"},
        {ID_PARA_BULLET, "项目符号\n项目符号"},
        {IDC_FONTNAME, "设置选所文字的字体\n设置选所文字的字体"},
        {IDC_FONTSIZE, "设置选所文字的字号\n设置选所文字的字号"},
    };
    // Strings are keyed by the bare number, not by ResourceName. Cut, copy and paste get no prompt
    // here; their ids are the framework's.
    for (const auto& prompt : prompts)
        resources.strings[prompt.id] = prompt.text;
    resources.images[ResourceName(int(IDR_TEXT_FORMAT_BAR))] = TextFormatBarImages();
    resources.dialogs[ResourceName(int(IDD_REPORT_PREVIEW_BAR))] = ReportPreviewBar();
}
