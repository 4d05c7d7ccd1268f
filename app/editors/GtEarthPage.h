// The tower view's tab "土石方量": the current tower's earthwork items in the earthwork grid, with
// items made, inserted, deleted (asked), appended from a "*.tfb" file and written to one. Every
// finished cell edit is stored at once; a volume kind's defaults take the tower's type into
// account. Every stored change marks the document modified. While rows are of a count the tower
// no longer has (a document saved so), the page says so and offers to bring them to its base
// count.
#pragma once

#include "app/common/PropertyView.h"
#include "app/grid/GridCtrl.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

class CLombDoc;
class gt;

class CGtEarthPage : public CPropertyViewPage {
public:
    CGtEarthPage();

    // Shows the document's current tower's items.
    void Refresh();
    void OnInitialUpdate() override;
    // A tower about to go is let go.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    // The rows as they are now: the base count may have moved them on the information page.
    BOOL OnSetActive() override;

    // The buttons.
    void NewItem();
    void InsertItem();
    void DeleteItem();
    void ImportItems();
    void ExportItems();
    // "按基数更新", asked first: the rows of the stale count brought to the tower's base count.
    void UpdateToBaseCount();

    CGridCtrl m_grid;
    gt* m_pTower = nullptr;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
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
    // An item of the tower's soil and foundations, as "新建" and "插入" make it.
    void AddItem(int before);
    // Marks the document modified and tells the other views that the tower changed.
    void TowerChanged();
    // The banner while rows are of a count the tower no longer has.
    void ShowStaleness();

    CDeferredMessage m_refusal; // why a typed number was not taken, told once the grid's edit has ended
    // While the grid stores a block of cells: whether an item of it changed.
    bool m_bInBlock = false;
    bool m_bBlockChanged = false;
    CRowPaste m_paste; // the line being pasted, stored whole into its item when it ends
};
