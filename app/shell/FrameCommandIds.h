// The commands of the document window and its views that the main frame's menus and toolbars
// carry: the child frame handles its own (ChildFrameIds.h), the active list view the record
// commands and the lower panes of earthwork and transport.
#pragma once

#include "app/shell/ChildFrameIds.h"
#include "app/views/RecordCommandIds.h"

constexpr unsigned ID_VIEW_SIDE_EARTHWORK = 32847;
constexpr unsigned ID_VIEW_SIDE_TRANSPORT = 32848;
