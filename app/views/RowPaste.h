// The window side of pasted lines (PastedLine.h): a view that takes each line a grid pastes as one
// edit of a row keeps a CRowPaste, which gathers the line's cells from the grid's notifications
// while the line is pasted and hands them over when it ends. Both grids announce a line:
// the owner-data grid with VGN_BEGINPASTEROW and VGN_ENDPASTEROW, the cell grid with
// GVN_BEGINPASTEROW and GVN_ENDPASTEROW.
//
// A paste is one block (VGN_BEGINBLOCKEDIT ... VGN_ENDBLOCKEDIT, GVN_ alike): a paste of more
// lines than the grid has rows below its start asks for rows first (VGN_APPENDROWS,
// GVN_APPENDROWS), which the view makes through AppendRows, or says why it cannot. When the block
// ends, the view removes the rows it made for lines that were refused (RowsToRemove), so that a
// table grows by the lines it took, and EndBlock tells in one message what the paste left: the
// lines no row was made for and why, the lines refused (the first by its reason and row), and a
// note on what the rows made lack.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <functional>
#include <vector>

class CDeferredMessage;
class CGridCtrl;
class CVirtualGridCtrl;
class CWnd;
struct NMVGRID;

class CRowPaste {
public:
    // A block of stores begins: a paste, or the clearing of cells.
    void BeginBlock();
    // The paste asks for `wanted` rows after the last for its `lines` lines in all. `append(n,
    // why)` makes up to n rows (records and the grid's rows), the first of them at grid row
    // `firstNew`, and gives how many it made; when it makes fewer, `why` says why, for the user.
    void AppendRows(int firstNew, int wanted, int lines,
                    const std::function<int(int count, CString& why)>& append);
    // Rows made by this block: how many were made and are kept (their lines taken).
    int RowsMadeAndKept() const;
    // The rows this block made whose lines were refused, last first: the view removes them.
    std::vector<int> RowsToRemove() const;
    // The block ends: once the grid is done, one message tells what the paste left, with the
    // note (what the rows made lack) when it made rows. Nothing when it left nothing.
    void EndBlock(CDeferredMessage& message, CWnd& owner, const CString& note = CString());

    // A line begins in the row (-1: a row that holds no record, whose cells are not gathered).
    // The owner-data grid hears that the line is taken whole (allowed = 1), so that it sends the
    // line's read-only cells too.
    void Begin(int row);
    void Begin(NMVGRID& record, bool rowHoldsRecord);

    // A cell of the line being pasted, gathered instead of stored: VGN_SETCELLTEXT (a text) or
    // VGN_CHECKCLICK (toggle) of the owner-data grid, LVN_ENDLABELEDITA of the cell grid (its
    // text; the cell's modified mark is taken away). FALSE for a cell of no pasted line, which
    // the view stores as typed.
    bool Gather(const CVirtualGridCtrl& grid, const NMVGRID& record, bool toggle = false);
    bool Gather(CGridCtrl& grid, int row, int col);

    // The line of the row ends: its cells, handed over; none when no line of that row was
    // gathered.
    std::vector<PastedCell> End(int row);

    // What storing the line of the row did: taken (no refusal), or refused for the reason. The
    // row is named by its number as the grid shows it. Outside a block the refusal is told at
    // once (once the grid is done).
    void Stored(int row, const CString& refusal, int rowNumber, CDeferredMessage& message,
                CWnd& owner);

private:
    int m_row = -1;
    std::vector<PastedCell> m_cells;
    // The block under way.
    bool m_inBlock = false;
    int m_firstLineRow = -1; // the row of the block's first pasted line
    int m_firstNew = -1;     // the first row made for the block, and how many
    int m_made = 0;
    PasteOutcome m_outcome;
    std::vector<int> m_refusedNewRows; // in the order their lines came
};
