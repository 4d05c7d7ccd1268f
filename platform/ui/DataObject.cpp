/*
 * Implements a data object held in memory and carries data between such objects and the clipboard.
 * DataCache owns one medium per format and hands out copies or stream clones, so a caller releases
 * what it receives through ReleaseStgMedium. OleSetClipboard copies the global-memory formats at
 * once and remembers the object with the clipboard's sequence number, which OleIsCurrentClipboard
 * checks later. OleGetClipboard goes the other way and fills a new DataCache.
 */
#include "platform/ui/DataObject.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/com/TaskMem.h"
#include "platform/ui/Clipboard.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Returns a separate block that the caller must free, or null if the source cannot be locked or
// memory runs out.
HGLOBAL CopyBlock(HGLOBAL source) {
    const size_t size = GlobalSize(source);
    const void* bytes = GlobalLock(source);
    if (!bytes)
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy) {
        std::memcpy(GlobalLock(copy), bytes, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(source);
    return copy;
}

HGLOBAL BlockOf(std::string_view bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block)
        return nullptr;
    // An empty view may have a null data pointer, which must not reach memcpy.
    if (!bytes.empty())
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

HRESULT Rewind(IStream* stream) {
    LARGE_INTEGER start{};
    return stream->Seek(start, STREAM_SEEK_SET, nullptr);
}

// Walks its own copy of the format list, so formats set on the data object later do not disturb an
// enumeration under way. The position never passes the end of the list.
class FormatEnumerator final : public CUnknownImpl<IEnumFORMATETC> {
public:
    explicit FormatEnumerator(std::vector<FORMATETC> formats, size_t position = 0)
        : m_formats(std::move(formats)), m_position(position) {}

    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        // The count may be left out only when one item is asked for, because the result code then
        // tells whether it was given.
        if (!formats || (!fetched && count != 1))
            return E_POINTER;
        ULONG given = 0;
        while (given < count && m_position < m_formats.size())
            formats[given++] = m_formats[m_position++];
        if (fetched)
            *fetched = given;
        // A short answer is not an error: with three formats left, a request for five fills three,
        // reports 3 and returns S_FALSE.
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // Limiting the move to what is left keeps the position in range: skipping 5 with 2 left
        // stops at the end and returns S_FALSE.
        const size_t left = m_formats.size() - m_position;
        m_position += std::min<size_t>(left, count);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** clone) override {
        // The clone starts at the current position and then moves independently.
        return CreateComObject<FormatEnumerator>(IEnumFORMATETC::iid,
                                                 reinterpret_cast<void**>(clone), m_formats,
                                                 m_position);
    }

private:
    std::vector<FORMATETC> m_formats;
    size_t m_position;
};

// The data a program offers: one entry per format, in the order first set.
class DataCache final : public CUnknownImpl<IDataObject> {
public:
    ~DataCache() override {
        for (Entry& entry : m_entries)
            ReleaseStgMedium(&entry.medium);
    }

