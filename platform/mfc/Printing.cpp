/*
 * Prints a view page by page, and shows the same pages in a preview that takes over the main
 * window. Both ways lead a CPrintInfo through the view's virtual steps, from OnPreparePrinting,
 * which obtains the printer DC, to OnEndPrinting. OnFilePrint runs them in one loop; the preview
 * records a page into an enhanced metafile when it is first needed and replays it at the current
 * zoom. DoPrintPreview and OnEndPrintPreview are a pair: what the first hides in the frame through
 * OnSetPreviewMode, the second brings back.
 */
#include "platform/mfc/Printing.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"

#include <algorithm>
#include <cstdlib>

// The range starts as 1 to 0xFFFF, the largest number the dialog's WORD page fields can hold, and
// stays so until the view sets its own limits.
CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE)) {
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
    m_strPageDesc = AfxLoadString(AFX_IDS_PREVIEWPAGEDESC);
}

CPrintInfo::~CPrintInfo() = default;

// The dialog's numbers count only when the user chose a page range. Otherwise the view's limits
// are read at the time of the call, so limits set after the dialog closed still apply.
UINT CPrintInfo::GetFromPage() const {
    return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const {
    return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage();
}

CPrintPreviewState::CPrintPreviewState() : lpfnCloseProc(AfxPreviewCloseProc) {}

namespace {

// The dialog a print job shows while its pages go out; Cancel stops the job.
class CPrintingDialog : public CDialog {
public:
    CPrintingDialog() : CDialog(AFX_IDD_PRINTDLG) {}
    bool m_bCancelled = false;

protected:
    // Only sets the flag that the print loop tests between pages. The base class is not called,
    // because OnFilePrint still writes to the dialog and destroys it itself.
    void OnCancel() override { m_bCancelled = true; }
};

// A job's failure in a message; one the user gave up waiting for is said by the status bar alone.
void ShowPrintJobFailure(const gdi::PrintJobOutcome& outcome) {
    if (!outcome.Failed() || outcome.failure == gdi::PrintJobFailure::Cancelled)
        return;
    AfxMessageBox(gdi::PrintJobFailureText(outcome).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The document name of a view's print job: its document's title, else its frame's.
CString PrintTitleOf(CView& view) {
    CString title = view.GetDocument() ? view.GetDocument()->GetTitle() : CString();
    if (title.IsEmpty()) {
        if (CFrameWnd* frame = view.GetParentFrame())
            title = frame->GetWindowTextString();
    }
    return title.IsEmpty() ? AfxGetAppTitle() : title;
}

} // namespace

bool AfxEndPrintDoc(CDC& dc) {
    if (dc.EndDoc() > 0)
        return true;
    ShowPrintJobFailure(gdi::LastPrintJobOutcome());
    return false;
}

// A job the user cancelled comes with failed as false and ends without a message.
void AfxAbortPrintDoc(CDC& dc, bool failed) {
    dc.AbortDoc();
    if (failed)
        ShowPrintJobFailure(gdi::LastPrintJobOutcome());
}

void AfxShowStartDocFailure(const DOCINFO& document) {
    // The reason is the job's own only when the job that failed is this document's.
    const gdi::PrintJobOutcome outcome = gdi::LastPrintJobOutcome();
    // A null document name is compared as an empty title. When the title differs or no cause is
    // known, the general message is shown instead.
    const char* title = document.lpszDocName ? document.lpszDocName : "";
    if (outcome.Failed() && !outcome.cause.empty() && outcome.title == title)
        ShowPrintJobFailure(outcome);
    else
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    CPrintDialog* dialog = info->m_pPD.get();
    if (info->m_bPreview || info->m_bDirect) {
        // The application's printer, without asking.
        if (!app->GetPrinterDeviceDefaults(&dialog->m_pd)) {
            // Without a default printer a preview gives up, whereas a direct print falls back to
            // asking with the dialog.
            if (!info->m_bDirect)
                return FALSE;
            if (app->DoPrintDialog(dialog) != IDOK)
                return FALSE;
        }
        if (!dialog->m_pd.hDC)
            dialog->m_pd.hDC = dialog->CreatePrinterDC();
    } else {
        // The dialog offers the view's page limits as its range, so a view must set them before it
        // calls this function.
        dialog->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
        dialog->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
        if (app->DoPrintDialog(dialog) != IDOK)
            return FALSE;
        if (!dialog->m_pd.hDC) {
            // The printer chosen is gone: it is named, and nothing goes to another printer.
            const gdi::PrintJobOutcome outcome = gdi::MissingPrinterOutcome(
                dialog->GetDeviceName().str(), PrintTitleOf(*this).str());
            gdi::TellPrintJobFailed(outcome);
            ShowPrintJobFailure(outcome);
        }
    }
    // TRUE promises a DC: OnFilePrint attaches it without a further check.
    return dialog->m_pd.hDC != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// By default a page is the whole drawing. A view with several pages overrides this and picks its
// part by m_nCurPage.
void CView::OnPrint(CDC* dc, CPrintInfo*) {
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnFilePrint() {
    CPrintInfo info;
    // The ordinary and the direct print command share this handler; the message being handled
    // tells them apart.
    if (const MSG* msg = AfxGetCurrentMessage();
        msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    CDC dc;
    // The DC is borrowed from the print dialog inside info, so each way out below detaches it
    // before dc is destroyed.
    dc.Attach(info.m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    const CString title = PrintTitleOf(*this);
    // The output path is settled before OnBeginPrinting, so that a cancelled file dialog needs no
    // matching OnEndPrinting.
    CString output;
    if (info.m_pPD->PrintToFile()) {
        CFileDialog fileDialog(FALSE, AfxLoadString(AFX_IDS_PRINTDEFAULTEXT),
                               AfxLoadString(AFX_IDS_PRINTDEFAULT),
                               OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               AfxLoadString(AFX_IDS_PRINTFILTER), this);
        fileDialog.SetTitle(AfxLoadString(AFX_IDS_PRINTCAPTION));
        if (fileDialog.DoModal() != IDOK) {
            dc.Detach();
            return;
        }
        output = fileDialog.GetPathName();
    } else if (info.m_pPD->GetDeviceName() == gdi::kPdfPrinterName) {
        output = gdi::PdfPrinterOutputPath(title.str());
    }
    // The structure holds bare pointers into title and output. Both strings must stay alive and
    // unchanged while it is in use, which includes the failure message after StartDoc.
    DOCINFO document;
    document.lpszDocName = title;
    document.lpszOutput = output.IsEmpty() ? nullptr : output.c_str();

    OnBeginPrinting(&dc, &info);
    CPrintingDialog status;
    status.Create(AFX_IDD_PRINTDLG, this);
    status.SetDlgItemText(100, title);
    status.SetDlgItemText(101, info.m_pPD->GetDeviceName());
    status.ShowWindow(SW_SHOW);
    if (dc.StartDoc(&document) == SP_ERROR) {
        // OnBeginPrinting has run, so OnEndPrinting must follow even though no job started, and it
        // needs the DC still attached. The message comes last, when the status dialog is gone.
        status.DestroyWindow();
        OnEndPrinting(&dc, &info);
        dc.Detach();
        AfxShowStartDocFailure(document);
        return;
    }
    // Read after OnBeginPrinting, where a view may first learn its page count. The maximum keeps
    // the range from being empty: from 5 to 3 becomes page 5 alone.
    const UINT from = info.GetFromPage();
    const UINT to = std::max(from, info.GetToPage());
    bool failed = false;
    for (info.m_nCurPage = from; info.m_nCurPage <= to; ++info.m_nCurPage) {
        // A view that cannot tell its length in advance ends the job here by clearing
        // m_bContinuePrinting. That is a normal end: the pages already sent are kept and the job
        // is closed with EndDoc.
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        CString page;
        page.Format("%u", info.m_nCurPage);
        status.SetDlgItemText(102, AfxFormatString(AFX_IDS_PRINTPAGENUM, page));
        // The user may press Cancel between pages; a program that is ending prints no more.
        if (!ui::PumpMessages())
            status.m_bCancelled = true;
        if (status.m_bCancelled)
            break;
        // Set anew for each page, because a view may shrink the rectangle while it prints, for
        // instance below a header.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        if (dc.StartPage() < 0) {
            failed = true;
            break;
        }
        OnPrint(&dc, &info);
        if (dc.EndPage() < 0) {
            failed = true;
            break;
        }
    }
    // The printing dialog goes before what is said of the job's end.
    status.DestroyWindow();
    if (failed || status.m_bCancelled)
        AfxAbortPrintDoc(dc, failed);
    else
        AfxEndPrintDoc(dc);
    OnEndPrinting(&dc, &info);
    dc.Detach();
}

void CView::OnFilePrintPreview() {
    // After a TRUE result the preview view holds the state and its destructor deletes it, so the
    // state must not be used here any more.
    auto* state = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        delete state;
    }
}

BOOL CView::DoPrintPreview(UINT toolbarId, CView* printView,
                           const CRuntimeClass* previewViewClass, CPrintPreviewState* state) {
    // The preview takes the place of the main window's view.
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !previewViewClass)
        return FALSE;
    CObject* object = previewViewClass->CreateObject();
    auto* preview = dynamic_cast<CPreviewView*>(object);
    if (!preview) {
        delete object;
        return FALSE;
    }
    preview->m_pPreviewState = state;
    // Must come before the preview is created: it moves the frame's present view from
    // AFX_IDW_PANE_FIRST to another ID, and the preview window then takes that ID.
    frame->OnSetPreviewMode(TRUE, state);
    auto* toolbar = new CDialogBar;
    if (!toolbar->Create(frame, toolbarId, CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR)) {
        frame->OnSetPreviewMode(FALSE, state);
        delete toolbar;
        // Cleared before the delete, since the destructor would otherwise delete the state that
        // the caller gets back with FALSE.
        preview->m_pPreviewState = nullptr;
        delete preview;
        return FALSE;
    }
    // Set only once creation has succeeded, because the failure branch above deletes the toolbar
    // by hand. From here on, destroying the window frees the object too.
    toolbar->m_bAutoDelete = TRUE;
    preview->m_pToolBar = toolbar;
    CCreateContext context;
    context.m_pCurrentFrame = frame;
    context.m_pCurrentDoc = GetDocument();
    context.m_pLastView = this;
    if (!preview->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(), frame, AFX_IDW_PANE_FIRST,
                         &context)) {
        // The view deleted itself; the state is the caller's again.
        frame->OnSetPreviewMode(FALSE, state);
        toolbar->DestroyWindow();
        return FALSE;
    }
    preview->m_pOrigView = this;
    state->pViewActiveOld = frame->GetActiveView();
    // The active frame may be a child frame with a view of its own, so the view to deactivate is
    // asked of it and not of the main frame.
    if (CFrameWnd* active = frame->GetActiveFrame()) {
        if (CView* activeView = active->GetActiveView())
            activeView->OnActivateView(FALSE, activeView, activeView);
    }
    if (!preview->SetPrintView(printView)) {
        // Closing destroys the preview and the state with it. FALSE would make OnFilePrintPreview
        // delete the state a second time.
        preview->OnPreviewClose();
        return TRUE; // the preview ended at once; set-up itself succeeded
    }
    frame->SetActiveView(preview);
    // Sent at once, so that the buttons show their right state before the program is next idle.
    toolbar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    frame->RecalcLayout();
    frame->UpdateWindow();
    return TRUE;
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* preview) {
    // The view ends its printing while the DC and the information still exist; both are deleted
    // with the preview below.
    if (preview->m_pPrintView)
        preview->m_pPrintView->OnEndPrinting(dc, info);
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame) {
        // The state belongs to the preview, so the menu, the accelerators and the old active view
        // must be taken from it before DestroyWindow.
        frame->OnSetPreviewMode(FALSE, preview->m_pPreviewState);
        frame->SetActiveView(preview->m_pPreviewState->pViewActiveOld);
        // When this view sits in another frame than the main one, SetActiveView above did not
        // concern it, so it is activated directly.
        if (frame != GetParentFrame())
            OnActivateView(TRUE, this, this);
    }
    // The preview, its DC, its information and its state are gone after this call; only the frame
    // may be used below.
    preview->DestroyWindow();
    if (frame) {
        frame->RecalcLayout();
        frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        frame->UpdateWindow();
    }
}

// Serves as the frame's close procedure during a preview. It finds the preview under
// AFX_IDW_PANE_FIRST, the ID that the frame's own view has given up for the time being.
void AfxPreviewCloseProc(CFrameWnd* frame) {
    if (auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST)))
        preview->OnPreviewClose();
}

