#include "GdiTestSupport.h"

#include "platform/com/Stream.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PictureDecoder.h"
#include "platform/gdi/PictureObject.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace gdi::test;
using Bytes = std::vector<BYTE>;

constexpr int kWidth = 192; // two inches at 96 pixels per inch
constexpr int kHeight = 96;

// The test picture: red on the left half, blue on the right.
bool IsLeft(int x) {
    return x < kWidth / 2;
}

Bytes Encode(const char* type) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kWidth, kHeight);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            guchar* p = pixels + y * stride + x * 3;
            p[0] = IsLeft(x) ? 255 : 0;
            p[1] = 0;
            p[2] = IsLeft(x) ? 0 : 255;
        }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
    g_object_unref(pixbuf);
    g_clear_error(&error);
    Bytes bytes;
    if (saved)
        bytes.assign(buffer, buffer + size);
    g_free(buffer);
    return bytes;
}

// gdk-pixbuf writes no GIF: a two-colour GIF whose LZW codes stay three bits wide, with a clear
// code before every two pixels.
Bytes EncodeGif() {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', kWidth & 0xFF, kWidth >> 8, kHeight, 0, 0x80, 0, 0};
    gif.insert(gif.end(), {255, 0, 0, 0, 0, 255}); // red, blue
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, kWidth & 0xFF, kWidth >> 8, kHeight, 0, 0, 2});
    std::vector<int> codes;
    for (int i = 0; i < kWidth * kHeight; i += 2) {
        codes.push_back(4);
        codes.push_back(IsLeft(i % kWidth) ? 0 : 1);
        codes.push_back(IsLeft((i + 1) % kWidth) ? 0 : 1);
    }
    codes.push_back(5);
    Bytes data;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= static_cast<uint32_t>(code) << count;
        count += 3;
        for (; count >= 8; count -= 8, bits >>= 8)
            data.push_back(static_cast<BYTE>(bits & 0xFF));
    }
    if (count > 0)
        data.push_back(static_cast<BYTE>(bits));
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        gif.push_back(static_cast<BYTE>(n));
        gif.insert(gif.end(), data.begin() + static_cast<long>(i),
                   data.begin() + static_cast<long>(i + n));
    }
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

// An 8-bit bitmap of kWidth x 2 pixels with a palette of two colours (red, blue) and the test
// picture's halves; the header fields that size the decoder's buffers are given.
Bytes PaletteBmp(uint32_t colorsUsed = 2, uint32_t pixelOffset = 14 + 40 + 2 * 4) {
    constexpr uint32_t kRows = 2;
    Bytes bmp;
    auto put16 = [&](uint32_t v) { bmp.insert(bmp.end(), {BYTE(v), BYTE(v >> 8)}); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    bmp.insert(bmp.end(), {'B', 'M'});
    put32(14 + 40 + 8 + kWidth * kRows); // file size
    put32(0);
    put32(pixelOffset);
    put32(40);
    put32(kWidth);
    put32(kRows);
    put16(1);
    put16(8);
    put32(0); // no compression
    put32(kWidth * kRows);
    put32(0), put32(0);
    put32(colorsUsed);
    put32(0);
    bmp.insert(bmp.end(), {0, 0, 255, 0, 255, 0, 0, 0}); // red, blue as blue-green-red-0
    for (uint32_t y = 0; y < kRows; ++y) {
        for (int x = 0; x < kWidth; ++x)
            bmp.push_back(IsLeft(x) ? 0 : 1);
    }
    return bmp;
}

// A GIF of one red pixel at the top left of a logical screen of the given size.
Bytes OnePixelGif(int screenWidth, int screenHeight) {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif.insert(gif.end(), {BYTE(screenWidth), BYTE(screenWidth >> 8), BYTE(screenHeight),
                           BYTE(screenHeight >> 8), 0x80, 0, 0});
    gif.insert(gif.end(), {255, 0, 0, 0, 0, 255});
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
    gif.insert(gif.end(), {2, 0x44, 0x01, 0, 0x3B}); // clear, pixel 0, end in 3-bit codes
    return gif;
}

class OwnedPicture {
public:
    ~OwnedPicture() {
        if (p)
            p->Release();
    }
    IPicture* p = nullptr;
};

HRESULT Load(const Bytes& bytes, OwnedPicture& picture) {
    return gdi::LoadPicture(bytes.data(), bytes.size(), IID_IPicture,
                            reinterpret_cast<void**>(&picture.p));
}

TEST(PictureObjectTest, EveryFormatLoadsAndReportsItsSize) {
    struct Case {
        const char* name;
        Bytes bytes;
        SHORT type;
    };
    const Case cases[] = {
        {"png", Encode("png"), PICTYPE_BITMAP}, {"jpeg", Encode("jpeg"), PICTYPE_BITMAP},
        {"bmp", Encode("bmp"), PICTYPE_BITMAP}, {"ico", Encode("ico"), PICTYPE_ICON},
        {"gif", EncodeGif(), PICTYPE_BITMAP},
    };
    // A small picture needs few bytes.
    OwnedPicture onePixel;
    EXPECT_EQ(Load(OnePixelGif(1, 1), onePixel), S_OK);
    // A palette bitmap with exactly the fields its bytes back loads too.
    OwnedPicture palette;
    ASSERT_EQ(Load(PaletteBmp(), palette), S_OK);
    auto paletteImage = gdi::PictureImage(palette.p);
    ASSERT_TRUE(paletteImage);
    EXPECT_EQ(paletteImage->Pixel(10, 1), RGB(255, 0, 0));
    EXPECT_EQ(paletteImage->Pixel(180, 0), RGB(0, 0, 255));

    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        OwnedPicture picture;
        ASSERT_EQ(Load(c.bytes, picture), S_OK) << c.name;
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        SHORT type = 0;
        picture.p->get_Width(&width);
        picture.p->get_Height(&height);
        picture.p->get_Type(&type);
        EXPECT_EQ(width, 5080) << c.name;
        EXPECT_EQ(height, 2540) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        auto image = gdi::PictureImage(picture.p);
        ASSERT_TRUE(image) << c.name;
        EXPECT_GT(GetRValue(image->Pixel(10, 50)), 200) << c.name;
        EXPECT_GT(GetBValue(image->Pixel(180, 50)), 200) << c.name;
        EXPECT_LT(GetRValue(image->Pixel(180, 50)), 60) << c.name;
    }
}

