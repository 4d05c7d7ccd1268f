// Small window helpers of the report modules' dialogs.
#pragma once

#include "platform/ui/Window.h"

namespace FVReuse {

// Makes a combo box's drop-down show itemCount items: the combo's window grows by item height x
// itemCount + 2 pixels and is moved there (in its parent's client coordinates) and repainted.
// A null combo does nothing.
void SetComboDropHeight(HWND combo, int itemCount);

// The rectangle of the dialog's control in the dialog's client coordinates; empty when the
// dialog has no control of the id.
RECT DialogItemRect(HWND dialog, int id);

} // namespace FVReuse
