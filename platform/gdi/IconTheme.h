// Pictures of the desktop's icon themes (the freedesktop icon theme layout), found by icon name
// and size in the "icons" folder of each XDG data folder ($XDG_DATA_HOME, then $XDG_DATA_DIRS):
// the theme asked for first, then "hicolor", the themes' common fallback. A theme's PNG of the
// size asked is taken, else its nearest larger one (else its largest) scaled to that size. The
// files come from outside: they are bounded in size and decoded by the picture decoder.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gdi {

class Image;

// The theme the program's pictures come from (the Tango theme, public domain).
inline constexpr const char* kProgramIconTheme = "Tango";

// The icon as a size x size picture with alpha; null when no theme has it. Pictures are kept for
// later calls.
std::shared_ptr<Image> LoadThemeIcon(const std::string& name, int size,
                                     const std::string& theme = kProgramIconTheme);

// A strip of pictures, one per name, each cellWidth x cellHeight: the named icon centred at the
// cell's smaller side, or for an empty name, or one no theme has, the same cell of the given
// strip (which may be null), stretched to the cell when the given strip's cells are smaller. Null
// when the strip cannot be made.
std::shared_ptr<Image> ThemedStrip(const std::shared_ptr<Image>& images, int cellWidth,
                                   int cellHeight, const std::vector<std::string>& names,
                                   const std::string& theme = kProgramIconTheme);

} // namespace gdi
