/*
 * Keeps a row of buttons, one for each view handed to AddButton, and activates a view's window
 * when its button is clicked or picked from the drop-down list. A click travels as
 * WM_SWITCHER_ACTIVATE from the button to the bar, and the drop-down asks for its list with
 * WM_SWITCHER_SHOWLIST; both routes end in Activate. In the other direction, FollowFocus marks the
 * button whose frame holds the focus. The bar owns the buttons, and their order in m_buttons gives
 * the indices that m_nActiveIndex and m_nVisibleCount refer to. Views and frames are only pointed
 * to, so RemoveButton must run before they are destroyed.
 */
#include "app/shell/DocTabBar.h"

#include "app/shell/ShellIds.h"

#include "platform/base/LocaleText.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Mdi.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>

namespace {

constexpr gdi::ScaledPixels kMinButtonWidth{60};
constexpr gdi::ScaledPixels kMaxButtonWidth{110};
constexpr gdi::ScaledPixels kButtonHeight{20};
constexpr gdi::ScaledPixels kBarHeight{22};
// Room kept at the right end for the drop-down button.
constexpr gdi::ScaledPixels kDropDownRoom{12};
// Both button classes use this id; timers belong to a window, so they do not clash.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kTimerPeriod = 10;

// Compares in screen coordinates because a timer tick brings no mouse position. Only the rectangle
// is tested, so a window lying over the button does not count as leaving it.
bool CursorInside(CWnd* wnd) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect window;
    wnd->GetWindowRect(&window);
    return window.PtInRect(cursor) != FALSE;
}

