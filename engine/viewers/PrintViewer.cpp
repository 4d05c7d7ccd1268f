/*
 * Runs a report inside a control window and lets the user page through, zoom, print and export the
 * result. Start prepares the report's data and Regenerate makes the first page; after that a
 * window timer makes the rest in short slices through GenerateMore, while callers that need the
 * whole report go through FinishGeneration. Toolbar, keyboard and host calls end in the property
 * setters, which change the page view; the view calls back, and that refreshes the rulers and the
 * toolbar and fires the status event. A report must be set before Start, and Stop must come before
 * another one is set.
 */
#include "engine/viewers/PrintViewer.h"

#include "engine/generate/OutputJob.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ImplCast.h"
#include "engine/model/OutParameters.h"
#include "engine/output/EngineResources.h"
#include "engine/output/Printer.h"
#include "engine/viewers/SteppedGeneration.h"

#include "reuse/DropList.h"
#include "reuse/Messages.h"
#include "reuse/Units.h"

#include "platform/base/CrtFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ControlBars.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Timers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace fvegn {

namespace {

// One toolbar control: its type is the key, its image is a picture number of DrawToolbarPicture,
// and its command serves both WM_COMMAND and, as a string number, the tooltip.
struct ToolButton {
    FVToolControlType type;
    int image; // -1: a separator
    UINT command;
};

// The order here does not set the order on the toolbar, which follows m_toolbarContent. The zoom
// box and the page number have image -1 because they are added as separators, with an edit box
// laid over the gap.
const ToolButton kToolButtons[] = {
    {fvtctSep, -1, 0},
    {fvtctPrint, 0, CFVPrintViewer::kCommandPrint},
    {fvtctPageSetup, 1, CFVPrintViewer::kCommandPageSetup},
    {fvtctPrinterSetup, 2, CFVPrintViewer::kCommandPrinterSetup},
    {fvtctExport, 3, CFVPrintViewer::kCommandExport},
    {fvtctSinglePage, 4, CFVPrintViewer::kCommandSinglePage},
    {fvtctMultiPage, 5, CFVPrintViewer::kCommandMultiPage},
    {fvtctZoomIn, 6, CFVPrintViewer::kCommandZoomIn},
    {fvtctZoomOut, 7, CFVPrintViewer::kCommandZoomOut},
    {fvtctZoomPercent, -1, CFVPrintViewer::kCommandZoomBox},
    {fvtctPriorPage, 8, CFVPrintViewer::kCommandPriorPage},
    {fvtctNextPage, 9, CFVPrintViewer::kCommandNextPage},
    {fvtctCurPageNo, -1, CFVPrintViewer::kCommandPageNumber},
};

// Null for a type that is not in the table; UpdateToolbar leaves such an entry out.
const ToolButton* FindToolButton(FVToolControlType type) {
    for (const ToolButton& button : kToolButtons) {
        if (button.type == type)
            return &button;
    }
    return nullptr;
}

using Clock = std::chrono::steady_clock;

// After the first page, the pages are made in slices of this length, one whenever the window's
// timer comes round: input and painting go between them.
constexpr UINT_PTR kGenerationTimer = 1;
constexpr std::chrono::milliseconds kGenerationSlice{30};

const FVToolControlType kDefaultToolbar[] = {
    fvtctPrint,       fvtctPageSetup, fvtctPrinterSetup, fvtctExport,   fvtctSep,
    fvtctSinglePage,  fvtctMultiPage, fvtctSep,          fvtctZoomIn,   fvtctZoomOut,
    fvtctZoomPercent, fvtctSep,       fvtctPriorPage,    fvtctNextPage, fvtctCurPageNo,
};

// The toolbar's pictures by image number, on a 16-unit square, drawn at the screen's scale: print,
// page setup, printer setup, export, one page, several pages, zoom in, zoom out, the page before
// and the page after.
void DrawToolbarPicture(gdi::Sketch& sketch, int image) {
    constexpr COLORREF kInk = RGB(0, 0, 0);
    constexpr COLORREF kPaper = RGB(255, 255, 255);
    constexpr COLORREF kBody = RGB(128, 128, 128);
    constexpr COLORREF kBlue = RGB(0, 0, 128);
    constexpr COLORREF kLight = RGB(255, 255, 0);
    constexpr COLORREF kRed = RGB(192, 0, 0);
    const auto printer = [&] {
        sketch.Frame(4, 0, 12, 6, kInk, kPaper);
        sketch.Frame(1, 5, 15, 12, kInk, kBody);
        sketch.Fill(11, 7, 13, 8, kLight);
        sketch.Frame(3, 10, 13, 15, kInk, kPaper);
    };
    // With lines, five strokes stand for text, at heights 3, 5, 7, 9 and 11.
    const auto page = [&](bool lines) {
        sketch.Frame(2, 0, 12, 15, kInk, kPaper);
        if (lines)
            for (int y = 3; y <= 11; y += 2)
                sketch.Line({4, double(y)}, {9, double(y)}, kBody);
    };
    // The horizontal stroke alone makes the minus of zoom out; zoom in adds the vertical one.
    const auto magnifier = [&](bool plus) {
        sketch.Frame(2, 1, 11, 10, kInk, kPaper);
        sketch.Line({4, 5}, {8, 5}, kBlue);
        if (plus)
            sketch.Line({6, 3}, {6, 7}, kBlue);
        sketch.Line({9, 10}, {12, 13}, kInk);
    };
    switch (image) {
    case 0:
        return printer();
    case 1:
        sketch.Frame(2, 0, 14, 15, kInk, kPaper);
        sketch.Frame(4, 2, 12, 13, kBlue, kPaper);
        return;
    case 2:
        printer();
        sketch.Fill(12, 0, 15, 2, kRed);
        sketch.Line({13, 2}, {13, 4}, kRed);
        return;
    case 3:
        page(true);
        sketch.Line({10, 7}, {13, 7}, kBlue);
        sketch.Polygon({{13, 5}, {15, 7}, {13, 9}}, kBlue, kBlue);
        return;
    case 4:
        return page(true);
    case 5:
        sketch.Frame(1, 0, 8, 15, kInk, kPaper);
        sketch.Frame(9, 0, 16, 15, kInk, kPaper);
        return;
    case 6:
    case 7:
        return magnifier(image == 6);
    case 8:
        return sketch.Polygon({{10, 2}, {5, 7}, {10, 12}}, kInk, kInk);
    // Picture 9, the next page, is drawn here.
    default:
        return sketch.Polygon({{5, 2}, {10, 7}, {5, 12}}, kInk, kInk);
    }
}
// Must cover the highest image number in kToolButtons, now 9. It is both the number of pictures
// drawn into the strip and the number the toolbar is told to take from it.
constexpr int kToolbarPictureCount = 10;
constexpr int kToolbarPictureSide = 16;

// A typed number: the text cut to 15 characters, read as the C library reads it.
int TypedNumber(HWND edit, bool cutAtSlash) {
    // With the cut, "3/12" gives 3; without it, "75%" gives 75, since reading stops at the first
    // character that is no digit. Empty text or words give 0, which the callers take as no number.
    std::string text = ui::GetWindowText(edit).str().substr(0, 15);
    if (cutAtSlash)
        text = text.substr(0, text.find('/'));
    return crt::atoi(text.c_str());
}

} // namespace

