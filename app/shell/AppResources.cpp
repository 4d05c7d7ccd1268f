/*
 * Builds the application's menus, strings, accelerators, toolbars, button pictures and dialog
 * templates in code and enters them in the resource tables. AddAppResources is the single way in;
 * the helpers before it return finished values and keep no state between calls. Each toolbar's
 * command list feeds both the toolbar resource and its picture strip, which keeps buttons and
 * pictures in step. The control ids in the dialog templates are what dialog classes bind to, as
 * CAboutDlg does with its three links.
 */
#include "app/shell/AppResources.h"

#include "app/model/DocTimerList.h"
#include "app/model/LombDoc.h"
#include "app/shell/FrameCommandIds.h"
#include "app/shell/ShellIds.h"
#include "app/shell/SplashDlg.h"

#include "platform/kit/CommandBars.h"
#include "platform/kit/TabClient.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

using ui::MenuItemTemplate;
using ui::MenuTemplate;

// The common toolbar's commands and the maintenance toolbar's, 0 for a separator.
const std::vector<UINT> kCommonBar = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_CALC_PROJECT_COSTS, ID_FILE_PRINT_REPORT, 0,
    ID_APPLY_QUOTA, ID_SELECT_MATERIAL, 0, ID_VIEW_TOGGLE_TREE, ID_VIEW_QUOTA_EDITOR,
    ID_VIEW_SIDE_FEES, ID_VIEW_SIDE_MATERIAL, ID_VIEW_SIDE_EARTHWORK, ID_VIEW_SIDE_TRANSPORT, 0,
    ID_WINDOW_VERTICAL_GROUP, ID_WINDOW_HORIZONTAL_GROUP, ID_WINDOW_MERGE_GROUPS, 0, ID_APP_ABOUT};
// The list order is the order of the buttons. Toolbar and ToolbarImages both walk this list, so a
// command added here also wants an entry in kCommandStrings for its prompt and in kButtonIcons for
// its icon.
const std::vector<UINT> kMaintenanceBar = {
    ID_REC_FIRST,  ID_REC_PREV,          ID_REC_NEXT,         ID_REC_LAST,   ID_REC_MOVEUP,
    ID_REC_MOVEDOWN, 0,                  ID_REC_APPEND,       ID_REC_INSERT_BEFORE,
    ID_REC_INSERT_AFTER, ID_REC_COPY,    ID_REC_DELETE,       0,             ID_REC_IMPORT,
    ID_REC_EXPORT, 0,                    ID_REC_CLEAR};

