#include "app/printing/ReportPreviewViews.h"

#include "app/printing/OwnReportIds.h"
#include "app/printing/Report.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"

namespace {

bool g_failNextPreviewSetUp = false;

bool PreviewSetUpFails() {
    const bool fail = g_failNextPreviewSetUp;
    g_failNextPreviewSetUp = false;
    return fail;
}

// The preview state's close: the frame's preview view closes.
void CloseOwnReportPreview(CFrameWnd* frame) {
    if (auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST)))
        preview->OnPreviewClose();
}

// The framework's preview of the view in its frame, which is the main window by now; false when
// it could not be set up (the message said so).
bool StartOwnReportPreview(CView* view, UINT toolbarId, const CRuntimeClass* previewClass) {
    auto* state = new CPrintPreviewState;
    state->lpfnCloseProc = CloseOwnReportPreview;
    if (!PreviewSetUpFails() && view->DoPrintPreview(toolbarId, view, previewClass, state))
        return true;
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    delete state;
    return false;
}

// The framework names a print job after the view's frame when the view has no document: while
// the report prints, its frame carries the report's name, so the job (and the PDF file) is named
// after the report, not after the preview window.
class FrameNamedAfterReport {
public:
    FrameNamedAfterReport(CFrameWnd* frame, const Report* report) : m_frame(frame) {
        if (!m_frame || !m_frame->m_hWnd || !report)
            return;
        m_title = m_frame->GetWindowTextString();
        m_frame->SetWindowText(report->PrintJobName());
        m_renamed = true;
    }
    ~FrameNamedAfterReport() {
        if (m_renamed && m_frame->m_hWnd)
            m_frame->SetWindowText(m_title);
    }
    FrameNamedAfterReport(const FrameNamedAfterReport&) = delete;
    FrameNamedAfterReport& operator=(const FrameNamedAfterReport&) = delete;

private:
    CFrameWnd* m_frame;
    CString m_title;
    bool m_renamed = false;
};

// Puts the window in front of the windows shown before it, active and with its focus back.
void BringBackToFront(HWND window) {
    if (!window || !::IsWindow(window) || !::IsWindowVisible(window))
        return;
    ::SetForegroundWindow(window);
}

} // namespace

void InjectPreviewSetUpFailure() {
    g_failNextPreviewSetUp = true;
}

// ---------------------------------------------------------------------------------------------
// CWrapperView

IMPLEMENT_DYNCREATE(CWrapperView, CScrollView)

BEGIN_MESSAGE_MAP(CWrapperView, CScrollView)
    ON_COMMAND(ID_FILE_PRINT, &CWrapperView::OnPrintCommand)
END_MESSAGE_MAP()

void CWrapperView::OnInitialUpdate() {
    SetScrollSizes(MM_TEXT, CSize(0, 0));
}

void CWrapperView::OnDraw(CDC*) {}

BOOL CWrapperView::OnPreparePrinting(CPrintInfo* info) {
    if (m_pReport && !info->m_bPreview)
        m_pReport->OfferPages(info);
    return DoPreparePrinting(info);
}

void CWrapperView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (m_pReport)
        m_pReport->BeginPrinting(dc, info);
    else
        CScrollView::OnBeginPrinting(dc, info);
}

void CWrapperView::OnPrint(CDC* dc, CPrintInfo* info) {
    if (m_pReport) {
        m_pReport->PrintPage(dc, info);
        return;
    }
    auto* frame = dynamic_cast<HMainFrame*>(GetParentFrame());
    if (dc && frame && frame->m_pfnPrint)
        frame->m_pfnPrint(dc, info, frame->m_pOwnerWindow);
}

void CWrapperView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
    if (!m_pReport)
        CScrollView::OnEndPrinting(dc, info);
}

void CWrapperView::StartPrintPreview(CFrameWnd* frame) {
    m_pFrame = frame;
    // A failed set-up closes the frame once it is made, which gives the main window back.
    if (!StartOwnReportPreview(this, AFX_IDD_PREVIEW_TOOLBAR, RUNTIME_CLASS(CMyPreviewView)))
        frame->PostMessage(WM_CLOSE);
}

void CWrapperView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point,
                                     CPreviewView* preview) {
    CScrollView::OnEndPrintPreview(dc, info, point, preview);
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

void CWrapperView::OnPrintCommand() {
    auto* frame = dynamic_cast<HMainFrame*>(GetParentFrame());
    const bool direct = frame && frame->m_bPrintMode;
    if (direct)
        frame->ShowWindow(SW_HIDE);
    {
        FrameNamedAfterReport named(GetParentFrame(), m_pReport);
        OnFilePrint();
    }
    // The direct print is all the frame was for.
    if (direct)
        frame->CloseAndReturn();
}

// ---------------------------------------------------------------------------------------------
// CMyPreviewView

IMPLEMENT_DYNCREATE(CMyPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CMyPreviewView, CPreviewView)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CMyPreviewView::OnPrintThenClose)
END_MESSAGE_MAP()

void CMyPreviewView::OnPrintThenClose() {
    if (m_pPrintView)
        m_pPrintView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    OnPreviewClose();
}

// ---------------------------------------------------------------------------------------------
// CViewPrintPreview

IMPLEMENT_DYNCREATE(CViewPrintPreview, CView)

BEGIN_MESSAGE_MAP(CViewPrintPreview, CView)
    ON_COMMAND(ID_FILE_PRINT, &CViewPrintPreview::OnPrintCommand)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CViewPrintPreview::OnDraw(CDC*) {}