// The toolbar's zoom box: the fitting entries, then percentages; a typed percentage counts when
// Enter is pressed or the box loses the focus.
class CFVZoomBox : public FVReuse::CFVDropList {
public:
    explicit CFVZoomBox(CFVPrintViewer& viewer) : m_viewer(viewer) {}

protected:
    void OnSelChange() override { m_viewer.ChooseZoomEntry(GetCurSel()); }
    void OnCommit() override { m_viewer.CommitZoomText(); }
    bool ProcessEditMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        switch (message) {
        case WM_CHAR:
            // A line break has no place in a percentage.
            if (wParam == '\r' || wParam == '\n')
                return true;
            break;
        case WM_KILLFOCUS:
            *result = DefaultEditMessage(message, wParam, lParam);
            // The edit finishes losing the focus first, because the commit rewrites its text.
            // Returning true keeps the message from being handled a second time below.
            m_viewer.CommitZoomText();
            return true;
        // The drop button lies inside the edit's own window, where the text cursor would otherwise
        // show; over the button the arrow is set, and the result 1 says the cursor has been
        // chosen.
        case WM_SETCURSOR: {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(m_hWnd, &point);
            const RECT button = GetButtonRect();
            if (PtInRect(&button, point)) {
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
                *result = 1;
                return true;
            }
            break;
        }
        default:
            break;
        }
        return CFVDropList::ProcessEditMessage(message, wParam, lParam, result);
    }

private:
    CFVPrintViewer& m_viewer;
};

CFVPrintViewer::CFVPrintViewer()
    : CFVViewerControl(CLSID_FVPrintViewer, CLSID_FVPrintViewerProps, DIID__IFVPrintViewerEvents),
      m_horizontalRuler(*this, true), m_verticalRuler(*this, false), m_view(*this),
      m_picker(*this) {}

CFVPrintViewer::~CFVPrintViewer() {
    // The run is ended while the window still exists: Stop kills the window's timer, resets the
    // view and writes to the toolbar's boxes.
    Stop();
    DestroyWindowNow();
    m_picker.Close();
    m_zoomBox.reset();
}

// Null while the toolbar has no zoom box, either because its content leaves it out or because the
// toolbar has not been built yet.
HWND CFVPrintViewer::ZoomBoxWindow() const {
    return m_zoomBox ? m_zoomBox->TextWindow() : nullptr;
}

HWND CFVPrintViewer::ZoomBoxList() const {
    return m_zoomBox ? m_zoomBox->ListBox() : nullptr;
}

// ---- Properties ----

HRESULT CFVPrintViewer::get_CurPageNo(SHORT* page) {
    return CopyValue(m_view.CurPageNo(), page);
}

HRESULT CFVPrintViewer::put_CurPageNo(SHORT page) {
    // A page not made yet is made now.
    if (page > PageCount())
        GenerateMore(page, Clock::now());
    // The view keeps the number within the pages there are, so the event depends on what the
    // number became and not on what was asked: with 5 pages and page 5 shown, a request for 99
    // stays at 5 and fires nothing.
    const SHORT before = m_view.CurPageNo();
    m_view.SetCurPage(page);
    if (m_view.CurPageNo() != before)
        Events().Fire(DISPID_FVPRINTVIEWER_CURPAGECHANGE, {CComVariant(m_view.CurPageNo())});
    return S_OK;
}

HRESULT CFVPrintViewer::get_Report(IFolvoReport** report) {
    return m_report.CopyTo(report);
}

HRESULT CFVPrintViewer::put_Report(IFolvoReport* report) {
    // Stop frees the pages and unprepares the data of the report that was started, so the report
    // may not be exchanged in between.
    if (m_running)
        return E_FAIL;
    CFolvoReport* object = ImplementationOf<CFolvoReport>(report);
    // Only this engine's reports can be run by its viewer.
    if (report && !object)
        return E_INVALIDARG;
    // Both members stand for the same report, one as its interface and one as its implementation,
    // and must be set together. A null report clears both.
    m_report = report;
    m_reportObject = object;
    return S_OK;
}

HRESULT CFVPrintViewer::get_PageCount(SHORT* count) {
    if (!count)
        return E_POINTER;
    // The full count is known only at the end of the run, so this call blocks until the last page
    // is made. Code in this class that wants the pages made so far uses PageCount(). The result is
    // capped at 32767 to fit a SHORT.
    FinishGeneration();
    return CopyValue(static_cast<SHORT>(std::min(PageCount(), 32767)), count);
}

HRESULT CFVPrintViewer::get_RowPages(SHORT* rows) {
    return CopyValue(m_view.RowPages(), rows);
}

HRESULT CFVPrintViewer::put_RowPages(SHORT rows) {
    // Clamped before the comparison, so that a value that ends up at the present one counts as no
    // change: with 4 rows, asking for 9 gives 4 again.
    const int value = std::clamp<int>(rows, 1, 4);
    return ChangeProperty(DISPID_FVPRINTVIEWER_ROWPAGES, value == m_view.RowPages(),
                          [&] { m_view.SetRowPages(value); });
}

HRESULT CFVPrintViewer::get_ColPages(SHORT* columns) {
    return CopyValue(m_view.ColPages(), columns);
}

HRESULT CFVPrintViewer::put_ColPages(SHORT columns) {
    const int value = std::clamp<int>(columns, 1, 10);
    return ChangeProperty(DISPID_FVPRINTVIEWER_COLPAGES, value == m_view.ColPages(),
                          [&] { m_view.SetColPages(value); });
}

HRESULT CFVPrintViewer::get_ZoomPercent(SHORT* zoom) {
    return CopyValue(m_view.ZoomPercent(), zoom);
}

