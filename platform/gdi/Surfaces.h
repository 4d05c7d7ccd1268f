// Device contexts over pixels the caller provides: a cairo surface (window presenters draw windows
// through it) or an image (off-screen rendering, windows rendered to PNG).
#pragma once

#include "platform/gdi/DeviceContext.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace gdi {

class Image;

// Draws into the surface, which must outlive the context; the context's device area is
// width x height pixels from the surface's top-left corner.
HDC CreateCairoSurfaceDC(cairo_surface_t* surface, int width, int height, int dpi = kScreenDpi);
// Draws into the image, which the context keeps alive.
HDC CreateImageDC(std::shared_ptr<Image> image, int dpi = kScreenDpi);
// The pixels of a bitmap (shared, not copied); null for an invalid handle.
std::shared_ptr<Image> BitmapImage(HBITMAP bitmap);
// A bitmap over the image's pixels (shared, not copied); delete it with DeleteObject.
HBITMAP CreateBitmapFromImage(std::shared_ptr<Image> image);

} // namespace gdi
