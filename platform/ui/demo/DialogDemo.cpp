// ui_dialog_demo: one dialog with every control of the window system, built from a template in
// dialog units with a menu bar, a toolbar and a status bar, for a person to try under X and for
// the picture under docs/ui (tools/regenerate-ui-demo.sh).
//
//   ui_dialog_demo                    shows the dialog (X11 when there is a display)
//   ui_dialog_demo --png FILE         renders the dialog to FILE once it is up, and quits
//   ui_dialog_demo --structure FILE   with --png: writes what the dialog holds, one control a line
//   ui_dialog_demo --fake-metrics     measures text with the fixed metrics of the tests, so the
//                                     layout is the same on every machine
//   ui_dialog_demo --null             no display
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ControlBars.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/Progress.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/StatusBar.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// kRough and kDetailed have to stay next to each other, because CheckRadioButton clears the whole
// id range between them. The ids from kNew to kTower serve twice, as toolbar commands and as keys
// of the string resources.
enum : int {
    kDemoDialog = 100,
    kDemoMenu = 101,
    kIcons = 102,
    kName = 1001,
    kVoltage = 1002,
    kTowers = 1003,
    kTowerSpin = 1004,
    kTaxed = 1005,
    kRough = 1006,
    kDetailed = 1007,
    kFees = 1008,
    kTabs = 1009,
    kOutline = 1010,
    kMaterials = 1011,
    kProgress = 1012,
    kScroll = 1013,
    kToolbar = 1014,
    kStatus = 1015,
    kNew = 40001,
    kOpen = 40002,
    kSave = 40003,
    kTower = 40004,
};

// The icons, 16 x 16 each, side by side: a folder, a page, a tower, a disk. '.' is the mask.
ui::ImageResource Icons() {
    // The position in the joined strip is the image index used by the tree, the list and the
    // toolbar: folder 0, page 1, tower 2, disk 3.
    const char* const folder[16] = {
        "................", "................", "..kkkkk.........", ".kyyyyyk........",
        ".kyyyyyykkkkkkk.", ".koooooooooooook", ".kyyyyyyyyyyyyyk", ".kyyyyyyyyyyyyyk",
        ".kyyyyyyyyyyyyyk", ".kyyyyyyyyyyyyyk", ".kyyyyyyyyyyyyyk", ".kyyyyyyyyyyyyyk",
        ".kyyyyyyyyyyyyyk", ".kkkkkkkkkkkkkkk", "................", "................",
    };
    const char* const page[16] = {
        "................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",
        "...kwwwwwwkkkk..", "...kwwwwwwwwwk..", "...kwbbbbbbwwk..", "...kwwwwwwwwwk..",
        "...kwbbbbbbbwk..", "...kwwwwwwwwwk..", "...kwbbbbbbbwk..", "...kwwwwwwwwwk..",
        "...kwbbbbwwwwk..", "...kwwwwwwwwwk..", "...kkkkkkkkkkk..", "................",
    };
    const char* const tower[16] = {
        ".......kk.......", "......k..k......", "..rrkkkkkkkkrr..", ".....k....k.....",
        ".....kk..kk.....", "..rrkkkkkkkkrr..", "......k..k......", "......kkkk......",
        ".....k.kk.k.....", ".....kk..kk.....", "....k.k..k.k....", "....kk....kk....",
        "...k.k....k.k...", "...kk......kk...", "..k..........k..", "................",
    };
    const char* const disk[16] = {
        "................", ".kkkkkkkkkkkkkk.", ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.",
        ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.",
        ".kbbkkkkkkkkbbk.", ".kbbkggkwwkkbbk.", ".kbbkggkwwkkbbk.", ".kbbkggkwwkkbbk.",
        ".kkkkkkkkkkkkkk.", "................", "................", "................",
    };
    ui::ImageResource image;
    image.width = 64;
    image.height = 16;
    // The colour of '.' must be the same as the mask colour given to ImageList_LoadBitmap in
    // Initialise, or the background of the icons is drawn in magenta.
    image.palette = {{'.', RGB(255, 0, 255)}, {'k', RGB(0, 0, 0)},       {'y', RGB(255, 220, 90)},
                     {'o', RGB(190, 150, 40)}, {'w', RGB(255, 255, 255)}, {'b', RGB(40, 90, 170)},
                     {'r', RGB(200, 30, 30)},  {'g', RGB(150, 150, 150)}};
    // Joining the same row of the four pictures gives 4 x 16 = 64 characters, which has to agree
    // with image.width; a fifth icon would make it 80.
    for (int row = 0; row < 16; ++row)
        image.rows.push_back(std::string(folder[row]) + page[row] + tower[row] + disk[row]);
    return image;
}

