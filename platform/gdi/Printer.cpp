#include "platform/gdi/Printer.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/PdfDocument.h"
#include "platform/gdi/PdfPrinterOutput.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace gdi {

namespace {

struct StandardPaper {
    short paper;
    const char* name;
    int width; // 0.1 mm
    int length;
    const char* media; // the PWG name printers know it by
};

constexpr StandardPaper kPapers[] = {
    {DMPAPER_A4, "A4", 2100, 2970, "iso_a4_210x297mm"},
    {DMPAPER_A3, "A3", 2970, 4200, "iso_a3_297x420mm"},
    {DMPAPER_A5, "A5", 1480, 2100, "iso_a5_148x210mm"},
    {DMPAPER_B4, "B4 (JIS)", 2570, 3640, "jis_b4_257x364mm"},
    {DMPAPER_B5, "B5 (JIS)", 1820, 2570, "jis_b5_182x257mm"},
    {DMPAPER_A2, "A2", 4200, 5940, "iso_a2_420x594mm"},
    {DMPAPER_A6, "A6", 1050, 1480, "iso_a6_105x148mm"},
    {DMPAPER_P16K, "16K", 1460, 2150, "prc_16k_146x215mm"},
    {DMPAPER_P32K, "32K", 970, 1510, "prc_32k_97x151mm"},
    {DMPAPER_LETTER, "Letter", 2159, 2794, "na_letter_8.5x11in"},
    {DMPAPER_LEGAL, "Legal", 2159, 3556, "na_legal_8.5x14in"},
    {DMPAPER_EXECUTIVE, "Executive", 1842, 2667, "na_executive_7.25x10.5in"},
    {DMPAPER_TABLOID, "Tabloid", 2794, 4318, "na_ledger_11x17in"},
};

constexpr int kDefaultDpi = 600;
constexpr short kFirstPrinterPaper = 257;

PaperInfo ToInfo(const StandardPaper& p) {
    PaperInfo info;
    info.paper = p.paper;
    info.name = p.name;
    info.width = p.width;
    info.length = p.length;
    info.media = p.media;
    return info;
}

// ---- The printer catalog -------------------------------------------------------------------

struct Catalog {
    std::mutex mutex;
    bool cupsEnabled = true;
    std::vector<PrinterInfo> printers;
    std::chrono::steady_clock::time_point fetched;
    bool valid = false;
    std::string lastOutput;
    PdfWriter pdfWriter = PdfWriter::Own;
    int printThreads = 0;
};

Catalog& TheCatalog() {
    static auto* catalog = new Catalog;
    return *catalog;
}

PaperInfo PaperFromCups(const cups_size_t& size, short& nextNumber) {
    PaperInfo info;
    info.width = (size.width + 5) / 10;
    info.length = (size.length + 5) / 10;
    info.media = size.media;
    info.marginLeft = (size.left + 5) / 10;
    info.marginTop = (size.top + 5) / 10;
    info.marginRight = (size.right + 5) / 10;
    info.marginBottom = (size.bottom + 5) / 10;
    for (const StandardPaper& p : kPapers) {
        if (std::abs(p.width - info.width) <= 10 && std::abs(p.length - info.length) <= 10) {
            info.paper = p.paper;
            info.name = p.name;
            return info;
        }
    }
    info.paper = nextNumber++;
    info.name = size.media;
    return info;
}

// The paper a printer prints on unless asked otherwise: the user's choice (lpoptions), else the
// printer's own default. Without a choice libcups answers Letter for every printer.
bool DefaultMedia(cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    const char* media = cupsGetOption("media", dest->num_options, dest->options);
    if (!media) {
        ipp_attribute_t* own = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
        media = own ? ippGetString(own, 0, nullptr) : nullptr;
    }
    if (media && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, media, 0, &size))
        return true;
    return cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0;
}

void AddCupsPrinters(std::vector<PrinterInfo>& printers) {
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        cups_dest_t* dest = &dests[i];
        if (dest->instance)
            continue;
        PrinterInfo printer;
        printer.name = dest->name;
        printer.isDefault = dest->is_default != 0;
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        if (info) {
            short next = kFirstPrinterPaper;
            int media = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
            for (int m = 0; m < media && m < 256; ++m) {
                cups_size_t size;
                if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, m, 0, &size))
                    printer.papers.push_back(PaperFromCups(size, next));
            }
            cups_size_t size;
            if (DefaultMedia(dest, info, size)) {
                for (const PaperInfo& paper : printer.papers) {
                    if (paper.media == size.media)
                        printer.defaultPaper = paper.paper;
                }
            }
            cupsFreeDestInfo(info);
        }
        if (printer.papers.empty()) {
            for (const StandardPaper& p : kPapers)
                printer.papers.push_back(ToInfo(p));
        }
        printers.push_back(std::move(printer));
    }
    cupsFreeDests(count, dests);
}

