// Fuzz target of page generation: a report loads any bytes as template text and, when they read,
// generates its pages over a few fixed records, fed through FetchRecord as the application feeds
// them, and exports them with the export pass (a table export chosen by the input): no crash, no
// endless generation, a bounded time per input (a page limit per job).
#include "engine/generate/OutputJob.h"
#include "engine/generate/tests/PageFuzzSupport.h"
#include "engine/model/FolvoReport.h"
#include "engine/output/ExportOptions.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int kRecords = 12;
constexpr int kPageLimit = 30;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fvfuzz::SetUpOnce(fvfuzz::Fonts::Fixed);
    CComPtr<fvegn::CFolvoReport> report = fvfuzz::LoadReport(data, size);
    if (!report)
        return 0;

    const fvfuzz::RecordFeeding feeding(report, kRecords);

    fvegn::CFVOutputJob& job = report->OutputJob();
    job.SetPageLimit(kPageLimit);
    const auto style = static_cast<FVPrintGenerateStyle>(size % 3 + 1);
    report->PrepareData();
    job.Generate(style);
    report->UnprepareData();
    if (job.GetPageCount() > kPageLimit)
        std::abort();

    // The export pass over the same report, with pages and page headers or without.
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("page-generation-fuzz-" +
                                                   std::to_string(getpid()) + ".out"))
            .string();
    static const FVExportType kTypes[] = {fvetCSV, fvetTXT, fvetHTM, fvetXLS};
    CComPtr<IFVExportOption> option;
    if (FAILED(fvegn::CreateExportOption(kTypes[size % 4], &option)))
        std::abort();
    option->put_FileName(CComBSTR(file.c_str()));
    if (CComPtr<IFVE2TXTOption> text; SUCCEEDED(option->get_AsE2TXTOption(&text)) && text) {
        text->put_WriteDetailGridLine(VARIANT_TRUE);
        text->put_UsingCNGraphChar(size % 8 < 4 ? VARIANT_TRUE : VARIANT_FALSE);
    }
    if (CComPtr<IFVE2CSVOption> csv; SUCCEEDED(option->get_AsE2CSVOption(&csv)) && csv) {
        csv->put_ExportPageBreak(size % 8 < 4 ? VARIANT_TRUE : VARIANT_FALSE);
        csv->put_ExportPageHeaderFooter(VARIANT_TRUE);
        csv->put_SupressEmptyLines(VARIANT_TRUE);
    }
    report->PrepareData();
    job.Export(option);
    report->UnprepareData();
    std::filesystem::remove(file);
    return 0;
}
