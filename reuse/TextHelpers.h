// Small text helpers of the template reader, the expression evaluator and the file dialogs.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <optional>
#include <string_view>

namespace FVReuse {

// Remove leading, trailing, or both leading and trailing blanks (' ' only, not tabs), in place.
void TrimLeft(CString& text);
void TrimRight(CString& text);
void Trim(CString& text);

// Calls the callback once per ';'-separated item, in order, empty items included: "" gives one
// empty item, "a;;b;" gives a, "", b, "".
void ForEachListItem(std::string_view text,
                     const std::function<void(const CString& item)>& callback);

// Replaces every tab of a zero-terminated buffer by a zero byte (file dialog filters are written
// with tabs and handed over with zero separators).
void TabsToNulls(char* buffer);

// The column's name, or for an empty name "Exp" and the index in two digits ("Exp07"); an index
// beyond 99 keeps all its digits.
CString QueryColumnName(const char* name, int index);

// The whole file as text (its stored bytes read as GB18030); nothing when the file cannot be
// opened, is empty, or is larger than any text the report modules take in.
// (Gives UTF-8 text until the component boundary's string type is wired in.)
std::optional<CString> ReadFileAsBstr(const char* path);

} // namespace FVReuse
