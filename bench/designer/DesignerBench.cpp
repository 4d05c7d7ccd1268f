// The designer on large designs; each time should grow in proportion to the boxes:
//   BM_LoadModel, BM_PostModel   a template of 1,250 to 5,000 controls built into the design
//                                model, and the model posted back into a report;
//   BM_SectionSnapshot           the undo snapshot of a section holding 500 to 2,000 boxes;
//   BM_PasteBoxes                a paste of 250 to 1,000 boxes;
//   BM_SelectAll                 select-all over 1,250 to 5,000 boxes;
//   BM_InspectorRefresh          the Inspector over 1,000 to 16,000 selected static boxes: their
//                                common class, the values loaded with their agreement, and a
//                                paint, which draws only the rows on screen (counters "rows" and
//                                "painted").
//   BM_GridRelayout, BM_GridPost, BM_GridReload
//                                a detail grid of 75 to 300 columns under three title levels
//                                with 20 groups: its title cells rebuilt and its bands laid out,
//                                the model posted, and the model built again from the report.
#include "bench/designer/HostedDesigner.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/control/Designer.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "fvegn30/fvegn30.h"

#include "platform/com/Variant.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowClass.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace fvdes;

// Builds reports of a chosen size, either control by control through the engine's interfaces or
// from template text, attaches each to a designer that has no host window, and times one operation
// on the resulting model. The building is kept out of the timed loop or done while the timer is
// paused. Each benchmark passes its size to SetComplexityN, from which the library fits a growth
// curve. This constant is the number of report headers the controls are spread over unless a
// benchmark asks for a single one.
constexpr int kSections = 10;

CComPtr<IFolvoReport> NewReport() {
    CComPtr<IFolvoReport> report;
    report.CoCreateInstance(kFolvoReportProgId);
    return report;
}

// A report of report headers holding the controls, a mix of the kinds forms use most (or static
// boxes only, whose values mostly agree).
CComPtr<IFolvoReport> MakeReport(int controls, int sections = kSections, bool mixed = true) {
    CComPtr<IFolvoReport> report = NewReport();
    // Both tables need five entries, since the kind is looked up by i % 5 below.
    const FVControlType mix[] = {fvctStaticBox, fvctMemoBox, fvctLine, fvctShapeBox,
                                 fvctSystemVarBox};
    const FVControlType statics[] = {fvctStaticBox, fvctStaticBox, fvctStaticBox, fvctStaticBox,
                                     fvctStaticBox};
    const FVControlType* kinds = mixed ? mix : statics;
    for (int s = 0; s < sections; ++s) {
        CComPtr<IFVReportHeader> section;
        report->InsertReportHeader(&section);
        section->put_Height(12);
        CComPtr<IFVControls> collection;
        section->get_Controls(&collection);
        // Deals the controls out in turn, so control i lands in section i % sections: 1,250
        // controls over ten sections give 125 to each.
        for (int i = s; i < controls; i += sections) {
            CComPtr<IFVControl> control;
            // With ten sections a section's indexes differ by 10, so i % 5 is the same for all of
            // them and each section holds one kind: section 3 gets 3, 13, 23 and so on, all shape
            // boxes. With one section the five kinds alternate.
            collection->Add(kinds[i % 5], &control);
            control->put_Name(CComBSTR(("控件" + std::to_string(i)).c_str()));
            // Forty places to a row and twenty rows, after which the places repeat: control 850
            // has left 0.25 * 10 = 2.5 and top 0.5 * (21 % 20) = 0.5, as control 50 has. The
            // lowest box ends at 9.5 + 0.6 = 10.1, inside the section height of 12.
            control->put_Left(0.25 * (i % 40));
            control->put_Top(0.5 * (i / 40 % 20));
            control->put_Width(2);
            control->put_Height(0.6);
            CComPtr<IFVStaticBox> box;
            if (SUCCEEDED(control->get_AsStaticBox(&box)))
                box->put_Text(CComBSTR("分部分项工程费合计"));
        }
    }
    return report;
}

// Attach takes over the reference held by the raw pointer without adding another. With no host to
// start the control, AttachReport is called directly to build the model; BM_LoadModel and
// BM_GridReload time that same call.
CComPtr<CFVDesigner> NewDesigner(IFolvoReport* report) {
    CFVDesigner* created = nullptr;
    CreateComObject(&created);
    CComPtr<CFVDesigner> designer;
    designer.Attach(created);
    designer->put_Report(report);
    designer->AttachReport(report);
    return designer;
}

