// The record commands of the 维护 menu and the grids' context menus: the frame's menus carry
// them and the active data view handles them.
#pragma once

#include <optional>

constexpr unsigned ID_REC_FIRST = 32808;
constexpr unsigned ID_REC_PREV = 32809;
constexpr unsigned ID_REC_NEXT = 32810;
constexpr unsigned ID_REC_LAST = 32811;
constexpr unsigned ID_REC_MOVEUP = 32812;
constexpr unsigned ID_REC_MOVEDOWN = 32813;
constexpr unsigned ID_REC_INSERT_BEFORE = 32814;
constexpr unsigned ID_REC_INSERT_AFTER = 32815;
constexpr unsigned ID_REC_COPY = 32816;
constexpr unsigned ID_REC_CLEAR = 32817;
constexpr unsigned ID_REC_DELETE = 32818;
constexpr unsigned ID_REC_APPEND = 32827;
constexpr unsigned ID_REC_IMPORT = 32828;
constexpr unsigned ID_REC_EXPORT = 32830;

// Whether a row command applies to a list of `count` rows focused on row `focus` (-1 none):
// moving and stepping need a row to go to, copying and deleting a focused row, clearing a row;
// appending and inserting always apply. Export, import and other commands do not apply here.
constexpr bool IsRowCommandEnabled(unsigned id, int focus, int count) {
    switch (id) {
    case ID_REC_FIRST:
    case ID_REC_PREV:
    case ID_REC_MOVEUP:
        return focus > 0;
    case ID_REC_NEXT:
    case ID_REC_LAST:
    case ID_REC_MOVEDOWN:
        return focus < count - 1;
    case ID_REC_INSERT_BEFORE:
    case ID_REC_INSERT_AFTER:
    case ID_REC_APPEND:
        return true;
    case ID_REC_COPY:
    case ID_REC_DELETE:
        return focus >= 0;
    case ID_REC_CLEAR:
        return count > 0;
    default:
        return false;
    }
}

// The same for the view of a whole table: its export and import always apply.
constexpr bool IsTableCommandEnabled(unsigned id, int focus, int count) {
    return id == ID_REC_EXPORT || id == ID_REC_IMPORT || IsRowCommandEnabled(id, focus, count);
}

// The row a step command (first, previous, next, last) goes to from row `focus` of `count` rows,
// before the grid keeps it within its rows; none for any other command.
constexpr std::optional<int> StepCommandRow(unsigned id, int focus, int count) {
    switch (id) {
    case ID_REC_FIRST:
        return 0;
    case ID_REC_PREV:
        return focus - 1;
    case ID_REC_NEXT:
        return focus + 1;
    case ID_REC_LAST:
        return count - 1;
    default:
        return std::nullopt;
    }
}
