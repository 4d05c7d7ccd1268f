// CFVOutputJob: turns a report whose data has been prepared into pages. It computes the page
// geometry, builds the report's layout tree and the column adapt strategy, and runs generation
// passes over the whole report: a measuring pass that only counts pages, then one drawing pass
// per column band. Each physical page is recorded once as a metafile through the metafile
// canvas; preview and printing replay them.
//
// Lengths are generation pixels: report-unit values converted to inches times the reference
// context's resolution (the screen's, 96 per inch), truncated. A physical page holds
// PageDivideCount logical pages (strips); logical page n is strip (n - 1) mod PageDivideCount.
//
// Generation is bounded: every placement moves on by at least one pixel or ends the pass with
// "page too small", sections placed while a page starts or ends are cut at the page's end
// instead of opening pages, a pass stops at a page limit, and so does the job: the pages of all
// its bands count against the limit, and the pages it keeps against a memory budget.
#pragma once

#include "engine/generate/PageList.h"
#include "engine/generate/PageMetrics.h"

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/ComTypes.h"
#include "platform/com/HResult.h"
#include "platform/gdi/Handles.h"

#include <functional>
#include <memory>

struct IFolvoReport;
struct IUnknown;
struct IFVExportOption;
struct IFVPrinter;

namespace fvegn {

class CFolvoReport;
class CFVCanvas;
class CFVColumnAdaptStrategy;
class CFVExporter;
class CFVMetafileCanvas;
class CFVOutputTarget;
class CFVReportLayout;

// Breaks the page for whatever fills it (the detail grid closes its page column first); the
// report's ForceNewPage goes through it.
class CFVPageBreaker {
public:
    virtual void BreakPage() = 0;

protected:
    ~CFVPageBreaker() = default;
};

// A preview's run that pauses between pages, so that the pages made so far show while the rest
// are made (engine/viewers/SteppedGeneration.h). It runs on a stack of its own and waits at page
// starts while its caller goes on; the two never run at the same time. Whatever uses the job
// while the run waits finishes it first, or ends it where pages are let go.
class CFVPausingRun {
public:
    // At every page a pass opens, from inside the run: it may wait here. False ends the run
    // quietly, keeping the pages made so far.
    virtual bool OnPageOpened() = 0;
    // From outside the run: whether it waits at a page start; running it to its end; ending it
    // at the page where it waits.
    virtual bool IsPaused() const = 0;
    virtual void Finish() = 0;
    virtual void End() = 0;

protected:
    ~CFVPausingRun() = default;
};

class CFVOutputJob {
public:
    explicit CFVOutputJob(CFolvoReport* report);
    ~CFVOutputJob();
    CFVOutputJob(const CFVOutputJob&) = delete;
    CFVOutputJob& operator=(const CFVOutputJob&) = delete;

    HRESULT GetReport(IFolvoReport** report);
    HRESULT SetReport(CFolvoReport* report);
    // 1 when a page list exists.
    HRESULT IsGenerated(SHORT* generated);
    // Full generation into a new page list; errors are shown, S_OK always (E_FAIL only when
    // called while the job is already running).
    HRESULT Generate(FVPrintGenerateStyle style);
    HRESULT FreePages();
    // Opens a loop print: a new page list and canvas, and the layout built. E_FAIL after an
    // error (shown), leaving no canvas.
    HRESULT BeginLoopPrint(FVPrintGenerateStyle style);
    // Closes an open loop print; nothing without one. E_FAIL when its last page could not be
    // closed (the error is shown).
    HRESULT EndLoopPrint();
    // Runs all passes once more inside an open loop print, adding pages to the same list. E_FAIL
    // when the run failed (its error was shown).
    HRESULT LoopPrint();
    // The number (from 1) of the first run of the last loop print that failed; 0 while none has.
    int FailedLoopRun() const { return m_failedLoopRun; }
    // Generates as Generate does, but hands every physical page to the sink when it is closed
    // instead of keeping it, so that a print keeps one page at a time.
    using PageSink = std::function<void(CFVPageEntry&& page)>;
    HRESULT GenerateInto(FVPrintGenerateStyle style, PageSink sink);
    // Generates as Generate does for a preview that shows pages as they are made, pausing where
    // the run says. Before the pages are counted, the first sheet is drawn as a draft (the page
    // count on it still unknown), which shows until the drawing passes make it again.
    HRESULT GenerateForPreview(FVPrintGenerateStyle style, CFVPausingRun& run);
    // Whether a preview's run waits between pages.
    bool IsPaused() const { return m_pausingRun && m_pausingRun->IsPaused(); }
    // Whether page 1 is still the draft.
    bool HasDraftPage() const;
    // Plays page pageNumber (1-based) over the whole sheet of the printer's open document.
    // E_INVALIDARG for a page that is not in the list.
    HRESULT PrintPage(IFVPrinter* printer, int pageNumber);
    // Exports the report to the file the option names, with the exporter of the option's type:
    // the passes run as for printing, and every section they place goes to the exporter as rows
    // of cells instead of being drawn. S_OK when the file was written; E_UNEXPECTED after an
    // error (shown), leaving any previous file as it was; E_FAIL while the job is running.
    HRESULT Export(IFVExportOption* option);