// Status-bar prompt and tooltip of each command ("prompt\ntooltip").
const std::map<UINT, std::string> kCommandStrings = {
    {ID_FILE_NEW, "建立新文档\n新建"},
    {ID_FILE_OPEN, "打开一个现有文档\n打开"},
    {ID_FILE_SAVE, "保存活动文档\n保存"},
    {ID_CALC_PROJECT_COSTS, "计算工程费用\n计算"},
    {ID_FILE_PRINT_REPORT, "报表预览、打印、导出\n报表输出"},
    {ID_APPLY_QUOTA, "显示或隐藏定额选择窗口\n套用定额"},
    {ID_SELECT_MATERIAL, "显示或隐藏装材选择窗口\n选择装材"},
    {ID_VIEW_TOGGLE_TREE, "显示或隐藏导航目录\n显示/隐藏目录"},
    {ID_VIEW_QUOTA_EDITOR, "显示或隐藏定额编辑器窗口\n定额编辑器"},
    {ID_VIEW_SIDE_FEES, "当前窗口的右下方显示或隐藏其相应[取费计算]窗口\n同屏显示[取费计算]窗口"},
    {ID_VIEW_SIDE_MATERIAL,
     "在当前窗口的右下方显示或隐藏其对应的[装置性材料]窗口\n同屏显示[装材]窗口"},
    {ID_VIEW_SIDE_EARTHWORK, "在当前窗口的右下方显示或隐藏[土石方量]计算窗口\n同屏显示[土石方量]窗口"},
    {ID_VIEW_SIDE_TRANSPORT,
     "当前窗口的右下方显示或隐藏[重量运输量]计算窗口\n同屏显示[重量运输量]窗口"},
    {ID_WINDOW_VERTICAL_GROUP, "水平排列当前预算窗口\n水平排列窗口"},
    {ID_WINDOW_HORIZONTAL_GROUP, "垂直排列当前预算窗口\n垂直排列窗口"},
    {ID_WINDOW_MERGE_GROUPS, "合并当前预算窗口\n合并窗口"},
    {ID_APP_ABOUT, "显示程序信息，版本号和版权\n关于"},
    {ID_REC_FIRST, "将表格中的光标移到当前表格的第一行\n第一行"},
    {ID_REC_PREV, "将表格中的光标移到当前行的上一行\n上一行"},
    {ID_REC_NEXT, "将表格中的光标移到当前行的下一行\n下一行"},
    {ID_REC_LAST, "将表格中的光标移到当前表格的最后一行\n最后一行"},
    {ID_REC_MOVEUP, "将表格中当前行的记录向上移动\n当前行上移"},
    {ID_REC_MOVEDOWN, "将表格中当前行的记录向下移动\n当前行下移"},
    {ID_REC_APPEND, "在表格中增加一行空记录\n增加空记录"},
    {ID_REC_INSERT_BEFORE, "在表格中当前记录之前插入一行空记录\n前插空记录"},
    {ID_REC_INSERT_AFTER, "在表格中当前记录之后插入一行空记录\n后插空记录"},
    {ID_REC_COPY, "复制表格中的当前记录\n复制当前记录"},
    {ID_REC_DELETE, "删除表格中当前记录\n删除当前记录"},
    {ID_REC_IMPORT, "\n导入"},
    {ID_REC_EXPORT, "\n导出"},
    {ID_REC_CLEAR, "删除表格中的所有记录\n删除所有记录"},
    {XTP_ID_WORKSPACE_MOVEPREVIOUS, "\n移动到上一Tab组"},
    {XTP_ID_WORKSPACE_MOVENEXT, "\n移动到下一Tab组"},
    {XTP_ID_WORKSPACE_NEWHORIZONTAL, "\n新水平Tab组"},
    {XTP_ID_WORKSPACE_NEWVERTICAL, "\n新垂直Tab组"},
};

// A submenu rather than a command: it carries a list of items instead of an id. MainMenu and
// DocumentMenu both embed it, so a theme added here appears in both.
MenuItemTemplate ThemeMenu() {
    return {"界面方案",
            {{"Office 2000", ID_THEME_OFFICE2000},
             {"Office XP", ID_THEME_OFFICEXP},
             {"Office 2003", ID_THEME_OFFICE2003},
             {"Native XP", ID_THEME_NATIVEXP}}};
}

// Shared by both menu bars, so the help commands are the same with and without an open document.
// The empty item divides the help entries from the two about the program itself.
MenuItemTemplate HelpMenu() {
    return {"帮助(&H)",
            {{"操作手册", ID_HELP_MANUAL},
             {"产品主页", ID_HELP_HOMEPAGE},
             {"电子邮箱", ID_HELP_MAIL},
             {},
             {"欢迎辞", ID_HELP_WELCOME},
             {"关于 Tarn(&A)...", ID_APP_ABOUT}}};
}

// "最近的文件": its placeholder, replaced by the recent-file list once there is one.
MenuItemTemplate RecentFiles() {
    // The id is the first of the framework's recent-file range, which is how the list finds the
    // place to put its entries. Grayed, the placeholder cannot be chosen while there is no file to
    // open.
    return {"最近的文件", ID_FILE_MRU_FILE1, MF_GRAYED};
}

// The menu bar under IDR_MAINFRAME. It offers no command that needs an open document, such as
// save, close or the record commands; those are in DocumentMenu.
MenuTemplate MainMenu() {
    return {{"文件(&F)",
             {{"新建(&N)\tCtrl+N", ID_FILE_NEW},
              {"打开(&O)...\tCtrl+O", ID_FILE_OPEN},
              {},
              {"打印设置(&R)...", ID_FILE_PRINT_SETUP},
              {},
              RecentFiles(),
              {},
              {"退出(&X)", ID_APP_EXIT}}},
            {"查看(&V)",
             {{"工具栏(&T)", AFX_IDW_TOOLBAR}, {}, {"状态栏(&S)", ID_VIEW_STATUS_BAR}, {},
              ThemeMenu()}},
            HelpMenu()};
}

