// The engine's viewer controls hosted in a dialog of the application: created by ProgID with
// their persisted properties, placed in dialog units, and given the dialog's control id.
#pragma once

#include "platform/com/ControlHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Messages.h"

#include <utility>
#include <vector>

// A hosted viewer as the dialog places it: its class, id, place in dialog units and the
// persisted properties it starts with.
struct ViewerPlacement {
    const char* progId;
    int id;
    RECT place;
    std::vector<std::pair<const char*, int>> properties;
};

// Creates the viewer by ProgID and places it in the dialog; null when the engine is missing.
CComPtr<IHostedControl> HostViewer(HWND dialog, const ViewerPlacement& viewer);
// The hosted control's window, or null.
HWND ControlWindow(IHostedControl* hosted);
