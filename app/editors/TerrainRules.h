// The rules of the terrain coefficient table that need no window: the cells of a row, what a
// typed cell stores, the side file of the rows ("*.dxb"), and the quota rows kept on their
// terrain row when rows are inserted or deleted before it.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <vector>

class CFile;
class CLombDoc;
class dxxs;
class dxxsb;

// The first rows every document receives: nothing is inserted or deleted among them.
constexpr int kBuiltInTerrainRows = 11;
constexpr int kTerrainColumnCount = 19;

// The text of the row's cell as a filling shows it: 1 the number text, 2 the name, 3 to 7 the
// increase coefficients (地形增加系数) "%d", 8 to 12 the line's shares of the terrains (地形比例)
// "%.1f", 13 to 17 increase × share × 0.01 and 18 the stored adjustment coefficient "%.2f" (the
// coefficient is kept to two decimals); zero shows empty. The columns are those of the printed form: the increases first, then the shares.
CString TerrainCellText(const dxxs& row, int col);
// Stores the typed text of a column 1 to 12: increases rounded to whole ("%.0f"), shares "%.1f";
// then the adjustment coefficient is the sum over the terrains, kept to two decimals.
// `shown` gets the cell's text. FALSE, and the row unchanged, for text that is no number
// (ReadNumberCell), an increase or a share that does not fit its field, one whose
// adjustment coefficient the row cannot hold, or a column that stores nothing. For a refused
// text `refusal`, when given, gets the message that names the field typed (and the figure it
// would carry past the range).
bool StoreTerrainCell(dxxs& row, int col, const CString& text, CString& shown,
                      CString* refusal = nullptr);
// Stores a pasted line into the row as one edit (PastedLine.h): each cell by StoreTerrainCell,
// tried on a copy of the row, which the row takes over only when every cell was taken.
PastedLineEdit StorePastedTerrainRow(dxxs& row, const std::vector<PastedCell>& cells);
// After an edit: the computed cell of column 13 to 17, or 18, as a filling shows it.
CString TerrainComputedAfterEdit(const dxxs& row, int col);

// A row inserted at table position `position`: quota rows that name that row or a later one
// name the next row, so each keeps its row.
void TerrainRowInserted(CLombDoc& doc, int position);
// How many quota rows name the row at `position` as their terrain adjustment type.
int QuotaRowsOnTerrainRow(CLombDoc& doc, int position);
// The row at `position` deleted: quota rows naming a later row name the row before, those naming
// the deleted row name none (0). Returns how many named the deleted row.
int TerrainRowDeleted(CLombDoc& doc, int position);

// What taking in the rows of a "*.dxb" file changes for the estimate's quota rows. Each quota
// row keeps the row of its name in the file (blanks trimmed), or has none when the file holds no
// row of that name. A change: a row that quota rows use whose adjustment coefficient the file's
// row of its name has otherwise, or that the file does not hold; with the coefficients before
// and after, percent, and how many quota rows use it. Rows whose coefficient stays are not
// changes, wherever the file has them.
struct TerrainRowChange {
    CString name;
    float before = 0;
    float after = 0;
    bool kept = false; // the file holds a row of the name
    int quotaRows = 0;
};
std::vector<TerrainRowChange> TerrainImportChanges(CLombDoc& doc, const dxxsb& imported);
// What taking in the rows of a "*.dxb" file removes or writes over of the table's own rows, one
// line a row, in the table's order. The table's rows of a name (blanks trimmed) take the file's
// rows of that name in turn; a row left without one goes, named by its place and name ("第 12
// 行“自定义运输”将删去"), one without a name by the figures it holds (a row holding nothing is
// not named), and a row the file holds otherwise is named with each number text and figure it changes as the grid
// shows them ("第 3 行“基础工程”：丘陵地形比例 20.0 → 30.0"), or with its adjustment coefficient
// when that alone differs.
std::vector<CString> TerrainImportLosses(const dxxsb& table, const dxxsb& imported);
// The question that asks before the changes are made, naming each, and the rows of the table
// written over or removed (the first few, then how many more).
CString TerrainImportQuestion(const std::vector<TerrainRowChange>& changes,
                              const std::vector<CString>& losses);
// The estimate's terrain table takes the rows (which leave `imported`), and each quota row the
// row of its name among them (TerrainImportChanges).
void TakeInTerrainRows(CLombDoc& doc, dxxsb& imported);

// "*.dxb": the rows alone, written atomically; throws the framework's exceptions.
void WriteTerrainRows(const CString& path, dxxsb& table);
// Reads a "*.dxb" file into the table's rows, which it replaces. A file of fewer than the
// built-in rows is refused (FALSE, the table unchanged); throws the framework's archive exception
// for bytes that are no rows, the table unchanged.
bool ReadTerrainRows(CFile& file, dxxsb& table);
