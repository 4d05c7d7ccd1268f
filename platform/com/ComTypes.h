// The basic types of the component layer: text and boolean types of automation, locale ids, the
// currency and decimal number types, and 64-bit integers split as the stream interfaces take them.
#pragma once

#include "platform/base/OleDate.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <cstdint>

// Automation text is UTF-8 here: OLECHAR is a byte, a BSTR holds UTF-8 (see Bstr.h).
using OLECHAR = char;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

using SIZE_T = size_t;
using FLOAT = float;
using DOUBLE = double;
using CHAR = char;
using INT = int;

// The automation boolean: true is -1 (all bits set), false 0.
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

using VARTYPE = USHORT;
using SCODE = int32_t;
using DISPID = LONG;
using MEMBERID = DISPID;
using OLE_COLOR = DWORD;

// Locale ids are accepted for the interfaces' sake. The component layer has one fixed locale:
// "." decimal point, "," thousands, "-" date and ":" time separators.
using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

// Comparison flags of VarBstrCmp and CompareStringIgnoreCase.
constexpr DWORD NORM_IGNORECASE = 0x00000001;

// Currency: a 64-bit integer scaled by 10,000 (four decimals, exact). Trivial, as it lives in
// VARIANT's union.
struct CY {
    LONGLONG int64;
    friend bool operator==(const CY&, const CY&) = default;
};

// Decimal: a 96-bit unsigned integer divided by 10^scale, with a sign byte (0x80 = negative).
constexpr BYTE DECIMAL_NEG = 0x80;
struct DECIMAL {
    USHORT wReserved = 0;
    BYTE scale = 0;
    BYTE sign = 0;
    ULONG Hi32 = 0;
    ULONGLONG Lo64 = 0;
};

struct LARGE_INTEGER {
    LONGLONG QuadPart = 0;
};
struct ULARGE_INTEGER {
    ULONGLONG QuadPart = 0;
};
