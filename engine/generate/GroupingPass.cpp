/*
 * Walks the recordset once from first record to last and turns changes in the group fields into
 * instance begins, record rows and instance ends. Runners stand in group order, outermost first: a
 * break spreads to the runners after it, instances begin in that order and end in reverse. A break
 * is tested against the values the recordset kept last, so they are renewed after each record,
 * before the step to the next. The grid creates the pass for one call and, while it runs, forwards
 * requests for a new group to it.
 */
#include "engine/generate/GroupingPass.h"

#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"

#include "engine/generate/Recordset.h"

#include "fvegn30/FVControls.h"

namespace fvegn {

namespace {

// The report's own sections sum over all records; their boxes keep no group value.
class ReportLinker : public CFVGroupLinker {
public:
    explicit ReportLinker(std::vector<SummaryEntry>& summaries) : m_summaries(summaries) {}

    // A call without an accumulator is ignored, so each entry collected has a place for its sum.
    IFVField* LinkSummary(FVSummaryFun function, IFVField* source, double* accumulator) override {
        if (accumulator)
            m_summaries.push_back({nullptr, source, function, accumulator, false});
        return nullptr;
    }
    IFVField* LinkParameter(IFVParameter*) override { return nullptr; }

private:
    std::vector<SummaryEntry>& m_summaries;
};

} // namespace

CFVGroupingPass::CFVGroupingPass(CFVDetailGrid& grid)
    : m_grid(grid), m_recordset(grid.Recordset()) {}

CFVGroupingPass::~CFVGroupingPass() = default;

// Appends to m_runners, so it is meant to run once per pass. Page groups get no runner and use up
// no ordinal: for a group, a page group and another group, the two runners get ordinals 0 and 1.
void CFVGroupingPass::MakeRunners() {
    CFVGroups* groups = m_grid.Groups();
    LONG ordinal = 0;
    for (size_t i = 0; i < groups->GetCount(); ++i) {
        CFVGroup* group = groups->GetAt(i);
        if (group->IsPageGroup())
            continue;
        Runner runner;
        runner.group = group;
        runner.ordinal = ordinal++;
        const CFVGroupHeader* header = group->Header();
        const CFVGroupFooter* footer = group->Footer();
        runner.occupyColumn = header->OccupiesColumns();
        runner.includeFooter = header->IncludesFooter();
        // A header that occupies columns counts as shown even at height 0, because it takes no row
        // of its own; a header row needs a height.
        runner.headerShown = header->IsVisible() && (runner.occupyColumn || header->Height() > 0);
        runner.footerShown = footer->IsVisible() && footer->Height() > 0;
        // Names the recordset does not have are left out.
        const std::string_view fields = group->ByFields().view();
        size_t start = 0;
        // Splits the list at semicolons. For "a;b" the parts start at 0 and 2, then start becomes
        // 4, past the size of 3, and the loop ends. The test is <= so that a last empty part still
        // ends the loop normally; an empty list gives one lookup of an empty name.
        while (start <= fields.size()) {
            size_t end = fields.find(';', start);
            if (end == std::string_view::npos)
                end = fields.size();
            if (CFVField* field = m_recordset->FindField(fields.substr(start, end - start)))
                runner.breakFields.emplace_back(field);
            start = end + 1;
        }
        m_runners.push_back(std::move(runner));
    }
}

void CFVGroupingPass::LinkReportSummaries() {
    CFolvoReport* report = m_grid.Report();
    CFVSections* sections = report ? report->Sections() : nullptr;
    if (!sections)
        return;
    ReportLinker linker(m_reportSummaries);
    for (size_t i = 0; i < sections->GetCount(); ++i) {
        sections->GetAt(i)->Controls()->ForEach([&](CFVControl& control) {
            m_reportBoxes.emplace_back(control.Interface());
            control.LinkForRun(linker);
        });
    }
}

// Once one runner is broken, those after it are marked without asking their fields. A runner
// already marked by StartNewGroup skips its fields as well. With runners A, B and C and a change
// in B alone, A goes on while B and C break.
bool CFVGroupingPass::TestBreaks() {
    bool broken = false;
    for (Runner& runner : m_runners) {
        if (broken) {
            runner.broken = true;
            continue;
        }
        // The fields are asked from the last to the first; the first change decides.
        for (size_t i = runner.breakFields.size(); !runner.broken && i-- > 0;) {
            BOOL changed = FALSE;
            runner.breakFields[i]->_ValueChanged(&changed);
            runner.broken = changed != FALSE;
        }
        broken = runner.broken;
    }
    return broken;
}

void CFVGroupingPass::BeginRunner(Runner& runner) {
    runner.group->_BeginOneGroup();
    if (!runner.headerShown)
        return;
    // The row count before anything is appended is the index of the instance's first row, where
    // the occupied range starts.
    const LONG rows = static_cast<LONG>(m_grid.Rows().size());
    if (runner.occupyColumn) {
        runner.occupyEntry = m_grid.AppendOccupyEntry(rows, runner.ordinal);
        return;
    }
    m_grid.AppendRow(runner.group->InstanceCount(), fvgrtGroupHeader, runner.ordinal);
}

// The footer row is appended first, because the end of the occupied range is worked out from the
// row count including it.
void CFVGroupingPass::EndRunner(Runner& runner) {
    if (runner.footerShown)
        m_grid.AppendRow(runner.group->InstanceCount(), fvgrtGroupFooter, runner.ordinal);
    if (runner.headerShown && runner.occupyColumn) {
        // The footer row is covered only with IncludeFooter.
        const LONG rows = static_cast<LONG>(m_grid.Rows().size());
        // With 5 rows of which the last is the footer, the range ends at index 4 when the footer
        // is included and at 3 when it is not. Without a shown footer it ends at the last row, 4.
        const LONG last = runner.includeFooter || !runner.footerShown ? rows - 1 : rows - 2;
        m_grid.SetOccupyEnd(runner.occupyEntry, last);
    }
    runner.group->_EndOneGroup();
}

void CFVGroupingPass::Run() {
    if (!m_recordset)
        return;
    MakeRunners();
    LinkReportSummaries();

    const bool contentVisible = m_grid.ContentRow()->IsVisible();
    // The lists are emptied before the first BeginRunner, since occupied ranges are stored as
    // indices into the rows.
    m_grid.ClearRowLists();
    m_recordset->First();
    ResetSummaries(m_reportSummaries);

    LONG records = 0;
    if (!m_recordset->IsEof()) {
        for (Runner& runner : m_runners)
            BeginRunner(runner);
        // Gives the first TestBreaks something to compare with: the first record is tested against
        // its own values.
        m_recordset->_KeepValue();
        while (!m_recordset->IsEof()) {
            // Fired before the break test, so a handler that asks for a new group here makes this
            // very record start it.
            if (CFolvoReport* report = m_grid.Report())
                report->FireEvent(DISPID_FVREPORT_PROCESSRECORD);
            const bool broken = TestBreaks();
            if (broken && records == 0) {
                // A new instance asked for at the first record: the instances began here
                // already. Ending them would step back before the first record, and the step
                // forward would then skip it.
                for (Runner& runner : m_runners)
                    runner.broken = false;
            } else if (broken) {
                // The instances end at the record before this one.
                m_recordset->Prior();
                // Inner instances end before the ones around them, so their footer rows come
                // first.
                for (size_t i = m_runners.size(); i-- > 0;) {
                    if (m_runners[i].broken)
                        EndRunner(m_runners[i]);
                }
                m_recordset->Next();
            }
            // Back on the current record, broken runners begin again from the outside in, so outer
            // header rows come first. Every group then processes the record, whether it has just
            // begun or goes on.
            for (Runner& runner : m_runners) {
                if (runner.broken) {
                    runner.broken = false;
                    BeginRunner(runner);
                }
                runner.group->_ProcessGroupRecord();
            }
            if (contentVisible)
                m_grid.AppendRow(records, fvgrtRecord, 0);
            // Runs with the recordset still on this record; the kept values are then taken from it
            // before Next moves away.
            AccumulateSummaries(m_reportSummaries);
            m_recordset->_KeepValue();
            m_recordset->Next();
            ++records;
        }
    }
    if (records > 0) {
        // The last instances end at the last record, like every other instance: nothing that
        // follows the group ends (page filling, the display viewer) is sent past the records.
        m_recordset->MoveTo(m_recordset->RecordCount() - 1);
        for (size_t i = m_runners.size(); i-- > 0;)
            EndRunner(m_runners[i]);
        // Leaves the recordset past the last record again, where the loop had left it.
        m_recordset->Next();
    }
    FinishSummaries(m_reportSummaries, records);
}

// Only sets the flag; the instance is ended and begun by Run, which treats it like a change in the
// fields.
bool CFVGroupingPass::StartNewGroup(const CFVGroup* group) {
    for (Runner& runner : m_runners) {
        if (runner.group == group) {
            runner.broken = true;
            return true;
        }
    }
    return false;
}

// The detail grid's part of the data run.

HRESULT CFVDetailGrid::PrepareGroups() {
    HRESULT result = S_OK;
    for (size_t i = 0; i < m_groups->GetCount(); ++i) {
        const HRESULT hr = m_groups->GetAt(i)->PrepareRun(m_recordset, static_cast<LONG>(i + 1));
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

void CFVDetailGrid::ReleaseGroups() {
    for (size_t i = 0; i < m_groups->GetCount(); ++i)
        m_groups->GetAt(i)->ReleaseRun();
}

void CFVDetailGrid::RunGroupingPass() {
    // Event handlers may let the grid go while the pass runs.
    CComPtr<CFVDetailGrid> held(this);
    // Declared after the reference above, so it is destroyed first: the pass refers to the grid
    // without owning it.
    CFVGroupingPass pass(*this);
    m_pass = &pass;
    try {
        pass.Run();
    } catch (...) {
        // The pass lives in this stack frame, so the pointer must be cleared on the throwing path
        // as well.
        m_pass = nullptr;
        throw;
    }
    m_pass = nullptr;
}

HRESULT CFVDetailGrid::StartNewGroup(VARIANT groupIndex) {
    // m_pass is set only while RunGroupingPass runs, so a request at any other time fails.
    if (!m_pass)
        return E_FAIL;
    const CFVGroup* group = m_groups->Find(groupIndex);
    if (!group || group->IsPageGroup())
        return E_FAIL;
    return m_pass->StartNewGroup(group) ? S_OK : E_FAIL;
}

} // namespace fvegn