    HRESULT GetData(FORMATETC* request, STGMEDIUM* medium) override {
        if (!medium)
            return E_POINTER;
        *medium = STGMEDIUM{};
        Entry* entry = nullptr;
        const HRESULT found = Find(request, &entry);
        if (FAILED(found))
            return found;
        // No release object is set on the result, so the copy or clone belongs to the caller
        // alone.
        medium->tymed = entry->medium.tymed;
        if (entry->medium.tymed == TYMED_HGLOBAL) {
            medium->hGlobal = CopyBlock(entry->medium.hGlobal);
            return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
        }
        // SetData stores only global memory and streams, so what remains here is a stream.
        IStream* clone = nullptr;
        const HRESULT cloned = entry->medium.pstm->Clone(&clone);
        if (FAILED(cloned)) {
            // Without this the caller would see a stream type with no stream behind it.
            medium->tymed = TYMED_NULL;
            return cloned;
        }
        // A cloned stream starts at the original's seek position, which may be anywhere, while a
        // reader expects the beginning.
        Rewind(clone);
        medium->pstm = clone;
        return S_OK;
    }

    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }

    HRESULT QueryGetData(FORMATETC* request) override {
        Entry* entry = nullptr;
        return Find(request, &entry);
    }

    HRESULT GetCanonicalFormatEtc(FORMATETC* request, FORMATETC* canonical) override {
        if (!request || !canonical)
            return E_POINTER;
        *canonical = *request;
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }

    // Each failure returns before the medium is taken over or its release object is called, so
    // after an error the caller still owns the medium. SetDataBytes relies on this.
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (!format || !medium)
            return E_POINTER;
        if (format->dwAspect != DVASPECT_CONTENT)
            return DV_E_DVASPECT;
        if (format->cfFormat == 0)
            return DV_E_FORMATETC;
        // Data that belongs to the medium's release object is copied; other data is taken
        // over when the caller hands the medium on.
        const bool take = release && !medium->pUnkForRelease;
        STGMEDIUM kept;
        kept.tymed = medium->tymed;
        if (medium->tymed == TYMED_HGLOBAL) {
            // An empty block also has size 0, so size alone does not refuse a handle.
            if (GlobalSize(medium->hGlobal) == 0 && !GlobalLock(medium->hGlobal))
                return E_INVALIDARG; // not a block
            kept.hGlobal = take ? medium->hGlobal : CopyBlock(medium->hGlobal);
            if (!kept.hGlobal)
                return E_OUTOFMEMORY;
        } else if (medium->tymed == TYMED_ISTREAM) {
            if (!medium->pstm)
                return E_INVALIDARG;
            kept.pstm = medium->pstm;
            // A stream is shared, not copied; the extra reference is the one ReleaseStgMedium
            // drops when the entry goes.
            if (!take)
                kept.pstm->AddRef();
        } else {
            return DV_E_TYMED;
        }
        // Must follow the copy or AddRef above, since this call may free the data.
        if (release && medium->pUnkForRelease)
            medium->pUnkForRelease->Release();
        FORMATETC stored = *format;
        stored.ptd = nullptr;
        // The caller's format may name several medium types; the entry records the one actually
        // held.
        stored.tymed = kept.tymed;
        // Entries are matched by clipboard format alone. A second set replaces the first in place,
        // which keeps the enumeration order, and the old medium is released before it is
        // overwritten.
        for (Entry& entry : m_entries)
            if (entry.format.cfFormat == stored.cfFormat) {
                ReleaseStgMedium(&entry.medium);
                entry = Entry{stored, kept};
                return S_OK;
            }
        m_entries.push_back(Entry{stored, kept});
        return S_OK;
    }

    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (!formats)
            return E_POINTER;
        *formats = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> list;
        for (const Entry& entry : m_entries)
            list.push_back(entry.format);
        return CreateComObject<FormatEnumerator>(IEnumFORMATETC::iid,
                                                 reinterpret_cast<void**>(formats),
                                                 std::move(list));
    }

    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };

    // The entry pointer stays valid only until m_entries changes, so it must be used at once.
    HRESULT Find(const FORMATETC* request, Entry** found) {
        if (!request)
            return E_POINTER;
        if (request->dwAspect != DVASPECT_CONTENT)
            return DV_E_DVASPECT;
        if (request->lindex != -1)
            return DV_E_LINDEX;
        for (Entry& entry : m_entries) {
            if (entry.format.cfFormat != request->cfFormat)
                continue;
            // The request is a mask that may allow several types. The search ends here on a
            // mismatch because no second entry can have the same format.
            if (!(entry.medium.tymed & request->tymed))
                return DV_E_TYMED;
            *found = &entry;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }

    std::vector<Entry> m_entries;
};

// The object OleSetClipboard last put on the clipboard, and the clipboard's state just after.
struct CurrentClipboard {
    // This reference keeps the object alive until another one is set or the clipboard is flushed.
    CComPtr<IDataObject> data;
    DWORD sequence = 0;
};

CurrentClipboard& Current() {
    static CurrentClipboard current;
    return current;
}

// Every format the object offers in global memory.
std::vector<FORMATETC> GlobalFormats(IDataObject* data) {
    std::vector<FORMATETC> formats;
    CComPtr<IEnumFORMATETC> list;
    if (FAILED(data->EnumFormatEtc(DATADIR_GET, &list)) || !list)
        return formats;
    FORMATETC format;
    ULONG fetched = 0;
    // The type is tested as a bit because one format may be offered in several media.
    while (list->Next(1, &format, &fetched) == S_OK && fetched == 1)
        if ((format.tymed & TYMED_HGLOBAL) && format.dwAspect == DVASPECT_CONTENT)
            formats.push_back(format);
    return formats;
}

} // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium)
        return;
    // A release object owns the data, so the block must not be freed here as well.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL) {
        if (medium->hGlobal)
            GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_ISTREAM) {
        if (medium->pstm)
            medium->pstm->Release();
    } else if (medium->tymed == TYMED_FILE) {
        CoTaskMemFree(medium->lpszFileName);
    }
    *medium = STGMEDIUM{};
}

