// The grouping pass over 250,000, 500,000 and 1,000,000 records (the time should grow in
// proportion): two grouping levels with header and footer rows, a group summary and a summary
// over the whole report, as the estimate forms have them.
#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"

#include "engine/generate/Recordset.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace fvegn;

// A report whose grid holds the records: a department changing every 1,000 records, a team every
// 50 and an amount.
struct GroupedReport {
    CComPtr<CFolvoReport> report;
    CFVDetailGrid* grid = nullptr;

    explicit GroupedReport(LONG records) {
        CFolvoReport* created = nullptr;
        CreateComObject(&created);
        report.Attach(created);
        report->InsertDetailGrid(nullptr);
        grid = report->DetailGrid();
        CFVRecordset* recordset = grid->Recordset();
        CFVField* dept = recordset->AddNewField("Dept", fvftString);
        CFVField* team = recordset->AddNewField("Team", fvftString);
        CFVField* amount = recordset->AddNewField("Amount", fvftFloat);

        AddGroup("Dept", true);
        AddGroup("Team", false);
        CComPtr<IFVReportFooter> footer;
        report->InsertReportFooter(&footer);
        AddSummary(footer.p);

        recordset->CreateRecordStore();
        for (LONG i = 0; i < records; ++i) {
            recordset->AppendRecord();
            dept->put_AsString(CComBSTR(("部门" + std::to_string(i / 1000)).c_str()));
            team->put_AsString(CComBSTR(("班组" + std::to_string(i / 50)).c_str()));
            amount->put_AsFloat(i % 97 * 1.25);
            recordset->PostRecord();
        }
    }

    void AddGroup(const char* field, bool withSummary) {
        CFVGroup* group = nullptr;
        grid->Groups()->AddGroup(&group);
        group->put_ByFields(CComBSTR(field));
        if (withSummary)
            AddSummary(group->Footer());
    }

    template <class Section> void AddSummary(Section* section) {
        CComPtr<IFVControls> controls;
        section->get_Controls(&controls);
        CComPtr<IFVControl> control;
        controls->Add(fvctSummaryBox, &control);
        CComPtr<IFVSummaryBox> box;
        control->get_AsSummaryBox(&box);
        box->put_DataField(CComBSTR("Amount"));
    }
};

void BM_GroupingPass(benchmark::State& state) {
    GroupedReport grouped(static_cast<LONG>(state.range(0)));
    for (auto _ : state) {
        grouped.grid->PrepareGroups();
        grouped.grid->RunGroupingPass();
        benchmark::DoNotOptimize(grouped.grid->Rows().size());
        grouped.grid->ReleaseGroups();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupingPass)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