// The frame in preview mode keeps its own view aside (as AFX_IDW_PANE_SAVE), hidden, and loses
// its menu and other bars until the preview ends.
void CFrameWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) {
    // CBRS_HIDE_INPLACE marks the bars that were visible and are hidden here. On the way back only
    // marked bars are shown, so a bar the user had hidden before the preview stays hidden.
    for (CControlBar* bar : m_listControlBars) {
        if (!bar->m_hWnd || bar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_PREVIEW_BAR))
            continue;
        if (preview) {
            if (bar->GetStyle() & WS_VISIBLE) {
                bar->m_dwStyle |= CBRS_HIDE_INPLACE;
                bar->ShowWindow(SW_HIDE);
            }
        } else if (bar->m_dwStyle & CBRS_HIDE_INPLACE) {
            bar->m_dwStyle &= ~CBRS_HIDE_INPLACE;
            bar->ShowWindow(SW_SHOWNOACTIVATE);
        }
    }
    if (preview) {
        m_lpfnCloseProc = state->lpfnCloseProc;
        if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
            pane->ShowWindow(SW_HIDE);
            pane->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
        }
        if (!(GetStyle() & WS_CHILD)) {
            // SetMenu with null takes the menu off the window without destroying it, so the saved
            // handle can be put back later.
            state->hMenu = ::GetMenu(m_hWnd);
            if (state->hMenu)
                ::SetMenu(m_hWnd, nullptr);
        }
        // Set aside so that the frame's keyboard shortcuts do not act on the hidden view during
        // the preview.
        state->hAccelTable = m_hAccelTable;
        m_hAccelTable = nullptr;
    } else {
        m_lpfnCloseProc = nullptr;
        if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_SAVE)) {
            // The preview window still exists at this point and holds the first pane's ID. It gets
            // another one first, or two children would share the ID and GetDlgItem could find the
            // wrong one.
            if (CWnd* previewPane = GetDlgItem(AFX_IDW_PANE_FIRST); previewPane && previewPane != pane)
                previewPane->SetDlgCtrlID(AFX_IDW_PANE_LAST);
            pane->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
            pane->ShowWindow(SW_SHOW);
        }
        if (state && state->hMenu && !(GetStyle() & WS_CHILD))
            ::SetMenu(m_hWnd, state->hMenu);
        if (state && state->hAccelTable)
            m_hAccelTable = state->hAccelTable;
    }
    RecalcLayout();
}

