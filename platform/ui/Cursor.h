// Mouse cursors: the standard shapes by IDC_ id, the program's own cursors by resource id, and the
// cursor currently shown. A presenter shows the cursor that SetCursor chose.
#pragma once

#include "platform/ui/Window.h"

struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;

// Standard cursor ids, as LoadCursor(nullptr, IDC_...) takes them.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const LPCSTR IDC_HELP = MAKEINTRESOURCE(32651);

// A standard cursor for a null instance and an IDC_ id; for a program's cursor resource id (any
// instance), the standard shape registered for it (ui::MapCursorResource), else the arrow.
// Named resources give the arrow.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Shows the cursor (nullptr hides it) and returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Counts shows minus hides; the cursor is shown while the count is 0 or more.
int ShowCursor(BOOL show);
BOOL DestroyCursor(HCURSOR cursor);

namespace ui {

// The shapes drag and drop shows by default for the effect under the pointer (none shows IDC_NO).
inline const LPCSTR IDC_DRAGMOVE = MAKEINTRESOURCE(32760);
inline const LPCSTR IDC_DRAGCOPY = MAKEINTRESOURCE(32761);
inline const LPCSTR IDC_DRAGLINK = MAKEINTRESOURCE(32762);

// The standard shape (IDC_ id) that stands for a program's cursor resource, e.g. the split-bar
// cursors as IDC_SIZEWE and IDC_SIZENS.
void MapCursorResource(WORD resourceId, LPCSTR standardId);
// The IDC_ id a cursor handle shows (IDC_ARROW for unknown handles), for presenters and tests.
WORD CursorShape(HCURSOR cursor);

} // namespace ui
