// OLE data transfer: data objects offer data by clipboard format (FORMATETC) in a storage medium
// (STGMEDIUM). Drag and drop hands one to the drop target; the OLE clipboard puts one on the
// clipboard and takes one off it. ui::CreateDataObject makes the data object a program fills
// with its own data.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Unknown.h"
#include "platform/ui/GlobalMemory.h"

#include <optional>
#include <string>
#include <string_view>

struct IStream;
struct IAdviseSink;
struct IEnumSTATDATA;
struct DVTARGETDEVICE;

using CLIPFORMAT = WORD;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

// Storage media, as bits: a request may accept several.
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

constexpr HRESULT DV_E_FORMATETC = hresult_detail::Code(0x80040064);
constexpr HRESULT DV_E_LINDEX = hresult_detail::Code(0x80040068);
constexpr HRESULT DV_E_TYMED = hresult_detail::Code(0x80040069);
constexpr HRESULT DV_E_DVASPECT = hresult_detail::Code(0x8004006B);
constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
constexpr HRESULT CLIPBRD_E_CANT_OPEN = hresult_detail::Code(0x800401D0);
constexpr HRESULT CLIPBRD_E_CANT_SET = hresult_detail::Code(0x800401D2);

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};

// Who frees the data: with pUnkForRelease set, releasing that object; without, the receiver
// frees the medium itself (ReleaseStgMedium).
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    union {
        HGLOBAL hGlobal = nullptr;
        IStream* pstm;
        LPOLESTR lpszFileName;
    };
    IUnknown* pUnkForRelease = nullptr;
};

// Frees the medium's data (or releases pUnkForRelease) and empties the record.
void ReleaseStgMedium(STGMEDIUM* medium);

struct IEnumFORMATETC : IUnknown {
    static constexpr IID iid = MakeGuid("00000103-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    // S_FALSE when fewer than count were left; fetched may be null only when count is 1.
    virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** clone) = 0;
};
inline constexpr IID IID_IEnumFORMATETC = IEnumFORMATETC::iid;

struct IDataObject : IUnknown {
    static constexpr IID iid = MakeGuid("0000010E-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    // The data in a medium of the caller's choosing among request->tymed; the caller releases it.
    virtual HRESULT GetData(FORMATETC* request, STGMEDIUM* medium) = 0;
    // Writes into the medium the caller gives.
    virtual HRESULT GetDataHere(FORMATETC* request, STGMEDIUM* medium) = 0;
    // S_OK when GetData would succeed; DV_E_ codes say why not.
    virtual HRESULT QueryGetData(FORMATETC* request) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* request, FORMATETC* canonical) = 0;
    // With release set the object takes the medium, otherwise it keeps a copy.
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                            DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** advises) = 0;
};
inline constexpr IID IID_IDataObject = IDataObject::iid;

// The OLE clipboard. OleSetClipboard puts every format the object offers in global memory on
// the clipboard at once (null empties it); the object stays the current one until the
// clipboard changes. OleGetClipboard gives a data object over what the clipboard holds now,
// another program's text included.
HRESULT OleSetClipboard(IDataObject* data);
HRESULT OleGetClipboard(IDataObject** data);
// Lets go of the current object; what it put on the clipboard stays.
HRESULT OleFlushClipboard();
// S_OK when data is the current object, S_FALSE otherwise.
HRESULT OleIsCurrentClipboard(IDataObject* data);

namespace ui {

// An empty data object that offers what SetData puts into it, for DVASPECT_CONTENT in global
// memory or a stream, one entry per format (a second SetData replaces it). GetData hands out a
// copy of a block, or a clone of a stream at its start.
HRESULT CreateDataObject(IDataObject** result);

// Payloads in global memory: SetDataBytes puts a copy of the bytes under the format;
// GetDataBytes copies what the object offers there (nullopt when it offers nothing).
HRESULT SetDataBytes(IDataObject* data, CLIPFORMAT format, std::string_view bytes);
std::optional<std::string> GetDataBytes(IDataObject* data, CLIPFORMAT format);

} // namespace ui
