/*
 * Turns a document object into a block of bytes by running its Serialize, and turns such bytes
 * back into an object. CopyObject, AddToClipboard and PasteObject share this one image form, so
 * what either writer offers can be read into an object of the same class. The instance methods
 * keep a list of formats in order of preference and one counted drop target; the static ones use
 * none of that state.
 */
#include "app/common/ClipboardHelper.h"

#include "platform/base/File.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/Unknown.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/GlobalMemory.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Payload blocks grow in steps of this size; the bytes behind the image stay zero.
constexpr size_t kPayloadStep = 4096;

// The source of a drag that brings no source of its own: the usual keys, the standard cursors.
class StandardDropSource : public CUnknownImpl<IDropSource> {
public:
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        return ui::StandardContinueDrag(escapePressed, keyState);
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// The object's image, padded with zeros to whole steps of a payload block.
std::string PayloadOf(CObject& object) {
    CMemFile file(kPayloadStep);
    CArchive ar(&file, CArchive::store, int(kPayloadStep));
    object.Serialize(ar);
    // Closing flushes the archive's buffer into the file; without it the bytes taken next could
    // lack the end of the image.
    ar.Close();
    const auto bytes = file.Bytes();
    std::string payload(bytes.begin(), bytes.end());
    // At least one zero always follows the image, since a step is added even to an exact multiple:
    // 5000 bytes become 8192, and 4096 become 8192 as well.
    payload.resize((payload.size() / kPayloadStep + 1) * kPayloadStep, '\0');
    return payload;
}

} // namespace

CClipboardHelper::CClipboardHelper(BOOL initOle) {
    // The flag is shared by all helpers and set before the call, so a later helper does not
    // initialise OLE again.
    static bool oleInitialised = false;
    if (initOle && !oleInitialised) {
        oleInitialised = true;
        OleInitialize(nullptr);
    }
}

CClipboardHelper::~CClipboardHelper() {
    if (m_pDropTarget)
        m_pDropTarget->Release();
}

BOOL CClipboardHelper::AddFormat(const char* name) {
    if (!name || !*name)
        return FALSE;
    // CF_TEXT is a predefined format and has to be mapped by hand: registering its name would
    // yield a different, private id.
    const UINT id = CString(name) == "CF_TEXT" ? CF_TEXT : RegisterClipboardFormat(name);
    if (id == 0)
        return FALSE;
    try {
        m_arrFormatNames.Add(name);
        m_arrFormatIds.Add(id);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CClipboardHelper::AddTreeFormats() {
    for (const char* name : {kFormatClb, kFormatGt, kFormatTsfb, kFormatZlyslb, kFormatQfb,
                             kFormatDxxs, kFormatZxm, kFormatXm, kFormatQfbArray, kFormatDeArray,
                             kFormatZcArray}) {
        if (!AddFormat(name))
            return FALSE;
    }
    return TRUE;
}

CString CClipboardHelper::GetAvailableFormat(IDataObject* data) const {
    CComPtr<IDataObject> clipboard;
    if (!data) {
        if (FAILED(OleGetClipboard(&clipboard)) || !clipboard)
            return CString();
        data = clipboard;
    }
    for (int i = 0; i < m_arrFormatIds.GetSize(); ++i) {
        FORMATETC format;
        // Registered ids lie in 0xC000 to 0xFFFF, so narrowing them to the 16-bit CLIPFORMAT loses
        // nothing.
        format.cfFormat = static_cast<CLIPFORMAT>(m_arrFormatIds[i]);
        if (data->QueryGetData(&format) == S_OK)
            return m_arrFormatNames[i];
    }
    return CString();
}

void CClipboardHelper::SetDropTarget(IDropTarget* target) {
    // The new target is referenced before the old one is released, so that setting the same target
    // again cannot destroy it in between.
    if (target)
        target->AddRef();
    if (m_pDropTarget)
        m_pDropTarget->Release();
    m_pDropTarget = target;
}

BOOL CClipboardHelper::RegisterDropTarget(CWnd* window) {
    if (!m_pDropTarget || !window || !window->GetSafeHwnd())
        return FALSE;
    return SUCCEEDED(RegisterDragDrop(window->GetSafeHwnd(), m_pDropTarget));
}

// The registered format's id and the record's payload; false when either cannot be had.
static bool FormatAndPayloadOf(const char* format, CObject* object, UINT* id, std::string* payload) {
    if (!object || !format)
        return false;
    *id = RegisterClipboardFormat(format);
    if (*id == 0)
        return false;
    try {
        *payload = PayloadOf(*object);
    } catch (const CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

BOOL CClipboardHelper::CopyObject(BOOL toClipboard, const char* format, CObject* object,
                                  DROPEFFECT* effect, IDropSource* source) {
    UINT id = 0;
    std::string payload;
    if (!FormatAndPayloadOf(format, object, &id, &payload))
        return FALSE;

    CComPtr<IDataObject> data;
    if (FAILED(ui::CreateDataObject(&data)) ||
        FAILED(ui::SetDataBytes(data, static_cast<CLIPFORMAT>(id), payload)))
        return FALSE;
    // The clipboard wins when both ways are asked for; effect is then left untouched.
    if (toClipboard)
        return SUCCEEDED(OleSetClipboard(data));
    if (!effect)
        return TRUE;

    CComPtr<IDropSource> dragSource(source);
    if (!dragSource) {
        StandardDropSource* standard = nullptr;
        if (FAILED(CreateComObject(&standard)))
            return FALSE;
        dragSource.Attach(standard);
    }
    // DoDragDrop returns once the drag has ended; a cancelled one leaves the effect at none.
    DWORD done = DROPEFFECT_NONE;
    DoDragDrop(data, dragSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &done);
    *effect = done;
    return TRUE;
}

BOOL CClipboardHelper::AddToClipboard(const char* format, CObject* object) {
    UINT id = 0;
    std::string payload;
    if (!FormatAndPayloadOf(format, object, &id, &payload))
        return FALSE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, payload.size());
    if (!block)
        return FALSE;
    std::memcpy(GlobalLock(block), payload.data(), payload.size());
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return FALSE;
    }
    // The clipboard was opened but not emptied, which leaves its other formats in place. Once
    // SetClipboardData succeeds the system owns the block, so it is freed here on failure alone.
    const bool added = SetClipboardData(id, block) != nullptr;
    if (!added)
        GlobalFree(block);
    CloseClipboard();
    return added;
}

BOOL CClipboardHelper::PasteObject(CObject* object, IDataObject* data, const char* format) {
    if (!object || !format)
        return FALSE;
    const UINT id = RegisterClipboardFormat(format);
    CComPtr<IDataObject> clipboard;
    if (!data) {
        if (FAILED(OleGetClipboard(&clipboard)) || !clipboard)
            return FALSE;
        data = clipboard;
    }
    if (id == 0)
        return FALSE;
    const auto payload = ui::GetDataBytes(data, static_cast<CLIPFORMAT>(id));
    if (!payload)
        return FALSE;
    return ReadImage(object, reinterpret_cast<const BYTE*>(payload->data()), payload->size());
}

BOOL CClipboardHelper::ReadImage(CObject* object, const BYTE* bytes, size_t size) {
    // CMemFile takes its length as a UINT, so a longer payload is refused instead of being cut
    // short by the cast.
    if (!object || size > UINT(-1))
        return FALSE;
    try {
        CMemFile file(bytes, static_cast<UINT>(size));
        CArchive ar(&file, CArchive::load, int(kPayloadStep));
        // Serialize takes as many bytes as the image needs, so the zeros that PayloadOf put behind
        // it simply stay unread.
        object->Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}
