/*
 * Drives one report through generation: it works out the page in screen-resolution pixels, runs
 * the layout over it in passes, and leaves the result as a list of metafile pages or an exported
 * file. Generate, LoopPrint and Export share the same path: Begin sets up geometry, layout and
 * column strategy, RunAllPasses measures and then draws, and End closes the last sheet and
 * releases the run. During a pass the layout calls back for new pages and section positions, which
 * are kept as a cursor, a section rectangle and a clip rectangle. Page breaks asked for by event
 * handlers enter through ForceNewPage, and their errors wait until the handler has returned. A
 * sub-report is a second job that borrows its parent's metrics, and whose pages the parent plays
 * into its own.
 */
#include "engine/generate/OutputJob.h"

#include "engine/generate/ColumnAdaptStrategy.h"
#include "engine/generate/DetailGridLayout.h"
#include "engine/generate/MetafileCanvas.h"
#include "engine/generate/ReportLayout.h"
#include "engine/generate/SectionLayout.h"
#include "engine/model/FolvoReport.h"
#include "engine/output/Exporter.h"
#include "engine/output/PrintDocument.h"
#include "engine/output/Printer.h"

#include "fvegn30/FVExportOptions.h"
#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "reuse/Messages.h"
#include "reuse/Units.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/CrtFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Cursor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace fvegn {