// The menu bar under IDR_LOMBTYPE, the document type's id. It repeats the file, view and help
// entries of MainMenu because a menu bar is replaced as a whole, so a change to a common command
// has to be made in both.
MenuTemplate DocumentMenu() {
    return {{"文件(&F)",
             {{"新建(&N)\tCtrl+N", ID_FILE_NEW},
              {"打开(&O)...\tCtrl+O", ID_FILE_OPEN},
              {"关闭(&C)", ID_FILE_CLOSE},
              {"保存(&S)\tCtrl+S", ID_FILE_SAVE},
              {"另存为(&A)...", ID_FILE_SAVE_AS},
              {},
              {"设置密码... ", ID_SET_PASSWORD},
              {"默认库...", ID_DEFAULT_LIBRARY},
              {},
              {"打印报表...", ID_FILE_PRINT_REPORT},
              {"报表生成器...", ID_REPORT_GENERATOR},
              {},
              RecentFiles(),
              {},
              {"退出(&X)", ID_APP_EXIT}}},
            {"维护(&M)",
             {{"第一行", ID_REC_FIRST},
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
              {"清空", ID_REC_CLEAR},
              {},
              {"导入", ID_REC_IMPORT},
              {"导出", ID_REC_EXPORT}}},
            {"查看(&V)",
             {{"常用工具栏(&T)", AFX_IDW_TOOLBAR},
              {},
              {"状态栏(&S)", ID_VIEW_STATUS_BAR},
              {},
              {"定额库", ID_VIEW_QUOTA_LIBRARY},
              {"装材库", ID_VIEW_MATERIAL_LIBRARY},
              {"定额编辑器", ID_VIEW_QUOTA_EDITOR},
              {},
              ThemeMenu()}},
            {"窗口(&W)",
             {{"水平(&T)", ID_WINDOW_HORIZONTAL_GROUP},
              {"垂直(&N)", ID_WINDOW_VERTICAL_GROUP},
              {"合并(&C)", ID_WINDOW_MERGE_GROUPS}}},
            HelpMenu()};
}

// Ctrl+1, Ctrl+2 and Ctrl+3 carry paste, copy and cut.
std::vector<ACCEL> MainAccelerators() {
    // FVIRTKEY makes vk a key code instead of a character, so '1' means the key 1 and the modifier
    // flags count. The casts are needed because braces refuse to narrow the combined flags and the
    // UINT command to the smaller fields of ACCEL.
    auto key = [](BYTE flags, WORD vk, UINT command) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), vk, static_cast<WORD>(command)};
    };
    // Undo, cut, copy and paste have two keys each: paste, for example, answers to Ctrl+1 and
    // Shift+Insert. Ctrl+P and the two F6 keys send commands that the child frame's message map
    // handles.
    return {key(FCONTROL, '1', ID_EDIT_PASTE),    key(FCONTROL, '2', ID_EDIT_COPY),
            key(FCONTROL, '3', ID_EDIT_CUT),      key(FCONTROL, 'N', ID_FILE_NEW),
            key(FCONTROL, 'O', ID_FILE_OPEN),     key(FCONTROL, 'P', ID_FILE_PRINT),
            key(FCONTROL, 'S', ID_FILE_SAVE),     key(FALT, VK_BACK, ID_EDIT_UNDO),
            key(FSHIFT, VK_DELETE, ID_EDIT_CUT),  key(0, VK_F6, ID_NEXT_PANE),
            key(FSHIFT, VK_F6, ID_PREV_PANE),     key(FCONTROL, VK_INSERT, ID_EDIT_COPY),
            key(FSHIFT, VK_INSERT, ID_EDIT_PASTE), key(FCONTROL, 'Z', ID_EDIT_UNDO)};
}

// The buttons' pictures are square, so that the icon theme's pictures fit them unscaled.
constexpr int kButtonImage = 16;