PrinterInfo PdfPrinter() {
    PrinterInfo printer;
    printer.name = kPdfPrinterName;
    printer.isPdf = true;
    for (const StandardPaper& p : kPapers)
        printer.papers.push_back(ToInfo(p));
    return printer;
}

std::vector<PrinterInfo> Printers() {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    auto now = std::chrono::steady_clock::now();
    if (catalog.valid && now - catalog.fetched < std::chrono::seconds(10))
        return catalog.printers;
    std::vector<PrinterInfo> printers;
    if (catalog.cupsEnabled)
        AddCupsPrinters(printers);
    PrinterInfo pdf = PdfPrinter();
    pdf.isDefault = std::none_of(printers.begin(), printers.end(),
                                 [](const PrinterInfo& p) { return p.isDefault; });
    printers.push_back(std::move(pdf));
    catalog.printers = printers;
    catalog.fetched = now;
    catalog.valid = true;
    return printers;
}

const PaperInfo* FindPaper(const PrinterInfo& printer, short paper) {
    for (const PaperInfo& p : printer.papers) {
        if (p.paper == paper)
            return &p;
    }
    return nullptr;
}

int ResolutionOf(const DEVMODE& mode) {
    for (short dpi : {mode.dmPrintQuality, mode.dmYResolution}) {
        if (dpi >= 72 && dpi <= 2400)
            return dpi;
    }
    return kDefaultDpi;
}

void CopyName(char* dest, size_t size, const std::string& name) {
    size_t length =
        detail::ClampTextLength(name.c_str(), static_cast<int>(std::min(name.size(), size - 1)));
    std::memset(dest, 0, size);
    std::memcpy(dest, name.data(), length);
}

} // namespace

std::vector<PrinterInfo> EnumeratePrinters() {
    return Printers();
}

std::string DefaultPrinterName() {
    for (const PrinterInfo& p : Printers()) {
        if (p.isDefault)
            return p.name;
    }
    return kPdfPrinterName;
}

bool FindPrinter(const std::string& name, PrinterInfo& info) {
    for (PrinterInfo& p : Printers()) {
        if (p.name == name) {
            info = std::move(p);
            return true;
        }
    }
    return false;
}

bool GetDefaultDevMode(const char* printer, DEVMODE& mode) {
    PrinterInfo info;
    if (!printer || !FindPrinter(printer, info))
        return false;
    mode = DEVMODE{};
    CopyName(mode.dmDeviceName, sizeof(mode.dmDeviceName), info.name);
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_FORMNAME;
    mode.dmPaperSize = info.defaultPaper;
    if (const PaperInfo* paper = FindPaper(info, info.defaultPaper)) {
        mode.dmPaperWidth = static_cast<short>(paper->width);
        mode.dmPaperLength = static_cast<short>(paper->length);
        CopyName(mode.dmFormName, sizeof(mode.dmFormName), paper->name);
    }
    mode.dmPrintQuality = kDefaultDpi;
    mode.dmYResolution = kDefaultDpi;
    return true;
}

bool LookupPaper(short paper, PaperInfo& info) {
    for (const StandardPaper& p : kPapers) {
        if (p.paper == paper) {
            info = ToInfo(p);
            return true;
        }
    }
    return false;
}

SIZE PaperSizeOf(const DEVMODE& mode) {
    SIZE size{2100, 2970};
    PaperInfo paper;
    bool custom = (mode.dmFields & DM_PAPERWIDTH) && (mode.dmFields & DM_PAPERLENGTH) &&
                  mode.dmPaperWidth > 0 && mode.dmPaperLength > 0;
    if (custom)
        size = SIZE{mode.dmPaperWidth, mode.dmPaperLength};
    else if (LookupPaper(mode.dmPaperSize, paper))
        size = SIZE{paper.width, paper.length};
    else if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0)
        size = SIZE{mode.dmPaperWidth, mode.dmPaperLength}; // a printer's own paper
    if (mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(size.cx, size.cy);
    return size;
}

void SetCupsEnabled(bool enabled) {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    catalog.cupsEnabled = enabled;
    catalog.valid = false;
}

std::string LastPrintOutput() {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    return catalog.lastOutput;
}

