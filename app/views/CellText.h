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
