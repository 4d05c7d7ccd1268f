#include "platform/gdi/PictureDecoder.h"

#include "platform/gdi/Image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gdi::detail {

namespace {

// Bounds-checked reads of the input.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Size() const { return m_size; }
    bool Has(size_t offset, size_t length) const {
        return offset <= m_size && length <= m_size - offset;
    }
    uint8_t At(size_t offset) const { return m_data[offset]; }
    uint32_t Le16(size_t o) const { return m_data[o] | (m_data[o + 1] << 8); }
    uint32_t Be16(size_t o) const { return (m_data[o] << 8) | m_data[o + 1]; }
    uint32_t Le32(size_t o) const {
        return static_cast<uint32_t>(m_data[o]) | (static_cast<uint32_t>(m_data[o + 1]) << 8) |
               (static_cast<uint32_t>(m_data[o + 2]) << 16) |
               (static_cast<uint32_t>(m_data[o + 3]) << 24);
    }
    uint32_t Be32(size_t o) const {
        return (static_cast<uint32_t>(m_data[o]) << 24) |
               (static_cast<uint32_t>(m_data[o + 1]) << 16) |
               (static_cast<uint32_t>(m_data[o + 2]) << 8) | static_cast<uint32_t>(m_data[o + 3]);
    }
    bool Matches(size_t offset, const char* bytes, size_t length) const {
        return Has(offset, length) && std::memcmp(m_data + offset, bytes, length) == 0;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

long long Magnitude(uint32_t value) {
    auto v = static_cast<long long>(static_cast<int32_t>(value));
    return v < 0 ? -v : v;
}

// The header chunk comes first, 13 bytes long and whole with its checksum.
bool PngDimensions(const Bytes& b, size_t start, long long& w, long long& h) {
    constexpr size_t kHeaderChunkEnd = 8 + 8 + 13 + 4;
    if (!b.Matches(start, kPngSignature, 8) || !b.Matches(start + 12, "IHDR", 4) ||
        !b.Has(start, kHeaderChunkEnd) || b.Be32(start + 8) != 13) {
        return false;
    }
    w = b.Be32(start + 16);
    h = b.Be32(start + 20);
    return true;
}

// A PNG is whole when its chunks lead to the end chunk; the decoder would take a cut one.
bool PngComplete(const Bytes& b) {
    size_t pos = 8;
    while (b.Has(pos, 12)) {
        size_t length = b.Be32(pos);
        if (b.Matches(pos + 4, "IEND", 4))
            return true;
        if (length > b.Size())
            return false;
        pos += 12 + length;
    }
    return false;
}

// What a device-independent bitmap's header announces, as the decoder reads it.
struct DibHeader {
    uint32_t size = 0; // of the header
    long long width = 0;
    long long height = 0; // rows of the whole bitmap (an icon's counts its mask too)
    uint32_t depth = 0;
    uint32_t compression = 0;
    uint64_t colors = 0; // palette entries
    uint32_t paletteEntryBytes = 4;
    uint32_t maskBytes = 0; // colour masks after a 40-byte header
};

// The bytes from the start of the header to the end of its masks and palette.
uint64_t DibHeaderEnd(const DibHeader& dib) {
    return uint64_t(dib.size) + dib.maskBytes + dib.colors * dib.paletteEntryBytes;
}

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// Reads the header at `header` and checks each field: a header size the format defines, wholly
// present; a depth the format defines; a compression that fits the depth; a palette no larger
// than the depth allows (2^depth entries); the header, palette and masks within the input. All
// in 64 bits: the decoder sizes its buffers by these fields before it looks further.
bool ReadDibHeader(const Bytes& b, size_t header, DibHeader& dib) {
    if (!b.Has(header, 4))
        return false;
    dib.size = b.Le32(header);
    static constexpr uint32_t kHeaderSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), dib.size) ==
            std::end(kHeaderSizes) ||
        !b.Has(header, dib.size))
        return false;
    uint64_t colorsUsed = 0;
    if (dib.size == 12) {
        dib.width = b.Le16(header + 4);
        dib.height = b.Le16(header + 6);
        dib.depth = b.Le16(header + 10);
        dib.paletteEntryBytes = 3;
    } else {
        dib.width = Magnitude(b.Le32(header + 4));
        dib.height = Magnitude(b.Le32(header + 8));
        dib.depth = b.Le16(header + 14);
        if (dib.size >= 40) {
            dib.compression = b.Le32(header + 16);
            colorsUsed = b.Le32(header + 32);
        }
    }
    static constexpr uint32_t kDepths[] = {1, 4, 8, 16, 24, 32};
    if (std::find(std::begin(kDepths), std::end(kDepths), dib.depth) == std::end(kDepths))
        return false;
    const bool fits = dib.compression == kBiRgb || (dib.compression == kBiRle8 && dib.depth == 8) ||
                      (dib.compression == kBiRle4 && dib.depth == 4) ||
                      (dib.compression == kBiBitfields && (dib.depth == 16 || dib.depth == 32));
    if (!fits)
        return false;
    const uint64_t mostColors = uint64_t(1) << dib.depth;
    if (colorsUsed > mostColors)
        return false;
    // Up to 8 bits a pixel indexes the palette, whose size 0 means all the depth allows; above,
    // a palette is optional.
    dib.colors = colorsUsed != 0 || dib.depth > 8 ? colorsUsed : mostColors;
    if (dib.compression == kBiBitfields && dib.size == 40)
        dib.maskBytes = 12;
    return b.Has(header, DibHeaderEnd(dib));
}