HRESULT CFVPrintViewer::put_ZoomPercent(SHORT zoom) {
    // ZoomIn, ZoomOut and the typed percentage pass values outside the range and rely on this
    // clamp.
    const int value = std::clamp<int>(zoom, 10, 800);
    return ChangeProperty(DISPID_FVPRINTVIEWER_ZOOMPERCENT, value == m_view.ZoomPercent(),
                          [&] { m_view.SetZoom(value); });
}

HRESULT CFVPrintViewer::get_ViewMode(FVPrintViewMode* mode) {
    return CopyValue(static_cast<FVPrintViewMode>(m_view.ViewMode()), mode);
}

HRESULT CFVPrintViewer::put_ViewMode(FVPrintViewMode mode) {
    return ChangeProperty(DISPID_FVPRINTVIEWER_VIEWMODE, mode == m_view.ViewMode(),
                          [&] { m_view.SetViewMode(mode); });
}

HRESULT CFVPrintViewer::get_ShowRuler(BOOL* show) {
    return CopyValue(m_showRuler, show);
}

HRESULT CFVPrintViewer::put_ShowRuler(BOOL show) {
    // The strips share the client area with the page view, so showing or hiding one means laying
    // out all of it again.
    return ChangeMember(DISPID_FVPRINTVIEWER_SHOWRULER, m_showRuler, show, [this] { Layout(); });
}

HRESULT CFVPrintViewer::get_ShowToolbar(BOOL* show) {
    return CopyValue(m_showToolbar, show);
}

HRESULT CFVPrintViewer::put_ShowToolbar(BOOL show) {
    return ChangeMember(DISPID_FVPRINTVIEWER_SHOWTOOLBAR, m_showToolbar, show,
                        [this] { Layout(); });
}

HRESULT CFVPrintViewer::get_GenerateStyle(FVPrintGenerateStyle* style) {
    return CopyValue(m_generateStyle, style);
}

HRESULT CFVPrintViewer::put_GenerateStyle(FVPrintGenerateStyle style) {
    // Only stored: the style is read when Regenerate builds a run, so pages already made, and a
    // run under way, keep the old one.
    return ChangeMember(DISPID_FVPRINTVIEWER_GENERATESTYLE, m_generateStyle, style, [] {});
}

void CFVPrintViewer::LoadProperties(IPropertyBag* bag) {
    // The locals start from the present values, so whatever a read leaves untouched goes back
    // unchanged.
    SHORT columns = m_view.ColPages();
    SHORT rows = m_view.RowPages();
    SHORT zoom = m_view.ZoomPercent();
    LONG ruler = m_showRuler;
    LONG toolbar = m_showToolbar;
    LONG style = m_generateStyle;
    LONG mode = m_view.ViewMode();
    ReadBagValue(bag, "ColPages", columns);
    ReadBagValue(bag, "RowPages", rows);
    ReadBagValue(bag, "ZoomPercent", zoom);
    ReadBagValue(bag, "ShowRuler", ruler);
    ReadBagValue(bag, "ShowToolbar", toolbar);
    ReadBagValue(bag, "GenerateStyle", style);
    ReadBagValue(bag, "ViewMode", mode);
    // The view's setters clamp, so numbers out of range in the bag are brought into range here.
    m_view.SetColPages(columns);
    m_view.SetRowPages(rows);
    m_view.SetZoom(zoom);
    // Set directly and not through the property setters; the one Layout at the end serves both the
    // ruler and the toolbar.
    m_showRuler = ruler;
    m_showToolbar = toolbar;
    m_generateStyle = static_cast<FVPrintGenerateStyle>(style);
    m_view.SetViewMode(mode);
    Layout();
}

void CFVPrintViewer::SaveProperties(IPropertyBag* bag) {
    // The names must match those in LoadProperties, or a saved value is not found again.
    WriteBagValue(bag, "ColPages", m_view.ColPages());
    WriteBagValue(bag, "RowPages", m_view.RowPages());
    WriteBagValue(bag, "ZoomPercent", m_view.ZoomPercent());
    WriteBagValue(bag, "ShowRuler", m_showRuler);
    WriteBagValue(bag, "ShowToolbar", m_showToolbar);
    WriteBagValue(bag, "GenerateStyle", m_generateStyle);
    WriteBagValue(bag, "ViewMode", m_view.ViewMode());
}

// ---- Methods ----

HRESULT CFVPrintViewer::NextPage() {
    // At the last page made so far this asks for one more, and put_CurPageNo makes it first if the
    // run has not ended. At the end of the report the number is clamped and the page stays.
    return put_CurPageNo(static_cast<SHORT>(m_view.CurPageNo() + 1));
}

HRESULT CFVPrintViewer::PriorPage() {
    // On page 1 this asks for page 0, which is clamped back to 1, so no event is fired.
    return put_CurPageNo(static_cast<SHORT>(m_view.CurPageNo() - 1));
}

HRESULT CFVPrintViewer::Print(BOOL showPrintDialog) {
    FinishGeneration();
    // Stays 0 without a report, so the E_FAIL below also covers that case and the lines after it
    // can use m_reportObject without a test.
    SHORT generated = 0;
    if (m_reportObject)
        m_reportObject->OutputJob().IsGenerated(&generated);
    if (!generated)
        return E_FAIL;
    // A print of the current page prints the page shown.
    CComPtr<IFolvoReport> report = m_report;
    CFVPrinter* printer = m_reportObject->Printer();
    // The page number is lent to the printer for this one call and set back to 0 whatever Print
    // returns, so that it does not linger for a later print started elsewhere.
    printer->put__CurPageNo(m_view.CurPageNo());
    const HRESULT hr = report->Print(showPrintDialog);
    printer->put__CurPageNo(0);
    return hr;
}

// Makes the same test as Print beforehand, so that the user gets a message where a calling program
// gets E_FAIL.
void CFVPrintViewer::PrintFromToolbar() {
    FinishGeneration();
    SHORT generated = 0;
    if (m_reportObject)
        m_reportObject->OutputJob().IsGenerated(&generated);
    if (!generated) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_NOTHING_TO_PRINT, FVReuse::MB_ICONINFORMATION);
        return;
    }
    Print(TRUE);
}

HRESULT CFVPrintViewer::Refresh() {
    // Stopping and starting prepares the data anew. Regenerate, by contrast, makes the pages again
    // from the data already prepared.
    Stop();
    return Start();
}

