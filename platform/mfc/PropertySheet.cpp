/*
 * Runs a dialog whose pages are child dialogs shown one at a time inside a tab control. The sheet
 * builds its own template from the pages' templates, and OnInitDialog then measures, lays out and
 * shows the start page. Page windows are made when first shown, so a page without a window has
 * never been visited and is passed over by OK, Cancel and Apply. Page changes from code and
 * keyboard go through SetActivePage; a click on a tab arrives as two notifications, which ask the
 * old page first and then use the same method. A page's OnKillActive can veto leaving, applying
 * and OK.
 */
#include "platform/mfc/PropertySheet.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ControlMessages.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keys.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

// SheetTemplate gives the tab control this id and OnInitDialog attaches m_wndTab by it.
constexpr UINT kTabControlId = 0x3020;
// Dialog units of the sheet's frame around its pages.
constexpr int kMargin = 7;
// Also dialog units: they go into the template as they are, but must pass through MapDialogRect
// before they are used as pixels.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 6;

} // namespace

// Pages.

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId), m_nIDCaption(captionId) {}

// WS_VISIBLE is taken off so that a new page stays hidden until SetActivePage has placed it.
// DS_CONTROL makes its controls part of the sheet's tab order.
void CPropertyPage::PreCreateDialog(ui::DialogTemplate& source) {
    // A page is a part of its sheet, whatever its template says.
    source.style = (source.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                     DS_MODALFRAME | DS_CENTER | WS_VISIBLE)) |
                   WS_CHILD | DS_CONTROL;
}

// A caption id wins over the template's own caption; with neither the tab has no text.
CString CPropertyPage::GetCaption() const {
    if (m_nIDCaption)
        return AfxLoadString(m_nIDCaption);
    HINSTANCE module = nullptr;
    const ui::DialogTemplate* source = FindTemplate(&module);
    return source ? CString(source->caption) : CString();
}

// Called after the page has been placed and shown. SetActivePage does not look at the result, so a
// page cannot refuse here.
BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

// Moves the controls' contents into the page's members; input that fails validation gives FALSE,
// which keeps the page in front and stops OK and Apply.
BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

// Does not pass on to CDialog::OnOK, since ending the dialog is the sheet's business. A derived
// page that overrides this should call it, or the page stays marked as modified.
void CPropertyPage::OnOK() {
    m_bModified = FALSE;
}

void CPropertyPage::OnCancel() {}

// Goes through OnOK, so a page that stores its settings there serves both buttons. FALSE stops the
// sheet from applying the pages after it.
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL modified) {
    m_bModified = modified;
    if (m_pSheet)
        m_pSheet->UpdateApply();
}

BOOL CPropertyPage::PreTranslateMessage(MSG* msg) {
    // The sheet runs the dialog keyboard for its pages.
    return CWnd::PreTranslateMessage(msg);
}

// Sheets.

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
    ON_COMMAND(ID_APPLY_NOW, &CPropertySheet::OnApplyNow)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : ""), m_nStartPage(selectPage) {
    m_pParentWnd = parent;
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(AfxLoadString(captionId), parent, selectPage) {}

// The sheet keeps the pointer and never deletes the page, so the page must outlive its time in the
// sheet. Null and a page already added are ignored.
void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_wndTab.m_hWnd)
        m_wndTab.InsertItem(GetPageCount() - 1, page->GetCaption());
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    // An active page must first give way to a neighbour. If the change does not come about, for
    // instance because the page refuses to be left, the page stays in the sheet.
    if (index == m_nActive && GetPageCount() > 1) {
        SetActivePage(index == 0 ? 1 : 0);
        if (m_nActive == index)
            return;
    }
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_wndTab.m_hWnd)
        m_wndTab.DeleteItem(index);
    // Later pages have moved down by one. Removing active page 0 of three first activates page 1,
    // which becomes page 0 here. Removing the sole page leaves -1, no active page.
    if (m_nActive > index)
        --m_nActive;
    else if (m_nActive == index)
        m_nActive = -1;
    if (m_wndTab.m_hWnd && m_nActive >= 0)
        m_wndTab.SetCurSel(m_nActive);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    const auto at = std::find(m_pages.begin(), m_pages.end(), page);
    return at == m_pages.end() ? -1 : static_cast<int>(at - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_nActive);
}