TEST(PictureObjectTest, KeepsTheBytesItWasLoadedFrom) {
    Bytes png = Encode("png");
    IStream* in = nullptr;
    ASSERT_EQ(CreateStreamOnMemory(png.data(), static_cast<ULONG>(png.size()), &in), S_OK);
    OwnedPicture picture;
    ASSERT_EQ(OleLoadPicture(in, 0, FALSE, IID_IPicture, reinterpret_cast<void**>(&picture.p)),
              S_OK);
    in->Release();

    IStream* out = nullptr;
    CreateStreamOnMemory(nullptr, 0, &out);
    LONG size = 0;
    ASSERT_EQ(picture.p->SaveAsFile(out, TRUE, &size), S_OK);
    EXPECT_EQ(size, static_cast<LONG>(png.size()));
    out->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    Bytes saved(png.size() + 10);
    ULONG read = 0;
    out->Read(saved.data(), static_cast<ULONG>(saved.size()), &read);
    saved.resize(read);
    EXPECT_EQ(saved, png);
    out->Release();

    // The dispatch interface answers the same sizes.
    IPictureDisp* disp = nullptr;
    ASSERT_EQ(picture.p->QueryInterface(&disp), S_OK);
    VARIANT width;
    EXPECT_EQ(InvokeDispatch(disp, DISPID_PICT_WIDTH, DISPATCH_PROPERTYGET, {}, &width), S_OK);
    EXPECT_EQ(width.vt, VT_I4);
    EXPECT_EQ(width.lVal, 5080);
    disp->Release();
}

