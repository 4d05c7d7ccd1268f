// Layout and drawing of the own report on a printer or preview context, in its text mapping
// (logical units are device units). Millimetres become device units through hundredths of a
// millimetre at the attribute context's resolution, each length bounded by the longest paper
// first, so that no length, and no sum of a page's lengths, leaves an int. Pens, brushes and fonts
// live for one part, cell or column.

#include "app/printing/Report.h"

#include "platform/base/CheckedMath.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr UINT kBandFormat = DT_SINGLELINE | DT_VCENTER | DT_EXTERNALLEADING;       // 0x224
constexpr UINT kPageHeaderFormat = DT_SINGLELINE | DT_BOTTOM | DT_EXTERNALLEADING; // 0x228
constexpr UINT kPageFooterFormat = DT_SINGLELINE | DT_TOP | DT_EXTERNALLEADING;    // 0x220
constexpr UINT kWrapFormat = DT_WORDBREAK | DT_EXTERNALLEADING;                   // 0x210
constexpr UINT kPartAlign[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
// The font request of every part: stroke precision, draft quality, a variable-pitch sans face.
constexpr BYTE kStrokeOutputPrecision = 3; // OUT_STROKE_PRECIS
constexpr BYTE kStrokeClipPrecision = 2;   // CLIP_STROKE_PRECIS
constexpr BYTE kDraftQuality = 1;          // DRAFT_QUALITY
constexpr BYTE kVariableSwiss = 0x22;      // VARIABLE_PITCH | FF_SWISS
// A page count the print info can hold (0xFFFF means "not known").
constexpr int kMostReportPages = 0xFFFE;
// Farther than anything a page shows, in device units, yet far from int's limits: stacks of header
// rows are cut to it, so that coordinates added to them stay ints.
constexpr long long kFarOffPage = 1 << 28;

int OffPageBounded(long long offset) {
    return int(std::clamp(offset, -kFarOffPage, kFarOffPage));
}

UINT AlignFormat(int alignment) {
    return alignment == 1 ? DT_CENTER : alignment == 2 ? DT_RIGHT : DT_LEFT;
}

SIZE MillimetresToDevice(CDC* dc, int x, int y) {
    SIZE size{BoundedMillimetres(x) * 100, BoundedMillimetres(y) * 100};
    dc->HIMETRICtoDP(&size);
    return size;
}

int MillimetresDown(CDC* dc, int mm) {
    return MillimetresToDevice(dc, 0, mm).cy;
}

// A font of a style, created for the context and deleted with the object.
class ReportFont {
public:
    ReportFont(CDC* dc, const PrintObject& style) {
        const int size = BoundedFontSize(style.m_nSize);
        const int height = -MulDiv(size, dc->GetDeviceCaps(LOGPIXELSY), 72);
        m_font.CreateFont(height, 0, 0, 0, style.m_bBold ? FW_BOLD : FW_NORMAL,
                          BYTE(style.m_bItalic != 0), BYTE(style.m_bUnderline != 0), 0,
                          GB2312_CHARSET, kStrokeOutputPrecision, kStrokeClipPrecision, kDraftQuality,
                          kVariableSwiss, style.m_strFaceName);
        m_dc = dc;
        m_old = dc->SelectObject(&m_font);
    }
    ~ReportFont() { m_dc->SelectObject(m_old); }
    ReportFont(const ReportFont&) = delete;
    ReportFont& operator=(const ReportFont&) = delete;

private:
    CDC* m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

// A solid pen selected for its lifetime.
class ReportPen {
public:
    ReportPen(CDC* dc, int width, COLORREF color) : m_dc(dc), m_pen(PS_SOLID, width, color) {
        m_old = dc->SelectObject(&m_pen);
    }
    ~ReportPen() { m_dc->SelectObject(m_old); }
    ReportPen(const ReportPen&) = delete;
    ReportPen& operator=(const ReportPen&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old = nullptr;
};

} // namespace

const PrintObject& Report::StyleOf(ReportStyleKind kind, const PrintObject& own) const {
    return m_bUnified[kind] ? m_unified[kind] : own;
}

void Report::ApplyMargins(CDC* dc, RECT& rect) const {
    const SIZE topLeft = MillimetresToDevice(dc, m_nLeftMargin, m_nTopMargin);
    const SIZE bottomRight = MillimetresToDevice(dc, m_nRightMargin, m_nBottomMargin);
    rect.left += topLeft.cx;
    rect.top += topLeft.cy;
    rect.right -= bottomRight.cx;
    rect.bottom -= bottomRight.cy;
}

int Report::DistanceDown(CDC* dc, int mm) const {
    return std::min(MillimetresDown(dc, mm), m_nDistanceCap);
}

// Distances give way to the body: when they would leave no room for one body row after the
// bands and the table header, the longest are cut to one length, so that together they take
// only the room that is left and the title, header and a row stay on the page.
// The room is what the page leaves the distances and the body.
void Report::FitDistances(CDC* dc, long long room) {
    const int mm[5] = {m_nDistanceA, m_nDistanceB, m_nDistanceC, m_nDistanceD, m_nDistanceE};
    long long distances[5];
    long long total = 0;
    for (int i = 0; i < 5; ++i)
        total += distances[i] = MillimetresDown(dc, mm[i]);
    const long long allowed = std::max(0LL, room - m_nBodyRowHeight);
    if (total <= allowed)
        return;
    // The largest cap whose cut distances still fit.
    long long low = 0, high = *std::max_element(distances, distances + 5);
    while (low < high) {
        const long long cap = (low + high + 1) / 2;
        long long sum = 0;
        for (long long d : distances)
            sum += std::min(d, cap);
        if (sum <= allowed)
            low = cap;
        else
            high = cap - 1;
    }
    m_nDistanceCap = int(low);
}

int Report::DrawBand(CDC* dc, CPrintInfo* info, RECT& rect, PrintObject (&parts)[3],
                     int distanceMm, ReportStyleKind kind, bool draw) {
    rect.top += DistanceDown(dc, distanceMm);
    CString texts[3];
    int height = 0;
    for (int i = 0; i < 3; ++i) {
        texts[i] = parts[i].m_strText;
        ExpandMacros(texts[i], info);
        if (texts[i].IsEmpty())
            continue;
        ReportFont font(dc, StyleOf(kind, parts[i]));
        height = std::max<int>(height, dc->GetTextExtent(texts[i]).cy);
    }
    RECT band{rect.left, rect.top, rect.right, rect.top + height};
    rect.top += height;
    if (!draw)
        return height;
    for (int i = 0; i < 3; ++i) {
        if (texts[i].IsEmpty())
            continue;
        const PrintObject& style = StyleOf(kind, parts[i]);
        ReportFont font(dc, style);
        const COLORREF oldColor = dc->SetTextColor(style.m_color);
        RECT cell = band;
        dc->DrawText(texts[i], &cell, kBandFormat | kPartAlign[i]);
        dc->SetTextColor(oldColor);
    }
    return height;
}

int Report::DrawTitle(CDC* dc, CPrintInfo* info, RECT& rect) {
    return DrawBand(dc, info, rect, m_title.m_parts, m_nDistanceA, kTitleStyle, true);
}

int Report::DrawBrow(CDC* dc, CPrintInfo* info, RECT& rect) {
    return DrawBand(dc, info, rect, m_brow.m_parts, m_nDistanceB, kBrowStyle, true);
}

int Report::DrawFootnote(CDC* dc, CPrintInfo* info, RECT& rect) {
    return DrawBand(dc, info, rect, m_footnote.m_parts, m_nDistanceD, kFootnoteStyle, true);
}

template <class Band>
void Report::DrawPageBand(CDC* dc, CPrintInfo* info, Band& band, int tableRight, bool header) {
    if (!band.m_bShown)
        return;
    const RECT& page = info->m_rectDraw;
    const SIZE topLeft = MillimetresToDevice(dc, m_nLeftMargin, m_nTopMargin);
    const SIZE bottomRight = MillimetresToDevice(dc, m_nRightMargin, m_nBottomMargin);
    const int left = page.left + topLeft.cx;
    const int right = band.m_bSpanToTable ? tableRight : page.right - bottomRight.cx;
    RECT area = header ? RECT{left, 0, right, topLeft.cy}
                       : RECT{left, page.bottom - bottomRight.cy, right, page.bottom};
    if (band.m_bSeparator && band.m_nLineWidth > 0) {
        ReportPen pen(dc, band.m_nLineWidth, band.m_lineColor);
        const int y = header ? area.bottom : area.top;
        dc->MoveTo(left, y);
        dc->LineTo(right, y);
        if (!header)
            area.top += 3 + band.m_nLineWidth / 2;
    }
    for (int i = 0; i < 3; ++i) {
        CString text = band.m_parts[i].m_strText;
        ExpandMacros(text, info);
        if (text.IsEmpty())
            continue;
        ReportFont font(dc, band.m_parts[i]);
        const COLORREF oldColor = dc->SetTextColor(band.m_parts[i].m_color);
        RECT cell = area;
        dc->DrawText(text, &cell, (header ? kPageHeaderFormat : kPageFooterFormat) | kPartAlign[i]);
        dc->SetTextColor(oldColor);
    }
}

void Report::DrawPageHeader(CDC* dc, CPrintInfo* info, int tableRight) {
    DrawPageBand(dc, info, m_pageHeader, tableRight, true);
}

void Report::DrawPageFooter(CDC* dc, CPrintInfo* info, int tableRight) {
    DrawPageBand(dc, info, m_pageFooter, tableRight, false);
}

void Report::BeginPrinting(CDC* dc, CPrintInfo* info) {
    RECT page{0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
    dc->DPtoLP(&page);
    info->m_rectDraw = page;
    RECT work = page;
    ApplyMargins(dc, work);

    m_nDistanceCap = INT_MAX;
    long long distances = 0;
    for (int distance : {m_nDistanceA, m_nDistanceB, m_nDistanceC, m_nDistanceD, m_nDistanceE})
        distances += MillimetresDown(dc, distance);
    long long available = work.bottom - work.top - distances;
    // The bands' own heights; the routines move the working rectangle by their distances too,
    // which the sum above has already counted.
    available -= DrawBand(dc, info, work, m_title.m_parts, m_nDistanceA, kTitleStyle, false);
    available -= DrawBand(dc, info, work, m_brow.m_parts, m_nDistanceB, kBrowStyle, false);
    available -= DrawBand(dc, info, work, m_footnote.m_parts, m_nDistanceD, kFootnoteStyle, false);
    m_nHeaderDepth = GetMaxDepth();
    m_nHeaderRowHeight = MillimetresDown(dc, m_nHeaderRowHeightMm);
    available -= 1LL * m_nHeaderRowHeight * m_nHeaderDepth;

    // A body row is at least a millimetre high, and every page holds at least one row and no more
    // rows than its whole height holds.
    m_nBodyRowHeight = std::max(1, MillimetresDown(dc, std::max(1, m_nBodyRowHeightMm)));
    if (available < m_nBodyRowHeight)
        FitDistances(dc, available + distances);
    const long long pageRows = std::max<long long>(1, (page.bottom - page.top) / m_nBodyRowHeight);
    m_nRowsPerPage = int(std::clamp(available / m_nBodyRowHeight, 1LL, pageRows));
    const size_t rows = m_bodyRows.size();
    const size_t pages = std::max<size_t>(1, (rows + size_t(m_nRowsPerPage) - 1) / size_t(m_nRowsPerPage));
    info->SetMaxPage(UINT(std::min<size_t>(pages, kMostReportPages)));
    RebuildLeaves();
}

// A width unit is a whole number of device units, the most the room holds, so that the table
// spans whole width units. A table of more width units than the room has device units is
// scaled to the room instead: each column edge at its share of it, rounded down, so that the
// title and the columns still show.
void Report::FitTableWidth(long long totalUnits, int room) {
    room = std::max(0, room);
    m_llTableUnits = std::max(0LL, totalUnits);
    m_nWidthUnit = m_llTableUnits > 0 ? int(room / m_llTableUnits) : 0;
    m_nTableWidth = m_llTableUnits == 0 ? 0
                    : m_nWidthUnit > 0  ? int(m_nWidthUnit * m_llTableUnits)
                                        : room;
}

int Report::ColumnEdge(long long unitsBefore) const {
    unitsBefore = std::clamp(unitsBefore, 0LL, m_llTableUnits);
    if (m_nWidthUnit > 0)
        return int(unitsBefore * m_nWidthUnit);
    if (m_llTableUnits == 0)
        return 0;
    return int(static_cast<__int128>(unitsBefore) * m_nTableWidth / m_llTableUnits);
}

void Report::DrawTableHeader(CDC* dc, RECT& rect) {
    rect.top += DistanceDown(dc, m_nDistanceC);
    const ColumnTree tree = IndexColumns();
    m_nHeaderDepth = tree.maxLevel;
    m_nHeaderRowHeight = MillimetresDown(dc, m_nHeaderRowHeightMm);
    FitTableWidth(tree.totalWidth, rect.right - rect.left);
    m_headerCursor = {rect.left, rect.top, rect.left, rect.top};
    const int headerHeight = OffPageBounded(1LL * m_nHeaderDepth * m_nHeaderRowHeight);
    {
        ReportPen pen(dc, m_nGridLineWidth, m_gridLineColor);
        dc->MoveTo(rect.left, rect.top + headerHeight);
        dc->LineTo(rect.left, rect.top);
        dc->LineTo(rect.left + m_nTableWidth, rect.top);
        DrawHeaderCells(dc, tree);
    }
    rect.top += headerHeight;
}

// Every shown column's cell, placed from the tree: its left edge after the width units of the
// leaves before it, its top one header row per level. A group spans its leaves and one row, a
// leaf reaches the header's bottom. The cursor ends at the header's top right corner.
void Report::DrawHeaderCells(CDC* dc, const ColumnTree& tree) {
    const int headerLeft = m_headerCursor.left;
    const int headerTop = m_headerCursor.top;
    const int headerRight = headerLeft + m_nTableWidth;
    m_headerCursor = {headerRight, headerTop, headerRight, headerTop};
    for (int index : tree.shown) {
        const size_t i = size_t(index);
        const TableHeader& column = *m_columns[i];
        const PrintObject& style = StyleOf(kHeaderStyle, column.m_header);
        const int level = tree.level[i];
        const int top = headerTop + OffPageBounded(1LL * m_nHeaderRowHeight * (level - 1));
        const int left = headerLeft + ColumnEdge(tree.widthBefore[i]);
        const int rows = column.m_bGroup ? 1 : m_nHeaderDepth - level + 1;
        const RECT cell{left, top, headerLeft + ColumnEdge(tree.widthBefore[i] + tree.width[i]),
                        top + OffPageBounded(1LL * m_nHeaderRowHeight * rows)};
        if (cell.right <= cell.left)
            continue;
        if (column.m_headerBack != kNoFill) {
            CBrush brush(column.m_headerBack);
            const RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            dc->FillRect(&inner, &brush);
        }
        dc->MoveTo(cell.left, cell.bottom);
        dc->LineTo(cell.right, cell.bottom);
        dc->LineTo(cell.right, cell.top);
        ReportFont font(dc, style);
        const COLORREF oldColor = dc->SetTextColor(style.m_color);
        const CString& caption = column.m_header.m_strText;
        const SIZE extent = dc->GetTextExtent(caption);
        const int width = cell.right - cell.left;
        const UINT align = AlignFormat(column.m_nHeaderAlign);
        RECT text = cell;
        if (extent.cx > width) {
            // Lines estimated from the width, so that a short wrapped caption sits near the
            // middle of a tall cell.
            const long long offset = cell.top + (cell.bottom - cell.top) / 2 -
                                     1LL * (extent.cx / width) * extent.cy;
            if (offset > cell.top)
                text.top = int(offset);
            dc->DrawText(caption, &text, align | kWrapFormat);
        } else {
            dc->DrawText(caption, &text, align | kBandFormat);
        }
        dc->SetTextColor(oldColor);
    }
}

void Report::DrawBody(CDC* dc, const RECT& r, UINT page) {
    const size_t first = size_t(page - 1) * size_t(m_nRowsPerPage);
    const int top = r.top;
    const int bottom = top + m_nRowsPerPage * m_nBodyRowHeight;
    ReportPen pen(dc, m_nGridLineWidth, m_gridLineColor);
    int x = r.left;
    long long unitsBefore = 0;
    std::vector<POINT> points; // a column's cell edges
    for (size_t leaf = 0; leaf < m_leaves.size(); ++leaf) {
        const TableHeader& column = *m_leaves[leaf];
        unitsBefore += BoundedColumnWidth(column.m_nWidth);
        const int right = r.left + ColumnEdge(unitsBefore);
        // A column the table is scaled past a device unit shows nothing of its own.
        if (right <= x)
            continue;
        const PrintObject& style = StyleOf(kBodyStyle, column.m_body);
        const COLORREF oldColor = dc->SetTextColor(style.m_color);
        CBrush brush(column.m_bodyBack);
        CBrush* oldBrush = dc->SelectObject(&brush);
        ReportFont font(dc, style);
        if (column.m_bodyBack != kNoFill) {
            const RECT inner{x + 1, top + 1, right - 1, bottom - 1};
            dc->FillRect(&inner, &brush);
        }
        // Rows past the data are ruled only when empty rows are drawn.
        const size_t dataRows = first < m_bodyRows.size() ? m_bodyRows.size() - first : 0;
        const int ruled = m_bDrawEmptyRows
                              ? m_nRowsPerPage
                              : int(std::min<size_t>(dataRows, size_t(m_nRowsPerPage)));
        for (int k = 0; k < ruled && size_t(k) < dataRows; ++k) {
            const CString text = GetCellText(int(first + size_t(k)), int(leaf));
            if (text.IsEmpty())
                continue;
            const int y = top + k * m_nBodyRowHeight;
            RECT cell{x, y, right, y + m_nBodyRowHeight};
            const UINT align = AlignFormat(column.m_nBodyAlign);
            if (dc->GetTextExtent(text).cx > right - x) {
                dc->DrawText(text, &cell, align | kWrapFormat);
            } else {
                cell.left += 5;
                cell.right -= 5;
                dc->DrawText(text, &cell, align | kBandFormat);
            }
        }
        // The cells' right and bottom edges as one line: down the right edge, then across each
        // bottom edge from the last row up, going up this column's sides between them. A wide
        // table draws a line a column rather than one a cell.
        if (ruled > 0) {
            points.assign({{right, top}, {right, top + ruled * m_nBodyRowHeight}});
            int side = right;
            for (int k = ruled; k >= 1; --k) {
                const int y = top + k * m_nBodyRowHeight;
                if (k < ruled)
                    points.push_back({side, y});
                side = side == right ? x : right;
                points.push_back({side, y});
            }
            dc->Polyline(points.data(), int(points.size()));
        }
        dc->SelectObject(oldBrush);
        dc->SetTextColor(oldColor);
        x = right;
    }
}

void Report::PrintPage(CDC* dc, CPrintInfo* info) {
    RECT r = info->m_rectDraw;
    ApplyMargins(dc, r);
    const long long total = GetTotalWidth();
    FitTableWidth(total, r.right - r.left);
    // The bands span the table. Without columns it collapses to its left edge, and the bands
    // keep the width between the margins.
    if (total > 0)
        r.right = r.left + m_nTableWidth;
    const int tableRight = r.left + m_nTableWidth;
    if (m_leaves.size() != size_t(GetTotalCols()))
        RebuildLeaves();
    if (m_nRowsPerPage < 1 || m_nBodyRowHeight < 1)
        BeginPrinting(dc, info);
    dc->SetBkMode(TRANSPARENT);
    DrawTitle(dc, info, r);
    DrawBrow(dc, info, r);
    const int headerTop = r.top + DistanceDown(dc, m_nDistanceC);
    DrawTableHeader(dc, r);
    DrawBody(dc, r, std::max<UINT>(1, info->m_nCurPage));
    const int bodyBottom = r.top + m_nRowsPerPage * m_nBodyRowHeight;
    {
        ReportPen pen(dc, m_bBoldOuterBorder ? m_nOuterBorderWidth : m_nGridLineWidth,
                      m_gridLineColor);
        dc->MoveTo(r.left, headerTop);
        dc->LineTo(r.left, bodyBottom);
        dc->LineTo(tableRight, bodyBottom);
        dc->LineTo(tableRight, headerTop);
        dc->LineTo(r.left, headerTop);
    }
    r.top = bodyBottom;
    DrawFootnote(dc, info, r);
    DrawPageHeader(dc, info, r.right);
    DrawPageFooter(dc, info, r.right);
}
