// Resource and control ids of the estimate-printing dialogs.
#pragma once

// Dialogs.
constexpr unsigned IDD_REPORT_PRINT = 301;
// Dialog ids and control ids are separate number spaces: these become the keys under which
// AddPrintingResources stores the templates, so two dialogs may not share one.
constexpr unsigned IDD_PRINT_OBJECT = 304;
constexpr unsigned IDD_PRINT_COLUMNS = 305;
constexpr unsigned IDD_REPORT_LOAD = 306;
constexpr unsigned IDD_CONTINUOUS_PRINT = 307;
constexpr unsigned IDD_REPORT_NAME = 308;

// The report print dialog.
constexpr int IDC_REPORT_LIST_FRAME = 1684;
// A control id has to be unique only inside its own dialog, so a number may come back further
// down: 1680 is a list both here and in the load-report dialog.
constexpr int IDC_ADD_REPORTS = 1686;
constexpr int IDC_DELETE_REPORT = 1689;
constexpr int IDC_RELOAD_REPORTS = 1682;
constexpr int IDC_REPORT_LIST = 1680;
constexpr int IDC_ADD_TO_TASKS = 1690;
constexpr int IDC_REPORT_DESIGNER = 1741;
constexpr int IDC_SEPARATE_PREVIEW = 1062;
constexpr int IDC_SAVE_REPORT_FORMAT = 1695;
constexpr int IDC_SAVE_REPORT_FILE = 1696;
constexpr int IDC_TASK_LIST_FRAME = 1683;
constexpr int IDC_CHECK_ALL_TASKS = 1731;
constexpr int IDC_DELETE_TASK = 1732;
constexpr int IDC_CLEAR_TASKS = 1733;
constexpr int IDC_TASK_LIST = 1681;
constexpr int IDC_TASK_UP = 1687;
constexpr int IDC_TASK_DOWN = 1688;
constexpr int IDC_CONTINUOUS_PRINT = 1694;
constexpr int IDC_VIEW_TABS = 1710;
constexpr int IDC_PRINT_COLUMNS = 1712;
// 1713 is also IDC_APPEND_MATERIALS in the print object picker. A handler shared by both dialogs
// could not tell the two controls apart by number.
constexpr int IDC_SET_PAGE_NUMBERS = 1713;
constexpr int IDC_PAGE_FORMAT = 1736;
constexpr int IDC_START_PAGE = 1692;
constexpr int IDC_START_PAGE_SPIN = 1739;
constexpr int IDC_TOTAL_PAGES = 1737;
constexpr int IDC_TOTAL_PAGES_SPIN = 1740;
// The desk's template holds no item with this id, nor with IDC_PRINT_VIEWER; both are hosted
// controls that the dialog places itself.
constexpr int IDC_DISPLAY_VIEWER = 1678;
constexpr int IDC_NOTES_EDIT = 1132;
constexpr int IDC_PRINT_VIEWER = 1706;
constexpr int IDC_DESK_STATUS = 1755; // the status line, made by the desk along its bottom

// The print object picker.
constexpr int IDC_PRINT_OBJECT_TREE = 1631;
constexpr int IDC_APPEND_MATERIALS = 1713;
constexpr int IDC_APPEND_FEES = 1714;

// The print columns dialog.
constexpr int IDC_PRINT_COLUMN_LIST = 1676;

// The load-report dialog.
constexpr int IDC_LOAD_REPORT_LIST = 1680;
constexpr int IDC_LOAD_CLEAR_FIRST = 1685;
constexpr int IDC_LOAD_REPORT_FILE = 1751;

// The report-format name dialog.
constexpr int IDC_REPORT_NAME = 1752;

// The continuous printing dialog.
constexpr int IDC_CP_PRINTER = 1480;
constexpr int IDC_CP_CHANGE_PRINTER = 1489;
constexpr int IDC_CP_PAPER = 1483;
constexpr int IDC_CP_PAGE_SETUP = 1490;
constexpr int IDC_CP_TOP = 1486;
constexpr int IDC_CP_TOP_SPIN = 1333;
constexpr int IDC_CP_BOTTOM = 1487;
constexpr int IDC_CP_BOTTOM_SPIN = 1334;
constexpr int IDC_CP_LEFT = 1336;
constexpr int IDC_CP_LEFT_SPIN = 1337;
constexpr int IDC_CP_RIGHT = 1488;
constexpr int IDC_CP_RIGHT_SPIN = 1338;
constexpr int IDC_CP_LANDSCAPE_PICTURE = 1485;
constexpr int IDC_CP_PORTRAIT_PICTURE = 1484;
constexpr int IDC_CP_PORTRAIT = 1481;
constexpr int IDC_CP_LANDSCAPE = 1482;
// The three orientation buttons are 1481, 1482 and 1491. A range from the first to the last also
// takes in 1483 to 1490, which are the paper, picture, margin and button controls.
constexpr int IDC_CP_OWN_ORIENTATION = 1491;
constexpr int IDC_CP_PAGE_SET = 1691;
constexpr int IDC_CP_PAGE_FORMAT = 1738;
constexpr int IDC_CP_COUNT_PAGES = 1724;
constexpr int IDC_CP_GIVEN_PAGES = 1725;
constexpr int IDC_CP_START_PAGE = 1692;
constexpr int IDC_CP_START_PAGE_SPIN = 1726;
// 1694 is the continuous-print button on the desk and an edit here, just as 1692 is the start page
// in both.
constexpr int IDC_CP_TOTAL_PAGES = 1694;
constexpr int IDC_CP_TOTAL_PAGES_SPIN = 1344;
constexpr int IDC_CP_COPIES = 1693;
constexpr int IDC_CP_COPIES_SPIN = 1727;