void SetPdfWriter(PdfWriter writer) {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    catalog.pdfWriter = writer;
}

void SetPrintThreads(int threads) {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    catalog.printThreads = threads;
}

int PrintThreads() {
    int threads = 0;
    {
        Catalog& catalog = TheCatalog();
        std::lock_guard lock(catalog.mutex);
        threads = catalog.printThreads;
    }
    // Pages are written on the printing thread unless a count is set. On the print benchmark
    // (bench/engine/print_threads.sh) a writer thread took more processor time and more wall
    // time than none, with two cores to run on or eight: the page it writes is made on another
    // core, whose caches it must first fetch.
    return std::clamp(threads, 0, 64);
}

namespace {

PdfWriter CurrentPdfWriter() {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    return catalog.pdfWriter;
}

} // namespace

} // namespace gdi

// ---- Printer contexts and jobs -----------------------------------------------------------------

namespace gdi::detail {

DeviceCaps PrinterCaps(const std::string& printer, const DEVMODE& mode) {
    DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    int dpi = ResolutionOf(mode);
    caps.dpiX = caps.dpiY = dpi;
    SIZE paper = PaperSizeOf(mode);
    PaperInfo margins;
    PrinterInfo info;
    if (FindPrinter(printer, info)) {
        if (const PaperInfo* p = FindPaper(info, mode.dmPaperSize))
            margins = *p;
    }
    if (mode.dmOrientation == DMORIENT_LANDSCAPE) {
        std::swap(margins.marginLeft, margins.marginTop);
        std::swap(margins.marginRight, margins.marginBottom);
    }
    auto dots = [dpi](int tenthsMm) {
        return static_cast<int>(std::lround(tenthsMm * dpi / 254.0));
    };
    caps.physicalWidth = dots(paper.cx);
    caps.physicalHeight = dots(paper.cy);
    caps.offsetX = dots(margins.marginLeft);
    caps.offsetY = dots(margins.marginTop);
    caps.width = std::max(1, caps.physicalWidth - caps.offsetX - dots(margins.marginRight));
    caps.height = std::max(1, caps.physicalHeight - caps.offsetY - dots(margins.marginBottom));
    caps.widthMm = static_cast<int>(std::lround(caps.width * 25.4 / dpi));
    caps.heightMm = static_cast<int>(std::lround(caps.height * 25.4 / dpi));
    return caps;
}

class PrintJob {
public:
    ~PrintJob() { Abort(); }

    // Writes the PDF to path; the file appears at Finish.
    bool Begin(const std::string& path, const std::string& title, SIZE paper) {
        if (!m_file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return false;
        m_pageSize = paper;
        if (CurrentPdfWriter() == PdfWriter::Own) {
            m_document = std::make_unique<PdfDocument>(
                [this](std::string_view bytes) { return Write(bytes.data(), bytes.size()); },
                PrintThreads());
            m_document->SetTitle(title);
            m_document->SetCreator("lomb");
            return true;
        }
        m_pdf = cairo_pdf_surface_create_for_stream(CairoWrite, this, PaperPoints(paper.cx),
                                                    PaperPoints(paper.cy));
        if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
            Abort();
            return false;
        }
        cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(m_pdf, CAIRO_PDF_METADATA_CREATOR, "lomb");
        return true;
    }

    // The page is the paper's exact size; the context's dots map onto it from the printable
    // area's corner.
    std::shared_ptr<Surface> StartPage(const DeviceCaps& caps, SIZE paper) {
        inPage = true;
        if (m_document) {
            m_page = std::make_shared<PdfPageSurface>();
            m_pageSize = paper;
            m_geometry.pointsPerUnit = 72.0 / caps.dpiX;
            m_geometry.offsetX = Points(caps.offsetX, caps);
            m_geometry.offsetY = Points(caps.offsetY, caps);
            m_geometry.sheetHeight = PaperPoints(paper.cy);
            m_geometry.patternScale = caps.dpiX / double(kScreenDpi);
            return m_page;
        }
        cairo_pdf_surface_set_size(m_pdf, PaperPoints(paper.cx), PaperPoints(paper.cy));
        return std::make_shared<CairoSurface>(m_pdf, 72.0 / caps.dpiX, Points(caps.offsetX, caps),
                                              Points(caps.offsetY, caps),
                                              caps.dpiX / double(kScreenDpi));
    }

    void EndPage() {
        inPage = false;
        ++pages;
        if (m_document) {
            std::shared_ptr<PdfPageSurface> page = std::move(m_page);
            m_document->AddPage(PaperPoints(m_pageSize.cx), PaperPoints(m_pageSize.cy), m_geometry,
                                std::move(page->drawing));
            return;
        }
        cairo_surface_show_page(m_pdf);
    }

