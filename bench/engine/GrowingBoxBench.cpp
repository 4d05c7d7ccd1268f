// A growing box that runs over hundreds of pages, in a report header: a memo box of one line per
// line break (8,000, 16,000 and 32,000 lines) and a rich-text box of one line per paragraph
// (4,000, 8,000 and 16,000). Each page shows the part of the box that falls on it; the time and
// memory per line must stay the same as the box grows, generation being linear in its lines and
// pages.
#include "bench/engine/PeakMemory.h"

#include "engine/generate/OutputJob.h"
#include "engine/samples/LargeReport.h"

#include "reuse/Messages.h"

#include "platform/gdi/Printer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void Generate(benchmark::State& state, FVControlType type, const std::string& text) {
    gdi::SetCupsEnabled(false);
    FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
    fvegn::samples::LargeReport large(0);
    fvegn::CFolvoReport& report = *large.report;
    CComPtr<IFVReportHeader> header;
    report.InsertReportHeader(&header);
    header->put_Height(1);
    header->put_CanGrow(TRUE);
    CComPtr<IFVControl> box = fvegn::samples::AddBox(header, type, 0, 16);
    if (type == fvctMemoBox) {
        CComPtr<IFVMemoBox> memo;
        box->get_AsMemoBox(&memo);
        memo->put_Text(CComBSTR(text.c_str()));
        memo->put_CanGrow(TRUE);
        memo->put_WordWrap(TRUE);
        memo->put_TextAlign(fvtaTopLeft);
    } else {
        CComPtr<IFVRichTextBox> rich;
        box->get_AsRichTextBox(&rich);
        rich->put_RTF(CComBSTR(text.c_str()));
        rich->put_CanGrow(TRUE);
    }
    // The box's own cost is measured, whatever the pages it makes take.
    report.OutputJob().SetPageMemoryBudget(SIZE_MAX);
    int pages = 0;
    long peak = 0;
    report.PrepareData();
    for (auto _ : state) {
        bench::ResetPeakResident();
        report.OutputJob().Generate(fvpgsAll);
        pages = report.OutputJob().GetPageCount();
        peak = bench::PeakResidentMb();
        state.PauseTiming();
        report.OutputJob().FreePages();
        state.ResumeTiming();
    }
    report.UnprepareData();
    const double lines = static_cast<double>(state.range(0));
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = static_cast<double>(peak);
    state.counters["per_line"] =
        benchmark::Counter(lines * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MemoBoxOverPages(benchmark::State& state) {
    std::string text;
    for (long line = 0; line < state.range(0); ++line)
        text += "第 " + std::to_string(line + 1) + " 行 送电线路安装工程\r\n";
    Generate(state, fvctMemoBox, text);
}
BENCHMARK(BM_MemoBoxOverPages)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_RichTextBoxOverPages(benchmark::State& state) {
    std::string text = "{\\rtf1 ";
    for (long line = 0; line < state.range(0); ++line)
        text += "Paragraph " + std::to_string(line + 1) + " of the notes\\par ";
    text += "}";
    Generate(state, fvctRichTextBox, text);
}
BENCHMARK(BM_RichTextBoxOverPages)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
