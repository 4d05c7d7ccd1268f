// The component layer's picture object: IPicture over a decoded image (BMP, PNG, JPEG, GIF or ICO)
// that keeps the bytes it was loaded from, and IPictureDisp. Pictures are outside input: anything
// that is not one of those formats, is damaged, or is larger than gdi::Image's limits (32767
// pixels on a side, 100 megapixels) fails with CTL_E_INVALIDPICTURE.
//
// Sizes are in HIMETRIC (0.01 mm) at the screen's 96 pixels per inch: a 192 x 96 pixel image is
// 5080 x 2540.
//
// Render's source rectangle is in HIMETRIC with the vertical axis running upwards from the
// picture's bottom edge, as its callers give it: ySrc is where the destination's top row
// comes from, measured from the bottom, and cySrc runs from there to the destination's bottom row.
// The whole picture upright is therefore Render(dc, x, y, cx, cy, 0, height, width, -height,
// bounds); a positive cySrc draws it upside down.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Stream.h"
#include "platform/gdi/Handles.h"

#include <cstddef>
#include <memory>

using OLE_HANDLE = UINT;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

constexpr SHORT PICTYPE_UNINITIALIZED = -1;
constexpr SHORT PICTYPE_NONE = 0;
constexpr SHORT PICTYPE_BITMAP = 1;
constexpr SHORT PICTYPE_METAFILE = 2;
constexpr SHORT PICTYPE_ICON = 3;
constexpr SHORT PICTYPE_ENHMETAFILE = 4;

constexpr DWORD PICTURE_SCALABLE = 0x1;
constexpr DWORD PICTURE_TRANSPARENT = 0x2;

constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A01E1);

struct IPicture : IUnknown {
    static constexpr IID iid = MakeGuid("7BF80980-BF32-101A-8BBB-00AA00300CAB");
    using base_interface = IUnknown;

    // Pictures here have no platform handle: E_NOTIMPL (draw them with Render).
    virtual HRESULT get_Handle(OLE_HANDLE* handle) = 0;
    virtual HRESULT get_hPal(OLE_HANDLE* palette) = 0;
    // PICTYPE_BITMAP, or PICTYPE_ICON for icons.
    virtual HRESULT get_Type(SHORT* type) = 0;
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // Draws into (x, y, cx, cy) of the context, logical units; see above for the source.
    // bounds (for drawing into metafiles) is accepted and not needed.
    virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                           OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc,
                           OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) = 0;
    virtual HRESULT set_hPal(OLE_HANDLE palette) = 0;
    virtual HRESULT get_CurDC(HDC* dc) = 0;
    virtual HRESULT SelectPicture(HDC dcIn, HDC* dcOut, OLE_HANDLE* bitmapOut) = 0;
    // The bytes the picture was loaded from are always kept.
    virtual HRESULT get_KeepOriginalFormat(BOOL* keep) = 0;
    virtual HRESULT put_KeepOriginalFormat(BOOL keep) = 0;
    virtual HRESULT PictureChanged() = 0;
    // Writes the bytes the picture was loaded from; *size (when given) gets their count.
    virtual HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) = 0;
    virtual HRESULT get_Attributes(DWORD* attributes) = 0;
};
inline constexpr IID IID_IPicture = IPicture::iid;

// The picture's properties by dispatch id: DISPID_PICT_TYPE, _WIDTH and _HEIGHT (get only).
struct IPictureDisp : IDispatch {
    static constexpr IID iid = MakeGuid("7BF80981-BF32-101A-8BBB-00AA00300CAB");
    using base_interface = IDispatch;
};
inline constexpr IID IID_IPictureDisp = IPictureDisp::iid;

constexpr DISPID DISPID_PICT_HANDLE = 0;
constexpr DISPID DISPID_PICT_HPAL = 2;
constexpr DISPID DISPID_PICT_TYPE = 3;
constexpr DISPID DISPID_PICT_WIDTH = 4;
constexpr DISPID DISPID_PICT_HEIGHT = 5;

// Reads size bytes from the stream (the rest of it when size <= 0) and makes a picture of them,
// returned as riid (IPicture, IPictureDisp, IDispatch or IUnknown). runMode is not used.
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL runMode, REFIID riid, void** object);

namespace gdi {

class Image;

// A picture from bytes, as OleLoadPicture.
HRESULT LoadPicture(const void* bytes, size_t size, REFIID riid, void** object);
// The decoded pixels of one of these pictures (null for another object).
std::shared_ptr<const Image> PictureImage(IPicture* picture);

} // namespace gdi
