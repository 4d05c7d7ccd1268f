// The designer's database operations behind the query dialog and the field generation: every
// test or generation opens its own read-only connection to the SQLite database file a connection
// string names (relative names from the template's folder), runs the one reading statement under
// the provider's limits and closes both before it returns. Failures are told to the user
// (messages 30002 to 30004) and never quote a secret of the connection string.
#pragma once

#include "platform/base/CString.h"
#include "platform/data/ColumnTypes.h"
#include "platform/ui/Messages.h"

#include <functional>
#include <optional>

namespace fvdes::DataLinkHelper {

// The field type of a result column: the provider's type of its declared type. A column without
// one (an expression) keeps each value's own kind, which a String field shows as written.
LONG FieldTypeOfColumn(data::ColumnType type);

// The name a field of a result column gets: the column's name, or "Exp" and its two-digit
// ordinal where it has none; an expression that was not given a name by "AS" (its name is its
// text) takes the Exp name too, which the engine's query also answers to.
CString FieldNameOfColumn(const std::string& name, bool isExpression, int ordinal);

// Tests the settings and tells the user the outcome (30001 when they work).
void TestQuery(const CString& connection, const CString& sql, const CString& baseFolder);

using FVAddGeneratedField = std::function<void(LONG fieldType, const CString& name)>;
// Runs the query's statement and calls add for every result column, in order, with its field
// type and name. With checkOnly nothing is added: the settings are only tried. False, after the
// message, when the settings are missing or do not work.
bool GenerateFields(const FVAddGeneratedField& add, const CString& connection, const CString& sql,
                    const CString& baseFolder, bool checkOnly);

// Asks for a database file (the file chooser, over *.db, *.sqlite and all files) and gives the
// connection string that names it; nothing when the user cancels.
std::optional<CString> PromptConnectionString(HWND owner, const CString& current,
                                              const CString& baseFolder);

} // namespace fvdes::DataLinkHelper