// The items begin at y = 20 and the push buttons end at 206 + 14 = 220 of 238 units. The strips
// left free at the top and bottom are for the toolbar and the status bar, which AddBars creates
// later because they are not in the template.
ui::DialogTemplate DemoTemplate() {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog.caption = "控件演示 - 线路工程预算";
    dialog.cx = 330;
    dialog.cy = 238;
    // UDS_AUTOBUDDY takes the control just before the spin in Z order as its buddy, so the spin
    // must directly follow the kTowers edit below. UDS_ALIGNRIGHT then places it at that edit's
    // right edge, which is why its own rectangle can be all zeros.
    const DWORD spinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
    // The order of the items matters: a label's mnemonic moves the focus to the control after it,
    // so such labels stand right before the control they name. WS_GROUP on the first radio button
    // opens the group that the second one joins. The tree's rectangle (171..317 by 37..134) lies
    // inside that of the tab control (165..323 by 20..140).
    dialog.items = {
        ui::GroupBox("工程信息", -1, 7, 20, 150, 96),
        ui::LText("工程名称(&N)：", -1, 14, 34, 56, 8),
        ui::EditText(kName, 72, 32, 78, 12),
        ui::LText("电压等级(&V)：", -1, 14, 50, 56, 8),
        ui::ComboBox(kVoltage, 72, 48, 78, 70, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        ui::LText("杆塔数量(&T)：", -1, 14, 66, 56, 8),
        ui::EditText(kTowers, 72, 64, 40, 12, ES_NUMBER | WS_TABSTOP),
        ui::Control("", kTowerSpin, UPDOWN_CLASS, spinStyle, 0, 0, 0, 0),
        ui::AutoCheckBox("含税(&X)", kTaxed, 14, 82, 60, 10),
        ui::AutoRadioButton("概算(&G)", kRough, 14, 98, 40, 10, WS_GROUP | WS_TABSTOP),
        ui::AutoRadioButton("预算(&Y)", kDetailed, 72, 98, 40, 10),
        ui::LText("费用项目(&F)：", -1, 7, 122, 60, 8),
        ui::ListBox(kFees, 7, 132, 150, 44, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
        // Clipped around the page shown on it.
        ui::Control("", kTabs, WC_TABCONTROL, WS_TABSTOP | WS_CLIPSIBLINGS, 165, 20, 158, 120),
        ui::Control("", kOutline, WC_TREEVIEW,
                    TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP, 171, 37, 146, 97,
                    WS_EX_CLIENTEDGE),
        ui::Control("", kMaterials, WC_LISTVIEW,
                    LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS | WS_TABSTOP, 165, 146,
                    158, 54, WS_EX_CLIENTEDGE),
        ui::LText("计算进度：", -1, 7, 182, 40, 8),
        ui::Control("", kProgress, PROGRESS_CLASS, 0, 50, 181, 107, 10),
        ui::Control("", kScroll, "SCROLLBAR", SBS_HORZ, 7, 196, 150, 9),
        ui::DefPushButton("确定", IDOK, 213, 206, 50, 14),
        ui::PushButton("取消", IDCANCEL, 273, 206, 50, 14),
    };
    return dialog;
}

// The last entry of the first menu carries IDCANCEL, so it closes the dialog through the same
// branch of DemoProc as the cancel button. The other commands reach DemoProc too, which reports
// them as handled and does nothing more.
ui::MenuTemplate DemoMenu() {
    return {
        {"文件(&F)",
         {{"新建(&N)\tCtrl+N", kNew}, {"打开(&O)...\tCtrl+O", kOpen}, {"保存(&S)\tCtrl+S", kSave},
          {}, {"退出(&X)", IDCANCEL}}},
        {"编辑(&E)", {{"复制(&C)\tCtrl+C", 0xE122}, {"粘贴(&P)\tCtrl+V", 0xE125, MF_GRAYED}}},
        {"帮助(&H)", {{"关于(&A)...", 0xE140}}},
    };
}

// Has to run before the dialog is created, since the dialog, menu and icons are looked up by id
// through the returned instance. The module name is repeated in Initialise, which uses it to get
// the instance again; the two must stay equal.
HINSTANCE RegisterDemoResources() {
    ui::ModuleResources resources;
    resources.dialogs.emplace(kDemoDialog, DemoTemplate());
    resources.menus.emplace(kDemoMenu, DemoMenu());
    resources.images.emplace(kIcons, Icons());
    resources.strings = {{kNew, "新建预算"}, {kOpen, "打开预算"}, {kSave, "保存预算"},
                         {kTower, "杆塔明细"}};
    return ui::RegisterResources("ui_dialog_demo", std::move(resources), true);
}

// Passes 0 as wParam. The add-string messages do not use it, while SB_SETTEXT reads it as the part
// number, so a status bar text sent this way lands in the first part.
void AddText(HWND control, UINT message, const char* text) {
    SendMessage(control, message, 0, reinterpret_cast<LPARAM>(text));
}

void FillTree(HWND tree) {
    // Returns the handle of the new item, which the caller needs as the parent for the next level.
    // The cast drops const only because the same structure also serves for reading text back;
    // inserting does not write through it.
    auto add = [tree](HTREEITEM parent, const char* text, int image) {
        TVINSERTSTRUCT insert;
        insert.hParent = parent;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<char*>(text);
        // Both images are set, as an item has separate pictures for its normal and its selected
        // state and would otherwise change its icon when selected.
        insert.item.iImage = insert.item.iSelectedImage = image;
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    };
    HTREEITEM root = add(TVI_ROOT, "220kV 甲乙线", 0);
    HTREEITEM towers = add(root, "杆塔", 0);
    for (const char* name : {"N1 直线塔", "N2 耐张塔", "N3 转角塔"})
        add(towers, name, 2);
    HTREEITEM budget = add(root, "预算书", 0);
    add(budget, "基础工程", 1);
    add(budget, "架线工程", 1);
    // Expanding comes after the children are in, because an item without children has nothing to
    // open. The budget branch stays closed, yet its two children still count in TVM_GETCOUNT: 1
    // root + 2 branches + 3 + 2 leaves = 8.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(towers));
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(towers));
}

void FillMaterials(HWND list) {
    // A wParam of 0 means that no mask limits the change, so lParam replaces the whole set of
    // extended styles.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const std::pair<const char*, int> columns[] = {{"材料名称", 120}, {"单位", 40}, {"数量", 60}};
    // The columns go in before the rows, so that columns 1 and 2 exist when the cell texts are
    // set.
    for (int i = 0; i < 3; ++i) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(columns[i].first);
        column.cx = columns[i].second;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(&column));
    }
    const char* const rows[][3] = {
        {"钢芯铝绞线", "km", "12.600"}, {"角钢", "t", "48.250"}, {"绝缘子串", "串", "96"}};
    for (int row = 0; row < 3; ++row) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row;
        item.iImage = 1;
        item.pszText = const_cast<char*>(rows[row][0]);
        // Inserting a row gives only the text of column 0 and the icon; the loop below fills the
        // remaining columns as subitems of that row.
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < 3; ++column) {
            LVITEM cell;
            cell.iSubItem = column;
            cell.pszText = const_cast<char*>(rows[row][column]);
            SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&cell));
        }
    }
    LVITEM selected;
    // stateMask says which state bits the message may change and state gives their new values, so
    // the bit has to be in both. The 1 sent as wParam below is the row index, which selects the
    // second row.
    selected.stateMask = selected.state = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));
}

