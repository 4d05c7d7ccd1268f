/*
 * Implements the window side of a document's views: joining the document, activation, painting,
 * scrolling, forms built from dialog templates and views that wrap a ready-made control. Painting
 * goes from OnPaint through OnPrepareDC, where a scrolling view shifts the origin, to OnDraw.
 * Scroll messages are turned into a distance by OnScroll and applied by OnScrollBy, while
 * UpdateBars recomputes ranges when the window or the drawing changes size. The scroll position is
 * kept in the window's scroll bars, so each of these steps reads it from there.
 */
#include "platform/mfc/View.h"

#include "platform/mfc/Dialog.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Printing.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cstdio>

namespace {

// A scroll request of both bars: the horizontal code in the low byte, the vertical in the high
// byte, 0xFF for "no scrolling".
constexpr UINT ScrollCodes(UINT horizontal, UINT vertical) {
    // A vertical line down (code 1) with no horizontal scrolling packs to 0x01FF; OnScroll takes
    // the bytes apart again.
    return (horizontal & 0xFF) | ((vertical & 0xFF) << 8);
}

} // namespace

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)
IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE_VOID(WM_INITIALUPDATE, &CView::OnInitialUpdate)
END_MESSAGE_MAP()

CView::~CView() {
    // Leaves the document's list, so that the document does not keep a pointer to a deleted view.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // A class chosen by a derived view is kept, which is how CCtrlView brings in its control's
    // class.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT create) {
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The creation parameter is taken to be a CCreateContext without a check, so whoever creates a
    // view must pass one or null. With null, or with no document in it, the view stays without a
    // document.
    auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // The frame forgets the view while its window still exists, so it cannot pass commands or
    // focus to it afterwards.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
    // The view owns itself: it must be allocated with new, and nothing may touch it once its
    // window is gone.
    delete this;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // Preparing comes first because it sets the origin that OnDraw relies on.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message) {
    const int result = CWnd::OnMouseActivate(topLevel, hitTest, message);
    // When the base refuses activation, the active view must not change either.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    return result;
}

