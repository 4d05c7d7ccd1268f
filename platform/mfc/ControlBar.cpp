/*
 * Turns the Windows toolbar, status bar and dialog template windows into bars that a frame lays
 * out and refreshes. Creation first joins the bar to its frame, then makes the window, and leaves
 * the frame again if that fails. The layout asks each bar for its size, and the idle message walks
 * the bar's items with a small command-UI object that carries a handler's answer back to the
 * control. A toolbar keeps its buttons in the control, whereas a status bar keeps its panes in
 * m_panes and pushes them to the control after a change.
 */
#include "platform/mfc/ControlBar.h"

#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Controls/StatusBar.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CControlBar::~CControlBar() {
    // A bar deleted while still joined must leave the frame's list, or the frame would keep a
    // dangling pointer. After DetachFromFrame the pointer is null and this does nothing.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

// Only the CBRS_ALL bits are kept as the bar style. A parent that is not a CFrameWnd leaves
// m_pDockSite null; such a bar gets its place through OnSizeParent instead.
void CControlBar::AttachToFrame(CWnd* parent, DWORD barStyle) {
    m_dwStyle = barStyle & CBRS_ALL;
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    if (m_pDockSite)
        m_pDockSite->AddControlBar(this);
}

void CControlBar::DetachFromFrame() {
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    // Cleared so that a second detach, or the destructor after PostNcDestroy, does not remove the
    // bar again.
    m_pDockSite = nullptr;
}

// One style argument carries both bar and window bits, and this splits them. WS_CHILD | WS_VISIBLE
// | CBRS_TOP is 0x50002800: AttachToFrame keeps 0x2800, and the window gets 0x50000000.
BOOL CControlBar::CreateBar(CWnd* parent, DWORD barStyle, LPCSTR className, DWORD controlStyle,
                            UINT id) {
    AttachToFrame(parent, barStyle);
    // CBRS_ALL covers the low 16 bits, where control classes have their own styles, so those must
    // come in through controlStyle or they would be stripped here.
    const DWORD windowStyle = (barStyle & ~CBRS_ALL) | WS_CHILD | controlStyle;
    if (!CWnd::CreateEx(0, className, nullptr, windowStyle, CRect(), parent, id)) {
        DetachFromFrame();
        return FALSE;
    }
    // The owner receives the commands and notifications that WindowProc forwards, and is the first
    // choice as target of the idle update.
    SetOwner(parent);
    return TRUE;
}

// Runs once the window is gone. The bar leaves the frame first, and the delete stays last because
// no member may be touched after it.
void CControlBar::PostNcDestroy() {
    DetachFromFrame();
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::SetBarStyle(DWORD style) {
    m_dwStyle = style & CBRS_ALL;
}

BOOL CControlBar::IsVisible() const {
    return (GetStyle() & WS_VISIBLE) != 0;
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
}

// The base bar has no content, so its thickness is just its borders: 2 + 2 = 4 by default. 32767
// stands for "as long as the frame offers"; unstretched, the size is empty.
CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CSize size;
    if (stretch)
        size = horizontal ? CSize(32767, m_cyTopBorder + m_cyBottomBorder)
                          : CSize(m_cxLeftBorder + m_cxRightBorder, 32767);
    return size;
}

// Reduces the mode to the two flags CalcFixedLayout knows; the length is ignored, so a bar that
// wraps to a given length has to override this.
CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

// Each bar cuts its strip from the shared rectangle and leaves the remainder to the next one, so
// the order in which the bars get the message decides who lies outermost.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    // A bar that is not one of its frame's docked bars takes its room the classic way.
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // The frame places the bars in its own list; taking room here as well would count them twice.
    if (m_pDockSite && std::find(m_pDockSite->m_listControlBars.begin(),
                                 m_pDockSite->m_listControlBars.end(),
                                 this) != m_pDockSite->m_listControlBars.end())
        return 0;
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    const bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const CSize size = CalcDynamicLayout(-1, (horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK) |
                                                 (layout->bStretch ? LM_STRETCH : 0));
    // The strip starts as the whole remaining rectangle and only its thickness is changed. With
    // 0,0,800,600 left and a top bar 28 high, the bar gets 0,0,800,28 and the next bar starts from
    // 0,28,800,600.
    CRect place = layout->rect;
    if (align & CBRS_ALIGN_TOP) {
        place.bottom = place.top + size.cy;
        layout->rect.top = place.bottom;
    } else if (align & CBRS_ALIGN_BOTTOM) {
        place.top = place.bottom - size.cy;
        layout->rect.bottom = place.top;
    } else if (align & CBRS_ALIGN_LEFT) {
        place.right = place.left + size.cx;
        layout->rect.left = place.right;
    } else if (align & CBRS_ALIGN_RIGHT) {
        place.left = place.right - size.cx;
        layout->rect.right = place.left;
    } else {
        return 0;
    }
    // A query only wants the remaining rectangle, so the windows stay where they are.
    if (!layout->bQuery)
        SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// The owner is the target if it is a frame, otherwise the nearest parent frame. wParam says
