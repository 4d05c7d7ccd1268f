#include "app/views/SharedNameNotice.h"

#include "app/model/DocTimerList.h"
#include "app/model/LombDoc.h"
#include "app/model/SharedNames.h"
#include "app/model/UncountedSubProjects.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The estimates edited since the program was last idle, each as its formulas read before the
// edits, and the holds on it.
struct PendingNotice {
    CLombDoc* doc;
    SharedNameReadsBefore reads;
    UncountedSubProjectsBefore uncounted;
    int holds = 0;
};
std::vector<PendingNotice> g_pendingNotices;
int g_noticeIdleHandler = 0;

void TellPendingNotices() {
    ui::RemoveIdleHandler(std::exchange(g_noticeIdleHandler, 0));
    std::vector<PendingNotice> pending;
    // Those held wait for their holds to end.
    for (auto each = g_pendingNotices.begin(); each != g_pendingNotices.end();) {
        if (each->holds > 0) {
            ++each;
            continue;
        }
        pending.push_back(std::move(*each));
        each = g_pendingNotices.erase(each);
    }
    for (const PendingNotice& each : pending) {
        // An estimate closed meanwhile has nothing to tell.
        if (!g_docTimerList.Find(each.doc))
            continue;
        for (const CString& text : {SharedNameNoticeText(each.reads.MadeBy(*each.doc)),
                                    UncountedSubProjectsNoticeText(each.uncounted.MadeBy(*each.doc))})
            if (!text.IsEmpty())
                AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
}

void TellWhenIdle() {
    if (!g_noticeIdleHandler)
        g_noticeIdleHandler = ui::AddIdleHandler([](long) {
            TellPendingNotices();
            return false;
        });
}

// The last notice pending for the document; null when there is none.
PendingNotice* LatestFor(CLombDoc& doc) {
    // An estimate closed before the program was idle again is forgotten.
    std::erase_if(g_pendingNotices,
                  [](const PendingNotice& each) { return !g_docTimerList.Find(each.doc); });
    const auto latest = std::find_if(g_pendingNotices.rbegin(), g_pendingNotices.rend(),
                                     [&](const PendingNotice& each) { return each.doc == &doc; });
    return latest == g_pendingNotices.rend() ? nullptr : &*latest;
}

PendingNotice& Take(CLombDoc& doc) {
    return g_pendingNotices.emplace_back(
        PendingNotice{&doc, SharedNameReadsBefore(doc), UncountedSubProjectsBefore(doc)});
}

} // namespace

// An earlier step of the same edit holds the estimate as it was before the edit.
CSharedNameNotice::CSharedNameNotice(CLombDoc* doc) {
    if (!doc)
        return;
    if (!LatestFor(*doc))
        Take(*doc);
    TellWhenIdle();
}

// A hold begins an edit of its own, unless another hold's edit is under way: an edit told when
// the program is next idle is not taken into it.
CNoticeHold::CNoticeHold(CLombDoc* doc) : m_pDoc(doc) {
    if (!doc)
        return;
    PendingNotice* latest = LatestFor(*doc);
    ++(latest && latest->holds > 0 ? *latest : Take(*doc)).holds;
}

CNoticeHold::~CNoticeHold() {
    const auto held = std::find_if(g_pendingNotices.rbegin(), g_pendingNotices.rend(),
                                   [&](const PendingNotice& each) {
                                       return each.doc == m_pDoc && each.holds > 0;
                                   });
    if (!m_pDoc || held == g_pendingNotices.rend())
        return;
    --held->holds;
    TellWhenIdle();
}