void CView::OnInitialUpdate() {
    // Runs the same path as a document change, with no sender and no hint, so a view that
    // overrides only OnUpdate is also filled the first time.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    // A job whose page count is not known prints one page.
    if (info)
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

BOOL CView::IsTopParentActive() const {
    CWnd* top = GetTopLevelParent();
    return top && ::GetActiveWindow() == top->m_hWnd;
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
    // Setting the focus in an inactive top-level window would bring that window to the front, so
    // the focus is taken only when it is active already.
    if (activate && activateView == this && IsTopParentActive())
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

// A command is offered to the view first and to its document only when the view did not handle it.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
    // A mapping mode of 0 stands for no sizes set: UpdateBars and ResizeParentToFit then do
    // nothing.
    m_nMapMode = mapMode;
    m_totalLog = total;
    // The total is taken over unchanged, so one unit of the drawing counts as one pixel.
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    // Zero asks for a default: a tenth of the drawing for a page and a tenth of the page for a
    // line, so a width of 1000 gives 100 and 10.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are only stored; OnSize brings the bars up to date later.
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
    mapMode = m_nMapMode;
    total = m_totalDev;
    page = m_pageDev;
    line = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const {
    return GetDeviceScrollPosition();
}

void CScrollView::ScrollToPosition(POINT position) {
    const CPoint current = GetDeviceScrollPosition();
    // The inner maximum keeps the clamp's upper end from falling below zero.
    const int x = std::clamp<int>(position.x, 0, std::max(0, GetScrollLimit(SB_HORZ)));
    const int y = std::clamp<int>(position.y, 0, std::max(0, GetScrollLimit(SB_VERT)));
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    // The content moves against the scroll direction: going from 30 to 50 shifts the picture by
    // -20.
    ScrollWindow(current.x - x, current.y - y);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // A window's context starts at the window's place on its top-level surface: the scroll
    // position moves the drawing from there.
    if (!dc->IsPrinting()) {
        // A printed page is left out of this shift, so its output does not depend on where the
        // window is scrolled. An override has to call this method, or its drawing ignores the
        // scroll position.
        const CPoint position = GetDeviceScrollPosition();
        dc->OffsetViewportOrg(-position.x, -position.y);
    }
    CView::OnPrepareDC(dc, info);
}

void CScrollView::UpdateBars() {
    // Showing or hiding a bar resizes the client area, which leads through OnSize back into this
    // method; the flag stops that recursion.
    if (m_bInUpdateBars || m_nMapMode == 0)
        return;
    m_bInUpdateBars = true;
    CRect client;
    GetClientRect(&client);
    // The client area as it would be without the scroll bars.
    CSize available = client.Size();
    const DWORD style = GetStyle();
    // Measuring without bars makes the result independent of which bars are visible now, so they
    // cannot switch on and off in turn.
    if (style & WS_VSCROLL)
        available.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        available.cy += GetSystemMetrics(SM_CYHSCROLL);
    bool needH = m_totalDev.cx > available.cx;
    bool needV = m_totalDev.cy > available.cy;
    // A bar that takes room may make the other one needed.
    if (needH && !needV && m_totalDev.cy > available.cy - GetSystemMetrics(SM_CYHSCROLL))
        needV = true;
    // With 17-pixel bars, 200 by 100 available and a drawing of 210 by 95, the width needs a bar,
    // which leaves a height of 83. As 95 no longer fits, both bars appear and the view is 183 by
    // 83.
    if (needV && !needH && m_totalDev.cx > available.cx - GetSystemMetrics(SM_CXVSCROLL))
        needH = true;
    const CSize view(available.cx - (needV ? GetSystemMetrics(SM_CXVSCROLL) : 0),
                     available.cy - (needH ? GetSystemMetrics(SM_CYHSCROLL) : 0));
    const CPoint before = GetDeviceScrollPosition();
    SCROLLINFO info;
    info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    info.nMin = 0;
    // The range includes its end, and the page is taken off the reachable positions: a drawing of
    // 500 in a view of 200 has the range 0 to 499 and a last position of 300.
    info.nMax = needH ? m_totalDev.cx - 1 : 0;
    info.nPage = needH ? static_cast<UINT>(view.cx) : 0;
    // A window that has grown may leave the old position past the end; it is pulled back to the
    // last valid one. Without a bar the position returns to 0.
    info.nPos = needH ? std::min<int>(before.x, m_totalDev.cx - view.cx) : 0;
    SetScrollInfo(SB_HORZ, &info, TRUE);
    ShowScrollBar(SB_HORZ, needH);
    info.nMax = needV ? m_totalDev.cy - 1 : 0;
    info.nPage = needV ? static_cast<UINT>(view.cy) : 0;
    info.nPos = needV ? std::min<int>(before.y, m_totalDev.cy - view.cy) : 0;
    SetScrollInfo(SB_VERT, &info, TRUE);
    ShowScrollBar(SB_VERT, needV);
    const CPoint after = GetDeviceScrollPosition();
    // The bars may have moved the position, so the pixels already on the screen must follow.
    if (after != before)
        ScrollWindow(before.x - after.x, before.y - after.y);
    m_bInUpdateBars = false;
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
    // A scroll bar control inside the view sends the same message, but must not scroll the view
    // itself.
    if (scrollBar)
        return CView::OnHScroll(code, pos, scrollBar);
    OnScroll(ScrollCodes(code, 0xFF), pos);
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
    if (scrollBar)
        return CView::OnVScroll(code, pos, scrollBar);
    OnScroll(ScrollCodes(0xFF, code), pos);
}

BOOL CScrollView::OnMouseWheel(UINT, short delta, CPoint) {
    // The usual three lines are preset in case the system setting cannot be read.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Turning the wheel away from the user gives a positive delta and must scroll up, hence the
    // minus sign: 3 lines of 10 pixels and a delta of 120 give -30.
    const int step = static_cast<int>(lines) * m_lineDev.cy * -delta / WHEEL_DELTA;
    return OnScrollBy(CSize(0, step), TRUE);
}

BOOL CScrollView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
    // Turns a code into a distance from the current position, since OnScrollBy works with
    // distances. The horizontal codes have the same values as the vertical ones, so one switch
    // serves both bars.
    auto amount = [&](UINT code, int current, int page, int line, int limit) {
        switch (code) {
        case SB_TOP:
            return -current;
        case SB_BOTTOM:
            return limit - current;
        case SB_LINEUP:
            return -line;
        case SB_LINEDOWN:
            return line;
        case SB_PAGEUP:
            return -page;
        case SB_PAGEDOWN:
            return page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb codes carry an absolute position; subtracting the current one makes it a
            // distance.
            return static_cast<int>(pos) - current;
        default:
            // The 0xFF of ScrollCodes lands here and leaves its direction alone.
            return 0;
        }
    };
    const CPoint current = GetDeviceScrollPosition();
    const int dx = amount(scrollCode & 0xFF, current.x, m_pageDev.cx, m_lineDev.cx,
                          GetScrollLimit(SB_HORZ));
    const int dy = amount((scrollCode >> 8) & 0xFF, current.y, m_pageDev.cy, m_lineDev.cy,
                          GetScrollLimit(SB_VERT));
    return OnScrollBy(CSize(dx, dy), doScroll);
}

// Returns whether the position would change, so a caller can pass FALSE for doScroll to ask
// without scrolling. A direction without a scroll bar keeps its position.
BOOL CScrollView::OnScrollBy(CSize scroll, BOOL doScroll) {
    const CPoint current = GetDeviceScrollPosition();
    const DWORD style = GetStyle();
    const int x = (style & WS_HSCROLL)
                      ? std::clamp<int>(current.x + scroll.cx, 0, std::max(0, GetScrollLimit(SB_HORZ)))
                      : current.x;
    const int y = (style & WS_VSCROLL)
                      ? std::clamp<int>(current.y + scroll.cy, 0, std::max(0, GetScrollLimit(SB_VERT)))
                      : current.y;
    // At either end the clamped position equals the current one, and FALSE tells the caller that
    // nothing moved.
    if (x == current.x && y == current.y)
        return FALSE;
    if (doScroll) {
        SetScrollPos(SB_HORZ, x);
        SetScrollPos(SB_VERT, y);
        ScrollWindow(current.x - x, current.y - y);
    }
    return TRUE;
}

void CScrollView::ResizeParentToFit(BOOL shrinkOnly) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame || m_nMapMode == 0)
        return;
    CRect view;
    GetWindowRect(&view);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    CRect client;
    GetClientRect(&client);
    // The frame grows or shrinks by what the view lacks or has beyond the drawing.
    CSize change(m_totalDev.cx - client.Width(), m_totalDev.cy - client.Height());
    // Only negative changes survive here: a drawing of 400 in a client width of 300 would widen
    // the frame by 100, but with shrinkOnly that becomes 0.
    if (shrinkOnly) {
        change.cx = std::min<LONG>(change.cx, 0);
        change.cy = std::min<LONG>(change.cy, 0);
    }
    if (change.cx == 0 && change.cy == 0)
        return;
    frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() + change.cx,
                        frameRect.Height() + change.cy,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_nIDHelp(templateId), m_nIDTemplate(templateId) {}