namespace {

// A length in inches at a resolution, with the conversion every report length goes through.
int ToPixels(double inches, int dpi, double rounding) {
    return FVReuse::LengthToPixels(inches, dpi, rounding);
}

// The longest side of a page: past any paper a form is printed on (a roll 5 m long), so that a
// damaged template's paper cannot make a page that takes ages to fill.
constexpr int kMaxPageSide = 20000;

// Sub-reports inside sub-reports end at this depth, whatever the reports hold.
constexpr int kMaxSubReportDepth = 4;
// Shared by all jobs, because a sub-report runs in a job of its own and a member would not see the
// nesting.
int g_subReportDepth = 0;

// Counts one nesting level for as long as it lives, so that the level is given back on an error
// too.
class SubReportDepth {
public:
    SubReportDepth() { ++g_subReportDepth; }
    ~SubReportDepth() { --g_subReportDepth; }
    SubReportDepth(const SubReportDepth&) = delete;
    SubReportDepth& operator=(const SubReportDepth&) = delete;
};

// The report's display mode while passes run: 2, and 3 again afterwards, also after an error.
class DisplayModeScope {
public:
    explicit DisplayModeScope(CFolvoReport* report) : m_report(report) {
        m_report->SetDisplayMode(fvrdmPrintGenerate);
    }
    ~DisplayModeScope() { m_report->SetDisplayMode(fvrdmIdle); }
    DisplayModeScope(const DisplayModeScope&) = delete;
    DisplayModeScope& operator=(const DisplayModeScope&) = delete;

private:
    CFolvoReport* m_report;
};

// An exported table has no page width: columns that a print spreads over several passes or
// below each other (wrap, to new page, to new page with fixed columns) stand side by side.
int ExportAdaptMethod(int method) {
    // For example, method 2 becomes the fitting method, while 4 passes through unchanged.
    return method == 2 || method == 3 || method == 5 ? kColumnsFitMethod : method;
}

// Marks the job as busy for a scope. The end clears the flag and does not restore an earlier
// value, so the callers test m_running before they create one.
class RunningScope {
public:
    explicit RunningScope(bool& running) : m_running(running) { m_running = true; }
    ~RunningScope() { m_running = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& m_running;
};

} // namespace

CFVOutputJob::CFVOutputJob(CFolvoReport* report) : m_report(report) {
    FVReuse::GetScreenDpi(m_screenDpiX, m_screenDpiY);
}

// A run that is still waiting is ended first, since the release below takes away the layout it
// works with. ReleaseRun may follow a release already done: its flags and pointers are cleared by
// then.
CFVOutputJob::~CFVOutputJob() {
    if (IsPaused())
        m_pausingRun->End();
    ReleaseRun();
}

// The caller receives a counted reference. Without a report the result is null and still S_OK.
HRESULT CFVOutputJob::GetReport(IFolvoReport** report) {
    if (!report)
        return E_POINTER;
    *report = m_report;
    if (m_report)
        m_report->AddRef();
    return S_OK;
}

HRESULT CFVOutputJob::SetReport(CFolvoReport* report) {
    m_report = report;
    return S_OK;
}

// Tells whether a page list exists, not whether it holds pages: Generate creates the list before
// anything can fail, so a failed run also answers 1 until FreePages.
HRESULT CFVOutputJob::IsGenerated(SHORT* generated) {
    if (!generated)
        return E_POINTER;
    FinishPausedRun();
    *generated = m_pages ? 1 : 0;
    return S_OK;
}

// The draft stands in for the same first pages and is not added to them: 0 made and 1 draft give
// 1, 3 made and 1 draft give 3.
int CFVOutputJob::GetPageCount() const {
    const size_t made = m_pages ? m_pages->size() : 0;
    return static_cast<int>(std::max(made, m_draftPages.size()));
}

// The index counts from 0. A finished page takes precedence over the draft at the same index, and
// an index outside both lists gives null.
HENHMETAFILE CFVOutputJob::GetPage(int index) const {
    if (index < 0)
        return nullptr;
    const auto at = static_cast<size_t>(index);
    if (m_pages && at < m_pages->size())
        return (*m_pages)[at].Metafile();
    return at < m_draftPages.size() ? m_draftPages[at].Metafile() : nullptr;
}

bool CFVOutputJob::HasDraftPage() const {
    return (m_pages ? m_pages->size() : 0) < m_draftPages.size();
}

// The page size converted from generation pixels to screen pixels: 960 wide at 96 dpi becomes 1440
// on a 144 dpi screen. The fallback resolution keeps the divisor from being zero before any
// geometry was computed.
SIZE CFVOutputJob::GetPageSize() const {
    const int dpiX = m_metrics.dpiX > 0 ? m_metrics.dpiX : FVReuse::kScreenDpi;
    const int dpiY = m_metrics.dpiY > 0 ? m_metrics.dpiY : FVReuse::kScreenDpi;
    return {MulDiv(m_metrics.pageWidth, m_screenDpiX, dpiX),
            MulDiv(m_metrics.pageHeight, m_screenDpiY, dpiY)};
}

// The length is in the report's unit, not in inches; the conversion to inches happens here. It
// needs m_unit and the metrics, which Begin sets before its first call.
int CFVOutputJob::InchesToPixelsX(double length) const {
    return ToPixels(FVReuse::ConvertUnitValue(length, m_unit, fvmuInch), m_metrics.dpiX, 0);
}

int CFVOutputJob::InchesToPixelsY(double length) const {
    return ToPixels(FVReuse::ConvertUnitValue(length, m_unit, fvmuInch), m_metrics.dpiY, 0);
}

// ---- Geometry ----

void CFVOutputJob::ComputeGeometry() {
    CFVPrinter* printer = m_report->Printer();
    printer->_OpenPrinter();
    // Remembered so that ReleaseRun closes the printer exactly when this job opened it; a
    // sub-report never gets here.
    m_printerOpen = true;
    HDC printerDC = nullptr;
    printer->get__PrinterDC(&printerDC);

    // Everything is laid out at the screen's resolution. The printer context is asked for its
    // paper size and resolution and is not drawn on.
    m_referenceDC = gdi::ScreenDC();
    const int dpiX = GetDeviceCaps(m_referenceDC, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(m_referenceDC, LOGPIXELSY);
    m_metrics.dpiX = dpiX > 0 ? dpiX : FVReuse::kScreenDpi;
    m_metrics.dpiY = dpiY > 0 ? dpiY : FVReuse::kScreenDpi;
    const FVUnit unit = printer->Unit();
    const auto inches = [unit](double value) {
        return FVReuse::ConvertUnitValue(value, unit, fvmuInch);
    };

    // The body the template was designed for: the design paper less the design margins.
    const FVDesignPage& design = printer->Design();
    // The design paper is stored upright, so landscape swaps the sides: 21 by 29.7 becomes 29.7 by
    // 21. The margins stay with their own sides.
    double designWidth = design.paperWidth;
    double designLength = design.paperLength;
    if (design.orientation == fvpoLandscape)
        std::swap(designWidth, designLength);
    m_printableWidth =
        ToPixels(inches(designWidth - design.leftMargin - design.rightMargin), m_metrics.dpiX, 0.5);
    m_printableHeight = ToPixels(inches(designLength - design.topMargin - design.bottomMargin),
                                 m_metrics.dpiY, 0.5);

    // Without a printer context the resolutions are 0, the page size below stays 0, and the design
    // paper is used instead.
    const int printerDpiX = printerDC ? GetDeviceCaps(printerDC, LOGPIXELSX) : 0;
    const int printerDpiY = printerDC ? GetDeviceCaps(printerDC, LOGPIXELSY) : 0;
    int pageWidth = 0;
    int pageHeight = 0;
    if (printerDpiX > 0 && printerDpiY > 0) {
        // Printer dots become generation pixels: 4960 dots at 600 dpi are 794 pixels at 96 dpi.
        // MulDiv reports an overflow as -1, which the maximum turns into 0, meaning no usable
        // paper.
        pageWidth = std::max(
            0, MulDiv(GetDeviceCaps(printerDC, PHYSICALWIDTH), m_metrics.dpiX, printerDpiX));
        pageHeight = std::max(
            0, MulDiv(GetDeviceCaps(printerDC, PHYSICALHEIGHT), m_metrics.dpiY, printerDpiY));
    }
    BOOL asDesign = FALSE;
    m_report->get_PrintAsDesignPaper(&asDesign);
    // The printer's paper goes together with the printer's margins, and the design paper with the
    // design margins; the two sets are not mixed.
    if (!asDesign && pageWidth > 0 && pageHeight > 0) {
        double left = 0, right = 0, top = 0, bottom = 0;
        printer->get_LeftMargin(&left);
        printer->get_RightMargin(&right);
        printer->get_TopMargin(&top);
        printer->get_BottomMargin(&bottom);
        m_metrics.pageWidth = pageWidth;
        m_metrics.pageHeight = pageHeight;
        m_metrics.leftMargin = ToPixels(inches(left), m_metrics.dpiX, 0);
        m_metrics.rightMargin = ToPixels(inches(right), m_metrics.dpiX, 0);
        m_metrics.topMargin = ToPixels(inches(top), m_metrics.dpiY, 0);
        m_metrics.bottomMargin = ToPixels(inches(bottom), m_metrics.dpiY, 0);
    } else {
        m_metrics.pageWidth = ToPixels(inches(designWidth), m_metrics.dpiX, 0.5);
        m_metrics.pageHeight = ToPixels(inches(designLength), m_metrics.dpiY, 0.5);
        m_metrics.leftMargin = ToPixels(inches(design.leftMargin), m_metrics.dpiX, 0);
        m_metrics.rightMargin = ToPixels(inches(design.rightMargin), m_metrics.dpiX, 0);
        m_metrics.topMargin = ToPixels(inches(design.topMargin), m_metrics.dpiY, 0);
        m_metrics.bottomMargin = ToPixels(inches(design.bottomMargin), m_metrics.dpiY, 0);
    }

    m_metrics.pageWidth = std::min(m_metrics.pageWidth, kMaxPageSide);
    m_metrics.pageHeight = std::min(m_metrics.pageHeight, kMaxPageSide);

    // The report font's average character width.
    m_metrics.aveCharWidth = 0;
    if (CFVFont* font = m_report->Font()) {
        CComPtr<IFont> oleFont = font->UsingFont();
        HFONT handle = nullptr;
        if (oleFont && SUCCEEDED(oleFont->get_hFont(&handle)) && handle) {
            // The handle belongs to the font object, so the previous font is selected again before
            // that object is released.
            HGDIOBJ previous = SelectObject(m_referenceDC, handle);
            TEXTMETRIC metrics{};
            if (GetTextMetrics(m_referenceDC, &metrics))
                m_metrics.aveCharWidth = metrics.tmAveCharWidth;
            SelectObject(m_referenceDC, previous);
        }
    }
}

// The order matters: the unit and the metrics must be known before the divide spacing is
// converted, and the page count must be 0 so that GetStripRect measures the first strip. A
// sub-report skips the geometry because GenerateSubReport has already filled in its metrics.
void CFVOutputJob::Begin(FVPrintGenerateStyle style) {
    m_pageCount = 0;
    m_pagesInPass = 0;
    m_pagesInJob = 0;
    m_pageMemory = 0;
    m_pageOpen = false;
    m_style = style;
    m_bandCount = 1;
    m_bandIndex = 0;
    m_hasPendingError = false;
    m_unit = m_report->Unit();
    if (!m_isSubReport)
        ComputeGeometry();

    SHORT divideCount = 1;
    double divideSpacing = 0;
    BOOL divideLine = FALSE;
    m_report->get_PageDivideCount(&divideCount);
    m_report->get_PageDivideSpacing(&divideSpacing);
    m_report->get_PageDivideLine(&divideLine);
    // A count of 0 or less is one logical page per sheet.
    m_pageDivideCount = std::max<int>(divideCount, 1);
    m_pageDivideSpacing = std::clamp(InchesToPixelsY(divideSpacing), 0, m_metrics.pageHeight);
    m_pageDivideLine = divideLine != FALSE;
    // Checks the height left for one logical page. A page of 1000 with 3 strips and a spacing of
    // 50 leaves 300 each; a spacing of 500 leaves 0 and is refused.
    const RECT strip = GetStripRect();
    if (strip.bottom - strip.top <= 0 || m_metrics.pageWidth <= 0)
        throw FVReuse::CFVException(FVReuse::IDS_FV_PAGE_TOO_SMALL);

    // The layout is built first because the grid it finds decides the column method, and it is
    // prepared last, when the strategy exists. Export creates the exporter before calling Begin so
    // that the method can be replaced here.
    m_layout = std::make_unique<CFVReportLayout>(*this);
    m_layout->Build();
    const CFVDetailGridLayout* grid = m_layout->GridLayout();
    const int method = grid ? grid->AdaptMethod() : kColumnsFitMethod;
    m_strategy = CreateColumnAdaptStrategy(m_exporter ? ExportAdaptMethod(method) : method);
    m_strategy->SetJob(this);
    m_layout->Prepare();
}

// The sheet still being recorded is closed before the run's resources are released.
void CFVOutputJob::End() {
    FinishLastPage();
    ReleaseRun();
}

// Called after success and after failure alike, and harmless when repeated. The metrics and the
// page list survive it, so finished pages can still be shown and measured.
void CFVOutputJob::ReleaseRun() noexcept {
    if (m_printerOpen && m_report && m_report->Printer()) {
        m_report->Printer()->_ClosePrinter();
    }
    m_printerOpen = false;
    // A sub-report's context is borrowed from the parent.
    if (!m_isSubReport)
        m_referenceDC = nullptr;
    m_layout.reset();
    m_pageBreaker = nullptr;
    m_noBreakDepth = 0;
    m_pageOpen = false;
}

// ---- Passes ----

void CFVOutputJob::RunAllPasses() {
    // One run goes through up to four stages: an optional draft of the first sheet, a measuring
    // pass that counts pages, an underlay pass for the fixed columns, and one drawing pass for
    // each band of columns.
    DisplayModeScope displayMode(m_report);
    m_runFailed = false;
    m_pageLimitReached = false;
    try {
        // In a print loop the page count carries on from run to run, and the preparing passes are
        // wound back to this value. With 2 logical pages per sheet and 3 pages made, the next page
        // belongs in the second strip; a count left over from measuring could put it in the wrong
        // one.
        const int countBefore = m_pageCount;
        if (m_draftFirstPage && m_canvas && !m_isSubReport)
            DraftFirstPage(countBefore);
        if (m_stopping)
            return;
        // While measuring, pages are counted for the pass but not for the job, and no sheet is
        // closed.
        m_measuring = true;
        const bool measured = RunPass();
        const bool underlay = m_canvas && m_strategy->Method() == fvcpamToNewPageRFC;
        // Every band repeats the pages of one pass: 3 bands of 40 pages make 120. The product is
        // formed in 64 bits because it can exceed an int.
        const long long estimate = static_cast<long long>(m_bandCount) * m_pagesInPass;
        m_pageEstimate = static_cast<int>(std::min<long long>(estimate, INT_MAX));
        m_measuring = false;
        m_pageCount = countBefore;
        // The measuring state is already undone at this point, so a failed measurement leaves the
        // job ready for another run.
        if (!measured)
            return;
        // A job that would pass its page limit draws nothing: the bands would each make the
        // pages the measuring pass counted.
        if (m_pagesInJob + estimate + (underlay ? m_pagesInPass : 0) > m_pageLimit)
            throw FVReuse::CFVException(FVReuse::IDS_FV_TOO_MANY_PAGES);
        // The underlay has to exist before drawing starts, because ClosePhysicalPage plays it into
        // the sheets as they close.
        if (underlay)
            RunUnderlayPass(countBefore);
        // The passes before this one went through NewPage too and raised the counter.
        m_pagesInRun = 0;
        // A pass that returns false does not by itself end the loop; stopping and the page limit
        // do.
        for (m_bandIndex = 0; m_bandIndex < m_bandCount && !m_stopping && !m_pageLimitReached;
             ++m_bandIndex)
            RunPass();
        m_bandIndex = 0;
    } catch (const FVReuse::CFVException&) {
        // The flags must not outlive the error: in a print loop the next run would otherwise start
        // with pages treated as underlay or as merely measured.
        m_measuring = false;
        m_underlay = false;
        throw;
    } catch (...) {
        m_measuring = false;
        m_underlay = false;
        // Callers report a CFVException by its text, so any other error is turned into one.
        throw FVReuse::CFVException(FVReuse::IDS_FV_UNKNOWN_ERROR);
    }
}

// Runs the layout once over the whole report. It returns false when the pass failed or was ended
// on purpose. A failure is shown here and not thrown on, so callers learn of it from m_runFailed.
bool CFVOutputJob::RunPass() {
    m_pagesInPass = 0;
    m_pageOpen = false;
    const RECT band = GetBandRect();
    // Until the first page has opened, a fresh page is taken to offer the whole body; NewPage then
    // lowers this by what starts the page.
    m_freshPageFreeHeight = band.bottom - band.top;
    // The wait cursor while the pass runs, the previous one again afterwards.
    struct WaitCursor {
        HCURSOR previous = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
        ~WaitCursor() { ::SetCursor(previous); }
    } waitCursor;
    try {
        m_layout->RunPass();
        // No further NewPage follows the last page, so it is ended here.
        EndCurrentPage();
        return true;
    } catch (const FVReuse::CFVException& e) {
        // The exception may have left through code that had set a breaker or suspended breaks.
        // Marking the page closed keeps the next pass from printing footers on the abandoned one.
        m_pageBreaker = nullptr;
        m_noBreakDepth = 0;
        m_pageOpen = false;
        // A pass ended on purpose has nothing to say; what stops a draft, the passes after it
        // show.
        if (std::exchange(m_endingPassQuietly, false) || m_stopping || m_drafting)
            return false;
        m_runFailed = true;
        m_runFailure = e.GetText();
        // The report cannot be made as it stands: a warning, with what to change.
        FVReuse::ShowMessage(e.GetText(), FVReuse::MB_ICONEXCLAMATION);
        return false;
    }
}

// The fixed columns of every page, which the strategy keeps to play under the pages drawn next.
void CFVOutputJob::RunUnderlayPass(int countBefore) {
    // Set until the last sheet is closed, because ClosePhysicalPage uses it to keep these pages
    // from the page sink and from playing an underlay into themselves.
    m_underlay = true;
    RunPass();
    FinishLastPage();
    m_underlay = false;
    m_pageCount = countBefore;
    // The canvas holds a reference to this very list object, so the list is emptied and not
    // replaced.
    m_strategy->KeepUnderlayPages(std::move(*m_pages));
    m_pages->clear();
}

// Leaves the layout by an exception whose text is never shown. A flag carries the meaning because
// ForceNewPage may catch the exception and have it thrown again later as a new one, which RunPass
// could not tell from a real failure.
void CFVOutputJob::EndPassQuietly() {
    m_endingPassQuietly = true;
    throw FVReuse::CFVException(FVReuse::IDS_FV_UNKNOWN_ERROR);
}

// The passes of a run each stopped once their first sheet is closed, without a page count: the
// first page as a draft, before the pages are counted.
void CFVOutputJob::DraftFirstPage(int countBefore) {
    // No page total is known yet.
    m_pageEstimate = 0;
    m_pagesInRun = 0;
    m_drafting = true;
    // The draft needs its fixed columns as well, and they are made by a shortened pass of their
    // own.
    if (m_strategy->Method() == fvcpamToNewPageRFC)
        RunUnderlayPass(countBefore);
    m_bandIndex = 0;
    if (!m_stopping) {
        RunPass();
        // A report that ends before its first sheet is full still gives a draft.
        FinishLastPage();
    }
    m_drafting = false;
    m_pageCount = countBefore;
    // GetPage serves these until finished pages take their places. The list is emptied in place,
    // as the canvas goes on recording into it.
    m_draftPages = std::move(*m_pages);
    m_pages->clear();
}

// Ends the open page and starts the next logical one; a sheet is begun when the page falls into
// the first strip. It throws when a limit is reached, when the page has no room, or when the run
// is to stop, so callers must not count on it returning.
void CFVOutputJob::NewPage() {
    EndCurrentPage();
    // In a draft a filled list means the first sheet is closed. With 2 logical pages per sheet,
    // the pass ends as page 3 is asked for.
    if (m_drafting && !m_pages->empty())
        EndPassQuietly();
    ++m_pagesInRun;
    ++m_pagesInPass;
    ++m_pageCount;
    // The strip counts from 0: with 3 per sheet, page 5 gives (5 - 1) % 3 = 1, the second strip.
    const int strip = (m_pageCount - 1) % m_pageDivideCount;
    if (!m_measuring)
        ++m_pagesInJob;
    // The memory budget is tested where a sheet begins, so a sheet already started can still be
    // filled.
    if (m_pagesInPass > m_pageLimit || m_pagesInJob > m_pageLimit ||
        (Draws() && strip == 0 && m_pageMemory >= m_pageMemoryBudget)) {
        // Stops the remaining bands as well. A measuring pass needs no flag, since RunAllPasses
        // returns when it fails.
        m_pageLimitReached = !m_measuring;
        throw FVReuse::CFVException(FVReuse::IDS_FV_TOO_MANY_PAGES);
    }
    // Set before anything prints: GetFreeHeight answers 0 and ForceNewPage refuses while no page
    // is open.
    m_pageOpen = true;
    if (Draws() && strip == 0) {
        const bool continuation = m_isSubReport || m_underlay;
        m_target->BeginPage(m_referenceDC, m_metrics.pageWidth, m_metrics.pageHeight,
                            m_metrics.dpiX, m_metrics.dpiY,
                            m_isSubReport ? m_parentPageCount + 1 : 1, continuation);
    }
    const RECT band = GetBandRect();
    const bool subReportStart = m_isSubReport && m_pagesInPass == 1;
    // The first page of a sub-report starts below what the parent has already printed; its later
    // pages start at the top of the body.
    m_cursor = subReportStart ? m_subReportStartY : band.top;
    m_bandLeft = band.left;
    m_bandRight = band.right;
    if (Draws() && strip != 0 && m_pageDivideLine) {
        // A dash-dot-dot line across the page between two logical pages.
        const int top = GetStripRect().top;
        // The last section's origin and clip may still be in force, and the line is given in sheet
        // coordinates.
        m_offsetX = m_offsetY = 0;
        m_canvas->SetOrigin(0, 0);
        m_canvas->ResetClip();
        m_canvas->SelectPen(4, 1, 0);
        m_canvas->MoveTo(0, top);
        m_canvas->LineTo(m_metrics.pageWidth, top);
        m_canvas->RestorePen();
    }
    {
        // Breaks are held back while the page's opening parts print, because a break from there
        // would enter NewPage again.
        NoPageBreaks noBreaks(*this);
        m_layout->OnPageStart();
    }
    ThrowPendingError();
    // A page whose body has no room, after what starts it, can never take anything.
    if (!subReportStart && GetFreeHeight() <= 0)
        ThrowNoRoomOnPage();
    // The first page of a sub-report may begin far down, so its free height says nothing about a
    // fresh page.
    if (!subReportStart)
        m_freshPageFreeHeight = GetFreeHeight();
    // The waiting run gets control once the page is open and has its starting parts. A refusal
    // sets m_stopping, which keeps the later stages from running, and unwinds this pass without a
    // message.
    if (m_pausingRun && !m_pausingRun->OnPageOpened()) {
        m_stopping = true;
        EndPassQuietly();
    }
}

// Always throws, choosing the message by what fills the page. With a body of 900, one part of 950
// is named alone; parts of 500 and 450 are both named with their total of 950. If the parts come
// to less than the body, they are not to blame and the general message is used.
void CFVOutputJob::ThrowNoRoomOnPage() const {
    const RECT band = GetBandRect();
    const int body = band.bottom - band.top;
    const std::vector<FVEveryPagePart> parts =
        m_layout ? m_layout->EveryPageParts() : std::vector<FVEveryPagePart>{};
    const FVEveryPagePart* tallest = nullptr;
    long long total = 0;
    for (const FVEveryPagePart& part : parts) {
        total += part.height;
        if (part.height > 0 && (!tallest || part.height > tallest->height))
            tallest = &part;
    }
    // Margins that leave no body, or a page filled by something else: the page is too small.
    if (body <= 0 || !tallest || total < body)
        throw FVReuse::CFVException(FVReuse::IDS_FV_PAGE_TOO_SMALL);
    const auto length = [this](long long pixels) { return LengthText(pixels, m_metrics.dpiY); };
    CString what = "每页都要打印的";
    if (tallest->height >= body) {
        what += tallest->caption + "高 " + length(tallest->height);
    } else {
        // Together they fill the page: each is named.
        CString names;
        for (const FVEveryPagePart& part : parts) {
            if (part.height <= 0)
                continue;
            if (!names.IsEmpty())
                names += "、";
            names += part.caption;
        }
        what += names + "共高 " + length(total);
    }
    what += "，比纸张上每页可打印的 " + length(body) + "还高";
    throw FVReuse::CFVException(FVReuse::IDS_FV_TALLER_THAN_PAGE, what);
}

// Always throws. The fixed columns are the grid's first ones, so the captions of columns 0 to
// columns - 1 are listed, with the wording for a joint width when there are several.
void CFVOutputJob::ThrowFixedColumnsTooWide(int columns, int width, int available) const {
    const CFVDetailGridLayout* grid = m_layout ? m_layout->GridLayout() : nullptr;
    // Without a body across the page, or without the grid's columns, the page is too small.
    if (available <= 0 || columns <= 0 || !grid)
        throw FVReuse::CFVException(FVReuse::IDS_FV_PAGE_TOO_SMALL);
    CString names;
    for (int column = 0; column < columns; ++column) {
        if (!names.IsEmpty())
            names += "、";
        names += "“" + grid->ColumnCaption(column) + "”";
    }
    const CString what = "每页都要打印的固定列" + names + (columns > 1 ? "共宽 " : "宽 ") +
                         LengthText(width, m_metrics.dpiX) + "，明细表在纸张上每页可用的宽度只有 " +
                         LengthText(available, m_metrics.dpiX);
    throw FVReuse::CFVException(FVReuse::IDS_FV_FIXED_COLUMNS_TOO_WIDE, what);
}

// Inches are written with two decimals, and any other report unit as centimetres with one: 96
// pixels at 96 dpi read as 1.00 or 2.5. A resolution of 0 counts as 1 to avoid a division by zero.
CString CFVOutputJob::LengthText(long long pixels, int dpi) const {
    const bool inches = m_unit == fvmuInch;
    const double value = double(pixels) / std::max(dpi, 1) * (inches ? 1.0 : 2.54);
    return CString(crt::Format(inches ? "%.2f 英寸" : "%.1f 厘米", value));
}

// Does nothing without an open page, or when called again by something that prints during the
// page's end.
void CFVOutputJob::EndCurrentPage() {
    if (!m_pageOpen || m_endingPage)
        return;
    {
        // The page is open while what ends it prints: repeated footers, page header and footer.
        m_endingPage = true;
        NoPageBreaks noBreaks(*this);
        // Clears both flags even when the layout throws, so that a later page can be opened and
        // ended.
        struct Ended {
            CFVOutputJob& job;
            ~Ended() {
                job.m_endingPage = false;
                job.m_pageOpen = false;
            }
        } ended{*this};
        m_layout->OnPageEnd();
    }
    // The sheet closes with its last strip: with 2 strips, after pages 2, 4 and so on.
    if (m_pageCount % m_pageDivideCount == 0 && !m_measuring)
        ClosePhysicalPage();
    // Raised after the sheet is closed, so the finished sheet is not lost with the error.
    ThrowPendingError();
}

// Closes a sheet whose strips are not all used: 5 pages at 2 per sheet leave a remainder of 1.
// Full sheets were closed by EndCurrentPage. LoopPrint does not call this, so the next run goes on
// filling the same sheet.
void CFVOutputJob::FinishLastPage() {
    if (m_pageCount > 0 && m_pageCount % m_pageDivideCount != 0 && !m_measuring)
        ClosePhysicalPage();
}

void CFVOutputJob::ClosePhysicalPage() {
    // An export has no sheets to close.
    if (!m_canvasOutput || !m_canvas)
        return;
    const bool continuation = m_isSubReport || m_underlay;
    // The fixed columns must be played while the sheet is still being recorded, hence before
    // EndPage.
    if (!m_underlay && m_strategy && m_strategy->Method() == fvcpamToNewPageRFC) {
        if (const CFVPageEntry* underlay = m_strategy->GetUnderlayPage())
            m_canvas->PlayPage(*underlay, 0, 0, m_metrics.pageWidth, m_metrics.pageHeight);
    }
    m_target->EndPage(continuation);
    if (!m_pages || m_pages->empty())
        return;
    // The page is moved out and belongs to the sink from here on. The list stays empty, and such
    // pages do not count towards the memory budget.
    if (m_pageSink && !m_underlay) {
        CFVPageEntry page = std::move(m_pages->back());
        m_pages->pop_back();
        m_pageSink(std::move(page));
        return;
    }
    // The page is kept (the underlay pass's pages by the strategy).
    ENHMETAHEADER header;
    if (GetEnhMetaFileHeader(m_pages->back().Metafile(), sizeof(header), &header))
        m_pageMemory += header.nBytes;
}

void CFVOutputJob::FireEvent(DISPID event, IUnknown* sender) {
    if (!sender) {
        m_report->FireEvent(event);
    } else {
        CComPtr<IDispatch> dispatch;
        sender->QueryInterface(&dispatch);
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_DISPATCH;
        // The variant borrows the reference that dispatch holds, so it must not be cleared as
        // well.
        argument.pdispVal = dispatch;
        m_report->FireEvent(event, {argument});
    }
    // The handler may have called ForceNewPage, whose error was stored; it is raised now that the
    // handler has returned.
    ThrowPendingError();
}

void CFVOutputJob::ThrowPendingError() {
    if (!m_hasPendingError)
        return;
    // Cleared before the throw so that the error is raised once.
    m_hasPendingError = false;
    throw FVReuse::CFVException(m_pendingError);
}

// Breaks the page on behalf of an event handler. No exception may leave through this call, so an
// error is stored and answered with E_FAIL, and ThrowPendingError raises it later inside the run.
// A breaker that has been set makes the break in place of NewPage.
HRESULT CFVOutputJob::ForceNewPage() {
    // Only the run itself breaks its pages, not a caller while it waits.
    if (!m_layout || !m_pageOpen || PageBreaksSuspended() || IsPaused())
        return E_FAIL;
    try {
        if (m_pageBreaker)
            m_pageBreaker->BreakPage();
        else
            NewPage();
        return S_OK;
    } catch (const FVReuse::CFVException& e) {
        m_hasPendingError = true;
        m_pendingError = e.GetText();
    } catch (...) {
        m_hasPendingError = true;
        m_pendingError = FVReuse::LoadModuleString(FVReuse::IDS_FV_UNKNOWN_ERROR);
    }
    return E_FAIL;
}

// ---- Runs ----

void CFVOutputJob::StartCanvas() {
    // Pages of an earlier run are dropped here. The new canvas refers to the list object, which
    // must therefore outlive it.
    m_pages = std::make_unique<CFVPageList>();
    m_metafileCanvas = std::make_unique<CFVMetafileCanvas>(*m_pages);
    // Pages handed on as they close are printed once: their texts go with their glyphs.
    if (m_pageSink)
        m_metafileCanvas->KeepTextGlyphs();
    m_canvas = m_metafileCanvas.get();
    m_target = m_canvas;
    m_canvasOutput = true;
}

// The page list is left alone, so the recorded pages remain available.
void CFVOutputJob::DropCanvas() noexcept {
    m_canvas = nullptr;
    m_target = nullptr;
    m_metafileCanvas.reset();
}

bool CFVOutputJob::GuardedBegin(FVPrintGenerateStyle style) {
    return FVReuse::GuardEntryPoint([&] { Begin(style); }, FVReuse::MB_ICONERROR);
}

// E_FAIL means that the run could not start. A run that failed still returns S_OK, and its reason
// is kept in m_pagesFailure beside whatever pages were made.
HRESULT CFVOutputJob::Generate(FVPrintGenerateStyle style) {
    FinishPausedRun();
    if (m_running || m_loopPrint || !m_report)
        return E_FAIL;
    RunningScope running(m_running);
    // A sub-report prints on its parent's page and takes no print setup of its own.
    if (!m_isSubReport)
        m_report->ApplySharedPrintSetup();
    StartCanvas();
    m_runFailure.Empty();
    if (!FVReuse::GuardEntryPoint(
            [&] {
                try {
                    Begin(style);
                    RunAllPasses();
                    End();
                } catch (const FVReuse::CFVException& e) {
                    // The text is saved on the way out, because the guard around this turns the
                    // exception into a plain false.
                    m_runFailure = e.GetText();
                    throw;
                }
            },
            FVReuse::MB_ICONERROR)) {
        m_runFailed = true;
        if (m_runFailure.IsEmpty())
            m_runFailure = FVReuse::LoadModuleString(FVReuse::IDS_FV_UNKNOWN_ERROR);
    }
    m_pagesFailure = m_runFailed ? m_runFailure : CString();
    // After a failure End was not reached; after success this repeats it without effect.
    ReleaseRun();
    DropCanvas();
    return S_OK;
}

// The sink has to be set before Generate, since StartCanvas looks at it, and it applies to this
// one call. The pages go to the sink and do not stay in the list.
HRESULT CFVOutputJob::GenerateInto(FVPrintGenerateStyle style, PageSink sink) {
    m_pageSink = std::move(sink);
    const HRESULT hr = Generate(style);
    m_pageSink = nullptr;
    return hr;
}

HRESULT CFVOutputJob::GenerateForPreview(FVPrintGenerateStyle style, CFVPausingRun& run) {
    // An earlier waiting run is completed before m_pausingRun is overwritten and can no longer
    // lead to it.
    FinishPausedRun();
    if (m_running || m_loopPrint || !m_report)
        return E_FAIL;
    m_pausingRun = &run;
    m_draftFirstPage = true;
    const HRESULT hr = Generate(style);
    m_pausingRun = nullptr;
    m_draftFirstPage = false;
    m_stopping = false;
    // The finished pages have taken the draft's place, and after a failed run no draft is left
    // behind.
    m_draftPages.clear();
    return hr;
}

void CFVOutputJob::FinishPausedRun() {
    if (IsPaused())
        m_pausingRun->Finish();
}

// Refuses while a run is active, because the canvas is then recording into the list that would be
// deleted.
HRESULT CFVOutputJob::FreePages() {
    if (IsPaused())
        m_pausingRun->End();
    if (m_running)
        return E_FAIL;
    m_pages.reset();
    m_pagesFailure.Empty();
    return S_OK;
}

// Opens a print loop: this once, then LoopPrint for each run, then EndLoopPrint. Layout, canvas
// and printer stay open in between, and m_loopPrint keeps Generate and Export out.
HRESULT CFVOutputJob::BeginLoopPrint(FVPrintGenerateStyle style) {
    FinishPausedRun();
    if (m_running || m_loopPrint || !m_report)
        return E_FAIL;
    RunningScope running(m_running);
    m_report->ApplySharedPrintSetup();
    m_loopRuns = 0;
    m_failedLoopRun = 0;
    StartCanvas();
    if (!GuardedBegin(style)) {
        ReleaseRun();
        DropCanvas();
        return E_FAIL;
    }
    m_loopPrint = true;
    return S_OK;
}

HRESULT CFVOutputJob::LoopPrint() {
    if (!m_loopPrint || m_running)
        return E_FAIL;
    RunningScope running(m_running);
    m_pagesInRun = 0;
    ++m_loopRuns;
    const bool ran = FVReuse::GuardEntryPoint([&] { RunAllPasses(); }, FVReuse::MB_ICONERROR);
    // Both are needed: RunPass reports a failed pass through m_runFailed without throwing, so the
    // guard alone would see a success.
    if (ran && !m_runFailed)
        return S_OK;
    // The first failing run is kept, counted from 1; 0 means that none has failed.
    if (m_failedLoopRun == 0)
        m_failedLoopRun = m_loopRuns;
    return E_FAIL;
}

// Without an open loop there is nothing to do and the answer is S_OK. The loop counts as closed
// even if finishing its last sheet fails.
HRESULT CFVOutputJob::EndLoopPrint() {
    if (!m_loopPrint || m_running)
        return S_OK;
    RunningScope running(m_running);
    const bool ended = FVReuse::GuardEntryPoint([&] { End(); }, FVReuse::MB_ICONERROR);
    ReleaseRun();
    DropCanvas();
    m_loopPrint = false;
    return ended ? S_OK : E_FAIL;
}

// Page numbers start at 1; 0 becomes index -1, finds no page and is refused.
HRESULT CFVOutputJob::PrintPage(IFVPrinter* printer, int pageNumber) {
    HENHMETAFILE page = GetPage(pageNumber - 1);
    if (!printer || !page)
        return E_INVALIDARG;
    return PrintSheet(printer, page);
}

HRESULT CFVOutputJob::Export(IFVExportOption* option) {
    FinishPausedRun();
    if (m_running || m_loopPrint || !m_report || !option)
        return E_FAIL;
    RunningScope running(m_running);
    FVExportType type = fvetXLS;
    option->get_ExportType(&type);
    bool written = false;
    FVReuse::GuardEntryPoint(
        [&] {
            // Created before Begin, which chooses the column method by whether an exporter is
            // present.
            m_exporter = CreateExporter(type);
            Begin(fvpgsAll);
            m_canvasOutput = false;
            // The exporter receives the metrics, so this has to follow Begin.
            m_exporter->Begin(option, m_metrics);
            m_target = m_exporter.get();
            m_layout->BeginExport(*m_exporter);
            m_exporter->BeginDocument(m_report);
            RunAllPasses();
            m_canvasOutput = true;
            m_layout->ForEachSection([](CFVSectionLayout& section) { section.ClearExportTable(); },
                                     m_layout->GetExportSectionMask(*m_exporter));
            // A pass that failed said why; its file is not written.
            if (m_runFailed)
                return;
            m_exporter->EndDocument();
            written = true;
            End();
        },
        FVReuse::MB_ICONERROR);
    // An exporter that did not reach its end leaves no file and the previous one as it was.
    m_canvasOutput = true;
    m_target = nullptr;
    m_exporter.reset();
    ReleaseRun();
    return written ? S_OK : E_UNEXPECTED;
}

// ---- Placement ----

RECT CFVOutputJob::GetStripRect() const {
    // Strips share the height left after the gaps: 1000 with 2 strips and a gap of 20 gives 490
    // each, and page 2 runs from 510 to 1000. Before the first page the first strip is meant.
    const int count = m_pageDivideCount;
    const int height =
        (m_metrics.pageHeight - (count - 1) * m_pageDivideSpacing) / std::max(count, 1);
    const int index = m_pageCount > 0 ? (m_pageCount - 1) % count : 0;
    const int top = index * (height + m_pageDivideSpacing);
    return {0, top, m_metrics.pageWidth, top + height};
}

// The margins are taken from every logical page, not once from the sheet.
RECT CFVOutputJob::GetBandRect() const {
    RECT band = GetStripRect();
    band.left += m_metrics.leftMargin;
    band.right -= m_metrics.rightMargin;
    band.top += m_metrics.topMargin;
    band.bottom -= m_metrics.bottomMargin;
    return band;
}

// Can be negative when something was placed past the bottom of the body.
int CFVOutputJob::GetFreeHeight() const {
    if (m_pagesInPass == 0 || !m_pageOpen)
        return 0;
    return GetBandRect().bottom - m_cursor;
}

bool CFVOutputJob::IsAtBandTop() const {
    return m_pagesInPass > 0 && m_pageOpen && m_cursor == GetBandRect().top;
}

// Moves the origin to the section's corner, so that sections draw in coordinates of their own. The
// offsets are reset even when nothing is drawn, since IsVisible and VisiblePart depend on them.
void CFVOutputJob::SetDrawOrigin(bool clip) {
    m_offsetX = 0;
    m_offsetY = 0;
    if (!Draws())
        return;
    m_canvas->SetOrigin(-m_sectionRect.left, -m_sectionRect.top);
    m_canvas->ResetClip();
    if (!clip)
        return;
    // Widened by one pixel at the left, top and bottom, then made relative to the section: a clip
    // of 200 to 260 for a section at 200 becomes -1 to 61.
    RECT area = m_clipRect;
    area.left -= 1;
    area.top -= 1;
    area.bottom += 1;
    OffsetRect(&area, -m_sectionRect.left, -m_sectionRect.top);
    m_canvas->IntersectClip(area);
}

// Places the next piece of a section at the cursor and moves the cursor past it. The carry is the
// part already printed: with a design height of 500, a carry of 300, the cursor at 100 and a
// height of 200, the section spans -200 to 300 and the clip shows 100 to 300.
void CFVOutputJob::PlaceSection(int height, int designHeight, bool forceClip, int carry) {
    m_sectionRect = {m_bandLeft, m_cursor - carry, m_bandRight, m_cursor - carry + designHeight};
    m_clipRect = {m_bandLeft, m_cursor, m_bandRight, m_cursor + height};
    m_cursor += height;
    SetDrawOrigin(forceClip || height < designHeight || carry > 0);
}

// Places a section at a given height without moving the cursor. The shift lifts the section above
// y as the carry does in PlaceSection, and the clip never reaches below the body.
void CFVOutputJob::PlaceAt(int y, int bottom, int height, bool clip, int shift) {
    m_sectionRect = {m_bandLeft, y - shift, m_bandRight, y - shift + height};
    m_clipRect = {m_bandLeft, y, m_bandRight, std::min<int>(bottom, GetBandRect().bottom)};
    SetDrawOrigin(clip);
}

// The header grows upwards from the body into the top margin. One of 80 above a margin of 60 would
// reach 20 into the strip above, so it is cut off at the strip's edge, whatever the caller asked
// for.
void CFVOutputJob::PlacePageHeader(int height, bool clip) {
    const RECT band = GetBandRect();
    const RECT strip = GetStripRect();
    m_sectionRect = {band.left, band.top - height, band.right, band.top};
    m_clipRect = m_sectionRect;
    if (m_sectionRect.top < strip.top) {
        m_clipRect.top = strip.top;
        clip = true;
    }
    SetDrawOrigin(clip);
}

// The mirror image of the header: it grows down from the body and is cut off at the strip's lower
// edge.
void CFVOutputJob::PlacePageFooter(int height, bool clip) {
    const RECT band = GetBandRect();
    const RECT strip = GetStripRect();
    m_sectionRect = {band.left, band.bottom, band.right, band.bottom + height};
    m_clipRect = m_sectionRect;
    if (m_sectionRect.bottom > strip.bottom) {
        m_clipRect.bottom = strip.bottom;
        clip = true;
    }
    SetDrawOrigin(clip);
}

// The border bits are 1 left, 2 top, 4 right and 8 bottom, so 5 draws both sides. Lines are moved
// inwards to stay within the rectangle: at width 3 the left one is centred on left + 1 and the
// right one on right - 2.
void CFVOutputJob::DrawFrameBox(const RECT& rect, int width, COLORREF color, int borders) {
    if (borders == 0 || width <= 0 || !Draws())
        return;
    const int half = width / 2;
    m_canvas->SelectGeometricPen(width, color, 0);
    if (borders & 1) {
        m_canvas->MoveTo(rect.left + half, rect.top);
        m_canvas->LineTo(rect.left + half, rect.bottom);
    }
    if (borders & 4) {
        m_canvas->MoveTo(rect.right + half - width, rect.top);
        m_canvas->LineTo(rect.right + half - width, rect.bottom);
    }
    if (borders & 2) {
        m_canvas->MoveTo(rect.left, rect.top + half);
        m_canvas->LineTo(rect.right, rect.top + half);
    }
    if (borders & 8) {
        m_canvas->MoveTo(rect.left, rect.bottom + half - width);
        m_canvas->LineTo(rect.right, rect.bottom + half - width);
    }
    m_canvas->RestorePen();
}

// y is the line's upper edge, while the pen draws around its centre: width 4 at 10 is drawn along
// 12.
void CFVOutputJob::DrawHorizontalLine(int x0, int x1, int y, int width, COLORREF color) {
    if (width <= 0 || !Draws())
        return;
    m_canvas->SelectGeometricPen(width, color, 0);
    m_canvas->MoveTo(x0, y + width / 2);
    m_canvas->LineTo(x1, y + width / 2);
    m_canvas->RestorePen();
}

void CFVOutputJob::DrawVerticalLine(int x, int y0, int y1, int width, COLORREF color) {
    if (width <= 0 || !Draws())
        return;
    m_canvas->SelectGeometricPen(width, color, 0);
    m_canvas->MoveTo(x + width / 2, y0);
    m_canvas->LineTo(x + width / 2, y1);
    m_canvas->RestorePen();
}

// The sums are kept in passes that do not draw too, so that visibility tests answer the same
// there.
void CFVOutputJob::OffsetOrigin(int dx, int dy) {
    m_offsetX += dx;
    m_offsetY += dy;
    if (Draws())
        m_canvas->OffsetOrigin(dx, dy);
}

void CFVOutputJob::ResetOrigin() {
    m_offsetX = 0;
    m_offsetY = 0;
    if (Draws())
        m_canvas->SetOrigin(-m_sectionRect.left, -m_sectionRect.top);
}

// The clip rectangle in the coordinates now used for drawing. For a section at 200 clipped to 200
// to 260 this is 0 to 60, and after an offset of -10 it is -10 to 50.
RECT CFVOutputJob::VisiblePart() const {
    RECT visible = m_clipRect;
    OffsetRect(&visible, m_offsetX - m_sectionRect.left, m_offsetY - m_sectionRect.top);
    return visible;
}

// The reverse conversion of VisiblePart. An empty rectangle counts as not visible, because
// IntersectRect finds nothing in common with it.
bool CFVOutputJob::IsVisible(const RECT& rect) const {
    RECT moved = rect;
    OffsetRect(&moved, m_sectionRect.left - m_offsetX, m_sectionRect.top - m_offsetY);
    RECT common;
    return IntersectRect(&common, &moved, &m_clipRect) != FALSE;
}

// ---- Sub-reports ----

void CFVOutputJob::GenerateSubReport(const CFVOutputJob& parent, const RECT& inner, int startY) {
    // Set before Generate, so that Begin keeps the metrics copied here instead of computing its
    // own.
    m_isSubReport = true;
    m_metrics = parent.m_metrics;
    // The parent's current strip becomes the sub-report's whole page, and the control's sides
    // become its margins: on a page 800 wide, an inner right edge of 700 gives a right margin of
    // 100.
    const RECT strip = parent.GetStripRect();
    m_metrics.pageHeight = strip.bottom - strip.top;
    m_metrics.leftMargin = inner.left;
    m_metrics.rightMargin = m_metrics.pageWidth - inner.right;
    m_referenceDC = parent.m_referenceDC;
    m_parentPageCount = parent.m_pagesInPass;
    m_subReportStartY = startY;
    if (m_report) {
        const FVDesignPage& design = m_report->Printer()->Design();
        const auto inches = [this](double value) {
            return FVReuse::ConvertUnitValue(value, m_report->Printer()->Unit(), fvmuInch);
        };
        m_printableWidth =
            ToPixels(inches(design.paperWidth - design.leftMargin - design.rightMargin),
                     m_metrics.dpiX, 0.5);
        m_printableHeight =
            ToPixels(inches(design.paperLength - design.topMargin - design.bottomMargin),
                     m_metrics.dpiY, 0.5);
    }
    if (g_subReportDepth >= kMaxSubReportDepth || m_running) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_SUBREPORT_TOO_DEEP, FVReuse::MB_ICONINFORMATION);
        // Without a list, SubReportUsedHeight answers 0 and there is no page to play.
        m_pages.reset();
        m_isSubReport = false;
        return;
    }
    SubReportDepth depth;
    Generate(fvpgsAll);
    // The pages stay for the parent to play; the report prints as a report of its own again.
    m_isSubReport = false;
}

