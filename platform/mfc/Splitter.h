// CSplitterWnd: a static splitter, a grid of panes (rows and columns) divided by bars the user
// drags to resize them.
//
// The pane in row r and column c is the child with the id AFX_IDW_PANE_FIRST + 16 * r + c, so a
// pane is found by its id and moving panes between places is a matter of ids. Columns (rows)
// before the last take their ideal size, or nothing when the ideal size is below the minimum;
// the last one takes what is left. A pane's size counts its border; bars lie between panes.
//
// Derived splitters may change m_nRows and m_nCols (hiding a row or column), with the sizes kept
// in m_pRowInfo and m_pColInfo, which hold an entry for every row and column made.
#pragma once

#include "platform/mfc/Frame.h"

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd() = default;

    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // A view of the class in the pane; without a context the new view joins the document of the
    // active pane's view. The initial size is the row's and column's ideal size.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize,
                            CCreateContext* context);
    virtual void DeleteView(int row, int col);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int col, int& current, int& minimum) const;
    void SetColumnInfo(int col, int ideal, int minimum);

    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const;
    BOOL IsChildPane(CWnd* wnd, int* row, int* col);
    virtual CWnd* GetActivePane(int* row = nullptr, int* col = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* wnd = nullptr);
    virtual void RecalcLayout();

    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    // Draws a part of the splitter; without a context, invalidates the rectangle instead.
    virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
    // Shows or hides (drawn twice) the rectangle that follows the mouse while a bar is dragged.
    virtual void OnInvertTracker(const CRect& rect);

    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };

protected:
    DECLARE_MESSAGE_MAP()

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    BOOL OnEraseBkgnd(CDC* dc);

    // The rectangle of a pane's cell (with its border) and of the bar after a column or row.
    CRect CellRect(int row, int col) const;
    CRect ColumnBarRect(int col) const;
    CRect RowBarRect(int row) const;
    // The bar under the point: a column (horizontal drag) or row, -1 for none.
    void HitBar(CPoint point, int* col, int* row) const;
    void StopTracking(BOOL accept);

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    CRowColInfo* m_pRowInfo = nullptr; // m_nMaxRows entries
    CRowColInfo* m_pColInfo = nullptr; // m_nMaxCols entries
    int m_cxSplitterGap = 4; // a bar's width
    int m_cySplitterGap = 4;
    int m_cxBorder = 2; // a pane's border
    int m_cyBorder = 2;

    // Dragging a bar.
    BOOL m_bTracking = FALSE;
    int m_nTrackCol = -1;
    int m_nTrackRow = -1;
    CRect m_rectTracker;
    CRect m_rectLimit;
    CPoint m_ptTrackOffset;

private:
    std::vector<CRowColInfo> m_rowInfo;
    std::vector<CRowColInfo> m_colInfo;
    std::vector<int> m_colStart; // left of each column's cell, after the last layout
    std::vector<int> m_rowStart;
};
