/*
 * Builds the dialog templates and the grids' context menu of the editing views in code and files
 * them under their resource ids. Each builder returns a finished template by value, and
 * AddViewsResources stores them all, so it has to run before a view, pane or dialog is made from
 * one of these ids. The ids from ViewsIds.h are the only tie between a control here and the code
 * that looks it up. The order in which items are pushed matters too, since Windows takes the Tab
 * order from the order of a template's items.
 */
#include "app/views/ViewsResources.h"

#include "app/views/ViewsIds.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

using namespace ui;

// WS_CHILD makes the template a page inside another window, and DS_CONTROL lets the keyboard move
// between its controls and those of the dialog around it. A dialog that stands alone needs other
// styles, as DefaultLibraryDialog has.
constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL | DS_SETFONT;
// CBS_DROPDOWNLIST allows a choice among the entries but no typed text. Boxes that also accept
// typing, such as the sequence number's, use CBS_DROPDOWN instead.
constexpr DWORD kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The caption is the page's title; forms and panes that show none pass an empty one. The size has
// to be right here, because AddPickerParts computes its places from it.
DialogTemplate Page(const char* caption, int cx, int cy) {
    DialogTemplate dialog;
    dialog.style = kPageStyle;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = caption;
    return dialog;
}

// "项目": the particulars on top, the money block below them, the equipment at the foot.
DialogTemplate ItemPage() {
    DialogTemplate dialog = Page("项目", 420, 282);
    auto& items = dialog.items;
    items.push_back(LText("序号", -1, 7, 9, 40, 8));
    // The height of a drop-down box in a template counts the opened list, so 120 is the room for
    // the entries and not the height of the closed box. The same holds for the other combo boxes
    // here.
    items.push_back(ComboBox(int(IDC_XM_SEQ), 50, 7, 60, 120,
                             CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP));
    items.push_back(LText("名称", -1, 120, 9, 24, 8));
    items.push_back(EditText(int(IDC_XM_NAME), 146, 7, 267, 14));
    items.push_back(LText("计算公式", -1, 7, 27, 40, 8));
    items.push_back(EditText(int(IDC_XM_FORMULA), 50, 25, 343, 14));
    // The formula box ends at 50 + 343 = 393, and the button runs from 395 to 413, which is also
    // the right edge of the name box (146 + 267). Widening one of them means moving the others.
    items.push_back(PushButton("…", int(IDC_XM_FORMULA_BUTTON), 395, 25, 18, 14));
    items.push_back(LText("取费方案", -1, 7, 45, 40, 8));
    items.push_back(ComboBox(int(IDC_XM_FEE_TABLE), 50, 43, 150, 120, kListStyle));
    items.push_back(LText("费率方案", -1, 214, 45, 40, 8));
    items.push_back(ComboBox(int(IDC_XM_RATE_SCHEME), 256, 43, 157, 120, kListStyle));
    items.push_back(LText("装材表", -1, 7, 63, 40, 8));
    items.push_back(ComboBox(int(IDC_XM_MATERIAL_TABLE), 50, 61, 150, 120, kListStyle));
    items.push_back(LText("项目类别", -1, 214, 63, 40, 8));
    items.push_back(ComboBox(int(IDC_XM_CATEGORY), 256, 61, 157, 120, kListStyle));
    items.push_back(AutoCheckBox("不向上汇总计算", int(IDC_XM_NO_ROLLUP), 50, 80, 100, 10));
    DialogItemTemplate useFormula =
        AutoCheckBox("采用公式计算", int(IDC_XM_USE_FORMULA), 160, 80, 100, 10);
    // Set before the push, because push_back stores a copy and a later change to the local would
    // not reach the template.
    useFormula.hidden = true; // kept in the exchange, never shown
    items.push_back(useFormula);
    items.push_back(LText("说明", -1, 7, 95, 40, 8));
    // ES_WANTRETURN makes Enter start a new line in the note; without it the key would go to the
    // dialog's default button.
    items.push_back(
        EditText(int(IDC_XM_NOTE), 50, 95, 363, 36,
                 ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP));

    // The money block: a caption row, then four rows of installation, labour, material and
    // machine amounts.
    constexpr DWORD kReadOnly = ES_RIGHT | ES_READONLY | ES_AUTOHSCROLL;
    const char* columns[] = {"安装费", "人工费", "材料费", "机械费"};
    // The columns start at 70, 156, 242 and 328. Each is 80 wide with a gap of 6, so the last ends
    // at 408, inside the page's 420. The amount boxes below use the same expression and must
    // change with it.
    for (int col = 0; col < 4; ++col)
        items.push_back(CText(columns[col], -1, 70 + col * 86, 139, 80, 8));
    // Only the first id of each row is listed; the other three are counted up from it. The four
    // ids of a row must therefore stay consecutive in ViewsIds.h, in the order of `columns`.
    const struct {
        const char* caption;
        unsigned first;
    } rows[] = {{"定额合计", IDC_XM_QUOTA_INSTALL},
                {"地形调整", IDC_XM_TERRAIN_INSTALL},
                {"取费调整", IDC_XM_FEE_ADJ_INSTALL},
                {"取费前合计", IDC_XM_BEFORE_INSTALL}};
    for (int row = 0; row < 4; ++row) {
        // The rows fall at 150, 167, 184 and 201. The last box ends at 215, which leaves 7 before
        // the totals at 222. Captions sit 2 lower than their boxes so that the text lines up.
        const int y = 150 + row * 17;
        items.push_back(LText(rows[row].caption, -1, 7, y + 2, 60, 8));
        // For example row 1 and column 2, the material amount of the terrain row, gives id 1451 +
        // 2 = 1453 at x 242, y 167.
        for (int col = 0; col < 4; ++col)
            items.push_back(
                EditText(int(rows[row].first) + col, 70 + col * 86, y, 80, 14, kReadOnly));
    }
    // These ids do not run in sequence, so each total carries its own id and place. The places
    // form three columns, 139 apart, and rows 20 apart.
    const struct {
        const char* caption;
        unsigned id;
        int x, y;
    } totals[] = {{"基本直接费", IDC_XM_INSTALL_FEE, 7, 222},
                  {"(其中装材价格)", IDC_XM_INSTALL_MATERIAL, 146, 222},
                  {"取费后合计", IDC_XM_TOTAL, 285, 222},
                  {"调试费", IDC_XM_COMMISSIONING, 7, 242},
                  {"设备费", IDC_XM_EQUIPMENT, 146, 242},
                  {"设备运杂费", IDC_XM_EQUIPMENT_FREIGHT, 285, 242},
                  {"设备购置费", IDC_XM_EQUIPMENT_PURCHASE, 7, 262}};
    for (const auto& total : totals) {
        items.push_back(LText(total.caption, -1, total.x, total.y + 2, 60, 8));
        // The box begins 2 after its 60 wide caption. In the right column it runs from 285 + 62 =
        // 347 to 413, level with the right edge of the boxes above the money block.
        items.push_back(EditText(int(total.id), total.x + 62, total.y, 66, 14, kReadOnly));
    }
    return dialog;
}

