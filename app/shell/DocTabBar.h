// The document switch bar "文件切换" of the main frame: one flat button per open document
// window, captioned with the document's file name, its full path as the tooltip. A click brings
// that window to the front; the button of the window holding the focus shows pressed. Buttons
// share the bar's width (60 to 110 pixels each); those that do not fit hide behind a drop-down
// button at the right end that lists them.
#pragma once

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"

#include <vector>

class CDocTabBar;
class CView;
class CFrameWnd;

// A button tells its bar that it was clicked (wParam: the button).
constexpr UINT WM_SWITCHER_ACTIVATE = 0x0400 + 137;
// The drop-down button asks its bar to list the hidden buttons.
constexpr UINT WM_SWITCHER_SHOWLIST = 20002;

// One document window's button.
class CSwitcherButton : public CWnd {
public:
    enum State { normal = 0, pressed = 1, active = 2 };

    CSwitcherButton();
    ~CSwitcherButton() override;

    BOOL Create(CDocTabBar* owner, int x, int y, int width, int height, LPCSTR caption,
                LPCSTR tooltip);
    void SetText(LPCSTR text);
    void SetTooltip(LPCSTR text);
    void SetActive();
    void SetNormal();
    int GetState() const { return m_nState; }
    BOOL PreTranslateMessage(MSG* msg) override;

    CView* m_pView = nullptr;       // the tree view that registered the button
    CFrameWnd* m_pFrame = nullptr;  // the document window a click activates
    int m_nIndex = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);

private:
    void ReleaseCaptureIfHeld();
    void HoverStep();

    BOOL m_bMouseDown = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bCaptured = FALSE;
    int m_nState = normal;
    CToolTipCtrl m_tooltip;
    CFont m_font;
    CDocTabBar* m_pOwner = nullptr;
};

// The drop-down button at the bar's right end.
class CHoverFrameButton : public CButton {
public:
    virtual void DrawGlyph(CDC* dc, UINT itemState, const CRect& rect);

protected:
    DECLARE_MESSAGE_MAP()
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);

private:
    BOOL m_bPressed = FALSE;
    BOOL m_bHover = FALSE;
};

class CDocTabBar : public CControlBar {
public:
    CDocTabBar();
    ~CDocTabBar() override;

    // Docked at the top or bottom of the frame, with the control id given.
    BOOL Create(CWnd* parent, DWORD style, UINT id);

    // A button for the document window whose active view is the view.
    BOOL AddButton(CView* view, UINT iconId);
    // FALSE when the view has no button.
    BOOL RemoveButton(CView* view);
    // Places every button with a new width (ignored outside 60 to 110).
    void LayoutButtons(int width);
    CSwitcherButton* GetButton(int index) const;
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    int GetVisibleCount() const { return m_nVisibleCount; }
    int GetButtonWidth() const { return m_nButtonWidth; }
    int GetActiveIndex() const { return m_nActiveIndex; }
    int GetNextX() const { return m_nNextX; }
    CHoverFrameButton& GetDropDownButton() { return m_dropDown; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    // The caption and tooltip of a view's document: the file name and the full path. A document
    // without a file shows its title whole, slashes and all (a recovered estimate is titled by
    // its project, "110kV/35kV ..."): only a file's path is cut to its name.
    static void DocumentTexts(CView* view, CString& caption, CString& tooltip);

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    LRESULT OnSwitcherActivate(WPARAM button, LPARAM);
    LRESULT OnSwitcherShowList(WPARAM, LPARAM);

private:
    int ClientWidth() const;
    void FollowFocus();
    void Activate(CSwitcherButton* button);

    int m_nVisibleCount = 0;
    CHoverFrameButton m_dropDown;
    std::vector<CSwitcherButton*> m_buttons;
    int m_nNextX = 2;
    int m_nButtonWidth = 110;
    int m_nActiveIndex = -1;
};
