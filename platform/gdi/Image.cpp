/*
 * Wraps a cairo image surface as a picture with one owner, and reads, copies and saves its pixels.
 * An object comes only from Create or Adopt, which check size and surface first, so the other
 * methods can rely on a valid surface of 32-bit pixels. Drawing is done from outside through the
 * surface, which is why each method that reads pixels flushes it first.
 */
#include "platform/gdi/Image.h"

#include "platform/base/File.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>

namespace gdi {

namespace {

// The area limit bites before the side limit for large pictures: 20000 x 5001 has both sides in
// range but is refused.
bool SizeAccepted(int width, int height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           static_cast<long long>(width) * height <= Image::kMaxPixels;
}

// Called from within cairo, which is C code: an exception must not pass through it, so it is
// turned into a status that ends the writing.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<CFile*>(closure)->Write(data, length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const CException&) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

} // namespace

// Takes over the caller's reference to the surface; the destructor gives it back.
Image::Image(cairo_surface_t* surface)
    : m_surface(surface), m_width(cairo_image_surface_get_width(surface)),
      m_height(cairo_image_surface_get_height(surface)) {}

Image::~Image() {
    cairo_surface_destroy(m_surface);
}

std::shared_ptr<Image> Image::Create(int width, int height, bool alpha) {
    if (!SizeAccepted(width, height))
        return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns an error surface rather than null, so the status has to be asked
    // for.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface));
}

// Ownership passes in every case: a refused surface is destroyed here, so the caller must not use
// or destroy it afterwards.
std::shared_ptr<Image> Image::Adopt(cairo_surface_t* surface) {
    if (!surface)
        return nullptr;
    bool usable = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                  cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                  (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ||
                   cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) &&
                  SizeAccepted(cairo_image_surface_get_width(surface),
                               cairo_image_surface_get_height(surface));
    if (!usable) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface));
}

bool Image::HasAlpha() const {
    return cairo_image_surface_get_format(m_surface) == CAIRO_FORMAT_ARGB32;
}

COLORREF Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    cairo_surface_flush(m_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    // Cairo stores a pixel as a 32-bit word in the machine's byte order, so it is read whole and
    // taken apart by shifts.
    uint32_t argb;
    std::memcpy(&argb, row + x * 4, 4);
    // Without alpha the top byte is not defined, so it is not read.
    unsigned a = HasAlpha() ? argb >> 24 : 255;
    if (a == 0)
        return RGB(0, 0, 0);
    // Undoes the premultiplying, rounded to nearest: a stored 64 at alpha 128 gives (64 * 255 +
    // 64) / 128 = 128. The minimum catches a channel stored larger than its alpha.
    auto channel = [a](uint32_t c) {
        return static_cast<BYTE>(std::min(255u, (c * 255 + a / 2) / a));
    };
    return RGB(channel((argb >> 16) & 0xFF), channel((argb >> 8) & 0xFF), channel(argb & 0xFF));
}

BYTE Image::Alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    if (!HasAlpha())
        return 255;
    cairo_surface_flush(m_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    uint32_t argb;
    std::memcpy(&argb, row + x * 4, 4);
    return static_cast<BYTE>(argb >> 24);
}

std::shared_ptr<Image> Image::Copy(const RECT& part) const {
    int left = std::max<int>(part.left, 0);
    int top = std::max<int>(part.top, 0);
    int right = std::min<int>(part.right, m_width);
    int bottom = std::min<int>(part.bottom, m_height);
    // A part wholly outside gives a width or height of zero or less, which Create refuses; that is
    // where the null comes from.
    auto copy = Create(right - left, bottom - top, HasAlpha());
    if (!copy)
        return nullptr;
    cairo_surface_flush(m_surface);
    cairo_t* cr = cairo_create(copy->m_surface);
    // SOURCE replaces the pixels, alpha included, instead of blending them onto the new image.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, -left, -top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy->m_surface);
    return copy;
}

bool Image::SavePng(const char* path) const {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    cairo_surface_flush(m_surface);
    if (cairo_surface_write_to_png_stream(m_surface, WriteToFile, &file) != CAIRO_STATUS_SUCCESS) {
        file.Abort();
        return false;
    }
    // Closing can still fail after all the data was written, so success is reported only after it.
    try {
        file.Close();
    } catch (const CException&) {
        return false;
    }
    return true;
}

} // namespace gdi
