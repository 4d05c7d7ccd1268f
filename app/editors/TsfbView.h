// The earthwork table view: the document's current earthwork table (selected in the tree) with
// its name and notes above and its items in the earthwork grid below; items made, inserted,
// deleted (asked, naming the tower and the volumes a row of a tower in the estimate takes off
// the form), appended from a "*.tfb" file, and generated from ticked towers; appending
// towers the table holds already asks whether to replace their blocks, append them again or
// cancel. The table holds copies of the towers' items: an edit of a tower reaches the table when
// it is generated again, or updated: while a tower's block no longer matches the tower (or a
// tower has two) the view says so and offers the update. Only a stored change marks the document
// modified.
#pragma once

#include "app/grid/GridCtrl.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

#include "platform/kit/Resizable.h"

class CLombDoc;
class tsfb;

class TsfbView : public CResizableFormView {
    DECLARE_DYNCREATE(TsfbView)
public:
    TsfbView();

    // Shows the document's current earthwork table: name, notes and items.
    void Refresh();
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    void OnDraw(CDC*) override {}

    // The buttons.
    void NewItem();
    void InsertItem();
    void DeleteItem();
    void AppendFile();
    void Generate();
    // "按杆塔更新": the blocks of the towers made again from them, asked first when that writes
    // over rows of the table.
    void UpdateFromTowers();

    CGridCtrl m_grid;
    tsfb* m_pTable = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnNameChange();
    void OnRemarkChange();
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
    void Changed();
    // The banner while the table no longer matches the towers' earthwork.
    void ShowStaleness();

    bool m_bShowing = false; // the form is being filled: its edits are not typing

    CDeferredMessage m_refusal; // why a typed number was not taken, told once the grid's edit has ended
    // While the grid stores a block of cells: whether an item of it changed.
    bool m_bInBlock = false;
    bool m_bBlockChanged = false;
    CRowPaste m_paste; // the line being pasted, stored whole into its item when it ends
};