// Supplies the creation function through which DoPrintPreview makes the preview from its runtime
// class.
IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
    ON_WM_ERASEBKGND()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::~CPreviewView() {
    for (HENHMETAFILE page : m_pages)
        if (page)
            DeleteEnhMetaFile(page);
    if (m_pPreviewDC) {
        m_pPreviewDC->Detach(); // the print dialog of the preview's information owns it
        delete m_pPreviewDC;
    }
    // Deleted after the CDC has let go of the printer DC, because the dialog inside this object
    // owns that DC.
    delete m_pPreviewInfo;
    delete m_pPreviewState;
}

BOOL CPreviewView::SetPrintView(CView* printView) {
    m_pPrintView = printView;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    // On FALSE the members set so far stay in place: OnPreviewClose still uses them, and the
    // destructor frees them.
    if (!printView->OnPreparePrinting(m_pPreviewInfo))
        return FALSE;
    HDC printer = m_pPreviewInfo->m_pPD->m_pd.hDC;
    if (!printer)
        return FALSE;
    m_pPreviewDC = new CDC;
    m_pPreviewDC->Attach(printer);
    m_pPreviewDC->m_bPrinting = TRUE;
    m_pagePixels = CSize(m_pPreviewDC->GetDeviceCaps(HORZRES), m_pPreviewDC->GetDeviceCaps(VERTRES));
    printView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
    m_nCurrentPage = std::max<UINT>(1, m_pPreviewInfo->GetMinPage());
    const UINT wanted = m_pPreviewInfo->m_nNumPreviewPages;
    // A wish of 0 counts as one page, and a wish of 5 with a maximum of 2 gives 2. m_nPages is the
    // number shown now; m_nZoomOutPages is the number to return to after zooming in.
    m_nPages = m_nZoomOutPages = std::clamp<UINT>(wanted ? wanted : 1, 1, m_nMaxPages);
    UpdateLayout();
    return TRUE;
}