    // Whether code runs in the job now; a run that waits between pages does not.
    bool IsRunning() const { return m_running && !IsPaused(); }
    // Whether a pass of the last run failed (its message was shown).
    bool LastRunFailed() const { return m_runFailed; }
    // Why the pages held are not the whole report: the message of the run that made them when
    // it failed; empty when it ended well or no pages are held.
    const CString& PagesFailure() const { return m_pagesFailure; }
    bool IsLoopPrinting() const { return m_loopPrint; }
    // Pages in the list; 0 when there is none. While a preview's run waits: the pages made so
    // far.
    int GetPageCount() const;
    // The metafile of a 0-based page; null outside the list.
    HENHMETAFILE GetPage(int index) const;
    // The page size at the screen's resolution.
    SIZE GetPageSize() const;
    const FVPageMetrics& Metrics() const { return m_metrics; }

    // The page-number system variables: pages opened since the drawing passes began, and the
    // estimate of the measuring pass (band count times its pages).
    int PageNumber() const { return m_pagesInRun; }
    int PageEstimate() const { return m_pageEstimate; }

    // Asked by the report's ForceNewPage while passes run. E_FAIL while a page starts or ends
    // (a page break there would never end); a failure of the new page ends the pass once the
    // event handler has returned.
    HRESULT ForceNewPage();
    // The most logical pages a pass, and all the drawing passes of a job together, may open; a
    // job the measuring pass finds too long draws none. Past it, generation stops with "too many
    // pages" (tests and the fuzz target set a low limit).
    static constexpr int kPageLimit = 1000000;
    void SetPageLimit(int pages) { m_pageLimit = pages; }
    // The memory the pages a job keeps may take (their metafiles' sizes): past it no page
    // begins and generation stops with "too many pages". Printing keeps one page at a time.
    static constexpr size_t kPageMemoryBudget = 384u << 20;
    void SetPageMemoryBudget(size_t bytes) { m_pageMemoryBudget = bytes; }
    // The memory the pages recorded by the current or last job take.
    size_t PageMemory() const { return m_pageMemory; }

    // ---- What the layouts use while a pass runs ----
    CFolvoReport* Report() const { return m_report; }
    CFVReportLayout* Layout() const { return m_layout.get(); }
    CFVCanvas* Canvas() const { return m_canvas; }
    CFVOutputTarget* Target() const { return m_target; }
    // The exporter of an export run; null otherwise.
    CFVExporter* Exporter() const { return m_exporter.get(); }
    CFVColumnAdaptStrategy* Strategy() const { return m_strategy.get(); }
    HDC ReferenceDC() const { return m_referenceDC; }
    FVPrintGenerateStyle Style() const { return m_style; }
    bool IsMeasuring() const { return m_measuring; }
    bool IsCanvasOutput() const { return m_canvasOutput; }
    // Drawing happens only outside the measuring pass and with the canvas as the output.
    bool Draws() const { return m_canvasOutput && m_canvas && !m_measuring; }
    bool IsUnderlayPass() const { return m_underlay; }
    bool IsSubReport() const { return m_isSubReport; }
    int BandCount() const { return m_bandCount; }
    int BandIndex() const { return m_bandIndex; }
    void SetBandCount(int count) { m_bandCount = count < 1 ? 1 : count; }
    int PagesInPass() const { return m_pagesInPass; }
    int PageDivideCount() const { return m_pageDivideCount; }
    int PrintableWidth() const { return m_printableWidth; }
    int PrintableHeight() const { return m_printableHeight; }

