// The program the LibreOffice comparison times (print_vs_libreoffice.sh): prints the large
// estimate form of N records to a PDF on the built-in PDF printer, the whole way an application
// prints (data run through FetchRecord, generation, PDF), and says how long it took. With --csv
// it writes the same table as CSV instead, for LibreOffice to convert.
//   page_generation_print <records> <pdf>
//   page_generation_print <records> --csv <csv>
#include "bench/engine/LargeReport.h"

#include "engine/generate/OutputJob.h"

#include "reuse/Messages.h"

#include "platform/gdi/Printer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <records> <pdf> | <records> --csv <csv>\n", argv[0]);
        return 2;
    }
    const long records = std::atol(argv[1]);
    if (std::strcmp(argv[2], "--csv") == 0)
        return argc > 3 && bench::LargeReport::WriteCsv(argv[3], records) ? 0 : 1;

    gdi::SetCupsEnabled(false);
    FVReuse::SetMessageBoxHandler([](const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    });
    const auto start = std::chrono::steady_clock::now();
    bench::LargeReport large(records);
    large.report->Printer()->SetOutputFile(argv[2]);
    const HRESULT hr = large.report->Print(FALSE);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("printed %ld records in %.2f s\n", records, seconds);
    return SUCCEEDED(hr) ? 0 : 1;
}
