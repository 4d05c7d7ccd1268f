// The window side of pasted lines (PastedLine.h): a view that takes each line a grid pastes as one
// edit of a row keeps a CRowPaste, which gathers the line's cells from the grid's notifications
// while the line is pasted and hands them over when it ends. Both grids announce a line:
// the owner-data grid with VGN_BEGINPASTEROW and VGN_ENDPASTEROW, the cell grid with
// GVN_BEGINPASTEROW and GVN_ENDPASTEROW.
#pragma once

#include "app/views/PastedLine.h"

#include <vector>

class CDeferredMessage;
class CGridCtrl;
class CVirtualGridCtrl;
class CWnd;
struct NMVGRID;

class CRowPaste {
public:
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

    // Tells why a pasted line was refused, naming the row by its number as the grid shows it. A
    // paste of many lines tells only its first refusal: the message waits until the paste is
    // over, and a refusal that waits already is kept.
    static void Refuse(CDeferredMessage& message, CWnd& owner, const CString& refusal,
                       int rowNumber);

private:
    int m_row = -1;
    std::vector<PastedCell> m_cells;
};