// This is the highest page number, not a tally of pages: limits of 3 to 5 give 5. It is read
// afresh on each call, so a maximum that the view changes during the preview takes effect.
UINT CPreviewView::GetPageCount() const {
    return m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 0;
}

HENHMETAFILE CPreviewView::GetPageMetafile(UINT page) {
    if (!m_pPreviewDC || page < 1 || page > 4096)
        return nullptr;
    // Page numbers start at 1 and slots at 0. The vector reaches to the highest page asked for, so
    // page 300 asked first makes 300 slots, 299 of them still null; the limit of 4096 above bounds
    // this growth.
    if (m_pages.size() < page)
        m_pages.resize(page, nullptr);
    if (m_pages[page - 1])
        return m_pages[page - 1];
    // The page as the view prints it, at the printer's resolution.
    SIZE himetric = m_pagePixels;
    // CreateEnhMetaFile expects its frame in hundredths of a millimetre. A width of 4800 pixels at
    // 600 dpi is 8 inches, which becomes 20320.
    m_pPreviewDC->DPtoHIMETRIC(&himetric);
    const RECT frame{0, 0, himetric.cx, himetric.cy};
    HDC recording = CreateEnhMetaFile(m_pPreviewDC->m_hDC, nullptr, &frame, nullptr);
    if (!recording)
        return nullptr;
    CDC dc;
    dc.Attach(recording);
    dc.m_bPrinting = TRUE;
    m_pPreviewInfo->m_nCurPage = page;
    // Set again for each page, since the view may have cleared it on an earlier one.
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_pagePixels.cx, m_pagePixels.cy);
    m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
    // If the view declines the page, nothing is drawn, but the empty recording is kept all the
    // same and the page shows as blank paper.
    if (m_pPreviewInfo->m_bContinuePrinting)
        m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    // The CDC must let go first, because CloseEnhMetaFile ends the life of the recording DC.
    dc.Detach();
    // If closing fails, the slot stays null and the page is recorded again at the next request.
    m_pages[page - 1] = CloseEnhMetaFile(recording);
    return m_pages[page - 1];
}

