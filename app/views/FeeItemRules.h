// The rules of fee items and fee tables that need no window, shared by the fee table view
// ("QfbGrid") and the fee calculation pane ("FyGrid"): the text a field of a fee item shows, its
// check boxes, what a typed text stores, and the fields of a fee table's form.
#pragma once

#include "app/model/FeeItems.h"
#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <vector>

class qf;
class qfb;

// The text of the field of the item at `index` ("#" is the 1-based row number). Rates show
// "%.3f", the base and amount "%d", each empty when 0; the classification shows its key in
// "归类标记" (empty for a negative code or one without a key). FALSE for a field the rules do
// not know.
bool FeeItemCellText(const qf& item, int index, const CString& field, CString& text);

// The item's flag behind a check-box field ("合计项", "年价差项"), or null for another field.
const int* FeeItemCheckFlag(const qf& item, const CString& field);

// Stores the text typed into the field of item `index` of the table: texts as typed, rates
// rounded to three places (an emptied cell is 0), a classification by its key (the total item's is
// always 1; a text that is no key leaves it). Refused, the item keeping its value: a rate that is
// no number (ReadNumberCell) or past what the field holds, with the message naming the field by
// `caption` (the field itself when empty), a formula the fee evaluator cannot read
// (CheckFormula: the table's other codes are names it may use), with the formula editor's
// message, and a code another item of the table holds (FeeCodeHolder), with the message naming
// the code and that item. TRUE when the item holds another value now.
bool StoreFeeItemText(qfb& table, int index, const CString& field, const CString& text,
                      CString* refusal = nullptr, const CString& caption = CString());

// What the user is told when items added to the table (a copy, dropped items) took the empty code
// because other items hold theirs: each such item and the item that holds its code, the first
// few named; empty when none did.
CString EmptiedFeeCodesText(const qfb& table, const EmptiedFeeCodes& emptied);

// A click on a check box of item `index`: "年价差项" inverts the flag, "合计项" makes the item
// the table's only total item or none (FeeItems.h). FALSE when nothing changed.
bool ClickFeeItemCheck(qfb& table, int index, const CString& field);

// Stores a pasted line into item `index` as one edit (PastedLine.h): texts and check boxes by the
// rules above, tried on a copy of the table, since a total item the line makes takes the mark
// from the others and a formula reads the table's codes as the line leaves them. The table takes
// the trial over only when every cell was taken; read-only cells store nothing.
PastedLineEdit StorePastedFeeItem(qfb& table, int index, const std::vector<PastedCell>& cells);

// The fields of the fee table's form.
enum class FeeTableField { name, note, labourAdjust, materialAdjust, machineAdjust, regionalLabour };
// The label of the field in the form, which messages name it by.
CString FeeTableFieldLabel(FeeTableField field);
// The table's percentage behind the field; null for the name and the note.
float* FeeTablePercentage(qfb& table, FeeTableField field);
// The field shown in the form: texts as stored, percentages "%.3f".
CString FeeTableFieldText(const qfb& table, FeeTableField field);
// Stores the typed text: texts as typed, percentages rounded to three places (an empty box is 0).
// A percentage that is no number (ReadNumberCell) or past what the field holds is refused: the
// table keeps its value and `refusal` gets the message naming the field by its label. TRUE when
// the table holds another value now.
bool StoreFeeTableField(qfb& table, FeeTableField field, const CString& text,
                        CString* refusal = nullptr);