// A raised frame: highlight top-left, shadow bottom-right.
void DrawRaisedFrame(CDC& dc, const CRect& rect) {
    dc.Draw3dRect(&rect, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
}

// The document glyph beside a button's caption: a page with a folded corner.
// Drawn on a 16-pixel square of a 96-dot screen, at the screen's scale.
void DrawDocumentIcon(CDC& dc, int x, int y) {
    const auto at = [](int pixels) { return gdi::ScaleForScreen(pixels); };
    // Never thinner than one pixel, or the outline and text lines would vanish.
    const int line = std::max(1, at(1));
    constexpr COLORREF kInk = RGB(64, 96, 160);
    const CRect page(x + at(2), y + at(1), x + at(13), y + at(15));
    dc.FillSolidRect(&page, kInk);
    // The white fill is inset by the line width on each side, which leaves the ink below visible
    // as the page's outline.
    dc.FillSolidRect(page.left + line, page.top + line, page.Width() - 2 * line,
                     page.Height() - 2 * line, RGB(255, 255, 255));
    // The three text lines start 5, 8 and 11 unscaled pixels below y.
    for (int row = 0; row < 3; ++row)
        dc.FillSolidRect(x + at(4), y + at(5 + 3 * row), at(7), line, kInk);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSwitcherButton

BEGIN_MESSAGE_MAP(CSwitcherButton, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSwitcherButton::CSwitcherButton() {
    // The second font is made only when the first call fails, so that OnPaint has a font to
    // select.
    if (!m_font.CreateFont(gdi::ScaleForScreen(13), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                           0, 0, 0, 0, "Tahoma"))
        m_font.CreateFont(gdi::ScaleForScreen(10), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                          0, 0, 0,
                          "MS Sans Serif");
}

// Destroys the window while the object is still a CSwitcherButton. After the window has already
// gone, m_hWnd is null and nothing is left to do.
CSwitcherButton::~CSwitcherButton() {
    if (m_hWnd)
        DestroyWindow();
}

// Fails only when the window cannot be made; a missing tooltip is reported and the button works
// without it. The owner is kept because OnLButtonUp sends its message there.
BOOL CSwitcherButton::Create(CDocTabBar* owner, int x, int y, int width, int height,
                             LPCSTR caption, LPCSTR tooltip) {
    m_pOwner = owner;
    const LPCSTR windowClass = AfxRegisterWndClass(CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
                                                   ::LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(windowClass, caption, WS_CHILD | WS_VISIBLE,
                      CRect(x, y, x + width, y + height), owner, 0))
        return FALSE;
    if (!m_tooltip.Create(this) || !m_tooltip.AddTool(this, tooltip, nullptr, 1))
        AfxMessageBox("Unable to add tooltip to the button.", MB_OK);
    return TRUE;
}

void CSwitcherButton::SetText(LPCSTR text) {
    SetWindowText(text);
    // OnPaint draws the caption from the window text, so a new text needs a repaint to show.
    Invalidate();
}

void CSwitcherButton::SetTooltip(LPCSTR text) {
    if (m_tooltip.m_hWnd)
        m_tooltip.AddTool(this, text, nullptr, 1);
}

// Releases the capture only if this button still has it, so a capture taken by another window
// meanwhile is left alone. The flag is cleared in both cases.
void CSwitcherButton::ReleaseCaptureIfHeld() {
    if (m_bCaptured && GetCapture() == this)
        ::ReleaseCapture();
    m_bCaptured = FALSE;
}

// Changes this button alone: the caller must set the previous button to normal and update
// m_nActiveIndex. Setting m_bMouseDown keeps HoverStep from drawing the hover frame on an active
// button.
void CSwitcherButton::SetActive() {
    ReleaseCaptureIfHeld();
    m_nState = active;
    m_bMouseDown = TRUE;
    Invalidate();
}

// Clears m_bMouseDown as well, which lets the hover frame appear again.
void CSwitcherButton::SetNormal() {
    ReleaseCaptureIfHeld();
    m_nState = normal;
    m_bMouseDown = FALSE;
    Invalidate();
}

BOOL CSwitcherButton::PreTranslateMessage(MSG* msg) {
    // The tooltip control sees the button's mouse messages only through this relay, before they
    // are dispatched.
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

void CSwitcherButton::OnLButtonDown(UINT flags, CPoint point) {
    CWnd::OnLButtonDown(flags, point);
    // An active button takes no capture and stays active, so clicking it again sends nothing to
    // the bar.
    if (m_nState != active) {
        SetCapture();
        m_nState = pressed;
        m_bCaptured = TRUE;
        Invalidate();
    }
    m_bMouseDown = TRUE;
}

void CSwitcherButton::OnMouseMove(UINT flags, CPoint point) {
    CWnd::OnMouseMove(flags, point);
    // Setting a timer with an id in use restarts it, so repeated moves do not pile up timers.
    // HoverStep then updates the frame at once instead of waiting for the first tick.
    SetTimer(kHoverTimer, kTimerPeriod);
    HoverStep();
    if (!m_bCaptured)
        return;
    CRect client;
    GetClientRect(&client);
    // With the capture held, moves outside the button arrive too: the button springs up when the
    // mouse leaves it and goes down again when it returns.
    const int state = client.PtInRect(point) ? pressed : normal;
    if (state != m_nState) {
        m_nState = state;
        Invalidate();
    }
}

void CSwitcherButton::OnLButtonUp(UINT flags, CPoint point) {
    CWnd::OnLButtonUp(flags, point);
    CRect client;
    GetClientRect(&client);
    // Released outside the button: nothing is activated.
    if (m_nState == pressed && client.PtInRect(point)) {
        m_nState = active;
        // Sent, not posted, so the bar has finished Activate when this returns. The handler must
        // not delete this button, because its members are used below.
        m_pOwner->SendMessage(WM_SWITCHER_ACTIVATE, reinterpret_cast<WPARAM>(this));
    } else if (m_nState == pressed) {
        m_nState = normal;
    }
    ReleaseCaptureIfHeld();
    Invalidate();
}

void CSwitcherButton::OnTimer(UINT_PTR id) {
    if (id == kHoverTimer)
        HoverStep();
}

// The hover frame shows while the mouse is over a button that is not held down.
void CSwitcherButton::HoverStep() {
    // The timer polls the cursor, which is how leaving the button is noticed once moves stop
    // arriving. It runs only while the hover lasts: the first tick that finds the cursor gone
    // kills it.
    const bool hover = !m_bMouseDown && CursorInside(this);
    if (!hover)
        KillTimer(kHoverTimer);
    // Repaints only on a change; otherwise every tick, 10 milliseconds apart, would redraw the
    // button.
    if (hover != static_cast<bool>(m_bHover)) {
        m_bHover = hover;
        Invalidate();
    }
}

void CSwitcherButton::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_3DFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // The etched separator along the left edge.
    dc.FillSolidRect(rect.left, rect.top, 1, rect.Height(), ::GetSysColor(COLOR_3DHILIGHT));
    dc.FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), ::GetSysColor(COLOR_3DSHADOW));
    rect.left += gdi::ScaleForScreen(3);
    // Centres the 16-pixel glyph: at 96 dots per inch a height of 20 gives 10 - 8 = 2.
    int iconTop = rect.Height() / 2 - gdi::ScaleForScreen(8);
    if (m_nState == pressed || m_nState == active) {
        dc.FillSolidRect(&rect, ::GetSysColor(m_nState == active ? COLOR_3DLIGHT : COLOR_3DFACE));
        dc.Draw3dRect(&rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
        // Caption and glyph both move down one pixel, so the button looks pushed in.
        rect.OffsetRect(0, 1);
        ++iconTop;
    } else if (m_bHover) {
        DrawRaisedFrame(dc, rect);
    }
    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty()) {
        CRect text = rect;
        text.DeflateRect(gdi::ScaleForScreen(2), gdi::ScaleForScreen(2));
        // Leaves room for the glyph. At 96 dots per inch the text starts at 3 + 2 + 20 = 25, while
        // the glyph drawn from x = 4 ends at 17.
        text.left += gdi::ScaleForScreen(20);
        CFont* old = dc.SelectObject(&m_font);
        dc.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        // The old font goes back before the device context is released, so m_font is not left
        // selected in it.
        dc.SelectObject(old);
    }
    DrawDocumentIcon(dc, gdi::ScaleForScreen(4), iconTop);
}

// ---------------------------------------------------------------------------------------------
// CHoverFrameButton

BEGIN_MESSAGE_MAP(CHoverFrameButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CHoverFrameButton::OnMouseMove(UINT flags, CPoint point) {
    SetTimer(kHoverTimer, kTimerPeriod);
    // Runs the timer step directly so that the frame appears with the first move.
    OnTimer(kHoverTimer);
    CButton::OnMouseMove(flags, point);
}

void CHoverFrameButton::OnLButtonDown(UINT flags, CPoint point) {
    m_bPressed = TRUE;
    CButton::OnLButtonDown(flags, point);
}

void CHoverFrameButton::OnLButtonUp(UINT flags, CPoint point) {
    m_bPressed = FALSE;
    // The base class finishes the click first and gives up its mouse capture, since the menu
    // opened by the message below tracks the mouse itself. The call returns once that menu has
    // closed.
    CButton::OnLButtonUp(flags, point);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_SWITCHER_SHOWLIST, 0);
}

void CHoverFrameButton::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer)
        return;
    const bool hover = !m_bPressed && CursorInside(this);
    if (!hover)
        KillTimer(kHoverTimer);
    if (hover != static_cast<bool>(m_bHover)) {
        m_bHover = hover;
        Invalidate();
    }
}