HRESULT OleSetClipboard(IDataObject* data) {
    if (!OpenClipboard(nullptr))
        return CLIPBRD_E_CANT_OPEN;
    // A null data object stops after this, which leaves the clipboard empty.
    EmptyClipboard();
    HRESULT result = S_OK;
    if (data) {
        for (FORMATETC format : GlobalFormats(data)) {
            format.ptd = nullptr;
            // Narrows the request to global memory, so an object that also offers a stream cannot
            // answer with one.
            format.tymed = TYMED_HGLOBAL;
            STGMEDIUM medium;
            // A format that cannot be delivered is skipped without changing the result; the others
            // are still placed.
            if (FAILED(data->GetData(&format, &medium)))
                continue;
            // The clipboard keeps a block of its own.
            HGLOBAL block = medium.pUnkForRelease ? CopyBlock(medium.hGlobal) : medium.hGlobal;
            // Once SetClipboardData succeeds the clipboard owns the block, so it is freed here
            // only on failure.
            if (block && !SetClipboardData(format.cfFormat, block)) {
                GlobalFree(block);
                result = CLIPBRD_E_CANT_SET;
            }
            // Without a release object the medium's own block was handed on above, and releasing
            // the medium would free it a second time.
            if (medium.pUnkForRelease)
                ReleaseStgMedium(&medium);
        }
    }
    CloseClipboard();
    CurrentClipboard& current = Current();
    current.data = data;
    // Read after the clipboard is filled and closed, so the number includes the changes made here
    // and differs only after a later one.
    current.sequence = GetClipboardSequenceNumber();
    return result;
}

HRESULT OleGetClipboard(IDataObject** data) {
    if (!data)
        return E_POINTER;
    *data = nullptr;
    CComPtr<IDataObject> snapshot;
    // Created before the clipboard is opened, so a failure here has nothing to close.
    HRESULT hr = ui::CreateDataObject(&snapshot);
    if (FAILED(hr))
        return hr;
    if (!OpenClipboard(nullptr))
        return CLIPBRD_E_CANT_OPEN;
    std::vector<UINT> formats;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
        formats.push_back(format);
    if (formats.empty() && IsClipboardFormatAvailable(CF_TEXT))
        formats.push_back(CF_TEXT); // another program's text
    for (UINT format : formats) {
        auto* block = static_cast<HGLOBAL>(GetClipboardData(format));
        if (!block)
            continue;
        FORMATETC entry;
        entry.cfFormat = static_cast<CLIPFORMAT>(format);
        STGMEDIUM medium;
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        // The block still belongs to the clipboard; FALSE makes the snapshot store a copy, which
        // outlasts later clipboard changes.
        snapshot->SetData(&entry, &medium, FALSE);
    }
    CloseClipboard();
    *data = snapshot.Detach();
    return S_OK;
}

HRESULT OleFlushClipboard() {
    // OleSetClipboard has already copied the data, so only the reference is dropped.
    // OleIsCurrentClipboard then answers S_FALSE for the object.
    Current().data = nullptr;
    return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
    const CurrentClipboard& current = Current();
    // The same object is not enough: if anything has changed the clipboard since, the sequence
    // numbers differ.
    if (!data || current.data != data || current.sequence != GetClipboardSequenceNumber())
        return S_FALSE;
    return S_OK;
}

namespace ui {

HRESULT CreateDataObject(IDataObject** result) {
    return CreateComObject<DataCache>(IDataObject::iid, reinterpret_cast<void**>(result));
}

HRESULT SetDataBytes(IDataObject* data, CLIPFORMAT format, std::string_view bytes) {
    if (!data)
        return E_POINTER;
    FORMATETC entry;
    entry.cfFormat = format;
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = BlockOf(bytes);
    if (!medium.hGlobal)
        return E_OUTOFMEMORY;
    // TRUE hands the block over on success; on failure it is still owned here and is released
    // below.
    const HRESULT hr = data->SetData(&entry, &medium, TRUE);
    if (FAILED(hr))
        ReleaseStgMedium(&medium);
    return hr;
}

// An absent value means the format was missing or its memory could not be read. The string spans
// the whole block, including any terminating null stored in it.
std::optional<std::string> GetDataBytes(IDataObject* data, CLIPFORMAT format) {
    if (!data)
        return std::nullopt;
    FORMATETC request;
    request.cfFormat = format;
    STGMEDIUM medium;
    if (FAILED(data->GetData(&request, &medium)))
        return std::nullopt;
    std::optional<std::string> bytes;
    if (medium.tymed == TYMED_HGLOBAL) {
        if (const char* memory = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
            bytes.emplace(memory, GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
        }
    }
    // Runs for each kind of medium, since GetData may have returned one that is not global memory.
    ReleaseStgMedium(&medium);
    return bytes;
}

} // namespace ui