// The height over all pages, joined as if there were no breaks. With a body from 100 to 900, a
// start at 600 and the end at 250 on page 2, it is 800 + (250 - 600) = 450: 300 on the first page
// and 150 on the second.
int CFVOutputJob::SubReportUsedHeight() const {
    const int pages = m_pagesInPass;
    if (pages == 0 || !m_pages)
        return 0;
    const RECT band = GetBandRect();
    const long long used = static_cast<long long>(pages - 1) * (band.bottom - band.top) +
                           (m_cursor - m_subReportStartY);
    return static_cast<int>(std::clamp<long long>(used, 0, FVReuse::kMostLengthPixels));
}

void CFVOutputJob::PlaySubReportPage(CFVOutputJob& parent) const {
    // The sub-report's pages follow the parent's from the page the control started on.
    const int page = parent.m_pagesInPass - m_parentPageCount;
    if (!parent.Draws() || page < 0 || page >= GetPageCount())
        return;
    const RECT strip = parent.GetStripRect();
    // Played across the full page width from 0, since the sub-report's margins already put its
    // content where the control is. The target has the size the page was recorded at, so nothing
    // is scaled.
    parent.m_canvas->PlayPage((*m_pages)[static_cast<size_t>(page)], 0, strip.top,
                              parent.m_metrics.pageWidth, strip.bottom - strip.top);
}

} // namespace fvegn
