// The column title layout: the order of the detail grid's columns and the group title cells that
// span them, arranged as a tree. CFVColumnTitleLayout is the dialog's controller over the model:
// every move, insert and delete changes the title row at once and is one undo step (a snapshot of
// the grid); a move that is not possible changes nothing and answers false. The dialog (template
// 221) shows the tree, runs the controller from its buttons and from drag and drop, and beeps
// where the controller refuses. Closing it commits a value being typed in its property grid
// first, and a value the grid refuses keeps the dialog open.
#pragma once

#include "platform/ui/Messages.h"

#include <functional>

namespace fvdes {

class CFVDetailGridDesign;
class CFVColumnTitleCellDesign;

// Where a moved title cell goes, relative to a reference cell.
enum FVTitleDropMode : int {
    fvtdFirstRoot = 0,
    fvtdLastRoot = 1,
    fvtdFirstChild = 2,
    fvtdLastChild = 3,
    fvtdAfter = 4,
};

// The drop mode a tree view hit test gives (TVHT_ flags): above the tree 0, below it or on no
// item 1, on an item's icon, label, right side or state icon 3, on its indent or button 4; -1
// where nothing may be dropped.
int TitleDropModeOfHit(UINT hitFlags);

class CFVColumnTitleLayout {
public:
    explicit CFVColumnTitleLayout(CFVDetailGridDesign& grid) : m_grid(grid) {}

    CFVDetailGridDesign& Grid() const { return m_grid; }

    // The previous sibling goes right after the cell.
    bool MoveUp(CFVColumnTitleCellDesign* cell);
    // The cell goes right after its next sibling.
    bool MoveDown(CFVColumnTitleCellDesign* cell);
    // The cell goes right after the group title cell that holds it.
    bool LevelUp(CFVColumnTitleCellDesign* cell);
    // The nearest previous sibling that is a group title cell takes the cell as its last child;
    // that group is returned through group.
    bool LevelDown(CFVColumnTitleCellDesign* cell, CFVColumnTitleCellDesign** group = nullptr);
    // Whether the cell may go to the place the mode names relative to the target (null for modes
    // 0 and 1 on no item): only group title cells take children, and a cell never goes into
    // itself or below itself.
    bool CanDrop(const CFVColumnTitleCellDesign* cell, const CFVColumnTitleCellDesign* target,
                 int mode) const;
    bool Drop(CFVColumnTitleCellDesign* cell, CFVColumnTitleCellDesign* target, int mode);

    // A new column (with its cells) or group title cell at the end of the top level.
    CFVColumnTitleCellDesign* AddColumn();
    CFVColumnTitleCellDesign* AddGroupTitle();
    // A group title cell goes and its children take its place; a column's title cell takes its
    // column with it.
    void Delete(CFVColumnTitleCellDesign* cell);

private:
    bool Move(CFVColumnTitleCellDesign* cell, int mode, CFVColumnTitleCellDesign* reference);

    CFVDetailGridDesign& m_grid;
};

// Runs dialog 221 for the grid, owned by the active window.
void RunColumnTitleLayoutDialog(CFVDetailGridDesign& grid);
// What the dialog does for a refused button or drop (a beep); tests count them.
void SetTitleLayoutBeepHandler(std::function<void()> handler);

} // namespace fvdes