bool BmpDimensions(const Bytes& b, long long& w, long long& h) {
    constexpr size_t kFileHeader = 14;
    DibHeader dib;
    if (!b.Has(0, kFileHeader) || !ReadDibHeader(b, kFileHeader, dib))
        return false;
    // The pixels lie between the end of the palette and the end of the input, and they are all
    // there for an uncompressed bitmap (the last row may lack its padding).
    const uint64_t pixels = b.Le32(10);
    if (pixels < kFileHeader + DibHeaderEnd(dib) || pixels > b.Size())
        return false;
    if (dib.compression == kBiRgb || dib.compression == kBiBitfields) {
        const uint64_t rowBits = uint64_t(dib.width) * dib.depth;
        const uint64_t stride = (rowBits + 31) / 32 * 4;
        const uint64_t rows = uint64_t(dib.height);
        uint64_t before = 0; // the bytes of the rows before the last
        if (rows > 0 && (__builtin_mul_overflow(stride, rows - 1, &before) ||
                         before + (rowBits + 7) / 8 > b.Size() - pixels))
            return false;
    }
    w = dib.width;
    h = dib.height;
    return true;
}

bool JpegDimensions(const Bytes& b, long long& w, long long& h) {
    size_t pos = 2;
    while (b.Has(pos, 4)) {
        if (b.At(pos) != 0xFF)
            return false;
        uint8_t marker = b.At(pos + 1);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false; // the image ends or its data starts without a frame header
        uint32_t length = b.Be16(pos + 2);
        if (length < 2)
            return false;
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The frame header is whole and as long as its components make it.
            if (!b.Has(pos + 2, length) || length < 8)
                return false;
            const uint32_t components = b.At(pos + 9);
            if (components == 0 || components > 4 || length != 8 + 3 * components)
                return false;
            h = b.Be16(pos + 5);
            w = b.Be16(pos + 7);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}

// Skips GIF data sub-blocks; false when they run past the end.
bool SkipSubBlocks(const Bytes& b, size_t& pos) {
    while (b.Has(pos, 1)) {
        uint8_t length = b.At(pos++);
        if (length == 0)
            return true;
        pos += length;
    }
    return false;
}

// Walks the GIF's blocks: the largest extent of the screen and its frames, and where the first
// frame's data ends (0 when there is no complete frame).
bool GifLayout(const Bytes& b, long long& w, long long& h, size_t& firstFrameEnd) {
    if (!b.Has(6, 7))
        return false;
    w = b.Le16(6);
    h = b.Le16(8);
    firstFrameEnd = 0;
    uint8_t packed = b.At(10);
    size_t pos = 13;
    if (packed & 0x80)
        pos += 3u * (1u << ((packed & 7) + 1));
    if (pos > b.Size()) // the global palette is cut
        return false;
    while (b.Has(pos, 1)) {
        uint8_t block = b.At(pos);
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            pos += 2;
            if (!SkipSubBlocks(b, pos))
                break;
            continue;
        }
        if (block != 0x2C || !b.Has(pos, 10))
            break;
        w = std::max<long long>(w, b.Le16(pos + 1) + b.Le16(pos + 5));
        h = std::max<long long>(h, b.Le16(pos + 3) + b.Le16(pos + 7));
        uint8_t local = b.At(pos + 9);
        pos += 10;
        if (local & 0x80)
            pos += 3u * (1u << ((local & 7) + 1));
        pos += 1; // LZW code size
        if (!SkipSubBlocks(b, pos))
            break;
        if (firstFrameEnd == 0)
            firstFrameEnd = pos;
    }
    return true;
}