// "项目" of a sub-project: the particulars on top, the note, then the totals read-only.
DialogTemplate SubProjectPage() {
    // Has the same caption as the item page but its own template id and control ids; only the id
    // tells the two templates apart.
    DialogTemplate dialog = Page("项目", 420, 200);
    auto& items = dialog.items;
    items.push_back(LText("序号", -1, 7, 9, 40, 8));
    items.push_back(ComboBox(int(IDC_ZXM_SEQ), 50, 7, 60, 120,
                             CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP));
    items.push_back(LText("名称", -1, 120, 9, 24, 8));
    items.push_back(EditText(int(IDC_ZXM_NAME), 146, 7, 267, 14));
    items.push_back(LText("公式", -1, 7, 27, 40, 8));
    items.push_back(EditText(int(IDC_ZXM_FORMULA), 50, 25, 343, 14));
    items.push_back(PushButton("…", int(IDC_ZXM_FORMULA_BUTTON), 395, 25, 18, 14));
    items.push_back(AutoCheckBox("此项不参与计算", int(IDC_ZXM_EXCLUDED), 50, 44, 100, 10));
    DialogItemTemplate useFormula =
        AutoCheckBox("公式计算", int(IDC_ZXM_USE_FORMULA), 160, 44, 100, 10);
    useFormula.hidden = true; // kept in the exchange, never shown
    items.push_back(useFormula);
    items.push_back(LText("说明", -1, 7, 60, 40, 8));
    items.push_back(
        EditText(int(IDC_ZXM_NOTE), 50, 60, 363, 50,
                 ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP));

    constexpr DWORD kReadOnly = ES_RIGHT | ES_READONLY | ES_AUTOHSCROLL;
    items.push_back(LText("费用合计", -1, 7, 122, 40, 8));
    items.push_back(EditText(int(IDC_ZXM_TOTAL), 50, 120, 80, 14, kReadOnly));
    // Fixed text: it names the four amounts in the order of the row below, and nothing here adds
    // them up. A change to that row has to be repeated in this label.
    items.push_back(LText("(=建筑+安装+其它+设备)", -1, 136, 122, 120, 8));
    const struct {
        const char* caption;
        unsigned id;
    } amounts[] = {{"建筑", IDC_ZXM_BUILDING},
                   {"安装", IDC_ZXM_INSTALL},
                   {"其它", IDC_ZXM_OTHER},
                   {"设备", IDC_ZXM_EQUIPMENT}};
    for (int i = 0; i < 4; ++i) {
        // The four pairs start at 7, 110, 213 and 316. A box begins 26 after its caption and is 70
        // wide, so the last one ends at 412 of 420.
        const int x = 7 + i * 103;
        items.push_back(LText(amounts[i].caption, -1, x, 146, 24, 8));
        items.push_back(EditText(int(amounts[i].id), x + 26, 144, 70, 14, kReadOnly));
    }
    return dialog;
}

