// The application's own simple report: a page header and footer, a table title, a brow line
// between title and table, a tree of table columns (the table header), body rows of texts and a
// footnote, with its page geometry in whole millimetres, its line settings and the particulars
// its page macros print. Stored in "*.rep" files (Serialize); laid out and drawn by
// ReportRendering.cpp, printed by its own print loop, previewed through the framework's view
// printing and exported as a workbook.
//
// Columns form a tree through their parent ids (the root, "表头", has the id 100) and stand in
// pre-order: every column after its parent. The tree is indexed in one pass over the columns
// (ColumnTree), so every query, and a page's whole header, costs time linear in the columns.
#pragma once

#include <climits>

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/mfc/Object.h"

#include <memory>
#include <vector>

class CArchive;
class CDC;
class CDocTemplate;
class CPrintInfo;
class CTreeCtrl;
namespace office {
class Workbook;
}

// One text with its style.
class PrintObject : public CObject {
    DECLARE_SERIAL(PrintObject)
public:
    void Serialize(CArchive& ar) override;
    // Face, size, bold, italic, underline and colour of another.
    void CopyStyle(const PrintObject& other);

    CString m_strText; // may hold page macros
    CString m_strFaceName = "宋体";
    int m_nSize = 12; // points
    int m_bBold = 0;
    int m_bItalic = 0;
    int m_bUnderline = 0;
    COLORREF m_color = 0;
};

// The left, centre and right parts of the title, the brow and the footnote.
class TableTitle : public CObject {
    DECLARE_SERIAL(TableTitle)
public:
    void Serialize(CArchive& ar) override;
    PrintObject m_parts[3];
};

class TableBrow : public CObject {
    DECLARE_SERIAL(TableBrow)
public:
    void Serialize(CArchive& ar) override;
    PrintObject m_parts[3];
};

class TableFooter : public CObject {
    DECLARE_SERIAL(TableFooter)
public:
    void Serialize(CArchive& ar) override;
    PrintObject m_parts[3];
};

// The page bands; "*.rep" files hold neither.
class PageHeader : public CObject {
    DECLARE_SERIAL(PageHeader)
public:
    void Serialize(CArchive& ar) override;
    PrintObject m_parts[3];
    WORD m_wSpare = 1;
    COLORREF m_lineColor = 0;
    int m_nLineWidth = 2; // device units
    int m_bShown = 0;
    int m_bSeparator = 0;
    int m_bSpanToTable = 1; // the band ends at the table's right edge, else at the right margin
};

class PageFooter : public CObject {
    DECLARE_SERIAL(PageFooter)
public:
    void Serialize(CArchive& ar) override;
    PrintObject m_parts[3];
    WORD m_wSpare = 1;
    COLORREF m_lineColor = 0;
    int m_nLineWidth = 2;
    int m_bShown = 0;
    int m_bSeparator = 0;
    int m_bSpanToTable = 1;
};

constexpr int kReportRootId = 100;
constexpr COLORREF kNoFill = 0xFFFFFF;
// The widest a leaf column is, in width units: past any table a page can hold at a device unit a
// width unit. Widths read from files, and widths laid out, stay within 0 and it, and the report
// detail dialog takes none outside; a table wider than its page is scaled to it.
constexpr int kMostColumnWidth = 0xFFFF;
int BoundedColumnWidth(int width);
// The longest length on a page, in millimetres: the longest paper side a printer is given (its
// device mode holds tenths of a millimetre in 16 bits). Distances and row heights read from files,
// and every length laid out (margins too), stay within 0 and it.
constexpr int kMostPageMillimetres = 3276;
int BoundedMillimetres(int mm);
// The most levels a table header has: at 10 mm a level, a deeper header is taller than an A4 page
// on its own. Files with a deeper header are refused and no column is added below the deepest
// level, so that the exported sheet, a bordered cell for every level of every leaf, stays within
// this many header rows.
constexpr int kMostHeaderLevels = 32;
// The largest font size in points, the largest the font dialog takes. Sizes read from files, and
// sizes drawn, stay within it either way (a negative size asks for the cell height).
constexpr int kMostFontSize = 1638;
int BoundedFontSize(int size);

