/*
 * Packs report objects into one block of engine bytes and reads them back object by object. Saving
 * and loading each run as a bracket on one report: begin, a call per object, end. The block has a
 * single owner, which can be moved but not copied, and failed steps throw instead of yielding
 * partial data.
 */
#include "fvdes/model/Transfer.h"

#include "reuse/FVException.h"

#include "fvegn30/FolvoReport.h"

#include "platform/com/TaskMem.h"

#include <cstring>

namespace fvdes {

using FVReuse::CFVException;

CFVTransferBytes& CFVTransferBytes::operator=(CFVTransferBytes&& other) noexcept {
    if (this != &other) {
        Reset();
        m_data = std::exchange(other.m_data, nullptr);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

void CFVTransferBytes::Reset() {
    CoTaskMemFree(m_data);
    m_data = nullptr;
    m_count = 0;
}

CFVTransferBytes CFVTransferBytes::CopyOf(const BYTE* data, ULONG count) {
    // A zero count still gets a block, so a copy of nothing is not IsEmpty(); only a failed
    // allocation is.
    auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(count));
    if (!copy)
        return {};
    if (count > 0)
        std::memcpy(copy, data, count);
    return CFVTransferBytes(copy, count);
}

CFVTransferBytes SaveTransfer(IFolvoReport* transferReport,
                              const std::vector<IFVObject*>& objects) {
    if (!transferReport || FAILED(transferReport->_ObjSaveBegin()))
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    bool saved = true;
    // After the first failure the remaining objects are skipped, yet _ObjSaveEnd still runs, and
    // the throw waits until `bytes` owns the returned buffer.
    for (IFVObject* object : objects)
        saved = saved && object && SUCCEEDED(object->_ObjSave());
    BYTE* data = nullptr;
    ULONG count = 0;
    const HRESULT ended = transferReport->_ObjSaveEnd(&data, &count);
    CFVTransferBytes bytes(SUCCEEDED(ended) ? data : nullptr, SUCCEEDED(ended) ? count : 0);
    if (!saved || bytes.IsEmpty())
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    return bytes;
}

CFVLoadTransfer::CFVLoadTransfer(IFolvoReport* transferReport, const BYTE* data, ULONG count)
    : m_report(transferReport) {
    if (!m_report || FAILED(m_report->_ObjLoadBegin(const_cast<BYTE*>(data), count)))
        throw CFVException(FVReuse::IDS_FV_TEMPLATE_UNPARSABLE);
    m_open = true;
}

CFVLoadTransfer::~CFVLoadTransfer() {
    End();
}

void CFVLoadTransfer::End() {
    if (!m_open)
        return;
    m_open = false;
    m_report->_ObjLoadEnd();
}

void CFVLoadTransfer::Load(IFVObject* object) {
    if (!object || FAILED(object->_ObjLoad()))
        throw CFVException(FVReuse::IDS_FV_TEMPLATE_UNPARSABLE);
}

bool CFVLoadTransfer::AtEnd() const {
    BOOL eof = TRUE;
    // A closed transfer or a failing query counts as the end, so a loop reading until AtEnd()
    // stops.
    if (!m_open || FAILED(m_report->_ObjLoadEof(&eof)))
        return true;
    return eof != FALSE;
}

} // namespace fvdes
