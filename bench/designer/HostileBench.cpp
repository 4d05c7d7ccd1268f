// Templates and pasted blocks with lengths past any paper, opened in a hosted designer under the
// null presenter: the model built, the surface laid out and painted with its rulers and grid dots,
// then scrolled to its far corner and painted there. Each case runs once and reports its peak
// resident memory (the process's high-water mark, reset before it); all must take well under a
// second and little memory, since the longest length a report holds is 1000 of its units (10 m
// of paper in centimetres).
#include "bench/designer/HostedDesigner.h"
#include "bench/engine/PeakMemory.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "fvegn30/fvegn30.h"

#include "platform/ui/Controls/ScrollBar.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace fvdes;

// A designer hosted over the report loaded from the template text.
struct HostedReport {
    explicit HostedReport(const std::string& text) : report(LoadedReport(text)), host(report) {
        host.driver.Pump();
    }

    static CComPtr<IFolvoReport> LoadedReport(const std::string& text) {
        CComPtr<IFolvoReport> loaded;
        loaded.CoCreateInstance(kFolvoReportProgId);
        BOOL read = FALSE;
        loaded->LoadFromStr(CComBSTR(text.c_str()), &read);
        return loaded;
    }

    // The surface laid out and painted at its origin and at its far corner.
    void ShowBothEnds() {
        host.designer->RelayoutSurface();
        host.driver.Pump();
        CFVLayoutScroller& scroller = host.designer->LayoutPanel()->Scroller();
        scroller.ScrollBy(SB_HORZ, scroller.LargestPosition(SB_HORZ));
        scroller.ScrollBy(SB_VERT, scroller.LargestPosition(SB_VERT));
        host.driver.Pump();
    }

    CComPtr<IFolvoReport> report;
    designer_bench::HostedDesigner host;
};

void OpenTemplate(benchmark::State& state, const std::string& text) {
    designer_bench::StartDesignerOnce();
    long peak = 0;
    for (auto _ : state) {
        bench::ResetPeakResident();
        HostedReport hosted(text);
        hosted.ShowBothEnds();
        peak = bench::PeakResidentMb();
    }
    state.counters["peak_MB"] = static_cast<double>(peak);
}

// A "CF_FOLVOREPORT" block of the selection kind, its boxes' control types and transfer text.
std::vector<BYTE> ClipboardBlock(int kind, std::vector<int32_t> types, const std::string& text) {
    return WriteClipboardBlock(kind, types, reinterpret_cast<const BYTE*>(text.data()),
                               static_cast<ULONG>(text.size()));
}

// The block pasted while the report header's box is selected, then the surface shown.
void PasteBlock(benchmark::State& state, const std::vector<BYTE>& block) {
    designer_bench::StartDesignerOnce();
    const std::string text =
        "Object Report\nVersion='2.0'\nObject DetailGrid\nObject Recordset\nItems Field\nItem\n"
        "Name='A'\nEnd\nItem\nName='B'\nEnd\nEnd\nEnd\nItems Column\nItem\nName='X'\nEnd\nEnd\n"
        "End\nItems Section\nItem\nType=ReportHeader\nName='H'\nItems Control\nItem\n"
        "Type=StaticBox\nName='S'\nWidth=2\nHeight=1\nEnd\nEnd\nEnd\nEnd\nEnd\n";
    long peak = 0;
    for (auto _ : state) {
        bench::ResetPeakResident();
        HostedReport hosted(text);
        hosted.host.designer->Root()->ReportHeaders()[0]->Controls().GetControl(0)->Select(false);
        hosted.host.designer->Core().Clipboard().PasteBlock(block.data(), block.size());
        hosted.ShowBothEnds();
        peak = bench::PeakResidentMb();
    }
    state.counters["peak_MB"] = static_cast<double>(peak);
}

std::string GridOfColumns(int columns, const char* width) {
    std::string text = "Object Report\nVersion='2.0'\nObject DetailGrid\nItems Column\n";
    for (int i = 0; i < columns; ++i)
        text += "Item\nName='C" + std::to_string(i) + "'\nWidth=" + width + "\nEnd\n";
    return text + "End\nEnd\nEnd\n";
}

const std::string kBandAndPaper = "Object Report\nVersion='2.0'\n"
                                  "Object Printer\nWidth=1e300\nHeight=-1e300\nEnd\n"
                                  "Items Section\nItem\nType=ReportHeader\nHeight=1e300\n"
                                  "Items Control\nItem\nType=StaticBox\nLeft=1e300\nEnd\nEnd\n"
                                  "End\nEnd\nEnd\n";

BENCHMARK_CAPTURE(OpenTemplate, column_width_1e30, GridOfColumns(1, "1e30"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(OpenTemplate, column_width_5e7, GridOfColumns(1, "5e7"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(OpenTemplate, fifty_columns_width_30000, GridOfColumns(50, "30000"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(OpenTemplate, band_height_and_paper_width_1e300, kBandAndPaper)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// A box far out, and a detail grid of a column 500 km wide with its recordset, title and
// content rows, as another designer's copy would put them on the clipboard.
BENCHMARK_CAPTURE(PasteBlock, box_left_1e300,
                  ClipboardBlock(6, {1}, "Name='Far'\nLeft=1e300\nTop=-1e300\nWidth=2\n"
                                         "Height=1e300\nEnd\n"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PasteBlock, detail_grid_width_5e7,
                  ClipboardBlock(7, {}, "Object Recordset\n\tItems Field\n\t\tItem\n"
                                        "\t\t\tName='A'\n\t\tEnd\n\tEnd\nEnd\n"
                                        "Items Column\n\tItem\n\t\tName='X'\n"
                                        "\t\tWidth=5e7\n\tEnd\nEnd\n"
                                        "Object ColumnContent\n\tItems ColumnContentCell\n"
                                        "\t\tItem\n\t\t\tColumn='X'\n\t\tEnd\n\tEnd\n"
                                        "End\nObject ColumnTitle\n\tItems ColumnTitleCell\n"
                                        "\t\tItem\n\t\t\tGroupTitle=F\n\t\t\tColumn='X'\n"
                                        "\t\tEnd\n\tEnd\nEnd\nEnd\n"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