    // A length in the report's unit, in generation pixels (kept within a sane range).
    int InchesToPixelsX(double length) const;
    int InchesToPixelsY(double length) const;

    // Ends the current page and opens the next one.
    void NewPage();
    // Ends the pass because a page has no room left for what it must take. When what every page
    // prints in its body (repeated report headers and footers, a column title repeated on every
    // page) is taller than the body, the message names it with its height and says what to do;
    // otherwise the page is too small.
    [[noreturn]] void ThrowNoRoomOnPage() const;
    // Ends the run because the detail grid's first columns, repeated on every page, are as wide
    // as the width the grid has on a page or wider, leaving no room for the others: the message
    // names them with their width and the grid's, and says what to do.
    [[noreturn]] void ThrowFixedColumnsTooWide(int columns, int width, int available) const;
    // Fires a report event; an error a handler's call left (ForceNewPage) is thrown here.
    void FireEvent(DISPID event, IUnknown* sender = nullptr);
    // The detail grid breaks pages while it fills them.
    void SetPageBreaker(CFVPageBreaker* breaker) { m_pageBreaker = breaker; }

    // While a page starts or ends, sections are placed where they fit and cut at the page's end;
    // nothing opens a page. The grid does the same while it restarts on a new page.
    class NoPageBreaks {
    public:
        explicit NoPageBreaks(CFVOutputJob& job) : m_job(job) { ++m_job.m_noBreakDepth; }
        ~NoPageBreaks() { --m_job.m_noBreakDepth; }
        NoPageBreaks(const NoPageBreaks&) = delete;
        NoPageBreaks& operator=(const NoPageBreaks&) = delete;

    private:
        CFVOutputJob& m_job;
    };
    bool PageBreaksSuspended() const { return m_noBreakDepth > 0; }

    // Placement.
    RECT GetStripRect() const;
    RECT GetBandRect() const;
    int GetFreeHeight() const;
    bool IsAtBandTop() const;
    bool IsPageOpen() const { return m_pageOpen; }
    int Cursor() const { return m_cursor; }
    void SetCursor(int y) { m_cursor = y; }
    int BandLeft() const { return m_bandLeft; }
    int BandRight() const { return m_bandRight; }
    void SetBand(int left, int right) {
        m_bandLeft = left;
        m_bandRight = right;
    }
    const RECT& SectionRect() const { return m_sectionRect; }
    // The part of the placed section on this page, in page coordinates.
    const RECT& ClipRect() const { return m_clipRect; }
    // A point of the placed section (shifted by OffsetOrigin) in page coordinates.
    POINT SectionToPage(int x, int y) const {
        return {x - m_offsetX + m_sectionRect.left, y - m_offsetY + m_sectionRect.top};
    }
    // Places the next h pixels of a section of design height H, carried c pixels up (the part
    // an earlier page showed), and moves the cursor down by h.
    void PlaceSection(int height, int designHeight, bool forceClip, int carry);
    // Places a section of height h with its top at y - shift, clipped to [y, bottom]; the cursor
    // stays.
    void PlaceAt(int y, int bottom, int height, bool clip, int shift);
    // The page header in the top margin, the page footer in the bottom margin.
    void PlacePageHeader(int height, bool clip);
    void PlacePageFooter(int height, bool clip);

    // Drawing helpers in the coordinates of the section placed last.
    void DrawFrameBox(const RECT& rect, int width, COLORREF color, int borders);
    void DrawHorizontalLine(int x0, int x1, int y, int width, COLORREF color);
    void DrawVerticalLine(int x, int y0, int y1, int width, COLORREF color);
    void OffsetOrigin(int dx, int dy);
    void ResetOrigin();
    // Whether a rectangle of the placed section shows in its clip.
    bool IsVisible(const RECT& rect) const;
    // The part of the placed section that shows on this page, in the section's coordinates.
    RECT VisiblePart() const;
    // The free height the last page had once its start was printed: what a section that goes
    // on over the page's end meets on the next one.
    int FreshPageFreeHeight() const { return m_freshPageFreeHeight; }

