// The automation conversions between number, currency, date, boolean and text values, with the
// rules VariantChangeType applies:
//
// - To an integer type, fractions round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as the
//   automation library rounds; a value outside the type is DISP_E_OVERFLOW.
// - Currency is exact: text converts digit by digit and rounds half to even at four decimals;
//   doubles are multiplied by 10,000 and rounded half to even.
// - Text to number accepts blanks around the number, a sign, "," between integer digits, a decimal
//   point and an exponent; anything else, and empty text, is DISP_E_TYPEMISMATCH.
// - Number to text: doubles as the shortest form of up to 15 significant digits ("%.15G": 0.1,
//   1234.5, 1E+20, 1.5E-05), floats up to 7, currency with up to four decimals and no trailing
//   zeros ("12.5"), integers in decimal. Booleans become "-1" / "0" in VariantChangeType unless
//   VARIANT_ALPHABOOL asks for "True" / "False"; VarBstrFromBool always gives the words.
// - Dates as text use this system's fixed locale: "yyyy-M-d H:mm:ss"; the time is left out at
//   midnight and the date when it is day 0 (1899-12-30), so 0.0 is "0:00:00". Text to date accepts
//   year-first dates with "-", "/" or "." ("2024-3-5", "2024/03/05"), "2024年3月5日", month-first
//   dates whose year has four digits ("3/5/2024"), two-digit years (00-29 are 2000-2029), and a
//   time "H:mm" or "H:mm:ss" with optional AM/PM, alone or after the date.
// - Text to boolean: "True" or "False" in any letter case, or a number (non-zero is true).
// - Booleans are -1 and 0 as numbers.
//
// The locale arguments are accepted and ignored: the system has one fixed locale ("." decimal
// point, "-" date separator). Text compares by code point; NORM_IGNORECASE folds letter case as
// TextCompare.h does.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/HResult.h"

#include <string_view>

// Results of the comparisons.
constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;

// Flags of the date-to-text conversion.
constexpr ULONG VAR_TIMEVALUEONLY = 0x1;
constexpr ULONG VAR_DATEVALUEONLY = 0x2;

HRESULT VarI2FromR8(DOUBLE value, SHORT* result);
HRESULT VarI4FromR8(DOUBLE value, LONG* result);
HRESULT VarI4FromCy(CY value, LONG* result);
HRESULT VarI4FromStr(LPCOLESTR text, LCID lcid, ULONG flags, LONG* result);

HRESULT VarR8FromI4(LONG value, DOUBLE* result);
HRESULT VarR8FromCy(CY value, DOUBLE* result);
HRESULT VarR8FromStr(LPCOLESTR text, LCID lcid, ULONG flags, DOUBLE* result);
// The same for text of a given length (a NUL in it is a character that is no digit), as
// VariantChangeType converts a BSTR: nothing is allocated.
HRESULT VarR8FromStr(std::string_view text, DOUBLE* result);
// E_INVALIDARG for a scale above 28.
HRESULT VarR8FromDec(const DECIMAL* value, DOUBLE* result);

HRESULT VarCyFromI2(SHORT value, CY* result);
HRESULT VarCyFromI4(LONG value, CY* result);
HRESULT VarCyFromR8(DOUBLE value, CY* result);
HRESULT VarCyFromStr(LPCOLESTR text, LCID lcid, ULONG flags, CY* result);

HRESULT VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* result);
HRESULT VarBoolFromStr(LPCOLESTR text, LCID lcid, ULONG flags, VARIANT_BOOL* result);

// New BSTRs in *result.
HRESULT VarBstrFromI4(LONG value, LCID lcid, ULONG flags, BSTR* result);
HRESULT VarBstrFromR8(DOUBLE value, LCID lcid, ULONG flags, BSTR* result);
HRESULT VarBstrFromCy(CY value, LCID lcid, ULONG flags, BSTR* result);
// E_INVALIDARG for a date outside the years 100 to 9999.
HRESULT VarBstrFromDate(DATE value, LCID lcid, ULONG flags, BSTR* result);
HRESULT VarBstrFromBool(VARIANT_BOOL value, LCID lcid, ULONG flags, BSTR* result);

// VARCMP_LT, VARCMP_EQ or VARCMP_GT. A null BSTR equals the empty string.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);
HRESULT VarCyCmp(CY left, CY right);
