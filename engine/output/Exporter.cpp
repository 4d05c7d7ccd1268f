/*
 * Keeps the state the exporters share: the edges that cut the page width into export columns, the
 * font list, the row edges of the current section and the option being served. Column n lies
 * between edges n and n + 1, and all column lookups rest on that. Edges are collected first and
 * must go through BuildColumns, which sorts and thins them, before a lookup gives a usable answer.
 * Writing the actual output is left to the derived classes, which CreateExporter chooses.
 */
#include "engine/output/Exporter.h"

#include "engine/output/ExporterKinds.h"

#include "fvegn30/FVExportOptions.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/FontObject.h"
#include "reuse/FVException.h"
#include "reuse/Units.h"

#include <algorithm>

namespace fvegn {

CFVExporter::CFVExporter() {
    FVReuse::GetScreenDpi(m_screenDpiX, m_screenDpiY);
}

CFVExporter::~CFVExporter() = default;

void CFVExporter::Begin(IFVExportOption* option, const FVPageMetrics& metrics) {
    m_option = option;
    m_metrics = metrics;
    // ReadOptions and Init are virtual and work from the stored option and metrics, so both are
    // set first. Init runs last, so an override can already use the options read.
    ReadOptions();
    Init();
}

void CFVExporter::Init() {
    // At least 1, so that BuildColumns still merges an ordinary edge with another at the same x
    // when the character width is 0.
    m_minColumnWidth = std::max(1, m_metrics.aveCharWidth);
    m_minRowHeight = m_minColumnWidth;
}

bool CFVExporter::ExportsPageHeaderFooter() const {
    return m_exportPageBreak && m_exportPageHeaderFooter && !m_onlyExportDetailGrid;
}

bool CFVExporter::ExportsControlType(FVControlType type) const {
    return type == fvctStaticBox || type == fvctSystemVarBox || type == fvctFieldBox ||
           type == fvctSummaryBox || type == fvctMemoBox;
}

// Columns.

void CFVExporter::AddColumnEdge(int x, int value, FVColumnEdgeKind kind) {
    m_edges.push_back({x, value, kind});
}

void CFVExporter::BuildColumns() {
    // The stable sort keeps edges with the same x in the order they were added, which settles
    // which of them the merging below meets first.
    std::stable_sort(m_edges.begin(), m_edges.end(),
                     [](const FVColumnEdge& a, const FVColumnEdge& b) { return a.x < b.x; });
    std::vector<FVColumnEdge> kept;
    kept.reserve(m_edges.size());
    // With a minimum of 8, plain edges at 0, 100 and 106 and a grid edge at 104 leave 0 and 104:
    // the grid edge replaces 100, and 106 is then too close to it.
    for (const FVColumnEdge& edge : m_edges) {
        if (kept.empty() || edge.x - kept.back().x >= m_minColumnWidth) {
            kept.push_back(edge);
            continue;
        }
        // Too close to the last kept edge: a grid edge takes the place of an ordinary one, an
        // ordinary edge goes, and grid columns are never merged with each other.
        if (edge.kind == fvcekPlain)
            continue;
        if (kept.back().kind == fvcekPlain)
            kept.back() = edge;
        else
            kept.push_back(edge);
    }
    m_edges = std::move(kept);
    m_firstGridEdge = -1;
    m_gridRightEdge = -1;
    // An ordinary edge takes the value of the last grid edge to its left, or 0 when there is none.
    int carried = 0;
    for (size_t i = 0; i < m_edges.size(); ++i) {
        FVColumnEdge& edge = m_edges[i];
        // The indexes are taken after merging, since merging shifts them. The first of several
        // first-column edges counts, but the last of several right edges.
        if (edge.kind == fvcekFirstGridColumn && m_firstGridEdge < 0)
            m_firstGridEdge = int(i);
        if (edge.kind == fvcekGridRight)
            m_gridRightEdge = int(i);
        if (edge.kind == fvcekPlain)
            edge.value = carried;
        else
            carried = edge.value;
    }
}

int CFVExporter::GetColumnCount() const {
    return m_edges.size() < 2 ? 0 : int(m_edges.size()) - 1;
}

bool CFVExporter::IsGridEdge(int edge) const {
    // The range tests come before the lookup, so an edge number outside the grid never indexes the
    // list.
    return m_firstGridEdge >= 0 && edge >= m_firstGridEdge && edge <= m_gridRightEdge &&
           m_edges[edge].kind != fvcekPlain;
}

bool CFVExporter::IsBesideGrid(int column) const {
    if (m_firstGridEdge < 0 || m_gridRightEdge <= m_firstGridEdge)
        return false;
    // The column that starts at the right edge is already outside. With grid edges 1 to 4, columns
    // 1 to 3 belong to the grid, and 0 and 4 lie beside it.
    return column < m_firstGridEdge || column >= m_gridRightEdge;
}

namespace {

// The index of the edge nearest to x; on a tie the later edge when preferLater, else the earlier.
int NearestEdge(const std::vector<FVColumnEdge>& edges, int x, bool preferLater) {
    // Needs a sorted list with at least one edge. For edges 0, 50 and 100, x = 75 is 25 from both
    // neighbours and gives index 2 when the later is preferred, else 1.
    auto after = std::lower_bound(edges.begin(), edges.end(), x,
                                  [](const FVColumnEdge& e, int value) { return e.x < value; });
    if (after == edges.end())
        return int(edges.size()) - 1;
    if (after == edges.begin())
        return 0;
    const int next = int(after - edges.begin());
    const long toNext = long(after->x) - x;
    const long toPrevious = long(x) - (after - 1)->x;
    if (toNext < toPrevious || (toNext == toPrevious && preferLater))
        return next;
    return next - 1;
}

} // namespace

int CFVExporter::FindColumnStart(int x) const {
    // Start 1 with end 0 forms an empty range, so a loop from start to end does nothing.
    if (m_edges.size() < 2)
        return 1;
    // The last edge starts no column, so a position nearest to it falls back to the last column.
    return std::min(NearestEdge(m_edges, x, true), GetColumnCount() - 1);
}

int CFVExporter::FindColumnEnd(int x) const {
    if (m_edges.size() < 2)
        return 0;
    // The column ending at edge n is n - 1; the first edge ends none and is raised to column 0.
    return std::max(NearestEdge(m_edges, x, false) - 1, 0);
}

int CFVExporter::ColumnSpanWidth(int first, int last) const {
    return m_edges[last + 1].x - m_edges[first].x;
}

// Fonts.

void CFVExporter::SetReportFont(IFont* font) {
    m_reportFont = font;
}

void CFVExporter::SetGridFont(IFont* font) {
    m_gridFont = font;
}

void CFVExporter::AddFont(IFont* font) {
    // Fonts are told apart by object, not by looks, so two equal fonts get two entries. The list
    // holds a reference, which keeps the pointers used as map keys valid.
    if (!font || m_fontIndex.count(font))
        return;
    m_fontIndex.emplace(font, int(m_fonts.size()));
    m_fonts.emplace_back(font);
}

int CFVExporter::IndexOfFont(IFont* font) const {
    auto found = m_fontIndex.find(font);
    return found == m_fontIndex.end() ? -1 : found->second;
}

// Rows and cells.

int CFVExporter::SectionRowHeight(int row) const {
    // A row needs its lower edge too: with edges at 0, 20 and 45, row 1 is 25 high and row 2 gives
    // 0.
    if (row < 0 || size_t(row) + 1 >= m_sectionRows.size())
        return 0;
    return m_sectionRows[row + 1].y - m_sectionRows[row].y;
}

void CFVExporter::BeginGrid(int, COLORREF) {
    m_inGrid = true;
}

void CFVExporter::EndGrid() {
    m_inGrid = false;
}

void CFVExporter::WriteCell(const CFVExportControl& control) {
    WriteCellText(control.GetDisplayText(), control.GetTextAlign(), control.GetWordWrap(),
                  control.GetEndEllipsis());
}

CString CFVExporter::ExportFileName(const char* extension) const {
    CComBSTR name;
    if (m_option)
        m_option->get_FileName(&name);
    if (name.Length() == 0)
        throw FVReuse::CFVException(FVReuse::IDS_FV_NO_FILE_NAME);
    return WithDefaultExtension(name.ToCString(), extension);
}

CString WithDefaultExtension(const CString& path, const char* extension) {
    const std::string_view text = path.view();
    const size_t slash = text.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    // Only the part after the last '/' is looked at, so "a.b/list" still gets the extension while
    // "list.old" stays as it is. A path without a file name is returned unchanged.
    if (name.empty() || name.find('.') != std::string_view::npos)
        return path;
    return path + "." + extension;
}

std::unique_ptr<CFVExporter> CreateExporter(FVExportType type) {
    switch (type) {
    case fvetXLS:
        return MakeXlsExporter();
    case fvetTXT:
        return MakeTxtExporter();
    case fvetHTM:
        return MakeHtmExporter();
    case fvetCSV:
        return MakeCsvExporter();
    default:
        throw FVReuse::CFVException(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED);
    }
}

} // namespace fvegn
