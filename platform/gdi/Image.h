// Pixel images: 32-bit premultiplied ARGB, the pixels of bitmaps and of decoded pictures, and the
// copies that recordings keep of what was copied onto them.
#pragma once

#include "platform/base/Types.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace gdi {

class Image {
public:
    // Largest side and area accepted; outside input beyond them is refused, not allocated.
    static constexpr int kMaxSide = 32767;
    static constexpr long long kMaxPixels = 100'000'000;

    // A transparent image (opaque black without alpha), or null when the size is not positive or
    // beyond the limits.
    static std::shared_ptr<Image> Create(int width, int height, bool alpha = true);
    // Takes over a cairo image surface (ARGB32 or RGB24); null when it is not one.
    static std::shared_ptr<Image> Adopt(cairo_surface_t* surface);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool HasAlpha() const;
    // The colour at a pixel, un-premultiplied; CLR_INVALID (0xFFFFFFFF) outside the image.
    COLORREF Pixel(int x, int y) const;
    BYTE Alpha(int x, int y) const;
    // A copy of a part of the image (clipped to it); null when nothing of it is inside.
    std::shared_ptr<Image> Copy(const RECT& part) const;
    // Writes a PNG file through a temporary file in the same folder.
    bool SavePng(const char* path) const;

    cairo_surface_t* Surface() const { return m_surface; }

private:
    explicit Image(cairo_surface_t* surface);
    cairo_surface_t* m_surface;
    int m_width;
    int m_height;
};

} // namespace gdi
