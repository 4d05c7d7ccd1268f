// How a combo box and its list talk. The list of a combo box is a list box ("ComboLBox" when it
// drops down) that reports to the combo instead of its parent. Internal.
#pragma once

#include "platform/ui/Messages.h"

namespace ui::impl {

// The combo creates its list with LBS_COMBOBOX and itself as the creation parameter.

// Sent by the list to its combo: wParam is what happened, lParam the row.
constexpr UINT CBX_LISTNOTIFY = WM_USER + 0x201;
enum ListNotice : WPARAM {
    kListSelectionChanged = 1, // the user moved the selection with the keys
    kListChosen = 2,           // a click ended on a row: take it and close
    kListDoubleClicked = 3,
};

} // namespace ui::impl
