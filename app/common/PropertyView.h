// The tabbed view framework: most editing views are a strip of tabs with one page under each.
// A concrete view derives from CPropertyView, holds its pages as members and adds them in its
// WM_CREATE; the first page added is shown first. Exactly one page is visible and enabled; a
// page is deactivated (its data read back and checked) before another is shown, and a page
// that refuses keeps its place.
//
//     int CXmView::OnCreate(LPCREATESTRUCT create) {
//         if (CPropertyView::OnCreate(create) == -1)
//             return -1;
//         AddPage(&m_itemPage);
//         AddPage(&m_rowsPage);
//         return 0;
//     }
#pragma once

#include "platform/kit/Resizable.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/View.h"

class CPropertyView;

// The tab control of a tabbed view: owner-drawn, with a per-tab enabled flag. A disabled tab is
// drawn in grey and cannot be selected with the mouse.
class CPropertyTabCtrl : public CTabCtrl {
public:
    CPropertyTabCtrl() = default;

    // Adds a tab for the page (its item data), places the page at the page offset and shows it
    // only when it is the first.
    void AddTab(CWnd* page, LPCSTR caption, int image);
    // The index must name an existing tab.
    void EnableTab(int index, BOOL enable);
    BOOL IsTabEnabled(int index) const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnSelChanging(NMHDR* header, LRESULT* result);

private:
    CArray<BOOL, BOOL> m_arrEnabled;
    CPoint m_ptPageOffset{4, 28};
};

// The base of every page: a modeless child dialog that sits flat inside the tab control.
class CPropertyViewPage : public cdxCSizingDialog {
    DECLARE_DYNAMIC(CPropertyViewPage)
public:
    CPropertyViewPage(UINT templateId, CWnd* parent = nullptr);

    virtual void SetModified(BOOL modified = TRUE);
    virtual BOOL IsModified() const { return m_bModified; }
    // Before the page is shown: shows the members in the controls (except right after the page
    // was created, when its initial data transfer has just run).
    virtual BOOL OnSetActive();
    // Before the page is hidden: reads the controls back with validation.
    virtual BOOL OnKillActive();
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual BOOL OnApply();

    BOOL PreTranslateMessage(MSG* msg) override;

    CPropertyView* m_pOwnerView = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bSkipTransfer = FALSE;
    int m_nDesignWidth = 0;
    int m_nDesignHeight = 0;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    // Enter and Escape never close a page.
    void OnOK() override {}
    void OnCancel() override {}
    void PreCreateDialog(ui::DialogTemplate& source) override;
};

class CPropertyView : public CScrollView {
    DECLARE_DYNCREATE(CPropertyView)
public:
    CPropertyView() = default;

    // Creates the page's window inside the tab control and adds its tab, captioned with the
    // page's window text. FALSE when the page already has a window or cannot be created.
    BOOL AddPage(CPropertyViewPage* page, int image = -1);
    int GetActiveIndex() const;
    CPropertyViewPage* GetPage(int index) const;
    BOOL SetActivePage(int index);
    void EnableTab(int index, BOOL enable);
    CPropertyTabCtrl& GetTabControl() { return m_tabCtrl; }

    // Marks the document modified or clears the mark.
    virtual void SetModified(BOOL modified = TRUE);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC*) override {}

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSetFocus(CWnd* oldWnd);
    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelChange(NMHDR* header, LRESULT* result);

    void ShowPage(CPropertyViewPage* page, BOOL show);
    void PositionPage(CPropertyViewPage* page);

    BOOL m_bLaidOut = FALSE;
    CPropertyTabCtrl m_tabCtrl;
    int m_nActiveIndex = -1;

private:
    // The tab control's size that gives the page its design size as display area.
    CSize NeededSize(const CPropertyViewPage& page);
    // Switches the visible page from the active one to the one of the index; the pages have
    // agreed already.
    void SwitchTo(int index);
};
