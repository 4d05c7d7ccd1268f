/*
 * Loads picture bytes into a COM object, draws its pixels and writes the bytes back.
 * OleLoadPicture gathers a stream in chunks and LoadPicture copies a buffer; both end in
 * MakePicture, which decodes the bytes and builds a PictureObject holding the pixels and the
 * bytes. Render paints nothing itself: it emits a record that shares the pixels with the picture.
 * PictureImage reaches those pixels through a file-local interface, so an IPicture that does not
 * answer for it yields null.
 */
#include "platform/gdi/PictureObject.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PictureDecoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How the drawing layer reaches the pixels behind its own picture objects.
struct IPicturePixels : IUnknown {
    static constexpr IID iid = MakeGuid("5B0C1E2A-7D4F-4C1B-9E3A-2F6D8A4B7C10");
    using base_interface = IUnknown;
    virtual std::shared_ptr<const gdi::Image> Pixels() = 0;
};

LONG ToHimetric(int pixels) {
    // Rounds to the nearest unit: 96 pixels give 2540, and a single pixel gives 26 rather than
    // 26.46.
    return static_cast<LONG>(std::lround(pixels * 2540.0 / gdi::kScreenDpi));
}

// The image must not be null, because the getters and Render use it unchecked; MakePicture returns
// before construction when decoding fails.
class PictureObject final : public CDispatchImpl<IPicture, IPictureDisp, IPicturePixels> {
public:
    PictureObject(std::shared_ptr<const gdi::Image> image, SHORT type, std::vector<BYTE> bytes)
        : m_image(std::move(image)), m_type(type), m_bytes(std::move(bytes)) {}

    HRESULT get_Handle(OLE_HANDLE* handle) override {
        if (handle)
            *handle = 0;
        return E_NOTIMPL;
    }
    HRESULT get_hPal(OLE_HANDLE* palette) override {
        if (!palette)
            return E_POINTER;
        *palette = 0;
        return S_OK;
    }
    HRESULT get_Type(SHORT* type) override {
        if (!type)
            return E_POINTER;
        *type = m_type;
        return S_OK;
    }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (!width)
            return E_POINTER;
        *width = ToHimetric(m_image->Width());
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (!height)
            return E_POINTER;
        *height = ToHimetric(m_image->Height());
        return S_OK;
    }

    HRESULT Render(HDC handle, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                   const RECT*) override {
        auto dc = gdi::detail::FindDC(handle);
        if (!dc)
            return E_INVALIDARG;
        // An empty destination or source draws nothing and still succeeds, but only after the
        // context has been found valid.
        if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0)
            return S_OK;
        // HIMETRIC (y upwards from the bottom) to pixel columns and rows.
        double himetricWidth = ToHimetric(m_image->Width());
        double himetricHeight = ToHimetric(m_image->Height());
        // Dividing by the rounded size, not by a fixed factor, makes the full HIMETRIC extent map
        // to exactly the full pixel extent: 26 units of a one-pixel image are one pixel.
        double px = m_image->Width() / himetricWidth;
        double py = m_image->Height() / himetricHeight;
        // For a 192 x 96 image, ySrc 2540 with cySrc -2540 gives top 0 and bottom 96, upright.
        // With ySrc 0 and cySrc 2540 the top is 96 and the bottom 0, which flips it.
        gdi::RectD source{xSrc * px, (himetricHeight - ySrc) * py, (xSrc + cxSrc) * px,
                          (himetricHeight - ySrc - cySrc) * py};
        POINT origin = dc->ToDevice(x, y);
        gdi::RectD dest{double(origin.x), double(origin.y), double(origin.x) + cx,
                        double(origin.y) + cy};
        // The destination is kept upright; a mirrored one mirrors the source instead.
        if (dest.right < dest.left) {
            // From origin 100 with cx -50 the destination becomes 50 to 100, and the source edges
            // trade places.
            std::swap(dest.left, dest.right);
            std::swap(source.left, source.right);
        }
        // The source may already be upside down from a positive cySrc; a negative cy then swaps it
        // back, so the two flips cancel out.
        if (dest.bottom < dest.top) {
            std::swap(dest.top, dest.bottom);
            std::swap(source.top, source.bottom);
        }
        gdi::ImageRecord record;
        record.dest = dest;
        record.source = source;
        // The record shares ownership of the image, so the pixels stay valid even if the picture
        // is released before the record is drawn.
        record.image = m_image;
        dc->Emit(gdi::DrawingRecord{"Render", std::move(record), nullptr});
        return S_OK;
    }

    HRESULT set_hPal(OLE_HANDLE) override { return S_OK; }
    HRESULT get_CurDC(HDC* dc) override {
        if (!dc)
            return E_POINTER;
        *dc = nullptr;
        return S_OK;
    }
    HRESULT SelectPicture(HDC, HDC* dcOut, OLE_HANDLE* bitmapOut) override {
        if (dcOut)
            *dcOut = nullptr;
        if (bitmapOut)
            *bitmapOut = 0;
        return E_NOTIMPL;
    }
    HRESULT get_KeepOriginalFormat(BOOL* keep) override {
        if (!keep)
            return E_POINTER;
        *keep = TRUE;
        return S_OK;
    }
    HRESULT put_KeepOriginalFormat(BOOL) override { return S_OK; }
    HRESULT PictureChanged() override { return S_OK; }

    HRESULT SaveAsFile(IStream* stream, BOOL, LONG* size) override {
        if (!stream)
            return E_POINTER;
        ULONG written = 0;
        // Both loaders refuse more than kMaxPictureBytes (256 MiB), so the count fits ULONG here
        // and LONG below.
        HRESULT hr = stream->Write(m_bytes.data(), static_cast<ULONG>(m_bytes.size()), &written);
        if (FAILED(hr))
            return hr;
        // A stream may report success after a short write; that counts as a full medium, and *size
        // is left untouched.
        if (written != m_bytes.size())
            return STG_E_MEDIUMFULL;
        if (size)
            *size = static_cast<LONG>(m_bytes.size());
        return S_OK;
    }

    HRESULT get_Attributes(DWORD* attributes) override {
        if (!attributes)
            return E_POINTER;
        *attributes = m_image->HasAlpha() ? PICTURE_TRANSPARENT : 0;
        return S_OK;
    }

    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        // Tests the bit rather than equality, since callers may combine the property-get flag with
        // others.
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        if (!result)
            return E_POINTER;
        // VariantInit frees nothing, so the variant passed in must not own a value. For an unknown
        // member it stays VT_EMPTY.
        VariantInit(result);
        switch (member) {
        case DISPID_PICT_TYPE:
            result->vt = VT_I2;
            return get_Type(&result->iVal);
        case DISPID_PICT_WIDTH:
            result->vt = VT_I4;
            return get_Width(&result->lVal);
        case DISPID_PICT_HEIGHT:
            result->vt = VT_I4;
            return get_Height(&result->lVal);
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    std::shared_ptr<const gdi::Image> Pixels() override { return m_image; }

private:
    std::shared_ptr<const gdi::Image> m_image;
    SHORT m_type;
    std::vector<BYTE> m_bytes; // as loaded, for SaveAsFile
};

