/*
 * Runs the drag of a grid's rows, chooses how arriving rows are taken in, and reports the links
 * they lost.
 */
#include "app/views/GridDrops.h"

#include "app/model/ProjectLists.h"
#include "app/views/DeferredMessage.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/ObjectTransfer.h"

void RunRowBlockDrag(RowBlockDrag& drag, const RowBlockDrag& block, const char* format,
                     CObject& carrier) {
    // Set before the drag starts, because a drop on the same grid happens inside CopyObject;
    // cleared afterwards, so that the next drag can start.
    drag = block;
    DROPEFFECT effect = DROPEFFECT_NONE;
    CClipboardHelper::CopyObject(FALSE, format, &carrier, &effect);
    drag = RowBlockDrag();
}

ArrivingWork ArrivingFrom(CLombDoc& doc, IDataObject* data) {
    if (data)
        return ArrivingWork(doc, transfer::DragOrigin());
    return ArrivingWork::FromClipboard(doc, transfer::ClipboardOrigin());
}

void PostClearedLinks(CDeferredMessage& message, CWnd& owner, const ArrivingWork& arriving) {
    const CString cleared = arriving.ClearedText();
    if (!cleared.IsEmpty())
        message.Post(owner, cleared);
}
