// The document's tables as the views offer them for choice: one entry "(%d) %s" per table (its
// 1-based position and its name) carrying the table's id, then the entry that stands for none.
#pragma once

#include "app/model/OwnedRows.h"
#include "app/model/SummaryNames.h"

#include "platform/base/CString.h"

#include <string_view>
#include <vector>

struct TableChoice {
    CString text;
    int id = 0;
};
using TableChoices = std::vector<TableChoice>;

template <class Table> CString TableChoiceText(int position, const Table& table) {
    CString text;
    text.Format("(%d) %s", position + 1, table.m_strName.c_str());
    return text;
}

// The entries of the tables, then `none` with the id that stands for none.
template <class Table>
TableChoices TableChoicesOf(const OwnedRows<Table>& tables, const char* none, int noneId = 0) {
    TableChoices choices;
    for (int i = 0; i < tables.GetSize(); ++i)
        choices.push_back({TableChoiceText(i, *tables[i]), tables[i]->m_nId});
    choices.push_back({none, noneId});
    return choices;
}

// What a link shows that names a table the estimate does not have (one deleted while the link
// named it): the link is kept until the user chooses another table.
inline constexpr const char* kMissingTableChoice = "(已删除)";

// The entry text of the table with the id; empty for none (below 0, or 0 when no table has it),
// and kMissingTableChoice for an id above 0 that no table has.
template <class Table> CString TableChoiceTextOfId(const OwnedRows<Table>& tables, int id) {
    if (id < 0)
        return CString();
    for (int i = 0; i < tables.GetSize(); ++i)
        if (tables[i]->m_nId == id)
            return TableChoiceText(i, *tables[i]);
    return id > 0 ? CString(kMissingTableChoice) : CString();
}

// The name an entry "(%d) %s" gives, blanks trimmed; the whole text trimmed when it is no such
// entry. An entry copied from another estimate names its table by this name.
inline std::string_view ChoiceTextName(const CString& text) {
    std::string_view name = text.view();
    if (name.starts_with('(')) {
        const size_t close = name.find(") ");
        if (close != std::string_view::npos && close > 1 &&
            name.substr(1, close - 1).find_first_not_of("0123456789") == std::string_view::npos)
            name.remove_prefix(close + 2);
    }
    return SummaryObjectName(name);
}
