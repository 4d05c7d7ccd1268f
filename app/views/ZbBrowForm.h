// The sub-project summary: the data pane's view of the budget list node "工程概预算列表", one row
// per sub-project of the document in an owner-data grid laid out from "ZbGrid" (code, name,
// formula, totals and their columns, exclusion, note). Codes, names, formulas and notes are
// typed into the cells; whole sub-projects are added, inserted, copied, deleted, moved, dragged
// out and dropped in, copied to the clipboard and pasted under "Tarn_zxmarray" (COutlineList),
// the budget list's nodes following the grid's order.
#pragma once

#include "app/common/ClipboardHelper.h"
#include "app/model/SubProjectOrder.h"
#include "app/views/OutlineList.h"

#include "platform/kit/Resizable.h"

#include <functional>
#include <memory>
#include <optional>

class CMenu;
class zxm;

class ZbBrowForm : public CResizableFormView, public COutlineList {
    DECLARE_DYNCREATE(ZbBrowForm)
public:
    ZbBrowForm();

    // Shows the sub-projects again: the focus stays on its row while it exists.
    void RefreshGrid() { ShowList(); }
    // Paints every cell again at once: the totals after a cost calculation.
    void RepaintGrid();
    // Moves sub-project `from` to row `to`.
    void MoveRecord(int from, int to) { MoveRow(from, to); }

    // The context menu's look: the record toolbar's pictures, "全部删除" greyed without rows.
    void PrepareContextMenu(CMenu& popup) const;

    void OnInitialUpdate() override;
    // A change announced for everything shows the rows again.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnSetCellText(NMHDR* header, LRESULT* result);
    void OnGetCheckState(NMHDR* header, LRESULT* result);
    void OnCheckClick(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    void OnRButtonDown(NMHDR* header, LRESULT* result);
    void OnBeginDragRows(NMHDR* header, LRESULT* result);
    void OnDropRows(NMHDR* header, LRESULT* result);
    void OnCopyRows(NMHDR* header, LRESULT* result);
    void OnPasteRows(NMHDR* header, LRESULT* result);
    void OnEditButton(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);
    void OnRecordCommand(UINT id);
    void OnUpdateRecordCommand(CCmdUI* cmdUI);
    // Summary budget exchange files: all sub-projects or the focused one written to a "*.zys"
    // file; the sub-projects of one taken in after the focused row (or at the end).
    void OnRecExport();
    void OnRecImport();
    void OnUpdateRecExport(CCmdUI* cmdUI);

    CLombDoc* ListDocument() const override;
    CObject* ListOwner() const override;
    CWnd& ListWindow() override { return *this; }
    CView* ListView() const override { return const_cast<ZbBrowForm*>(this); }
    int ListSize() const override;
    CObject* RecordAt(int index) const override;
    CObject* InsertNewRecord(CLombDoc& doc, int index) override;
    CString PastedRecordsNote(int made) const override;
    std::function<void()> KeepRowFields(int row) override;
    // Before the first sub-project that sums the others, as dropped ones go.
    int AppendedRecordsPlace(int made) const override;
    CObject* InsertRecordCopy(CLombDoc& doc, int index) override;
    bool DestroyRecord(CLombDoc& doc, int index) override;
    bool DestroyAllRecords(CLombDoc& doc) override;
    bool MoveRecordTo(int from, int to) override;
    const char* RecordFormat() const override { return kFormatZxmArray; }
    std::unique_ptr<CObject> CopyRecords(int first, int last) const override;
    RowDrop DropRecords(CLombDoc& doc, IDataObject* data, int target,
                        const RowBlockDrag* own) override;
    bool StoreCellText(int row, const CString& field, const CString& text) override;
    OutlineCellEdit StorePastedRow(int row, const std::vector<PastedCell>& cells) override;
    CString FormulaOf(int row) const override;
    int* CheckFlagOf(int row, const CString& field) override;
    int NodeImageOf(int row) const override;
    bool InsertsWithoutFocus() const override { return false; }
    // After a change of the list, 序号 follow their places and the user hears when the last
    // sub-project, whose total the forms print, is another one.
    void RowsChanging() override;
    void RowsChanged() override;

private:
    zxm* SubProjectAt(int row) const;
    // The change of the list under way, from before it.
    std::optional<SubProjectListEdit> m_listEdit;
    bool m_bLaidOut = false;
};