CRect CPreviewView::PageRect(UINT index) const {
    CRect client;
    GetClientRect(&client);
    constexpr int kMargin = 8;
    if (m_pagePixels.cx <= 0 || m_pagePixels.cy <= 0)
        return CRect();
    // The page keeps its proportions within a slot.
    const auto fitted = [this](int slotWidth, int slotHeight) {
        // Tries the full width first and falls back to the full height when the page would be too
        // tall. The products are formed in long long, so they cannot overflow an int.
        int width = slotWidth;
        int height = static_cast<int>(static_cast<long long>(width) * m_pagePixels.cy / m_pagePixels.cx);
        if (height > slotHeight) {
            height = slotHeight;
            width = static_cast<int>(static_cast<long long>(height) * m_pagePixels.cx / m_pagePixels.cy);
        }
        return CSize(width, height);
    };
    const int slots = static_cast<int>(m_nPages);
    // One margin stands before each slot and one after the last. A 1000 by 600 window with 2 pages
    // gives slots of (1000 - 8) / 2 - 8 = 488; a page of 4800 by 6400 then fits as 438 by 584.
    int slotWidth = (client.Width() - kMargin) / std::max(1, slots) - kMargin;
    CSize size = fitted(slotWidth, client.Height() - 2 * kMargin);
    if (m_nZoomState != ZOOM_OUT) {
        // Zoomed in: the page at the screen's resolution, yet at least twice the one page that
        // fits the window, so that each zoom step enlarges it; the middle step lies half-way
        // between the fitted page and that size.
        const CSize whole = fitted(client.Width() - 2 * kMargin, client.Height() - 2 * kMargin);
        const int dpi = m_pPreviewDC ? m_pPreviewDC->GetDeviceCaps(LOGPIXELSX) : 96;
        // Converts printer pixels to screen pixels at 96 dpi: 4800 at 600 dpi gives 768. In a 1000
        // by 600 window the fitted page is 438 wide, so full zoom takes 2 * 438 = 876 and the
        // middle step (438 + 876) / 2 = 657.
        const int screenWidth = MulDiv(m_pagePixels.cx, 96, std::max(1, dpi));
        int width = std::max(screenWidth, 2 * whole.cx);
        if (m_nZoomState == ZOOM_MIDDLE)
            width = (whole.cx + width) / 2;
        size = CSize(width, static_cast<int>(static_cast<long long>(width) * m_pagePixels.cy /
                                             m_pagePixels.cx));
        // A page narrower than the window stands in its middle; a wider one starts at the left
        // margin and scrolls.
        slotWidth = std::max(size.cx, client.Width() - 2 * kMargin);
    }
    // A window smaller than its margins leaves no room and can even give negative sizes; OnDraw
    // skips the empty rectangle.
    if (size.cx <= 0 || size.cy <= 0)
        return CRect();
    const int width = size.cx;
    const int height = size.cy;
    // Centres the page in its slot. With slots of 488 and pages 438 wide, the left edges lie at 8
    // + 25 = 33 and 8 + 496 + 25 = 529.
    const int left = kMargin + static_cast<int>(index) * (slotWidth + kMargin) + (slotWidth - width) / 2;
    return CRect(left, kMargin, left + width, kMargin + height);
}