// The quota editor pane: a frame that only marks where the property grid goes.
DialogTemplate EditorPane() {
    DialogTemplate dialog = Page("", 130, 148);
    // The frame leaves a margin of 7 on each side: 130 - 14 = 116 wide and 148 - 14 = 134 high. It
    // has an id, unlike plain labels, so that its rectangle can be looked up.
    DialogItemTemplate frame = LText("", int(IDC_DE_EDITOR_FRAME), 7, 7, 116, 134);
    frame.hidden = true;
    dialog.items.push_back(frame);
    return dialog;
}

// The fee table view's form: the name, the four percentages and the note above the fee-item
// grid.
DialogTemplate FeeTableForm() {
    DialogTemplate dialog = Page("", 470, 300);
    auto& items = dialog.items;
    // Labels that no code needs to find share the id -1. This one and the percentage labels have
    // numbers of their own, written here directly because ViewsIds.h has no constants for them.
    items.push_back(LText("取费名称", 1097, 7, 9, 40, 8));
    items.push_back(EditText(int(IDC_QFB_NAME), 50, 7, 180, 14));
    items.push_back(GroupBox("取费前定额人工,材料,机械调整", -1, 7, 26, 230, 40));
    const struct {
        const char* caption;
        int labelId;
        unsigned editId;
        int x;
    } rates[] = {{"人工", 1107, IDC_QFB_LABOUR, 14},
                 {"材料", 1108, IDC_QFB_MATERIAL, 88},
                 {"机械", 1109, IDC_QFB_MACHINE, 162}};
    // Each group is a caption, a box at +19 and a percent sign at +61. For x = 88 the box runs
    // from 107 to 147 and the sign from 149 to 157, clear of the next group at 162.
    for (const auto& rate : rates) {
        items.push_back(LText(rate.caption, rate.labelId, rate.x, 40, 18, 8));
        items.push_back(EditText(int(rate.editId), rate.x + 19, 38, 40, 14, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP));
        items.push_back(LText("%", -1, rate.x + 61, 40, 8, 8));
    }
    items.push_back(LText("基数=定额+地形调整", -1, 14, 54, 150, 8));
    items.push_back(LText("地区人工调整", 1110, 7, 74, 48, 8));
    items.push_back(EditText(int(IDC_QFB_REGIONAL), 57, 72, 40, 14, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP));
    items.push_back(LText("%(基数=定额人工+地形调人工+取费调人工)", -1, 100, 74, 180, 8));
    // Ends at x 463 and y 89, so it lines up with the right edge of the grid frame and stays above
    // its top at 94.
    items.push_back(GroupBox("备 注", int(IDC_QFB_NOTE_BOX), 244, 3, 219, 86));
    items.push_back(EditText(int(IDC_QFB_NOTE), 250, 14, 207, 70,
                             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP));
    // Takes what is left under the fields, with a margin of 7 at the sides and the foot: 94 + 199
    // = 293 of 300.
    DialogItemTemplate frame = LText("", int(IDC_QFB_GRID_FRAME), 7, 94, 456, 199);
    frame.hidden = true;
    items.push_back(frame);
    return dialog;
}

