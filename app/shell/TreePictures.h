// The navigation tree's pictures, one per node image of NodeLook.h: a project, folders, towers,
// tables, the terrain and project items, each kind in its fill colour (greyed when left out of
// the sums, lighter when selected), drawn at the screen's scale (gdi/Sketch.h).
#pragma once

#include <memory>

namespace gdi {
class Image;
}

// The pictures side by side, each of ScaleForScreen(kTreePictureSide) pixels square.
constexpr int kTreePictureSide = 16;
std::shared_ptr<gdi::Image> TreePictureStrip();
