#include "engine/generate/SectionLayout.h"

#include "engine/generate/Canvas.h"
#include "engine/generate/ColumnAdaptStrategy.h"
#include "engine/generate/DetailGridLayout.h"
#include "engine/generate/OutputJob.h"
#include "engine/generate/ReportLayout.h"
#include "engine/model/Controls.h"
#include "engine/model/Font.h"

#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

#include "reuse/FVException.h"

#include <algorithm>

namespace fvegn {

namespace {

template <class I> CComPtr<I> As(IFVSection* section) {
    CComPtr<I> result;
    if (section)
        section->QueryInterface(&result);
    return result;
}

// What report headers and footers share: KeepTogether, NewPage and RepeatOnPage.
template <class I>
void ReadBreakSettings(I* section, bool& keepTogether, FVNewPageStyle& newPage, bool& repeat) {
    BOOL keep = FALSE;
    BOOL repeatOnPage = FALSE;
    section->get_KeepTogether(&keep);
    section->get_NewPage(&newPage);
    section->get_RepeatOnPage(&repeatOnPage);
    keepTogether = keep != FALSE;
    repeat = repeatOnPage != FALSE;
}

bool ContainsSubReport(CFVControls* controls) {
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
    return !m_section || FAILED(m_section->get_Visible(&visible)) || visible != FALSE;
}

void CFVSectionLayout::ComputeHeight() {
    double height = 0;
    if (m_section)
        m_section->get_Height(&height);
    m_designHeight = Job().InchesToPixelsY(height);
    m_height = m_designHeight;
}

void CFVSectionLayout::Generate() {
    CFVOutputJob& job = Job();
    // A handler may change the section, or hide it for this occurrence.
    job.FireEvent(DISPID_FVREPORT_SECTIONFORMAT, m_section);
    if (!IsSectionVisible() || !CanPrint())
        return;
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
    return (m_newPage == fvnpsBefore || m_newPage == fvnpsBeforeAfter) && !IsAtTop();
}

void CFVSectionLayout::NewPage() {
    Job().NewPage();
}

void CFVSectionLayout::StartNewPage() {
    NewPage();
}

void CFVSectionLayout::MoveOn() {
    BeforeNewPage();
    StartNewPage();
    AfterNewPage();
}

void CFVSectionLayout::BreakBeforeAndMeasure() {
    const bool breaks = !Job().PageBreaksSuspended();
    if (breaks && NeedsBreakBefore()) {
        NewPage();
        m_brokePage = true;
    }
    Measure();
    // Kept together: to a new page when it does not fit, unless the page is fresh already.
    if (!breaks || m_brokePage || !m_keepTogether || IsAtTop())
        return;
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
    if ((m_newPage == fvnpsAfter || m_newPage == fvnpsBeforeAfter) && HasFollower())
        NewPage();
}

void CFVSectionLayout::Print() {
    CFVOutputJob& job = Job();
    BeforePrint();
    const bool clip = NeedsClip();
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
                throw FVReuse::CFVException(FVReuse::IDS_FV_PAGE_TOO_SMALL);
        }
        const int part = std::min(GetFreeHeight(), remaining);
        job.PlaceSection(part, height, clip, height - remaining);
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
    m_row = std::make_unique<CFVControlRow>(Job(), this, CFVControlRow::kSectionRow, section,
                                            nullptr, font, canGrow != FALSE, canShrink != FALSE,
                                            report.GridLayout(), false);
    m_row->AddControls(controls);
}

void CFVReportSectionLayout::PrepareLayout() {
    CFVOutputJob& job = Job();
    const RECT band = job.GetBandRect();
    const FVPageMetrics& metrics = job.Metrics();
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
    m_height = std::max(0, m_designHeight + heightDelta);
    m_row->PlaceControls({0, 0, width, m_height}, widthDelta, m_height - m_designHeight);
}

void CFVReportSectionLayout::Draw() {
    if (!StrategyPrints())
        return;
    CFVCanvas& canvas = *Job().Canvas();
    canvas.SelectFont(m_report.ReportFont(), true);
    m_row->DrawRow();
    canvas.RestoreFont();
}

bool CFVReportSectionLayout::CanPrint() const {
    // An export asks its exporter whether it writes report sections (export pass).
    return Job().IsCanvasOutput();
}

// Page sections.

void CFVPageSectionLayout::Generate() {
    CFVOutputJob& job = Job();
    job.FireEvent(DISPID_FVREPORT_SECTIONFORMAT, m_section);
    if (!IsSectionVisible() || !CanPrint())
        return;
    Measure();
    Place();
    if (job.IsCanvasOutput())
        Draw();
    else
        ExportRows();
}

bool CFVPageSectionLayout::CanPrint() const {
    // An export asks its exporter whether it writes page headers and footers (export pass).
    return Job().IsCanvasOutput();
}

bool CFVPageSectionLayout::StrategyPrints() const {
    const CFVColumnAdaptStrategy* strategy = Job().Strategy();
    return !strategy || strategy->PrintsPageSections();
}

void CFVPageHeaderLayout::Place() {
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
    return Job().GetFreeHeight() - m_report.RepeatedFootersHeight();
}

bool CFVReportHeaderFooterLayout::StrategyPrints() const {
    const CFVColumnAdaptStrategy* strategy = Job().Strategy();
    return !strategy || strategy->PrintsRepeatedSections();
}

CFVReportHeaderLayout::CFVReportHeaderLayout(CFVReportLayout& report, IFVSection* section,
                                             CFVControls* controls)
    : CFVReportHeaderFooterLayout(report, section, controls) {
    CComPtr<IFVReportHeader> header = As<IFVReportHeader>(section);
    if (!header)
        return;
    ReadBreakSettings(header.p, m_keepTogether, m_newPage, m_repeatOnPage);
    // A sub-report's height is its own run's: such a section never repeats on every page.
    m_repeatOnPage = m_repeatOnPage && !ContainsSubReport(controls);
}

bool CFVReportHeaderLayout::HasFollower() const {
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
    m_repeatOnPage = m_repeatOnPage && !ContainsSubReport(controls);
    BOOL atBottom = FALSE;
    footer->get_PrintAtBottom(&atBottom);
    m_printAtBottom = atBottom != FALSE;
}

bool CFVReportFooterLayout::HasFollower() const {
    return !m_report.IsLastOnceOnlyFooter(this);
}

} // namespace fvegn
