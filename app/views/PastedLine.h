// A line pasted into one row of a grid is one edit of the row's record: every cell is stored by
// its column's own rule into a trial copy of the record, and the record takes the trial over only
// when every cell was taken. A cell refused leaves the whole record as it was, so no paste leaves
// a row half changed. This part needs no window; RowPaste.h gathers the cells from the grids.
#pragma once

#include "platform/base/CString.h"

#include <vector>

// One cell of a pasted line: a text for the column, or (toggle) a click of its check box.
struct PastedCell {
    int col = 0;
    CString field;   // the column's data field, in grids laid out by field names
    CString caption; // the column's header, by which a refusal names it
    CString text;
    bool toggle = false;
    bool readOnly = false; // a cell no one types into: only what it carries of the row is taken
};

// What storing a pasted line did.
struct PastedLineEdit {
    bool changed = false; // the record holds other values now
    CString refusal;      // why a cell was not taken, for the user; the record is as it was
};

// Stores the cells one by one with `store(cell)`, which stores one cell into the caller's trial
// copy of the record and gives what it did (anything with `changed` and `refusal`). The first
// refusal ends the line: the caller then drops the trial. Read-only cells reach `store` too, for
// the rows that take something of them.
template <class Store>
PastedLineEdit StorePastedCells(const std::vector<PastedCell>& cells, Store&& store) {
    PastedLineEdit line;
    for (const PastedCell& cell : cells) {
        const auto edit = store(cell);
        if (!edit.refusal.IsEmpty())
            return PastedLineEdit{false, edit.refusal};
        line.changed = line.changed || edit.changed;
    }
    return line;
}

// Whether the trial reads otherwise than the record in any column from `first` to `last`, by the
// text `cellText(record, col)` the grid shows: for rules whose stores report a cell taken whether
// or not its value changed, this tells whether a line changed anything.
template <class Record, class CellText>
bool ReadsOtherwise(const Record& trial, const Record& record, int first, int last,
                    CellText&& cellText) {
    for (int col = first; col <= last; ++col)
        if (cellText(trial, col) != cellText(record, col))
            return true;
    return false;
}

// What a cell store of a rule that answers with a flag and a refusal did.
inline PastedLineEdit CellStored(bool changed, const CString& refusal = CString()) {
    return PastedLineEdit{changed && refusal.IsEmpty(), refusal};
}

// A line of a cell grid, whose rules store a cell by its column: `storeCell(trial, col, text,
// shown, &refusal)` stores each cell into `trial`, the caller's copy of the record. When every
// cell was taken, `readsOtherwise()` says whether the trial differs from the record (such rules
// report a cell taken whether or not its value changed), and only then `commit()` takes it over.
template <class Trial, class StoreCell, class Differs, class Commit>
PastedLineEdit StorePastedColumns(Trial& trial, const std::vector<PastedCell>& cells,
                                  StoreCell&& storeCell, Differs&& readsOtherwise,
                                  Commit&& commit) {
    const PastedLineEdit edit = StorePastedCells(cells, [&](const PastedCell& cell) {
        CString shown;
        CString refusal;
        const bool stored = storeCell(trial, cell.col, cell.text, shown, &refusal);
        return CellStored(stored, refusal);
    });
    if (!edit.refusal.IsEmpty())
        return edit;
    if (!readsOtherwise())
        return CellStored(false);
    commit();
    return CellStored(true);
}

// The message for a line refused: the cell's reason, then the row (its number as the grid shows
// it) that was left as it was.
CString PastedLineRefusal(const CString& refusal, int rowNumber);
// The same for a line that was to go into a row made for it: the row is not kept, and the line
// is named by its place among the pasted lines.
CString PastedNewLineRefusal(const CString& refusal, int lineNumber);

// What a paste of lines left, told in one message when it ends.
struct PasteOutcome {
    int lines = 0;        // the lines pasted, when some found no row
    int notMade = 0;      // the last lines, for which no row was made
    CString whyNotMade;   // why
    int refused = 0;      // lines refused by a cell
    CString firstRefusal; // the first of them, as PastedLineRefusal or PastedNewLineRefusal say it
    int linesCut = 0;     // lines with fields past the grid's last column, which were not pasted
    CString firstCut;     // the first of them, as PastedFieldsLeft says it
    CString note;         // what the rows made for the paste lack
};

// The message for a line whose last `fields` fields with text found no column (the line named by
// its place among the pasted lines).
CString PastedFieldsLeft(int lineNumber, int fields);

// The message, empty when the paste left nothing and has no note.
CString PasteOutcomeText(const PasteOutcome& outcome);
