// Property sheets: a dialog of pages behind tabs, with OK, Cancel and Apply.
//
// Each page is a child dialog made from its own template (whatever style the template has) when
// the sheet first shows it. Leaving a page asks it first (OnKillActive, which validates its
// members; FALSE keeps it); entering tells it (OnSetActive). OK leaves the active page, then
// tells every page made so far OnOK and ends the sheet with IDOK; Cancel tells them OnCancel.
// Apply, enabled while a page says it is modified (SetModified), leaves the active page and calls
// OnApply of every page made so far.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

#include <vector>

constexpr UINT ID_APPLY_NOW = 0x3021;
// Sheet flags (m_psh.dwFlags).
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The tab's caption is the string captionId, else the template's caption.
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    virtual BOOL OnSetActive();
    // Validates and reads the members (UpdateData); FALSE keeps the page active.
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    // The base calls OnOK; FALSE stops the other pages' apply.
    virtual BOOL OnApply();
    void SetModified(BOOL modified = TRUE);
    BOOL IsModified() const { return m_bModified; }

    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetCaption() const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreCreateDialog(ui::DialogTemplate& source) override;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
    BOOL m_bModified = FALSE;
};

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(LPCSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    // The sheet does not own its pages.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // FALSE when the active page refuses to be left.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CTabCtrl* GetTabControl() { return &m_wndTab; }
    void SetTitle(LPCSTR title);

    INT_PTR DoModal() override;
    // Modeless, owned by the parent.
    BOOL Create(CWnd* parent = nullptr, DWORD style = 0, DWORD exStyle = 0);

    BOOL OnInitDialog() override;
    // Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and Ctrl+Page Up the
    // previous one, round the ends.
    BOOL PreTranslateMessage(MSG* msg) override;

    PROPSHEETHEADER m_psh;

protected:
    DECLARE_MESSAGE_MAP()

    void OnOK() override;
    void OnCancel() override;
    void OnApplyNow();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Where the pages show, in the sheet's client coordinates.
    CRect PageRect();
    // The tab, the pages and the buttons for the sheet's client size.
    void LayoutSheet();

    CTabCtrl m_wndTab;

private:
    friend class CPropertyPage;
    ui::DialogTemplate SheetTemplate() const;
    bool MakePage(int index);
    void UpdateApply();

    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    int m_nLeaving = -1; // the page the tab control is switching away from
    UINT m_nStartPage = 0;
    ui::DialogTemplate m_template;
};
