// The hints with which a change of a budget document is announced to its views
// (CDocument::UpdateAllViews). A view, pane or dialog changes the document through the model's
// operations and then announces what it changed, with the hint object naming the record; every
// view refreshes itself from the hint and none calls another.
#pragma once

#include "platform/base/Types.h"

enum DocUpdateHint : LPARAM {
    // Anything may have changed (also the framework's initial update): reload everything.
    kHintEverything = 0,
    // The record's own fields changed (a quota row, a project item, the terrain table): show it
    // again.
    kHintRecordChanged = 1,
    // Rows or children of the record were inserted, removed or reordered: rows once held in it
    // may be gone.
    kHintChildrenChanged = 2,
    // The record joined the document (a table, a project item).
    kHintRecordAdded = 3,
    // The record is about to be destroyed with everything in it: let go of it.
    kHintRecordRemoving = 4,
};
