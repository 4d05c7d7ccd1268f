// Loading and saving report templates of 1,000, 2,500 and 5,000 controls (the time should grow
// in proportion), as GB bytes in memory, the form the application keeps templates in.
#include "engine/model/FolvoReport.h"

#include "platform/com/TaskMem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kSections = 10;

CComPtr<fvegn::CFolvoReport> NewReport() {
    fvegn::CFolvoReport* report = nullptr;
    CreateComObject(&report);
    CComPtr<fvegn::CFolvoReport> held;
    held.Attach(report);
    return held;
}

// A report of report headers holding the controls, a mix of the kinds forms use most.
CComPtr<fvegn::CFolvoReport> MakeReport(int controls) {
    CComPtr<fvegn::CFolvoReport> report = NewReport();
    const FVControlType kinds[] = {fvctStaticBox, fvctFieldBox, fvctLine, fvctShapeBox,
                                   fvctSummaryBox};
    for (int s = 0; s < kSections; ++s) {
        CComPtr<IFVReportHeader> section;
        report->InsertReportHeader(&section);
        CComPtr<IFVControls> collection;
        section->get_Controls(&collection);
        for (int i = s; i < controls; i += kSections) {
            CComPtr<IFVControl> control;
            collection->Add(kinds[i % 5], &control);
            control->put_Name(CComBSTR(("控件" + std::to_string(i)).c_str()));
            control->put_Left(0.25 * (i % 40));
            control->put_Top(0.5 * (i / 40 % 20));
            CComPtr<IFVStaticBox> box;
            if (SUCCEEDED(control->get_AsStaticBox(&box)))
                box->put_Text(CComBSTR("分部分项工程费合计"));
        }
    }
    return report;
}

std::string SaveBytes(fvegn::CFolvoReport* report) {
    BYTE* data = nullptr;
    ULONG count = 0;
    BOOL ok = FALSE;
    report->SaveToMemory(&data, &count, &ok);
    std::string bytes(reinterpret_cast<const char*>(data), count);
    CoTaskMemFree(data);
    return bytes;
}

void BM_LoadTemplate(benchmark::State& state) {
    const std::string bytes = SaveBytes(MakeReport(static_cast<int>(state.range(0))));
    CComPtr<fvegn::CFolvoReport> report = NewReport();
    for (auto _ : state) {
        BOOL ok = FALSE;
        report->LoadFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                               static_cast<ULONG>(bytes.size()), &ok);
        if (!ok)
            state.SkipWithError("the template did not load");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadTemplate)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SaveTemplate(benchmark::State& state) {
    CComPtr<fvegn::CFolvoReport> report = MakeReport(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        BYTE* data = nullptr;
        ULONG count = 0;
        BOOL ok = FALSE;
        report->SaveToMemory(&data, &count, &ok);
        size = count;
        CoTaskMemFree(data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_SaveTemplate)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
