#include "app/common/ViewHost.h"

#include "app/model/LombDoc.h"

#include "platform/mfc/Frame.h"

CViewHost* FindViewHost(const CWnd* window) {
    for (CFrameWnd* frame = window ? window->GetParentFrame() : nullptr; frame;
         frame = frame->GetParentFrame()) {
        if (auto* host = dynamic_cast<CViewHost*>(frame))
            return host;
    }
    return nullptr;
}

CObject* CViewHost::MaterialInsertTarget(CLombDoc& doc) {
    return doc.m_pInsertTarget;
}
