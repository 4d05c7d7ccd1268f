/*
 * Takes one report section through a generation pass: it fires SectionFormat, decides on page
 * breaks, measures the controls and hands the section to the output job in slices, which are drawn
 * or written as export rows. The base class fixes that sequence, while the derived classes supply
 * measuring, drawing and the answers about free room, followers and permission to print. Page
 * headers and footers replace the sequence with a single placement and no breaks. Placement uses
 * the measured height, so measuring has to come first. Exporting works from a table built
 * beforehand, whose rows each placement writes with the colours and visibility of that moment.
 */
#include "engine/generate/SectionLayout.h"

#include "engine/generate/Canvas.h"
#include "engine/generate/ColumnAdaptStrategy.h"
#include "engine/generate/DetailGridLayout.h"
#include "engine/generate/LayoutReads.h"
#include "engine/generate/OutputJob.h"
#include "engine/generate/ReportLayout.h"
#include "engine/model/Controls.h"
#include "engine/model/Font.h"
#include "engine/output/Exporter.h"

#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

#include "platform/gdi/Rects.h"

#include <algorithm>

namespace fvegn {

namespace {

template <class I> CComPtr<I> As(IFVSection* section) {
    // Stays null for a null section or one without the interface, so callers test the result
    // before using it.
    CComPtr<I> result;
    if (section)
        section->QueryInterface(&result);
    return result;
}

// What report headers and footers share: KeepTogether, NewPage and RepeatOnPage.
template <class I>
void ReadBreakSettings(I* section, bool& keepTogether, FVNewPageStyle& newPage, bool& repeat) {
    // Both flags start at FALSE, so a getter that fails without writing leaves the setting off.
    BOOL keep = FALSE;
    BOOL repeatOnPage = FALSE;
    section->get_KeepTogether(&keep);
    section->get_NewPage(&newPage);
    section->get_RepeatOnPage(&repeatOnPage);
    keepTogether = keep != FALSE;
    repeat = repeatOnPage != FALSE;
}

bool ContainsSubReport(CFVControls* controls) {
    // The walk has no early exit; |= keeps an earlier hit when later controls are of other types.
    // Null controls count as holding no sub-report.
    bool found = false;
    if (controls)
        controls->ForEach([&](CFVControl& control) { found |= control.Type() == fvctSubReport; });
    return found;
}

} // namespace

// The base.

CFVSectionLayout::CFVSectionLayout(CFVOutputJob& job, CFVLayoutNode* parent, IFVSection* section)
    : CFVLayoutNode(job, parent), m_section(section) {
    CComBSTR name;
    if (section && SUCCEEDED(section->get_Name(&name)))
        m_name = BstrToCString(name);
}

CFVSectionLayout::~CFVSectionLayout() = default;

bool CFVSectionLayout::IsSectionVisible() const {
    BOOL visible = TRUE;
    // Only a successful read of FALSE hides the section; a missing section or a failed read counts
    // as visible.
    return !m_section || FAILED(m_section->get_Visible(&visible)) || visible != FALSE;
}

void CFVSectionLayout::ComputeHeight() {
    double height = 0;
    if (m_section)
        m_section->get_Height(&height);
    // The design height stays as the reference for growth, while m_height starts equal to it and
    // is replaced by measuring.
    m_designHeight = Job().InchesToPixelsY(height);
    m_height = m_designHeight;
}

void CFVSectionLayout::Generate() {
    CFVOutputJob& job = Job();
    // A handler may change the section, or hide it for this occurrence.
    job.FireEvent(DISPID_FVREPORT_SECTIONFORMAT, m_section);
    if (!IsSectionVisible() || !CanPrint())
        return;
    // The flag describes this occurrence alone, so the previous one's break must be cleared before
    // the break logic reads it.
    m_brokePage = false;
    BreakBeforeAndMeasure();
    m_printing = true;
    Print();
    m_printing = false;
    BreakAfter();
}

bool CFVSectionLayout::NeedsClip() const {
    for (int i = 0; i < GetRowCount(); ++i) {
        if (const CFVControlRow* row = GetRow(i); row && row->Overflows())
            return true;
    }
    return false;
}

bool CFVSectionLayout::DependsOnPagePosition() const {
    for (int i = 0; i < GetRowCount(); ++i) {
        if (const CFVControlRow* row = GetRow(i); row && row->DependsOnPagePosition())
            return true;
    }
    return false;
}

bool CFVSectionLayout::IsAtTop() const {
    return Job().IsAtBandTop();
}

bool CFVSectionLayout::NeedsBreakBefore() const {
    // The break is dropped at the top, where it would leave an empty page behind.
    return (m_newPage == fvnpsBefore || m_newPage == fvnpsBeforeAfter) && !IsAtTop();
}

void CFVSectionLayout::NewPage() {
    Job().NewPage();
}

void CFVSectionLayout::StartNewPage() {
    NewPage();
}

void CFVSectionLayout::MoveOn() {
    // The hooks run on both sides of a break forced by lack of room. Explicit NewPage breaks do
    // not pass through here and so run neither hook.
    BeforeNewPage();
    StartNewPage();
    AfterNewPage();
}

void CFVSectionLayout::BreakBeforeAndMeasure() {
    const bool breaks = !Job().PageBreaksSuspended();
    // The explicit break comes before measuring, because a height may depend on the position on
    // the page. It also rules out the second break below, so this step opens at most one page.
    if (breaks && NeedsBreakBefore()) {
        NewPage();
        m_brokePage = true;
    }
    Measure();
    // Kept together: to a new page when it does not fit, unless the page is fresh already.
    if (!breaks || m_brokePage || !m_keepTogether || IsAtTop())
        return;
    // The comparison is strict: a section 200 high stays where 200 are free, and one 201 high
    // moves on. One taller than a whole page moves once and is then split by Print.
    if (GetFreeHeight() < GetHeight()) {
        MoveOn();
        m_brokePage = true;
        // Measured where the section no longer goes.
        if (DependsOnPagePosition())
            Measure();
    }
}

void CFVSectionLayout::BreakAfter() {
    if (Job().PageBreaksSuspended())
        return;
    // Without a follower the break would end the output with an empty page.
    if ((m_newPage == fvnpsAfter || m_newPage == fvnpsBeforeAfter) && HasFollower())
        NewPage();
}

void CFVSectionLayout::Print() {
    CFVOutputJob& job = Job();
    BeforePrint();
    const bool clip = NeedsClip();
    // The height is read once, so all slices belong to the same layout even when pages change in
    // between. With a height of 0 the loop never runs and nothing is placed, though BeforePrint
    // has been called.
    const int height = GetHeight();
    int remaining = height;
    while (remaining > 0) {
        if (GetFreeHeight() <= 0) {
            // While a page starts or ends the section is cut at the page's end.
            if (job.PageBreaksSuspended())
                return;
            MoveOn();
            // A fresh page without room can never take the section.
            if (GetFreeHeight() <= 0)
                job.ThrowNoRoomOnPage();
        }
        // The last argument is how much of the section earlier slices showed. A section 250 high
        // with 100 free here and 200 on the next page is placed as 100 at offset 0, then, after
        // moving on, as 150 at offset 100.
        const int part = std::min(GetFreeHeight(), remaining);
        job.PlaceSection(part, height, clip, height - remaining);
        // A measuring run takes up the room without any output. An export writes its rows at the
        // first slice and returns, since looping on would write the same rows again for each
        // further page.
        if (!job.IsMeasuring()) {
            if (!job.IsCanvasOutput()) {
                ExportRows();
                return;
            }
            Draw();
        }
        remaining -= part;
        if (job.PageBreaksSuspended())
            return;
    }
}

// Export.

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// The control layout behind an exported control of a table (tables hold control layouts only).
const CFVControlLayout& LayoutOf(const CFVExportControl* control) {
    return *static_cast<const CFVControlLayout*>(control);
}

} // namespace