HRESULT MakePicture(std::vector<BYTE> bytes, REFIID riid, void** object) {
    gdi::detail::PictureFormat format;
    // DecodePicture sets the format before it can fail, and the bytes are moved into the object
    // only after it has finished reading them.
    auto image = gdi::detail::DecodePicture(bytes.data(), bytes.size(), format);
    if (!image)
        return CTL_E_INVALIDPICTURE;
    SHORT type = format == gdi::detail::PictureFormat::Ico ? PICTYPE_ICON : PICTYPE_BITMAP;
    return CreateComObject<PictureObject>(riid, object, std::move(image), type, std::move(bytes));
}

} // namespace

HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL, REFIID riid, void** object) {
    // The output is cleared before the other checks, so later failures leave the caller with null.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!stream)
        return E_POINTER;
    // Without a size, one byte more than the limit is wanted, so an oversized stream is noticed
    // and refused instead of being cut to the limit and decoded.
    size_t wanted = size > 0 ? static_cast<size_t>(size) : gdi::detail::kMaxPictureBytes + 1;
    std::vector<BYTE> bytes;
    std::vector<BYTE> chunk(64 * 1024);
    while (bytes.size() < wanted) {
        // A size of 100000 is read as 65536 and then 34464 bytes, if the stream fills each
        // request.
        ULONG ask = static_cast<ULONG>(std::min(chunk.size(), wanted - bytes.size()));
        ULONG read = 0;
        HRESULT hr = stream->Read(chunk.data(), ask, &read);
        if (FAILED(hr))
            return hr;
        // An early end is no error here: the shorter data goes on to the decoder, which decides.
        if (read == 0)
            break;
        // A stream that claims more than it was asked for must not make us copy past the chunk.
        read = std::min(read, ask);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + read);
        // Checked after each chunk, so a huge size argument cannot make the buffer grow more than
        // one chunk past the limit.
        if (bytes.size() > gdi::detail::kMaxPictureBytes)
            return CTL_E_INVALIDPICTURE;
    }
    return MakePicture(std::move(bytes), riid, object);
}

namespace gdi {

HRESULT LoadPicture(const void* bytes, size_t size, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!bytes || size == 0 || size > detail::kMaxPictureBytes)
        return CTL_E_INVALIDPICTURE;
    const auto* begin = static_cast<const BYTE*>(bytes);
    // The picture gets its own copy, so the caller may free the buffer once this returns.
    return MakePicture(std::vector<BYTE>(begin, begin + size), riid, object);
}

std::shared_ptr<const Image> PictureImage(IPicture* picture) {
    IPicturePixels* pixels = nullptr;
    if (!picture || FAILED(picture->QueryInterface(&pixels)))
        return nullptr;
    // The shared pointer is taken before Release drops the reference that QueryInterface added, so
    // the image outlives the picture if need be.
    auto image = pixels->Pixels();
    pixels->Release();
    return image;
}

} // namespace gdi
