/*
 * Sizes combo boxes and locates dialog controls, converting screen rectangles to client
 * coordinates.
 */
#include "reuse/WindowHelpers.h"

#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Messages.h"

namespace FVReuse {

void SetComboDropHeight(HWND combo, int itemCount) {
    if (!combo)
        return;
    int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // CB_ERR is -1, so a failed query leaves the combo unchanged.
    if (itemHeight < 0)
        return;
    RECT rect;
    if (!GetWindowRect(combo, &rect))
        return;
    // With items 16 pixels high, 8 of them add 130 pixels.
    rect.bottom += itemHeight * itemCount + 2;
    // MoveWindow wants parent coordinates for a child; without a parent the screen coordinates
    // already fit.
    if (HWND parent = GetParent(combo))
        MapWindowPoints(nullptr, parent, &rect);
    MoveWindow(combo, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

RECT DialogItemRect(HWND dialog, int id) {
    RECT rect{};
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return rect;
    GetWindowRect(item, &rect);
    // A RECT is passed as its two corner points, hence the count of 2.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace FVReuse