TEST(PictureObjectTest, HostileBytesFailCleanly) {
    Bytes png = Encode("png");
    Bytes huge = png;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0; // 100000 wide
    Bytes svg = {'<', 's', 'v', 'g', '/', '>'};
    Bytes tiff = {'I', 'I', '*', 0, 8, 0, 0, 0};
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes headerOnly(png.begin(), png.begin() + 20);
    // Header fields the bytes do not back: pixels far past the end of a 54-byte file; a palette
    // count beyond 256 entries whose size in bytes wraps past 32 bits; pixel rows cut short.
    Bytes farPixels = Encode("bmp");
    farPixels.resize(54);
    farPixels[10] = 0x36, farPixels[11] = 0, farPixels[12] = 0, farPixels[13] = 0x80;
    Bytes wrappingPalette = PaletteBmp(0xFF019696);
    Bytes pixelsBeforePalette = PaletteBmp(2, 14 + 40);
    Bytes cutRows = PaletteBmp();
    cutRows.resize(cutRows.size() - kWidth);
    // An icon whose bitmap announces a palette of half a billion entries.
    Bytes hugeIconPalette = Encode("ico");
    const size_t dib = hugeIconPalette[18] | hugeIconPalette[19] << 8;
    hugeIconPalette[dib + 32] = 0xFF, hugeIconPalette[dib + 33] = 0xFF;
    hugeIconPalette[dib + 34] = 0xFF, hugeIconPalette[dib + 35] = 0x1F;
    // Megapixels that a few bytes announce.
    Bytes screenWithoutPixels = OnePixelGif(2000, 1000);
    // These are refused by their headers, before the decoder sees them.
    for (const Bytes* bytes :
         {&farPixels, &wrappingPalette, &pixelsBeforePalette, &cutRows, &hugeIconPalette}) {
        long long width = 0;
        long long height = 0;
        EXPECT_FALSE(gdi::detail::ReadPictureDimensions(
            gdi::detail::SniffPictureFormat(bytes->data(), bytes->size()), bytes->data(),
            bytes->size(), width, height));
    }
    for (const Bytes* bytes :
         {&huge, &svg, &tiff, &truncated, &headerOnly, &farPixels, &wrappingPalette,
          &pixelsBeforePalette, &cutRows, &hugeIconPalette, &screenWithoutPixels}) {
        OwnedPicture picture;
        EXPECT_EQ(Load(*bytes, picture), CTL_E_INVALIDPICTURE);
        EXPECT_EQ(picture.p, nullptr);
    }
    OwnedPicture none;
    EXPECT_EQ(gdi::LoadPicture(nullptr, 0, IID_IPicture, reinterpret_cast<void**>(&none.p)),
              CTL_E_INVALIDPICTURE);
    // The seed corpus of the fuzz target loads or fails without harm.
    for (const auto& entry : std::filesystem::directory_iterator(LOMB_PICTURE_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        OwnedPicture picture;
        HRESULT hr = Load(bytes, picture);
        bool hostile = entry.path().filename().string().rfind("seed.", 0) != 0;
        EXPECT_EQ(FAILED(hr), hostile) << entry.path();
    }
}

// Render's source is in HIMETRIC measured upwards from the bottom of the picture.
TEST(PictureObjectTest, RendersTheSourceRectangleIntoTheDestination) {
    OwnedPicture picture;
    ASSERT_EQ(Load(Encode("png"), picture), S_OK);
    OwnedDC dc(gdi::CreateRecordingDC());
    SetWindowOrgEx(dc, -10, 0, nullptr);
    // The whole picture upright at half size.
    ASSERT_EQ(picture.p->Render(dc, 0, 0, 96, 48, 0, 2540, 5080, -2540, nullptr), S_OK);
    // Its left half: 2540 HIMETRIC wide from the left.
    picture.p->Render(dc, 0, 0, 96, 96, 0, 2540, 2540, -2540, nullptr);
    // Upside down.
    picture.p->Render(dc, 0, 0, 192, 96, 0, 0, 5080, 2540, nullptr);
    const auto& records = RecordedDrawing(dc);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].call, "Render");
    EXPECT_EQ(records[0].Picture()->dest, (gdi::RectD{10, 0, 106, 48}));
    EXPECT_EQ(records[0].Picture()->source, (gdi::RectD{0, 0, 192, 96}));
    EXPECT_EQ(records[1].Picture()->source, (gdi::RectD{0, 0, 96, 96}));
    EXPECT_EQ(records[2].Picture()->source, (gdi::RectD{0, 96, 192, 0}));

    // Into pixels: the left half scaled up fills the destination with red.
    OwnedDC memory(CreateCompatibleDC(nullptr));
    OwnedObject bitmap(CreateCompatibleBitmap(memory, 100, 50));
    SelectObject(memory, bitmap.get());
    picture.p->Render(memory, 0, 0, 100, 50, 0, 2540, 2540, -2540, nullptr);
    EXPECT_EQ(GetPixel(memory, 99, 25), RGB(255, 0, 0));
    picture.p->Render(memory, 0, 0, 100, 50, 0, 2540, 5080, -2540, nullptr);
    EXPECT_EQ(GetPixel(memory, 5, 25), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 95, 25), RGB(0, 0, 255));
    EXPECT_EQ(picture.p->Render(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, nullptr), E_INVALIDARG);
}

} // namespace
