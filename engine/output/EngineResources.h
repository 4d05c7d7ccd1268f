// The engine module's window resources ("fvegn30"): the dialog templates of the printer's print
// dialog, the preview dialog, the export option dialogs and the viewers' property pages, the
// export menu, the toolbar images,
// the page picker's page image, the page view's cursors and the texts of the toolbar and pages.
// Registered on first use.
#pragma once

#include "platform/base/Types.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

namespace fvegn {

HINSTANCE EngineInstance();

// Resource numbers.
enum FVResourceId : UINT {
    // Dialogs.
    IDD_FV_PRINTPREVIEW = 148,
    IDD_FV_PRINTVIEWER_PROPS = 161,
    IDD_FV_DISPLAYVIEWER_PROPS = 104,
    IDD_FV_EXPORT_TXT = 171,
    IDD_FV_EXPORT_CSV = 172,
    IDD_FV_EXPORT_XLS = 173,
    IDD_FV_EXPORT_HTM = 174,
    IDD_FV_EXPORT_PDF = 175,
    // The export menu.
    IDR_FV_EXPORT_MENU = 228,
    // The page view's hand over a page, and while it drags the page.
    IDC_FV_PAGE_HAND = 225,
    IDC_FV_PAGE_DRAG = 226,
    // Texts.
    IDS_FV_DISPLAYPROPS_DOC = 101,
    IDS_FV_DISPLAYPROPS_HELPFILE = 102,
    IDS_FV_DISPLAYPROPS_TITLE = 103,
    IDS_FV_PRINT_SELECTED_PAGES = 106,
    IDS_FV_PRINT_ODD_PAGES = 107,
    IDS_FV_PRINT_EVEN_PAGES = 108,
    IDS_FV_ZOOM_FIT = 109,
    IDS_FV_ZOOM_WIDTH = 110,
    IDS_FV_ZOOM_HEIGHT = 111,
    IDS_FV_PRINTPROPS_TITLE = 162,
    IDS_FV_PRINTPROPS_HELPFILE = 163,
    IDS_FV_PRINTPROPS_DOC = 164,
};

// The print dialog's template, by name.
inline constexpr const char* kPrintDialogTemplate = "IDD_FV_PRINTDLG";

// Controls of the print dialog beyond the common dialog's own.
enum FVPrintDialogControl : int {
    IDC_FV_PRINT_ALL = 1056,
    IDC_FV_PRINT_SELECTION = 1057,
    IDC_FV_PRINT_CURRENT = 1058,
    IDC_FV_PRINT_PAGE_LIST = 219,
    IDC_FV_PRINT_PAGE_TYPE = 220,
};

// Controls of the export option dialogs. Each dialog has the file and its chooser; the dialogs of
// the table exports have the four switches; the text dialog has the three of the text file; the
// CSV dialog the delimiter and the Excel dialog the two minimum sizes.
enum FVExportDialogControl : int {
    IDC_FV_EXPORT_FILE = 221,
    IDC_FV_EXPORT_CHOOSE_FILE = 249,
    IDC_FV_EXPORT_PAGE_BREAK = 248,
    IDC_FV_EXPORT_PAGE_HEADER_FOOTER = 242,
    IDC_FV_EXPORT_ONLY_DETAIL_GRID = 243,
    IDC_FV_EXPORT_SUPRESS_EMPTY_LINES = 244,
    IDC_FV_EXPORT_GRID_LINES = 245,
    IDC_FV_EXPORT_CN_GRAPH_CHARS = 246,
    IDC_FV_EXPORT_TAB_CHARS = 247,
    IDC_FV_EXPORT_DELIMITER = 219,
    IDC_FV_EXPORT_MIN_COLUMN_WIDTH = 219,
    IDC_FV_EXPORT_MIN_ROW_HEIGHT = 220,
};

} // namespace fvegn