// whether items without a handler are to be disabled. Hidden bars are skipped, which saves asking
// their handlers.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    auto* target = dynamic_cast<CFrameWnd*>(GetOwner());
    if (!target)
        target = GetParentFrame();
    if (target)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    // Tells the window system that the background is done, so it does not erase it again.
    return TRUE;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The notifications of the bar's controls go to the owner when the bar leaves them.
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        LRESULT result = 0;
        // The bar's own message map comes first, so a derived bar can handle its controls itself
        // before the owner sees anything.
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        CWnd* owner = GetOwner();
        // A bar that owns itself must not forward: the message would come straight back here and
        // recurse without end.
        if (owner && owner->m_hWnd != m_hWnd)
            return owner->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// Toolbar buttons as command user interfaces.
namespace {

// Carries a handler's answer to one toolbar button. The messages it sends address the button by
// command id (m_nID), not by position, and m_pOther must be a CToolBar because the casts are
// unchecked.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        bar->SendMessage(TB_ENABLEBUTTON, m_nID, on);
    }
    // Both states are sent every time so that the earlier one is cleared: 0 clears both, 1 checks,
    // 2 makes the button indeterminate.
    void SetCheck(int check) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        bar->SendMessage(TB_CHECKBUTTON, m_nID, check == 1);
        bar->SendMessage(TB_INDETERMINATE, m_nID, check == 2);
    }
    // Does nothing, so a handler that also words a menu item leaves the button as it is.
    void SetText(LPCSTR) override {}
};

} // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
END_MESSAGE_MAP()

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, 0, style, CRect(), id);
}

// The CCS_ flags stop the common control from moving and sizing itself against its parent, which
// would fight the placement made by the layout. The borders are set before CreateBar joins the
// frame, so a layout from then on sees the right values.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id) {
    SetBorders(borders.left, borders.top, borders.right, borders.bottom);
    return CreateBar(parent, style, TOOLBARCLASSNAME,
                     controlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER |
                         TBSTYLE_TOOLTIPS,
                     id);
}

// Needs the window to exist already, and returns FALSE without it or without the resource. The
// image size must reach the control before the images do, because the control cuts the bitmap
// strip by it.
BOOL CToolBar::LoadToolBar(UINT resourceId) {
    HINSTANCE module = nullptr;
    const ui::ToolbarResource* resource = AfxFindToolbarResource(static_cast<int>(resourceId), &module);
    if (!resource || !m_hWnd)
        return FALSE;
    // The images at the screen's scale, their buttons with room around them.
    const int width = gdi::ScaleForScreen(resource->width);
    const int height = gdi::ScaleForScreen(resource->height);
    SendMessage(TB_SETBITMAPSIZE, 0,
                MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    // Seven more units each way: at a scale of one, 16 by 15 images give buttons of 23 by 22.
    SendMessage(TB_SETBUTTONSIZE, 0,
                MAKELPARAM(static_cast<WORD>(width + gdi::ScaleForScreen(7)),
                           static_cast<WORD>(height + gdi::ScaleForScreen(7))));
    // The program's own module has no instance handle of its own (null names it), and a null
    // instance tells the toolbar that the id is a bitmap handle: hand it the loaded bitmap.
    TBADDBITMAP bitmap;
    HBITMAP loaded = nullptr;
    // The module's bitmap can be named by id only when it is usable as it stands: a module handle
    // is present, the resource has no separate icons and the screen needs no scaling. Otherwise a
    // bitmap is loaded here and must be deleted here.
    if (module && resource->icons.empty() && gdi::DisplayDpi() == gdi::kScreenDpi) {
        bitmap.hInst = module;
        bitmap.nID = static_cast<UINT_PTR>(resource->bitmap);
    } else {
        loaded = AfxLoadToolBarBitmap(*resource, module);
        bitmap.hInst = nullptr;
        bitmap.nID = reinterpret_cast<UINT_PTR>(loaded);
    }
    // Separators have no picture in the strip, so only non-zero commands count as images.
    int images = 0;
    for (UINT command : resource->commands)
        if (command != 0)
            ++images;
    if (bitmap.nID)
        SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&bitmap));
    if (loaded)
        ::DeleteObject(loaded);
    return SetButtons(resource->commands.data(), static_cast<int>(resource->commands.size()));
}

