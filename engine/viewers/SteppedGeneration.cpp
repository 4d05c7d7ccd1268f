/*
 * Passes the turn between the caller's thread and a worker thread with one flag, m_runsNow,
 * guarded by m_mutex and signalled through m_turnChanged. RunUntil sets the targets, gives the
 * turn away and blocks; the generation calls OnPageOpened at its page starts, which either goes on
 * or hands the turn back and sleeps. Ending uses the same path: m_ending is set first, then one
 * last turn lets the run leave.
 */
#include "engine/viewers/SteppedGeneration.h"

#include "engine/generate/Recordset.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/Groups.h"

#include <climits>
#include <vector>

namespace fvegn {

// Where the run stood in the report's records and what display mode it set.
struct CFVSteppedGeneration::DataPosition {
    FVReportDisplayMode mode = fvrdmIdle;
    LONG record = -1;
    std::vector<LONG> groups;

    explicit DataPosition(CFolvoReport& report) {
        report.get_DisplayMode(&mode);
        if (CFVRecordset* recordset = report.Recordset())
            record = recordset->RecordNo();
        ForEachDataset(report,
                       [&](CFVRecordset& dataset) { groups.push_back(dataset.RecordNo()); });
    }
    void Restore(CFolvoReport& report) const {
        report.SetDisplayMode(mode);
        if (CFVRecordset* recordset = report.Recordset();
            recordset && recordset->RecordNo() != record)
            recordset->MoveTo(record);
        // Counts only groups that have a dataset, as the constructor did, so each saved position
        // meets its own dataset while the groups stay the same.
        size_t index = 0;
        ForEachDataset(report, [&](CFVRecordset& dataset) {
            if (index < groups.size() && dataset.RecordNo() != groups[index])
                dataset.MoveTo(groups[index]);
            ++index;
        });
    }

private:
    template <class Visit> static void ForEachDataset(CFolvoReport& report, Visit visit) {
        CFVDetailGrid* grid = report.DetailGrid();
        CFVGroups* groups = grid ? grid->Groups() : nullptr;
        for (size_t i = 0; groups && i < groups->GetCount(); ++i)
            if (CFVRecordset* dataset = groups->GetAt(i)->Dataset())
                visit(*dataset);
    }
};

// The thread is the last member declared, so the mutex, the flags and the targets exist before Run
// can touch them.
CFVSteppedGeneration::CFVSteppedGeneration(CFolvoReport& report, FVPrintGenerateStyle style)
    : m_report(report), m_style(style), m_thread([this] { Run(); }) {}

CFVSteppedGeneration::~CFVSteppedGeneration() {
    // A run still waiting for its turn would never wake, and the join would block forever.
    End();
    m_thread.join();
}

void CFVSteppedGeneration::Run() {
    {
        std::unique_lock lock(m_mutex);
        m_turnChanged.wait(lock, [this] { return m_runsNow; });
    }
    // An object destroyed before its first step arrives here with m_ending set and generates
    // nothing.
    if (!m_ending)
        m_report.OutputJob().GenerateForPreview(m_style, *this);
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_runsNow = false;
    m_turnChanged.notify_all();
}

void CFVSteppedGeneration::RunUntil(int pages, Clock::time_point until) {
    std::unique_lock lock(m_mutex);
    if (m_finished || m_runsNow)
        return;
    m_pages = pages;
    m_until = until;
    m_runsNow = true;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return !m_runsNow; });
}

bool CFVSteppedGeneration::OnPageOpened() {
    std::unique_lock lock(m_mutex);
    if (m_ending)
        return false;
    // Either unmet target keeps the run going: after RunUntil(1, t), no page yet at t goes on, and
    // so do three pages before t.
    if (m_report.OutputJob().GetPageCount() < m_pages || Clock::now() < m_until)
        return true;
    // The records may move and the display mode change while the run waits.
    const DataPosition position(m_report);
    m_runsNow = false;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return m_runsNow; });
    if (m_ending)
        return false;
    // Restoring runs unlocked, because anything it sets off may call IsPaused or RunUntil, which
    // lock this non-recursive mutex.
    lock.unlock();
    position.Restore(m_report);
    return true;
}

bool CFVSteppedGeneration::IsPaused() const {
    std::lock_guard lock(m_mutex);
    return !m_runsNow && !m_finished;
}

bool CFVSteppedGeneration::IsFinished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void CFVSteppedGeneration::Finish() {
    RunUntil(INT_MAX, Clock::time_point::max());
}

// During a step this does nothing; after the end, Finish returns at once.
void CFVSteppedGeneration::End() {
    {
        std::lock_guard lock(m_mutex);
        if (m_runsNow)
            return;
        m_ending = true;
    }
    Finish();
}

} // namespace fvegn
