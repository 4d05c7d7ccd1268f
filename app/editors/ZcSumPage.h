// The material table view's second tab, "装材量汇总": the current material table's lines in an
// owner-data grid laid out from "ZchzGrid", each cell answered from its line and each typed cell
// stored back (MaterialLineRules.h), each pasted line taken whole or not at all, the owner-supplied and price-difference check boxes, the
// locked columns, the table's four totals with "计算", the row operations of the record commands
// and lines dragged out and dropped in under "Tarn_zcarray". Every operation keeps each
// tower-group column holding one value per line, and every stored change marks the document
// modified.
//
// A line the materials picker adds to the table is announced with a hint and shown here,
// focused, while this tab is the one shown.
#pragma once

#include "app/common/PropertyView.h"
#include "app/editors/MaterialLineRules.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/OwnedRows.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

#include <optional>

class CLombDoc;
class clb;

class CZcSumPage : public CPropertyViewPage {
public:
    CZcSumPage();

    // Shows the document's current table: its stored totals and its lines, keeping the focus row
    // while it still names a line.
    void Refresh();
    void OnInitialUpdate() override;
    // A line added to the table (the picker) is shown and focused; a change of the table's lines
    // elsewhere shows them again, a change of the table itself (its totals calculated) its
    // stored totals; a table about to go is let go.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    BOOL OnSetActive() override;

    // The row operations of the record commands.
    void GoToRow(int row);
    void AddRow();
    void InsertRowBefore();
    void InsertRowAfter();
    void CopyRow();
    // Both ask first.
    void DeleteRow();
    void DeleteAllRows();
    void MoveRowUp();
    void MoveRowDown();
    // "计算": the table's totals computed and shown.
    void Calculate();
    // The locked-column box's count (1 to 5) made the grid's fixed columns.
    void SetLockedColumns(int count);

    CVirtualGridCtrl m_grid;
    clb* m_pTable = nullptr;
    RowBlockDrag m_drag; // the rows of the drag this page started, while it is under way

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnSetCellText(NMHDR* header, LRESULT* result);
    void OnGetCheckState(NMHDR* header, LRESULT* result);
    void OnCheckClick(NMHDR* header, LRESULT* result);
    void OnBeginDragRows(NMHDR* header, LRESULT* result);
    void OnDropRows(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    void OnLockedColumnsChange(NMHDR* header, LRESULT* result);
    void OnCalculate() { Calculate(); }
    LRESULT OnShowRefusal(WPARAM, LPARAM);

private:
    CLombDoc* Document() const;
    clb* Table() const;
    // This page is its view's active tab.
    bool IsShownPage() const;
    int FocusCol() const;
    void ShowTotals();
    // Marks the document modified and tells the other views that the table's lines changed.
    void LinesChanged();
    // The same for the one line that changed, and repaints it.
    void LineChanged(int row);
    void InsertNear(int offset);

    CDeferredMessage m_refusal; // why a typed number was not taken, told once the grid's edit has ended
    CRowPaste m_paste;          // the line being pasted, stored whole into its line when it ends
    // While the grid stores a block of cells, the shown table's range, counted once for the block.
    std::optional<MaterialTableRange> m_blockRange;
    MaterialTableRange* BlockRange();
};