void CPropertySheet::SetTitle(LPCSTR title) {
    m_strCaption = title ? title : "";
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

// The buttons are left at 0,0 because LayoutSheet places them. Without pages the minimum of 100 by
// 60 gives a sheet of 118 by 113 dialog units.
ui::DialogTemplate CPropertySheet::SheetTemplate() const {
    // Room for the largest page; OnInitDialog fits the sheet to it exactly.
    int width = 100;
    int height = 60;
    for (CPropertyPage* page : m_pages) {
        HINSTANCE module = nullptr;
        if (const ui::DialogTemplate* source = page->FindTemplate(&module)) {
            width = std::max(width, source->cx);
            height = std::max(height, source->cy);
        }
    }
    ui::DialogTemplate sheet;
    sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    sheet.caption = m_strCaption.str();
    sheet.cx = width + 2 * kMargin + 4;
    sheet.cy = height + 2 * kMargin + 18 + kButtonHeight + kMargin;
    sheet.items = {
        ui::Control("", static_cast<int>(kTabControlId), WC_TABCONTROL, WS_TABSTOP | WS_CLIPSIBLINGS,
                    kMargin, kMargin, width + 4, height + 18),
        ui::DefPushButton("确定", IDOK, 0, 0, kButtonWidth, kButtonHeight),
        ui::PushButton("取消", IDCANCEL, 0, 0, kButtonWidth, kButtonHeight),
    };
    // The other methods look Apply up by its id and cope with its absence.
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        sheet.items.push_back(
            ui::PushButton("应用(&A)", static_cast<int>(ID_APPLY_NOW), 0, 0, kButtonWidth, kButtonHeight));
    return sheet;
}

INT_PTR CPropertySheet::DoModal() {
    // Built at this point and not in the constructor, so that pages added and a title or flags set
    // in between are taken in.
    m_template = SheetTemplate();
    InitModalIndirect(m_template, m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
    m_template = SheetTemplate();
    // A style given replaces the template's style altogether, with its caption and centring; zero
    // keeps it. WS_CHILD is removed because the sheet is a window of its own.
    if (style)
        m_template.style = style & ~WS_CHILD;
    m_template.exStyle |= exStyle;
    m_pParentWnd = parent;
    return CreateIndirect(m_template, parent);
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    m_wndTab.SubclassDlgItem(kTabControlId, this);
    for (int i = 0; i < GetPageCount(); ++i)
        m_wndTab.InsertItem(i, GetPage(i)->GetCaption());
    UpdateApply();
    // The pages' size: the largest template, in this sheet's dialog units.
    CSize pages(0, 0);
    // Templates are measured, not windows, since no page has been created yet. Mapping uses the
    // sheet's font.
    for (CPropertyPage* page : m_pages) {
        HINSTANCE module = nullptr;
        if (const ui::DialogTemplate* source = page->FindTemplate(&module)) {
            CRect rect(0, 0, source->cx, source->cy);
            MapDialogRect(&rect);
            pages.cx = std::max(pages.cx, rect.Width());
            pages.cy = std::max(pages.cy, rect.Height());
        }
    }
    CRect tab(0, 0, pages.cx, pages.cy);
    // TRUE turns the area wanted for the pages into the size of the tab control around it, with
    // its tabs and edges.
    m_wndTab.AdjustRect(TRUE, &tab);
    CRect units(0, 0, kMargin, kButtonHeight);
    MapDialogRect(&units);
    const CSize client(tab.Width() + 2 * units.Width(),
                       tab.Height() + 3 * units.Width() + units.Height() + units.Width());
    CRect window, inside;
    GetWindowRect(&window);
    GetClientRect(&inside);
    // Window size less client size is the frame and caption. With a window 320 wide, a client area
    // of 310 and 400 wanted, the window becomes 410 wide.
    SetWindowPos(nullptr, 0, 0, window.Width() - inside.Width() + client.cx,
                 window.Height() - inside.Height() + client.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Must come before the start page is shown, because PageRect reads the tab control's position.
    LayoutSheet();
    // A start page past the end becomes the last one: 5 with three pages gives index 2. Without
    // pages this is -1 and nothing is shown.
    const int start = std::min<int>(static_cast<int>(m_nStartPage), GetPageCount() - 1);
    if (start >= 0)
        SetActivePage(start);
    return TRUE;
}

void CPropertySheet::LayoutSheet() {
    if (!m_wndTab.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CRect units(0, 0, kMargin, kButtonHeight);
    MapDialogRect(&units);
    CRect button(0, 0, kButtonWidth, kButtonHeight);
    MapDialogRect(&button);
    CRect gap(0, 0, kButtonGap, 0);
    MapDialogRect(&gap);
    const int margin = units.Width();
    const int top = client.bottom - margin - button.Height();
    int right = client.right - margin;
    // Placed from the right edge inwards, so a missing Apply leaves no hole. In pixels, with a
    // client width of 300, margin 10, button 80 and gap 10, Apply starts at 210, Cancel at 120 and
    // OK at 30.
    for (UINT id : {static_cast<UINT>(ID_APPLY_NOW), static_cast<UINT>(IDCANCEL), static_cast<UINT>(IDOK)}) {
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        if (!control)
            continue;
        ::SetWindowPos(control, nullptr, right - button.Width(), top, button.Width(), button.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        right -= button.Width() + gap.Width();
    }
    m_wndTab.SetWindowPos(nullptr, margin, margin, client.Width() - 2 * margin,
                          std::max(0, top - 2 * margin), SWP_NOZORDER | SWP_NOACTIVATE);
    // The other pages are hidden and get their place when SetActivePage shows them.
    if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd) {
        const CRect place = PageRect();
        page->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The result is in the sheet's client coordinates, which is what a page needs as the sheet's
// child. It is empty while there is no tab control.
CRect CPropertySheet::PageRect() {
    CRect rect;
    if (!m_wndTab.m_hWnd)
        return rect;
    m_wndTab.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_wndTab.AdjustRect(FALSE, &rect);
    return rect;
}

// Creates the page's window on first use and keeps it afterwards, so its controls hold their
// contents while other pages are shown. False for a bad index or a window that could not be made.
bool CPropertySheet::MakePage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (page->m_hWnd)
        return true;
    page->m_pSheet = this;
    if (!page->Create(page->m_nIDTemplate, this))
        return false;
    // Pages come after the tab, in the tab order and beneath it: beside its tabs the tab control
    // lets them show and take the mouse.
    page->SetWindowPos(&m_wndTab, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Before the window exists the choice is just remembered; OnInitDialog carries it out.
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_nActive)
        return TRUE;
    CPropertyPage* old = GetActivePage();
    if (old && old->m_hWnd && !old->OnKillActive())
        return FALSE;
    // Made before the old page is hidden, so that a failure leaves the old page in view and
    // active.
    if (!MakePage(index))
        return FALSE;
    if (old && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    m_nActive = index;
    // Selecting a tab from code sends no selection notifications, so this does not come back
    // through OnNotify.
    m_wndTab.SetCurSel(index);
    CPropertyPage* page = GetActivePage();
    const CRect place = PageRect();
    page->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    page->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
    const int count = GetPageCount();
    const int step = ::PageStepOfKey(msg->message, msg->wParam);
    if (step == 0 || count == 0)
        return CDialog::PreTranslateMessage(msg);
    // The keyboard goes to the page shown, unless it was on the tabs.
    const bool onTabs = ::GetFocus() == m_wndTab.m_hWnd;
    // Adding count keeps the sum from going negative and the remainder wraps it: with three pages,
    // page 0 and step -1 give 2, and page 2 and step 1 give 0.
    if (SetActivePage((m_nActive + step + count) % count) && !onTabs) {
        CPropertyPage* page = GetActivePage();
        if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE); first && first != page->m_hWnd)
            ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
    // The key is used up even when the page refused to be left.
    return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->hwndFrom == m_wndTab.m_hWnd) {
        if (header->code == TCN_SELCHANGING) {
            // The active page may refuse to be left.
            CPropertyPage* page = GetActivePage();
            *result = page && page->m_hWnd && !page->OnKillActive();
            // Remembers the page that agreed to be left for the TCN_SELCHANGE that follows; a
            // nonzero result tells the tab control to stay, and then there is none.
            m_nLeaving = *result ? -1 : m_nActive;
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            // The page left has been asked already.
            if (CPropertyPage* page = GetPage(m_nLeaving); page && page->m_hWnd) {
                page->ShowWindow(SW_HIDE);
                // With no active page, SetActivePage finds nobody to ask, so OnKillActive does not
                // run a second time for the same click.
                m_nActive = -1;
            }
            m_nLeaving = -1;
            // The old page is already hidden, so if the chosen one cannot be made the first page
            // is tried instead of leaving the sheet empty.
            if (!SetActivePage(m_wndTab.GetCurSel()) && m_nActive < 0)
                SetActivePage(0);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Apply is enabled while at least one page is modified, whether or not that page is in front.
void CPropertySheet::UpdateApply() {
    HWND apply = m_hWnd ? ::GetDlgItem(m_hWnd, static_cast<int>(ID_APPLY_NOW)) : nullptr;
    if (!apply)
        return;
    const bool modified = std::any_of(m_pages.begin(), m_pages.end(),
                                      [](const CPropertyPage* page) { return page->m_bModified; });
    ::EnableWindow(apply, modified);
}

void CPropertySheet::OnApplyNow() {
    CPropertyPage* active = GetActivePage();
    // Asking the active page is enough: the others passed OnKillActive when they were left. It
    // also brings the page's members up to date before OnApply uses them.
    if (active && active->m_hWnd && !active->OnKillActive())
        return;
    // The first page to refuse ends the round; pages before it stay applied, and those after it
    // keep their modified mark and so keep Apply enabled.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply())
            break;
    const HWND apply = ::GetDlgItem(m_hWnd, static_cast<int>(ID_APPLY_NOW));
    // Read before UpdateApply, which may disable the button. No focus at all counts as Apply
    // having had it, so the keyboard is not left without a control.
    const bool applyHadFocus = !::GetFocus() || ::GetFocus() == apply;
    UpdateApply();
    // The disabled Apply button gives the keyboard to OK.
    if (applyHadFocus && !::IsWindowEnabled(apply))
        GotoDlgCtrl(GetDlgItem(IDOK));
}

// A refusal by the active page keeps the sheet open, and no page has been told OK by then.
void CPropertySheet::OnOK() {
    CPropertyPage* active = GetActivePage();
    if (active && active->m_hWnd && !active->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnOK();
    EndDialog(IDOK);
}

// Does not ask OnKillActive, so invalid input cannot prevent cancelling and the active page's
// controls are not read.
void CPropertySheet::OnCancel() {
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}