// The icon of the desktop's icon theme each button shows (the freedesktop names).
const std::map<UINT, std::string> kButtonIcons = {
    {ID_FILE_NEW, "document-new"},
    {ID_FILE_OPEN, "document-open"},
    {ID_FILE_SAVE, "document-save"},
    {ID_CALC_PROJECT_COSTS, "accessories-calculator"},
    {ID_FILE_PRINT_REPORT, "document-print"},
    {ID_APPLY_QUOTA, "x-office-document"},
    {ID_SELECT_MATERIAL, "package-x-generic"},
    {ID_VIEW_TOGGLE_TREE, "folder"},
    {ID_VIEW_QUOTA_EDITOR, "accessories-text-editor"},
    {ID_VIEW_SIDE_FEES, "x-office-spreadsheet"},
    {ID_VIEW_SIDE_MATERIAL, "text-x-generic"},
    {ID_VIEW_SIDE_EARTHWORK, "applications-system"},
    {ID_VIEW_SIDE_TRANSPORT, "mail-send-receive"},
    {ID_WINDOW_VERTICAL_GROUP, "window-new"},
    {ID_WINDOW_HORIZONTAL_GROUP, "tab-new"},
    {ID_WINDOW_MERGE_GROUPS, "view-refresh"},
    {ID_APP_ABOUT, "help-browser"},
    {ID_REC_FIRST, "go-first"},
    {ID_REC_PREV, "go-previous"},
    {ID_REC_NEXT, "go-next"},
    {ID_REC_LAST, "go-last"},
    {ID_REC_MOVEUP, "go-up"},
    {ID_REC_MOVEDOWN, "go-down"},
    {ID_REC_APPEND, "list-add"},
    {ID_REC_INSERT_BEFORE, "format-indent-less"},
    {ID_REC_INSERT_AFTER, "format-indent-more"},
    {ID_REC_COPY, "edit-copy"},
    {ID_REC_DELETE, "list-remove"},
    {ID_REC_IMPORT, "document-open"},
    {ID_REC_EXPORT, "document-save-as"},
    {ID_REC_CLEAR, "edit-clear"},
};

// Joins a command list with the icons known for it. The bitmap id has to be the key under which
// AddAppResources stores the matching picture strip.
ui::ToolbarResource Toolbar(UINT bitmap, const std::vector<UINT>& commands) {
    ui::ToolbarResource bar{.bitmap = int(bitmap), .width = kButtonImage, .height = kButtonImage,
                            .commands = commands};
    // Only commands found in kButtonIcons get an icon entry. A separator's 0 has no key there and
    // drops out by itself, while it stays in the bar's command list.
    for (UINT id : commands)
        if (auto icon = kButtonIcons.find(id); icon != kButtonIcons.end())
            bar.icons.insert(*icon);
    return bar;
}