// The sub-project summary: a form whose grid the view makes, filling it.
DialogTemplate SummaryForm() {
    DialogTemplate dialog;
    // The same three flags as kPageStyle; the template has neither caption nor items.
    dialog.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    dialog.cx = 420;
    dialog.cy = 240;
    return dialog;
}

// The grids' context menu: the record commands of the 维护 menu.
MenuTemplate GridMenu() {
    // The commands are one level down, in the popup titled "Grid RClick". The empty entries part
    // them into four groups: moving between rows, shifting a row, adding and removing rows, and
    // exchange with files.
    return {{"Grid RClick",
             {
                 {"第一行", ID_REC_FIRST},
                 {"上一行", ID_REC_PREV},
                 {"下一行", ID_REC_NEXT},
                 {"最后一行", ID_REC_LAST},
                 {},
                 {"上移", ID_REC_MOVEUP},
                 {"下移", ID_REC_MOVEDOWN},
                 {},
                 {"新建", ID_REC_APPEND},
                 {"前插", ID_REC_INSERT_BEFORE},
                 {"后插", ID_REC_INSERT_AFTER},
                 {"复制", ID_REC_COPY},
                 {"删除", ID_REC_DELETE},
                 {"全部删除", ID_REC_CLEAR},
                 {},
                 {"导入", ID_REC_IMPORT},
                 {"导出", ID_REC_EXPORT},
             }}};
}

// The fee calculation pane: the grid fills the form.
DialogTemplate FeePane() {
    // No items at all: a lookup of IDC_FY_GRID finds nothing until the grid has been made.
    return Page("", 420, 120);
}

// "默认库设置": the quota and materials library by name; the equipment library's row stays hidden.
DialogTemplate DefaultLibraryDialog() {
    DialogTemplate dialog;
    // A window of its own with a title bar, so it does not start from Page, whose style is that of
    // a child.
    dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.cx = 260;
    dialog.cy = 92;
    dialog.caption = "默认库设置";
    auto& items = dialog.items;
    items.push_back(LText("默认定额库", -1, 10, 12, 50, 8));
    items.push_back(ComboBox(int(IDC_DEFAULT_QUOTA_LIB), 64, 10, 186, 120, kListStyle));
    items.push_back(LText("默认装材库", -1, 10, 32, 50, 8));
    items.push_back(ComboBox(int(IDC_DEFAULT_MATERIAL_LIB), 64, 30, 186, 120, kListStyle));
    DialogItemTemplate label = LText("默认设备库", -1, 10, 52, 50, 8);
    label.hidden = true;
    items.push_back(label);
    // The hidden row keeps its place at y 50 to 64, between the materials library and the buttons
    // at 70, so it could be shown without moving anything.
    DialogItemTemplate equipment = ComboBox(int(IDC_DEFAULT_EQUIPMENT_LIB), 64, 50, 186, 120, kListStyle);
    equipment.hidden = true;
    items.push_back(equipment);
    // As the default button it answers Enter, while Escape sends IDCANCEL, the id of the button
    // beside it.
    items.push_back(DefPushButton("确认", IDOK, 134, 70, 55, 15));
    items.push_back(PushButton("取消", IDCANCEL, 195, 70, 55, 15));
    return dialog;
}

