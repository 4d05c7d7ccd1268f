// The desktop's settings that the X server keeps for its clients: the resource string of the
// root window (RESOURCE_MANAGER, as xrdb loads it), lines of "name: value" with "!" comments.
// Desktops put their scale there as Xft.dpi (144 for 150 %, 192 for 200 %).
#pragma once

#include <string_view>

namespace ui {

// The dots per inch the resources give the screen (Xft.dpi, a decimal number rounded to whole
// dots), or 96 when they give none, give something that is not a number, or a number outside
// 48..480. The text comes from another program and may be anything.
int ScreenDpiFromResources(std::string_view resources);

} // namespace ui
