// Loading and saving report templates of 1,000, 2,500 and 5,000 controls, and of a detail grid of
// up to 7,000 columns that share one name (the time should grow in proportion), as GB bytes in
// memory, the form the application keeps templates in.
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

// A detail grid of columns that all share one name, each with its content and its title item
// (both naming the column).
std::string SameNameColumns(int columns) {
    std::string text = "Object Report\n\tVersion='2.0'\n\tObject DetailGrid\n\t\tItems Column\n";
    for (int i = 0; i < columns; ++i)
        text += "\t\t\tItem\n\t\t\t\tName='金额'\n\t\t\tEnd\n";
    text += "\t\tEnd\n\t\tObject ColumnContent\n\t\t\tItems ColumnContentCell\n";
    for (int i = 0; i < columns; ++i) {
        text += "\t\t\t\tItem\n\t\t\t\t\tColumn='金额'\n\t\t\t\t\tDataField='F" +
                std::to_string(i) + "'\n\t\t\t\tEnd\n";
    }
    text += "\t\t\tEnd\n\t\tEnd\n\t\tObject ColumnTitle\n\t\t\tItems ColumnTitleCell\n";
    for (int i = 0; i < columns; ++i) {
        text += "\t\t\t\tItem\n\t\t\t\t\tGroupTitle=F\n\t\t\t\t\tColumn='金额'\n"
                "\t\t\t\t\tText='T" +
                std::to_string(i) + "'\n\t\t\t\tEnd\n";
    }
    return text + "\t\t\tEnd\n\t\tEnd\n\tEnd\nEnd\n";
}

// Loading and saving such a template, as the designer's open and save do: the time should grow
// in proportion to the columns.
void BM_LoadAndSaveSameNameColumns(benchmark::State& state) {
    CComPtr<fvegn::CFolvoReport> report = NewReport();
    BOOL ok = FALSE;
    report->LoadFromStr(CComBSTR(SameNameColumns(static_cast<int>(state.range(0))).c_str()), &ok);
    if (!ok) {
        state.SkipWithError("the template did not load");
        return;
    }
    const std::string bytes = SaveBytes(report);
    for (auto _ : state) {
        report->LoadFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                               static_cast<ULONG>(bytes.size()), &ok);
        if (!ok)
            state.SkipWithError("the template did not load");
        BYTE* data = nullptr;
        ULONG count = 0;
        report->SaveToMemory(&data, &count, &ok);
        CoTaskMemFree(data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1024;
}
BENCHMARK(BM_LoadAndSaveSameNameColumns)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3500)
    ->Arg(7000)
    ->Unit(benchmark::kMillisecond);

} // namespace
