// Resource and control ids of the own report's dialogs: the report detail dialog, the print
// progress dialog, the separate preview dialog, the report designer dialog, and the own report's
// preview frame.
#pragma once

constexpr unsigned IDD_REPORT_DETAIL = 127;
constexpr unsigned IDD_PRINT_PROGRESS = 191;
constexpr unsigned IDD_REPORT_PREVIEW = 310;
constexpr unsigned IDD_REPORT_DESIGNER = 324;
// The scheme-2 preview frame takes the main frame's menu, accelerators and title.
constexpr unsigned IDR_REPORT_PREVIEW_FRAME = 128;

// The print progress dialog.
constexpr int IDC_PRINT_PROGRESS_BAR = 1412;
constexpr int IDC_PRINT_PERCENT = 1413;
constexpr int IDC_PRINT_PAGE_LINE = 1414;
constexpr int IDC_PRINT_DEVICE_LINE = 1415;
constexpr int IDC_PRINT_ANIMATION = 1416;

// The separate preview dialog's print viewer.
constexpr int IDC_SEPARATE_PRINT_VIEWER = 1706;
constexpr int IDC_SEPARATE_PREVIEW_STATUS = 1707; // its status line, made along its bottom
// The report designer dialog's designer control.
constexpr int IDC_REPORT_DESIGNER_CONTROL = 1011;

// The report detail dialog.
constexpr int IDC_DETAIL_TREE = 1133;
constexpr int IDC_DETAIL_TEXT = 1142;
constexpr int IDC_DETAIL_WIDTH = 1143;
constexpr int IDC_DETAIL_LEVEL = 1063;
constexpr int IDC_DETAIL_HEADER_FACE = 1137;
constexpr int IDC_DETAIL_HEADER_SIZE = 1139;
constexpr int IDC_DETAIL_BODY_FACE = 1134;
constexpr int IDC_DETAIL_BODY_SIZE = 1136;
constexpr int IDC_DETAIL_HEADER_BOLD = 1147;
constexpr int IDC_DETAIL_HEADER_ITALIC = 1148;
constexpr int IDC_DETAIL_HEADER_UNDERLINE = 1149;
constexpr int IDC_DETAIL_BODY_BOLD = 1153;
constexpr int IDC_DETAIL_BODY_ITALIC = 1154;
constexpr int IDC_DETAIL_BODY_UNDERLINE = 1155;
constexpr int IDC_DETAIL_HEADER_LEFT = 1150;
constexpr int IDC_DETAIL_HEADER_CENTER = 1151;
constexpr int IDC_DETAIL_HEADER_RIGHT = 1152;
constexpr int IDC_DETAIL_BODY_LEFT = 1156;
constexpr int IDC_DETAIL_BODY_CENTER = 1157;
constexpr int IDC_DETAIL_BODY_RIGHT = 1160;
constexpr int IDC_DETAIL_HEADER_COLOR = 1138;
constexpr int IDC_DETAIL_HEADER_BACK = 1144;
constexpr int IDC_DETAIL_BODY_COLOR = 1406;
constexpr int IDC_DETAIL_BODY_BACK = 1407;
constexpr int IDC_DETAIL_NEW_FILE = 1182;
constexpr int IDC_DETAIL_OPEN_FILE = 1401;
constexpr int IDC_DETAIL_SAVE_AS = 1402;
constexpr int IDC_DETAIL_ADD_CHILD = 1403;
constexpr int IDC_DETAIL_ADD_SIBLING = 1630;
constexpr int IDC_DETAIL_DELETE = 1405;
constexpr int IDC_DETAIL_PREVIEW1 = 1400;
constexpr int IDC_DETAIL_PRINT1 = 1410;
constexpr int IDC_DETAIL_PREVIEW2 = 1131;
constexpr int IDC_DETAIL_PREVIEW2_BAR = 1228;
constexpr int IDC_DETAIL_PRINT2 = 1135;
constexpr int IDC_DETAIL_PRINTER_SETUP = 1227;
constexpr int IDC_DETAIL_EXCEL = 1561;
constexpr int IDC_DETAIL_SHOW_MEMBERS = 1062;
constexpr int IDC_DETAIL_SELECTED_WIDTH = 1009;
constexpr int IDC_DETAIL_SELECTED_LEVEL = 1130;
constexpr int IDC_DETAIL_TOTAL_WIDTH = 1354;
constexpr int IDC_DETAIL_MAX_DEPTH = 1178;
constexpr int IDC_DETAIL_TOTAL_COLS = 1562;
constexpr int IDC_DETAIL_SPIN1 = 1163;
constexpr int IDC_DETAIL_SPIN2 = 1165;
constexpr int IDC_DETAIL_SPIN3 = 1167;
constexpr int IDC_DETAIL_SPIN4 = 1169;