// Wraps the system's device context for the drawing. It must be detached at the end, or the CDC
// destructor would delete a context that the button does not own.
void CHoverFrameButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC target;
    target.Attach(item->hDC);
    CDC* dc = &target;
    CRect rect(item->rcItem);
    dc->FillSolidRect(&rect, ::GetSysColor(COLOR_3DFACE));
    if (item->itemState & ODS_SELECTED)
        dc->Draw3dRect(&rect, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
    else if (m_bHover)
        DrawRaisedFrame(*dc, rect);
    dc->SetBkMode(TRANSPARENT);
    DrawGlyph(dc, item->itemState, rect);
    target.Detach();
}

// A down arrow 9 pixels wide at 96 dots per inch (odd on every screen, at its scale) under a bar,
// pushed one pixel when pressed, grey when disabled.
void CHoverFrameButton::DrawGlyph(CDC* dc, UINT itemState, const CRect& rect) {
    const bool selected = (itemState & ODS_SELECTED) != 0;
    // An odd width lets the rows shrink by two down to a single pixel. With a scaled 4 the width
    // is 9 and there are 5 rows: 9, 7, 5, 3, 1. With a scaled 6 it is 13 and 7 rows.
    const int width = 2 * gdi::ScaleForScreen(4) + 1;
    const int rows = width / 2 + 1;
    const int x = rect.left + (selected ? 2 : 1);
    const int y = rect.top + (selected ? 3 : 2) + std::max(0, (rect.Height() - rows - 5) / 2);
    const COLORREF color = (itemState & ODS_DISABLED) ? ::GetSysColor(COLOR_3DSHADOW)
                                                      : ::GetSysColor(COLOR_BTNTEXT);
    dc->FillSolidRect(x, y, width, 1, color);
    for (int row = 0; row < rows; ++row)
        dc->FillSolidRect(x + row, y + 1 + row, width - 2 * row, 1, color);
}

// ---------------------------------------------------------------------------------------------
// CDocTabBar