    bool Finish() {
        bool ok = false;
        if (m_document) {
            // A document needs a page: a job that printed none is one blank sheet.
            if (pages == 0) {
                m_document->AddPage(PaperPoints(m_pageSize.cx), PaperPoints(m_pageSize.cy),
                                    PdfPageGeometry{}, PdfPageDrawing{});
            }
            ok = m_document->Finish();
            m_document.reset();
        } else {
            cairo_surface_finish(m_pdf);
            ok = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(m_pdf);
            m_pdf = nullptr;
        }
        if (!ok || m_writeFailed) {
            m_file.Abort();
            return false;
        }
        try {
            m_file.Close();
        } catch (const CException&) {
            return false;
        }
        return true;
    }

    void Abort() {
        m_aborting = true;
        m_document.reset();
        m_page.reset();
        if (m_pdf) {
            cairo_surface_finish(m_pdf);
            cairo_surface_destroy(m_pdf);
            m_pdf = nullptr;
        }
        if (m_file.IsOpen())
            m_file.Abort();
    }

    std::string output;  // the file the PDF goes to
    std::string printer; // a CUPS printer to submit it to, when not empty
    std::string title;
    int id = 0;
    int pages = 0;
    bool inPage = false;

private:
    static double Points(int dots, const DeviceCaps& caps) { return dots * 72.0 / caps.dpiX; }
    static double PaperPoints(int tenthsMm) { return tenthsMm * 72.0 / 254.0; }

    bool Write(const void* data, size_t length) {
        if (m_aborting)
            return true;
        try {
            m_file.Write(data, static_cast<UINT>(length));
            return true;
        } catch (const CException&) {
            m_writeFailed = true;
            return false;
        }
    }

    static cairo_status_t CairoWrite(void* closure, const unsigned char* data,
                                     unsigned int length) {
        return static_cast<PrintJob*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                    : CAIRO_STATUS_WRITE_ERROR;
    }

    CFile m_file;
    std::unique_ptr<PdfDocument> m_document;
    std::shared_ptr<PdfPageSurface> m_page;
    SIZE m_pageSize{};
    PdfPageGeometry m_geometry;
    cairo_surface_t* m_pdf = nullptr;
    bool m_writeFailed = false;
    bool m_aborting = false;
};

HDC CreatePrinterContext(const char* device, const DEVMODE* mode, bool informationOnly) {
    std::string name = device && *device ? device : DefaultPrinterName();
    PrinterInfo info;
    if (!FindPrinter(name, info))
        return nullptr;
    DEVMODE settings;
    if (mode)
        settings = *mode;
    else
        GetDefaultDevMode(name.c_str(), settings);
    auto dc =
        std::make_shared<DeviceContext>(informationOnly ? DcKind::Information : DcKind::Printer,
                                        PrinterCaps(name, settings), nullptr);
    dc->devMode = settings;
    dc->printerName = name;
    RegisterDC(dc);
    return dc.get();
}

} // namespace gdi::detail

using namespace gdi::detail;

namespace {

std::shared_ptr<DeviceContext> FindPrinterDC(HDC handle) {
    auto dc = FindDC(handle);
    return dc && dc->kind == DcKind::Printer ? dc : nullptr;
}

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

} // namespace

int StartDoc(HDC handle, const DOCINFO* info) {
    auto dc = FindPrinterDC(handle);
    if (!dc || !info || dc->job)
        return SP_ERROR;
    static std::atomic<int> nextJob{1};
    auto job = std::make_shared<PrintJob>();
    job->title = info->lpszDocName ? info->lpszDocName : "";
    if (info->lpszOutput && *info->lpszOutput) {
        job->output = info->lpszOutput;
    } else if (dc->printerName == gdi::kPdfPrinterName) {
        job->output = gdi::PdfPrinterOutputPath(job->title);
    } else {
        CString temp = CreateTempFile(TempFolder().c_str(), "lomb-print-");
        if (temp.IsEmpty())
            return SP_ERROR;
        job->output = temp.str();
        job->printer = dc->printerName;
    }
    if (!job->Begin(job->output, job->title, gdi::PaperSizeOf(dc->devMode))) {
        if (!job->printer.empty())
            DeleteFile(job->output.c_str());
        return SP_ERROR;
    }
    job->id = nextJob++;
    int id = job->id;
    dc->job = std::move(job);
    return id;
}