// "编制说明": the notes box and the hidden box that carries an imported file to the clipboard;
// the page places them below its toolbar.
DialogTemplate NotesPage() {
    DialogTemplate dialog = Page("编制说明", 318, 54);
    constexpr DWORD kRichStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP |
                                 ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    // On Windows the class "RichEdit20A" is registered by Riched20.dll, so that library has to be
    // loaded before the page is made.
    dialog.items.push_back(Control("", int(IDC_NOTES_BOX), "RichEdit20A", kRichStyle, 0, 16, 318, 38));
    DialogItemTemplate transfer =
        Control("", int(IDC_NOTES_TRANSFER), "RichEdit20A", kRichStyle, 0, 16, 318, 38);
    // Needed because kRichStyle contains WS_VISIBLE and this box has the same rectangle as the
    // notes box.
    transfer.hidden = true;
    dialog.items.push_back(transfer);
    return dialog;
}

// "工程信息": one row per header field, the document type beside the index number.
DialogTemplate ProjectInfoPage() {
    DialogTemplate dialog = Page("工程信息", 185, 245);
    auto& items = dialog.items;
    constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
    items.push_back(LText("工程名称", -1, 7, 9, 44, 8));
    items.push_back(EditText(int(IDC_INFO_PROJECT_NAME), 54, 7, 124, 14));
    items.push_back(LText("检索编号", -1, 7, 27, 44, 8));
    items.push_back(EditText(int(IDC_INFO_INDEX_NO), 54, 25, 124, 14));
    items.push_back(LText("文档类型", -1, 7, 45, 44, 8));
    // The document type can only be chosen from the list, while the voltage and the cost type
    // below also accept typed text.
    items.push_back(ComboBox(int(IDC_INFO_DOC_TYPE), 54, 43, 124, 100, kListStyle));
    items.push_back(LText("电压等级", -1, 7, 63, 44, 8));
    items.push_back(ComboBox(int(IDC_INFO_VOLTAGE), 54, 61, 50, 100, kDropDown));
    items.push_back(LText("造价类型", -1, 110, 63, 36, 8));
    items.push_back(ComboBox(int(IDC_INFO_COST_TYPE), 146, 61, 22, 100, kDropDown));
    // The label continues what the narrow box before it holds, so the box's entries are read
    // together with this character.
    items.push_back(LText("算", -1, 170, 63, 8, 8));
    items.push_back(LText("线路长度", -1, 7, 81, 44, 8));
    items.push_back(EditText(int(IDC_INFO_LINE_LENGTH), 54, 79, 40, 14, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP));
    items.push_back(LText("Km", -1, 96, 81, 12, 8));
    items.push_back(LText("变压器容量", -1, 110, 81, 40, 8));
    items.push_back(EditText(int(IDC_INFO_CAPACITY), 146, 79, 22, 14, ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP));
    items.push_back(LText("KVA", -1, 169, 81, 14, 8));
    // The ids are listed one by one because the order on the page is not their numeric order: the
    // date, 1709, comes before the owner, 1013.
    const struct {
        const char* label;
        unsigned id;
    } rows[] = {{"编制日期", IDC_INFO_DATE},         {"建设单位", IDC_INFO_OWNER},
                {"施工单位", IDC_INFO_BUILDER},      {"设计单位", IDC_INFO_DESIGNER},
                {"编制单位", IDC_INFO_COMPILER_ORG}, {"编    制", IDC_INFO_COMPILER},
                {"审    核", IDC_INFO_REVIEWER},     {"负 责 人", IDC_INFO_MANAGER}};
    // Goes on from the rows above, which are also 18 apart: 7, 25, 43, 61, 79, then 97.
    int y = 97;
    for (const auto& row : rows) {
        items.push_back(LText(row.label, -1, 7, y + 2, 44, 8));
        items.push_back(EditText(int(row.id), 54, y, 124, 14));
        y += 18;
    }
    items.push_back(LText("备    注", -1, 7, y + 2, 44, 8));
    items.push_back(EditText(int(IDC_INFO_REMARK), 54, y, 124, 245 - y - 7,
                             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP));
    return dialog;
}

// The pickers' common parts: the tree column on the left with the library chooser below it, the
// list over the notes on the right, the etched bars between them, the hidden buttons.
constexpr DWORD kPickerTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASLINES |
                                   TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
// LVS_SHOWSELALWAYS, like the tree's TVS_SHOWSELALWAYS, keeps the selected row marked while the
// keyboard is in another control.
constexpr DWORD kPickerListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT |
                                   LVS_SINGLESEL | LVS_SHOWSELALWAYS;

