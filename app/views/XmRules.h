// The rules of the project item view that need no window: which tabs an item offers and the
// images of its tree node.
#pragma once

class xm;

// The tabs of the project item view, in their order.
enum XmTab { kXmItemTab = 0, kXmSubItemTab = 1, kXmQuotaRowTab = 2 };

// An item either has sub-items or quota rows: the quota-row tab is open only to an item without
// sub-items, the sub-item tab only to an item without quota rows; the item tab always.
bool IsXmTabAvailable(const xm& item, XmTab tab);

// The image of the item's tree node (its selected image is the next one): 34 when it is not
// summed into its parent, else 36, 38, 40 or 42 by category 0 to 3; -1 for another category.
int XmNodeImage(const xm& item);
