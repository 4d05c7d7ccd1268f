// CToggleSplitterWnd: the static splitter of the child frame (the tree beside the data view, and
// a project item's view above its material table or fee items). It can hide one column or one
// row of panes and show it again without destroying the views, and paints its bars in flat grey.
//
// A hidden pane keeps its window and view but takes an id outside the visible grid (the column
// or row just beyond the lowered count), so the splitter lays out and paints only the visible
// panes.
#pragma once

#include "platform/mfc/Splitter.h"

class CToggleSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CToggleSplitterWnd)
public:
    CToggleSplitterWnd() = default;
    ~CToggleSplitterWnd() override = default;

    // One row of two columns (side by side) or two rows of one column, each pane a view of the
    // class given (either may be null), 100 x 100 at first. Returns FALSE when the split itself
    // cannot be made; a view that cannot be made leaves its pane empty.
    BOOL Create(CWnd* parent, const CRuntimeClass* firstView, const CRuntimeClass* secondView,
                CCreateContext* context, BOOL sideBySide, UINT id);

    // Hides the column (side by side) or row when none is hidden; shows it again when it is the
    // hidden one. Any other index changes nothing.
    void Toggle(int index);
    BOOL IsPaneHidden(int index) const;

    void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;

private:
    // A line is a column (columns) or a row; `other` counts along the other direction.
    int LineId(bool columns, int line, int other) const;
    void HideLine(bool columns, int line);
    void ShowLine(bool columns);

    BOOL m_bSideBySide = TRUE;
    int m_nHiddenCol = -1;
    int m_nHiddenRow = -1;
};