void CPreviewView::UpdateLayout() {
    // Zoomed out, the pages are fitted to the window, so a token size of 1 by 1 leaves nothing to
    // scroll. Zoomed in, one page is shown, and the area ends a margin of 8 beyond its right and
    // bottom edges.
    if (m_nZoomState == ZOOM_OUT) {
        SetScrollSizes(MM_TEXT, CSize(1, 1));
    } else {
        const CRect page = PageRect(0);
        SetScrollSizes(MM_TEXT, CSize(page.right + 8, page.bottom + 8));
    }
    Invalidate(TRUE);
}

BOOL CPreviewView::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
    return TRUE;
}

void CPreviewView::OnDraw(CDC* dc) {
    const UINT last = GetPageCount();
    for (UINT i = 0; i < m_nPages; ++i) {
        const UINT page = m_nCurrentPage + i;
        if (page > last)
            break;
        const CRect rect = PageRect(i);
        if (rect.IsRectEmpty())
            continue;
        // Painted from back to front. The white fill is needed because the metafile holds only
        // what the view drew, not the paper; the frame comes last so that the page cannot cover
        // it.
        CRect shadow = rect;
        shadow.OffsetRect(3, 3);
        dc->FillSolidRect(&shadow, GetSysColor(COLOR_3DDKSHADOW));
        dc->FillSolidRect(&rect, RGB(255, 255, 255));
        if (HENHMETAFILE metafile = GetPageMetafile(page))
            PlayEnhMetaFile(dc->m_hDC, metafile, &rect);
        CBrush frame(RGB(0, 0, 0));
        dc->FrameRect(&rect, &frame);
    }
}