BEGIN_MESSAGE_MAP(CDocTabBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SWITCHER_ACTIVATE, &CDocTabBar::OnSwitcherActivate)
    ON_MESSAGE(WM_SWITCHER_SHOWLIST, &CDocTabBar::OnSwitcherShowList)
END_MESSAGE_MAP()

CDocTabBar::CDocTabBar() = default;

// Frees the buttons left when OnDestroy did not run; that handler empties the list, so none is
// deleted twice.
CDocTabBar::~CDocTabBar() {
    for (CSwitcherButton* button : m_buttons)
        delete button;
}

BOOL CDocTabBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateBar(parent, style, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), 0,
                     id);
}

int CDocTabBar::OnCreate(LPCREATESTRUCT create) {
    if (CControlBar::OnCreate(create) == -1)
        return -1;
    ModifyStyleEx(0, WS_EX_WINDOWEDGE);
    // Made here, once the screen's scale is known.
    m_nButtonWidth = kMaxButtonWidth;
    // Created hidden and with an empty rectangle: OnSize places it, and AddButton and
    // LayoutButtons show it when buttons do not fit.
    if (!m_dropDown.Create("", WS_CHILD | BS_OWNERDRAW | BS_BITMAP | BS_CENTER | BS_VCENTER,
                           CRect(), this, IDC_DOC_TAB_DROPDOWN))
        return -1;
    FollowFocus();
    return 0;
}

// Deletes the buttons while the bar's window still exists, each taking its own window with it, and
// resets the counters so that no index points into the emptied list.
void CDocTabBar::OnDestroy() {
    for (CSwitcherButton* button : m_buttons)
        delete button;
    m_buttons.clear();
    m_nNextX = 0;
    m_nActiveIndex = -1;
    m_nVisibleCount = 0;
    m_nButtonWidth = kMaxButtonWidth;
    CControlBar::OnDestroy();
}

int CDocTabBar::ClientWidth() const {
    CRect client;
    GetClientRect(&client);
    return client.Width();
}

CSize CDocTabBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CRect inside;
    CalcInsideRect(inside, horizontal);
    // CalcInsideRect shrinks an empty rectangle by the borders, so its size is negative or zero
    // and subtracting it adds the borders.
    const int height = kBarHeight - inside.Height();
    if (stretch)
        return CSize(32767, height);
    // What must show: one button at its smallest and the drop-down list of the others. The bar
    // stretches over its row; asking for the frame's width here would keep the frame from ever
    // being made narrower.
    const int content = 2 + kMinButtonWidth + 1 + kDropDownRoom;
    return CSize(content - inside.Width(), height);
}

CSize CDocTabBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

// The focus moves only while messages are handled, so the bar follows it when they are done (at
// idle time) instead of looking at it on a clock, which would keep the program awake.
void CDocTabBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    FollowFocus();
}

// Both texts come back empty when there is no view or the view has no document. A document without
// a file shows its title as the tooltip too.
void CDocTabBar::DocumentTexts(CView* view, CString& caption, CString& tooltip) {
    CDocument* document = view ? view->GetDocument() : nullptr;
    if (!document) {
        caption.Empty();
        tooltip.Empty();
        return;
    }
    // The title is the file's name once there is a file, and otherwise a name of its own that
    // may hold slashes (a recovered estimate is titled by its project): it is shown whole.
    caption = document->GetTitle();
    tooltip = document->GetPathName().IsEmpty() ? caption
                                                : FileNameForDisplay(document->GetPathName());
}

// Appends a button for the view and makes it the active one; on failure the bar's list and visible
// count are as before.
BOOL CDocTabBar::AddButton(CView* view, UINT) {
    const int width = ClientWidth();
    CString caption, tooltip;
    DocumentTexts(view, caption, tooltip);
    const int count = GetButtonCount();
    // Tests whether an equal share of the row, less the gap, is still above the minimum. In a bar
    // 400 pixels wide at 96 dots per inch, a sixth button gets 388 / 6 - 1 = 63 and shows; a
    // seventh gets 388 / 7 - 1 = 54 and is hidden.
    const bool hidden = (width - kDropDownRoom) / (count + 1) - 1 <= kMinButtonWidth;
    if (hidden)
        m_dropDown.ShowWindow(SW_SHOW);
    else
        ++m_nVisibleCount;

    auto* button = new CSwitcherButton;
    button->m_pView = view;
    // FollowFocus and Activate use this frame without checking that it still exists, so the button
    // must be removed before the frame goes.
    button->m_pFrame = view ? view->GetParentFrame() : nullptr;
    button->m_nIndex = count;
    if (!button->Create(this, m_nNextX, 3, m_nButtonWidth, kButtonHeight, caption, tooltip)) {
        delete button;
        if (!hidden)
            --m_nVisibleCount;
        return FALSE;
    }
    if (hidden)
        button->ShowWindow(SW_HIDE);
    m_buttons.push_back(button);

    m_nNextX += m_nButtonWidth + 1;
    if (m_nNextX - 1 > width)
        LayoutButtons((width - kDropDownRoom) / GetButtonCount() - 1);
    else
        m_dropDown.ShowWindow(SW_HIDE);

    if (CSwitcherButton* previous = GetButton(m_nActiveIndex))
        previous->SetNormal();
    m_nActiveIndex = count;
    button->SetActive();
    return TRUE;
}

