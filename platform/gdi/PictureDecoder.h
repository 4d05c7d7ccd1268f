// Decoding of picture files, which come from outside: only BMP, PNG, JPEG, GIF and ICO are
// accepted, recognised by their signatures, and their headers are read first: every offset,
// length and palette size they give is checked against the bytes present, and the dimensions
// against gdi::Image's limits, so that the decoder never allocates by a field the input does not
// back. gdk-pixbuf decodes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gdi {
class Image;
}

namespace gdi::detail {

enum class PictureFormat { Unknown, Bmp, Png, Jpeg, Gif, Ico };

// Inputs beyond this many bytes are refused.
constexpr size_t kMaxPictureBytes = 256u << 20;

// The pixels a picture announces must be backed by its bytes: beyond a small picture, at most
// this many pixels per byte of input, about the most that any of the five formats packs into a
// byte (deflate's 1032 to 1 over 1-bit rows). A few bytes cannot make the decoder fill a
// picture of many megapixels.
constexpr long long kPixelsWithoutBacking = 1'000'000;
constexpr long long kMaxPixelsPerByte = 8'256;

PictureFormat SniffPictureFormat(const uint8_t* data, size_t size);

// The largest width and height the file's headers announce (over all frames of a GIF and all
// images of an icon); false when the headers cannot be read or announce more than the input
// holds.
bool ReadPictureDimensions(PictureFormat format, const uint8_t* data, size_t size, long long& width,
                           long long& height);

// The first image of the file; null when the format is not accepted, the headers announce more
// than the limits or the data cannot be decoded.
std::shared_ptr<Image> DecodePicture(const uint8_t* data, size_t size, PictureFormat& format);

} // namespace gdi::detail