BOOL CViewPrintPreview::OnPreparePrinting(CPrintInfo* info) {
    if (m_pReport && !info->m_bPreview)
        m_pReport->OfferPages(info);
    return DoPreparePrinting(info);
}

void CViewPrintPreview::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (m_pReport)
        m_pReport->BeginPrinting(dc, info);
}

void CViewPrintPreview::OnPrint(CDC* dc, CPrintInfo* info) {
    if (m_pReport)
        m_pReport->PrintPage(dc, info);
}

void CViewPrintPreview::OnEndPrinting(CDC*, CPrintInfo*) {}

void CViewPrintPreview::StartPreview(BOOL customToolbar) {
    const bool started =
        customToolbar
            ? StartOwnReportPreview(this, IDD_REPORT_PREVIEW_BAR, RUNTIME_CLASS(HMyPreviewView))
            : StartOwnReportPreview(this, AFX_IDD_PREVIEW_TOOLBAR, RUNTIME_CLASS(CPreviewView));
    if (started)
        return;
    GiveBackMainWindow();
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

void CViewPrintPreview::GiveBackMainWindow() {
    CWnd* main = m_pOldMainWindow;
    m_pOldMainWindow = nullptr;
    const HWND asking = m_hAskingWindow;
    m_hAskingWindow = nullptr;
    if (m_pReport)
        m_pReport->m_bPreviewOpen = 0;
    if (!main)
        return;
    if (main->m_hWnd)
        main->ShowWindow(SW_SHOW);
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = main;
    // The main window shown again would cover the window the user works in.
    if (asking != main->m_hWnd)
        BringBackToFront(asking);
}

// The report forgets the frame as it goes (a report that goes first closes the frame itself).
void CViewPrintPreview::OnDestroy() {
    if (m_pReport && m_pReport->m_pPreviewFrame == GetParentFrame())
        m_pReport->m_pPreviewFrame = nullptr;
    CView::OnDestroy();
}

void CViewPrintPreview::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point,
                                          CPreviewView* preview) {
    CView::OnEndPrintPreview(dc, info, point, preview);
    GiveBackMainWindow();
    if (CFrameWnd* frame = GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

void CViewPrintPreview::OnPrintCommand() {
    CFrameWnd* frame = GetParentFrame();
    if (frame)
        frame->ShowWindow(SW_HIDE);
    m_bPrinting = true;
    {
        FrameNamedAfterReport named(frame, m_pReport);
        OnFilePrint();
    }
    m_bPrinting = false;
    GiveBackMainWindow();
    if (frame)
        frame->PostMessage(WM_CLOSE);
}

// ---------------------------------------------------------------------------------------------
// CReportPreviewFrame

IMPLEMENT_DYNCREATE(CReportPreviewFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CReportPreviewFrame, CFrameWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CReportPreviewFrame::PreTranslateMessage(MSG* msg) {
    if (msg && ClosePreviewOnEscape(*this, *msg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

void CReportPreviewFrame::OnClose() {
    if (IsInPreviewMode()) {
        CFrameWnd::OnClose();
        return;
    }
    auto* view = dynamic_cast<CViewPrintPreview*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    if (view && view->m_bPrinting)
        return;
    if (view)
        view->GiveBackMainWindow();
    DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Report: the scheme-2 preview

void Report::PreviewInFrame(BOOL customToolbar) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    if (m_bPreviewOpen && m_pPreviewFrame && m_pPreviewFrame->m_hWnd) {
        m_pPreviewFrame->BringWindowToTop();
        m_pPreviewFrame->SetFocus();
        return;
    }
    const HWND asking = ::GetActiveWindow();
    CWnd* main = app->m_pMainWnd;
    CString title;
    if (main && main->m_hWnd)
        main->GetWindowText(title);
    // The template stays with the report, so the application's own document kinds are not
    // joined by one that cannot make documents.
    if (!m_pPreviewTemplate)
        m_pPreviewTemplate =
            new CMultiDocTemplate(IDR_REPORT_PREVIEW_FRAME, nullptr,
                                  RUNTIME_CLASS(CReportPreviewFrame), RUNTIME_CLASS(CViewPrintPreview));
    CFrameWnd* frame = m_pPreviewTemplate->CreateNewFrame(nullptr, nullptr);
    if (!frame) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    frame->InitialUpdateFrame(nullptr, FALSE);
    auto* view = dynamic_cast<CViewPrintPreview*>(frame->GetActiveView());
    if (!view) {
        frame->DestroyWindow();
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    m_bPreviewOpen = 1;
    m_pPreviewFrame = frame;
    view->m_pReport = this;
    view->m_pOldMainWindow = main;
    view->m_hAskingWindow = asking;
    // The main window is hidden only once its stand-in exists.
    if (main && main->m_hWnd)
        main->ShowWindow(SW_HIDE);
    app->m_pMainWnd = frame;
    frame->SetWindowText(title + "[打印预览]");
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    view->StartPreview(customToolbar);
}

void Report::ClosePreviewFrame() {
    CFrameWnd* frame = m_pPreviewFrame;
    if (!frame || !frame->m_hWnd)
        return;
    // While it previews, the report's view is kept aside under another id.
    for (UINT pane : {AFX_IDW_PANE_FIRST, AFX_IDW_PANE_SAVE})
        if (auto* view = dynamic_cast<CViewPrintPreview*>(frame->GetDescendantWindow(int(pane), TRUE))) {
            view->GiveBackMainWindow();
            view->m_pReport = nullptr;
        }
    m_bPreviewOpen = 0;
    m_pPreviewFrame = nullptr;
    frame->DestroyWindow();
}