void AddBars(HWND dialog, HINSTANCE instance, HIMAGELIST icons) {
    // Position and size are left at zero because a CCS_TOP toolbar places itself along the top of
    // its parent. For a child window the menu argument carries the control id.
    HWND toolbar = CreateWindowEx(0, TOOLBARCLASSNAME, nullptr,
                                  WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP,
                                  0, 0, 0, 0, dialog,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(kToolbar)),
                                  instance, nullptr);
    // The toolbar must know the size of TBBUTTON before it receives buttons, so this message
    // precedes TB_ADDBUTTONS.
    SendMessage(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessage(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(icons));
    TBBUTTON buttons[5];
    // Each pair is an image index and a command id; -1 marks the separator. In a separator iBitmap
    // is a width and not an image, so it gets 0 there instead of -1.
    const std::pair<int, int> layout[] = {{0, kNew}, {1, kOpen}, {3, kSave}, {-1, 0}, {2, kTower}};
    for (int i = 0; i < 5; ++i) {
        buttons[i].iBitmap = layout[i].first < 0 ? 0 : layout[i].first;
        buttons[i].idCommand = layout[i].second;
        buttons[i].fsStyle = layout[i].first < 0 ? BTNS_SEP : BTNS_BUTTON;
    }
    SendMessage(toolbar, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons));
    // Sent after the buttons and the image list are in, since the bar's height follows from them.
    SendMessage(toolbar, TB_AUTOSIZE, 0, 0);

    HWND status = CreateWindowEx(0, STATUSCLASSNAME, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                 dialog, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kStatus)),
                                 instance, nullptr);
    // These are the right edges of the parts in pixels, not their widths: the parts cover 0..200,
    // 200..330, and from 330 to the right border, which is what -1 stands for.
    int parts[] = {200, 330, -1};
    SendMessage(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    AddText(status, SB_SETTEXT, "就绪");
    // AddText cannot be used for these two, as the part number has to go in wParam.
    SendMessage(status, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("杆塔 3 基"));
    SendMessage(status, SB_SETTEXT, 2, reinterpret_cast<LPARAM>("合计 1,234,567.89 元"));
}

