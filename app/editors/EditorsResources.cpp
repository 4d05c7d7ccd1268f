/*
 * Builds the dialog templates of the table editors in code and registers them by dialog number in
 * the module's resources. Each builder returns one template, whose controls are appended in the
 * order in which Tab visits them. Rows of similar controls come from small local tables of
 * caption, id and position, so a button is added by adding an entry. The views find the controls
 * again by the ids in EditorsIds.h. AddEditorsResources has to run before a dialog is created from
 * one of these numbers.
 */
#include "app/editors/EditorsResources.h"

#include "app/editors/EditorsIds.h"
#include "app/editors/TableChoiceDlg.h"
#include "app/model/GeneratedTables.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Resources.h"

#include <vector>

namespace {

// DS_CONTROL lets Tab move between the page's controls and those of the window around it.
// WS_VISIBLE is not among the styles, so the template alone does not show the page.
constexpr DWORD kEditorPageStyle = WS_CHILD | DS_CONTROL | DS_SETFONT;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// ES_WANTRETURN makes Enter start a new line in the notes instead of pressing the dialog's default
// button.
constexpr DWORD kMultiLine = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kReadOnlyNumber = ES_RIGHT | ES_READONLY | ES_AUTOHSCROLL;

// The common start of the child pages. The distance dialog does not use it, because it is a popup
// with its own frame.
ui::DialogTemplate EditorPage(const char* caption, int cx, int cy) {
    ui::DialogTemplate dialog;
    dialog.style = kEditorPageStyle;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = caption;
    return dialog;
}

ui::DialogTemplate MaterialAttributePage() {
    ui::DialogTemplate dialog = EditorPage("名称及属性", 400, 200);
    auto& items = dialog.items;
    items.push_back(ui::LText("材料表名称", -1, 10, 12, 50, 8));
    items.push_back(ui::EditText(int(IDC_ZC_NAME), 64, 10, 250, 14));
    items.push_back(ui::LText("材料表归属", -1, 10, 32, 50, 8));
    // The height of 120 is that of the opened list; the closed box takes its height from the font.
    items.push_back(ui::ComboBox(int(IDC_ZC_TYPE), 64, 30, 150, 120, kDropList));
    items.push_back(ui::LText("(用于运输重量计算)", -1, 220, 32, 100, 8));
    items.push_back(ui::LText("备      注", -1, 10, 52, 50, 8));
    items.push_back(ui::EditText(int(IDC_ZC_REMARK), 64, 50, 320, 140, kMultiLine));
    return dialog;
}

// The grid fills the page above a row of the locked-column box and the totals.
ui::DialogTemplate MaterialSummaryPage() {
    ui::DialogTemplate dialog = EditorPage("装材量汇总", 520, 260);
    auto& items = dialog.items;
    items.push_back(ui::LText("锁定列", -1, 7, 240, 26, 8));
    items.push_back(ui::EditText(int(IDC_ZC_LOCKED), 35, 238, 24, 14, kReadOnlyNumber));
    // Must directly follow the locked-column box: UDS_AUTOBUDDY takes the control before it as its
    // buddy, and UDS_SETBUDDYINT writes the number there. A control added between the two would
    // receive the number instead.
    items.push_back(ui::Control("", int(IDC_ZC_LOCKED_SPIN), UPDOWN_CLASS,
                            WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT |
                                UDS_AUTOBUDDY | UDS_ARROWKEYS,
                            59, 238, 10, 14));
    const struct {
        const char* caption;
        unsigned id;
        int x;
    } totals[] = {{"装材总价", IDC_ZC_TOTAL, 80},
                  {"材差", IDC_ZC_PRICE_DIFF, 180},
                  {"甲供", IDC_ZC_OWNER_SUPPLIED, 270},
                  {"重量", IDC_ZC_WEIGHT, 360}};
    // Each box starts 36 after its label and is 52 wide. The last one, with its label at 360,
    // covers 396 to 448 and stays clear of the button at 460.
    for (const auto& total : totals) {
        items.push_back(ui::LText(total.caption, -1, total.x, 240, 34, 8));
        items.push_back(ui::EditText(int(total.id), total.x + 36, 238, 52, 14, kReadOnlyNumber));
    }
    items.push_back(ui::PushButton("计算", int(IDC_ZC_CALCULATE), 460, 237, 50, 16));
    return dialog;
}

// The banner of a generated table that no longer matches what it was made from: two lines of
// text from `textX` and the button that brings the table up to date at `buttonX`, on the line
// from `y`; both hidden until the view has something to say.
void AddStaleBanner(std::vector<ui::DialogItemTemplate>& items, int y, unsigned textId, int textX,
                    int textCx, unsigned buttonId, const char* command, int buttonX, int buttonCx) {
    items.push_back(ui::LText("", int(textId), textX, y, textCx, 20));
    // The offset of 3 centres a button 14 high on text 20 high. It also lines the button up with a
    // button row that starts 3 below `y`.
    items.push_back(ui::PushButton(command, int(buttonId), buttonX, y + 3, buttonCx, 14));
    // Refers to the two items just added, so nothing may be appended between them and these lines.
    items[items.size() - 2].hidden = true;
    items.back().hidden = true;
}

ui::DialogTemplate TowerInfoPage() {
    ui::DialogTemplate dialog = EditorPage("杆塔信息", 400, 220);
    auto& items = dialog.items;
    // `list` chooses a drop-down list over an edit box. The entries run row by row, left before
    // right, which is also the Tab order.
    const struct {
        const char* caption;
        unsigned id;
        int x, y;
        bool list;
    } fields[] = {{"杆塔名称", IDC_GT_NAME, 10, 10, false},
                  {"杆号", IDC_GT_NUMBER, 200, 10, false},
                  {"基数", IDC_GT_FOUNDATIONS, 10, 30, false},
                  {"高度(米)", IDC_GT_HEIGHT, 200, 30, false},
                  {"档距", IDC_GT_SPAN, 10, 50, false},
                  {"杆塔类型", IDC_GT_TYPE, 200, 50, true},
                  {"杆塔性质", IDC_GT_NATURE, 10, 70, true},
                  {"地形", IDC_GT_TERRAIN, 200, 70, true},
                  {"地质", IDC_GT_GEOLOGY, 10, 90, true},
                  {"单基重量(t)", IDC_GT_BASE_WEIGHT, 200, 90, false}};
    // The control starts 44 after its label and is 130 wide, so the left column ends at 184,
    // before the right one begins at 200.
    for (const auto& field : fields) {
        items.push_back(ui::LText(field.caption, -1, field.x, field.y + 2, 40, 8));
        if (field.list)
            items.push_back(ui::ComboBox(int(field.id), field.x + 44, field.y, 130, 120, kDropList));
        else
            items.push_back(ui::EditText(int(field.id), field.x + 44, field.y, 130, 14));
    }
    items.push_back(ui::LText("备注", -1, 10, 112, 40, 8));
    // The notes end at 166. The two banners below start at 169 and 191, on lines of their own,
    // because both can be shown at the same time.
    items.push_back(ui::EditText(int(IDC_GT_REMARK), 54, 110, 320, 56, kMultiLine));
    // Shown while the weight per base is not the components', and while the bases per terrain
    // do not add up to the base count.
    AddStaleBanner(items, 169, IDC_GT_WEIGHT_STALE_TEXT, 10, 300, IDC_GT_WEIGHT_STALE_UPDATE,
                   kUpdateBaseWeightCommand, 314, 60);
    AddStaleBanner(items, 191, IDC_GT_STALE_TEXT, 10, 300, IDC_GT_STALE_UPDATE,
                   kUpdateTerrainBasesCommand, 314, 60);
    return dialog;
}

// The component grid on top with its buttons at the left, the material grid below with its
// buttons under it; the page makes both grids in place of the frames.
ui::DialogTemplate TowerPartsPage() {
    ui::DialogTemplate dialog = EditorPage("构件组成", 520, 300);
    auto& items = dialog.items;
    const struct {
        const char* caption;
        unsigned id;
    } componentButtons[] = {{"新建", IDC_GJ_NEW},
                            {"插入", IDC_GJ_INSERT},
                            {"删除", IDC_GJ_DELETE},
                            {"导入", IDC_GJ_IMPORT},
                            {"导出", IDC_GJ_EXPORT}};
    // Five buttons 18 apart run from 7 down to 93 and stay left of x 52, where the material
    // buttons begin.
    int y = 7;
    for (const auto& button : componentButtons) {
        items.push_back(ui::PushButton(button.caption, int(button.id), 7, y, 40, 14));
        y += 18;
    }
    const struct {
        const char* caption;
        unsigned id;
    } materialButtons[] = {{"新建", IDC_ZZCL_NEW},        {"插入", IDC_ZZCL_INSERT},
                           {"删除", IDC_ZZCL_DELETE},     {"选择装材", IDC_ZZCL_SELECT},
                           {"混凝土换算", IDC_ZZCL_CONCRETE}, {"导入", IDC_ZZCL_APPEND}};
    // Six buttons 56 apart start at 52, and the last one covers 332 to 382. The row stands at 280
    // of the page's 300.
    int x = 52;
    for (const auto& button : materialButtons) {
        items.push_back(ui::PushButton(button.caption, int(button.id), x, 280, 50, 14));
        x += 56;
    }
    return dialog;
}

// A row of buttons on top; the page makes the grid below them.
ui::DialogTemplate TowerEarthPage() {
    ui::DialogTemplate dialog = EditorPage("土石方量", 400, 200);
    const struct {
        const char* caption;
        unsigned id;
    } buttons[] = {{"新建", IDC_GT_EARTH_NEW},
                   {"插入", IDC_GT_EARTH_INSERT},
                   {"删除", IDC_GT_EARTH_DELETE},
                   {"导入", IDC_GT_EARTH_IMPORT},
                   {"导出", IDC_GT_EARTH_EXPORT}};
    // `x` is used again after the loop to place the banner. Five buttons bring it to 7 + 5 * 46 =
    // 237, so the text starts at 241 and is 330 - 237 - 8 = 85 wide. One more button would leave
    // just 39 for the text.
    int x = 7;
    for (const auto& button : buttons) {
        dialog.items.push_back(ui::PushButton(button.caption, int(button.id), x, 5, 40, 14));
        x += 46;
    }
    // Shown while rows are of a count the tower no longer has.
    AddStaleBanner(dialog.items, 2, IDC_GT_EARTH_STALE_TEXT, x + 4, 330 - x - 8,
                   IDC_GT_EARTH_STALE_UPDATE, kUpdateTowerEarthworkCommand, 330, 60);
    return dialog;
}

// The name and notes on top, the grid between them and the buttons at the bottom.
ui::DialogTemplate EarthworkTableForm() {
    ui::DialogTemplate dialog = EditorPage("", 520, 300);
    auto& items = dialog.items;
    items.push_back(ui::LText("土石方表名称", -1, 7, 9, 50, 8));
    items.push_back(ui::EditText(int(IDC_TSFB_NAME), 60, 7, 250, 14));
    items.push_back(ui::LText("备     注", -1, 7, 27, 50, 8));
    items.push_back(ui::EditText(int(IDC_TSFB_REMARK), 60, 25, 450, 30, kMultiLine));
    // Unlike on the tower pages, the grid is part of the template. Its window class "MFCGridCtrl"
    // must be registered before the form is created, or the creation fails.
    items.push_back(ui::Control("", int(IDC_TSFB_GRID), "MFCGridCtrl",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 61, 506, 213));
    const struct {
        const char* caption;
        unsigned id;
        int cx;
    } buttons[] = {{"新建", IDC_TSFB_NEW, 40},
                   {"插入", IDC_TSFB_INSERT, 40},
                   {"删除", IDC_TSFB_DELETE, 40},
                   {"追加导入", IDC_TSFB_APPEND, 50},
                   {"生成土石方量表", IDC_TSFB_GENERATE, 70}};
    // The widths differ, so `x` grows by each button's own width plus 6 and ends at 277. The
    // banner text fills 277 to 443, and its button ends at 513, level with the right edge of the
    // grid.
    int x = 7;
    for (const auto& button : buttons) {
        items.push_back(ui::PushButton(button.caption, int(button.id), x, 280, button.cx, 14));
        x += button.cx + 6;
    }
    // Shown while the table no longer matches the towers' earthwork.
    AddStaleBanner(items, 277, IDC_TSFB_STALE_TEXT, x, 443 - x, IDC_TSFB_STALE_UPDATE,
                   kUpdateEarthworkCommand, 447, 66);
    return dialog;
}

// The frozen-column box and the buttons on top, the grid below them.
ui::DialogTemplate TerrainForm() {
    ui::DialogTemplate dialog = EditorPage("", 560, 300);
    auto& items = dialog.items;
    items.push_back(ui::LText("锁定列", 1007, 7, 9, 26, 8));
    // The number equals IDC_ZC_NAME, which does no harm: a control id has to be unique just within
    // its own dialog. ES_NUMBER lets the user type digits only.
    items.push_back(ui::EditText(int(IDC_DXXS_FROZEN), 35, 7, 24, 14, ES_NUMBER | WS_TABSTOP));
    // Takes the frozen-column box as its buddy through UDS_AUTOBUDDY, so it has to stay right
    // behind it.
    items.push_back(ui::Control("", int(IDC_DXXS_FROZEN_SPIN), UPDOWN_CLASS,
                                WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT |
                                    UDS_AUTOBUDDY | UDS_ARROWKEYS,
                                59, 7, 10, 14));
    const struct {
        const char* caption;
        unsigned id;
    } buttons[] = {{"新增", IDC_DXXS_NEW},    {"插入", IDC_DXXS_INSERT}, {"删除", IDC_DXXS_DELETE},
                   {"导出", IDC_DXXS_EXPORT}, {"导入", IDC_DXXS_IMPORT}, {"打印预览", IDC_DXXS_PREVIEW}};
    // Six buttons 50 apart start at 80, clear of the spin control, and end at 374. They stand
    // above the grid, whose top is at 26.
    int x = 80;
    for (const auto& button : buttons) {
        items.push_back(ui::PushButton(button.caption, int(button.id), x, 6, 44, 14));
        x += 50;
    }
    items.push_back(ui::Control("", int(IDC_DXXS_GRID), "MFCGridCtrl",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 26, 546, 267));
    return dialog;
}

// The tab control over the whole form; each page's controls lie on it and are shown by tab.
ui::DialogTemplate TransportForm() {
    ui::DialogTemplate dialog = EditorPage("", 560, 300);
    auto& items = dialog.items;
    // The controls that follow are its siblings, not its children, so changing the tab does not
    // hide them by itself; the view has to show and hide them.
    items.push_back(ui::Control("", int(IDC_ZLYSLB_TAB), WC_TABCONTROL, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                4, 4, 552, 292));
    // The two labels have ids of their own instead of -1, so that they can be found and hidden
    // together with their boxes.
    items.push_back(ui::LText("名称：", int(IDC_ZLYSLB_NAME_LABEL), 12, 26, 30, 8));
    items.push_back(ui::EditText(int(IDC_ZLYSLB_NAME), 44, 24, 250, 14));
    items.push_back(ui::LText("备注：", int(IDC_ZLYSLB_REMARK_LABEL), 12, 46, 30, 8));
    items.push_back(ui::EditText(int(IDC_ZLYSLB_REMARK), 44, 44, 500, 240, kMultiLine));
    // The buttons before the grids, so that Tab reaches them from the tabs: a grid keeps Tab
    // for its cells.
    const struct {
        const char* caption;
        unsigned id;
        // The button for the distances shares x 10 with the first one. They belong to different
        // tabs and must not be visible together.
        int x, cx;
    } buttons[] = {{"新建", IDC_ZLYSLB_NEW, 10, 40},          {"插入", IDC_ZLYSLB_INSERT, 56, 40},
                   {"删除", IDC_ZLYSLB_DELETE, 102, 40},       {"生成重量计算表", IDC_ZLYSLB_GENERATE, 148, 70},
                   {"设置运距", IDC_ZLYSLB_DISTANCES, 10, 50}};
    for (const auto& button : buttons)
        items.push_back(ui::PushButton(button.caption, int(button.id), button.x, 277, button.cx, 14));
    // Shown on the two pages of figures while the weights no longer match the material tables;
    // the button first, where a narrow window still shows it.
    AddStaleBanner(items, 274, IDC_ZLYSLB_STALE_TEXT, 298, 250, IDC_ZLYSLB_STALE_UPDATE,
                   kUpdateWeightsCommand, 224, 70);
    // Both grids take the same rectangle and start without WS_VISIBLE, so neither covers the other
    // before a tab is chosen. They end at 272, above the banner at 274 and the buttons at 277.
    for (unsigned id : {IDC_ZLYSLB_WEIGHT_GRID, IDC_ZLYSLB_TRANSPORT_GRID})
        items.push_back(ui::Control("", int(id), "MFCGridCtrl", WS_CHILD | WS_TABSTOP | WS_BORDER, 10, 22, 540,
                                    250));
    return dialog;
}

ui::DialogTemplate TransportDistanceDialog() {
    ui::DialogTemplate dialog;
    // A framed popup with a caption, meant to be run as a dialog of its own, not placed inside a
    // view like the other templates.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 180;
    dialog.cy = 110;
    dialog.caption = "运距设置";
    const struct {
        const char* caption;
        unsigned id;
    } fields[] = {{"人力运距", IDC_DIST_MANPOWER},
                  {"汽车运距", IDC_DIST_TRUCK},
                  {"拖拉机运距", IDC_DIST_TRACTOR},
                  {"船舶运距", IDC_DIST_SHIP}};
    // Four rows 20 apart begin at 8, 28, 48 and 68. The last box ends at 82, which leaves room for
    // the buttons at 90; a fifth row would need a taller dialog.
    int y = 8;
    for (const auto& field : fields) {
        dialog.items.push_back(ui::LText(field.caption, -1, 8, y + 2, 44, 8));
        dialog.items.push_back(ui::EditText(int(field.id), 54, y, 60, 14));
        dialog.items.push_back(ui::LText("（公里）", -1, 118, y + 2, 40, 8));
        y += 20;
    }
    // As the default button it also answers Enter, while the IDCANCEL button answers Esc.
    dialog.items.push_back(ui::DefPushButton("确认", IDOK, 30, 90, 50, 14));
    dialog.items.push_back(ui::PushButton("取消", IDCANCEL, 100, 90, 50, 14));
    return dialog;
}

} // namespace

