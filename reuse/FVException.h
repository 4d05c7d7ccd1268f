// The report modules' one exception type and the module's string table it draws its texts from.
// Both report modules link this library; each keeps its own copy of the table (the library's
// symbols are hidden in each module), as each module kept its own string resources.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <initializer_list>

namespace FVReuse {

// Ids of the report modules' messages: the engine's first, the designer's (IDS_FVD_) after them.
enum FVStringId : UINT {
    IDS_FV_UNPARSABLE_DATA_LINE = 104, // '%s': the offending line
    IDS_FV_UNKNOWN_ERROR = 112,
    IDS_FV_OPEN_FILE_FOR_WRITE = 113, // '%S': the file name
    IDS_FV_EXT_TXT = 115,
    IDS_FV_EXT_CSV = 116,
    IDS_FV_EXT_HTM = 117,
    IDS_FV_EXT_XLS = 118,
    IDS_FV_FILTER_TXT = 119,
    IDS_FV_FILTER_CSV = 120,
    IDS_FV_FILTER_HTM = 121,
    IDS_FV_FILTER_XLS = 122,
    IDS_FV_FILTER_ALL = 123,
    IDS_FV_CSV_SEPARATOR_EMPTY = 124,
    IDS_FV_MIN_CELL_SIZE_RANGE = 125,
    IDS_FV_OUT_OF_MEMORY_RECORDS = 126,
    IDS_FV_NO_EXPORT_FILE = 127,
    IDS_FV_DESIGN_PAGE_SETUP = 128,
    IDS_FV_PAGE_TOO_SMALL = 129,
    IDS_FV_SAVE_TEMPLATE_FAILED = 130,
    IDS_FV_DEFAULT_TITLE = 135,
    IDS_FV_NO_PRINTER = 136,
    IDS_FV_TEMPLATE_UNPARSABLE = 137,
    IDS_FV_TEMPLATE_READ_FAILED = 138,
    IDS_FV_OPEN_FILE_FOR_READ = 139, // '%S': the file name
    IDS_FV_REPORT_RUNNING = 145,
    IDS_FV_NO_FILE_NAME = 146,
    IDS_FV_CANNOT_CONNECT = 30003,    // '%s': the connection string, its secrets masked
    IDS_FV_CANNOT_OPEN_QUERY = 30004, // '%s': the query text
    IDS_FV_QUERY_TOO_LONG = 30005,
    IDS_FV_EXPORT_TYPE_UNSUPPORTED = 180,
    IDS_FV_XLS_LIMIT = 182,          // '%s': what is beyond the limit
    IDS_FV_WRITE_FILE_FAILED = 183,  // '%S': the file name
    IDS_FV_EXPORT_TABLE_TOO_LARGE = 184,
    IDS_FV_EXT_PDF = 185,
    IDS_FV_FILTER_PDF = 186,
    IDS_FV_CSV_SEPARATOR_UNUSABLE = 187,
    IDS_FV_TOO_MANY_PAGES = 160,
    IDS_FV_SUBREPORT_TOO_DEEP = 161,
    IDS_FV_TALLER_THAN_PAGE = 162, // '%s': what every page prints, its height and the page's
    IDS_FV_FIXED_COLUMNS_TOO_WIDE = 165, // '%s': the fixed columns, their width and the grid's
    IDS_FV_LOOP_PRINT_DISCARDED = 166,   // '%s': the number of the run that failed
    IDS_FV_NOTHING_TO_PRINT = 167,

    // The designer module's messages (its own table; the texts are registered by fvdes30).
    IDS_FVD_NAME_EMPTY = 147,
    IDS_FVD_NAME_DUPLICATE = 149,    // '%s': the name
    IDS_FVD_NO_SUCH_COLUMN = 150,    // '%s': the column name
    IDS_FVD_NO_SUCH_PARAMETER = 151, // '%s': the parameter name
    IDS_FVD_NO_SUCH_FIELD = 152,     // '%s': the field name
    IDS_FVD_GRID_COLS_RANGE = 154,
    IDS_FVD_GRID_ROWS_RANGE = 155,
    IDS_FVD_NOT_A_FLAG_SET = 157, // '%s': the piece
    IDS_FVD_NOT_A_POINT = 158,    // '%s': the text
    IDS_FVD_CLIPBOARD_FORMAT = 267,
    IDS_FVD_PASTE_PAGE_HEADER = 268,
    IDS_FVD_PASTE_PAGE_FOOTER = 269,
    IDS_FVD_PASTE_DETAIL_GRID = 270,
    IDS_FVD_PASTE_RECORDSET = 271,
    IDS_FVD_PASTE_REPORT = 272,
    IDS_FVD_PASTE_SKIPPED_BOXES = 273,
    IDS_FVD_NOT_AN_INTEGER = 401, // '%s': the text
    IDS_FVD_NOT_A_NUMBER = 402,   // '%s': the text
    IDS_FVD_INTEGER_RANGE = 403,  // '%s': the text
    IDS_FVD_NO_ENGINE = 404,
    IDS_FVD_REBUILD_FAILED = 405,
    IDS_FVD_UNDO_INCONSISTENT = 406,
    IDS_FVD_TRANSFER_FAILED = 407,
    IDS_FVD_CLEAR_COLUMNS = 140,
    IDS_FVD_NO_FIELDS = 141,
    IDS_FVD_PAGE_COLUMN_COUNT_RANGE = 153,
    IDS_FVD_CLEAR_FIELDS = 341,
    IDS_FVD_QUERY_TEST_PASSED = 30001,
    IDS_FVD_NO_QUERY = 30002,
};

struct FVStringEntry {
    UINT id;
    const char* text;
};

// The text of a string-table entry; empty when the table lacks the id. The table starts with the
// engine's messages.
CString LoadModuleString(UINT id);
// Adds entries to the module's table, replacing texts of ids it already has.
void RegisterModuleStrings(std::initializer_list<FVStringEntry> entries);

// A message pattern with its one argument put in place of the first "%s" (or "%S"); "%%" is a
// percent sign and any other '%' stays as it is. Never reads past the one argument, whatever the
// pattern holds.
CString FormatMessageText(const char* pattern, const char* argument);

// Thrown by value, caught by reference; carries the text the catcher shows.
class CFVException {
public:
    // The text of a string-table entry of the module.
    explicit CFVException(UINT id);
    // The text of a string-table entry with its "%s"/"%S" filled in (a file name, a line).
    CFVException(UINT id, const char* argument);
    // A ready text.
    explicit CFVException(const char* text);
    explicit CFVException(const CString& text);

    const CString& GetText() const { return m_text; }

private:
    CString m_text;
};

} // namespace FVReuse