// NewDesigner has already built the model once, so every timed pass attaches the report to a
// designer that holds a model. The boxes are counted after the last pass; a counter that differs
// from the argument would show boxes lost or doubled.
void BM_LoadModel(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    CComPtr<IFolvoReport> report = MakeReport(static_cast<int>(state.range(0)));
    CComPtr<CFVDesigner> designer = NewDesigner(report);
    for (auto _ : state)
        designer->AttachReport(report);
    // The boxes the model holds, to be sure each was built.
    int boxes = 0;
    for (const auto& section : designer->Root()->ReportHeaders())
        boxes += section->Controls().GetControlCount();
    state.counters["boxes"] = boxes;
    state.SetComplexityN(state.range(0));
}
// The sizes double, so linear growth shows as a doubling time. Complexity() without an argument
// lets the library choose the curve that fits best.
BENCHMARK(BM_LoadModel)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// All passes save into one target, so from the second pass on it already holds the result of the
// pass before. BM_GridPost differs in giving each pass a new report.
void BM_PostModel(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    CComPtr<IFolvoReport> report = MakeReport(static_cast<int>(state.range(0)));
    CComPtr<CFVDesigner> designer = NewDesigner(report);
    CComPtr<IFolvoReport> target = NewReport();
    for (auto _ : state)
        designer->Root()->Save(target, kWithChildren);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PostModel)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SectionSnapshot(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    // One section holds all the boxes, so the argument is the size of the snapshot's section and
    // the five kinds alternate within it.
    CComPtr<CFVDesigner> designer = NewDesigner(MakeReport(static_cast<int>(state.range(0)), 1));
    CFVReportHeaderDesign* section = designer->Root()->ReportHeaders()[0].get();
    for (auto _ : state) {
        CFVTransferBytes snapshot = section->SaveSnapshot();
        // Uses the result, so that the compiler can't drop the work as unused.
        benchmark::DoNotOptimize(snapshot.Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SectionSnapshot)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_PasteBoxes(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    const int boxes = static_cast<int>(state.range(0));
    CComPtr<CFVDesigner> source = NewDesigner(MakeReport(boxes, 1));
    CFVControlsDesign& from = source->Root()->ReportHeaders()[0]->Controls();
    // The first box is selected with false and starts a new selection; the others pass true and
    // extend it.
    for (int i = 0; i < from.GetControlCount(); ++i)
        from.GetControl(i)->Select(i > 0);
    source->Core().Clipboard().Copy();
    for (auto _ : state) {
        // Building the target costs a load of as many boxes as are pasted, so it is kept out of
        // the time.
        state.PauseTiming();
        // A report already holding the same boxes: every pasted box is named anew.
        CComPtr<CFVDesigner> target = NewDesigner(MakeReport(boxes, 1));
        // Makes the header the selected object, and so the place the paste goes to.
        target->Root()->ReportHeaders()[0]->Select(false);
        state.ResumeTiming();
        target->Core().DoAction(fvdaEditPaste);
        state.PauseTiming();
        // Released while the timer is stopped, so that tearing down the designer and its boxes
        // isn't measured.
        target = nullptr;
        // The timer has to be running when the body ends, because the next pass, or the end of the
        // loop, stops it again.
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PasteBoxes)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SelectAll(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    CComPtr<CFVDesigner> designer = NewDesigner(MakeReport(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // Goes back to the report alone, so that each pass selects every box afresh. This reset is
        // part of the measured time.
        designer->Root()->Select(false);
        designer->Core().DoAction(fvdaEditSelectAll);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAll)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_InspectorRefresh(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    // A static initializer runs once per process, so the null presenter is installed on the first
    // run, before the windows below are created, and stays for later sizes.
    static const bool headless = [] {
        ui::SetPresenter(ui::CreateNullPresenter());
        return true;
    }();
    (void)headless;
    // Static boxes only, so the selection has one common class and mostly equal values to compare.
    CComPtr<CFVDesigner> designer =
        NewDesigner(MakeReport(static_cast<int>(state.range(0)), kSections, false));
    designer->Core().DoAction(fvdaEditSelectAll);
    const FVElementList selected = designer->Core().Selection().Elements();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "InspectorBenchHost";
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, "InspectorBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                               nullptr, nullptr, nullptr, nullptr);
    {
        // The inner scope destroys the inspector before its host window is destroyed.
        CFVInspector inspector(*designer);
        inspector.SetOptions(true, true, false);
        inspector.Create(host, false);
        // Fills the host. The fixed height bounds the rows on screen, so the painting should not
        // grow with the selection.
        MoveWindow(inspector.m_hWnd, 0, 0, 300, 300, TRUE);
        inspector.SetObjects(selected);
        for (auto _ : state) {
            inspector.Refresh();
            // Paints at once, within the timed pass, since no message loop runs here to deliver
            // the paint later.
            UpdateWindow(inspector.Grid().m_hWnd);
        }
        state.counters["selected"] = static_cast<double>(inspector.Objects().size());
        state.counters["rows"] = static_cast<double>(inspector.Grid().Rows().size());
        // Read beside "rows": a smaller number shows that rows off the screen were skipped.
        state.counters["painted"] = inspector.Grid().LastPaintedRows();
    }
    DestroyWindow(host);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InspectorRefresh)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A detail grid of the columns under three title levels (a group title over every 30 columns,
// one over every 10 inside it), each column showing a field, with 20 groups.
CComPtr<IFolvoReport> MakeGridReport(int columns) {
    // Fields, columns and cells refer to each other by name: column C7 shows field F7 through a
    // content cell that names both. Every Object, Items and Item opened in the text needs its own
    // End, so a change to the nesting must keep them paired.
    std::string text = "Object Report\nVersion='2.0'\nObject DetailGrid\nObject Recordset\n"
                       "Items Field\n";
    for (int i = 0; i < columns; ++i)
        text += "Item\nName='F" + std::to_string(i) + "'\nEnd\n";
    text += "End\nEnd\nItems Column\n";
    for (int i = 0; i < columns; ++i)
        text += "Item\nName='C" + std::to_string(i) + "'\nWidth=1.5\nEnd\n";
    text += "End\nObject ColumnContent\nItems ColumnContentCell\n";
    for (int i = 0; i < columns; ++i)
        text += "Item\nColumn='C" + std::to_string(i) + "'\nDataField='F" + std::to_string(i) +
                "'\nEnd\n";
    text += "End\nEnd\nObject ColumnTitle\nHeight=1.8\nItems ColumnTitleCell\n";
    // Each title is named after its first column. For 75 columns the outer titles are T0, T30 and
    // T60, and the last holds only S60 over columns 60 to 69 and S70 over 70 to 74, because the
    // inner loops also stop at the column count.
    for (int outer = 0; outer < columns; outer += 30) {
        text +=
            "Item\nGroupTitle=T\nName='T" + std::to_string(outer) + "'\nItems ColumnTitleCell\n";
        for (int inner = outer; inner < outer + 30 && inner < columns; inner += 10) {
            text += "Item\nGroupTitle=T\nName='S" + std::to_string(inner) +
                    "'\nItems ColumnTitleCell\n";
            // The third level: a cell that is no group title names its column, where the two
            // levels above hold further cells.
            for (int i = inner; i < inner + 10 && i < columns; ++i)
                text += "Item\nGroupTitle=F\nColumn='C" + std::to_string(i) + "'\nText='列" +
                        std::to_string(i) + "'\nEnd\n";
            text += "End\nEnd\n";
        }
        text += "End\nEnd\n";
    }
    text += "End\nEnd\nItems Group\n";
    // Groups by F0 to F19, so the report needs at least 20 columns for these fields to exist; the
    // smallest size used is 75.
    for (int g = 0; g < 20; ++g)
        text += "Item\nName='G" + std::to_string(g) + "'\nByFields='F" + std::to_string(g) +
                "'\nObject GroupHeader\nEnd\nObject GroupFooter\nEnd\nEnd\n";
    text += "End\nEnd\nEnd\n";
    CComPtr<IFolvoReport> report = NewReport();
    BOOL loaded = FALSE;
    report->LoadFromStr(CComBSTR(text.c_str()), &loaded);
    return report;
}

// Works on one loaded grid throughout, so neither loading nor saving is timed. The column and
// level counters are read from the model and show whether the template text was taken in as meant.
void BM_GridRelayout(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    CComPtr<CFVDesigner> designer = NewDesigner(MakeGridReport(static_cast<int>(state.range(0))));
    CFVDetailGridDesign* grid = designer->Root()->DetailGrid();
    for (auto _ : state) {
        grid->RebuildTitleCells();
        grid->InvalidateAll();
    }
    state.counters["columns"] = static_cast<double>(grid->Columns().size());
    state.counters["levels"] = grid->TitleRow().LevelCount();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridRelayout)
    ->Arg(75)
    ->Arg(150)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Each pass saves into a new, empty report made while the timer is paused. The target pointer goes
// out of scope at the end of the body with the timer running, so its release is counted.
void BM_GridPost(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    CComPtr<CFVDesigner> designer = NewDesigner(MakeGridReport(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        CComPtr<IFolvoReport> target = NewReport();
        state.ResumeTiming();
        designer->Root()->Save(target, kWithChildren);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridPost)->Arg(75)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

// Attaches the same report again on each pass, to a designer that already holds its model. The
// group counter, read after the last pass, should be the 20 that MakeGridReport writes, whatever
// the number of columns.
void BM_GridReload(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    CComPtr<IFolvoReport> report = MakeGridReport(static_cast<int>(state.range(0)));
    CComPtr<CFVDesigner> designer = NewDesigner(report);
    for (auto _ : state)
        designer->AttachReport(report);
    state.counters["groups"] = static_cast<double>(designer->Root()->DetailGrid()->Groups().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridReload)->Arg(75)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
