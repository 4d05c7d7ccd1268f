// The record commands of the 维护 menu and the grids' context menu as a list page or view carries
// them out: one rule for when each applies and which operation it runs, over the list's own
// operations.
#pragma once

class CMenu;
class CWnd;

class CRecordCommandTarget {
public:
    virtual ~CRecordCommandTarget() = default;

    // The list's focus row (-1 for none) and its number of rows.
    virtual int RecordFocusRow() const = 0;
    virtual int RecordCount() const = 0;

    virtual void GoFirstRow() = 0;
    virtual void GoPrevRow() = 0;
    virtual void GoNextRow() = 0;
    virtual void GoLastRow() = 0;
    virtual void AppendRow() = 0;
    virtual void InsertRowBefore() = 0;
    virtual void InsertRowAfter() = 0;
    virtual void CopyRow() = 0;
    virtual void DeleteRow() = 0;
    virtual void DeleteAllRows() = 0;
    virtual void MoveRowUp() = 0;
    virtual void MoveRowDown() = 0;

    // Whether the command applies: the navigation and moves while there is a row to go to,
    // copy and delete with a focus row, delete all with rows, new and the inserts always.
    bool IsRecordCommandEnabled(unsigned id) const;
    // Runs the command when it applies.
    void RunRecordCommand(unsigned id);
};

// The grids' context menu "Grid RClick" shown at the cursor; the chosen command goes to `owner`.
void TrackGridContextMenu(CWnd& owner, int rowCount);
// The context menu's look: each item with the picture of its command's button on the record
// toolbar, "全部删除" greyed while the list has no rows.
void PrepareGridContextMenu(CMenu& popup, int rowCount);
