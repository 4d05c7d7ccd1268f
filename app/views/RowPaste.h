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
// lines no row was made for and why, the lines refused (the first by its reason and row), the
// lines with fields past the last column (the first by its place and how many), and a note on
// what the rows made lack.
//
// A paste is one step the user can take back (Ctrl+Z in the grid: VGN_UNDO, GVN_UNDO): as the
// lines come, the view keeps what each row held before its line (PasteKeeping), and TakeUndo
// gives the last paste back while the document has had no other edit since (its modification
// count has not moved). The view then removes the rows the paste made and puts the kept records
// back, each in its own object, so that nothing that points at a record (the tree's nodes, the
// document's current records) loses it.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDeferredMessage;
class CDocument;
class CGridCtrl;
class CVirtualGridCtrl;
class CWnd;
struct NMGRIDCTRL;
struct NMVGRID;

// What a view keeps of its list as a paste changes it, each part given as what puts it back:
// `list` once, before the paste changes anything, for what a line may change beyond its own row
// (may be null, or give null: nothing); `row(row)` before the line of each row that held a record
// before the paste is stored (rows the paste made are not kept: they go again).
struct PasteKeeping {
    std::function<std::function<void()>()> list;
    std::function<std::function<void()>(int row)> row;
};

// What puts `record` back as it holds now, copied whole into the same object (CopyFrom); null for
// no record.
template <class Record> std::function<void()> KeepWhole(Record* record) {
    if (!record)
        return nullptr;
    return [record, kept = std::make_shared<Record>(*record)] { record->CopyFrom(*kept); };
}

// A paste's step of a CRowPaste: under way in the block, then the last one, given back by
// TakeUndo. Declared outside the class so that it is complete, default member initializers and
// all, where the class holds it in an optional.
struct RowPasteStep {
    CDocument* doc = nullptr;
    const void* list = nullptr;
    PasteKeeping keeping;
    bool listKept = false;
    bool pasted = false; // lines or records came
    std::vector<std::function<void()>> putBack;
    unsigned long long countBefore = 0; // the document's modification count
    unsigned long long countAfter = 0;
    bool wasModified = false;
    int firstMade = -1;
    int made = 0;
};

// A paste taken back. The view removes the rows the paste made (FirstMade() to LastMade(), grid
// rows, last first), puts back what it kept (PutBack), shows the list again and
// announces it, and then Finish gives the document the modified flag it had before the paste
// (modified when it was saved since: the file holds the paste).
class CPasteUndo {
public:
    int FirstMade() const { return m_firstMade; }
    int Made() const { return m_made; }
    int LastMade() const { return m_firstMade + m_made - 1; } // FirstMade() - 1 when none
    void PutBack();
    void Finish();

private:
    friend class CRowPaste;
    CDocument* m_doc = nullptr;
    std::vector<std::function<void()>> m_putBack; // in the order kept
    int m_firstMade = -1;
    int m_made = 0;
    bool m_wasModified = false;
    bool m_savedSince = false;
};

class CRowPaste {
public:
    // A block of stores begins: a paste, or the clearing of cells. A paste into `list` (what the
    // view shows: the table, the item...) of the document becomes the step TakeUndo gives back;
    // `keeping` keeps what it changes. Without a document the paste cannot be taken back.
    void BeginBlock(CDocument* doc = nullptr, const void* list = nullptr,
                    PasteKeeping keeping = PasteKeeping());
    // The paste asks for `wanted` rows after the last for its `lines` lines in all. `append(n,
    // why)` makes up to n rows (records and the grid's rows), the first of them at grid row
    // `firstNew`, and gives how many it made; when it makes fewer, `why` says why, for the user.
    void AppendRows(int firstNew, int wanted, int lines,
                    const std::function<int(int count, CString& why)>& append);
    // The rows this block made and kept stand from row `first` now (the view moved them to its
    // place for appended rows): those are the rows its undo removes.
    void MadeRowsMoved(int first);
    // Whole records came in (rows copied by their numbers, pasted): `count` rows from `first`,
    // made by this block, which its undo removes.
    void RecordsTaken(int first, int count);
    // Rows made by this block: how many were made and are kept (their lines taken).
    int RowsMadeAndKept() const;
    // The rows this block made whose lines were refused, last first: the view removes them.
    std::vector<int> RowsToRemove() const;
    // The block ends: once the grid is done, one message tells what the paste left, with the
    // note (what the rows made lack) when it made rows. Nothing when it left nothing. A paste that
    // changed the document is the one TakeUndo gives back from now on.
    void EndBlock(CDeferredMessage& message, CWnd& owner, const CString& note = CString());

    // The last paste into `list`, to be taken back, while the document has had no edit since;
    // none otherwise, and then the user is told why (once the grid is done). One step: a paste
    // is given back once.
    std::optional<CPasteUndo> TakeUndo(CDocument* doc, const void* list, CDeferredMessage& message,
                                       CWnd& owner);
    // Whether TakeUndo would give one.
    bool CanUndo(const CDocument* doc, const void* list) const;

    // A line begins in the row (-1: a row that holds no record, whose cells are not gathered).
    // The owner-data grid hears that the line is taken whole (allowed = 1), so that it sends the
    // line's read-only cells too. Both grids say how many of the line's fields find no column,
    // which the paste's message tells.
    void Begin(int row);
    void Begin(NMVGRID& record, bool rowHoldsRecord);
    void Begin(const NMGRIDCTRL& record, bool rowHoldsRecord);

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
    int m_blockFirstRow = -1; // the grid row the block's first line began in
    int m_firstNew = -1;     // the first row made for the block, and how many
    int m_made = 0;
    PasteOutcome m_outcome;
    std::vector<int> m_refusedNewRows; // in the order their lines came

    using Step = RowPasteStep;
    void KeepList();
    void KeepRow(int row);
    // The line that began in the grid row had `fields` fields past the last column.
    void NoteFieldsLeft(int row, int fields);
    std::optional<Step> m_step; // the block's
    std::optional<Step> m_last; // the last paste
};
