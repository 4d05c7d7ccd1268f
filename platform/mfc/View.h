// Views: windows that show a document. CView is the base; CScrollView scrolls a larger drawing;
// CFormView is a view made from a dialog template (a form of controls).
//
// A view is created by its frame from a runtime class with a creation context (Frame.h) and adds
// itself to the context's document. The framework then calls OnInitialUpdate once (the default
// calls OnUpdate), and OnUpdate whenever the document announces a change (UpdateAllViews). A
// view is the first command target of its frame while it is the active view, and passes what it
// does not handle on to its document. A click in a view makes it its frame's active view.
//
// Printing and print preview (Printing.h): the framework calls OnPreparePrinting (which asks for
// the printer with DoPreparePrinting), OnBeginPrinting, then for every page OnPrepareDC and
// OnPrint, and at last OnEndPrinting.
#pragma once

#include "platform/mfc/Wnd.h"

class CDocument;
class CFrameWnd;
class CPreviewView;
class CPrintInfo;
struct CPrintPreviewState;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnInitialUpdate();
    // Repaints the whole view unless a view does better.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    // The frame made this view active (activate) or another one (the view loses the focus).
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame);

    // Printing steps.
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    // The standard preparation: the print dialog (unless printing directly or previewing, which
    // take the default printer); FALSE when the user cancelled or no printer context exists.
    BOOL DoPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // The end of a print preview of this view: the frame gets its views and bars back.
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview);
    // Shows the preview of printView in the view's frame with the toolbar of the dialog
    // resource, in a view of previewViewClass (a CPreviewView).
    BOOL DoPrintPreview(UINT toolbarId, CView* printView, const CRuntimeClass* previewViewClass,
                        CPrintPreviewState* state);
    // The print command: the print dialog, then every page (ID_FILE_PRINT, ID_FILE_PRINT_DIRECT).
    void OnFilePrint();
    // The preview command (ID_FILE_PRINT_PREVIEW) with the framework's preview toolbar.
    void OnFilePrintPreview();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    // Whether the view's top-level frame is the active window.
    BOOL IsTopParentActive() const;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};

// The size values that mean "a tenth (a page) of the total" in SetScrollSizes.
inline const CSize sizeDefault(0, 0);

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView() = default;

    // The drawing's total size and the steps of a page and a line (a tenth and a hundredth of the
    // total by default), in pixels (MM_TEXT, the only mapping mode).
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault,
                        const SIZE& line = sizeDefault);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT position);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
    // Sizes the parent frame so that the view shows the whole drawing (with shrinkOnly the frame
    // only gets smaller).
    void ResizeParentToFit(BOOL shrinkOnly = TRUE);

    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    // Scrolls by a scroll-bar code; with doScroll FALSE only tells whether it would move.
    virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
    virtual BOOL OnScrollBy(CSize scroll, BOOL doScroll = TRUE);

protected:
    DECLARE_MESSAGE_MAP()

    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // Shows, hides and sets the scroll bars for the client size.
    void UpdateBars();

    int m_nMapMode = 0; // 0 until SetScrollSizes
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    bool m_bInUpdateBars = false;
};

// A view made from a dialog template: the template's controls, laid out in dialog units, in a
// child dialog window that scrolls when the view is smaller than the form.
class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT templateId);
    explicit CFormView(LPCSTR templateName);

    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, CCreateContext* context = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CString m_strTemplateName;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT create);
    void OnSetFocus(CWnd* oldWnd);

    CCreateContext* m_pCreateContext = nullptr; // while the window is being made
};

// A view that is a control of the window system (a tree, a list, a rich-edit control).
class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    CCtrlView(LPCSTR className, DWORD style);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* dc) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

    CString m_strClass;
    DWORD m_dwDefaultStyle;
};
