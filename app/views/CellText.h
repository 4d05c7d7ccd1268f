// The texts of the editing views' cells and the numbers typed into them: numbers shown in a
// field's format (0 shows empty), numbers rounded to the format they are shown in, and the codes
// of the "lombdata.dat" sections shown by their keys.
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

// The first key of the "lombdata.dat" section whose value, read as a whole number, equals the
// code; FALSE when there is none.
bool FindKeyOfCode(const char* section, int code, CString& key);
// The code paired with the first key equal to the text; FALSE when no key is equal.
bool FindCodeOfKey(const char* section, const CString& key, int& code);
