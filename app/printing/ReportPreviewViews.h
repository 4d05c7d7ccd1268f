// The own report's views for the framework's printing and print preview.
//
// Scheme 1: the preview frame (HMainFrame, app/common) makes a CWrapperView, which previews the
// report with CMyPreviewView and the framework's preview toolbar, or prints it at once.
// Scheme 2: Report::PreviewInFrame opens a CReportPreviewFrame with a CViewPrintPreview, which
// previews with the framework's preview view or HMyPreviewView and the toolbar of dialog 190.
// Whichever way a preview ends or fails, the real main window is shown and becomes the main
// window again.
#pragma once

#include "app/common/PreviewFrame.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/Printing.h"
#include "platform/mfc/View.h"

class Report;

// The view the preview frame finds by its class name "CWrapperView".
class CWrapperView : public CScrollView, public CReportPreviewTarget {
    DECLARE_DYNCREATE(CWrapperView)
public:
    void SetReport(Report* report) override { m_pReport = report; }
    void StartPrintPreview(CFrameWnd* frame) override;

    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // The preview's end closes the frame, which gives the main window back.
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override;

    CFrameWnd* m_pFrame = nullptr;
    Report* m_pReport = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPrintCommand();
    void OnInitialUpdate() override;
};

class CMyPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(CMyPreviewView)
public:
    // The framework's close; the print view then closes the frame.
    void ClosePreview() { OnPreviewClose(); }

protected:
    DECLARE_MESSAGE_MAP()
    void OnPrintThenClose();
};

class CViewPrintPreview : public CView {
    DECLARE_DYNCREATE(CViewPrintPreview)
public:
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override;
    // The framework's preview with its own toolbar; with the custom bar, HMyPreviewView and the
    // toolbar of dialog 190. A failed start gives the main window back.
    virtual void StartPreview(BOOL customToolbar = FALSE);
    // Shows the replaced main window and makes it the main window again; the report's preview
    // is no longer open (the frame goes next). Does nothing the second time.
    void GiveBackMainWindow();

    Report* m_pReport = nullptr;
    CWnd* m_pOldMainWindow = nullptr;
    // The window that asked for the preview (the report detail dialog): it comes back to the
    // front, active, once the main window is back.
    HWND m_hAskingWindow = nullptr;
    // While a print runs the frame stays; the print's end closes it.
    bool m_bPrinting = false;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPrintCommand();
    void OnDestroy();
};

// The scheme-2 frame: its close box and Escape end the preview; its close box, once no preview
// runs, gives the main window back.
class CReportPreviewFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CReportPreviewFrame)
public:
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnClose();
};

// Tests: the next preview set-up of either scheme fails as if its toolbar could not be made.
void InjectPreviewSetUpFailure();
