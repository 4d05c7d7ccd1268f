// Resource and command ids of the shell.
#pragma once

// The placeholder view's empty form.
constexpr unsigned IDD_LOMB_FORM = 100;

// The application's frame and template: menu, accelerators, toolbar, icon and title string of
// the main frame (128); strings, menu and icon of the budget document template (999).
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDR_LOMBTYPE = 999;
constexpr unsigned IDR_MAINTENANCE_BAR = 289;

// Dialogs of the application and the document's life cycle.
constexpr unsigned IDD_ABOUTBOX = 102;
constexpr unsigned IDD_SPLASH = 329;
constexpr unsigned IDB_SPLASH = 331;
constexpr unsigned IDD_NEWDOC = 315;
constexpr unsigned IDD_PASSWORD = 317;
constexpr unsigned IDD_DOC_PASSWORD = 318;
constexpr unsigned IDC_SPLASH_PICTURE = 1000;
constexpr unsigned IDC_MAIL_LINK = 1632;
constexpr unsigned IDC_MAIL_LINK2 = 1633;
constexpr unsigned IDC_HOME_LINK = 1634;
constexpr unsigned IDC_PROJECT_NAME = 1010;
constexpr unsigned IDC_LINE_LENGTH = 1011;
constexpr unsigned IDC_VOLTAGE = 1012;
constexpr unsigned IDC_COST_TYPE = 1020;
constexpr unsigned IDC_CAPACITY = 1022;
constexpr unsigned IDC_INDEX_NO = 1023;
constexpr unsigned IDC_DOC_TYPE = 1024;
constexpr unsigned IDC_QUOTA_LIB = 1025;
constexpr unsigned IDC_MATERIAL_LIB = 1026;
constexpr unsigned IDC_EQUIPMENT_LIB = 1027;
constexpr unsigned IDC_TEMPLATE_TEXT = 1673;
constexpr unsigned IDC_TEMPLATE_LIST = 1715;
constexpr unsigned IDC_PASSWORD = 1718;
constexpr unsigned IDC_PASSWORD_CONFIRM = 1720;
constexpr unsigned IDC_PASSWORD_CLEAR = 4;

// Commands of the main frame.
constexpr unsigned ID_THEME_OFFICE2000 = 32877;
constexpr unsigned ID_THEME_OFFICEXP = 32878;
constexpr unsigned ID_THEME_OFFICE2003 = 32879;
constexpr unsigned ID_THEME_NATIVEXP = 32880;
constexpr unsigned ID_WINDOW_VERTICAL_GROUP = 32883;
constexpr unsigned ID_WINDOW_HORIZONTAL_GROUP = 32884;
constexpr unsigned ID_WINDOW_MERGE_GROUPS = 32885;
constexpr unsigned ID_HELP_MANUAL = 32886;
constexpr unsigned ID_HELP_HOMEPAGE = 32887;
constexpr unsigned ID_HELP_MAIL = 32888;
constexpr unsigned ID_HELP_WELCOME = 32898;

// Commands of the child frame and the views that the main frame's menus and toolbars carry.
constexpr unsigned ID_CALC_COSTS = 32774;
constexpr unsigned ID_PRINT_REPORT = 32845;
constexpr unsigned ID_SHOW_QUOTA_PICKER = 32819;
constexpr unsigned ID_SHOW_MATERIAL_PICKER = 32820;
constexpr unsigned ID_SHOW_TREE = 32804;
constexpr unsigned ID_VIEW_QUOTA_LIBRARY = 32805;
constexpr unsigned ID_VIEW_MATERIAL_LIBRARY = 32806;
constexpr unsigned ID_SHOW_QUOTA_EDITOR = 32875;
constexpr unsigned ID_SPLIT_FEES = 32849;
constexpr unsigned ID_SPLIT_MATERIALS = 32846;
constexpr unsigned ID_SPLIT_EARTHWORK = 32847;
constexpr unsigned ID_SPLIT_TRANSPORT = 32848;
constexpr unsigned ID_REC_FIRST = 32808;
constexpr unsigned ID_REC_PREV = 32809;
constexpr unsigned ID_REC_NEXT = 32810;
constexpr unsigned ID_REC_LAST = 32811;
constexpr unsigned ID_REC_MOVEUP = 32812;
constexpr unsigned ID_REC_MOVEDOWN = 32813;
constexpr unsigned ID_REC_INSERT_BEFORE = 32814;
constexpr unsigned ID_REC_INSERT_AFTER = 32815;
constexpr unsigned ID_REC_COPY = 32816;
constexpr unsigned ID_REC_CLEAR = 32817;
constexpr unsigned ID_REC_DELETE = 32818;
constexpr unsigned ID_REC_APPEND = 32827;
constexpr unsigned ID_REC_IMPORT = 32828;
constexpr unsigned ID_REC_EXPORT = 32830;

// The document tab bar "文件切换" and its drop-down button and glyph.
constexpr unsigned IDW_DOC_TAB_BAR = 88;
constexpr unsigned IDC_DOC_TAB_DROPDOWN = 20001;
constexpr unsigned IDB_DOC_TAB_ARROW = 252;
