// The calculation table lists: the view of a list node of the tree ("杆塔列表", "装材列表",
// "土石方量列表", "运输量列表", "费率列表"), one grid row per table of that list, where tables are
// renamed, given remarks (a tower its foundations, a whole number: other text is refused with a
// message; a material table its component type), made, copied, deleted, reordered, and written
// to and read from side files. The tree's list node keeps the same tables in the same order
// through the view host. A pasted line is one edit of its table's row, taken whole or not at all.
// Every stored change marks the document modified. And the placeholder of
// "计算列表", JslistView.
#pragma once

#include "app/grid/VirtualGrid.h"
#include "app/model/TableLists.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

#include "platform/kit/Resizable.h"
#include "platform/mfc/StringArray.h"

#include <optional>
#include <vector>

class CLombDoc;

class JsbView : public CResizableFormView {
    DECLARE_DYNCREATE(JsbView)
public:
    JsbView();

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}

    // The list the view shows; none when the tree's selection is no list node.
    std::optional<TableKind> GetKind() const { return m_kind; }
    BOOL IsRecordCommandEnabled(UINT id) const;

    CVirtualGridCtrl m_grid;

protected:
    DECLARE_MESSAGE_MAP()
    void OnRecordCommand(UINT id);
    void OnUpdateRecordCommand(CCmdUI* cmdUI);
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnSetCellText(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);

private:
    CLombDoc* Document() const;
    CString FieldOf(int col) const;
    int FocusCol() const;
    void LayOutGrid();
    // Marks the document modified, tells the views, and shows the rows again.
    void Changed(CObject* record, LPARAM hint);
    void ShowRows();
    void RemoveMadeTable(TableList& list, int row);
    void InsertTable(int index, bool after);
    void CopyTable();
    void DeleteTable();
    void DeleteAllTables();
    void MoveTable(int offset);
    void ExportTable();
    void ImportTable();

    std::optional<TableKind> m_kind;
    CStringArray m_arrComponentTypes;
    CDeferredMessage m_refusal; // why typed foundations were refused, told once the grid's edit has ended
    CRowPaste m_paste;          // the line being pasted, stored whole into its table's row when it ends
    // While a paste is stored: the tables whose nodes show them anew when it ends.
    bool m_inBlock = false;
    std::vector<const CObject*> m_blockReshown;
};

// "计算列表": tabs, a tree and buttons that show and do nothing yet.
class JslistView : public CResizableFormView {
    DECLARE_DYNCREATE(JslistView)
public:
    JslistView();
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
};