HRESULT CFVPrintViewer::Start() {
    // Starting twice, or without a report, is no error and does nothing. With a report but no
    // window yet, the wish is kept in m_startPending and OnCreate carries it out.
    if (m_running || !m_reportObject)
        return S_OK;
    if (!Window()) {
        m_startPending = true;
        return S_OK;
    }
    // Taken before the data is prepared, so that the time spent there counts against the time
    // allowed for the first pages.
    const Clock::time_point started = Clock::now();
    // Set before the work begins: Regenerate refuses to run without it, and a second Start
    // arriving meanwhile is ignored.
    m_running = true;
    m_reportObject->PrepareData();
    Regenerate(started);
    return S_OK;
}

void CFVPrintViewer::Regenerate(Clock::time_point started) {
    if (!m_running)
        return;
    // An earlier run works on the same report and its timer would go on feeding it, so both go
    // before a new run is built.
    StopGeneration();
    m_generation = std::make_unique<CFVSteppedGeneration>(*m_reportObject, m_generateStyle);
    // At least one page is asked for, and more may be made while the time counted from `started`
    // lasts. A short report can end right here and then needs no timer; otherwise the timer
    // carries on. WM_TIMER is delivered only when no input is waiting, so the window stays
    // responsive.
    m_generation->RunUntil(1, started + m_firstPageTime);
    if (m_generation->IsFinished())
        m_generation.reset();
    else if (Window())
        SetTimer(Window(), kGenerationTimer, USER_TIMER_MINIMUM, nullptr);
    // Comes after the first page is made, since the current page number needs a page to stand on.
    // Rulers and windows are then refreshed because a new page setup may have changed the size and
    // margins.
    m_view.ResetToFirstPage();
    UpdateRulers();
    if (Window())
        InvalidateRect(Window(), nullptr, FALSE);
    if (m_view.m_hWnd)
        InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
}

// Carries the run on, with a page number and a time as its two goals. The timer passes 0 pages and
// a time 30 ms ahead, put_CurPageNo passes a page and the present time, and FinishGeneration
// passes limits that are out of reach. Without a run it does nothing, so callers need not check.
void CFVPrintViewer::GenerateMore(int pages, Clock::time_point until) {
    if (!m_generation)
        return;
    CFVOutputJob& job = m_reportObject->OutputJob();
    const int before = PageCount();
    // A draft of the first page can be replaced later in the run. The count may stay the same when
    // that happens, so the draft state is compared as well: one draft page before and one final
    // page after still tells the view to redraw it. A slice that changed neither leaves the view
    // alone.
    const bool draft = job.HasDraftPage();
    m_generation->RunUntil(pages, until);
    if (m_generation->IsFinished())
        StopGeneration();
    if (PageCount() != before || draft != job.HasDraftPage())
        m_view.OnPagesMade(before, draft && !job.HasDraftPage());
}

void CFVPrintViewer::FinishGeneration() {
    // Neither limit is met before the report ends, so the call returns when the run is complete.
    // Once the run is gone it costs nothing.
    GenerateMore(INT_MAX, Clock::time_point::max());
}

void CFVPrintViewer::StopGeneration() {
    // KillTimer does not take back a WM_TIMER already in the queue. With m_generation empty,
    // GenerateMore ignores such a late one. The pages made so far stay in the output job.
    if (Window())
        KillTimer(Window(), kGenerationTimer);
    m_generation.reset();
}

HRESULT CFVPrintViewer::Stop() {
    if (!m_running)
        return S_OK;
    // Torn down in the reverse of the order it was built up: first the run that makes pages from
    // the data, then the pages, then the data.
    StopGeneration();
    m_reportObject->OutputJob().FreePages();
    m_reportObject->UnprepareData();
    m_running = false;
    // Without pages no page is current; the toolbar says "0/0" rather than a page that is gone.
    m_view.ResetToFirstPage();
    UpdateToolbarStatus();
    if (m_view.m_hWnd)
        InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
    return S_OK;
}

HRESULT CFVPrintViewer::ZoomToHeight() {
    // Without a report there is no page size to fit; the call still succeeds.
    if (m_report)
        m_view.ZoomToHeight();
    return S_OK;
}

HRESULT CFVPrintViewer::ZoomToFit() {
    if (m_report)
        m_view.ZoomToFit();
    return S_OK;
}

HRESULT CFVPrintViewer::ZoomToWidth() {
    if (m_report)
        m_view.ZoomToWidth();
    return S_OK;
}

HRESULT CFVPrintViewer::ZoomIn() {
    const int zoom = m_view.ZoomPercent();
    // Steps are 10 below 100 and 50 from there on: 90, 100, 150, 200. At 800 the sum is 850, which
    // the setter brings back to 800.
    return put_ZoomPercent(static_cast<SHORT>(zoom < 100 ? zoom + 10 : zoom + 50));
}

HRESULT CFVPrintViewer::ZoomOut() {
    const int zoom = m_view.ZoomPercent();
    // Exactly 100 belongs to the small steps here, unlike in ZoomIn, so that zooming out retraces
    // zooming in: 150, 100, 90. At 10 the result 0 is clamped back to 10.
    return put_ZoomPercent(static_cast<SHORT>(zoom <= 100 ? zoom - 10 : zoom - 50));
}

HRESULT CFVPrintViewer::AddToolbarControl(FVToolControlType type) {
    // Separators may repeat, but any other control is taken once: buttons are addressed by their
    // command, and there is a single member for each of the two boxes. The list alone changes
    // here; the toolbar follows at the next UpdateToolbar.
    if (type != fvtctSep &&
        std::find(m_toolbarContent.begin(), m_toolbarContent.end(), type) != m_toolbarContent.end())
        return S_OK;
    m_toolbarContent.push_back(type);
    return S_OK;
}

HRESULT CFVPrintViewer::ResetToolbarContent() {
    m_toolbarContent.clear();
    return S_OK;
}

