// The rules of a material table's lines that need no window: what a field of the "ZchzGrid"
// layout shows and what a typed text stores, the check boxes, and the row operations. Every
// operation that inserts, removes or moves lines does the same to the values of every
// tower-group column, so each column keeps exactly one value per line.
#pragma once

#include "app/model/OwnedRows.h"
#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <memory>
#include <vector>

class clb;
class zzcl;

// The text of the field of line `index` ("#" is the 1-based row number); numbers that are 0
// show empty. Quantities and prices "%.3f", amount, weight and price difference "%d", the
// transport category by its name. Empty for a field the rules do not know.
CString MaterialLineCellText(const zzcl& line, int index, const CString& field);
// Fields whose value the line computes: typing into them stores nothing.
bool IsComputedMaterialField(const CString& field);
// What the range rule of a table looks at, counted once over its lines and then kept as the
// stores below change them: the sums of the lines' amounts and weights, and how many lines hold a
// figure past its own range. Given to the stores of a block of cells (a paste, the clearing of a
// selection), it lets each store cost its own line instead of the whole table. While it is kept,
// the table changes through those stores only.
class MaterialTableRange {
public:
    explicit MaterialTableRange(const clb& table);
    bool IsOf(const clb& table) const { return m_table == &table; }

    // What one line adds to the sums.
    struct Line {
        long long amount = 0, priceDifference = 0, ownerSupplied = 0, weight = 0, equipment = 0;
        bool beyond = false; // a figure of the line itself cannot be held
    };
    static Line Of(const zzcl& line);
    // A line of the table changed from `before` to `after`.
    void Replace(const Line& before, const Line& after);
    // Whether the table holds every figure: MaterialTableFigureBeyondRange is empty.
    bool Held() const { return m_linesBeyond == 0 && TotalBeyond().IsEmpty(); }
    // The first total that cannot be held, named as MaterialTableFigureBeyondRange names it, or
    // empty.
    CString TotalBeyond() const;

private:
    const clb* m_table;
    Line m_sums;
    int m_linesBeyond = 0;
};

// Stores the text typed into the field of line `index`: texts as typed, numbers rounded to
// three places, a loss as a number or as the name of a material-loss kind (its rate), a
// transport category by its name. A new quantity recomputes the line's extra quantity from its
// tower-group values. Text a number field does not take (ReadNumberCell), and a number that
// would leave a figure of the line or a total of the table that cannot be held, are refused: the
// line keeps its values and `refusal` gets the message naming the field by `caption` (by the
// field itself when empty) and the figure. TRUE when the line holds another value now. A table
// that held a figure past its range already is not held to it. `range`, when given, is the
// table's and is kept as the line changes.
bool StoreMaterialLineText(clb& table, int index, const CString& field, const CString& text,
                           CString* refusal = nullptr, const CString& caption = CString(),
                           MaterialTableRange* range = nullptr);

// Stores a pasted line into line `index` as one edit (PastedLine.h): its texts and check boxes by
// the rules above, tried on a copy of the line standing in its place in the table, so that the
// table's totals are checked as the line would leave them. The line takes the trial over only
// when every cell was taken; read-only and computed cells store nothing. `range`, when given, is
// the table's and is kept as the line changes, or not.
PastedLineEdit StorePastedMaterialLine(clb& table, int index, const std::vector<PastedCell>& cells,
                                       MaterialTableRange* range = nullptr);

// The first figure of the line that cannot be held, by the material grid's field name: a number
// that is no finite float ("数量", "损耗", ...), or an amount past the 32-bit range ("总价",
// "材差", "总重"); empty when all fit.
CString MaterialLineFigureBeyondRange(const zzcl& line);
// The same over the table: its lines' figures, then its totals ("装材总价", "材差", "甲供",
// "重量").
CString MaterialTableFigureBeyondRange(const clb& table);
// The line's flag behind a check-box field ("甲供", "计材差"), or null for another field.
int* MaterialLineCheckFlag(zzcl& line, const CString& field);

// A new line before line `index` (-1 or the line count: after the last), 0 in every column.
// Returns the line's index.
int InsertMaterialLine(clb& table, int index, zzcl* line = nullptr);
// A copy of line `index` with every field, right after it, 0 in every column. FALSE without
// such a line.
bool CopyMaterialLine(clb& table, int index);
// Destroys line `index` and its value in every column. FALSE without such a line.
bool DeleteMaterialLine(clb& table, int index);
// Destroys every line and every column. FALSE when there was nothing.
bool DeleteAllMaterialLines(clb& table);
// Moves line `from` to index `to` (both lines of the table) with its column values.
bool MoveMaterialLine(clb& table, int from, int to);

// A table holding copies of lines `first` to `last` and, for each column, a column of the same
// names and base count with those lines' values: what a drag of the lines carries. Null for a
// block that is not within the lines.
std::unique_ptr<clb> MaterialLinesCarrier(const clb& table, int first, int last);

// Lines dropped before line `target` (-2: after the last line). A move of the table's own
// dragged block (`own`) takes exactly those lines and their column values out and puts them in
// at the target, unchanged: on the block itself or right below it the order stays. Any other
// drop inserts copies of the carried lines; each column of the table takes the carried column of
// the same place's value for each line, 0 where the carrier has fewer columns (columns beyond the
// table's are left out).
RowDrop DropMaterialLines(clb& table, const clb& carried, int target, const RowBlockDrag* own);
