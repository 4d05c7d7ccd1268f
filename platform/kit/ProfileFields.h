// The toolkit's layout values in the profile: a fixed number of whole decimal numbers separated
// by commas ("1,200,0"). A value of another shape is not the toolkit's and is left alone.
#pragma once

#include "platform/base/CString.h"

// The fields of the text, exactly count of them; false for any other text.
bool ParseProfileFields(const CString& text, unsigned* values, int count);