// Rebuilds the whole toolbar from m_toolbarContent. The two boxes are child windows laid over
// separators and not buttons, so deleting the buttons does not remove them; they are destroyed
// separately before new ones are made.
HRESULT CFVPrintViewer::UpdateToolbar() {
    if (!m_toolbar)
        return S_OK;
    while (SendMessage(m_toolbar, TB_BUTTONCOUNT, 0, 0) >= 1)
        SendMessage(m_toolbar, TB_DELETEBUTTON, 0, 0);
    m_zoomBox.reset();
    if (m_pageEdit)
        DestroyWindow(m_pageEdit);
    m_pageEdit = nullptr;

    // Box widths follow the average character of the GUI font; 6 stands in if the font cannot be
    // measured.
    int charWidth = 6;
    if (HDC dc = GetDC(Window())) {
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRIC metrics;
        if (GetTextMetrics(dc, &metrics) && metrics.tmAveCharWidth > 0)
            charWidth = metrics.tmAveCharWidth;
        SelectObject(dc, previous);
        ReleaseDC(Window(), dc);
    }
    const WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (FVToolControlType type : m_toolbarContent) {
        const ToolButton* button = FindToolButton(type);
        if (!button)
            continue;
        TBBUTTON added;
        added.iBitmap = std::max(button->image, 0);
        added.idCommand = static_cast<int>(button->command);
        added.fsState = TBSTATE_ENABLED;
        added.fsStyle = button->image < 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
        SendMessage(m_toolbar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&added));
        if (type != fvtctZoomPercent && type != fvtctCurPageNo)
            continue;
        // A separator as wide as the box it makes room for.
        TBBUTTONINFO info;
        info.dwMask = TBIF_SIZE | TBIF_STYLE;
        info.fsStyle = TBSTYLE_SEP;
        // Twelve average characters for the zoom and eight for the page number: at 6 pixels a
        // character that is 72 and 48 pixels.
        info.cx = static_cast<WORD>((type == fvtctZoomPercent ? 12 : 8) * charWidth);
        SendMessage(m_toolbar, TB_SETBUTTONINFO, button->command, reinterpret_cast<LPARAM>(&info));
        RECT place{0, 0, 0, 0};
        // TB_GETITEMRECT wants a position where the messages above take a command, hence the
        // translation. The rectangle is read after the new width is set, because the box is placed
        // exactly on it.
        const LRESULT index = SendMessage(m_toolbar, TB_COMMANDTOINDEX, button->command, 0);
        SendMessage(m_toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&place));
        if (type == fvtctZoomPercent) {
            m_zoomBox = std::make_unique<CFVZoomBox>(*this);
            HWND edit = m_zoomBox->Create(m_toolbar, FVReuse::CFVDropList::kClientEdge);
            // Tab reaches the zoom as it reaches the page number beside it.
            SetWindowLongPtr(edit, GWL_STYLE, GetWindowLongPtr(edit, GWL_STYLE) | WS_TABSTOP);
            // Four characters are enough for the largest zoom, "800%".
            SendMessage(edit, EM_LIMITTEXT, 4, 0);
            SendMessage(edit, WM_SETFONT, font, FALSE);
            MoveWindow(edit, place.left, place.top, place.right - place.left,
                       place.bottom - place.top - 2, TRUE);
            ShowWindow(edit, SW_SHOW);
            HWND list = m_zoomBox->ListBox();
            auto addEntry = [list](const std::string& text, LPARAM data) {
                const LRESULT at =
                    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
                SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
            };
            // These three must stay the first entries: ChooseZoomEntry knows them by the indexes
            // 0, 1 and 2. Their data of 0 is not used.
            for (UINT id : {IDS_FV_ZOOM_FIT, IDS_FV_ZOOM_WIDTH, IDS_FV_ZOOM_HEIGHT}) {
                char text[64] = {};
                LoadString(EngineInstance(), id, text, sizeof(text));
                addEntry(text, 0);
            }
            // Gives 100, 80, 60, 40 and 20, then 150 to 400 in steps of 50. The number is stored
            // as the entry's data, so choosing one needs no reading of its text.
            for (int percent = 100; percent > 10; percent -= 20)
                addEntry(std::to_string(percent) + "%", percent);
            for (int percent = 150; percent <= 400; percent += 50)
                addEntry(std::to_string(percent) + "%", percent);
        } else {
            m_pageEdit =
                CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", "",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL,
                               place.left, place.top, place.right - place.left,
                               place.bottom - place.top, m_toolbar, nullptr, nullptr, nullptr);
            SendMessage(m_pageEdit, EM_LIMITTEXT, 8, 0);
            SendMessage(m_pageEdit, WM_SETFONT, font, FALSE);
            const WindowProc editProc = ui::GetWindowProc(m_pageEdit);
            ui::SubclassWindow(m_pageEdit, [this, editProc](HWND hwnd, UINT message, WPARAM wParam,
                                                            LPARAM lParam) {
                // A multi-line edit would insert a line break for Enter, so that character is
                // swallowed. Enter still commits the number through its WM_KEYDOWN below, after
                // the edit's own procedure has had the message.
                if (message == WM_CHAR && (wParam == '\r' || wParam == '\n'))
                    return LRESULT{0};
                const LRESULT result = CallWindowProc(editProc, hwnd, message, wParam, lParam);
                if (message == WM_KILLFOCUS || (message == WM_KEYDOWN && wParam == VK_RETURN))
                    CommitPageNumberText();
                return result;
            });
        }
    }
    // The new boxes are empty and the zoom buttons are all enabled; this fills in the values and
    // sets the states for the present view mode.
    UpdateToolbarStatus();
    return S_OK;
}

// ---- The toolbar's boxes ----

