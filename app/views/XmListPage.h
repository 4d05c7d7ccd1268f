// The item-list tab ("子项目") of the project item view and of the sub-project view: the items of
// one list in an owner-data grid laid out from "ZxmGrid" (kind, code, name, formula, total, fee
// table, rate scheme, material table, exclusion, note), edited cell by cell, and whole items
// added, inserted, copied, deleted, moved, dragged out and dropped in, copied to the clipboard
// and pasted under "Tarn_XmArray" (COutlineList). On the project item view it lists the current
// item's sub-items and opens the quota-row tab only while there are none; on the sub-project view
// the current sub-project's items.
#pragma once

#include "app/common/ClipboardHelper.h"
#include "app/common/PropertyView.h"
#include "app/model/PlaceCodes.h"
#include "app/views/OutlineList.h"
#include "app/views/OutlineRules.h"

#include <functional>
#include <memory>
#include <optional>

class xm;
class xms;

class XmListPage : public CPropertyViewPage, public COutlineList {
public:
    // What the page lists: the current project item's sub-items, or the current sub-project's
    // items. Set before the page is created.
    enum HostMode { kItemChildren = 0, kSubProjectItems = 1 };

    XmListPage();

    // Takes the list anew from the document, offers the document's tables as they are now and
    // shows the rows (the focus stays on its row while it exists).
    void Refresh();
    // Tables added, removed or renamed are offered at once; a change of the listed items shows.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    int GetFocusRow() const { return m_grid.GetFocusRow(); }

    // The item operations, as the record commands run them.
    void AddItem() { AppendRow(); }
    void InsertItemBefore() { InsertRowBefore(); }
    void InsertItemAfter() { InsertRowAfter(); }
    void CopyItem() { CopyRow(); }
    void DeleteItem() { DeleteRow(); }
    void DeleteAllItems() { DeleteAllRows(); }
    void MoveItemUp() { MoveRowUp(); }
    void MoveItemDown() { MoveRowDown(); }

    int m_nHostMode = kItemChildren;
    // The document's tables as the fee-table and material-table columns offer them.
    ItemTableChoices m_choices;

protected:
    BOOL OnInitDialog() override;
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
    void OnBeginDragRows(NMHDR* header, LRESULT* result);
    void OnDropRows(NMHDR* header, LRESULT* result);
    void OnCopyRows(NMHDR* header, LRESULT* result);
    void OnPasteRows(NMHDR* header, LRESULT* result);
    void OnEditButton(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);

    CLombDoc* ListDocument() const override;
    CObject* ListOwner() const override;
    CWnd& ListWindow() override { return *this; }
    CView* ListView() const override;
    int ListSize() const override;
    CObject* RecordAt(int index) const override;
    CObject* InsertNewRecord(CLombDoc& doc, int index) override;
    CString PastedRecordsNote(int made) const override;
    std::function<void()> KeepRowFields(int row) override;
    CObject* InsertRecordCopy(CLombDoc& doc, int index) override;
    bool DestroyRecord(CLombDoc& doc, int index) override;
    bool DestroyAllRecords(CLombDoc& doc) override;
    bool MoveRecordTo(int from, int to) override;
    const char* RecordFormat() const override { return kFormatXmArray; }
    std::unique_ptr<CObject> CopyRecords(int first, int last) const override;
    RowDrop DropRecords(CLombDoc& doc, IDataObject* data, int target,
                        const RowBlockDrag* own) override;
    bool StoreCellText(int row, const CString& field, const CString& text) override;
    OutlineCellEdit StorePastedRow(int row, const std::vector<PastedCell>& cells) override;
    CString FormulaOf(int row) const override;
    int* CheckFlagOf(int row, const CString& field) override;
    int NodeImageOf(int row) const override;
    bool InsertsWithoutFocus() const override { return true; }
    // After a change of the list, 序号 follow their places (PlaceCodes).
    void RowsChanging() override;
    void RowsChanged() override;

private:
    // The listed items; null when the host has no current item or sub-project.
    xms* List() const;
    xm* ItemAt(int row) const;
    // The pick lists of the kind, rate scheme, fee-table and material-table columns.
    void RenewPickLists();

    // The 序号 of the list before the change under way.
    std::optional<PlaceCodes> m_codes;
};
