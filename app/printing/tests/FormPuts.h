// How each estimate form puts its values, field by field: the test reports take their field
// types from it and the shipped templates are checked against it.
#pragma once

#include "fvegn30/FVEnums.h"

#include <string_view>
#include <vector>

namespace printtest {

// The puts into each field of a kind, in binding order: 'S' text, 'F' a measure or rate, 'I'
// whole units or counts, 'X' either of the last two, '-' never put.
std::string_view PutsOfKind(int kind);
// The field type a template gives a field for those puts.
FVFieldType FieldTypeForPut(char put);
// Whether a template's field type takes those puts.
bool FieldTypeTakesPut(FVFieldType type, char put);

// The parameters the sink fills, as text (every one) or as a number ("总造价").
const std::vector<const char*>& TextParameterNames();
constexpr const char* kTotalParameter = "总造价";

} // namespace printtest
