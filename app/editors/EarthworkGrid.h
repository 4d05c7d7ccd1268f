// The earthwork grid that a tower's earthwork page and an earthwork table share: its layout,
// its filling from an item list, the rows refreshed and recomputed, and the store of a finished
// cell edit. Row r shows the item at position r - 1; row 0 holds the captions.
#pragma once

#include "app/views/PastedLine.h"
#include "app/views/RowPaste.h"

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <vector>

class CGridCtrl;
class CWnd;
class gt;
class tsf;

using EarthworkItems = CTypedPtrArray<CObArray, tsf*>;

// Sets the grid up (editable, no drag and drop or sorting, 15 columns, one fixed row and column,
// the soil, volume-kind and formula pick lists) and writes every row of the items.
void FillEarthworkGrid(CGridCtrl& grid, const EarthworkItems& items);
// Writes the cells that a volume kind's defaults change and recomputes the row.
void RefreshEarthworkRow(CGridCtrl& grid, int row, tsf& item);
// Recomputes the item's volumes and writes the per-pit, per-foundation and total cells.
void RecalcEarthworkItem(CGridCtrl& grid, int row, tsf& item);
// Stores the grid's modified cell into its item (the tower, or none on a table, decides the
// defaults of a volume kind). TRUE when the document is to be marked modified. A number that
// cannot be held is refused: the cell shows the kept value and `refusal` gets the message.
bool OnEarthworkEndEdit(CGridCtrl& grid, int row, int col, EarthworkItems& items, const gt* tower,
                        CString* refusal = nullptr);
// A line pasted into row `row` (RowPaste.h), stored whole into its item or not at all
// (StorePastedEarthworkItem); the row then shows what the item holds. Nothing for a row of no
// item.
PastedLineEdit StorePastedEarthworkRow(CGridCtrl& grid, int row, const std::vector<PastedCell>& cells,
                                       EarthworkItems& items, const gt* tower);
// Adds a numbered row before `before` (appends for -1) and renumbers the rows after it; the row.
int InsertEarthworkRow(CGridCtrl& grid, int before);
// Deletes the row and renumbers the rows after it.
void DeleteEarthworkRow(CGridCtrl& grid, int row);
// Appends `count` items with their rows (a tower's take its geology and foundations, as a new
// one does); the count made.
int AppendEarthworkRows(CGridCtrl& grid, EarthworkItems& items, int count, const gt* tower);
// Destroys the items of the rows (last first) with their rows, renumbering the rest.
void RemoveEarthworkRows(CGridCtrl& grid, EarthworkItems& items, const std::vector<int>& rows);
// What a paste into the items' grid keeps to be taken back (CRowPaste): each item a line
// overwrites, put back into the same item.
PasteKeeping KeepPastedEarthworkItems(EarthworkItems& items);
// A paste taken back: the items it made go with their rows, the items it overwrote hold again what
// they held, and every row shows its item.
void TakeBackEarthworkPaste(CGridCtrl& grid, EarthworkItems& items, CPasteUndo& undo);

// "追加方式导入": asks for a "*.tfb" file and moves the items of the table it holds to the end of
// `items`, which owns them from then on. FALSE when nothing was chosen or read (told).
bool AppendEarthworkFile(CWnd* owner, EarthworkItems& items);
