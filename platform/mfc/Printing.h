// Printing and print preview of views.
//
// Printing (CView::OnFilePrint): the view prepares (OnPreparePrinting, which asks for the printer
// through DoPreparePrinting and may set the page range), begins (OnBeginPrinting, with the
// printer's context), and for every page of the range sets its context up (OnPrepareDC, which may
// end the job by clearing m_bContinuePrinting) and prints it (OnPrint, into m_rectDraw); then it
// ends (OnEndPrinting). A small dialog shows the page being printed and cancels the job. A job
// that does not reach its printer is said in a message with why (AfxEndPrintDoc); every job's end
// is told to the drawing layer's job handlers (platform/gdi/PdfPrinterOutput.h), through which the
// application's status bar says it.
//
// Print preview (CView::DoPrintPreview): a preview view (CPreviewView or a class derived from it)
// takes the frame's place of its view, with a toolbar made from a dialog template, and shows the
// pages as the view prints them (each page recorded once, at the printer's resolution, and played
// scaled onto the screen). Its commands turn pages, show one or two pages, zoom, print and close;
// closing gives the frame its view, bars and menu back (CView::OnEndPrintPreview), or calls the
// close procedure of the preview state.
#pragma once

#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/View.h"
#include "platform/ui/Menu.h"

#include <memory>
#include <vector>

class CDialogBar;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    // 0xFFFF while the page count is not known.
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    std::unique_ptr<CPrintDialog> m_pPD; // the printer and page range
    BOOL m_bDirect = FALSE;              // printing without the print dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE; // cleared by OnPrepareDC to end the job
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0; // pages shown at a time in the preview (0: the view's choice)
    CString m_strPageDesc;       // "page %u\npages %u-%u\n"
    void* m_lpUserData = nullptr;
    CRect m_rectDraw; // the page's printable area, in the printer context's units
    UINT m_nOffsetPage = 0;
};

// What a print preview needs to give the frame back: the close procedure, and what the preview
// took away.
struct CPrintPreviewState {
    CPrintPreviewState();
    UINT nIDMainPane = 0xE900; // AFX_IDW_PANE_FIRST
    HMENU hMenu = nullptr;
    DWORD dwStates = 0;
    CView* pViewActiveOld = nullptr;
    void (*lpfnCloseProc)(CFrameWnd* frame) = nullptr;
    HACCEL hAccelTable = nullptr;
};

class CPreviewView : public CScrollView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView() = default;
    ~CPreviewView() override;

    // Prepares the preview of the view's printing; FALSE when it cannot print (no printer).
    virtual BOOL SetPrintView(CView* printView);
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    // Ends the preview: the toolbar goes and the printing view restores the frame.
    void OnPreviewClose();
    // Pages of the document (0xFFFF while unknown) and the page shown first.
    UINT GetPageCount() const;
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    // The picture of a page as the view printed it (recorded on first use), or null.
    HENHMETAFILE GetPageMetafile(UINT page);
    // The rectangle of the i-th page shown, in the view's scrolled client coordinates.
    CRect PageRect(UINT index) const;

    enum ZoomState { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    CDialogBar* m_pToolBar = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr; // owned
    CView* m_pPrintView = nullptr;
    CView* m_pOrigView = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr; // owned
    CDC* m_pPreviewDC = nullptr;          // the printer context the pages are laid out for
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;        // shown now
    UINT m_nZoomOutPages = 1; // shown when zoomed out
    UINT m_nMaxPages = 2;     // shown at most
    UINT m_nZoomState = ZOOM_OUT;

protected:
    DECLARE_MESSAGE_MAP()

    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();
    void OnPreviewPrint();
    void OnUpdateNextPage(CCmdUI* cmdUI);
    void OnUpdatePrevPage(CCmdUI* cmdUI);
    void OnUpdateNumPageChange(CCmdUI* cmdUI);
    void OnUpdateZoomIn(CCmdUI* cmdUI);
    void OnUpdateZoomOut(CCmdUI* cmdUI);
    BOOL OnEraseBkgnd(CDC* dc);

    void UpdateLayout();

    std::vector<HENHMETAFILE> m_pages; // recorded pages by number - 1
    CSize m_pagePixels;                // a page in printer pixels
};

// The default close procedure: the frame's preview view ends the preview.
void AfxPreviewCloseProc(CFrameWnd* frame);

// Ends the document of the printer context; a job that did not reach its printer is said in a
// message with why, unless the user gave up waiting for the print server. False then.
bool AfxEndPrintDoc(CDC& dc);
// Discards the document of the printer context; `failed`: a page could not be made, which is
// said in a message (a document the user cancelled is not).
void AfxAbortPrintDoc(CDC& dc, bool failed);
// Says in a message why the document of a printer context did not start: the job's own reason
// (a temporary folder that takes no file, the PDF printer's file), else the framework's message.
void AfxShowStartDocFailure(const DOCINFO& document);