// Replaces all buttons. A null id array yields count separators, which can be turned into buttons
// later with SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    // Deleting index 0 moves the others down, so repeating it empties the bar.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        if (ids && ids[i] != ID_SEPARATOR) {
            button.idCommand = static_cast<int>(ids[i]);
            // The image number advances for real buttons only: ids 10, 0, 11 become image 0, a
            // separator and image 1, matching the count in LoadToolBar.
            button.iBitmap = image++;
        } else {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = 0;
        }
        buttons.push_back(button);
    }
    if (!buttons.empty())
        SendMessage(TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    return TRUE;
}

int CToolBar::GetCount() const {
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int CToolBar::CommandToIndex(UINT id) const {
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
}

// Returns 0 for an index the control rejects, the same value as ID_SEPARATOR, so callers cannot
// tell the two apart.
UINT CToolBar::GetItemID(int index) const {
    TBBUTTON button;
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

// Merges the control's separate style and state bytes into one TBBS_ value. The control stores
// "enabled" while the result stores "disabled", hence the inverted test: style 0x02, checked and
// not enabled, gives 0x0502.
UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON button;
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    UINT style = button.fsStyle;
    if (button.fsState & TBSTATE_CHECKED)
        style |= TBBS_CHECKED;
    if (!(button.fsState & TBSTATE_ENABLED))
        style |= TBBS_DISABLED;
    if (button.fsState & TBSTATE_INDETERMINATE)
        style |= TBBS_INDETERMINATE;
    if (button.fsState & TBSTATE_HIDDEN)
        style |= TBBS_HIDDEN;
    return style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    const UINT id = GetItemID(index);
    TBBUTTONINFO info;
    // TBIF_BYINDEX makes wParam a position; without it the control would read the index as a
    // command id. The state is overwritten too, so a style without TBBS_DISABLED enables the
    // button.
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = static_cast<BYTE>(style & 0xFF);
    info.fsState = static_cast<BYTE>(((style & TBBS_CHECKED) ? TBSTATE_CHECKED : 0) |
                                     ((style & TBBS_DISABLED) ? 0 : TBSTATE_ENABLED) |
                                     ((style & TBBS_INDETERMINATE) ? TBSTATE_INDETERMINATE : 0) |
                                     ((style & TBBS_HIDDEN) ? TBSTATE_HIDDEN : 0));
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    (void)id;
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON button;
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    id = static_cast<UINT>(button.idCommand);
    style = GetButtonStyle(index);
    image = button.iBitmap;
}

// The state is not in the mask, so an enabled or checked button stays so.
void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    TBBUTTONINFO info;
    info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_BYINDEX;
    info.idCommand = static_cast<int>(id);
    info.fsStyle = static_cast<BYTE>(style & 0xFF);
    // For a separator the image value is a width in pixels: 150 leaves a gap of 150 for a child
    // window, and a negative value becomes 0.
    if (style & TBBS_SEPARATOR) {
        info.dwMask |= TBIF_SIZE;
        info.cx = static_cast<WORD>(std::max(0, image));
    } else {
        info.dwMask |= TBIF_IMAGE;
        info.iImage = image;
    }
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    // A wider separator or another style can change the bar's length, so the frame lays out its
    // bars anew.
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    SendMessage(TB_SETBITMAPSIZE, 0,
                MAKELPARAM(static_cast<WORD>(image.cx), static_cast<WORD>(image.cy)));
    SendMessage(TB_SETBUTTONSIZE, 0,
                MAKELPARAM(static_cast<WORD>(button.cx), static_cast<WORD>(button.cy)));
}