    // ---- Sub-report jobs ----
    // Generates this job's report inside the inner rectangle of a sub-report control (page
    // coordinates of the parent's strip) during the parent's measuring pass.
    void GenerateSubReport(const CFVOutputJob& parent, const RECT& inner, int startY);
    // The height the sub-report's pages use below its start.
    int SubReportUsedHeight() const;
    // Plays the sub-report page that belongs to the parent's current page.
    void PlaySubReportPage(CFVOutputJob& parent) const;

private:
    friend class NoPageBreaks;

    void ComputeGeometry();
    // A length of generation pixels in the report's unit, for messages ("12.00 英寸").
    CString LengthText(long long pixels, int dpi) const;
    void Begin(FVPrintGenerateStyle style);
    void End();
    // What End releases, also after a failure.
    void ReleaseRun() noexcept;
    void RunAllPasses();
    bool RunPass();
    void EndCurrentPage();
    void FinishLastPage();
    void ClosePhysicalPage();
    void SetDrawOrigin(bool clip);
    void ThrowPendingError();
    // The new page list and canvas of a run, and letting the canvas go.
    void StartCanvas();
    void DropCanvas() noexcept;
    // Begin with the error shown; false after an error.
    bool GuardedBegin(FVPrintGenerateStyle style);
    // A preview's run that waits between pages is finished before the job is used otherwise.
    void FinishPausedRun();
    void DraftFirstPage(int countBefore);
    void RunUnderlayPass(int countBefore);
    // Ends the pass without a message: a draft's first sheet is made, or the run was ended.
    [[noreturn]] void EndPassQuietly();

    // Geometry.
    int m_printableWidth = 0;
    int m_printableHeight = 0;
    int m_screenDpiX = 96;
    int m_screenDpiY = 96;
    // Counters.
    int m_pagesInRun = 0;
    int m_pagesInPass = 0;
    int m_pageCount = 0;
    int m_pageEstimate = 0;
    bool m_measuring = false;
    bool m_canvasOutput = true;
    FVPageMetrics m_metrics;
    FVPrintGenerateStyle m_style = fvpgsAll;
    HDC m_referenceDC = nullptr;
    CFolvoReport* m_report = nullptr;
    std::unique_ptr<CFVReportLayout> m_layout;
    CFVOutputTarget* m_target = nullptr;
    CFVCanvas* m_canvas = nullptr;
    std::unique_ptr<CFVExporter> m_exporter;
    std::unique_ptr<CFVMetafileCanvas> m_metafileCanvas;
    std::unique_ptr<CFVPageList> m_pages;
    std::unique_ptr<CFVColumnAdaptStrategy> m_strategy;
    // Placement.
    int m_cursor = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_bandLeft = 0;
    int m_bandRight = 0;
    int m_freshPageFreeHeight = 0;
    bool m_loopPrint = false;
    int m_loopRuns = 0;
    int m_failedLoopRun = 0;
    RECT m_sectionRect{0, 0, 0, 0};
    RECT m_clipRect{0, 0, 0, 0};
    int m_bandCount = 1;
    int m_bandIndex = 0;
    bool m_underlay = false;
    FVUnit m_unit = fvmuCm;
    int m_pageDivideCount = 1;
    int m_pageDivideSpacing = 0;
    bool m_pageDivideLine = false;
    // Sub-report state.
    int m_subReportStartY = 0;
    int m_parentPageCount = 0;
    bool m_isSubReport = false;
    // Run state.
    bool m_running = false;
    bool m_printerOpen = false;
    bool m_pageOpen = false;
    bool m_endingPage = false;
    int m_noBreakDepth = 0;
    int m_pageLimit = kPageLimit;
    // Logical pages the drawing passes opened since the job began, and the memory of the pages
    // recorded since; set when either passed its bound, so that no further band is drawn.
    int m_pagesInJob = 0;
    size_t m_pageMemory = 0;
    size_t m_pageMemoryBudget = kPageMemoryBudget;
    bool m_pageLimitReached = false;
    CFVPageBreaker* m_pageBreaker = nullptr;
    PageSink m_pageSink;
    CFVPausingRun* m_pausingRun = nullptr;
    bool m_draftFirstPage = false;
    bool m_drafting = false;
    bool m_endingPassQuietly = false;
    bool m_stopping = false;
    CFVPageList m_draftPages;
    bool m_hasPendingError = false;
    bool m_runFailed = false;
    CString m_runFailure;
    CString m_pagesFailure;
    CString m_pendingError;
};

} // namespace fvegn