// Called from WM_INITDIALOG, when the controls of the template exist. The menu comes first because
// it changes the client area that the bars are laid out in, and the icons are loaded before the
// bars, the tree and the list that show them.
void Initialise(HWND dialog) {
    const HINSTANCE instance = ui::ModuleInstance("ui_dialog_demo");
    // The menu bar takes its room from the window, not from the template's client area.
    RECT before;
    GetClientRect(dialog, &before);
    SetMenu(dialog, LoadMenu(instance, MAKEINTRESOURCE(kDemoMenu)));
    RECT after;
    GetClientRect(dialog, &after);
    RECT window;
    GetWindowRect(dialog, &window);
    // The window grows by the height the client area lost. If the client height falls from 400 to
    // 380 when the menu is set, the window becomes 20 taller and the client area is 400 again, so
    // the controls at the bottom are not cut off.
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + before.bottom - after.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The width of 16 cuts the 64 pixel strip into four images.
    HIMAGELIST icons = ImageList_LoadBitmap(instance, MAKEINTRESOURCE(kIcons), 16, 0,
                                            RGB(255, 0, 255));
    // The dialog keeps the handle in its user slot because it owns the list; the toolbar, the tree
    // and the list view only borrow it. DemoProc reads the slot again in WM_DESTROY.
    SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(icons));
    AddBars(dialog, instance, icons);

    SetDlgItemText(dialog, kName, "220kV 甲乙线新建工程");
    HWND voltage = GetDlgItem(dialog, kVoltage);
    for (const char* level : {"10kV", "35kV", "110kV", "220kV", "500kV"})
        AddText(voltage, CB_ADDSTRING, level);
    // The combo box has no CBS_SORT style, so the strings keep the order in which they were added
    // and index 3 is "220kV".
    SendMessage(voltage, CB_SETCURSEL, 3, 0);
    // The range is set before the position, so that the position is checked against 0..999.
    // Through UDS_SETBUDDYINT the 3 also appears in the edit beside it, in line with the three
    // towers in the tree and in the status bar.
    SendDlgItemMessage(dialog, kTowerSpin, UDM_SETRANGE32, 0, 999);
    SendDlgItemMessage(dialog, kTowerSpin, UDM_SETPOS32, 0, 3);
    CheckDlgButton(dialog, kTaxed, BST_CHECKED);
    // Checks kDetailed and clears the other ids in the range kRough..kDetailed.
    CheckRadioButton(dialog, kRough, kDetailed, kDetailed);
    HWND fees = GetDlgItem(dialog, kFees);
    for (const char* fee : {"直接工程费", "措施费", "间接费", "利润", "税金"})
        AddText(fees, LB_ADDSTRING, fee);
    // The list box is unsorted as well, so index 1 is the second fee added.
    SendMessage(fees, LB_SETCURSEL, 1, 0);

    HWND tabs = GetDlgItem(dialog, kTabs);
    const char* const pages[] = {"工程结构", "取费", "材料"};
    for (int i = 0; i < 3; ++i) {
        TCITEM tab;
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(pages[i]);
        SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    }
    HWND tree = GetDlgItem(dialog, kOutline);
    // The template puts the tree after the tab control and so below it in Z order. The move also
    // makes the tree the first child of the dialog: Structure lists it first, and it comes first
    // in the tab order.
    SetWindowPos(tree, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); // above the tab control
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    FillTree(tree);
    HWND materials = GetDlgItem(dialog, kMaterials);
    SendMessage(materials, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));
    FillMaterials(materials);

    SendDlgItemMessage(dialog, kProgress, PBM_SETRANGE32, 0, 100);
    // Follows the range, so that 60 stands for 60 % of 0..100.
    SendDlgItemMessage(dialog, kProgress, PBM_SETPOS, 60, 0);
    SCROLLINFO range;
    range.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    range.nMax = 99;
    // With a page of 20 the thumb stops at 99 - 20 + 1 = 80, so the position of 30 is within
    // reach.
    range.nPage = 20;
    range.nPos = 30;
    SetScrollInfo(GetDlgItem(dialog, kScroll), SB_CTL, &range, TRUE);
}