COLORREF CFVSectionLayout::GetBackColor() const {
    return TranslatedColor(
        ReadProperty<OLE_COLOR>(m_section.p, &IFVSection::get_BackColor, OLE_COLOR(kWhite)));
}

std::vector<const CFVControlLayout*>
CFVSectionLayout::ExportedControls(const CFVExporter& exporter, const CFVControlRow& row) const {
    // The pointers are borrowed from the row, which keeps ownership. Visibility is tested at the
    // time of the call, so a control hidden while the table is built gets no cells in it.
    std::vector<const CFVControlLayout*> controls;
    for (const auto& control : row.Controls()) {
        if (exporter.ExportsControlType(control->ControlType()) && control->IsShown())
            controls.push_back(control.get());
    }
    return controls;
}

void CFVSectionLayout::AddExportColumnEdges(CFVExporter& exporter) {
    // The shift and the choice of rows and controls must match BuildExportTable, or a control's
    // edges there would have no matching export columns.
    const int dx = ExportOffsetX();
    for (int i = 0; i < GetRowCount(); ++i) {
        const CFVControlRow* row = GetRow(i);
        if (!row || !ExportsRow(i))
            continue;
        for (const CFVControlLayout* control : ExportedControls(exporter, *row)) {
            exporter.AddColumnEdge(control->Rect().left + dx, 0, fvcekPlain);
            exporter.AddColumnEdge(control->Rect().right + dx, 0, fvcekPlain);
        }
    }
}