// Places the buttons from the left at the given width. A width outside the allowed range changes
// nothing, so callers that need a layout must clamp it first.
void CDocTabBar::LayoutButtons(int width) {
    if (width < kMinButtonWidth || width > kMaxButtonWidth)
        return;
    m_nButtonWidth = width;
    const int limit = ClientWidth() - kDropDownRoom;
    int x = 2;
    m_nVisibleCount = 0;
    bool showDropDown = false;
    for (CSwitcherButton* button : m_buttons) {
        if (showDropDown) {
            button->ShowWindow(SW_HIDE);
            continue;
        }
        button->SetWindowPos(nullptr, x, 3, width, kButtonHeight,
                             SWP_NOZORDER | SWP_NOCOPYBITS);
        x += width + 1;
        button->ShowWindow(SW_SHOW);
        // The first button past the limit is hidden and so are all after it, which keeps the
        // visible ones at indices 0 to m_nVisibleCount - 1, as the list in OnSwitcherShowList
        // expects. With a client width of 200 and buttons of 60, x runs 63, 124, 185, 246 against
        // a limit of 188: three show, the fourth does not.
        if (x > limit) {
            button->ShowWindow(SW_HIDE);
            showDropDown = true;
            continue;
        }
        ++m_nVisibleCount;
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_dropDown.ShowWindow(showDropDown ? SW_SHOW : SW_HIDE);
}

// Returns null for an index out of range, so callers can pass m_nActiveIndex even when it is -1.
CSwitcherButton* CDocTabBar::GetButton(int index) const {
    if (index < 0 || index >= GetButtonCount())
        return nullptr;
    return m_buttons[static_cast<size_t>(index)];
}

BOOL CDocTabBar::RemoveButton(CView* view) {
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [view](CSwitcherButton* b) { return b->m_pView == view; });
    if (found == m_buttons.end())
        return FALSE;
    const int index = static_cast<int>(found - m_buttons.begin());
    // Keeps m_nActiveIndex on the same button: if 3 is active and 1 is removed, it becomes 2.
    // Removing the active button leaves none active until FollowFocus or AddButton sets another.
    if (index == m_nActiveIndex)
        m_nActiveIndex = -1;
    else if (m_nActiveIndex > index)
        --m_nActiveIndex;
    delete *found;
    m_buttons.erase(found);
    // FollowFocus and Activate copy m_nIndex into m_nActiveIndex, so the stored numbers must match
    // the list again.
    for (int i = index; i < GetButtonCount(); ++i)
        m_buttons[static_cast<size_t>(i)]->m_nIndex = i;
    m_nNextX -= m_nButtonWidth + 1;
    if (m_nButtonWidth != kMaxButtonWidth && !m_buttons.empty()) {
        // Shares out the freed room, up to the maximum: going from four buttons to three in 400
        // pixels gives 388 / 3 - 1 = 128, cut to 110.
        const int width = std::min<int>((ClientWidth() - kDropDownRoom) / GetButtonCount() - 1,
                                   kMaxButtonWidth);
        if (width > m_nButtonWidth)
            LayoutButtons(width);
    }
    // Closes the gap when the width did not change, and hides the drop-down when no button is
    // left.
    LayoutButtons(m_nButtonWidth);
    return TRUE;
}

void CDocTabBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    CRect window;
    GetWindowRect(&window);
    // The window rectangle in client coordinates takes in the borders, so the drop-down is placed
    // from the bar's outer edges.
    ScreenToClient(&window);
    const int dropDownWidth = gdi::ScaleForScreen(13);
    m_dropDown.MoveWindow(window.right - dropDownWidth - 2, window.top + 3, dropDownWidth,
                          window.bottom - 1 - (window.top + 3));
    // Also guards the division by the number of buttons below.
    if (m_buttons.empty())
        return;
    const int count = GetButtonCount();
    // One pixel of gap is taken off for each button: 400 pixels and four buttons give (400 - 4 -
    // 14) / 4 = 95.
    const int width = (ClientWidth() - count - 14) / count;
    // At either end of the range the layout runs even if the width stays the same, because the
    // number of buttons that fit may have changed.
    if (width < kMinButtonWidth)
        LayoutButtons(kMinButtonWidth);
    else if (width > kMaxButtonWidth)
        LayoutButtons(kMaxButtonWidth);
    else if (width != m_nButtonWidth)
        LayoutButtons(width);
}

// The button of the window holding the focus shows pressed, with its document's current name.
void CDocTabBar::FollowFocus() {
    // Null while the focus belongs to another thread's window. The active button then turns
    // normal, but m_nActiveIndex keeps pointing at it.
    const HWND focus = ::GetFocus();
    for (CSwitcherButton* button : m_buttons) {
        CFrameWnd* frame = button->m_pFrame;
        const bool focused = frame && focus &&
                             (focus == frame->m_hWnd || ::IsChild(frame->m_hWnd, focus));
        const bool isActive = button->GetState() == CSwitcherButton::active;
        if (!focused && isActive) {
            button->SetNormal();
        } else if (focused && !isActive) {
            CString caption, tooltip;
            // The frame's active view may differ from the view the button was added with. That one
            // stays in m_pView, since RemoveButton searches by it.
            DocumentTexts(frame->GetActiveView() ? frame->GetActiveView() : button->m_pView,
                          caption, tooltip);
            button->SetText(caption);
            button->SetTooltip(tooltip);
            button->SetActive();
            m_nActiveIndex = button->m_nIndex;
        }
    }
}

// Brings the button's window to the front and updates the bar at once, without waiting for idle
// time. A button without a frame only changes its look.
void CDocTabBar::Activate(CSwitcherButton* button) {
    auto* main = dynamic_cast<CMDIFrameWnd*>(GetParentFrame());
    if (main && main->m_hWndMDIClient && button->m_pFrame)
        ::SendMessage(main->m_hWndMDIClient, WM_MDIACTIVATE,
                      reinterpret_cast<WPARAM>(button->m_pFrame->m_hWnd), 0);
    // Looked up after the window activation, so it reads the index as that call left it.
    if (CSwitcherButton* previous = GetButton(m_nActiveIndex); previous && previous != button)
        previous->SetNormal();
    m_nActiveIndex = button->m_nIndex;
    button->SetActive();
}

LRESULT CDocTabBar::OnSwitcherActivate(WPARAM button, LPARAM) {
    Activate(reinterpret_cast<CSwitcherButton*>(button));
    return 0;
}

LRESULT CDocTabBar::OnSwitcherShowList(WPARAM, LPARAM) {
    // Keeps the drop-down button drawn pressed while the menu is open.
    m_dropDown.SetState(TRUE);
    CMenu menu;
    menu.CreatePopupMenu();
    // Lists only the buttons that are not in the row. The ids are the index plus one because
    // TrackPopupMenu returns 0 when the menu is dismissed: button 4 has id 5, and chosen - 1 leads
    // back to it.
    for (int i = m_nVisibleCount; i < GetButtonCount(); ++i) {
        CString text;
        m_buttons[static_cast<size_t>(i)]->GetWindowText(text);
        menu.AppendMenu(MF_STRING | (i == m_nActiveIndex ? MF_CHECKED : 0),
                        static_cast<UINT_PTR>(i + 1), text);
    }
    CRect rect;
    m_dropDown.GetWindowRect(&rect);
    const int chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_NONOTIFY |
                                               TPM_RETURNCMD,
                                           rect.right, rect.top, this);
    if (chosen > 0 && chosen - 1 != m_nActiveIndex)
        if (CSwitcherButton* button = GetButton(chosen - 1))
            Activate(button);
    m_dropDown.SetState(FALSE);
    menu.DestroyMenu();
    return 0;
}

BOOL CDocTabBar::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_MENU));
    return TRUE;
}

// Draws nothing itself, since the background is filled in OnEraseBkgnd and the buttons are child
// windows. The CPaintDC is still needed: it validates the area, and without it WM_PAINT would keep
// coming.
void CDocTabBar::OnPaint() {
    CPaintDC dc(this);
}
