// POSITION: the opaque place of an element in a list, as the framework's lists and the controls
// that enumerate selections hand it out. nullptr means "no further element".
#pragma once

struct ListPositionTag;
using POSITION = ListPositionTag*;