void CFVSectionLayout::BuildExportTable(CFVExporter& exporter) {
    const int dx = ExportOffsetX();
    std::vector<FVExportTableRow> rows;
    m_exportRowSources.clear();
    for (int i = 0; i < GetRowCount(); ++i) {
        const CFVControlRow* row = GetRow(i);
        if (!row || !ExportsRow(i))
            continue;
        FVExportTableRow& added = rows.emplace_back();
        added.rect = row->Rect();
        OffsetRect(&added.rect, dx, 0);
        for (const CFVControlLayout* control : ExportedControls(exporter, *row)) {
            RECT rect = control->Rect();
            OffsetRect(&rect, dx, 0);
            added.controls.push_back({control, rect});
        }
        // Keeps the sources parallel to the table's input rows: if rows 0 and 2 of three are
        // exported, the list is {0, 2}, and input row 1 leads back to GetRow(2).
        m_exportRowSources.push_back(i);
    }
    // The table is built on the design height, so growth during a pass does not change its rows.
    m_exportTable.Build(exporter, m_designHeight, ExportRowEdgeKind(), rows);
}

void CFVSectionLayout::PrepareExportStyles(CFVExporter& exporter) {
    // Relies on the sources BuildExportTable recorded; called before it, this would register no
    // fonts or styles.
    for (int source : m_exportRowSources) {
        const CFVControlRow* row = GetRow(source);
        if (!row)
            continue;
        exporter.AddFont(UsingOleFont(row->Font()));
        for (const CFVControlLayout* control : ExportedControls(exporter, *row)) {
            exporter.PrepareControlStyle(*control, *this);
            exporter.AddFont(control->GetFont());
        }
    }
}

void CFVSectionLayout::ExportRows() {
    CFVExporter* exporter = Job().Exporter();
    if (!exporter || m_exportTable.RowCount() == 0)
        return;
    // The rows' colours as they are for this placement (alternating rows change them).
    m_exportRowColors.clear();
    for (int source : m_exportRowSources) {
        const CFVControlRow* row = GetRow(source);
        // A missing row still adds an entry, because cells find their colour by index and a gap
        // would shift all later ones.
        m_exportRowColors.push_back(row ? row->ReadBackColor() : kWhite);
    }
    exporter->SetSectionRows(m_exportTable.RowEdges());
    exporter->BeginSection(*this);
    for (int row = 0; row < m_exportTable.RowCount(); ++row)
        ExportRow(*exporter, row);
}

