// The tower view's tab "构件组成": the current tower's components in the upper cell grid and the
// material lines of the focused component in the lower one, with their commands: components
// made, inserted, deleted (asked), read from and written to "*.gjk" files; lines made,
// inserted, deleted, appended from a "*.zcb" or "*.gjk" file (either extension in any case), and
// the foundation concrete and mortar lines from the concrete and mortar dialog. Every finished
// cell edit is stored at once; a pasted line is one edit of its component or line, taken whole
// or not at all. Every stored change marks the document modified; a paste or a cut, whatever
// its lines, is told to the other views once, when it ends.
//
// While the tab is active the focused component is the materials picker's insertion target; a
// line the picker appends is announced with a hint and shown here in a new row.
#pragma once

#include "app/common/PropertyView.h"
#include "app/grid/GridCtrl.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

class CLombDoc;
class gj;
class gt;
class zzcl;

class CGtPartsPage : public CPropertyViewPage {
public:
    CGtPartsPage();

    // Shows the document's current tower's components and the focused component's lines.
    void Refresh();
    void OnInitialUpdate() override;
    // A line added to the focused component (the picker) gets its row; a tower about to go is
    // let go.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void PublishInsertTarget(bool active);

    // Writes cells 1 to 10 of the material grid's row from the line; neither adds the row nor
    // changes any list.
    void SetMaterialRow(int row, const zzcl& line);
    // The component at component-grid row `row` (position row - 1), or null.
    gj* ComponentAt(int row) const;
    // The component of the component grid's focus row, or null.
    gj* FocusedComponent() const;

    // The buttons.
    void NewComponent();
    void InsertComponent();
    void DeleteComponent();
    void ImportComponent();
    void ExportComponent();
    void NewLine();
    void InsertLine();
    void DeleteLine();
    void AppendLines();
    void ConvertConcrete();

    CGridCtrl m_gjGrid;
    CGridCtrl m_zzclGrid;
    gt* m_pTower = nullptr;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnComponentChanged(NMHDR* header, LRESULT* result);
    void OnEndEdit(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndoLines(NMHDR* header, LRESULT* result);
    void OnUndoComponents(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);

private:
    CLombDoc* Document() const;
    gt* Tower() const;
    void SetUpGrids();
    void FillComponents();
    // The component's lines in the material grid; none (the caption row only) for null.
    void FillMaterials(const gj* component);
    void ShowComponentRow(int row, const gj& component);
    static void Renumber(CGridCtrl& grid, int from);
    void AddNumberedRow(CGridCtrl& grid, int before);
    // Marks the document modified and tells the other views that the tower changed; within a
    // block of cells, once when the block ends.
    void TowerChanged();
    // Repaints the cell, unless a block of cells is being stored: the grid repaints after it.
    void RedrawCell(CGridCtrl& grid, int row, int col);
    // The focused component's line at material-grid row `row` (position row - 1), or null.
    zzcl* LineAt(int row) const;

    bool m_bSetUp = false;
    // While a grid stores a block of cells: whether a cell or line of it changed the tower.
    bool m_bInBlock = false;
    bool m_bBlockChanged = false;
    CDeferredMessage m_refusal; // why a typed number was not taken, told once the grid's edit has ended
    // The lines being pasted into each grid, stored whole when they end.
    CRowPaste m_componentPaste;
    CRowPaste m_linePaste;
    CRowPaste& PasteOf(UINT_PTR grid);
};
