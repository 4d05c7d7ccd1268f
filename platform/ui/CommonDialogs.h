// The common dialogs: choosing a file to open or save, a colour, a font, a printer with the
// pages and copies to print, and the page setup (paper, orientation, margins). They are this
// window system's own dialogs, built from templates of the ui module's resources (a caller may
// give its own template, whose standard controls keep their standard ids); the callers' hooks
// see WM_INITDIALOG (after the dialog's own start, lParam the caller's record) and every other
// message first.
//
// A common dialog hook (SetCommonDialogHook) is told of every common dialog once it is up and may
// answer it as a person would, through the Answer... helpers below: tests and scripted sessions
// answer dialogs this way, and a dialog that no one answers (no screen) ends as cancelled.
//
// Texts are UTF-8; file names are those of the file system, Chinese included.
#pragma once

#include "platform/gdi/Font.h"
#include "platform/ui/GlobalMemory.h"
#include "platform/ui/Messages.h"

#include <functional>
#include <string>
#include <vector>

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPOFNHOOKPROC = LPCCHOOKPROC;
using LPPRINTHOOKPROC = LPCCHOOKPROC;
using LPSETUPHOOKPROC = LPCCHOOKPROC;
using LPPAGESETUPHOOK = LPCCHOOKPROC;
using LPPAGEPAINTHOOK = LPCCHOOKPROC;
using LPCFHOOKPROC = LPCCHOOKPROC;

// Files.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Pairs of a description and patterns ("*.tnd;*.tmt"), each NUL-terminated, the list
    // ending with an empty string.
    LPCSTR lpstrFilter = nullptr;
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0; // 1-based; 0 takes the first
    LPSTR lpstrFile = nullptr; // in: the initial name; out: the chosen path
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr; // out: the name without its folder
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;    // where the name starts in lpstrFile
    WORD nFileExtension = 0; // where its extension starts (after the dot), 0 without one
    LPCSTR lpstrDefExt = nullptr; // added to a name typed without an extension
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
using OPENFILENAMEA = OPENFILENAME;

BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// Colours.
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // 16 custom colours, read and written back
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    LPCCHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
using CHOOSECOLORA = CHOOSECOLOR;

BOOL ChooseColor(CHOOSECOLOR* choose);

// Fonts.
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0; // out: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0; // with CF_EFFECTS
    LPARAM lCustData = 0;
    LPCFHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
    HINSTANCE hInstance = nullptr;
    LPSTR lpszStyle = nullptr;
    WORD nFontType = 0;
    int nSizeMin = 0; // with CF_LIMITSIZE, points
    int nSizeMax = 0;
};
using CHOOSEFONTA = CHOOSEFONT;

BOOL ChooseFont(CHOOSEFONT* choose);

// Printing. The device mode (DEVMODE, Printer.h) and the device names travel in global blocks.
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;
constexpr DWORD PD_CURRENTPAGE = 0x00400000;
constexpr DWORD PD_NOCURRENTPAGE = 0x00800000;

struct DEVNAMES {
    WORD wDriverOffset = 0; // offsets of NUL-terminated UTF-8 texts after the record
    WORD wDeviceOffset = 0;
    WORD wOutputOffset = 0;
    WORD wDefault = 0; // DN_DEFAULTPRN when the printer is the default one
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 0;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    LPPRINTHOOKPROC lpfnPrintHook = nullptr;
    LPSETUPHOOKPROC lpfnSetupHook = nullptr;
    LPCSTR lpPrintTemplateName = nullptr;
    LPCSTR lpSetupTemplateName = nullptr;
};
using PRINTDLGA = PRINTDLG;

BOOL PrintDlg(PRINTDLG* print);

constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_NOWARNING = 0x00000080;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_SHOWHELP = 0x00000800;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATE = 0x00008000;
constexpr DWORD PSD_ENABLEPAGEPAINTHOOK = 0x00040000;
constexpr DWORD PSD_DISABLEPAGEPAINTING = 0x00080000;