void CFVPrintViewer::ChooseZoomEntry(int index) {
    // A negative index means that nothing is selected in the list.
    if (!m_zoomBox || index < 0)
        return;
    switch (index) {
    case 0:
        ZoomToFit();
        break;
    case 1:
        ZoomToWidth();
        break;
    case 2:
        ZoomToHeight();
        break;
    default:
        put_ZoomPercent(static_cast<SHORT>(
            SendMessage(m_zoomBox->ListBox(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
        break;
    }
    // Picking an entry may leave its wording in the box, and a zoom that did not change may bring
    // no refresh from the view, so the percentage is written back here.
    UpdateToolbarStatus();
}

void CFVPrintViewer::CommitZoomText() {
    if (!m_zoomBox)
        return;
    HWND edit = m_zoomBox->TextWindow();
    // Text written by the program does not count, only what the user typed. The flag is cleared
    // before the value is used, so the loss of focus after Enter does not apply the same text
    // again. Text without a positive number is dropped, and the refresh below restores the real
    // zoom.
    if (SendMessage(edit, EM_GETMODIFY, 0, 0)) {
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        const int zoom = TypedNumber(edit, false);
        if (zoom > 0)
            put_ZoomPercent(static_cast<SHORT>(std::min(zoom, 32767)));
    }
    UpdateToolbarStatus();
}

void CFVPrintViewer::CommitPageNumberText() {
    if (!m_pageEdit)
        return;
    if (SendMessage(m_pageEdit, EM_GETMODIFY, 0, 0)) {
        SendMessage(m_pageEdit, EM_SETMODIFY, FALSE, 0);
        const int page = TypedNumber(m_pageEdit, true);
        if (page > 0)
            put_CurPageNo(static_cast<SHORT>(std::min(page, 32767)));
    }
    UpdateToolbarStatus();
}

void CFVPrintViewer::UpdateToolbarStatus() {
    if (!m_showToolbar || !m_toolbar)
        return;
    // Zooming is offered in single-page mode only; in the other mode the buttons and the box still
    // show but are disabled.
    const bool single = m_view.ViewMode() == fvpvmSinglePage;
    for (UINT command : {kCommandZoomIn, kCommandZoomOut})
        SendMessage(m_toolbar, TB_SETSTATE, command, single ? TBSTATE_ENABLED : 0);
    if (m_zoomBox && m_zoomBox->TextWindow()) {
        HWND edit = m_zoomBox->TextWindow();
        SetWindowText(edit, (std::to_string(m_view.ZoomPercent()) + "%").c_str());
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        EnableWindow(edit, single);
    }
    if (m_pageEdit) {
        // The count is of the pages made so far, so during a run "1/3" can grow to "1/40".
        // Clearing the modified flag marks this text as the program's own.
        SetWindowText(m_pageEdit, crt::Format("%d/%d", m_view.CurPageNo(), PageCount()).c_str());
        SendMessage(m_pageEdit, EM_SETMODIFY, FALSE, 0);
    }
}

// ---- The page view and rulers ----

int CFVPrintViewer::PageCount() const {
    // The pages made so far, or 0 without a report; unlike get_PageCount it does not push the run
    // forward, which the functions that move the run depend on.
    return m_reportObject ? m_reportObject->OutputJob().GetPageCount() : 0;
}

HENHMETAFILE CFVPrintViewer::Page(int index) const {
    return m_reportObject ? m_reportObject->OutputJob().GetPage(index) : nullptr;
}

// A page at 100 percent is as large on the screen as on paper: pages are generated in pixels of
// the 96-dot reference, so the view scales them to the screen's dots per inch.
SIZE CFVPrintViewer::PageSize() const {
    if (!m_reportObject)
        return SIZE{0, 0};
    const SIZE page = m_reportObject->OutputJob().GetPageSize();
    // On a screen of 192 dots per inch, a page 800 wide becomes 1600.
    return SIZE{gdi::ScaleForScreen(page.cx), gdi::ScaleForScreen(page.cy)};
}

void CFVPrintViewer::OnPageViewChanged() {
    UpdateRulers();
    UpdateToolbarStatus();
    Events().Fire(DISPID_FVPRINTVIEWER_STATUSCHANGE);
}

void CFVPrintViewer::OnPageViewScrolled() {
    // A scroll moves the paper under the rulers but changes no value, so the toolbar and the
    // status event are left out.
    UpdateRulers();
}

void CFVPrintViewer::ToggleViewMode() {
    put_ViewMode(m_view.ViewMode() == fvpvmSinglePage ? fvpvmMultiPage : fvpvmSinglePage);
}

void CFVPrintViewer::OnPageViewMouse(UINT message, WPARAM keys, POINT point, bool onPage) {
    const MouseMessage mouse = DecodeMouseMessage(message, keys, 0);
    // The general mouse event comes first for every button, then the click, then the page click.
    // The point is passed separately, already in the control's coordinates, so the decoder gets 0
    // for its position.
    FireMouseEvent(Events(), mouse, point, true);
    if (mouse.button != fvmbLeft)
        return;
    if (mouse.kind == MouseMessageKind::Down) {
        Events().Click();
        if (onPage)
            Events().Fire(DISPID_FVPRINTVIEWER_PAGECLICK);
    } else if (mouse.kind == MouseMessageKind::DoubleClick) {
        Events().DblClick();
        if (onPage)
            Events().Fire(DISPID_FVPRINTVIEWER_PAGEDBLCLICK);
    }
}

void CFVPrintViewer::OnRulerMouse(bool horizontal, UINT message, WPARAM keys, POINT point) {
    const MouseMessage mouse = DecodeMouseMessage(message, keys, 0);
    FireMouseEvent(Events(), mouse, point, true);
    if (mouse.button != fvmbLeft)
        return;
    // Tells the host which of the two rulers was hit, as both rulers share these events.
    const CComVariant isHorizontal(horizontal);
    if (mouse.kind == MouseMessageKind::Down) {
        Events().Click();
        Events().Fire(DISPID_FVPRINTVIEWER_RULERCLICK, {isHorizontal});
    } else if (mouse.kind == MouseMessageKind::DoubleClick) {
        Events().DblClick();
        Events().Fire(DISPID_FVPRINTVIEWER_RULERDBLCLICK, {isHorizontal});
    }
}

void CFVPrintViewer::OnPagesPicked(int columns, int rows) {
    // One page by one is taken as a wish for single-page mode. The stored columns and rows are
    // left as they were, so going back to multi-page mode shows the earlier grid.
    if (columns == 1 && rows == 1) {
        put_ViewMode(fvpvmSinglePage);
        return;
    }
    put_ViewMode(fvpvmMultiPage);
    put_ColPages(static_cast<SHORT>(columns));
    put_RowPages(static_cast<SHORT>(rows));
}

void CFVPrintViewer::UpdateRulers() {
    // Without pages there are no metrics worth showing, and the rulers keep the scale they had.
    if (!m_reportObject || PageCount() == 0 || !m_showRuler)
        return;
    const FVPageMetrics& metrics = m_reportObject->OutputJob().Metrics();
    const FVUnit unit = m_reportObject->Unit();
    // Turns page pixels into thousandths of the report's unit, by way of inches: 816 pixels at 96
    // dots per inch are 8.5 inches, so 8500 when the unit is the inch. A resolution of 0 gives 0
    // and not a division by zero.
    auto thousandths = [unit](int pixels, int dpi) {
        const double inches = dpi > 0 ? static_cast<double>(pixels) / dpi : 0.0;
        return static_cast<int>(FVReuse::ConvertUnitValue(inches, fvmuInch, unit) * 1000);
    };
    RECT page = PageOfFrame(m_view.GetCurPageRect());
    FVRulerScale horizontal;
    horizontal.divisions = unit == fvmuInch ? 10 : 5;
    FVRulerScale vertical = horizontal;
    horizontal.end = thousandths(metrics.pageWidth, metrics.dpiX);
    horizontal.marginStart = thousandths(metrics.leftMargin, metrics.dpiX);
    horizontal.marginEnd = thousandths(metrics.rightMargin, metrics.dpiX);
    vertical.end = thousandths(metrics.pageHeight, metrics.dpiY);
    vertical.marginStart = thousandths(metrics.topMargin, metrics.dpiY);
    vertical.marginEnd = thousandths(metrics.bottomMargin, metrics.dpiY);
    // The page's place is known in the view's coordinates and each ruler draws in its own.
    // MapWindowPoints overwrites its input, hence a separate copy of the corners for each ruler.
    // Only x matters to the horizontal ruler and only y to the vertical one.
    if (m_view.m_hWnd && m_horizontalRuler.m_hWnd && m_verticalRuler.m_hWnd) {
        POINT corners[2] = {{page.left, page.top}, {page.right, page.bottom}};
        POINT inHorizontal[2] = {corners[0], corners[1]};
        MapWindowPoints(m_view.m_hWnd, m_horizontalRuler.m_hWnd, inHorizontal, 2);
        MapWindowPoints(m_view.m_hWnd, m_verticalRuler.m_hWnd, corners, 2);
        horizontal.paperStart = inHorizontal[0].x;
        horizontal.paperEnd = inHorizontal[1].x;
        vertical.paperStart = corners[0].y;
        vertical.paperEnd = corners[1].y;
    }
    m_horizontalRuler.SetScale(horizontal);
    m_verticalRuler.SetScale(vertical);
}

// ---- The window ----

void CFVPrintViewer::OnCreate() {
    // The toolbar takes the keyboard (Tab reaches it, the arrows go along its buttons), and so
    // does the page number field on it.
    m_toolbar = CreateWindowEx(WS_EX_CONTROLPARENT, TOOLBARCLASSNAME, "",
                               WS_CHILD | WS_BORDER | WS_TABSTOP | TBSTYLE_FLAT |
                                   TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN,
                               0, 0, 0, 0, Window(), nullptr, nullptr, nullptr);
    // The toolbar must know the structure size before buttons are added, and the picture size
    // before its bitmap is added.
    SendMessage(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int side = gdi::ScaleForScreen(kToolbarPictureSide);
    SendMessage(m_toolbar, TB_SETBITMAPSIZE, 0,
                MAKELPARAM(static_cast<WORD>(side), static_cast<WORD>(side)));
    if (HBITMAP pictures = gdi::CreateBitmapFromImage(gdi::SketchStrip(
            kToolbarPictureCount, kToolbarPictureSide, gdi::ScreenSketchScale(), DrawToolbarPicture))) {
        // A null instance hands the toolbar the bitmap itself; it takes a copy of the pictures.
        TBADDBITMAP images{nullptr, reinterpret_cast<UINT_PTR>(pictures)};
        SendMessage(m_toolbar, TB_ADDBITMAP, kToolbarPictureCount, reinterpret_cast<LPARAM>(&images));
        DeleteObject(pictures);
    }
    // The default content is set whenever the window is created, so a host that wants its own must
    // set it after that and call UpdateToolbar.
    m_toolbarContent.clear();
    for (FVToolControlType type : kDefaultToolbar)
        AddToolbarControl(type);
    UpdateToolbar();
    m_horizontalRuler.Create(Window());
    m_verticalRuler.Create(Window());
    m_view.Create(Window());
    // A Start asked for before the window existed runs now, last, because it resets the view and
    // updates the rulers created just above.
    if (m_startPending) {
        m_startPending = false;
        Start();
    }
}

void CFVPrintViewer::Layout() {
    if (!Window())
        return;
    // Holds what is left of the client area as strips are cut from it: the toolbar on top, then
    // the horizontal ruler, then the vertical one, and the rest for the pages. At 96 dots per
    // inch, 800 by 600 with a toolbar 22 high and rulers of 24 leaves the view at 24, 46 with a
    // size of 776 by 554.
    RECT body;
    GetClientRect(Window(), &body);
    const bool user = UserMode();
    if (m_toolbar) {
        if (m_showToolbar && user) {
            MoveWindow(m_toolbar, body.left, body.top, body.right - body.left,
                       gdi::ScaleForScreen(22), TRUE);
            ShowWindow(m_toolbar, SW_SHOW);
            // The toolbar's real rectangle is read back, so the next strip starts where the
            // toolbar actually ends.
            RECT bar;
            GetWindowRect(m_toolbar, &bar);
            MapWindowPoints(nullptr, Window(), &bar);
            body.top = bar.bottom;
        } else {
            ShowWindow(m_toolbar, SW_HIDE);
        }
    }
    if (m_showRuler && user) {
        const int ruler = gdi::ScaleForScreen(24);
        MoveWindow(m_horizontalRuler.m_hWnd, body.left, body.top, body.right - body.left, ruler,
                   TRUE);
        body.top += ruler;
        MoveWindow(m_verticalRuler.m_hWnd, body.left, body.top, ruler, body.bottom - body.top, TRUE);
        body.left += ruler;
        ShowWindow(m_horizontalRuler.m_hWnd, SW_SHOW);
        ShowWindow(m_verticalRuler.m_hWnd, SW_SHOW);
    } else {
        ShowWindow(m_horizontalRuler.m_hWnd, SW_HIDE);
        ShowWindow(m_verticalRuler.m_hWnd, SW_HIDE);
    }
    // A window smaller than its strips would give a negative size; the view then gets 0.
    MoveWindow(m_view.m_hWnd, body.left, body.top, std::max<int>(body.right - body.left, 0),
               std::max<int>(body.bottom - body.top, 0), TRUE);
    ShowWindow(m_view.m_hWnd, user ? SW_SHOW : SW_HIDE);
    // The view has moved against the rulers, so the paper's edges are mapped again.
    if (m_showRuler)
        UpdateRulers();
}

// In screen coordinates, because the export menu and the page picker open there, just below their
// buttons.
RECT CFVPrintViewer::ButtonScreenRect(UINT command) const {
    RECT rect{0, 0, 0, 0};
    SendMessage(m_toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&rect));
    MapWindowPoints(m_toolbar, nullptr, &rect);
    return rect;
}

void CFVPrintViewer::SetupPage(bool printerSetup) {
    if (!m_reportObject)
        return;
    BOOL designPaper = FALSE;
    // When the report prints on its design paper, the printer's paper settings do not apply, so
    // the user gets a message and no dialog.
    m_report->get_PrintAsDesignPaper(&designPaper);
    if (designPaper) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_DESIGN_PAGE_SETUP, FVReuse::MB_ICONINFORMATION);
        return;
    }
    // The run holds the printer open until its last page: it ends before the printer changes.
    FinishGeneration();
    CComPtr<CFVPrinter> printer = m_reportObject->Printer();
    BOOL accepted = FALSE;
    if (printerSetup)
        printer->PrinterSetupDialog(&accepted);
    else
        printer->PageSetupDialog(&accepted);
    // Makes the pages again from the data already prepared. If the viewer is not running,
    // Regenerate returns at once and the new settings serve the next Start.
    if (accepted)
        Regenerate(Clock::now());
}

void CFVPrintViewer::ShowExportMenu() {
    HMENU menu = LoadMenu(EngineInstance(), MAKEINTRESOURCE(IDR_FV_EXPORT_MENU));
    if (!menu)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    // FALSE means the item is named by its command and not by its position.
    SetMenuDefaultItem(popup, kCommandExportXls, FALSE);
    const RECT button = ButtonScreenRect(kCommandExport);
    // The choice comes back as WM_COMMAND to this window and so reaches OnCommand. Destroying the
    // loaded menu afterwards takes the popup with it.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN, button.left, button.bottom, 0, Window(),
                   nullptr);
    DestroyMenu(menu);
}

void CFVPrintViewer::OnCommand(UINT command) {
    switch (command) {
    case kCommandPrint:
        PrintFromToolbar();
        break;
    case kCommandPageSetup:
    case kCommandPrinterSetup:
        SetupPage(command == kCommandPrinterSetup);
        break;
    case kCommandExport:
        ShowExportMenu();
        break;
    case kCommandExportXls:
    case kCommandExportHtm:
    case kCommandExportTxt:
    case kCommandExportCsv:
    case kCommandExportPdf: {
        if (!m_report)
            break;
        // Indexed by the distance from kCommandExportXls, so the export commands must be numbered
        // in a row in this order: the second one, one above the first, picks fvetHTM.
        const FVExportType types[] = {fvetXLS, fvetHTM, fvetTXT, fvetCSV, fvetPDF};
        // This reference keeps the report alive until the export returns.
        CComPtr<IFolvoReport> report = m_report;
        report->ExportDirect(types[command - kCommandExportXls], nullptr, TRUE);
        break;
    }
    case kCommandSinglePage:
        put_ViewMode(fvpvmSinglePage);
        break;
    case kCommandMultiPage: {
        const RECT button = ButtonScreenRect(kCommandMultiPage);
        // The grid the user picks comes back through OnPagesPicked.
        m_picker.Popup(Window(), button.left, button.bottom);
        break;
    }
    case kCommandZoomIn:
        ZoomIn();
        break;
    case kCommandZoomOut:
        ZoomOut();
        break;
    case kCommandPriorPage:
        PriorPage();
        break;
    case kCommandNextPage:
        NextPage();
        break;
    default:
        break;
    }
}

void CFVPrintViewer::Paint() {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even when nothing is drawn, since they mark the window as
    // painted; without them WM_PAINT would keep coming.
    HDC dc = BeginPaint(Window(), &paint);
    if (dc && !UserMode()) {
        // In the designer's form the control shows what it is.
        RECT client;
        GetClientRect(Window(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        RECT text = client;
        // The first call only measures the text. DT_CENTER centres the lines across, while the
        // height is centred by hand: text 48 high in a client area 200 high starts at 76.
        DrawText(dc, "FolvoReport\nPrintViewer\nDesign mode", -1, &text,
                 DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
        const int height = text.bottom - text.top;
        text = client;
        text.top = (client.top + client.bottom - height) / 2;
        text.bottom = text.top + height;
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, "FolvoReport\nPrintViewer\nDesign mode", -1, &text, DT_CENTER | DT_NOPREFIX);
    }
    EndPaint(Window(), &paint);
}

bool CFVPrintViewer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return true;
    case WM_SIZE:
        Layout();
        return true;
    case WM_PAINT:
        Paint();
        return true;
    case WM_ERASEBKGND:
        // Only the strip under the toolbar is filled, and the result 1 says that the background is
        // done. The rest is covered by the child windows, and filling it first would make it
        // flicker.
        if (UserMode() && m_showToolbar && m_toolbar) {
            RECT bar;
            GetWindowRect(m_toolbar, &bar);
            MapWindowPoints(nullptr, Window(), &bar);
            FillRect(reinterpret_cast<HDC>(wParam), &bar, GetSysColorBrush(COLOR_BTNFACE));
        }
        *result = 1;
        return true;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return true;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Other notifications are left to the default handling.
        if (!header || header->code != TTN_GETDISPINFO)
            return false;
        // The tooltip is the string whose number is the button's command.
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        info->hinst = EngineInstance();
        info->lpszText = const_cast<LPSTR>(MAKEINTRESOURCE(static_cast<WORD>(header->idFrom)));
        return true;
    }
    case WM_GETDLGCODE:
        // Escape while a page is dragged ends the drag, not the dialog.
        *result = ViewerDialogCode(DefaultMessage(message, wParam, lParam), lParam,
                                   m_view.IsPanning());
        return true;
    case WM_KEYDOWN: {
        DefaultMessage(message, wParam, lParam);
        // An Escape that ends a drag is used up here: it neither scrolls nor reaches the host as a
        // KeyDown event.
        if (wParam == VK_ESCAPE && m_view.IsPanning()) {
            m_view.CancelPan();
            return true;
        }
        const int shift = FVReuse::GetKeyShiftState();
        // The view scrolls before the event is fired, so the host's handler sees the new position.
        m_view.KeyScroll(static_cast<UINT>(wParam), (shift & FVReuse::kCtrlKeyState) != 0);
        Events().KeyDown(shift, static_cast<UINT>(wParam));
        return true;
    }
    case WM_KEYUP:
        DefaultMessage(message, wParam, lParam);
        Events().KeyUp(FVReuse::GetKeyShiftState(), static_cast<UINT>(wParam));
        return true;
    case WM_CHAR:
        Events().KeyPress(static_cast<UINT>(wParam));
        return true;
    case WM_MOUSEWHEEL:
        m_view.WheelScroll(wParam);
        return true;
    case WM_TIMER:
        if (wParam != kGenerationTimer)
            return false;
        // With 0 pages asked for, the time slice alone decides how long this goes on; the next
        // tick takes up where it stopped.
        GenerateMore(0, Clock::now() + kGenerationSlice);
        return true;
    default:
        return false;
    }
}

} // namespace fvegn
