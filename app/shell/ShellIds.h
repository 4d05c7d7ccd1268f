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
constexpr unsigned IDD_NEWDOC = 315;
constexpr unsigned IDD_PASSWORD = 317;
constexpr unsigned IDD_DOC_PASSWORD = 318;
constexpr unsigned IDC_SPLASH_PICTURE = 1000;
constexpr unsigned IDC_SPLASH_STATUS = 1001;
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

// The document tab bar "文件切换" and its drop-down button and glyph.
constexpr unsigned IDW_DOC_TAB_BAR = 88;
constexpr unsigned IDC_DOC_TAB_DROPDOWN = 20001;
constexpr unsigned IDB_DOC_TAB_ARROW = 252;
