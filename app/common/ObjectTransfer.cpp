/*
 * Moves budget objects between documents by way of serialized images: a read fills a temporary
 * object, an insert copies it into the target document, and a paste joins the two. Two pieces of
 * module state remember where the data came from, one for a running drag and one for the last
 * successful clipboard copy. The clipboard record counts only while the system's clipboard
 * sequence number still equals the one stored with it.
 */
#include "app/common/ObjectTransfer.h"

#include "app/common/ClipboardHelper.h"
#include "app/model/LombDoc.h"
#include "app/model/TableLinks.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Clipboard.h"

#include <optional>
#include <utility>

namespace transfer {
namespace {

// Takes over the copy and puts it into the list. In a list of 3, the indexes -1, 3 and 7 all
// append at 3, while 1 inserts before the second entry.
template <class Array, class T> T* InsertInto(CLombDoc& doc, Array& list, T* copy, int index) {
    if (index < 0 || index > list.GetSize())
        index = list.GetSize();
    list.InsertAt(index, copy);
    doc.SetModifiedFlag(TRUE);
    return copy;
}

// The origin of the drag under way; drags run one at a time, inside DragFrom.
const CLombDoc* g_pDragOrigin = nullptr;

// The tables of the estimate of the records this process put on the clipboard last, and the
// clipboard's state just after: a later change of the clipboard (another copy here or in another
// program) leaves them without a use.
struct CopiedRecords {
    TableNames tables;
    DWORD sequence = 0;
};
std::optional<CopiedRecords> g_copiedRecords;

} // namespace

void ShowReadFailure(const char* failure) {
    AfxMessageBox(failure);
}

BOOL DragFrom(const CLombDoc* origin, const char* format, CObject& object, DROPEFFECT& effect,
              IDropSource* source) {
    // The origin is set before the call because drop targets ask DragOrigin while the drag is
    // still running. The former value is put back afterwards, so null returns once the outermost
    // call ends.
    const CLombDoc* outer = std::exchange(g_pDragOrigin, origin);
    const BOOL offered = CClipboardHelper::CopyObject(FALSE, format, &object, &effect, source);
    g_pDragOrigin = outer;
    return offered;
}

const CLombDoc* DragOrigin() {
    return g_pDragOrigin;
}

BOOL OfferOnClipboard(const CLombDoc& origin, const char* format, CObject& object) {
    // The old record goes first, so a failed offer leaves no origin behind.
    g_copiedRecords.reset();
    if (!CClipboardHelper::AddToClipboard(format, &object))
        return FALSE;
    // The number is read after the object was added. Read earlier, it would differ from the
    // clipboard's state and ClipboardOrigin would reject our own copy.
    g_copiedRecords = CopiedRecords{TableNames(origin), GetClipboardSequenceNumber()};
    return TRUE;
}

bool ClipboardOffers(const char* format) {
    // Registering a name that is already known gives its existing id; 0 means the registration
    // failed.
    const UINT id = RegisterClipboardFormat(format);
    return id != 0 && IsClipboardFormatAvailable(id);
}

const TableNames* ClipboardOrigin() {
    if (!g_copiedRecords || g_copiedRecords->sequence != GetClipboardSequenceNumber())
        return nullptr;
    return &g_copiedRecords->tables;
}

zxm* InsertSubProject(CLombDoc& doc, const zxm& source, int index) {
    // The constructor gets the addresses of the document's counters, unlike a fee table, which
    // gets one id by value.
    auto* copy = new zxm(&doc.m_nNextZxmId, &doc.m_nNextXmId, &doc.m_nNextDeId, &source);
    return InsertInto(doc, doc.m_arrZxm, copy, index);
}

xm* InsertProjectItem(CLombDoc& doc, xms& list, const xm& source, int index) {
    auto* copy = new xm(&doc.m_nNextXmId, &doc.m_nNextDeId, &source);
    return InsertInto(doc, list.m_arrXm, copy, index);
}

qfb* InsertFeeTable(CLombDoc& doc, const qfb& source, int index) {
    // With the counter at 7 the copy gets 7 and the counter moves on to 8.
    auto* copy = new qfb(doc.m_nNextQfbId++, source);
    return InsertInto(doc, doc.m_arrQfb, copy, index);
}

std::unique_ptr<zxm> ReadSubProject(IDataObject* data) {
    return ReadObject<zxm>(data, kFormatZxm, "Drop failed");
}

std::unique_ptr<xm> ReadProjectItem(IDataObject* data) {
    return ReadObject<xm>(data, kFormatXm, "MY_XM Drop failed");
}

std::unique_ptr<qfb> ReadFeeTable(IDataObject* data) {
    return ReadObject<qfb>(data, kFormatQfb, "MY_QFB Drop failed");
}

zxm* PasteSubProject(CLombDoc& doc, IDataObject* data, int index) {
    // The image is freed on return; the document keeps the separate copy made by the insert.
    const auto image = ReadSubProject(data);
    return image ? InsertSubProject(doc, *image, index) : nullptr;
}

xm* PasteProjectItem(CLombDoc& doc, xms& list, IDataObject* data, int index) {
    const auto image = ReadProjectItem(data);
    return image ? InsertProjectItem(doc, list, *image, index) : nullptr;
}

qfb* PasteFeeTable(CLombDoc& doc, IDataObject* data, int index) {
    const auto image = ReadFeeTable(data);
    return image ? InsertFeeTable(doc, *image, index) : nullptr;
}

} // namespace transfer