INT_PTR DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog);
        // TRUE leaves it to the dialog manager to set the first focus.
        return TRUE;
    case WM_COMMAND:
        // The two push buttons, the exit entry of the menu, and the Enter and Escape keys arrive
        // here as IDOK or IDCANCEL. The id becomes the result of DialogBoxParam.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // The image list is freed once, here. The list view does not free it as well because the
        // template gives it LVS_SHAREIMAGELISTS; without that style the same handle would be
        // destroyed twice.
        ImageList_Destroy(reinterpret_cast<HIMAGELIST>(GetWindowLongPtr(dialog, DWLP_USER)));
        return FALSE;
    default:
        return FALSE;
    }
}

// What the dialog holds, one line per control in Z order: class, id, text, rectangle in the
// dialog's client area, and what the control shows.
std::string Text(HWND hwnd) {
    return ui::GetWindowText(hwnd).str();
}

// The result is printed as a signed number, so a list without a selection shows as -1.
std::string Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return std::to_string(SendMessage(hwnd, message, wParam, lParam));
}

// Picks the query by the exact class name, as each class answers its own messages. Labels and
// edits match none of the tests and reach the last return, because their text is already printed
// by Structure.
std::string StateOf(HWND control) {
    const std::string kind = ui::GetClassName(control).str();
    char buffer[256] = {};
    // Check boxes, radio buttons and push buttons share this class; a push button reports 0, the
    // ticked kTaxed box 1.
    if (kind == "BUTTON")
        return "check=" + Send(control, BM_GETCHECK);
    if (kind == "COMBOBOX")
        return "items=" + Send(control, CB_GETCOUNT) + " selected=" + Send(control, CB_GETCURSEL);
    if (kind == "LISTBOX")
        return "items=" + Send(control, LB_GETCOUNT) + " selected=" + Send(control, LB_GETCURSEL);
    if (kind == UPDOWN_CLASS) {
        // The buddy's id shows whether UDS_AUTOBUDDY found the right edit: after Initialise this
        // reads "pos=3 buddy=1003", 1003 being kTowers.
        const HWND buddy = reinterpret_cast<HWND>(SendMessage(control, UDM_GETBUDDY, 0, 0));
        return "pos=" + Send(control, UDM_GETPOS32) + " buddy=" + std::to_string(GetDlgCtrlID(buddy));
    }
    if (kind == PROGRESS_CLASS)
        return "pos=" + Send(control, PBM_GETPOS);
    if (kind == "SCROLLBAR")
        return "pos=" + std::to_string(GetScrollPos(control, SB_CTL));
    if (kind == WC_TABCONTROL)
        return "tabs=" + Send(control, TCM_GETITEMCOUNT) + " selected=" +
               Send(control, TCM_GETCURSEL);
    if (kind == WC_TREEVIEW) {
        TVITEM item;
        item.mask = TVIF_TEXT;
        item.hItem = reinterpret_cast<HTREEITEM>(SendMessage(control, TVM_GETNEXTITEM, TVGN_CARET, 0));
        // For reading, the caller supplies the buffer and its size, and the tree copies the text
        // of the item into it.
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        SendMessage(control, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        return "items=" + Send(control, TVM_GETCOUNT) + " selected=\"" + buffer + "\"";
    }
    // Here "selected" is the number of selected rows, not an index as for the list box and the
    // combo box.
    if (kind == WC_LISTVIEW)
        return "items=" + Send(control, LVM_GETITEMCOUNT) + " selected=" +
               Send(control, LVM_GETSELECTEDCOUNT);
    if (kind == TOOLBARCLASSNAME)
        return "buttons=" + Send(control, TB_BUTTONCOUNT);
    if (kind == STATUSCLASSNAME) {
        std::string parts = "parts=" + Send(control, SB_GETPARTS);
        // The 3 has to match the number of parts set in AddBars. SB_GETTEXT carries no buffer
        // length, so a part's text must fit in 256 bytes with its end mark.
        for (WPARAM part = 0; part < 3; ++part) {
            SendMessage(control, SB_GETTEXT, part, reinterpret_cast<LPARAM>(buffer));
            parts += std::string(" \"") + buffer + "\"";
        }
        return parts;
    }
    return "";
}

// Call it once the dialog is shown: IsWindowVisible also looks at the parents, so in a hidden
// dialog the children would be marked hidden.
std::string Structure(HWND dialog) {
    std::ostringstream out;
    RECT window;
    GetWindowRect(dialog, &window);
    RECT client;
    GetClientRect(dialog, &client);
    // A client rectangle starts at 0,0, so its right and bottom are already the width and height;
    // the window rectangle is in screen coordinates and needs the subtraction.
    out << "dialog \"" << Text(dialog) << "\" window " << window.right - window.left << "x"
        << window.bottom - window.top << " client " << client.right << "x" << client.bottom
        << " menu " << GetMenuItemCount(GetMenu(dialog)) << "\n";
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        // GetWindowRect answers in screen coordinates. Null as the source means the screen, and
        // the count of 2 converts both corners, as a RECT is laid out as two points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        out << ui::GetClassName(child).str() << " " << GetDlgCtrlID(child) << " \"" << Text(child)
            << "\" " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        if (!IsWindowVisible(child))
            out << " hidden";
        if (!IsWindowEnabled(child))
            out << " disabled";
        const std::string state = StateOf(child);
        if (!state.empty())
            out << " " << state;
        out << "\n";
    }
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string png;
    std::string structure;
    bool null = false;
    // Declared outside the loop so that the fixed metrics last until main returns; they have to be
    // in force when the dialog is created, since its layout depends on measured text.
    std::unique_ptr<gdi::ScopedFakeTextMetrics> fakeMetrics;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it again as an option; the bound
        // check keeps the read inside argv.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--png")
            png = value();
        else if (arg == "--structure")
            structure = value();
        else if (arg == "--null")
            null = true;
        else if (arg == "--fake-metrics")
            fakeMetrics = std::make_unique<gdi::ScopedFakeTextMetrics>();
    }
    // The presenter is chosen before a window exists, so the dialog is created on the right one.
    if (null)
        ui::SetPresenter(ui::CreateNullPresenter());
    else
        ui::UseDefaultPresenter();
    const HINSTANCE instance = RegisterDemoResources();
    if (png.empty()) {
        // Runs its own message loop and returns only after DemoProc has called EndDialog. The
        // result is not used, so closing with either button exits with 0.
        DialogBoxParam(instance, MAKEINTRESOURCE(kDemoDialog), nullptr, DemoProc, 0);
        ui::SetPresenter(nullptr);
        return 0;
    }
    // A modal dialog would wait here for the user, so the picture is taken from a modeless one,
    // created with the same template and procedure.
    HWND dialog = CreateDialogParam(instance, MAKEINTRESOURCE(kDemoDialog), nullptr, DemoProc, 0);
    if (!dialog)
        return 1;
    // The template has no WS_VISIBLE, so a modeless dialog has to be shown explicitly. The pending
    // messages are then handled before rendering, so that the picture shows the finished layout.
    ShowWindow(dialog, SW_SHOW);
    ui::PumpMessages();
    ui::GetPresenter().Flush();
    // A failed picture does not stop the run: the structure is still written and the dialog
    // destroyed, and the exit code reports the failure.
    int code = ui::RenderWindowToPng(dialog, png.c_str()) ? 0 : 1;
    if (!structure.empty()) {
        std::ofstream out(structure, std::ios::binary | std::ios::trunc);
        out << Structure(dialog);
        if (!out)
            code = 1;
    }
    // The dialog goes before the presenter that shows it; its WM_DESTROY also frees the icons.
    DestroyWindow(dialog);
    ui::SetPresenter(nullptr);
    return code;
}
