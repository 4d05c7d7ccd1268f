// The rules of the quota-rows page that need no window: the text a grid cell shows for a quota row
// and a column's data field, the check boxes of a row, and what an edited cell stores in the row.
#pragma once

#include "platform/base/CString.h"

class de;
class dxxsb;
class CStringArray;

// The terrain pick list: "(%d) %s" per row of the terrain table (1-based position, the row's
// name), then one empty entry for "no terrain adjustment".
void BuildDeTerrainList(const dxxsb& terrain, CStringArray& list);

// The text of the cell of the row at `index` in the column of data field `field`. Numbers equal
// to 0 show empty except the row number. FALSE for a field the page does not answer: the cell
// keeps the grid's text. `terrainList` is the page's pick list, built when the page was made.
bool DeCellText(const de& row, int index, const CString& field, const dxxsb& terrain,
                const CStringArray& terrainList, CString& text);

// The row's flag behind a check-box column ("人工地形", "材料地形", "机械地形", "不计算"), or
// null for another field.
int* DeCheckFlag(de& row, const CString& field);

// Stores the text typed into the column of data field `field`: numbers rounded to the column's
// format, coefficients other than 1 marking the row "调", the quantity following its formula.
// Text that is not a number in a numeric column is refused and leaves the row as it was. TRUE when
// the row was changed.
bool StoreDeCellText(de& row, const CString& field, const CString& text, const dxxsb& terrain);
