// OLE dates: days since 1899-12-30 as a double, the fraction being the time of day. For dates
// before the epoch the integer part counts days back and the fraction still counts time forward
// (-1.25 is 1899-12-29 06:00). Valid from 100-01-01 to 9999-12-31.
#pragma once

#include "platform/base/Types.h"

using DATE = double;

// FALSE when a field is out of range. Months and days past their end do not roll over.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date);
// FALSE outside the valid range. The time is rounded to the nearest second.
BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* time);