// Toolbar images in place of a theme's: a coloured tile per button whose colour tells the
// command's group (files, calculation, pickers, panes, windows, records).
ui::ImageResource ToolbarImages(const std::vector<UINT>& commands) {
    // The picture is text: one string per pixel row and one character per pixel, each character
    // looked up in the palette. A character used below therefore needs a palette entry here.
    ui::ImageResource image;
    image.height = kButtonImage;
    image.palette = {{'.', RGB(192, 192, 192)}, {'k', RGB(40, 40, 40)},    {'w', RGB(255, 255, 255)},
                     {'b', RGB(48, 96, 176)},   {'g', RGB(40, 140, 70)},   {'o', RGB(220, 130, 30)},
                     {'r', RGB(190, 50, 50)},   {'p', RGB(120, 70, 160)}};
    // The tests run from top to bottom and the first match decides, so their order matters. The
    // tree and library commands are taken out of the record range by name and go on to the later
    // tests.
    auto colourOf = [](UINT id) {
        if (id >= ID_REC_FIRST && id <= ID_REC_EXPORT && id != ID_VIEW_TOGGLE_TREE &&
            id != ID_VIEW_QUOTA_LIBRARY && id != ID_VIEW_MATERIAL_LIBRARY)
            return 'g';
        // Named one by one, since calculating and printing share a colour without having
        // neighbouring numbers.
        if (id == ID_CALC_PROJECT_COSTS || id == ID_FILE_PRINT_REPORT)
            return 'r';
        // A range test: the window commands have to keep consecutive numbers, with the vertical
        // one first and the merging one last.
        if (id >= ID_WINDOW_VERTICAL_GROUP && id <= ID_WINDOW_MERGE_GROUPS)
            return 'p';
        // The framework's standard commands are numbered from 0xE000 up, so new, open, save and
        // About come out blue here, while the program's own commands lie lower.
        if (id >= 0xE000)
            return 'b';
        return 'o';
    };
    // Starts with 16 empty rows. Each button then appends 16 characters to each row, so the strip
    // grows to the right and its rows stay equally long.
    image.rows.assign(kButtonImage, std::string());
    for (UINT id : commands) {
        // Separators get no tile, because tiles are counted by button and not by list position. In
        // kCommonBar the calculation command is entry 4 of the list, counted from 0, but owns tile
        // 3, as the separator before it is skipped.
        if (id == 0)
            continue;
        const char colour = colourOf(id);
        for (int y = 0; y < kButtonImage; ++y)
            for (int x = 0; x < 16; ++x) {
                // True along the whole of columns 2 and 13 and rows 1 and 13, even outside the
                // box. The bounds in the choice below cut these lines to the frame, so pixel (0,
                // 1) stays background.
                const bool border = x == 2 || x == 13 || y == 1 || y == 13;
                const bool inside = x > 2 && x < 13 && y > 1 && y < 13;
                // White diagonal stripes over the fill: pixel (3, 2) has the sum 5 and is white,
                // while (4, 2) has the sum 6 and keeps the group's colour.
                const bool mark = inside && (x + y) % 5 == 0;
                // The choice falls through in order: frame, stripe, fill, background. The frame is
                // asked first with its bounds, and only pixels strictly inside it can be stripe or
                // fill.
                image.rows[static_cast<size_t>(y)] += border && x >= 2 && x <= 13 && y >= 1 && y <= 13
                                                          ? 'k'
                                                      : mark ? 'w'
                                                      : inside ? colour
                                                               : '.';
            }
        // Keeps the width equal to the length of the rows: the 17 buttons of kCommonBar make 272
        // pixels, the 14 of kMaintenanceBar 224.
        image.width += 16;
    }
    return image;
}

// A borderless-title popup: the style replaces the template's default, so there is no caption bar.
// From top to bottom it holds the picture (0 to 140), the product line (146 to 158) and the status
// line (158 to 168) in a height of 173.
ui::DialogTemplate SplashDialog() {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_BORDER;
    dialog.cx = 298;
    dialog.cy = 173;
    // The product line has id -1 because nothing looks it up. The picture and the status line have
    // ids of their own, which lets code reach them while the splash is up.
    dialog.items = {
        ui::Control("", IDC_SPLASH_PICTURE, "STATIC", SS_BITMAP | SS_CENTERIMAGE, 0, 0, 298, 140),
        ui::CText("Tarn2005 电气安装工程概预算", -1, 0, 146, 298, 12),
        ui::CText(kSplashWelcome, int(IDC_SPLASH_STATUS), 0, 158, 298, 10),
    };
    return dialog;
}

ui::DialogTemplate AboutDialog() {
    ui::DialogTemplate dialog;
    dialog.cx = 240;
    dialog.cy = 130;
    dialog.caption = "关于";
    // SS_NOTIFY is what makes the link texts clickable: a static control without it lets mouse
    // clicks pass through to the dialog. The plain labels do without it.
    dialog.items = {
        ui::LText("Tarn2005 电气安装工程概预算 2.0 版", -1, 40, 12, 190, 10),
        ui::LText("送电线路及电气安装工程的概算、预算、结算编制系统。", -1, 40, 26, 190, 20),
        ui::LText("技术支持：", -1, 40, 52, 50, 10),
        ui::LText("support@tarn-soft.example", IDC_MAIL_LINK, 90, 52, 140, 10, SS_NOTIFY),
        ui::LText("销售服务：", -1, 40, 66, 50, 10),
        ui::LText("sales@tarn-soft.example", IDC_MAIL_LINK2, 90, 66, 140, 10, SS_NOTIFY),
        ui::LText("产品主页：", -1, 40, 80, 50, 10),
        ui::LText("www.tarn-soft.example", IDC_HOME_LINK, 90, 80, 140, 10, SS_NOTIFY),
        ui::DefPushButton("确定", IDOK, 95, 105, 50, 14),
    };
    return dialog;
}

