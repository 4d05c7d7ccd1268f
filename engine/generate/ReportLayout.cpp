/*
 * Turns a report into section layouts and drives them through a job's preparation, export set-up
 * and page passes. Build creates the detail grid's layout and one per usable section, and Prepare,
 * BeginExport and RunPass then work on that set. A pass prints the report headers, lets the grid
 * fill pages, and ends with the footers that print once. OnPageStart and OnPageEnd add what
 * belongs to each page around that flow: repeated headers and footers, page header and footer, and
 * the report's page events. The flags m_firstPage, m_inPageEnd and m_lastPageEnding tell these
 * steps where the pass stands.
 */
#include "engine/generate/ReportLayout.h"

#include "engine/generate/DetailGridLayout.h"
#include "engine/generate/LayoutReads.h"
#include "engine/generate/OutputJob.h"
#include "engine/generate/SectionLayout.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/Sections.h"
#include "engine/output/Exporter.h"

#include "fvegn30/FolvoReport.h"

#include "platform/com/Bstr.h"

#include <algorithm>

namespace fvegn {

namespace {

// The job's band is the body's while report sections print: the grid narrows it to its page
// column while it fills pages.
class BodyBand {
public:
    explicit BodyBand(CFVOutputJob& job)
        : m_job(job), m_left(job.BandLeft()), m_right(job.BandRight()) {
        // The old edges were saved by the initializers above, so the destructor puts back the
        // column that was in force, not the full width.
        const RECT band = job.GetBandRect();
        job.SetBand(band.left, band.right);
    }
    ~BodyBand() { m_job.SetBand(m_left, m_right); }
    BodyBand(const BodyBand&) = delete;
    BodyBand& operator=(const BodyBand&) = delete;

private:
    CFVOutputJob& m_job;
    int m_left;
    int m_right;
};

} // namespace

CFVReportLayout::CFVReportLayout(CFVOutputJob& job) : CFVLayoutNode(job, nullptr) {}

CFVReportLayout::~CFVReportLayout() = default;

void CFVReportLayout::Build() {
    CFolvoReport* report = Job().Report();
    m_reportFont = report->Font();
    // A report without a detail grid leaves m_grid null, which is why each later use tests it.
    if (CFVDetailGrid* grid = report->DetailGrid()) {
        m_grid = std::make_unique<CFVDetailGridLayout>(*this, *grid);
        m_grid->Build();
    }
    CFVSections* sections = report->Sections();
    for (size_t i = 0; sections && i < sections->GetCount(); ++i)
        AddSectionLayout(*sections->GetAt(i));
}

// Keeps a layout only for a visible section whose height comes to at least one pixel; one that
// rounds to 0 is dropped here and takes no part in any later step. Of several page headers or page
// footers the first usable one wins.
void CFVReportLayout::AddSectionLayout(CFVSection& section) {
    CFVOutputJob& job = Job();
    IFVSection* object = section.Interface();
    BOOL visible = TRUE;
    object->get_Visible(&visible);
    if (!visible || job.InchesToPixelsY(section.Height()) <= 0)
        return;
    switch (section.Type()) {
    case fvstPageHeader:
        // A sub-report's own page header and footer are never laid out.
        if (!job.IsSubReport() && !m_pageHeader)
            m_pageHeader = std::make_unique<CFVPageHeaderLayout>(*this, object, section.Controls());
        return;
    case fvstReportHeader: {
        // The list chosen by RepeatOnPage holds a plain pointer, while m_reportHeaders owns the
        // layout. Moving the unique_ptr leaves the object where it is, so the pointer stays valid
        // as long as its owner is in m_reportHeaders.
        auto header = std::make_unique<CFVReportHeaderLayout>(*this, object, section.Controls());
        (header->RepeatOnPage() ? m_repeatedHeaders : m_onceHeaders).push_back(header.get());
        m_reportHeaders.push_back(std::move(header));
        return;
    }
    case fvstReportFooter: {
        auto footer = std::make_unique<CFVReportFooterLayout>(*this, object, section.Controls());
        (footer->RepeatOnPage() ? m_repeatedFooters : m_onceFooters).push_back(footer.get());
        m_reportFooters.push_back(std::move(footer));
        return;
    }
    // Any type not named above is laid out as the page footer, so a new section type needs its own
    // case.
    default:
        if (!job.IsSubReport() && !m_pageFooter)
            m_pageFooter = std::make_unique<CFVPageFooterLayout>(*this, object, section.Controls());
        return;
    }
}

void CFVReportLayout::Prepare() {
    m_preparing = true;
    for (auto& header : m_reportHeaders)
        header->PrepareLayout();
    if (m_grid)
        m_grid->Prepare();
    for (auto& footer : m_reportFooters)
        footer->PrepareLayout();
    if (m_pageHeader)
        m_pageHeader->PrepareLayout();
    if (m_pageFooter)
        m_pageFooter->PrepareLayout();
    m_preparing = false;
}

// Visits the sections whose bit is in the mask, in a fixed order that is not the order on paper:
// the page header comes after the report footers.
void CFVReportLayout::ForEachSection(const std::function<void(CFVSectionLayout&)>& function,
                                     int mask) const {
    if (mask & kReportHeaders) {
        for (auto& header : m_reportHeaders)
            function(*header);
    }
    if ((mask & kGridSections) && m_grid)
        m_grid->ForEachSection(function);
    if (mask & kReportFooters) {
        for (auto& footer : m_reportFooters)
            function(*footer);
    }
    if ((mask & kPageHeader) && m_pageHeader)
        function(*m_pageHeader);
    if ((mask & kPageFooter) && m_pageFooter)
        function(*m_pageFooter);
}

int CFVReportLayout::GetExportSectionMask(const CFVExporter& exporter) {
    if (exporter.OnlyExportDetailGrid())
        return kGridSections;
    const int body = kReportHeaders | kReportFooters | kGridSections;
    return exporter.ExportsPageHeaderFooter() ? body | kPageHeader | kPageFooter : body;
}

// The order matters: all column edges are handed over before BuildColumns, and the section tables
// are built after it. The two plain edges span the printable width, so a page of 800 with margins
// of 50 and 50 gives edges at 0 and 700.
void CFVReportLayout::BeginExport(CFVExporter& exporter) {
    const int mask = GetExportSectionMask(exporter);
    const FVPageMetrics& metrics = Job().Metrics();
    exporter.AddColumnEdge(0, 0, fvcekPlain);
    exporter.AddColumnEdge(metrics.pageWidth - metrics.leftMargin - metrics.rightMargin, 0,
                           fvcekPlain);
    if (m_grid)
        m_grid->AddExportColumnEdges(exporter);
    ForEachSection([&](CFVSectionLayout& section) { section.AddExportColumnEdges(exporter); },
                   mask);
    exporter.BuildColumns();
    // The report's font is the first the files name (the HTML export's first style class).
    CComPtr<IFont> reportFont = UsingOleFont(m_reportFont);
    exporter.SetReportFont(reportFont);
    exporter.AddFont(reportFont);
    if (m_grid) {
        CComPtr<IFont> gridFont = UsingOleFont(m_grid->Font());
        exporter.SetGridFont(gridFont);
        exporter.AddFont(gridFont);
        exporter.SetContentRowHeight(m_grid->Content().DesignHeight());
    }
    ForEachSection(
        [&](CFVSectionLayout& section) {
            section.BuildExportTable(exporter);
            exporter.PrepareSectionStyle(section);
            section.PrepareExportStyles(exporter);
        },
        mask);
}

// Compares addresses, so a header that repeats is never the last one here. The empty test comes
// first because back() on an empty vector is undefined.
bool CFVReportLayout::IsLastOnceOnlyHeader(const CFVReportHeaderLayout* header) const {
    return !m_onceHeaders.empty() && m_onceHeaders.back() == header;
}

bool CFVReportLayout::IsLastOnceOnlyFooter(const CFVReportFooterLayout* footer) const {
    return !m_onceFooters.empty() && m_onceFooters.back() == footer;
}

// Returns 0 while OnPageEnd prints these same footers, so no room is held back for them then.
// Otherwise negative heights count as 0: 40, -5 and 20 give 60.
int CFVReportLayout::RepeatedFootersHeight() const {
    if (m_inPageEnd)
        return 0;
    int height = 0;
    for (const CFVReportFooterLayout* footer : m_repeatedFooters)
        height += std::max(0, footer->GetHeight());
    return height;
}

// Lists the parts that repeat on pages, with their heights. A named section shows its name in
// quotes after the kind, an unnamed one the kind alone.
std::vector<FVEveryPagePart> CFVReportLayout::EveryPageParts() const {
    std::vector<FVEveryPagePart> parts;
    const auto add = [&parts](const char* kind, const CFVSectionLayout& section) {
        CComBSTR name;
        section.Section()->get_Name(&name);
        CString caption(kind);
        if (name.Length() > 0)
            caption += "“" + name.ToCString() + "”";
        parts.push_back({caption, std::max(0, section.GetHeight())});
    };
    for (const CFVReportHeaderLayout* header : m_repeatedHeaders)
        add("报表头", *header);
    for (const CFVReportFooterLayout* footer : m_repeatedFooters)
        add("报表尾", *footer);
    if (m_grid) {
        const CFVColumnTitleLayout& title = m_grid->Title();
        if (title.RepeatStyle() == fvrsOnPage || title.RepeatStyle() == fvrsOnPageColumn)
            add("列标题", title);
    }
    return parts;
}

void CFVReportLayout::RunPass() {
    CFVOutputJob& job = Job();
    m_lastPageEnding = false;
    // Must be set before NewPage: while it is true OnPageStart leaves out the repeated headers,
    // which the loop below prints itself. Otherwise they would appear twice on the first page.
    m_firstPage = true;
    job.NewPage();
    // Every report header, the repeated ones too: on the first page they print in order.
    for (auto& header : m_reportHeaders)
        header->Generate();
    m_firstPage = false;
    if (m_grid) {
        m_grid->FillPages();
        // The grid may leave the band narrowed to a page column; the footers that follow need the
        // full body width.
        const RECT band = job.GetBandRect();
        job.SetBand(band.left, band.right);
    }
    PrintOnceOnlyFooters();
    // The page open now is the pass's last: the job ends it when the pass returns.
    m_lastPageEnding = true;
}

// Prints in order until the first footer with PrintAtBottom, then places one spacer ahead of it
// and all that follow. If those need 30 and 20 and 120 is free, the spacer is 70. If only 40 is
// free, a new page is opened first.
void CFVReportLayout::PrintOnceOnlyFooters() {
    CFVOutputJob& job = Job();
    bool pushedDown = false;
    for (size_t i = 0; i < m_onceFooters.size(); ++i) {
        CFVReportFooterLayout& footer = *m_onceFooters[i];
        if (!pushedDown && footer.PrintAtBottom()) {
            // This footer and all after it end at the bottom of the band.
            pushedDown = true;
            int needed = 0;
            for (size_t j = i; j < m_onceFooters.size(); ++j) {
                // Heights are needed before any of these footers is generated, so each is measured
                // here first.
                m_onceFooters[j]->Measure();
                needed += m_onceFooters[j]->GetHeight();
            }
            if (footer.GetFreeHeight() < needed)
                job.NewPage();
            // The free height is read again because NewPage may have changed it. When the footers
            // need more than even a new page offers, the difference is negative and no spacer is
            // placed.
            const int space = std::max(0, footer.GetFreeHeight() - needed);
            if (space > 0)
                job.PlaceSection(space, space, false, 0);
        }
        footer.Generate();
    }
}

// The event fires before anything is generated for the page.
void CFVReportLayout::OnPageStart() {
    CFVOutputJob& job = Job();
    job.FireEvent(DISPID_FVREPORT_PAGESTART);
    // A reader of an exported file finds a page's header before its body: an export writes it
    // as the page starts (a print draws it when the page ends).
    if (m_pageHeader && !job.IsCanvasOutput() && !job.IsMeasuring())
        m_pageHeader->Generate();
    if (m_firstPage)
        return;
    BodyBand body(job);
    for (CFVReportHeaderLayout* header : m_repeatedHeaders)
        header->Generate();
}

// Repeated footers come first, then the page header and footer, then an export's page break, and
// the event last. The inner block ends before the break, so the band and m_inPageEnd are already
// restored when the break and the event run.
void CFVReportLayout::OnPageEnd() {
    CFVOutputJob& job = Job();
    {
        BodyBand body(job);
        m_inPageEnd = true;
        // The destructor clears the flag even when the block is left by an exception; a flag left
        // set would make RepeatedFootersHeight answer 0 from then on.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_inPageEnd};
        for (CFVReportFooterLayout* footer : m_repeatedFooters) {
            // A footer that fits exactly prints; one that cannot leaves no room on any page.
            if (footer->GetHeight() > job.GetFreeHeight())
                job.ThrowNoRoomOnPage();
            footer->Generate();
        }
        // A measuring pass still generates the repeated footers above but leaves out the page
        // header and footer.
        if (!job.IsMeasuring()) {
            if (m_pageHeader && job.IsCanvasOutput())
                m_pageHeader->Generate();
            if (m_pageFooter)
                m_pageFooter->Generate();
        }
    }
    if (CFVExporter* exporter = job.Exporter();
        exporter && !job.IsCanvasOutput() && !job.IsMeasuring() && exporter->ExportPageBreak())
        exporter->PageBreak();
    job.FireEvent(DISPID_FVREPORT_PAGEEND);
}

} // namespace fvegn