// One column of the column tree.
class TableHeader : public CObject {
    DECLARE_SERIAL(TableHeader)
public:
    TableHeader();
    TableHeader(int id, int parentId);
    // The style copy the leaf list holds: body alignment, width, body background, spare text
    // and the body style.
    static std::unique_ptr<TableHeader> StyleCopy(const TableHeader& column);
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    int m_nParentId = kReportRootId;
    PrintObject m_header; // its text is the caption
    PrintObject m_body;   // the body cells' style
    int m_nHeaderAlign = 1; // 0 left, 1 centre, 2 right
    int m_nBodyAlign = 0;
    COLORREF m_headerBack = kNoFill;
    COLORREF m_bodyBack = kNoFill;
    int m_nWidth = 0;   // width units of a leaf
    int m_bGroup = 0;   // its children are columns; its width is its leaves'
    CString m_strSpare; // kept with the column, drawn nowhere
};

// The column tree of a report, indexed in one pass over its columns. The children of a column are
// the columns after it that name it as their parent, in array order (ids are unique: files that
// repeat one are refused, and new columns take new ids); a column whose parent stands after it, or
// that names no column, is under no column. A leaf is a column that is not a group; a group's
// leaves are its leaf children and its group children's leaves. The vectors up to widthBefore are
// by column index.
struct ColumnTree {
    std::vector<std::vector<int>> children;
    std::vector<int> level;             // 1 for a top-level column, one more per ancestor
    std::vector<int> leafCount;         // 1 for a leaf
    std::vector<long long> width;       // a leaf's bounded width, a group's leaves' sum
    std::vector<int> leavesBefore;      // of a shown column: the leaves left of it
    std::vector<long long> widthBefore; // of a shown column: the width units left of it
    std::vector<int> topLevel;          // the root's children
    std::vector<int> shown;             // the header's columns, depth first, each group first
    std::vector<int> leaves;            // the leaf columns left to right
    int maxLevel = 0;                   // the header's rows; 0 without columns
    long long totalWidth = 0;           // the table's width units
};

// The unified styles and their flags, by band.
enum ReportStyleKind { kTitleStyle, kHeaderStyle, kBodyStyle, kBrowStyle, kFootnoteStyle };

class Report : public CObject {
    DECLARE_SERIAL(Report)
public:
    Report();
    ~Report() override;

    // Reads or writes the "*.rep" layout. Reading wants a new report; a file whose column tree
    // repeats an id, parents a column to itself or is deeper than kMostHeaderLevels is refused
    // with CArchiveException. Distances, the body row height, widths and font sizes are read
    // within their bounds.
    void Serialize(CArchive& ar) override;

    // Column tree. Queries of an id no column has give 1 (depth) or 0. Widths are in width units,
    // summed in 64 bits.
    ColumnTree IndexColumns() const;
    int FindColumn(int id) const; // index, or -1
    TableHeader* GetColumn(int id) const;
    int GetColumnDepth(int id) const;
    int GetMaxDepth() const;
    long long GetColumnWidth(int id) const;
    long long GetTotalWidth() const;
    int GetColumnLeafCount(int id) const;
    int GetTotalCols() const;
    void RebuildLeaves();
    void ClearGroupFlag(int id);
    // Why the column tree cannot be used (a repeated id, a column that is its own parent, a
    // header deeper than kMostHeaderLevels), or empty when it can.
    CString CheckColumnTree() const;

    // Column edits. A new child of parentId goes to the end of the array; a new sibling right
    // after the column afterId (at the end when none has it). Both return the new column, with
    // the next column id.
    TableHeader* AddChildColumn(int parentId);
    TableHeader* AddSiblingColumn(int parentId, int afterId);
    // Removes the column unless others name it as parent (false then); a parent left without
    // children stops being a group.
    bool RemoveColumn(int id);
    // Raises the next column id above every id of the tree.
    void RaiseNextColumnId();

