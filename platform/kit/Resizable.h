// The resizable bases of views, pages, sheets and dialogs: their controls keep their places
// relative to anchors of the window (Anchors.h) whenever the window is resized.
//
// CResizableFormView: a form view whose controls follow the view's size; below the form's size
// the view scrolls. CResizableDialog: a dialog that can be resized down to the size it was made
// with (its minimum tracking size), with a size grip. CResizablePage, CResizableSheet: a property
// page whose controls follow the page's size, and a sheet the user resizes like the dialog, its
// tabs, pages and buttons following. cdxCSizingDialog: the sizing dialog base of the pages and
// pickers, whose controls are anchored by modes per direction (AddSzControl).
//
// Anchors are added once the controls exist (OnInitialUpdate of a form view, OnInitDialog of a
// dialog); the first anchor fixes the layout's design size, the window's size then.
#pragma once

#include "platform/kit/Anchors.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/View.h"

#include <algorithm>

// The anchoring shared by the bases: Base is the framework class (CFormView, CDialog).
template <class Base> class CResizableLayout : public Base {
public:
    using Base::Base;

    void AddAnchor(UINT id, CSize topLeft, CSize bottomRight = NOANCHOR) {
        AddAnchor(::GetDlgItem(this->m_hWnd, static_cast<int>(id)), topLeft, bottomRight);
    }
    void AddAnchor(HWND child, CSize topLeft, CSize bottomRight = NOANCHOR) {
        if (!m_layout.IsAttached())
            m_layout.Attach(this->m_hWnd, DesignSize());
        m_layout.AddAnchor(child, topLeft, bottomRight);
    }
    void RemoveAnchor(UINT id) { m_layout.RemoveAnchor(::GetDlgItem(this->m_hWnd, static_cast<int>(id))); }
    void RemoveAllAnchors() { m_layout.RemoveAllAnchors(); }
    // A top-level window that the user resizes: never smaller than now (its size when made, or
    // the smallest its layout allows: SetMinTrackSize), fixed in a direction not allowed, with a
    // size grip in its corner when asked. WM_GETMINMAXINFO answers the same limits. A child
    // window (a page, a pane's dialog) is sized by its parent and shows no grip, which would lie
    // over its own controls' corner.
    void EnableSizing(bool grip = true, bool horizontal = true, bool vertical = true) {
        CRect window;
        this->GetWindowRect(&window);
        if (m_minTrackSize.cx == 0 && m_minTrackSize.cy == 0)
            m_minTrackSize = window.Size();
        m_fixedSize = CSize(horizontal ? 0 : window.Width(), vertical ? 0 : window.Height());
        if (grip && !m_hWndGrip && !(this->GetStyle() & WS_CHILD))
            m_hWndGrip = CreateSizeGrip(this->m_hWnd);
        if (m_hWndGrip)
            AddAnchor(m_hWndGrip, BOTTOM_RIGHT);
    }
    // The smallest window size the user can drag the window to.
    void SetMinTrackSize(CSize size) { m_minTrackSize = size; }
    CSize GetMinTrackSize() const { return m_minTrackSize; }
    // Lets the controls that grow with the window shrink below the design size, down to `size`
    // (CAnchorLayout::SetSmallest); anchors must have been added.
    void SetSmallestLayout(CSize size) {
        m_layout.SetSmallest(size);
        ArrangeLayout();
    }
    // Places the anchored controls for the window's present size.
    void ArrangeLayout() {
        if (!m_layout.IsAttached() || !this->m_hWnd)
            return;
        CRect client;
        this->GetClientRect(&client);
        m_layout.Arrange(client.Size(), ScrollPosition());
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_WINDOWPOSCHANGING)
            LimitSize(reinterpret_cast<WINDOWPOS*>(lParam));
        if (message == WM_GETMINMAXINFO && !(this->GetStyle() & WS_CHILD)) {
            // The window manager is told the same limits.
            const LRESULT result = Base::WindowProc(message, wParam, lParam);
            TellSizeLimits(reinterpret_cast<MINMAXINFO*>(lParam));
            return result;
        }
        const LRESULT result = Base::WindowProc(message, wParam, lParam);
        if (message == WM_SIZE && wParam != SIZE_MINIMIZED)
            ArrangeLayout();
        // A maximised window is not sized by its corner.
        if (message == WM_SIZE && m_hWndGrip)
            ::ShowWindow(m_hWndGrip, wParam == SIZE_MAXIMIZED ? SW_HIDE : SW_SHOWNA);
        return result;
    }
    // The size the layout is designed for: the client size when the first anchor is added.
    virtual CSize DesignSize() {
        CRect client;
        this->GetClientRect(&client);
        return client.Size();
    }
    virtual CPoint ScrollPosition() const { return CPoint(0, 0); }

    void TellSizeLimits(MINMAXINFO* info) const {
        if (!info)
            return;
        // The layout knows how small it can be laid out, below the size it was made with.
        if (m_minTrackSize.cx > 0)
            info->ptMinTrackSize.x = m_minTrackSize.cx;
        if (m_minTrackSize.cy > 0)
            info->ptMinTrackSize.y = m_minTrackSize.cy;
        if (m_fixedSize.cx)
            info->ptMinTrackSize.x = info->ptMaxTrackSize.x = m_fixedSize.cx;
        if (m_fixedSize.cy)
            info->ptMinTrackSize.y = info->ptMaxTrackSize.y = m_fixedSize.cy;
    }

    void LimitSize(WINDOWPOS* pos) const {
        if ((pos->flags & SWP_NOSIZE) || (this->GetStyle() & WS_CHILD))
            return;
        pos->cx = m_fixedSize.cx ? m_fixedSize.cx : std::max<int>(pos->cx, m_minTrackSize.cx);
        pos->cy = m_fixedSize.cy ? m_fixedSize.cy : std::max<int>(pos->cy, m_minTrackSize.cy);
    }

    CAnchorLayout m_layout;
    CSize m_minTrackSize;
    CSize m_fixedSize; // a direction the window keeps its size in, 0 for free
    HWND m_hWndGrip = nullptr;
};