void CFVSectionLayout::ExportRow(CFVExporter& exporter, int row) {
    // Fetched once per row, since it describes the next export row; NoteExportRow at the end
    // reports that row as written.
    const FVExportOverlay* overlay = ExportOverlay();
    const auto overlaid = [overlay](int column) {
        return overlay && (*overlay)[size_t(column)].what != FVExportOverlayCell::kNone;
    };
    // A span of the section's own ends where a header occupying columns begins.
    const auto cut = [&](int first, int last) {
        // Returns the last column before the first overlaid one: a span from 2 to 6 with a header
        // at column 5 ends at 4. The first column is not tested, because the caller has already
        // handled overlaid columns. Without an overlay the span keeps its full width.
        for (int column = first + 1; overlay && column <= last; ++column) {
            if (overlaid(column))
                return column - 1;
        }
        return last;
    };
    const auto writeControl = [&](const CFVExportControl* control, const FVExportCell& span) {
        // Cell and colour are set before the write, as both write calls work on the exporter's
        // current state. The span names the cell being written, then the cell where its control
        // starts, then the last cell it covers.
        exporter.SetCurrentCell(span);
        exporter.SetCurrentColor(control->GetBackColor());
        // A control a handler hid for this placement leaves its cells empty.
        if (LayoutOf(control).IsShown())
            exporter.WriteCell(*control);
        else
            exporter.EmptyCell();
    };
    const int columns = m_exportTable.ColumnCount();
    // Starting at -1 makes no column count as covered until this row has met a span.
    int spanEnd = -1; // the last column the span being written covers in this row
    // Moves the exporter to this row before the first separator, which would otherwise be written
    // with the previous row's cell still current.
    exporter.SetCurrentCell({0, row, 0, row, 0, row});
    for (int column = 0; column < columns; ++column) {
        if (overlaid(column)) {
            const FVExportOverlayCell& over = (*overlay)[size_t(column)];
            // No separator either: the column lies inside a header cell already written, and a
            // separator would divide it.
            if (over.what == FVExportOverlayCell::kSkip)
                continue;
            WriteColumnSeparator(exporter, column, overlay);
            WriteOverlayCell(exporter, row, column, over);
            continue;
        }
        const FVExportTableCell& cell = m_exportTable.At(row, column);
        switch (cell.kind) {
        case fveckOrigin:
            // Suppose a control spans columns 1 to 4 and a header occupies column 3. The span ends
            // at 2, column 2 is passed over as covered, column 3 is the header's, and column 4
            // lies beyond the span end and is written as empty.
            spanEnd = cut(column, cell.lastColumn);
            WriteColumnSeparator(exporter, column, overlay);
            writeControl(cell.owner, {column, row, column, row, spanEnd, cell.lastRow});
            continue;
        case fveckSpanRow: {
            // The offset leads back to the row where the control starts: row 5 with offset 2 gives
            // row 3. The extent is read from that origin cell. The separator is written even when
            // the exporter takes no continuation cells, which keeps the columns aligned.
            const int originRow = row - cell.rowOffset;
            const FVExportTableCell& origin = m_exportTable.At(originRow, column);
            spanEnd = cut(column, origin.lastColumn);
            WriteColumnSeparator(exporter, column, overlay);
            if (exporter.WritesContinuationRows())
                writeControl(cell.owner,
                             {column, row, column, originRow, spanEnd, origin.lastRow});
            continue;
        }
        case fveckCovered:
            if (column <= spanEnd)
                continue;
            // The span was cut short by a header occupying columns: the rest is empty.
            [[fallthrough]];
        case fveckEmpty:
            WriteColumnSeparator(exporter, column, overlay);
            exporter.SetCurrentCell({column, row, column, row, column, row});
            // A negative colour row means that no row of controls lies behind the cell, which is
            // then white.
            exporter.SetCurrentColor(cell.colorRow >= 0 ? m_exportRowColors[size_t(cell.colorRow)]
                                                        : kWhite);
            exporter.EmptyCell();
            continue;
        }
    }
    // Closes the row. The column passed is one past the last, so an override must not use it as an
    // index into the table or the overlay.
    WriteColumnSeparator(exporter, columns, overlay);
    exporter.EndRow(*this);
    NoteExportRow();
}

void CFVSectionLayout::WriteOverlayCell(CFVExporter& exporter, int row, int column,
                                        const FVExportOverlayCell& over) {
    switch (over.what) {
    case FVExportOverlayCell::kCell: {
        // The control belongs to the header's table, but the cell is given this section's row and
        // column, and it spans one row because this form serves exporters without spans.
        const CFVExportControl* control = over.cell.owner;
        exporter.SetCurrentCell({column, row, column, row, over.cell.lastColumn, row});
        exporter.SetCurrentColor(control->GetBackColor());
        exporter.WriteCell(*control);
        return;
    }
    case FVExportOverlayCell::kBlock:
        // The last row is inclusive: a block of 3 rows starting at row 4 ends at row 6.
        exporter.SetCurrentCell({column, row, column, row, over.lastColumn, row + over.rows - 1});
        exporter.SetCurrentColor(over.color);
        over.header->WriteExportBlock(exporter);
        return;
    default:
        // Reached for kEmpty alone, as ExportRow deals with kNone and kSkip before calling.
        exporter.SetCurrentCell({column, row, column, row, column, row});
        exporter.SetCurrentColor(over.color);
        exporter.EmptyCell();
        return;
    }
}