// Each entry's image lies within the input: a PNG, or a bitmap whose header, palette and masks
// are all there (the decoder reads the 40-byte header and the palette of the entry it picks).
bool IcoDimensions(const Bytes& b, long long& w, long long& h) {
    if (!b.Has(0, 6) || b.Le16(0) != 0 || b.Le16(2) != 1)
        return false;
    uint32_t count = b.Le16(4);
    if (count == 0 || count > 256)
        return false;
    w = h = 0;
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = 6 + 16 * i;
        if (!b.Has(entry, 16))
            return false;
        const size_t offset = b.Le32(entry + 12);
        if (!b.Has(offset, b.Le32(entry + 8)))
            return false;
        long long entryW = b.At(entry) ? b.At(entry) : 256;
        long long entryH = b.At(entry + 1) ? b.At(entry + 1) : 256;
        long long imageW = 0;
        long long imageH = 0;
        DibHeader dib;
        if (PngDimensions(b, offset, imageW, imageH)) {
            entryW = std::max(entryW, imageW);
            entryH = std::max(entryH, imageH);
        } else if (ReadDibHeader(b, offset, dib) && dib.size >= 40) {
            entryW = std::max(entryW, dib.width);
            entryH = std::max(entryH, dib.height / 2); // the image and its mask
        } else {
            return false;
        }
        w = std::max(w, entryW);
        h = std::max(h, entryH);
    }
    return true;
}

const char* LoaderName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Ico:
        return "ico";
    default:
        return nullptr;
    }
}

std::shared_ptr<Image> FromPixbuf(GdkPixbuf* pixbuf) {
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
        return nullptr;
    }
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (channels != (alpha ? 4 : 3))
        return nullptr;
    auto image = Image::Create(width, height, alpha);
    if (!image)
        return nullptr;
    cairo_surface_t* surface = image->Surface();
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    int targetStride = cairo_image_surface_get_stride(surface);
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        const guchar* in = source + static_cast<size_t>(y) * sourceStride;
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            uint32_t a = alpha ? in[3] : 255;
            // Premultiplied, as cairo keeps pixels.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = (a << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) |
                     premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return image;
}

} // namespace

PictureFormat SniffPictureFormat(const uint8_t* data, size_t size) {
    Bytes b(data, size);
    if (b.Matches(0, kPngSignature, 8))
        return PictureFormat::Png;
    if (b.Matches(0, "\xFF\xD8\xFF", 3))
        return PictureFormat::Jpeg;
    if (b.Matches(0, "GIF87a", 6) || b.Matches(0, "GIF89a", 6))
        return PictureFormat::Gif;
    if (b.Matches(0, "BM", 2))
        return PictureFormat::Bmp;
    if (b.Matches(0, "\0\0\1\0", 4))
        return PictureFormat::Ico;
    return PictureFormat::Unknown;
}

bool ReadPictureDimensions(PictureFormat format, const uint8_t* data, size_t size, long long& width,
                           long long& height) {
    Bytes b(data, size);
    size_t firstFrameEnd = 0;
    switch (format) {
    case PictureFormat::Png:
        return PngDimensions(b, 0, width, height);
    case PictureFormat::Bmp:
        return BmpDimensions(b, width, height);
    case PictureFormat::Jpeg:
        return JpegDimensions(b, width, height);
    case PictureFormat::Gif:
        return GifLayout(b, width, height, firstFrameEnd);
    case PictureFormat::Ico:
        return IcoDimensions(b, width, height);
    default:
        return false;
    }
}

std::shared_ptr<Image> DecodePicture(const uint8_t* data, size_t size, PictureFormat& format) {
    format = SniffPictureFormat(data, size);
    const char* loaderName = LoaderName(format);
    if (!loaderName || size > kMaxPictureBytes)
        return nullptr;
    long long width = 0;
    long long height = 0;
    if (!ReadPictureDimensions(format, data, size, width, height))
        return nullptr;
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide ||
        width * height > Image::kMaxPixels ||
        width * height > std::max(kPixelsWithoutBacking, kMaxPixelsPerByte * static_cast<long long>(size))) {
        return nullptr;
    }
    if (format == PictureFormat::Png && !PngComplete(Bytes(data, size)))
        return nullptr;
    // Of a GIF only the first frame is decoded: the data up to its end, then the trailer.
    std::vector<uint8_t> firstFrame;
    if (format == PictureFormat::Gif) {
        size_t end = 0;
        GifLayout(Bytes(data, size), width, height, end);
        if (end == 0)
            return nullptr;
        firstFrame.assign(data, data + end);
        firstFrame.push_back(0x3B);
        data = firstFrame.data();
        size = firstFrame.size();
    }

    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loaderName, &error);
    if (!loader) {
        g_clear_error(&error);
        return nullptr;
    }
    bool written = gdk_pixbuf_loader_write(loader, data, size, &error);
    g_clear_error(&error);
    bool closed = gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    std::shared_ptr<Image> image;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (written && closed && pixbuf)
        image = FromPixbuf(pixbuf);
    g_object_unref(loader);
    return image;
}

} // namespace gdi::detail