int StartPage(HDC handle) {
    auto dc = FindPrinterDC(handle);
    if (!dc || !dc->job || dc->job->inPage)
        return SP_ERROR;
    dc->surface = dc->job->StartPage(dc->caps, gdi::PaperSizeOf(dc->devMode));
    return 1;
}

int EndPage(HDC handle) {
    auto dc = FindPrinterDC(handle);
    if (!dc || !dc->job || !dc->job->inPage)
        return SP_ERROR;
    dc->surface.reset(); // ends the page's drawing before the page is shown
    dc->job->EndPage();
    return 1;
}

int EndDoc(HDC handle) {
    auto dc = FindPrinterDC(handle);
    if (!dc || !dc->job)
        return SP_ERROR;
    if (dc->job->inPage)
        EndPage(handle);
    std::shared_ptr<PrintJob> job = std::move(dc->job);
    if (!job->Finish()) {
        if (!job->printer.empty())
            DeleteFile(job->output.c_str());
        return SP_ERROR;
    }
    if (job->printer.empty()) {
        if (dc->printerName == gdi::kPdfPrinterName) {
            {
                gdi::Catalog& catalog = gdi::TheCatalog();
                std::lock_guard lock(catalog.mutex);
                catalog.lastOutput = job->output;
            }
            gdi::detail::NotifyPdfWritten(job->output);
        }
        return 1;
    }
    // A real printer: submit the PDF with the copies, collation and paper asked for.
    const DEVMODE& mode = dc->devMode;
    cups_option_t* options = nullptr;
    int count = 0;
    std::string copies = std::to_string(std::max<short>(1, mode.dmCopies));
    count = cupsAddOption("copies", copies.c_str(), count, &options);
    count = cupsAddOption("collate", mode.dmCollate == DMCOLLATE_TRUE ? "true" : "false", count,
                          &options);
    gdi::PrinterInfo printer;
    std::string media;
    if (gdi::FindPrinter(job->printer, printer)) {
        for (const gdi::PaperInfo& paper : printer.papers) {
            if (paper.paper == mode.dmPaperSize)
                media = paper.media;
        }
    }
    if (!media.empty())
        count = cupsAddOption("media", media.c_str(), count, &options);
    int cupsJob = cupsPrintFile(job->printer.c_str(), job->output.c_str(), job->title.c_str(),
                                count, options);
    cupsFreeOptions(count, options);
    DeleteFile(job->output.c_str());
    if (cupsJob <= 0)
        return SP_ERROR;
    gdi::detail::NotifyPrintJobQueued(job->printer, cupsJob);
    return 1;
}

int AbortDoc(HDC handle) {
    auto dc = FindPrinterDC(handle);
    if (!dc || !dc->job)
        return SP_ERROR;
    dc->surface.reset();
    std::shared_ptr<PrintJob> job = std::move(dc->job);
    job->Abort();
    if (!job->printer.empty())
        DeleteFile(job->output.c_str());
    return 1;
}

HDC ResetDC(HDC handle, const DEVMODE* mode) {
    auto dc = FindDC(handle);
    if (!dc || !mode || (dc->kind != DcKind::Printer && dc->kind != DcKind::Information))
        return nullptr;
    if (dc->job && dc->job->inPage)
        return nullptr;
    dc->devMode = *mode;
    dc->caps = PrinterCaps(dc->printerName, *mode);
    return handle;
}

int DeviceCapabilities(const char* device, const char*, WORD capability, char* output,
                       const DEVMODE*) {
    gdi::PrinterInfo printer;
    if (!device || !gdi::FindPrinter(device, printer))
        return -1;
    int count = static_cast<int>(printer.papers.size());
    if (!output)
        return capability == DC_PAPERS || capability == DC_PAPERNAMES || capability == DC_PAPERSIZE
                   ? count
                   : -1;
    for (int i = 0; i < count; ++i) {
        const gdi::PaperInfo& paper = printer.papers[static_cast<size_t>(i)];
        switch (capability) {
        case DC_PAPERS: {
            WORD number = static_cast<WORD>(paper.paper);
            std::memcpy(output + i * sizeof(WORD), &number, sizeof(WORD));
            break;
        }
        case DC_PAPERSIZE: {
            POINT size{paper.width, paper.length};
            std::memcpy(output + i * sizeof(POINT), &size, sizeof(POINT));
            break;
        }
        case DC_PAPERNAMES: {
            char* name = output + i * 64;
            gdi::CopyName(name, 64, paper.name);
            break;
        }
        default:
            return -1;
        }
    }
    return count;
}
