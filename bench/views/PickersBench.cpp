// The library pickers on large libraries, in process and without a display:
//   QuotaLibraryRead: a quota library of 100,000 quotas in 2,000 chapters read from its image.
//   QuotaLibraryTree/N: the catalogue index of N chapters (a tree of ten top chapters with
//            sub-chapters under them, every third chapter repeating an id): grows linearly.
//   QuotaPickerLoad: the picker loading that library from its file and building its tree
//            control of 2,000 chapters.
//   QuotaPickerLargestChapter: the largest chapter (2,000 quotas) filled into the list.
//   MaterialSearch: a name search over 200,000 materials.
#include "app/common/CommonResources.h"
#include "app/model/LibraryFiles.h"
#include "app/model/LibraryTree.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/SystemData.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/QuotaSelectDlg.h"
#include "app/views/ViewsIds.h"
#include "app/views/ViewsResources.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds nothing to CWinApp but a fixed name; BenchHome needs an application object before it
// creates its frame window.
class CPickersBenchApp : public CWinApp {
public:
    CPickersBenchApp() : CWinApp("lombpickersbench") {}
};

// 2,000 chapters: ten top chapters, each with sub-chapters; quotas spread over them with one
// chapter of 2,000 quotas.
std::unique_ptr<CDeglDoc> MakeQuotaLibrary(int chapters, int quotas) {
    // `chapters` must be above 10 if there are any quotas, because quotas go only to chapters from
    // index 10 on. With no quotas the second loop does not run, which is how the tree benchmark
    // gets bare chapters.
    auto library = std::make_unique<CDeglDoc>();
    library->m_strName = "大型定额库";
    for (int c = 0; c < chapters; ++c) {
        auto* chapter = new deml;
        // From index 10 on, a chapter whose index divides by 3 takes the id of the chapter before
        // it: indexes 11 and 12 both get id 12, while 13 gets 14. The ten top chapters keep the
        // distinct ids 1 to 10.
        chapter->m_nId = c < 10 ? c + 1 : (c % 3 == 0 ? c : c + 1);
        // Parents are the ids 1 to 10 in turn: index 10 goes under 1, index 19 under 10, index 20
        // under 1 again. The tree is thus two levels deep whatever the number of chapters.
        chapter->m_nParentId = c < 10 ? 0 : (c % 10) + 1;
        chapter->m_strName = ("第" + std::to_string(c + 1) + "节").c_str();
        library->m_arrDeml.Add(chapter);
    }
    const int largest = std::min(2000, quotas);
    for (int q = 0; q < quotas; ++q) {
        // The first 2,000 quotas go to index 10, the rest in turn to all sub-chapters, index 10
        // included. With 2,000 chapters the divisor is 1,990, so quota 2,000 lands at index 20.
        // With 100,000 quotas index 10 gets 49 more this way, 2,049 in all.
        const int c = q < largest ? 10 : 10 + (q % (chapters - 10));
        auto* quota = new dexm;
        quota->m_strQuotaNo = ("YX" + std::to_string(q)).c_str();
        quota->m_strName = "人力运输 线材";
        quota->m_strUnit = "t·km";
        quota->m_dBasePrice = 110;
        quota->m_dLabourPrice = 110;
        library->m_arrDeml[c]->m_arrDexm.Add(quota);
    }
    return library;
}

std::vector<BYTE> LibraryImage(CObject& library) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    library.Serialize(ar);
    // The archive buffers what it stores; closing it flushes the rest into the memory file, so the
    // bytes may be taken only after this.
    ar.Close();
    return file.Bytes();
}

// A program folder holding the large quota library as "bench.dek".
struct BenchHome {
    // The order matters: the library file and its index are on disk and LOMB_HOME is set before
    // the system data is loaded, and the resources are registered before the application and the
    // frame are made.
    BenchHome() {
        folder = std::filesystem::temp_directory_path() / "lomb-pickers-bench";
        std::filesystem::create_directories(folder / "dek");
        std::filesystem::create_directories(folder / "sysdata");
        const std::vector<BYTE> image = LibraryImage(*MakeQuotaLibrary(2000, 100000));
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement.
        std::ofstream(folder / "dek" / "bench.dek", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // The name to the left of the equals sign is the one the picker benchmarks pass to
        // LoadLibraryNamed, so the two must stay the same.
        std::ofstream(folder / "sysdata" / "dek.dat") << gb::FromUtf8("[dek]\n大型定额库=BIG,bench.dek\n");
        ::setenv("LOMB_HOME", folder.c_str(), 1);
        ui::SetPresenter(ui::CreateNullPresenter());
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        LoadSystemData((folder / "sysdata").c_str(), folder.c_str(), nullptr);
        // Static, so the application object outlives this constructor and serves every benchmark
        // that follows.
        static CPickersBenchApp app;
        app.InitApplication();
        frame = new CFrameWnd;
        frame->Create(nullptr, "套用", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 400));
    }
    std::filesystem::path folder;
    CFrameWnd* frame = nullptr;
};