// Each template is stored under its dialog number, and assigning to a number already in use
// replaces the template there. A new page therefore needs a number that no other dialog of the
// module has.
void AddEditorsResources(ui::ModuleResources& resources) {
    resources.dialogs[ui::ResourceName(int(IDD_ZC_ATTR_PAGE))] = MaterialAttributePage();
    resources.dialogs[ui::ResourceName(int(IDD_ZC_SUM_PAGE))] = MaterialSummaryPage();
    resources.dialogs[ui::ResourceName(int(IDD_GT_INFO_PAGE))] = TowerInfoPage();
    resources.dialogs[ui::ResourceName(int(IDD_GT_PARTS_PAGE))] = TowerPartsPage();
    resources.dialogs[ui::ResourceName(int(IDD_GT_EARTH_PAGE))] = TowerEarthPage();
    resources.dialogs[ui::ResourceName(int(IDD_TSFB_VIEW))] = EarthworkTableForm();
    resources.dialogs[ui::ResourceName(int(IDD_DXXS_VIEW))] = TerrainForm();
    resources.dialogs[ui::ResourceName(int(IDD_ZLYSLB_VIEW))] = TransportForm();
    resources.dialogs[ui::ResourceName(int(IDD_TRANSPORT_DIST))] = TransportDistanceDialog();
    AddTableChoiceResources(resources);
}
