// The keyboard state the grids' input handlers ask about.
#pragma once

#include "platform/ui/Keys.h"

// Whether the key is down as of the input message being handled.
inline bool GridKeyHeld(int key) {
    return GetKeyState(key) < 0;
}
