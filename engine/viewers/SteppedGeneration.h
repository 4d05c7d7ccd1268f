// CFVSteppedGeneration: the print preview's generation of a report's pages, made a step at a
// time, so that the first page shows while the rest are made. The job's run goes on a thread of
// its own, and the two threads take turns: the caller waits while a step runs, and the run waits
// at a page start until the next step. Nothing of the engine ever runs on both at once.
//
// While the run waits, others may use the report: the display viewer moves its records and sets
// its display mode. The run takes them back where it left them when it goes on. Whatever uses the
// job meanwhile finishes the run first (CFVPausingRun).
//
//     CFVSteppedGeneration generation(report, fvpgsAll);
//     generation.RunUntil(1, start + budget);   // the first page, and more within the budget
//     while (!generation.IsFinished())
//         generation.RunUntil(0, Clock::now() + slice);
#pragma once

#include "engine/generate/OutputJob.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fvegn {

class CFolvoReport;

class CFVSteppedGeneration final : private CFVPausingRun {
public:
    using Clock = std::chrono::steady_clock;

    // The run starts with the first step. The report's data must be prepared.
    CFVSteppedGeneration(CFolvoReport& report, FVPrintGenerateStyle style);
    // Ends the run where it waits (the pages made so far stay).
    ~CFVSteppedGeneration();
    CFVSteppedGeneration(const CFVSteppedGeneration&) = delete;
    CFVSteppedGeneration& operator=(const CFVSteppedGeneration&) = delete;

    // Runs until the job holds at least `pages` pages and `until` has passed, or the run ends.
    // Nothing when called from inside the run (a message box of the run, its event handlers).
    void RunUntil(int pages, Clock::time_point until);
    bool IsFinished() const;
    // Runs to the end / ends the run where it waits.
    void Finish() override;
    void End() override;

private:
    struct DataPosition;

    bool OnPageOpened() override;
    bool IsPaused() const override;
    void Run();

    CFolvoReport& m_report;
    const FVPrintGenerateStyle m_style;
    mutable std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    // The run's turn, from the start of a step until the run waits again or ends.
    bool m_runsNow = false;
    bool m_finished = false;
    bool m_ending = false;
    int m_pages = 0;
    Clock::time_point m_until;
    std::thread m_thread;
};

} // namespace fvegn
