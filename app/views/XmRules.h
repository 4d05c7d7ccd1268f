// The rules of the project item view that need no window: which tabs an item offers.
#pragma once

class xm;

// The tabs of the project item view, in their order.
enum XmTab { kXmItemTab = 0, kXmSubItemTab = 1, kXmQuotaRowTab = 2 };

// An item either has sub-items or quota rows: the quota-row tab is open only to an item without
// sub-items, the sub-item tab only to an item without quota rows; the item tab always.
bool IsXmTabAvailable(const xm& item, XmTab tab);
