// The program's start-up and the opening of large estimates, in process and without a display
// (the null presenter draws every window into memory as the X11 presenter would before showing
// it):
//   StartUp: from the application's start-up to the first painted main window showing the
//            sample estimate, then the program's close.
//   OpenEstimate/N: opening an estimate of N quota rows (the sample's rows repeated in items of
//            100 rows) into its document window through the framework, then closing it; with
//            25,000, 50,000 and 100,000 rows the time per row shows that opening grows linearly.
#include "app/model/LombDoc.h"
#include "app/shell/LombApp.h"
#include "app/shell/ShellResources.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/base/File.h"
#include "platform/ui/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(LOMB_BIN_DIR) + "/Samples/sample.tnd";

struct Environment {
    Environment() {
        ::setenv("LOMB_HOME", LOMB_BIN_DIR, 1);
        ::setenv("LOMB_PRESENTER", "null", 1);
        folder = fs::temp_directory_path() / ("lomb-shell-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ui::ModuleResources resources;
        AddShellResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
    }
    ~Environment() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

CLombApp& App() {
    static CLombApp app;
    return app;
}

// Starts the application as the program does; each start listens on a channel of its own.
bool StartApplication(std::vector<std::string> arguments) {
    static int starts = 0;
    static std::vector<std::string> kept;
    static std::vector<char*> argv;
    kept = {"lomb"};
    kept.insert(kept.end(), arguments.begin(), arguments.end());
    argv.clear();
    for (std::string& argument : kept)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    CLombApp& app = App();
    app.m_argc = static_cast<int>(kept.size());
    app.m_argv = argv.data();
    app.m_nSplashMs = 0;
    app.m_strInstanceChannel =
        (Env().folder / ("instance-" + std::to_string(++starts) + ".sock")).c_str();
    return app.InitApplication() && app.InitInstance();
}

void StopApplication() {
    CLombApp& app = App();
    app.CloseAllDocuments(TRUE);
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

void StartUp(benchmark::State& state) {
    Env();
    for (auto _ : state) {
        if (!StartApplication({kSample}) || App().GetOpenDocumentCount() != 1) {
            state.SkipWithError("the program did not start with the sample");
            break;
        }
        App().m_pMainWnd->UpdateWindow();
        state.PauseTiming();
        StopApplication();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

// An estimate of the given number of quota rows: the sample's quota rows repeated, 100 to a
// project item, in the sample's first sub-project.
std::string WriteEstimate(int rows) {
    const fs::path path = Env().folder / ("estimate-" + std::to_string(rows) + ".tnd");
    if (fs::exists(path))
        return path.string();
    CLombDoc document;
    {
        CFile file(kSample.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        document.Serialize(ar);
    }
    std::vector<const de*> sources;
    for (int s = 0; s < document.m_arrZxm.GetSize(); ++s)
        for (int i = 0; i < document.m_arrZxm[s]->m_xms.GetSize(); ++i)
            for (int r = 0; r < document.m_arrZxm[s]->m_xms.GetAt(i)->m_arrDe.GetSize(); ++r)
                sources.push_back(document.m_arrZxm[s]->m_xms.GetAt(i)->m_arrDe[r]);
    if (sources.empty() || document.m_arrZxm.GetSize() == 0)
        return {};
    zxm* target = document.m_arrZxm[0];
    int made = 0;
    for (int item = 0; made < rows; ++item) {
        xm* added = new xm(document.m_nNextXmId++, ("扩展项目" + std::to_string(item + 1)).c_str());
        target->m_xms.Add(added);
        for (int r = 0; r < 100 && made < rows; ++r, ++made)
            added->m_arrDe.Add(new de(document.m_nNextDeId++, sources[size_t(made) % sources.size()]));
    }
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    document.Serialize(ar);
    ar.Close();
    file.Close();
    return path.string();
}

void OpenEstimate(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string path = WriteEstimate(rows);
    if (path.empty() || !StartApplication({})) {
        state.SkipWithError("no estimate or no program");
        return;
    }
    for (auto _ : state) {
        CDocument* document = App().OpenDocumentFile(path.c_str());
        if (!document) {
            state.SkipWithError("the estimate did not open");
            break;
        }
        state.PauseTiming();
        document->OnCloseDocument();
        state.ResumeTiming();
    }
    StopApplication();
    state.counters["ns_per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(OpenEstimate)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