CFormView::CFormView(LPCSTR templateName) : m_strTemplateName(templateName) {}

// The class and window names are ignored, because the template describes the window. When no
// template is found the form deletes itself, so the caller must not use the pointer after that
// failure.
BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext* context) {
    HINSTANCE module = nullptr;
    const ui::ResourceName name = m_strTemplateName.IsEmpty()
                                      ? ui::ResourceName(static_cast<int>(m_nIDTemplate))
                                      : ui::ResourceName(m_strTemplateName.str());
    const ui::DialogTemplate* found = AfxFindDialogResource(name, &module);
    if (!found) {
        std::fprintf(stderr, "no form template %u %s\n", m_nIDTemplate, m_strTemplateName.c_str());
        PostNcDestroy();
        return FALSE;
    }
    // The form is a child dialog: no caption or frame of its own.
    ui::DialogTemplate form = *found;
    // These changes go to a copy, as the template found is shared. Visibility is removed too, so
    // the form is sized and placed before it is shown at the end.
    form.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                    WS_VISIBLE | WS_BORDER);
    form.style |= WS_CHILD | DS_CONTROL | (style & (WS_BORDER | WS_HSCROLL | WS_VSCROLL));
    form.exStyle &= ~WS_EX_DLGMODALFRAME;
    // Kept only for the duration of the creation, where OnCreate picks it up.
    m_pCreateContext = context;
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParam(module, &form, parent ? parent->m_hWnd : nullptr,
                                            AfxDialogProc, 0);
    // The hook was never used, so no window was attached whose destruction would delete the form;
    // it has to be done by hand.
    if (!AfxUnhookWindowCreate()) {
        m_pCreateContext = nullptr;
        PostNcDestroy();
        return FALSE;
    }
    m_pCreateContext = nullptr;
    if (!hwnd)
        return FALSE;
    // The form's size in pixels is the drawing the view scrolls over.
    CRect formRect;
    // Must be read before the form is moved into its given rectangle, while the window still has
    // the size from the template.
    GetWindowRect(&formRect);
    SetScrollSizes(MM_TEXT, formRect.Size());
    // The dialog is created without the requested id; a splitter, for one, finds its panes by this
    // id.
    SetDlgCtrlID(static_cast<int>(id));
    // The change of size reaches OnSize, which fits the scroll bars to the final rectangle.
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT create) {
    // The dialog's creation carries no context of its own: the one given to Create stands in.
    CREATESTRUCT withContext = *create;
    // Without this the base would find no document in the creation data, and the form would not
    // join one.
    withContext.lpCreateParams = m_pCreateContext;
    return CScrollView::OnCreate(&withContext);
}

