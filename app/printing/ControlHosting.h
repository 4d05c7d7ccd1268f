// Controls hosted in a dialog of the application (the engine's viewers, the report designer):
// created by ProgID with their persisted properties, placed in dialog units, and given the
// dialog's control id.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ControlHost.h"
#include "platform/ui/Messages.h"

#include <utility>
#include <vector>

// A hosted control as the dialog places it: its class, id, place in dialog units and the
// persisted properties it starts with.
struct ControlPlacement {
    const char* progId;
    int id;
    RECT place;
    std::vector<std::pair<const char*, int>> properties;
};

// Creates the control by ProgID and places it in the dialog; null when its server is missing.
CComPtr<IHostedControl> HostControlByProgId(HWND dialog, const ControlPlacement& control);
// The hosted control's window, or null.
HWND ControlWindow(IHostedControl* hosted);
