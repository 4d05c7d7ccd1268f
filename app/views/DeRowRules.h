// The rules of a quota row's fields that need no window, shared by the quota-rows page and the
// quota editor pane: the text a field shows for a row, the check boxes of a row, and what a
// typed text stores in the row.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <vector>

class de;
class dxxsb;
class CStringArray;

// The terrain pick list: "(%d) %s" per row of the terrain table (1-based position, the row's
// name), then one empty entry for "no terrain adjustment".
void BuildDeTerrainList(const dxxsb& terrain, CStringArray& list);

// The text of the field `field` of the row at `index`. Numbers equal to 0 show empty except the
// row number. The terrain adjustment names a row of the terrain table by its position, as the
// calculation reads it. FALSE for a field the rules do not know: the caller's text stays.
bool DeCellText(const de& row, int index, const CString& field, const dxxsb& terrain,
                CString& text);

// The section of "lombdata.dat" whose keys a pick list of the field offers: "类别" the quota
// categories offered for choice, "装材损耗" the material kinds, "设备类型" the equipment types (the
// terrain adjustment offers the terrain table); null for another field.
const char* DeListSection(const CString& field);

// The row's flag behind a check-box field ("人工地形", "材料地形", "机械地形", "不计算"), or
// null for another field.
int* DeCheckFlag(de& row, const CString& field);

// What storing a typed text did.
struct DeCellEdit {
    bool changed = false; // the row holds a different value now
    CString refusal;      // why the text was not taken, for the user; empty otherwise
};

// Stores the text typed into the field: numbers rounded to the field's format, coefficients
// other than 1 marking the row "调", the quantity following its formula. Refused with the reason,
// the row left as it was: text a number field does not take (ReadNumberCell), a figure the row
// cannot hold, a formula that cannot be computed, and an equipment price while the row has an
// installation-material price (or the reverse). Messages name the field by `caption` (the
// field itself when empty).
DeCellEdit StoreDeCellText(de& row, const CString& field, const CString& text, const dxxsb& terrain,
                           const CString& caption = CString());

// Stores a pasted line into the row as one edit (PastedLine.h): every cell by the rule of its
// field, the row taking all of them or, when one cell refuses its text, none (the refusal names
// that column). Of the read-only cells only the quantity is taken, and only while the row has no
// quantity formula after the line's own: a copied row brings its quantity whether a formula made
// it or not. The two prices that exclude each other are taken in whichever order the line makes
// valid, so a row with an equipment price takes a line that swaps it for an installation-material
// price. A terrain row is taken by its entry or, from another estimate, by the row's name; a text
// that names no row of the estimate's terrain table refuses the line.
PastedLineEdit StorePastedDeRow(de& row, const std::vector<PastedCell>& cells, const dxxsb& terrain);
