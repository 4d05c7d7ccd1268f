#include "app/views/SharedNameNotice.h"

#include "app/model/DocTimerList.h"
#include "app/model/LombDoc.h"
#include "app/model/SharedNames.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"

#include <utility>
#include <vector>

namespace {

// The estimates edited since the program was last idle, each with its reads before the edits.
struct PendingNotice {
    CLombDoc* doc;
    SharedNameReadsBefore before;
};
std::vector<PendingNotice> g_pendingNotices;
int g_noticeIdleHandler = 0;

void TellPendingNotices() {
    ui::RemoveIdleHandler(std::exchange(g_noticeIdleHandler, 0));
    const std::vector<PendingNotice> pending = std::exchange(g_pendingNotices, {});
    for (const PendingNotice& each : pending) {
        // An estimate closed meanwhile has nothing to tell.
        if (!g_docTimerList.Find(each.doc))
            continue;
        const CString text = SharedNameNoticeText(each.before.MadeBy(*each.doc));
        if (!text.IsEmpty())
            AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
}

} // namespace

CSharedNameNotice::CSharedNameNotice(CLombDoc* doc) {
    if (!doc)
        return;
    // An estimate closed before the program was idle again is forgotten.
    std::erase_if(g_pendingNotices,
                  [](const PendingNotice& each) { return !g_docTimerList.Find(each.doc); });
    for (const PendingNotice& each : g_pendingNotices) {
        if (each.doc == doc)
            return; // an earlier step of the same edit holds the reads before it
    }
    g_pendingNotices.push_back({doc, SharedNameReadsBefore(*doc)});
    if (!g_noticeIdleHandler)
        g_noticeIdleHandler = ui::AddIdleHandler([](long) {
            TellPendingNotices();
            return false;
        });
}
