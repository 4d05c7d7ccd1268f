// The preview frame of the application's own simple reports: HMainFrame, a top-level frame that
// holds one report view, stands in for the main window while a report is previewed or printed,
// hides the main window and the window that asked, and gives both back when it closes. Also the
// preview view with bitmap buttons on its toolbar (HMyPreviewView) and the bitmap push button
// (CMappedBitmapButton).
//
// While it lives the frame is the application's main window; whichever way it closes (the
// preview's close button or Escape, the end of a direct print, its close box, a failed set-up)
// the real main window is shown and becomes the main window again, and the application goes on.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Printing.h"

class CDC;
class CPrintInfo;
class Report;

// The preview toolbar of the report view (a dialog bar).
constexpr unsigned IDD_REPORT_PREVIEW_BAR = 190;

// What the frame asks of its report view (the class named "CWrapperView" implements it).
class CReportPreviewTarget {
public:
    virtual ~CReportPreviewTarget() = default;
    virtual void SetReport(Report* report) = 0;
    virtual void StartPrintPreview(CFrameWnd* frame) = 0;
};

using ReportPrintCallback = void (*)(CDC* dc, CPrintInfo* info, CWnd* owner);

// Escape in a report's preview frame: while the frame previews, the key closes the preview as the
// toolbar's close button does, wherever the keyboard is in the frame. True when it did.
bool ClosePreviewOnEscape(CFrameWnd& frame, const MSG& msg);

class HMainFrame : public CFrameWnd {
public:
    // Creates the frame at once; without a title it is the main window's caption followed by
    // " (打印预览)", or "打印预览".
    HMainFrame(ReportPrintCallback printCallback, CWnd* mainWindow, CWnd* ownerWindow,
               BOOL printMode, Report* report, LPCSTR title = "");

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Gives the application its main window back and destroys the frame.
    void CloseAndReturn();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CWnd* m_pMainWindow;
    CWnd* m_pOwnerWindow;
    Report* m_pReport;
    ReportPrintCallback m_pfnPrint;
    BOOL m_bPrintMode;
    CView* m_pView = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnClose();
    void OnDestroy();

private:
    void Start();
};

// A push button showing one of four images of a bitmap (normal, pressed, focused, disabled).
class CMappedBitmapButton : public CButton {
    DECLARE_DYNAMIC(CMappedBitmapButton)
public:
    CMappedBitmapButton();
    ~CMappedBitmapButton() override;

    BOOL SubclassAndLoad(UINT controlId, CWnd* parent, UINT bitmapId);
    BOOL LoadBitmap(UINT bitmapId);
    void SizeToContent();
    int GetImageCount() const;
    UINT GetBitmapId() const { return m_nBitmapId; }

protected:
    DECLARE_MESSAGE_MAP()
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnSysColorChange();

private:
    HIMAGELIST m_images = nullptr;
    UINT m_nBitmapId = UINT(-1);
};

class HMyPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(HMyPreviewView)
public:
    CMappedBitmapButton m_nextPage;
    CMappedBitmapButton m_prevPage;
    CMappedBitmapButton m_pages;
    CMappedBitmapButton m_zoomIn;
    CMappedBitmapButton m_zoomOut;
    BOOL m_bTwoPageBitmap = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnUpdateNumPage(CCmdUI* cmdUI);
};
