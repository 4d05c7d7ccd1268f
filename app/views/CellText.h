// The texts of the editing views' cells and the numbers typed into them: numbers shown in a
// field's format (0 shows empty), numbers rounded to the format they are shown in.
#pragma once

#include "platform/base/CString.h"

// The value printed with the format (halves away from zero).
CString FormattedNumber(const char* format, double value);
// The same, empty when the value is 0.
CString NumberCellText(const char* format, double value);
// "%d", empty when the value is 0.
CString WholeCellText(int value);
// The value as its format prints it, read back as stored.
float RoundedToFormat(const char* format, double value);

// A typed number as a whole: blanks around it are allowed and an empty text is 0; FALSE for
// anything else that is not a finite number.
bool ParseTypedNumber(const CString& text, double& value);

// What a number cell of an editing view takes: any number, a whole number, or a loss (a number,
// or the name of a material kind of section "材料损耗", which stands for its rate).
enum class NumberCell { number, whole, loss };
// The one rule by which the editors read the text typed into a number cell: ParseTypedNumber's
// (an emptied cell is 0, blanks around the number are allowed). Text the cell does not take is
// refused: FALSE, and `refusal` gets the message naming the field; the cell keeps its value.
bool ReadNumberCell(NumberCell kind, const CString& field, const CString& text, double& value,
                    CString* refusal);
// The message that refuses such a text typed into the field.
CString NumberCellRefusal(NumberCell kind, const CString& field);

// Figures past the range their field can hold. The model holds a whole-number figure that
// outgrew its 32-bit field at the field's limits, so a figure at a limit is taken for one that
// did not fit; a single-precision field cannot hold what is not finite as a float.
bool FitsWholeField(long long value);
bool FitsFloatField(double value);
// The message that refuses such a figure: it names the field typed and, when that is another,
// the figure the typed value would carry past the range.
CString FigureBeyondRangeText(const CString& field, const CString& figure = CString());
// A single-precision figure typed into the field: ReadNumberCell's rule, within what a float
// holds; else FALSE, and `refusal` gets the message naming the field.
bool ReadFloatCell(const CString& field, const CString& text, float& value, CString* refusal);
