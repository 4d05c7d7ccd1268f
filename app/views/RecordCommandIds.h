// The record commands of the 维护 menu and the grids' context menus: the frame's menus carry
// them and the active data view handles them.
#pragma once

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
