// Dialog splitters: a static control of a dialog made into a bar the user drags between two
// groups of the dialog's controls. Released at a new place, the bar moves there and the groups
// are stretched or shrunk to end one pixel before the bar and begin one pixel after it.
// CDlgSplitterV is dragged left and right (first group left of it, second right), CDlgSplitterH
// up and down (first group above, second below).
//
//     m_splitter.BindWithControl(this, IDC_SPLITTER);
//     m_splitter.SetMargins(20, 5);
//     m_splitter.AddLeftControl(IDC_TREE);
//     m_splitter.AddRightControl(IDC_GRID);
//     m_splitter.RecalcLayout();
#pragma once

#include "platform/mfc/Array.h"
#include "platform/mfc/Wnd.h"

class CDlgSplitter : public CWnd {
public:
    // Subclasses the dialog's static control and lets it take the mouse (SS_NOTIFY).
    BOOL BindWithControl(CWnd* parent, UINT controlId);
    void Unbind();
    // The closest the bar may come to the first and to the second group.
    void SetMargins(int first, int second);
    // The groups: left and right of a vertical bar, above and below a horizontal one.
    BOOL AddLeftControl(UINT id);
    BOOL AddRightControl(UINT id);
    // Fits both groups to the bar's present place.
    void RecalcLayout();
    // The screen rectangle the cursor may move in while dragging from the click (bar client
    // coordinates); FALSE when the margins leave no room.
    BOOL GetMouseClipRect(RECT* rect, CPoint click);

protected:
    explicit CDlgSplitter(bool vertical) : m_bVertical(vertical) {}

    DECLARE_MESSAGE_MAP()
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, CPoint point);

    CWnd* m_pParent = nullptr;
    CArray<DWORD, DWORD> m_arrFirst;
    CArray<DWORD, DWORD> m_arrSecond;
    int m_nFirstMargin = 0;
    int m_nSecondMargin = 0;

private:
    // The bar's rectangle and a control's in the parent's client coordinates.
    CRect RectInParent(HWND window) const;
    // Runs the drag from the click; the offset along the bar's axis where it was released.
    int TrackDrag(CPoint click, const CRect& start);

    bool m_bVertical;
};

class CDlgSplitterV : public CDlgSplitter {
public:
    CDlgSplitterV() : CDlgSplitter(true) {}
    // Margins of a vertical bar start at 10.
    BOOL BindWithControl(CWnd* parent, UINT controlId);
};

class CDlgSplitterH : public CDlgSplitter {
public:
    // The margins must be set before the bar can be dragged.
    CDlgSplitterH() : CDlgSplitter(false) {}
};