// The right edge of the last button gives the length and the high word of the button size gives
// the height. With a right edge of 230, height 22 and no borders, the bar wants 234 by 26. An
// empty bar still gets the height of a button.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    const LRESULT size = SendMessage(TB_GETBUTTONSIZE);
    int width = 0;
    const int count = GetCount();
    if (count > 0) {
        CRect last;
        GetItemRect(count - 1, &last);
        width = last.right;
    }
    const CSize natural(width + m_cxLeftBorder + m_cxRightBorder + 4,
                        HIWORD(static_cast<uintptr_t>(size)) + m_cyTopBorder + m_cyBottomBorder + 4);
    if (stretch && horizontal)
        return CSize(32767, natural.cy);
    return natural;
}

// One state object serves all buttons, with the index and id renewed before each DoUpdate.
// Separators have no command to ask about.
void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const UINT id = GetItemID(static_cast<int>(state.m_nIndex));
        if (id == ID_SEPARATOR)
            continue;
        state.m_nID = id;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

// Status bar panes as command user interfaces.
namespace {

// Carries a handler's answer to one pane, addressed by its index. An unchanged style ends early in
// SetPaneStyle, so repeated idle updates do not send the texts again.
class CStatusCmdUI : public CCmdUI {
public:
    // Disabling only sets a style bit. The pane keeps its text, which UpdateAllPanes shows again
    // once the bit is cleared.
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int check) override {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // Panes have no indeterminate look, so a check of 2 pops the pane out just like 1.
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCSTR text) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

} // namespace

// The window text is redirected to pane 0, so setting the bar's text updates m_panes too and a
// later UpdateAllPanes does not bring back the old message.
BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    SetBorders(0, 0, 0, 0);
    return CreateBar(parent, style, STATUSCLASSNAME, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_BOTTOM,
                     id);
}

// Replaces all panes, measuring each text to fix its pane's width. A null id array gives id 0, the
// separator, for each pane.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    m_panes.clear();
    CClientDC dc(this);
    // The text has to be measured in the font the bar draws with; a fresh context holds the system
    // font and would give wrong widths.
    CFont* old = dc.SelectObject(GetFont());
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids ? ids[i] : 0;
        if (pane.id != ID_SEPARATOR) {
            pane.text = AfxExtractSubString(AfxLoadString(pane.id), 0);
            pane.width = dc.GetTextExtent(pane.text).cx;
        } else {
            // The width stays 0 here, so a stretched pane adds nothing to the natural width in
            // CalcFixedLayout until SetPaneInfo gives it one.
            pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
        }
        m_panes.push_back(pane);
    }
    // The bar's font must be out of the context again before the context is released.
    if (old)
        dc.SelectObject(old);
    UpdateAllPanes(TRUE, TRUE);
    return TRUE;
}

// With duplicate ids the first pane wins; -1 means that no pane has the id.
int CStatusBar::CommandToIndex(UINT id) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

CString CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= GetCount())
        return CString();
    return m_panes[static_cast<size_t>(index)].text;
}

// Null counts as empty text. With update FALSE the text is only stored and appears at the next
// text update. The width is not measured again, so a longer text does not widen its pane.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.text = text ? text : "";
    if (update)
        UpdateAllPanes(FALSE, TRUE);
    return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    // Out of range, the three outputs keep whatever the caller put in them.
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

// The width is that of the content alone; UpdateAllPanes adds 12 pixels of room to a fixed pane.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    UpdateAllPanes(TRUE, FALSE);
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    if (pane.style == style)
        return;
    pane.style = style;
    UpdateAllPanes(FALSE, TRUE);
}

