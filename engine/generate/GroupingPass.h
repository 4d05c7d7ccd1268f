// The grouping pass of a data run: one walk over the detail grid's records after they have been
// fetched. It detects where the groups break, runs the groups' instances (their events and
// datasets), builds the grid's row lists for page filling and the display viewer, and sums the
// summaries of the report's own sections.
#pragma once

#include "engine/model/Groups.h"

#include <cstddef>
#include <vector>

namespace fvegn {

class CFVDetailGrid;
class CFVField;
class CFVRecordset;

class CFVGroupingPass {
public:
    explicit CFVGroupingPass(CFVDetailGrid& grid);
    CFVGroupingPass(const CFVGroupingPass&) = delete;
    CFVGroupingPass& operator=(const CFVGroupingPass&) = delete;
    ~CFVGroupingPass();

    void Run();
    // The group's instance ends and a new one begins at the next record, with every group inside
    // it; false when the pass runs no such group.
    bool StartNewGroup(const CFVGroup* group);

private:
    // A group that is not a page group, as the pass runs it; ordinal is its position among them.
    struct Runner {
        CComPtr<CFVGroup> group;
        LONG ordinal = 0;
        bool broken = false;
        bool occupyColumn = false;
        bool includeFooter = false;
        bool headerShown = false;
        bool footerShown = false;
        std::vector<CComPtr<CFVField>> breakFields;
        size_t occupyEntry = 0;
    };

    void MakeRunners();
    void LinkReportSummaries();
    // Marks the runners whose fields changed since the values were kept, and every runner
    // inside a marked one; true when any is marked.
    bool TestBreaks();
    void BeginRunner(Runner& runner);
    void EndRunner(Runner& runner);

    CFVDetailGrid& m_grid;
    CComPtr<CFVRecordset> m_recordset;
    std::vector<Runner> m_runners;
    std::vector<SummaryEntry> m_reportSummaries;
    // The report's boxes whose accumulators the summaries point at, held while the pass runs.
    std::vector<CComPtr<IFVControl>> m_reportBoxes;
};

} // namespace fvegn
