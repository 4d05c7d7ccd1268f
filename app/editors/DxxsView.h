// The terrain coefficient view: the document's terrain table in a cell grid under two heading
// rows (proportions, increase coefficients and the adjustment coefficients they give, per
// terrain), rows added, inserted and deleted after the built-in ones (a deletion asks first,
// saying how many quota rows lose their adjustment), the rows written to and read from "*.dxb"
// files (an import first names the quota rows' adjustments it changes and the table's rows it
// writes over or removes), a print preview and print of the grid (Ctrl+P prints it), and a count
// of frozen columns.
// Every column widens to its figures, so that neither the screen nor the print cuts one. Quota
// rows keep their terrain row when rows are inserted or deleted before it. A pasted line is one
// edit of its row, taken whole or not at all.
#pragma once

#include "app/grid/GridCtrl.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

#include "platform/kit/Resizable.h"

class CLombDoc;
class dxxs;

class DxxsView : public CResizableFormView {
    DECLARE_DYNCREATE(DxxsView)
public:
    DxxsView();

    // Writes every row of the table into the grid.
    void Fill();
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    void OnDraw(CDC*) override {}

    // The buttons.
    void NewRow();
    void InsertRow();
    void DeleteRow();
    void ExportRows();
    void ImportRows();

    CGridCtrl m_grid;
    int m_nFrozen = 1;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnFrozenChange();
    void OnPreview();
    void OnEndEdit(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);

private:
    CLombDoc* Document() const;
    void Renumber(int from);
    void RemoveRow(int row);
    // The table's row at the grid's row, or null for a heading row or none.
    dxxs* RowAt(int gridRow) const;
    // Writes the cells of one row as a filling does.
    void ShowRow(int gridRow);
    // Marks the document modified; quota rows re-pointed are announced to every view.
    void Changed(bool quotaRowsMoved);

    // Why a typed number was not taken, told once the grid's edit has ended.
    CDeferredMessage m_refusal;
    CRowPaste m_paste; // the line being pasted, stored whole into its row when it ends
};