// The input rows are 16 units apart, the fields at 7, 23, 39 and so on to 119, with each label 2
// units lower than its field to line up the text. The template chooser fills the right-hand side.
ui::DialogTemplate NewDocDialog() {
    ui::DialogTemplate dialog;
    dialog.cx = 338;
    dialog.cy = 139;
    dialog.caption = "新建文档";
    // CBS_DROPDOWNLIST allows only a choice from the list. Being a compile-time constant, dropList
    // can be read inside the lambda below without a capture.
    constexpr DWORD dropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // CBS_DROPDOWN also takes typed text, so voltage and cost type are not limited to the listed
    // values.
    const DWORD dropCombo = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
    dialog.items = {
        ui::LText("工程名称", -1, 7, 9, 40, 10),
        ui::EditText(IDC_PROJECT_NAME, 50, 7, 140, 12),
        ui::LText("检索编号", -1, 7, 25, 40, 10),
        ui::EditText(IDC_INDEX_NO, 50, 23, 140, 12),
        ui::LText("文档类型", -1, 7, 41, 40, 10),
        ui::ComboBox(IDC_DOC_TYPE, 50, 39, 140, 80, dropList),
        ui::LText("电压等级", -1, 7, 57, 40, 10),
        ui::ComboBox(IDC_VOLTAGE, 50, 55, 55, 80, dropCombo),
        ui::LText("造价类型", -1, 112, 57, 35, 10),
        ui::ComboBox(IDC_COST_TYPE, 148, 55, 32, 80, dropCombo),
        ui::LText("算", -1, 183, 57, 10, 10),
        ui::LText("线路长度", -1, 7, 73, 40, 10),
        ui::EditText(IDC_LINE_LENGTH, 50, 71, 55, 12),
        ui::LText("变压器容量", -1, 110, 73, 40, 10),
        ui::EditText(IDC_CAPACITY, 150, 71, 25, 12),
        ui::LText("KVA", -1, 177, 73, 15, 10),
        ui::LText("定额库", -1, 7, 89, 40, 10),
        ui::ComboBox(IDC_QUOTA_LIB, 50, 87, 140, 80, dropList),
        ui::LText("装材库", -1, 7, 105, 40, 10),
        ui::ComboBox(IDC_MATERIAL_LIB, 50, 103, 140, 80, dropList),
        [] {
            // The hidden flag can be set only on a finished control, so a lambda called on the
            // spot makes one, marks it and hands it to the list.
            auto label = ui::LText("设备库", -1, 7, 121, 40, 10);
            label.hidden = true;
            return label;
        }(),
        [] {
            // The list that goes with the hidden label, in the same row. The height of 80 covers
            // the dropped-down list as well, as for the other combo boxes.
            auto list = ui::ComboBox(IDC_EQUIPMENT_LIB, 50, 119, 140, 80, dropList);
            list.hidden = true;
            return list;
        }(),
        ui::GroupBox("套用模板", -1, 198, 4, 133, 108),
        ui::ListBox(IDC_TEMPLATE_LIST, 204, 16, 121, 72, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
        ui::EditText(IDC_TEMPLATE_TEXT, 204, 93, 121, 12, ES_AUTOHSCROLL | ES_READONLY),
        ui::DefPushButton("确定", IDOK, 222, 118, 50, 14),
        ui::PushButton("取消", IDCANCEL, 281, 118, 50, 14),
    };
    return dialog;
}

// Asks for the password of a protected document. ES_AUTOHSCROLL lets the entry be longer than the
// box, and the default button makes Enter confirm.
ui::DialogTemplate PasswordDialog() {
    ui::DialogTemplate dialog;
    dialog.cx = 200;
    dialog.cy = 82;
    dialog.caption = "密码";
    dialog.items = {
        ui::LText("该文档设置了密码权限，输入密码点[确认]在检验通过后方可打开文档", -1, 10, 8,
                  180, 20),
        ui::EditText(IDC_PASSWORD, 10, 34, 180, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
        ui::DefPushButton("确认", IDOK, 84, 58, 50, 14),
        ui::PushButton("取消", IDCANCEL, 140, 58, 50, 14),
    };
    return dialog;
}

// Sets a document's password. It reuses IDC_PASSWORD from the dialog above, which is possible
// because control ids have to be unique only within one dialog.
ui::DialogTemplate DocPasswordDialog() {
    ui::DialogTemplate dialog;
    dialog.cx = 200;
    dialog.cy = 78;
    dialog.caption = "文档密码设置";
    // Both fields take this one style, so the password and its repetition are masked alike.
    const DWORD masked = ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP;
    dialog.items = {
        ui::LText("密码", -1, 10, 12, 40, 10),
        ui::EditText(IDC_PASSWORD, 55, 10, 135, 12, masked),
        ui::LText("密码确认", -1, 10, 30, 40, 10),
        ui::EditText(IDC_PASSWORD_CONFIRM, 55, 28, 135, 12, masked),
        ui::DefPushButton("确认", IDOK, 28, 54, 50, 14),
        ui::PushButton("取消", IDCANCEL, 84, 54, 50, 14),
        ui::PushButton("清除", IDC_PASSWORD_CLEAR, 140, 54, 50, 14),
    };
    return dialog;
}

} // namespace

// Assigns by key, so an entry already present under the same id is replaced.
// AddChildFrameResources inserts instead, which leaves existing strings alone; for commands listed
// in both, the text from here holds whichever of the two runs first.
void AddAppResources(ui::ModuleResources& resources) {
    resources.strings[IDR_MAINFRAME] = "Tarn2005";
    // The framework splits this string at the line breaks and reads the parts by position, so an
    // unused part has to stay as an empty one. The first, the window title, is empty here; the
    // fifth is the extension .tnd.
    resources.strings[IDR_LOMBTYPE] =
        "\n电气安装概预算文件\nTarn\nTarn电气安装概预算文件 (*.tnd)\n.tnd\n"
        "Tarn电气安装概预算文件\nTarn电气安装概预算文件";
    resources.strings[AFX_IDS_IDLEMESSAGE] = "就绪";
    resources.strings[ID_INDICATOR_CAPS] = "大写";
    resources.strings[ID_INDICATOR_NUM] = "数字";
    resources.strings[ID_INDICATOR_SCRL] = "滚动";
    for (const auto& [id, text] : kCommandStrings)
        resources.strings[id] = text;
    // Menus are keyed by the id of the frame or document type they belong to: the first is shown
    // without a document, the second with one.
    resources.menus[ui::ResourceName(int(IDR_MAINFRAME))] = MainMenu();
    resources.menus[ui::ResourceName(int(IDR_LOMBTYPE))] = DocumentMenu();
    resources.accelerators[ui::ResourceName(int(IDR_MAINFRAME))] = MainAccelerators();
    resources.toolbars[ui::ResourceName(int(IDR_MAINFRAME))] = Toolbar(IDR_MAINFRAME, kCommonBar);
    resources.toolbars[ui::ResourceName(int(IDR_MAINTENANCE_BAR))] =
        Toolbar(IDR_MAINTENANCE_BAR, kMaintenanceBar);
    // Each strip has to be made from the same list as the toolbar of the same id; with another
    // list the tiles would sit on the wrong buttons.
    resources.images[ui::ResourceName(int(IDR_MAINFRAME))] = ToolbarImages(kCommonBar);
    resources.images[ui::ResourceName(int(IDR_MAINTENANCE_BAR))] = ToolbarImages(kMaintenanceBar);
    resources.dialogs[ui::ResourceName(int(IDD_SPLASH))] = SplashDialog();
    resources.dialogs[ui::ResourceName(int(IDD_ABOUTBOX))] = AboutDialog();
    resources.dialogs[ui::ResourceName(int(IDD_NEWDOC))] = NewDocDialog();
    resources.dialogs[ui::ResourceName(int(IDD_PASSWORD))] = PasswordDialog();
    resources.dialogs[ui::ResourceName(int(IDD_DOC_PASSWORD))] = DocPasswordDialog();
}
