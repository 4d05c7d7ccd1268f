// The program the LibreOffice comparison times (print_vs_libreoffice.sh): prints the large
// estimate form of N records to a PDF on the built-in PDF printer, the whole way an application
// prints (data run through FetchRecord, generation, PDF), and says how long it took. With --csv
// it writes the same table as CSV instead, for LibreOffice to convert. --threads sets the threads
// that write PDF pages (0: the default for the cores the process may use; -1: none, pages are
// written as they close); --cairo makes the PDF through cairo instead, to compare.
//   page_generation_print <records> <pdf> [--threads N] [--cairo]
//   page_generation_print <records> --csv <csv>
#include "engine/generate/OutputJob.h"
#include "engine/samples/LargeReport.h"

#include "reuse/Messages.h"

#include "platform/gdi/Printer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <records> <pdf> | <records> --csv <csv>\n", argv[0]);
        return 2;
    }
    const long records = std::atol(argv[1]);
    if (std::strcmp(argv[2], "--csv") == 0)
        return argc > 3 && fvegn::samples::LargeReport::WriteCsv(argv[3], records) ? 0 : 1;

    gdi::SetCupsEnabled(false);
    bool cairo = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cairo") == 0)
            cairo = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            gdi::SetPrintThreads(std::atoi(argv[++i]));
    }
    if (cairo)
        gdi::SetPdfWriter(gdi::PdfWriter::Cairo);
    FVReuse::SetMessageBoxHandler([](const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    });
    const auto start = std::chrono::steady_clock::now();
    fvegn::samples::LargeReport large(records);
    large.report->Printer()->SetOutputFile(argv[2]);
    const HRESULT hr = large.report->Print(FALSE);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The printing thread's own time: data run and generation, apart from the page writers.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const double own = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("printed %ld records in %.2f s (printing thread %.2f s, %d page-writing threads)\n",
                records, seconds, own,
                cairo ? 0 : gdi::PrintThreads());
    return SUCCEEDED(hr) ? 0 : 1;
}