    // The report detail dialog's tree (ReportDetailDlg.cpp): the title's, the brow's and the
    // footnote's parts and the column tree under "表头", each item's data saying what it is.
    void FillTree(CTreeCtrl& tree);
    // A column under (child) or beside the selected column; a sibling of "表头", and a child of a
    // column on the header's deepest level, are refused (the latter with a message). Returns the
    // new column, or null.
    TableHeader* AddColumn(CTreeCtrl& tree, BOOL child);
    // The selected column unless it has children; false with nothing changed otherwise.
    bool DeleteColumn(CTreeCtrl& tree);

    CString GetCellText(int row, int leaf) const;

    // Page macros ("&[页码]" ...) of a text, replaced in one pass over the stored text, so a
    // replacement is never read as a macro again. Without a print info the page macros stay.
    void ExpandMacros(CString& text, const CPrintInfo* info) const;

    // Layout and drawing on a printer or preview context in its text mapping
    // (ReportRendering.cpp). BeginPrinting sets the drawing rectangle and the page count;
    // PrintPage draws the print info's current page.
    void BeginPrinting(CDC* dc, CPrintInfo* info);
    void PrintPage(CDC* dc, CPrintInfo* info);
    void ApplyMargins(CDC* dc, RECT& rect) const;
    // The bands at the rectangle's top: they move its top below them and return their height.
    int DrawTitle(CDC* dc, CPrintInfo* info, RECT& rect);
    int DrawBrow(CDC* dc, CPrintInfo* info, RECT& rect);
    int DrawFootnote(CDC* dc, CPrintInfo* info, RECT& rect);
    void DrawPageHeader(CDC* dc, CPrintInfo* info, int tableRight);
    void DrawPageFooter(CDC* dc, CPrintInfo* info, int tableRight);
    // The column tree as nested cells; moves the rectangle's top below the header.
    void DrawTableHeader(CDC* dc, RECT& rect);
    void DrawHeaderCells(CDC* dc, const ColumnTree& tree);

    int m_nNextColumnId = 101;
    int m_nReserved = 0;
    TableTitle m_title;
    TableBrow m_brow;
    std::vector<std::unique_ptr<TableHeader>> m_columns; // pre-order
    TableFooter m_footnote;
    int m_nDistanceA = 3; // top margin to title, millimetres
    int m_nDistanceB = 3; // title to brow
    int m_nDistanceC = 1; // brow to table header
    int m_nDistanceD = 1; // table body to footnote
    int m_nDistanceE = 2; // footnote to bottom margin
    int m_nBodyRowHeightMm = 8;
    int m_nHeaderRowHeightMm = 10; // per header level
    std::vector<std::unique_ptr<TableHeader>> m_leaves; // style copies, left to right
    std::vector<std::vector<CString>> m_bodyRows;       // one text per leaf column

    // Layout state, in device units (ReportRendering.cpp).
    int m_nBodyRowHeight = 0;
    int m_nHeaderRowHeight = 0;
    int m_nHeaderDepth = 0;
    int m_nWidthUnit = 0;  // 0 when the table is scaled to the room (FitTableWidth)
    int m_nTableWidth = 0; // the device units the table spans
    long long m_llTableUnits = 0;
    int m_nRowsPerPage = 0;
    int m_nDistanceCap = INT_MAX; // the most any distance takes, so that one body row fits
    RECT m_headerCursor{};

