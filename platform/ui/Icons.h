// The system's standard icons (information, warning, error, question), as message boxes and
// statics with SS_ICON show them. Their pictures come from the program's icon theme; an icon the
// theme lacks is not there (LoadIcon gives null).
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Cursor.h"

inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const LPCSTR IDI_ERROR = IDI_HAND;
inline const LPCSTR IDI_WARNING = IDI_EXCLAMATION;
inline const LPCSTR IDI_INFORMATION = IDI_ASTERISK;

// A standard icon for a null instance and an IDI_ id, at the system's icon size (SM_CXICON); the
// icons are shared and live as long as the process. Null for anything else.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Draws the icon at its size with its top-left corner at (x, y), over what is there.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

namespace ui {

// The icon's width and height; 0 x 0 for what is not an icon.
SIZE IconSize(HICON icon);

} // namespace ui
