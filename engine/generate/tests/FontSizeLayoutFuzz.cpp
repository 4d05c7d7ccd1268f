// Fuzz target of layout at extreme font sizes: a report loads any bytes as template text and,
// when they read, its fonts are given one size of a table chosen by the input (from a ten-
// thousandth of a point to the largest a font takes; or left as the text gives them), its pages
// are generated over a few records with the fonts of the system, and its first pages are drawn
// as a preview draws them and printed to the PDF printer: no crash, no undefined behaviour, a
// bounded time per input (a page limit per job).
#include "engine/generate/OutputJob.h"
#include "engine/generate/tests/PageFuzzSupport.h"
#include "engine/model/FolvoReport.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVSections.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Surfaces.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

constexpr int kRecords = 6;
constexpr int kPageLimit = 8;
constexpr int kPagesDrawn = 2;

// Sizes in ten-thousandths of a point: the smallest, the 8,000 points of a hostile brow, the
// largest that gives a font on the screen (100,000 pixels to the em), the largest a font takes.
// Zero leaves the sizes as the text gives them.
constexpr LONGLONG kSizes[] = {1, 80'000'000, 750'000'000, 1'000'000'000, 0};

// The font takes the size: its own font when it has one, else (unless only own fonts change) a
// copy of the one it uses.
void Resize(IFVFont* font, CY size, bool ownOnly) {
    if (!font)
        return;
    CComPtr<IFont> own;
    font->get_OleFont(&own);
    if (!own) {
        CComPtr<IFont> used;
        if (ownOnly || FAILED(font->get_UsingOleFont(&used)) || !used ||
            FAILED(used->Clone(&own)) || !own) {
            return;
        }
    }
    own->put_Size(size);
    font->put_OleFont(own);
}

template <class Object> void ResizeOwnFont(Object* object, CY size) {
    CComPtr<IFVFont> font;
    if (object && SUCCEEDED(object->get_Font(&font)))
        Resize(font, size, true);
}

// The report's font and the detail grid's (which the boxes without a font of their own use), and
// every font of a section and a box of its own.
void ResizeFonts(fvegn::CFolvoReport& report, CY size) {
    CComPtr<IFVFont> font;
    if (SUCCEEDED(report.get_Font(&font)))
        Resize(font, size, false);
    CComPtr<IFVDetailGrid> grid;
    if (SUCCEEDED(report.get_DetailGrid(&grid)) && grid) {
        ResizeOwnFont(grid.p, size);
        CComPtr<IFVColumnTitle> title;
        if (SUCCEEDED(grid->get_ColumnTitle(&title)))
            ResizeOwnFont(title.p, size);
        CComPtr<IFVColumnContent> content;
        if (SUCCEEDED(grid->get_ColumnContent(&content)))
            ResizeOwnFont(content.p, size);
    }
    CComPtr<IFVSections> sections;
    LONG count = 0;
    if (FAILED(report.get_Sections(&sections)) || FAILED(sections->get_Count(&count)))
        return;
    for (LONG s = 1; s <= count; ++s) {
        CComPtr<IFVSection> section;
        if (FAILED(sections->get_Item(CComVariant(s), &section)) || !section)
            continue;
        ResizeOwnFont(section.p, size);
        CComPtr<IFVControls> controls;
        LONG boxes = 0;
        if (FAILED(section->get_Controls(&controls)) || !controls ||
            FAILED(controls->get_Count(&boxes))) {
            continue;
        }
        for (LONG b = 1; b <= boxes; ++b) {
            CComPtr<IFVControl> control;
            if (SUCCEEDED(controls->get_Item(CComVariant(b), &control)))
                ResizeOwnFont(control.p, size);
        }
    }
}

// The first pages played into a small picture, as a preview shows them, and over the sheets of
// the PDF printer.
void DrawPages(fvegn::CFVOutputJob& job) {
    static const std::string file = (std::filesystem::temp_directory_path() /
                                     ("font-size-layout-fuzz-" + std::to_string(getpid()) + ".pdf"))
                                        .string();
    const int pages = std::min(job.GetPageCount(), kPagesDrawn);
    HDC preview = gdi::CreateImageDC(gdi::Image::Create(120, 170));
    const RECT thumbnail{0, 0, 120, 170};
    for (int page = 0; page < pages; ++page)
        PlayEnhMetaFile(preview, job.GetPage(page), &thumbnail);
    DeleteDC(preview);

    DEVMODE mode;
    gdi::GetDefaultDevMode(gdi::kPdfPrinterName, mode);
    HDC printer = CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &mode);
    DOCINFO info;
    info.lpszDocName = "font sizes";
    info.lpszOutput = file.c_str();
    if (StartDoc(printer, &info) > 0) {
        const RECT sheet{0, 0, GetDeviceCaps(printer, PHYSICALWIDTH),
                         GetDeviceCaps(printer, PHYSICALHEIGHT)};
        for (int page = 0; page < pages; ++page) {
            StartPage(printer);
            PlayEnhMetaFile(printer, job.GetPage(page), &sheet);
            EndPage(printer);
        }
        EndDoc(printer);
    }
    DeleteDC(printer);
    std::filesystem::remove(file);
}

} // namespace

// fontconfig and cairo keep process-wide caches, which LeakSanitizer would report after an input
// that first meets a font.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fvfuzz::SetUpOnce(fvfuzz::Fonts::System);
    CComPtr<fvegn::CFolvoReport> report = fvfuzz::LoadReport(data, size);
    if (!report)
        return 0;
    if (const LONGLONG chosen = kSizes[size % std::size(kSizes)]; chosen != 0)
        ResizeFonts(*report, CY{chosen});

    const fvfuzz::RecordFeeding feeding(report, kRecords);
    fvegn::CFVOutputJob& job = report->OutputJob();
    job.SetPageLimit(kPageLimit);
    report->PrepareData();
    job.Generate(fvpgsAll);
    report->UnprepareData();
    if (job.GetPageCount() > kPageLimit)
        std::abort();
    DrawPages(job);
    job.FreePages();
    return 0;
}