    PageHeader m_pageHeader;
    PageFooter m_pageFooter;
    int m_bUnified[5] = {};     // by ReportStyleKind
    PrintObject m_unified[5];   // only their styles count
    std::unique_ptr<CPrintInfo> m_pPrintInfo; // direct printing's page range and printer
    int m_bPreviewOpen = 0;                   // a scheme-2 preview frame is open
    CDocTemplate* m_pPreviewTemplate = nullptr; // made on first use, owned
    class CFrameWnd* m_pPreviewFrame = nullptr;   // the open scheme-2 preview frame
    COLORREF m_gridLineColor = 0;
    int m_bDrawEmptyRows = 1;
    int m_nLeftMargin = 20, m_nTopMargin = 20, m_nRightMargin = 20, m_nBottomMargin = 20;
    int m_bBoldOuterBorder = 0;
    int m_nGridLineWidth = 2;    // device units
    int m_nOuterBorderWidth = 3; // device units
    int m_nFirstPageNumber = 1;
    int m_nTotalPageCount = 1;
    CString m_strProjectName, m_strWorkName, m_strCompilingUnit, m_strCompiler;
    float m_fLineLength = 0.0f; // kilometres
    CString m_strFullFileName, m_strFileName, m_strPreText;

    // Direct printing with the report's own print loop and progress dialog
    // (ReportPrintLoop.cpp): the print dialog on the report's own print info, then the pages.
    BOOL PrintDirect();
    BOOL PreparePrinting(CPrintInfo* info);
    // The report's pages on the application's printer made the print info's page range, for the
    // reader to choose from in the print dialog; the range stays as it is when there is no
    // printer.
    void OfferPages(CPrintInfo* info);
    BOOL ContinuePrinting(CPrintInfo* info) const;
    void PrintLoop(CPrintInfo* info);
    // The name of the report's print jobs (and of the PDF files they write): the title's centre
    // text as printed, else the report's file name, else "报表".
    CString PrintJobName() const;

    // The scheme-2 preview (ReportPreviewViews.cpp): a frame of its own takes the main window's
    // place while it previews the report, with the framework's preview toolbar or the toolbar
    // of dialog 190. While it is open the call only brings it to the front.
    void PreviewInFrame(BOOL customToolbar);
    // Closes an open scheme-2 preview and gives the main window back.
    void ClosePreviewFrame();

    // The workbook export (ReportExport.cpp): the title merged over the table in row 1, the
    // brow's left and right texts in row 2, the column tree as merged header cells from row 3,
    // the body rows, borders over the table, landscape A4 with the header rows repeated. Texts
    // stay texts. ExportToExcel writes it whole to a new private file and opens it with the
    // desktop's application: 1 when the workbook was written, 0 after a message saying why not
    // (more leaf columns than a sheet has, a file that cannot be written).
    void FillWorkbook(office::Workbook& book);
    int ExportToExcel();

private:
    int DrawBand(CDC* dc, CPrintInfo* info, RECT& rect, PrintObject (&parts)[3], int distanceMm,
                 ReportStyleKind kind, bool draw);
    int DistanceDown(CDC* dc, int mm) const;
    void FitDistances(CDC* dc, long long room);
    template <class Band>
    void DrawPageBand(CDC* dc, CPrintInfo* info, Band& band, int tableRight, bool header);
    void DrawBody(CDC* dc, const RECT& r, UINT page);
    // The table's width in device units for its width units and the room it has, and the
    // offset of a column edge after that many width units.
    void FitTableWidth(long long totalUnits, int room);
    int ColumnEdge(long long unitsBefore) const;
    const PrintObject& StyleOf(ReportStyleKind kind, const PrintObject& own) const;
};

// "*.rep" files. Reading gives a new report, or null with the reason in *error (the file cannot
// be opened, is cut short, or holds what a report cannot); writing goes through a temporary file,
// so a failed write keeps the file that was there.
std::unique_ptr<Report> ReadReportFile(const CString& path, CString* error);
std::unique_ptr<Report> ReadReportBytes(const BYTE* data, size_t size, CString* error);
bool WriteReportFile(Report& report, const CString& path, CString* error);
std::vector<BYTE> ReportBytes(Report& report);