// Built at the first call and shared afterwards, so benchmarks that do not open a picker do not
// pay for it. Callers fetch it before their timed loop, as building it writes the whole library.
BenchHome& Home() {
    static BenchHome home;
    return home;
}

void BM_QuotaLibraryRead(benchmark::State& state) {
    const std::vector<BYTE> image = LibraryImage(*MakeQuotaLibrary(2000, 100000));
    for (auto _ : state) {
        // The library is destroyed at the end of each pass, so freeing its chapters and quotas
        // counts in the time as well.
        std::unique_ptr<CDeglDoc> library = ReadQuotaLibraryImage(image.data(), image.size());
        benchmark::DoNotOptimize(library.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_QuotaLibraryRead)->Unit(benchmark::kMillisecond);

void BM_QuotaLibraryTree(benchmark::State& state) {
    const std::unique_ptr<CDeglDoc> library = MakeQuotaLibrary(int(state.range(0)), 0);
    for (auto _ : state) {
        const LibraryTree tree(*library);
        benchmark::DoNotOptimize(tree.Top().data());
    }
    // Gives the fit its N; the registration below asks for the measured times to be fitted to a
    // linear cost.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QuotaLibraryTree)->RangeMultiplier(4)->Range(500, 128000)->Complexity(benchmark::oN);

void BM_QuotaPickerLoad(benchmark::State& state) {
    BenchHome& home = Home();
    CQuotaSelectDlg picker;
    picker.Create(IDD_QUOTA_SELECT, home.frame);
    for (auto _ : state) {
        picker.LoadLibraryNamed("大型定额库");
        // Messages posted during the load are handled within the timed part, so work put off to
        // the message loop is counted too.
        ui::PumpMessages();
    }
    state.counters["nodes"] = double(picker.m_tree.GetCount());
    picker.DestroyWindow();
}
BENCHMARK(BM_QuotaPickerLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuotaPickerLargestChapter(benchmark::State& state) {
    BenchHome& home = Home();
    CQuotaSelectDlg picker;
    picker.Create(IDD_QUOTA_SELECT, home.frame);
    picker.LoadLibraryNamed("大型定额库");
    CTreeCtrl& tree = picker.m_tree;
    HTREEITEM largest = nullptr;
    for (HTREEITEM top = tree.GetChildItem(tree.GetRootItem()); top && !largest; top = tree.GetNextSiblingItem(top))
        for (HTREEITEM node = tree.GetChildItem(top); node && !largest; node = tree.GetNextSiblingItem(node))
            if (tree.GetItemData(node) == 11)
                largest = node;
    // Selecting an item that is already selected changes nothing, so the root is selected in
    // between to make every pass fill the list again. The cost of showing the root is included.
    for (auto _ : state) {
        tree.SelectItem(tree.GetRootItem());
        tree.SelectItem(largest);
        ui::PumpMessages();
    }
    state.counters["rows"] = double(picker.m_list.GetItemCount());
    picker.DestroyWindow();
}
BENCHMARK(BM_QuotaPickerLargestChapter)->Unit(benchmark::kMillisecond);

void BM_MaterialSearch(benchmark::State& state) {
    CZcglDoc library;
    // 200 nodes of 1,000 materials each, with codes running from ZC0 to ZC199999.
    for (int n = 0; n < 200; ++n) {
        auto* node = new zcml;
        node->m_nId = n + 1;
        for (int m = 0; m < 1000; ++m) {
            auto* material = new zcjg;
            material->m_strCode = ("ZC" + std::to_string(n * 1000 + m)).c_str();
            // 20 names in each 1,000 contain LGJ, 4,000 in the whole library. The other names have
            // GJ without an L before it, so they come close to the search text but do not contain
            // it.
            material->m_strName = m % 50 == 0 ? "钢芯铝绞线 LGJ-240/30" : "镀锌钢绞线 GJ-50 规格";
            node->m_arrZcjg.Add(material);
        }
        library.m_arrZcml.Add(node);
    }
    // Declared outside the loop so that the last pass's count can be reported as a counter.
    size_t found = 0;
    for (auto _ : state) {
        found = SearchMaterials(library, {.code = "", .name = "lgj"}, nullptr).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_MaterialSearch)->Unit(benchmark::kMillisecond);

} // namespace