void CFormView::OnInitialUpdate() {
    // The controls are filled from the members, so a derived form must set its members before
    // calling this.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

// The controls are child windows that paint themselves, which leaves the form nothing to draw.
void CFormView::OnDraw(CDC*) {}

void CFormView::OnSetFocus(CWnd* oldWnd) {
    // The control that had the focus last (clicked into or reached by keys) gets it back, as the
    // user left it.
    if (HWND last = ui::LastDialogFocus(m_hWnd)) {
        ::SetFocus(last);
        return;
    }
    // A form that has not had the focus yet starts at its first tab stop. The form itself keeps
    // the focus only if it has no such control.
    if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE); first && first != m_hWnd) {
        ::SetFocus(first);
        return;
    }
    CScrollView::OnSetFocus(oldWnd);
}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
    if (CScrollView::PreTranslateMessage(msg))
        return TRUE;
    // Only keyboard messages go on to the dialog handling, which gives Tab, arrows and mnemonics
    // their meaning; others are dispatched as usual.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

BEGIN_MESSAGE_MAP(CCtrlView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCSTR className, DWORD style)
    : m_strClass(className), m_dwDefaultStyle(style) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
    // Set before the base runs, which then does not register its default class. The pointer refers
    // to a member, so it stays valid throughout the creation.
    cs.lpszClass = m_strClass;
    cs.style |= m_dwDefaultStyle;
    return CView::PreCreateWindow(cs);
}

void CCtrlView::OnDraw(CDC*) {}

// Takes the place of CView's handler, whose paint context would mark the window as painted before
// the control had drawn anything.
void CCtrlView::OnPaint() {
    Default(); // the control paints itself
}