void CFVSectionLayout::WriteColumnSeparator(CFVExporter& exporter, int, const FVExportOverlay*) {
    exporter.WriteSeparator();
}

// Report sections.

CFVReportSectionLayout::CFVReportSectionLayout(CFVReportLayout& report, IFVSection* section,
                                               CFVControls* controls)
    : CFVSectionLayout(report.Job(), &report, section), m_report(report) {
    ComputeHeight();
    BOOL canGrow = FALSE;
    BOOL canShrink = FALSE;
    section->get_CanGrow(&canGrow);
    section->get_CanShrink(&canShrink);
    CComPtr<IFVFont> font;
    section->get_Font(&font);
    // The row takes the grid's layout here, so that layout has to exist before any report
    // section's is constructed. The section itself must not be null, as its properties are read
    // without a test.
    m_row = std::make_unique<CFVControlRow>(Job(), this, CFVControlRow::kSectionRow, section,
                                            nullptr, font, canGrow != FALSE, canShrink != FALSE,
                                            report.GridLayout(), false);
    m_row->AddControls(controls);
}

void CFVReportSectionLayout::PrepareLayout() {
    CFVOutputJob& job = Job();
    const RECT band = job.GetBandRect();
    const FVPageMetrics& metrics = job.Metrics();
    // The body's width on the actual page less the printable width: a page of 1000 with margins of
    // 100 each and a printable width of 700 gives 100.
    const int widthDelta =
        metrics.pageWidth - metrics.leftMargin - metrics.rightMargin - job.PrintableWidth();
    m_row->PlaceControls({0, 0, band.right - band.left, m_designHeight}, widthDelta, 0, true);
}

void CFVReportSectionLayout::Measure() {
    CFVOutputJob& job = Job();
    const RECT band = job.GetBandRect();
    const int width = band.right - band.left;
    const FVPageMetrics& metrics = job.Metrics();
    // Controls anchored right follow the body's width beyond the design page's.
    const int widthDelta =
        metrics.pageWidth - metrics.leftMargin - metrics.rightMargin - job.PrintableWidth();
    const int heightDelta = m_row->LayoutControls({0, 0, width, m_designHeight}, widthDelta);
    // Shrinking stops at zero: a design height of 100 becomes 130 with a delta of 30, and 0 with a
    // delta of -120.
    m_height = std::max(0, m_designHeight + heightDelta);
    // The height change is taken from the clamped height, -100 in the second case rather than
    // -120, so the controls are placed to match the section's real height.
    m_row->PlaceControls({0, 0, width, m_height}, widthDelta, m_height - m_designHeight);
}

void CFVReportSectionLayout::Draw() {
    // The section has been placed by now, so a strategy that suppresses drawing still leaves its
    // room taken.
    if (!StrategyPrints())
        return;
    CFVCanvas& canvas = *Job().Canvas();
    canvas.SelectFont(m_report.ReportFont(), true);
    m_row->DrawRow();
    canvas.RestoreFont();
}

bool CFVReportSectionLayout::CanPrint() const {
    const CFVOutputJob& job = Job();
    // The canvas test comes first because the exporter is asked only for other output, where one
    // has to exist.
    return job.IsCanvasOutput() || !job.Exporter()->OnlyExportDetailGrid();
}

// Page sections.

void CFVPageSectionLayout::Generate() {
    CFVOutputJob& job = Job();
    job.FireEvent(DISPID_FVREPORT_SECTIONFORMAT, m_section);
    if (!IsSectionVisible() || !CanPrint())
        return;
    // One measuring and one placement, with no break before or after. IsPrinting and BrokePage are
    // not updated on this path.
    Measure();
    Place();
    if (job.IsCanvasOutput())
        Draw();
    else
        ExportRows();
}

bool CFVPageSectionLayout::CanPrint() const {
    const CFVOutputJob& job = Job();
    return job.IsCanvasOutput() || job.Exporter()->ExportsPageHeaderFooter();
}