// The ids are parameters because each picker has its own set. They are all plain unsigned values,
// so the compiler does not notice two in the wrong order; the horizontal bar's id comes before the
// vertical one's. `treeTop` leaves room above the tree for what the caller puts there.
void AddPickerParts(DialogTemplate& dialog, unsigned tree, unsigned list, unsigned notes,
                    unsigned library, unsigned ask, unsigned splitH, unsigned splitV, int treeTop) {
    auto& items = dialog.items;
    // All places follow from the dialog's size, which must be set before the call. For the quota
    // picker, 386 by 220, the tree takes x 2 to 118 and y 2 to 200, with the library chooser at
    // 204. The list takes x 125 to 384 and y 2 to 160, the bar under it starts at 161, and the
    // notes run from 165 to 218.
    const int cx = dialog.cx, cy = dialog.cy;
    // Tab goes from the catalogue straight to its entries: a docked picker is often too low to
    // show the library chooser under the catalogue.
    items.push_back(Control("", int(tree), WC_TREEVIEW, kPickerTreeStyle, 2, treeTop, 116, cy - treeTop - 20));
    items.push_back(Control("", int(list), WC_LISTVIEW, kPickerListStyle, 125, 2, cx - 127, cy - 62));
    items.push_back(ComboBox(int(library), 2, cy - 16, 116, 120, kListStyle));
    items.push_back(Control("", int(splitV), "STATIC", WS_CHILD | WS_VISIBLE | SS_ETCHEDVERT, 120, 2, 3, cy - 4));
    items.push_back(Control("", int(splitH), "STATIC", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 125, cy - 59, cx - 127, 3));
    items.push_back(EditText(int(notes), 125, cy - 55, cx - 127, 53,
                             ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_TABSTOP));
    // Its place, cy - 30, lies within the lowest part of the tree, which ends at cy - 20. That
    // does no harm while the box is hidden, but showing it would mean shortening the tree.
    DialogItemTemplate askBox = AutoCheckBox("双击定额后启动输入对话框", int(ask), 2, cy - 30, 116, 10);
    askBox.hidden = true;
    items.push_back(askBox);
    // IDOK and IDCANCEL are what dialog handling sends for Enter and Escape, so these two buttons
    // serve the keys without being seen. They lie over the notes box and would cover part of it if
    // shown.
    DialogItemTemplate insert = DefPushButton("选定", IDOK, cx - 110, cy - 16, 50, 14);
    insert.hidden = true;
    items.push_back(insert);
    DialogItemTemplate leave = PushButton("退出", IDCANCEL, cx - 56, cy - 16, 50, 14);
    leave.hidden = true;
    items.push_back(leave);
}

// "套用定额": the chapter tree, the quota list, the notes and the library chooser.
DialogTemplate QuotaPicker() {
    DialogTemplate dialog = Page("", 386, 220);
    // Control ids need to be unique only within one dialog: IDC_QS_TREE has the same number, 1464,
    // as the freight box of the item page.
    AddPickerParts(dialog, IDC_QS_TREE, IDC_QS_LIST, IDC_QS_NOTES, IDC_QS_LIBRARY, IDC_QS_ASK,
                   IDC_QS_SPLIT_H, IDC_QS_SPLIT_V, 2);
    return dialog;
}

// "套用装材": the same with the "目录" and "查询" tabs over the tree column and the search controls.
DialogTemplate MaterialPicker() {
    DialogTemplate dialog = Page("", 392, 223);
    // Pushed before the common parts, so Tab reaches the tabs first. They end at y 16, and the
    // tree starts below them at the 18 passed as `treeTop`.
    dialog.items.push_back(Control("", int(IDC_MS_TABS), "SysTabControl32",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 116, 14));
    AddPickerParts(dialog, IDC_MS_TREE, IDC_MS_LIST, IDC_MS_NOTES, IDC_MS_LIBRARY, IDC_MS_ASK,
                   IDC_MS_SPLIT_H, IDC_MS_SPLIT_V, 18);
    auto& items = dialog.items;
    // The search controls fill x 4 to 118 and y 20 to 70, over the area of the tree, which starts
    // at y 18. None of them is marked hidden, so tree and search controls have to be switched at
    // run time. The labels have ids so that they can be switched with their boxes.
    items.push_back(LText("装材编号", int(IDC_MS_CODE_LABEL), 4, 22, 40, 8));
    items.push_back(EditText(int(IDC_MS_CODE), 46, 20, 70, 14));
    items.push_back(LText("名称规格", int(IDC_MS_NAME_LABEL), 4, 40, 40, 8));
    items.push_back(EditText(int(IDC_MS_NAME), 46, 38, 70, 14));
    items.push_back(PushButton("查询", int(IDC_MS_SEARCH), 4, 56, 40, 14));
    items.push_back(AutoCheckBox("只查询显示数据", int(IDC_MS_ONLY_SHOWN), 48, 58, 70, 10));
    return dialog;
}

