// The designer's transfer of single objects: one proxy report per module, and one output and one
// input buffer that every IFVObject::_ObjSave and _ObjLoad use between the begin and end calls.
#include "engine/model/FolvoReport.h"

#include "engine/model/TemplateEncoding.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "platform/com/TaskMem.h"

#include <cstring>
#include <memory>

namespace fvegn {

namespace {

struct ObjTransfer {
    long proxyCount = 0;
    CComPtr<IFolvoReport> proxy;
    std::unique_ptr<TemplateWriter> writer; // open between _ObjSaveBegin and _ObjSaveEnd
    std::string input;                      // the text read between _ObjLoadBegin and _ObjLoadEnd
    std::unique_ptr<TemplateReader> reader;
};

// Made by the first _CreateProxyReport, gone with the last _DestroyProxyReport.
ObjTransfer* g_transfer = nullptr;

} // namespace

HRESULT CFolvoReport::_CreateProxyReport(IFolvoReport** proxy) {
    if (!proxy)
        return E_POINTER;
    *proxy = nullptr;
    if (!g_transfer) {
        auto transfer = std::make_unique<ObjTransfer>();
        CFolvoReport* report = nullptr;
        const HRESULT hr = CreateComObject(&report);
        if (FAILED(hr))
            return hr;
        transfer->proxy.Attach(report);
        g_transfer = transfer.release();
    }
    ++g_transfer->proxyCount;
    return g_transfer->proxy.CopyTo(proxy);
}

HRESULT CFolvoReport::_DestroyProxyReport() {
    if (!g_transfer)
        return E_UNEXPECTED;
    if (--g_transfer->proxyCount > 0)
        return S_OK;
    std::unique_ptr<ObjTransfer> transfer(g_transfer);
    g_transfer = nullptr;
    if (transfer->writer)
        TemplateWriter::SetCurrent(nullptr);
    if (transfer->reader)
        TemplateReader::SetCurrent(nullptr);
    return S_OK;
}

HRESULT CFolvoReport::_ObjSaveBegin() {
    if (!g_transfer || g_transfer->writer)
        return E_UNEXPECTED;
    g_transfer->writer = std::make_unique<TemplateWriter>(TemplateNumbers::Exact);
    TemplateWriter::SetCurrent(g_transfer->writer.get());
    return S_OK;
}

HRESULT CFolvoReport::_ObjSaveEnd(BYTE** data, ULONG* byteCount) {
    if (!data || !byteCount)
        return E_POINTER;
    if (!g_transfer || !g_transfer->writer)
        return E_UNEXPECTED;
    const std::string bytes = TemplateBytesFromText(g_transfer->writer->Text());
    TemplateWriter::SetCurrent(nullptr);
    g_transfer->writer.reset();
    HRESULT hr = S_OK;
    if (auto* buffer = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()))) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        *data = buffer;
        *byteCount = static_cast<ULONG>(bytes.size());
    } else {
        hr = E_OUTOFMEMORY;
    }
    // The proxy keeps a printer without a device, so that a further whole-report transfer finds
    // one to write.
    Reset(false);
    return hr;
}

HRESULT CFolvoReport::_ObjLoadBegin(BYTE* data, ULONG byteCount) {
    if (!data && byteCount > 0)
        return E_POINTER;
    if (!g_transfer || g_transfer->reader)
        return E_UNEXPECTED;
    g_transfer->input = TemplateTextFromBytes(
        data ? std::string_view(reinterpret_cast<const char*>(data), byteCount)
             : std::string_view());
    g_transfer->reader = std::make_unique<TemplateReader>(g_transfer->input);
    TemplateReader::SetCurrent(g_transfer->reader.get());
    return S_OK;
}

HRESULT CFolvoReport::_ObjLoadEnd() {
    if (!g_transfer || !g_transfer->reader)
        return E_UNEXPECTED;
    TemplateReader::SetCurrent(nullptr);
    g_transfer->reader.reset();
    g_transfer->input.clear();
    Reset(false);
    return S_OK;
}

HRESULT CFolvoReport::_ObjLoadEof(BOOL* eof) {
    if (!eof)
        return E_POINTER;
    if (!g_transfer || !g_transfer->reader)
        return E_UNEXPECTED;
    *eof = g_transfer->reader->AtEof();
    return S_OK;
}

} // namespace fvegn
