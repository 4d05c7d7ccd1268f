// The framework's standard numbers: command ids of the standard menus and toolbars, window ids of
// frames, views, panes and bars, string and message ids of the framework's own texts, and the
// private window messages between frames, views and bars.
#pragma once

#include "platform/ui/Messages.h"

// Standard commands.
constexpr UINT ID_FILE_NEW = 0xE100;          // 57600
constexpr UINT ID_FILE_OPEN = 0xE101;         // 57601
constexpr UINT ID_FILE_CLOSE = 0xE102;        // 57602
constexpr UINT ID_FILE_SAVE = 0xE103;         // 57603
constexpr UINT ID_FILE_SAVE_AS = 0xE104;      // 57604
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;   // 57605
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;  // 57606
constexpr UINT ID_FILE_PRINT = 0xE107;        // 57607
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108; // 57608
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110; // 57616
constexpr UINT ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F; // 57631
constexpr UINT ID_FILE_MRU_LAST = ID_FILE_MRU_FILE16;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
constexpr UINT ID_EDIT_COPY = 0xE122;  // 57634
constexpr UINT ID_EDIT_CUT = 0xE123;   // 57635
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125; // 57637
constexpr UINT ID_EDIT_REPLACE = 0xE129;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B; // 57643
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_WINDOW_SPLIT = 0xE135;
constexpr UINT ID_APP_ABOUT = 0xE140; // 57664
constexpr UINT ID_APP_EXIT = 0xE141;  // 57665
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_NEXT_PANE = 0xE150; // 57680
constexpr UINT ID_PREV_PANE = 0xE151; // 57681
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;    // 59392
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801; // 59393
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701; // 59137
constexpr UINT ID_INDICATOR_NUM = 0xE702;  // 59138
constexpr UINT ID_INDICATOR_SCRL = 0xE703; // 59139
constexpr UINT ID_SEPARATOR = 0;

// Print preview commands (the preview toolbar's buttons).
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;   // 58112
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301; // 58113
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;    // 58114
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;    // 58115
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;   // 58116
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;  // 58117
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306; // 58118

// Window ids.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;          // 59392
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;       // 59393
constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE802;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900; // 59648
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;
constexpr UINT AFX_IDW_SIZE_BOX = 0xEA20;
constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

// Resources of the framework.
constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30723;
constexpr UINT AFX_IDD_PRINTDLG = 30724;
constexpr UINT AFX_IDC_HSPLITBAR = 30980;
constexpr UINT AFX_IDC_VSPLITBAR = 30981;

// Strings of the framework.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;     // 57344
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;   // 57345 "就绪"
constexpr UINT AFX_IDS_HELPMODEMESSAGE = 0xE002;
constexpr UINT AFX_IDS_UNTITLED = 0xF000;
constexpr UINT AFX_IDS_SAVEFILE = 0xF001;
constexpr UINT AFX_IDS_SAVEFILECOPY = 0xF002;
constexpr UINT AFX_IDS_OPENFILE = 0xF003;
constexpr UINT AFX_IDS_ALLFILTER = 0xF004;
constexpr UINT AFX_IDS_PREVIEW_CLOSE = 0xF005;
constexpr UINT AFX_IDS_PRINTONPORT = 0xF006;
constexpr UINT AFX_IDS_PRINTTOFILE = 0xF007;
constexpr UINT AFX_IDS_PRINTPAGENUM = 0xF008;
constexpr UINT AFX_IDS_ONEPAGE = 0xF009;
constexpr UINT AFX_IDS_TWOPAGE = 0xF00A;
constexpr UINT AFX_IDS_PRINTDEFAULTEXT = 0xF00B;
constexpr UINT AFX_IDS_PRINTDEFAULT = 0xF00C;
constexpr UINT AFX_IDS_PRINTFILTER = 0xF00D;
constexpr UINT AFX_IDS_PRINTCAPTION = 0xF00E;
constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 0xF00F;

// Messages of the framework (prompts and errors shown in message boxes).
constexpr UINT AFX_IDP_INVALID_FILENAME = 0xF100;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF103;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;
constexpr UINT AFX_IDP_FILE_TOO_LARGE = 0xF105;
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 0xF106;
constexpr UINT AFX_IDP_COMMAND_FAILURE = 0xF109; // 61705
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF115;
constexpr UINT AFX_IDP_PARSE_BYTE = 0xF116;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;
constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 0xF120;
constexpr UINT AFX_IDP_FAILED_INVALID_PATH = 0xF121;
constexpr UINT AFX_IDP_FAILED_DISK_FULL = 0xF122;
constexpr UINT AFX_IDP_FAILED_ACCESS_READ = 0xF123;
constexpr UINT AFX_IDP_FAILED_ACCESS_WRITE = 0xF124;
constexpr UINT AFX_IDP_FAILED_IO_ERROR_READ = 0xF125;
constexpr UINT AFX_IDP_FAILED_IO_ERROR_WRITE = 0xF126;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_FILE = 0xF127; // the file and the cause
constexpr UINT AFX_IDP_FILE_CHANGED_ON_DISK = 0xF128; // the file and when it changed
constexpr UINT AFX_IDP_FILE_OPEN_ELSEWHERE = 0xF129;  // the file

// Private messages of the framework.
constexpr UINT WM_QUERYAFXWNDPROC = 0x0360;
constexpr UINT WM_SIZEPARENT = 0x0361;       // a control bar takes its room from the parent
constexpr UINT WM_SETMESSAGESTRING = 0x0362; // the status bar's message: an id or a text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;  // command-UI update at idle
constexpr UINT WM_INITIALUPDATE = 0x0364;    // a view's initial update
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_EXITHELPMODE = 0x0367;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_SIZECHILD = 0x0369;
constexpr UINT WM_KICKIDLE = 0x036A;   // a modal loop of the framework is idle
constexpr UINT WM_POPMESSAGESTRING = 0x0375;
constexpr UINT WM_SHELLOPEN = 0x0376; // a running instance was handed a file to open

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

// The default style of views and panes.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;