void CPreviewView::OnActivateView(BOOL activate, CView*, CView*) {
    // Takes the focus only while the top-level window is active, so as not to draw it away from
    // another window.
    if (activate && IsTopParentActive())
        SetFocus();
}

void CPreviewView::OnPreviewClose() {
    if (m_pToolBar) {
        m_pToolBar->DestroyWindow();
        m_pToolBar = nullptr;
    }
    // Leaves the page last shown in the information, where the OnEndPrintPreview of the original
    // view can read it.
    if (m_pPreviewInfo)
        m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    CView* original = m_pOrigView ? m_pOrigView : m_pPrintView;
    // OnEndPrintPreview destroys this object, so no member may be touched after the call.
    if (original)
        original->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
    else
        DestroyWindow();
}

void CPreviewView::OnNextPage() {
    const UINT last = GetPageCount();
    // Compares the last page on show, not the first: with 2 of 5 pages visible, the current page
    // stops at 4.
    if (m_nCurrentPage + m_nPages - 1 < last) {
        ++m_nCurrentPage;
        Invalidate(TRUE);
    }
}

void CPreviewView::OnPrevPage() {
    if (m_nCurrentPage > 1) {
        --m_nCurrentPage;
        Invalidate(TRUE);
    }
}

void CPreviewView::OnNumPageChange() {
    // Switches between one page and two, or stays at one when the maximum is 1. While zoomed in,
    // the choice is only remembered and takes effect on zooming out again.
    m_nZoomOutPages = m_nZoomOutPages == 1 ? std::min<UINT>(2, m_nMaxPages) : 1;
    if (m_nZoomState == ZOOM_OUT)
        m_nPages = m_nZoomOutPages;
    UpdateLayout();
}

void CPreviewView::OnZoomIn() {
    if (m_nZoomState == ZOOM_IN)
        return;
    // Stepping by one relies on the zoom constants being consecutive, with ZOOM_MIDDLE between
    // ZOOM_OUT and ZOOM_IN.
    ++m_nZoomState;
    m_nPages = 1;
    UpdateLayout();
}

void CPreviewView::OnZoomOut() {
    if (m_nZoomState == ZOOM_OUT)
        return;
    --m_nZoomState;
    // Only the fully zoomed-out state shows several pages, so the remembered number returns at
    // that step and not at the middle one.
    if (m_nZoomState == ZOOM_OUT)
        m_nPages = m_nZoomOutPages;
    UpdateLayout();
}

void CPreviewView::OnPreviewPrint() {
    // Copied to a local first, because the members cannot be read after the close. The command is
    // sent only then, so printing starts with the frame restored.
    CView* original = m_pOrigView ? m_pOrigView : m_pPrintView;
    OnPreviewClose(); // this object is gone now
    if (original)
        original->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* cmdUI) {
    // The same test as in OnNextPage, so the button is disabled exactly when the handler would do
    // nothing.
    cmdUI->Enable(m_nCurrentPage + m_nPages - 1 < GetPageCount());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* cmdUI) {
    cmdUI->Enable(m_nCurrentPage > 1);
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* cmdUI) {
    const UINT pages = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
    // The caption names the layout the button leads to: two pages while one is shown, and the
    // reverse.
    cmdUI->SetText(AfxExtractSubString(AfxLoadString(pages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE), 0));
    // A document of one page cannot switch to two, but if two places are already shown the button
    // stays enabled to allow the way back.
    cmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages > 1 &&
                  (GetPageCount() > 1 || m_nPages > 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* cmdUI) {
    cmdUI->Enable(m_nZoomState != ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* cmdUI) {
    cmdUI->Enable(m_nZoomState != ZOOM_OUT);
}
