// Every estimate form of a generated estimate of 10,000 and 100,000 quota rows (the time should
// grow in proportion): the sample estimate of the program folder with the items of its line body
// copied until the body holds that many rows, calculated, then each form of the catalogue loaded
// from its shipped template for every object its kind offers and fed by the event sink.
//
// BM_EveryFormsDataRun runs the engine's data run alone; its counters give the records made, the
// process's peak memory, and its peak before the first run (the estimate and the templates
// alone). BM_EveryFormPrintedToPdf prints each form onto the built-in PDF printer as the print
// dialog does (data run, page generation, the PDF written page by page); its counters give the
// pages printed, the bytes written, the resident memory before printing (the estimate, the
// templates and what earlier runs left) and the peak while printing.
//
// Reads the program folder of the build beside it (build/<dir>/bin), or the one LOMB_HOME names.
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/printing/FormConnection.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/ReportCatalogue.h"

#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"
#include "engine/output/Printer.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Archive.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

void UseProgramFolderBesideTheBench() {
    if (std::getenv("LOMB_HOME"))
        return;
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    const CString bench = GetFolderPart(CString(std::string(path, size_t(length))));
    setenv("LOMB_HOME", JoinPath(GetFolderPart(bench), "bin").c_str(), 1);
}

int CountRows(const xms& items) {
    int rows = 0;
    for (int i = 0; i < items.GetSize(); ++i)
        rows += items.GetAt(i)->m_arrDe.GetSize() + CountRows(items.GetAt(i)->m_xms);
    return rows;
}

// The sample with copies of its body's items appended to the body until it holds `rows` quota
// rows, calculated.
std::unique_ptr<CLombDoc> GeneratedEstimate(int rows) {
    auto doc = std::make_unique<CLombDoc>();
    CFile file(JoinPath(GetProgramSubFolder("Samples"), "sample.tnd").c_str(),
               CFile::modeRead | CFile::typeBinary);
    CArchive ar(&file, CArchive::load);
    doc->Serialize(ar);
    ar.Close();

    xms& body = doc->m_arrZxm[0]->m_xms;
    const int originals = body.GetSize();
    int bodyRows = CountRows(body);
    for (int copy = 0; bodyRows < rows; ++copy) {
        xm* item = new xm(&doc->m_nNextXmId, &doc->m_nNextDeId, body.GetAt(copy % originals));
        item->m_strSeq = std::to_string(originals + copy + 1);
        body.Add(item);
        bodyRows += item->m_arrDe.GetSize() + CountRows(item->m_xms);
    }
    doc->CalculateCosts();
    return doc;
}

// The process's peak resident memory so far.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The peak resident memory since the last ResetPeakMemory (the kernel's high-water mark, which a
// process may reset for itself); the process's peak where that is not offered.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
// A "Vm...:" line of the process status in megabytes; 0 without it.
double StatusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024;
    }
    return 0;
}
double PeakMegabytesSinceReset() {
    const double peak = StatusMegabytes("VmHWM:");
    return peak > 0 ? peak : PeakMegabytes();
}

struct Form {
    CString templateText;
    PrintSelection selection;
};

// The estimate of the benchmark's size, a report of the engine, and every form with the objects
// its kind offers.
struct FormsOfAnEstimate {
    explicit FormsOfAnEstimate(int rows) {
        UseProgramFolderBesideTheBench();
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        doc = GeneratedEstimate(rows);
        fvegn::CFolvoReport* created = nullptr;
        CreateComObject(&created);
        report.Attach(created);
        for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
            BOOL loaded = FALSE;
            report->LoadFromFile(CComBSTR(GetReportTemplatePath(entry)), &loaded);
            CComBSTR text;
            report->SaveToStr(&text);
            for (const PrintSelection& selection :
                 TopLevelPrintSelections(*doc, entry.m_nReportKind))
                forms.push_back({text.ToCString(), selection});
        }
    }

    std::unique_ptr<CLombDoc> doc;
    CComPtr<fvegn::CFolvoReport> report;
    std::vector<Form> forms;
};

void BM_EveryFormsDataRun(benchmark::State& state) {
    FormsOfAnEstimate estimate(int(state.range(0)));
    const std::vector<Form>& forms = estimate.forms;
    fvegn::CFolvoReport* report = estimate.report;
    CLombDoc* doc = estimate.doc.get();

    const double documentPeak = PeakMegabytes();
    long long records = 0;
    for (auto _ : state) {
        records = 0;
        for (const Form& form : forms) {
            CFormConnection connection;
            LoadForm(report, form.templateText, doc, form.selection, connection);
            report->PrepareData();
            if (fvegn::CFVRecordset* recordset = report->Recordset())
                records += recordset->RecordCount();
            report->UnprepareData();
        }
    }
    state.counters["records"] = double(records);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["document_peak_MB"] = documentPeak;
}
BENCHMARK(BM_EveryFormsDataRun)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The pages of a PDF the PDF printer wrote: its page objects.
long long CountPdfPages(const std::filesystem::path& pdf) {
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    long long pages = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1)) {
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    }
    return pages;
}

void BM_EveryFormPrintedToPdf(benchmark::State& state) {
    gdi::SetCupsEnabled(false);
    FormsOfAnEstimate estimate(int(state.range(0)));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-forms-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    ResetPeakMemory();
    const double before = StatusMegabytes("VmRSS:");
    long long pages = 0, bytes = 0;
    for (auto _ : state) {
        pages = bytes = 0;
        for (size_t n = 0; n < estimate.forms.size(); ++n) {
            const Form& form = estimate.forms[n];
            const std::filesystem::path pdf = folder / (std::to_string(n) + ".pdf");
            CFormConnection connection;
            LoadForm(estimate.report, form.templateText, estimate.doc.get(), form.selection,
                     connection);
            estimate.report->Printer()->SetOutputFile(CString(pdf.string()));
            if (estimate.report->Print(FALSE) != S_OK)
                state.SkipWithError("a form did not print");
            state.PauseTiming();
            pages += CountPdfPages(pdf);
            bytes += static_cast<long long>(std::filesystem::file_size(pdf));
            std::filesystem::remove(pdf);
            state.ResumeTiming();
        }
    }
    state.counters["pages"] = double(pages);
    state.counters["pdf_MB"] = double(bytes) / (1024 * 1024);
    state.counters["before_print_MB"] = before;
    state.counters["print_peak_MB"] = PeakMegabytesSinceReset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EveryFormPrintedToPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
