// The rules of the quota editor pane that need no window: its layout, read from the sections
// "DePropertyGrid" (category caption = category id) and "DePropertyGridItem" (category id =
// caption, data field, editor kind, unused, editable flag) of "Grid.dat", and which fields are
// shown again after a field is shown or edited. What a field shows and stores are the quota
// row's rules (DeRowRules.h).
#pragma once

#include "platform/base/CString.h"

#include <vector>

// One item of the pane: a line of "DePropertyGridItem". Its line number is its id in the grid.
struct DeEditorLine {
    CString categoryId;
    CString caption; // the pane finds an item again only by its caption (the first that bears it)
    CString field;
    CString kind; // "check", "list", "listbox", "button"; anything else is a text box
    bool editable = true;
};

struct DeEditorCategory {
    CString caption;
    std::vector<int> lines; // the lines of its items, in order
};

struct DeEditorLayout {
    std::vector<DeEditorCategory> categories;
    std::vector<DeEditorLine> lines;
};

// The layout of the process-wide tables. A line whose category is not listed gets no item.
DeEditorLayout LoadDeEditorLayout();

// The fields shown again, in order, after the field was shown.
const std::vector<const char*>& DeFieldsShownWith(const CString& field);
// The fields shown again, in order, after an edit of the field was stored.
const std::vector<const char*>& DeFieldsShownAfterEdit(const CString& field);
// Whether the edited item then shows the stored value (numbers, in their format) rather than
// the text as typed.
bool DeEditShowsStoredValue(const CString& field);