bool CFVPageSectionLayout::StrategyPrints() const {
    const CFVColumnAdaptStrategy* strategy = Job().Strategy();
    // Without a strategy nothing holds the drawing back.
    return !strategy || strategy->PrintsPageSections();
}

void CFVPageHeaderLayout::Place() {
    // Uses the height Measure has just set, so Place must not be called before it.
    Job().PlacePageHeader(m_height, NeedsClip());
}

void CFVPageFooterLayout::Place() {
    Job().PlacePageFooter(m_height, NeedsClip());
}

// Report headers and footers.

CFVReportHeaderFooterLayout::CFVReportHeaderFooterLayout(CFVReportLayout& report,
                                                         IFVSection* section, CFVControls* controls)
    : CFVReportSectionLayout(report, section, controls) {}

int CFVReportHeaderFooterLayout::GetFreeHeight() const {
    // With 500 free and repeated footers needing 80, the section may use 420. The result can fall
    // to zero or below, which Print treats as a full page.
    return Job().GetFreeHeight() - m_report.RepeatedFootersHeight();
}

bool CFVReportHeaderFooterLayout::CanPrint() const {
    if (!CFVReportSectionLayout::CanPrint())
        return false;
    const CFVOutputJob& job = Job();
    // Canvas output, once-only sections and exports with page breaks print every occurrence. What
    // remains is a repeated section in an export without page breaks, where one occurrence is
    // picked.
    if (job.IsCanvasOutput() || !m_repeatOnPage || job.Exporter()->ExportPageBreak())
        return true;
    return IsExportedOccurrence();
}

bool CFVReportHeaderFooterLayout::StrategyPrints() const {
    const CFVColumnAdaptStrategy* strategy = Job().Strategy();
    return !strategy || strategy->PrintsRepeatedSections();
}

CFVReportHeaderLayout::CFVReportHeaderLayout(CFVReportLayout& report, IFVSection* section,
                                             CFVControls* controls)
    : CFVReportHeaderFooterLayout(report, section, controls) {
    CComPtr<IFVReportHeader> header = As<IFVReportHeader>(section);
    // Without the header interface the defaults stand: kept together, no page break, not repeated.
    if (!header)
        return;
    ReadBreakSettings(header.p, m_keepTogether, m_newPage, m_repeatOnPage);
    // A sub-report's height is its own run's: such a section never repeats on every page.
    m_repeatOnPage = m_repeatOnPage && !ContainsSubReport(controls);
}

bool CFVReportHeaderLayout::IsExportedOccurrence() const {
    return m_report.IsFirstPage();
}

bool CFVReportHeaderLayout::HasFollower() const {
    // Any one of the three is enough: with a grid or a once-only footer even the last once-only
    // header breaks after itself.
    return m_report.GridLayout() || m_report.HasOnceOnlyFooters() ||
           !m_report.IsLastOnceOnlyHeader(this);
}

CFVReportFooterLayout::CFVReportFooterLayout(CFVReportLayout& report, IFVSection* section,
                                             CFVControls* controls)
    : CFVReportHeaderFooterLayout(report, section, controls) {
    CComPtr<IFVReportFooter> footer = As<IFVReportFooter>(section);
    if (!footer)
        return;
    ReadBreakSettings(footer.p, m_keepTogether, m_newPage, m_repeatOnPage);
    // Dropped for the same reason as in headers: the room reserved for repeated footers at each
    // page's end needs a height known in advance.
    m_repeatOnPage = m_repeatOnPage && !ContainsSubReport(controls);
    BOOL atBottom = FALSE;
    footer->get_PrintAtBottom(&atBottom);
    // The flag is only stored here; this class's own placement does not look at it.
    m_printAtBottom = atBottom != FALSE;
}

bool CFVReportFooterLayout::IsExportedOccurrence() const {
    // Matches the header's first-page rule from the other end, so an export without page breaks
    // gets the footer after the body.
    return m_report.IsLastPageEnding();
}

bool CFVReportFooterLayout::HasFollower() const {
    // Nothing in the body comes after the last once-only footer, so a break after it is
    // suppressed.
    return !m_report.IsLastOnceOnlyFooter(this);
}

} // namespace fvegn