// Pushes m_panes to the control: edges, texts or both. Without a window or panes it does nothing,
// which covers size messages that arrive before SetIndicators.
void CStatusBar::UpdateAllPanes(BOOL updateRects, BOOL updateText) {
    if (!m_hWnd || m_panes.empty())
        return;
    if (updateRects) {
        // Fixed panes at the right, each as wide as its text plus room; the stretched pane takes
        // the rest.
        CRect client;
        GetClientRect(&client);
        // The first pass sums the fixed panes, because a stretched pane can stand before them and
        // needs the total. For a client width of 600 and panes stretched, 30 and 40, the fixed sum
        // is 42 + 52 = 94 and the stretched pane gets 506.
        std::vector<int> widths;
        int fixed = 0;
        for (const Pane& pane : m_panes) {
            const int width = (pane.style & SBPS_STRETCH) ? 0 : pane.width + 12;
            widths.push_back(width);
            fixed += width;
        }
        std::vector<int> edges;
        int right = 0;
        for (size_t i = 0; i < m_panes.size(); ++i) {
            // In a window narrower than the fixed panes the rest would be negative, so it is held
            // at 0 to keep the edges from running backwards.
            const int width =
                (m_panes[i].style & SBPS_STRETCH) ? std::max(0, client.Width() - fixed) : widths[i];
            right += width;
            // The control wants right edges, not widths, and -1 runs the last part to the window's
            // border. The example above gives 506, 548, -1.
            edges.push_back(i + 1 == m_panes.size() ? -1 : right);
        }
        SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    }
    if (updateText) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const Pane& pane = m_panes[i];
            const bool hidden = (pane.style & SBPS_DISABLED) != 0;
            // The low byte of wParam is the pane's index, and the drawing flags are added above
            // it.
            WPARAM flags = i;
            if (pane.style & SBPS_NOBORDERS)
                flags |= SBT_NOBORDERS;
            if (pane.style & SBPS_POPOUT)
                flags |= SBT_POPOUT;
            SendMessage(SB_SETTEXT, flags,
                        reinterpret_cast<LPARAM>(hidden ? "" : pane.text.c_str()));
        }
    }
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    // The stretched pane depends on the client width, so the edges are computed anew; the texts
    // are unaffected.
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

// wParam is the buffer's size including the terminator: a buffer of 5 receives "Read" from "Ready"
// and 4 is returned.
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    const CString text = GetPaneText(0);
    // A size of 0 must end here, because wParam - 1 would wrap to a huge unsigned value and the
    // copy would overrun the buffer.
    if (!lParam || wParam == 0)
        return 0;
    const size_t size = std::min<size_t>(static_cast<size_t>(text.GetLength()), wParam - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), size);
    reinterpret_cast<char*>(lParam)[size] = '\0';
    return static_cast<LRESULT>(size);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    return GetPaneText(0).GetLength();
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    if (old)
        dc.SelectObject(old);
    // The height follows the bar's font: a text height of 16 gives 25.
    const int height = metrics.tmHeight + 9;
    if (stretch && horizontal)
        return CSize(32767, height);
    // Its content: the fixed panes whole (as UpdateAllPanes lays them out) and the stretched one at
    // the width it was given. Not the bar's width of the moment, which would hold a frame that
    // asks its bars how small it may be at its current width.
    int width = m_cxLeftBorder + m_cxRightBorder;
    // The 12 must stay equal to the room in UpdateAllPanes, or the frame would reserve a different
    // width than the panes take.
    for (const Pane& pane : m_panes)
        width += (pane.style & SBPS_STRETCH) ? pane.width : pane.width + 12;
    return CSize(width, height);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // The separator pane carries the frame's messages and has no command, so no handler may
        // disable or reword it.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

// Needs a parent and an existing template. The style argument supplies the bar bits and the
// visibility; the other window styles come from the template.
BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    HINSTANCE module = nullptr;
    const ui::DialogTemplate* found = AfxFindDialogResource(static_cast<int>(templateId), &module);
    if (!found || !parent)
        return FALSE;
    // A copy is changed, so the shared template keeps its styles for other users.
    ui::DialogTemplate source = *found;
    // A template may describe a free-standing dialog; its popup, caption and frame styles have to
    // go before it can live as a child inside the frame.
    source.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME);
    source.style |= WS_CHILD | DS_CONTROL | (style & WS_VISIBLE);
    AttachToFrame(parent, style);
    // Ties the window about to be created to this object, so its first messages already reach the
    // bar. The hook is removed right after the call, on success and failure alike, so that it
    // cannot catch a later window.
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParam(module, &source, parent->m_hWnd, AfxDialogProc, 0);
    AfxUnhookWindowCreate();
    if (!hwnd) {
        DetachFromFrame();
        return FALSE;
    }
    // The dialog creation call takes no control id, so the id is set afterwards.
    SetDlgCtrlID(static_cast<int>(id));
    SetOwner(parent);
    CRect rect;
    GetWindowRect(&rect);
    // The size made from the template is remembered now, since later layouts stretch the window
    // and its current size would no longer tell what the bar needs.
    m_sizeDefault = rect.Size();
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// The template's size already includes its margins, so the bar's borders are not added.
CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    if (stretch)
        return horizontal ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

// The controls are ordinary child windows, so the general dialog update serves them and no
// command-UI class of its own is needed.
void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateDialogControls(target, disableIfNoHandler);
}
