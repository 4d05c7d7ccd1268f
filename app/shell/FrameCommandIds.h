// The commands of the document window and its views that the main frame's menus and toolbars
// carry: the child frame handles its own (ChildFrameIds.h), the active list view the record
// commands and the lower panes of earthwork and transport.
#pragma once

#include "app/shell/ChildFrameIds.h"

constexpr unsigned ID_VIEW_SIDE_EARTHWORK = 32847;
constexpr unsigned ID_VIEW_SIDE_TRANSPORT = 32848;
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