struct PAGESETUPDLG {
    DWORD lStructSize = sizeof(PAGESETUPDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    DWORD Flags = 0;
    POINT ptPaperSize;  // out, in the unit of the flags
    RECT rtMinMargin;   // with PSD_MINMARGINS
    RECT rtMargin;      // with PSD_MARGINS: in and out
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
    LPPAGESETUPHOOK lpfnPageSetupHook = nullptr;
    LPPAGEPAINTHOOK lpfnPagePaintHook = nullptr;
    LPCSTR lpPageSetupTemplateName = nullptr;
};
using PAGESETUPDLGA = PAGESETUPDLG;

BOOL PageSetupDlg(PAGESETUPDLG* setup);

// Why the last common dialog returned FALSE: 0 when it was cancelled.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
DWORD CommDlgExtendedError();

// Standard control ids of the common dialogs' templates.
constexpr int IDC_FILE_LIST = 1120;     // lst1: the folder's files
constexpr int IDC_FILE_TYPES = 1136;    // cmb1: the filters
constexpr int IDC_FILE_FOLDER = 1137;   // cmb2: the folder shown
constexpr int IDC_FILE_UP = 1037;       // the parent folder
constexpr int IDC_FILE_NAME = 1152;     // edt1
constexpr int IDC_FONT_FACE = 1136;     // cmb1
constexpr int IDC_FONT_STYLE = 1137;    // cmb2
constexpr int IDC_FONT_SIZE = 1138;     // cmb3
constexpr int IDC_FONT_COLOR = 1139;    // cmb4
constexpr int IDC_FONT_STRIKEOUT = 1040; // chx1
constexpr int IDC_FONT_UNDERLINE = 1041; // chx2
constexpr int IDC_FONT_SAMPLE = 1092;   // stc5
constexpr int IDC_COLOR_RED = 706;
constexpr int IDC_COLOR_GREEN = 707;
constexpr int IDC_COLOR_BLUE = 708;
constexpr int IDC_COLOR_CURRENT = 709;
constexpr int IDC_COLOR_ADD = 712;
constexpr int IDC_COLOR_BASIC = 720;  // 48 basic colours from here
constexpr int IDC_COLOR_CUSTOM = 768; // 16 custom colours from here
constexpr int IDC_PRINT_PRINTER = 1139; // cmb4
constexpr int IDC_PRINT_PROPERTIES = 1025;
constexpr int IDC_PRINT_STATUS = 1099;
constexpr int IDC_PRINT_TYPE = 1098;
constexpr int IDC_PRINT_WHERE = 1101;
constexpr int IDC_PRINT_COMMENT = 1100;
constexpr int IDC_PRINT_PAPER = 1102; // the paper and orientation the printer prints on
constexpr int IDC_PRINT_TOFILE = 1040;
constexpr int IDC_PRINT_COLLATE = 1041;
constexpr int IDC_PRINT_ALL = 1056;
constexpr int IDC_PRINT_SELECTION = 1057;
constexpr int IDC_PRINT_PAGES = 1058;
constexpr int IDC_PRINT_FROM = 1152;
constexpr int IDC_PRINT_TO = 1153;
constexpr int IDC_PRINT_COPIES = 1154;
constexpr int IDC_SETUP_PAPER = 1137;     // cmb2
constexpr int IDC_SETUP_SOURCE = 1138;    // cmb3
constexpr int IDC_SETUP_PORTRAIT = 1056;  // rad1
constexpr int IDC_SETUP_LANDSCAPE = 1057; // rad2
constexpr int IDC_SETUP_LEFT = 1155;      // edt4..edt7: the margins
constexpr int IDC_SETUP_TOP = 1156;
constexpr int IDC_SETUP_RIGHT = 1157;
constexpr int IDC_SETUP_BOTTOM = 1158;
constexpr int IDC_SETUP_PRINTER = 1026;

namespace ui {

enum class CommonDialogKind { Open, Save, Color, Font, Print, PrintSetup, PageSetup };

// Told of each common dialog once it is up. Returns the previous hook.
using CommonDialogHook = std::function<void(CommonDialogKind kind, HWND dialog)>;
CommonDialogHook SetCommonDialogHook(CommonDialogHook hook);

// Answers, as a person would: the choice goes into the dialog's controls and OK is pressed, so
// that the dialog's own checks run (an existing file to save over asks first, a file to open
// must exist ...). A dialog whose checks refuse the answer stays open.
//
// A file name: absolute, or relative to the folder the dialog shows; a folder or a pattern
// typed alone changes what the dialog shows, as it would for a person.
void AnswerFileDialog(HWND dialog, const std::string& name);
void AnswerColorDialog(HWND dialog, COLORREF color);
// weight: FW_NORMAL or FW_BOLD.
void AnswerFontDialog(HWND dialog, const std::string& face, int points, LONG weight, bool italic);
struct PrintAnswer {
    std::string printer; // empty: the one shown
    int copies = 1;
    int fromPage = 0; // 0: all pages
    int toPage = 0;
};
void AnswerPrintDialog(HWND dialog, const PrintAnswer& answer);
struct PageSetupAnswer {
    std::string paper; // the paper's name ("A4"); empty: the one shown
    bool landscape = false;
    RECT margins;      // in the dialog's unit (hundredths of millimetres or thousandths of inches)
};
void AnswerPageSetupDialog(HWND dialog, const PageSetupAnswer& answer);
void CancelCommonDialog(HWND dialog);

// The faces the font dialog offers: the faces documents name (宋体, 黑体, Arial ...) and the
// families fontconfig knows, sorted.
std::vector<std::string> FontDialogFaces();

} // namespace ui
