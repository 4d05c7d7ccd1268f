/*
 * Finds the host around a window and supplies CViewHost's default bodies, in which the calls for
 * many nodes loop over those for one.
 */
#include "app/common/ViewHost.h"

#include "app/common/NodeLook.h"
#include "app/model/LombDoc.h"

#include "platform/mfc/Frame.h"

// Frames can nest, so the search moves outward past each frame that is not a host.
CViewHost* FindViewHost(const CWnd* window) {
    for (CFrameWnd* frame = window ? window->GetParentFrame() : nullptr; frame;
         frame = frame->GetParentFrame()) {
        if (auto* host = dynamic_cast<CViewHost*>(frame))
            return host;
    }
    return nullptr;
}

bool EndHostEditUnderWay(const CWnd* window) {
    CViewHost* host = FindViewHost(window);
    return !host || host->EndEditUnderWay();
}

CObject* CViewHost::MaterialInsertTarget(CLombDoc& doc) {
    return doc.m_pInsertTarget;
}

void CViewHost::InsertNodesAt(const CObject* parent, const std::vector<const CObject*>& records,
                              int position) {
    // Three records from position 2 on are asked for at 2, 3 and 4, which keeps their order.
    for (const CObject* record : records)
        InsertNodeAt(parent, record, position++);
}

void CViewHost::ReshowNodes(const std::vector<const CObject*>& records) {
    for (const CObject* record : records) {
        RetitleNode(record);
        CString caption;
        int image = 0;
        if (record && nav::RecordLook(*record, caption, image))
            SetNodeImage(record, image);
    }
}