// The size grip in the bottom-right corner of the window's client area.
HWND CreateSizeGrip(HWND window);

class CResizableFormView : public CResizableLayout<CFormView> {
    DECLARE_DYNAMIC(CResizableFormView)
public:
    explicit CResizableFormView(UINT templateId) : CResizableLayout<CFormView>(templateId) {}

protected:
    // The form's own size, whatever the view's size when the anchors are added.
    CSize DesignSize() override { return m_totalLog; }
    CPoint ScrollPosition() const override { return GetDeviceScrollPosition(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CResizableDialog : public CResizableLayout<CDialog> {
    DECLARE_DYNAMIC(CResizableDialog)
public:
    CResizableDialog() = default;
    explicit CResizableDialog(UINT templateId, CWnd* parent = nullptr)
        : CResizableLayout<CDialog>(templateId, parent) {}

    BOOL OnInitDialog() override;
};

class CResizablePage : public CResizableLayout<CPropertyPage> {
    DECLARE_DYNAMIC(CResizablePage)
public:
    explicit CResizablePage(UINT templateId, UINT captionId = 0)
        : CResizableLayout<CPropertyPage>(templateId, captionId) {}
};

class CResizableSheet : public CResizableLayout<CPropertySheet> {
    DECLARE_DYNAMIC(CResizableSheet)
public:
    using CResizableLayout<CPropertySheet>::CResizableLayout;

    BOOL OnInitDialog() override;

protected:
    void PreCreateDialog(ui::DialogTemplate& source) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class cdxCSizingDialog : public CResizableLayout<CDialog> {
    DECLARE_DYNAMIC(cdxCSizingDialog)
public:
    // How a control follows the dialog along one direction.
    enum Mode {
        mdNone = 0,     // keeps its place
        mdResize = 1,   // grows with the dialog
        mdRepos = 2,    // moves with the far edge
        mdRelative = 3, // keeps its place relative to the middle
    };
    enum Freedom { fdNone = 0, fdHoriz = 1, fdVert = 2, fdAll = 3 };

    // freedom: the directions the dialog may be resized in; sizeIcon: with a size grip.
    explicit cdxCSizingDialog(UINT templateId, CWnd* parent = nullptr, int freedom = fdAll,
                              int sizeIcon = 1)
        : CResizableLayout<CDialog>(templateId, parent), m_nFreedom(freedom),
          m_bSizeIcon(sizeIcon != 0) {}

    BOOL OnInitDialog() override;

    void AddSzControl(UINT id, Mode modeX, Mode modeY);
    void AddSzControl(HWND control, Mode modeX, Mode modeY);

    int m_nFreedom;
    bool m_bSizeIcon;
};
