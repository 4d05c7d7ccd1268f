/*
 * Hosts dialog pages behind a tab control inside a scrolling view. Each tab carries its page's
 * pointer, and m_nActiveIndex names the page on show. A page change comes either from a click,
 * through the two tab notifications, or from code and keys, through SetActivePage; on both ways
 * the old page must release its data and the new one accept before SwitchTo changes what is seen.
 * Pages fill their controls when they become active and read them back when they are left. The
 * layout gives a page at least its design size and lets the view scroll when the window is
 * smaller.
 */
#include "app/common/PropertyView.h"

#include "app/common/CommonIds.h"
#include "app/common/ViewHost.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/mfc/Document.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Keys.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// CPropertyTabCtrl

BEGIN_MESSAGE_MAP(CPropertyTabCtrl, CTabCtrl)
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGING, &CPropertyTabCtrl::OnSelChanging)
END_MESSAGE_MAP()

BOOL CPropertyTabCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    // Owner drawing sends each tab through DrawItem, which can grey the text of a disabled tab.
    cs.style |= TCS_OWNERDRAWFIXED;
    return CTabCtrl::PreCreateWindow(cs);
}

// Appends a tab for a page whose window already exists. GetPage turns the stored pointer straight
// back into a CPropertyViewPage, so no other kind of window may be added.
void CPropertyTabCtrl::AddTab(CWnd* page, LPCSTR caption, int image) {
    const int count = GetItemCount();
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    // The cast is needed only because TCITEM also serves for reading; inserting copies the text
    // and does not write to it.
    item.pszText = const_cast<LPSTR>(caption);
    item.iImage = image;
    item.lParam = reinterpret_cast<LPARAM>(page);
    InsertItem(count, &item);
    page->SetWindowPos(nullptr, m_ptPageOffset.x, m_ptPageOffset.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(count == 0 ? SW_SHOW : SW_HIDE);
    // m_arrEnabled runs parallel to the tabs, so its entries must stay in the order of the tab
    // indexes.
    m_arrEnabled.Add(TRUE);
}

// The index must be that of an existing tab; it is not checked here. Disabling the current tab
// repaints it but does not switch to another page.
void CPropertyTabCtrl::EnableTab(int index, BOOL enable) {
    if (m_arrEnabled[index] == enable)
        return;
    m_arrEnabled[index] = enable;
    CRect rect;
    GetItemRect(index, &rect);
    InvalidateRect(&rect, TRUE);
}

BOOL CPropertyTabCtrl::IsTabEnabled(int index) const {
    return m_arrEnabled[index];
}

// A click on a disabled tab is refused here; otherwise the view decides.
BOOL CPropertyTabCtrl::OnSelChanging(NMHDR*, LRESULT* result) {
    // The notification does not name the tab about to be chosen, so the tab is looked up under the
    // mouse pointer.
    TCHITTESTINFO hit;
    GetCursorPos(&hit.pt);
    ScreenToClient(&hit.pt);
    const int index = HitTest(&hit);
    if (index < 0 || index >= m_arrEnabled.GetSize() || m_arrEnabled[index]) {
        *result = FALSE;
        return FALSE;
    }
    *result = TRUE;
    // Returning TRUE ends the notification here, so the view is not asked and the shown page does
    // not transfer its data. The result TRUE tells the control to keep its selection.
    return TRUE;
}

void CPropertyTabCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    const int index = static_cast<int>(drawItem->itemID);
    CRect rect(drawItem->rcItem);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    // The shift by the edge height places the icon; it is taken back before the text is drawn.
    rect.top += edge;
    char text[64] = {};
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    // The buffer is zeroed and one character longer than the size given to the control, so the
    // text ends with a zero even when a long caption is cut.
    item.pszText = text;
    item.cchTextMax = 63;
    GetItem(index, &item);

    CDC dc;
    dc.Attach(drawItem->hDC);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    // For a tab from 10 to 90 this paints the lowest two pixel rows from 12 to 89.
    dc.FillSolidRect(rect.left + 2, rect.bottom - 2, rect.Width() - 3, 2, GetSysColor(COLOR_3DFACE));

    HIMAGELIST images = GetImageList();
    if (images && item.iImage >= 0) {
        rect.left += dc.GetTextExtent(" ", 1).cx;
        ImageList_Draw(images, item.iImage, dc.GetSafeHdc(), rect.left, rect.top,
                       ILD_TRANSPARENT);
        int width = 0, height = 0;
        ImageList_GetIconSize(images, &width, &height);
        // The caption is centred in the width left over beside the icon.
        rect.left += width;
    }
    // A tab without an entry in m_arrEnabled is drawn as disabled.
    const bool enabled = index < m_arrEnabled.GetSize() && m_arrEnabled[index];
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    dc.SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Only a tab that is both selected and enabled keeps its caption at full height; the others
    // draw it 2 pixels lower.
    if (!(selected && enabled))
        rect.OffsetRect(0, 2);
    rect.top -= edge;
    dc.DrawText(text, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The state is restored while the DC is still attached. Detach must follow, because the
    // destructor of CDC would otherwise delete a DC that belongs to the caller.
    dc.RestoreDC(saved);
    dc.Detach();
}

// ---------------------------------------------------------------------------------------------
// CPropertyViewPage

IMPLEMENT_DYNAMIC(CPropertyViewPage, cdxCSizingDialog)

BEGIN_MESSAGE_MAP(CPropertyViewPage, cdxCSizingDialog)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CPropertyViewPage::CPropertyViewPage(UINT templateId, CWnd* parent)
    : cdxCSizingDialog(templateId, parent, 3, 1) {}

// The page is created inside the tab control, so a template made as a popup has to become a child
// window first.
void CPropertyViewPage::PreCreateDialog(ui::DialogTemplate& source) {
    source.style = (source.style & ~WS_POPUP) | WS_CHILD;
}

int CPropertyViewPage::OnCreate(LPCREATESTRUCT create) {
    if (cdxCSizingDialog::OnCreate(create) == -1)
        return -1;
    // Keeps the size the page is created with, before the layout resizes it; NeededSize works from
    // these numbers for as long as the page lives.
    m_nDesignWidth = create->cx;
    m_nDesignHeight = create->cy;
    ModifyStyle(WS_CAPTION | WS_SYSMENU, 0);
    return 0;
}

// The value is passed on either way, so FALSE also clears the document's modified flag. A page
// outside a view changes only its own flag.
void CPropertyViewPage::SetModified(BOOL modified) {
    if (m_pOwnerView)
        m_pOwnerView->SetModified(modified);
    m_bModified = modified;
}

BOOL CPropertyViewPage::OnSetActive() {
    // The flag skips one transfer and clears itself. AddPage sets it for the first page, whose
    // controls are then filled by OnInitialUpdate.
    if (m_bSkipTransfer)
        m_bSkipTransfer = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyViewPage::OnKillActive() {
    // FALSE means that the controls hold something the transfer refused, and it keeps the page on
    // show.
    return UpdateData(TRUE);
}

void CPropertyViewPage::OnInitialUpdate() {
    UpdateData(FALSE);
    OnUpdate(nullptr, 0, nullptr);
}

void CPropertyViewPage::OnUpdate(CView*, LPARAM, CObject*) {}

BOOL CPropertyViewPage::OnApply() {
    const BOOL result = UpdateData(TRUE);
    OnOK();
    return result;
}

// The page switching keys and the document window keys travel on to the view and the frame.
BOOL CPropertyViewPage::PreTranslateMessage(MSG* msg) {
    // The sign bit of GetKeyState says that Ctrl is down. Dialog key handling could use up such
    // keys, so FALSE is returned early and the message goes on to the parent windows, where
    // CPropertyView steps through the pages.
    if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0) {
        switch (msg->wParam) {
        case VK_TAB:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_F4:
        case VK_F6:
            return FALSE;
        default:
            break;
        }
    }
    return cdxCSizingDialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------------------------
// CPropertyView

IMPLEMENT_DYNCREATE(CPropertyView, CScrollView)

BEGIN_MESSAGE_MAP(CPropertyView, CScrollView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_NOTIFY(TCN_SELCHANGING, IDC_PROPERTY_TABCTRL, &CPropertyView::OnSelChanging)
    ON_NOTIFY(TCN_SELCHANGE, IDC_PROPERTY_TABCTRL, &CPropertyView::OnSelChange)
END_MESSAGE_MAP()

int CPropertyView::OnCreate(LPCREATESTRUCT create) {
    if (CScrollView::OnCreate(create) == -1)
        return -1;
    // A scroll view needs a mapping mode and a size before it is laid out; OnSize and PositionPage
    // replace these numbers.
    SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    CRect client;
    GetClientRect(&client);
    // The row of pixels above the tab control is left free and is painted by OnEraseBkgnd.
    if (!client.IsRectEmpty())
        client.top = 1;
    if (!m_tabCtrl.Create(WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_FORCELABELLEFT, client, this,
                          IDC_PROPERTY_TABCTRL))
        return -1;
    m_tabCtrl.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                          TRUE);
    return 0;
}

BOOL CPropertyView::AddPage(CPropertyViewPage* page, int image) {
    // A page that already has a window is refused, which also stops it from being added twice.
    if (page->GetSafeHwnd())
        return FALSE;
    page->m_bSkipTransfer = FALSE;
    // Set before the creation, so that page code running during it can already reach the view; a
    // failed creation takes it back.
    page->m_pOwnerView = this;
    if (!page->Create(page->m_nIDTemplate, &m_tabCtrl)) {
        page->m_pOwnerView = nullptr;
        return FALSE;
    }
    m_tabCtrl.AddTab(page, page->GetWindowTextString(), image);
    // Once the view has been laid out, a new tab can change the room left for the page, so the
    // layout runs again with the present size.
    if (m_bLaidOut) {
        CRect client;
        GetClientRect(&client);
        OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
    // The first page becomes active without the usual questions, as there is no old page to
    // release. The skip flag must be set before OnSetActive, which consumes it.
    if (m_nActiveIndex < 0) {
        m_tabCtrl.SetCurSel(0);
        m_nActiveIndex = 0;
        page->m_bSkipTransfer = TRUE;
        page->OnSetActive();
        ShowPage(page, TRUE);
    } else {
        ShowPage(page, FALSE);
    }
    return TRUE;
}

int CPropertyView::GetActiveIndex() const {
    if (!m_hWnd || !m_tabCtrl.m_hWnd)
        return -1;
    return m_nActiveIndex;
}

// Gives null for an index out of range, including the -1 that stands before the first page, so
// callers pass m_nActiveIndex without a test.
CPropertyViewPage* CPropertyView::GetPage(int index) const {
    if (!m_hWnd || !m_tabCtrl.m_hWnd || index < 0 || index >= m_tabCtrl.GetItemCount())
        return nullptr;
    TCITEM item;
    item.mask = TCIF_PARAM;
    if (!m_tabCtrl.GetItem(index, &item))
        return nullptr;
    return reinterpret_cast<CPropertyViewPage*>(item.lParam);
}

BOOL CPropertyView::SetActivePage(int index) {
    if (!m_hWnd || !m_tabCtrl.m_hWnd || index < 0 || index >= m_tabCtrl.GetItemCount())
        return FALSE;
    if (index == m_nActiveIndex)
        return TRUE;
    // Setting the selection from code sends no tab notifications, so the pages are asked here. If
    // the old page refuses, nothing has changed yet; if the new one does, the old page stays on
    // show with its data already transferred.
    if (CPropertyViewPage* active = GetPage(m_nActiveIndex); active && !active->OnKillActive())
        return FALSE;
    CPropertyViewPage* page = GetPage(index);
    if (!page || !page->OnSetActive())
        return FALSE;
    SwitchTo(index);
    return TRUE;
}

void CPropertyView::SwitchTo(int index) {
    if (CPropertyViewPage* old = GetPage(m_nActiveIndex); old && m_nActiveIndex != index)
        ShowPage(old, FALSE);
    // The index first: showing the page can resize the view, which lays out the active page.
    m_nActiveIndex = index;
    // After a click the control has this selection already; after a key or a call from code it is
    // set here.
    m_tabCtrl.SetCurSel(index);
    ShowPage(GetPage(index), TRUE);
}

void CPropertyView::EnableTab(int index, BOOL enable) {
    m_tabCtrl.EnableTab(index, enable);
}

void CPropertyView::SetModified(BOOL modified) {
    if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(modified);
}

void CPropertyView::ShowPage(CPropertyViewPage* page, BOOL show) {
    if (!page || !page->GetSafeHwnd())
        return;
    page->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // A hidden page is disabled as well, so that its controls take no input.
    page->EnableWindow(show);
    if (!show)
        return;
    page->SetFocus();
    PositionPage(page);
}

// The reverse of PageRect. A design size of 400 x 300 asks for a display area of 398 x 299, which
// PageRect widens by 2 and 1 to 400 x 300 again. The final 1 is the free row above the tab
// control.
CSize CPropertyView::NeededSize(const CPropertyViewPage& page) {
    CRect rect(0, 0, page.m_nDesignWidth - 2, page.m_nDesignHeight - 1);
    m_tabCtrl.AdjustRect(TRUE, &rect);
    return CSize(rect.Width(), rect.Height() + 1);
}

// The page's rectangle in the tab control for a tab control of the given size: the display
// area, widened by 2 pixels to the left and 1 upwards.
static CRect PageRect(CPropertyTabCtrl& tab, int width, int height) {
    CRect display(0, 0, width, height);
    tab.AdjustRect(FALSE, &display);
    display.left -= 2;
    display.top -= 1;
    return display;
}

void CPropertyView::PositionPage(CPropertyViewPage* page) {
    // Child windows are placed in client coordinates, so the view goes back to its origin before
    // the tab control is put at (0, 1).
    ScrollToPosition(CPoint(0, 0));
    const CSize needed = NeededSize(*page);
    CRect client;
    GetClientRect(&client);
    SetScrollSizes(MM_TEXT, CSize(std::max<int>(needed.cx, client.Width()),
                                  std::max<int>(needed.cy, client.Height())));
    // Read again, because setting the scroll sizes can show or hide scroll bars and so change the
    // client area.
    GetClientRect(&client);
    // For a needed size of 500 x 400 and a client area of 600 x 300, the tab control becomes 600
    // wide and 399 high.
    const int right = std::max<int>(needed.cx, client.Width());
    const int bottom = std::max<int>(needed.cy, client.Height());
    m_tabCtrl.MoveWindow(0, 1, right, bottom - 1);
    page->MoveWindow(PageRect(m_tabCtrl, right, bottom - 1));
}

void CPropertyView::OnSize(UINT type, int cx, int cy) {
    CPropertyViewPage* page = GetPage(m_nActiveIndex);
    // Without a page the tab control just fills the view. The scroll size is kept at 1 or more,
    // since a minimized window reports 0.
    if (!page || !page->GetSafeHwnd()) {
        SetScrollSizes(MM_TEXT, CSize(std::max(cx, 1), std::max(cy, 1)));
        CScrollView::OnSize(type, cx, cy);
        if (m_tabCtrl.m_hWnd)
            m_tabCtrl.MoveWindow(0, 1, cx, cy - 1);
        return;
    }
    const CSize needed = NeededSize(*page);
    SetScrollSizes(MM_TEXT, CSize(std::max<int>(needed.cx, cx), std::max<int>(needed.cy, cy)));
    CScrollView::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    // Unlike PositionPage, a resize keeps the scroll position: scrolled by (30, 20), the tab
    // control goes to (-30, -19).
    const CPoint scrolled = GetScrollPosition();
    const int right = std::max<int>(needed.cx, client.Width());
    const int bottom = std::max<int>(needed.cy, client.Height());
    m_tabCtrl.MoveWindow(-scrolled.x, 1 - scrolled.y, right, bottom - 1);
    page->MoveWindow(PageRect(m_tabCtrl, right, bottom - 1));
    // Happens once, at the first layout with a page; from then on AddPage lays the view out
    // itself.
    if (!m_bLaidOut && m_tabCtrl.GetItemCount() > 0) {
        m_bLaidOut = TRUE;
        page->BringWindowToTop();
    }
}

BOOL CPropertyView::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // Only the row above the tab control is painted, as the control covers the rest. TRUE stops
    // the default erasing, which would make the view flicker.
    dc->FillSolidRect(client.left, client.top, client.Width(), 1, GetSysColor(COLOR_3DFACE));
    return TRUE;
}

void CPropertyView::OnSetFocus(CWnd* oldWnd) {
    CScrollView::OnSetFocus(oldWnd);
    // The view has no use for the keyboard itself, so the focus moves on to the page shown.
    if (CPropertyViewPage* page = GetPage(m_nActiveIndex))
        page->SetFocus();
}

// Another page is shown only once the edit under way has ended and the page shown has agreed.
void CPropertyView::OnSelChanging(NMHDR*, LRESULT* result) {
    *result = FALSE;
    // The control's selection has not moved yet, so this is the page being left. If the running
    // edit cannot end, the page is not asked at all.
    CPropertyViewPage* page = GetPage(m_tabCtrl.GetCurSel());
    if (!EndHostEditUnderWay(this) || (page && !page->OnKillActive()))
        *result = TRUE;
}

void CPropertyView::OnSelChange(NMHDR*, LRESULT* result) {
    *result = 0;
    // By now the control has moved its selection, while m_nActiveIndex still names the old page
    // until SwitchTo runs.
    const int index = m_tabCtrl.GetCurSel();
    CPropertyViewPage* page = GetPage(index);
    if (page && page->OnSetActive()) {
        SwitchTo(index);
        return;
    }
    // The new page refused, so the tab goes back to the page that is still on show.
    m_tabCtrl.SetCurSel(m_nActiveIndex);
}

void CPropertyView::OnInitialUpdate() {
    for (int i = 0; i < m_tabCtrl.GetItemCount(); ++i) {
        if (CPropertyViewPage* page = GetPage(i))
            page->OnInitialUpdate();
    }
    m_tabCtrl.ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void CPropertyView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    // Hidden pages are told too, so they can follow the document without being shown.
    for (int i = 0; i < m_tabCtrl.GetItemCount(); ++i) {
        if (CPropertyViewPage* page = GetPage(i))
            page->OnUpdate(sender, hint, hintObject);
    }
}

// Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the
// previous one, round the ends.
BOOL CPropertyView::PreTranslateMessage(MSG* msg) {
    if (CScrollView::PreTranslateMessage(msg))
        return TRUE;
    const int step = PageStepOfKey(msg->message, msg->wParam);
    if (step == 0 || !m_tabCtrl.m_hWnd)
        return FALSE;
    const int count = m_tabCtrl.GetItemCount();
    // An empty control must leave here, because the count is the divisor below.
    if (count == 0)
        return FALSE;
    // Adding the count keeps the sum from going negative: with 3 pages, a step of -1 from page 0
    // gives (0 - 1 + 3) % 3 = 2. The key counts as used even if the edit or a page refuses the
    // change.
    if (EndHostEditUnderWay(this))
        SetActivePage((GetActiveIndex() + step + count) % count);
    return TRUE;
}