// The calculation table lists: the grid fills the form.
DialogTemplate TableListForm() {
    return Page("", 420, 200);
}

// "计算列表": three tabs, a tree and six buttons, three at the top and three at the bottom of the
// tree's side.
DialogTemplate CalcListForm() {
    DialogTemplate dialog = Page("", 320, 200);
    auto& items = dialog.items;
    items.push_back(Control("", int(IDC_JSLIST_TABS), "SysTabControl32", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            7, 7, 306, 14));
    // Ends at y 24 + 169 = 193, the line on which the lowest button ends too.
    items.push_back(Control("", int(IDC_JSLIST_TREE), WC_TREEVIEW, kPickerTreeStyle, 7, 24, 240, 169));
    const char* buttons[] = {"新建", "复制", "删除", "导入", "导出", "参数"};
    // The captions must stay in the order of the ids, which count up from IDC_JSLIST_NEW. The
    // first three buttons stand at y 24, 44 and 64, the others at 139, 159 and 179. "导入", with i =
    // 3, gets id 1685 and y 79 + 60 = 139.
    for (int i = 0; i < 6; ++i)
        items.push_back(PushButton(buttons[i], int(IDC_JSLIST_NEW) + i, 253, i < 3 ? 24 + i * 20 : 79 + i * 20, 60, 14));
    return dialog;
}

} // namespace

// Assigning through the id replaces a template already stored under it, so two dialogs with the
// same id would leave only the later one, without an error. Menus are kept apart from dialogs, so
// their ids cannot collide with these.
void AddViewsResources(ui::ModuleResources& resources) {
    resources.dialogs[ResourceName(int(IDD_XM_PAGE))] = ItemPage();
    resources.dialogs[ResourceName(int(IDD_ZXM_PAGE))] = SubProjectPage();
    // The list pages make their grids themselves, filling the page.
    resources.dialogs[ResourceName(int(IDD_XM_LIST_PAGE))] = Page("子项目", 420, 282);
    // The three pages of the project item view share the size 420 by 282; a change to ItemPage's
    // size should be made to the two list pages as well.
    resources.dialogs[ResourceName(int(IDD_DE_ROWS_PAGE))] = Page("定额", 420, 282);
    resources.dialogs[ResourceName(int(IDD_DE_EDITOR_PANE))] = EditorPane();
    resources.dialogs[ResourceName(int(IDD_QFB_VIEW))] = FeeTableForm();
    resources.menus[ResourceName(int(IDR_GRID_RCLICK))] = GridMenu();
    resources.dialogs[ResourceName(int(IDD_FY_BROW_VIEW))] = FeePane();
    resources.dialogs[ResourceName(int(IDD_DEFAULT_LIB))] = DefaultLibraryDialog();
    resources.dialogs[ResourceName(int(IDD_RICH_NOTES_PAGE))] = NotesPage();
    resources.dialogs[ResourceName(int(IDD_QUOTA_SELECT))] = QuotaPicker();
    resources.dialogs[ResourceName(int(IDD_JSB_VIEW))] = TableListForm();
    resources.dialogs[ResourceName(int(IDD_JSLIST_VIEW))] = CalcListForm();
    resources.dialogs[ResourceName(int(IDD_MATERIAL_SELECT))] = MaterialPicker();
    resources.dialogs[ResourceName(int(IDD_PROJECT_INFO_PAGE))] = ProjectInfoPage();
    resources.dialogs[ResourceName(int(IDD_ZB_BROW_FORM))] = SummaryForm();
}
