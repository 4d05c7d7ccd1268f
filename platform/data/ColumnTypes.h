// The types the database provider gives result columns, and the readings of stored dates.
//
// SQLite keeps a declared type per table column but stores each value in its own kind (integer,
// real, text or bytes). The provider types a column by the words of its declared type, as other
// databases name their types, and converts each value to that type when it is read. A column
// without a declared type (an expression) is a Variant: each value keeps its own kind.
#pragma once

#include "platform/base/OleDate.h"
#include "platform/base/Types.h"

#include <cstdint>
#include <string_view>

namespace data {

enum class ColumnType {
    Variant,
    Boolean,
    Integer, // 32-bit
    BigInt,  // 64-bit
    Double,
    Numeric, // DECIMAL, NUMERIC
    Currency,
    Date,     // the day, at midnight
    Time,     // the time of day
    DateTime, // day and time, to the second
    Text,
    Binary,
};

// The type of a declared type ("INTEGER", "VARCHAR(20)", "DECIMAL(12,2)", "DATETIME"), by the
// words it holds, ignoring case: BOOL; BIGINT, INT8, BIG INT; other INT; MONEY, CURRENCY;
// DATETIME, TIMESTAMP; DATE; TIME; CHAR, CLOB, TEXT, STRING; BLOB, BINARY, IMAGE; DEC, NUMERIC,
// NUMBER; REAL, FLOA, DOUB, checked in this order. Anything else, and no declared type, is Variant.
ColumnType ColumnTypeFromDeclaration(std::string_view declared);

// A date written as text: "YYYY-MM-DD", optionally followed by ' ' or 'T' and a time; or a time
// alone. A time is "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff" (the fraction is dropped), optionally
// followed by "Z"; blanks may surround the whole. A time alone gives the day 1899-12-30. False for
// any other text and for dates outside the years 100 to 9999.
bool ParseDateTimeText(std::string_view text, SYSTEMTIME& time);

// Seconds since 1970-01-01 00:00 (negative before it); false outside the years 100 to 9999.
bool SystemTimeFromUnixSeconds(int64_t seconds, SYSTEMTIME& time);

// The OLE date of a moment read for a column of type Date (the day at midnight), Time (the time
// of day, on day 0) or DateTime (both, to the second). False for the other types.
bool OleDateOfKind(SYSTEMTIME time, ColumnType kind, DATE& date);

} // namespace data
