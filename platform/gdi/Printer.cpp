#include "platform/gdi/Printer.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/CupsRequests.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/PdfDocument.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/PrintServer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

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

// How old the printers fetched may be before a reader starts another fetch.
constexpr auto kCatalogFreshFor = std::chrono::seconds(10);

struct Catalog {
    std::mutex mutex;
    std::condition_variable fetchEnded;
    bool cupsEnabled = true;
    // Grows whenever CUPS is switched on or off, so that a fetch started before does not count.
    int configuration = 0;
    bool fetched = false; // a fetch of this configuration has ended
    // The first fetch of this configuration was waited for, and given up: readers no longer wait.
    bool firstWaitOver = false;
    int fetchingFor = -1; // the configuration a fetch under way is for, -1 when none is
    std::string fetchingFrom; // the server it asks, as the user knows it
    // The threads waiting for the fetch under way, told when it ends.
    std::vector<std::shared_ptr<detail::ServerWaitSignal>> waiting;
    int generation = 0;
    std::chrono::steady_clock::time_point fetchedAt;
    std::vector<PrinterInfo> cupsPrinters; // the server's queues as last fetched
    std::string problem;
    std::string lastOutput;
    PdfWriter pdfWriter = PdfWriter::Own;
    int printThreads = 0;
};

Catalog& TheCatalog() {
    static auto* catalog = new Catalog;
    return *catalog;
}

PrinterInfo PdfPrinter() {
    PrinterInfo printer;
    printer.name = kPdfPrinterName;
    printer.isPdf = true;
    printer.papers = StandardPapers();
    return printer;
}

// Takes a fetch's printers into the catalog (its lock held).
void TakeFetch(Catalog& catalog, detail::FetchedPrinters&& fetched) {
    using Result = detail::FetchedPrinters::Result;
    if (fetched.result == Result::Answered) {
        catalog.cupsPrinters = std::move(fetched.printers);
        catalog.problem.clear();
        return;
    }
    // The queues fetched before stay, their state unknown: a job for one of them is then told
    // why it did not go, rather than the queue being taken for gone.
    for (PrinterInfo& printer : catalog.cupsPrinters)
        printer.queue = QueueState{};
    const bool noServerEver = fetched.result == Result::NoServer && catalog.cupsPrinters.empty();
    catalog.problem = noServerEver ? std::string() : fetched.cause;
}

// Starts a fetch on a worker thread, for the server of the calling thread (the lock held),
// unless one for this configuration is under way. A fetch for an earlier configuration may still
// run: its printers are not taken.
void StartFetch(Catalog& catalog) {
    if (catalog.fetchingFor == catalog.configuration)
        return;
    const int configuration = catalog.configuration;
    catalog.fetchingFor = configuration;
    const detail::ServerAddress server = detail::ServerAddress::OfThisThread();
    catalog.fetchingFrom = server.Name();
    std::thread([server, configuration] {
        const std::atomic<bool> never{false};
        detail::FetchedPrinters fetched = detail::FetchPrinters(server, never);
        Catalog& catalog = TheCatalog();
        std::lock_guard lock(catalog.mutex);
        if (catalog.fetchingFor == configuration)
            catalog.fetchingFor = -1;
        if (configuration == catalog.configuration) {
            TakeFetch(catalog, std::move(fetched));
            catalog.fetched = true;
            catalog.fetchedAt = std::chrono::steady_clock::now();
            ++catalog.generation;
        }
        for (const auto& signal : catalog.waiting)
            signal->End();
        catalog.waiting.clear();
        catalog.fetchEnded.notify_all();
    }).detach();
}

// Fetches the printers of this configuration and waits (the lock held) until that fetch has
// ended, or the time is up: a fetch that takes longer lands later, in the background.
void FetchAndWait(Catalog& catalog, std::unique_lock<std::mutex>& lock,
                  std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int generation = catalog.generation;
    while (catalog.cupsEnabled && catalog.generation == generation &&
           std::chrono::steady_clock::now() < deadline) {
        StartFetch(catalog);
        catalog.fetchEnded.wait_until(lock, deadline);
    }
}

// Whether the calling thread waits for the first fetch now: a reader called from inside that
// wait (a window's timer, a paint) takes what there is instead of waiting again.
thread_local bool t_awaitingFirstFetch = false;

// Waits (the lock held, and let go while waiting) for the first fetch of this configuration, as
// the thread waits for the print server: a window thread goes on painting its windows and, after
// a moment, says what it waits for, with 取消. A wait given up is not begun again: the printers
// land later, in the background.
void AwaitFirstFetch(Catalog& catalog, std::unique_lock<std::mutex>& lock) {
    if (t_awaitingFirstFetch)
        return;
    StartFetch(catalog);
    auto signal = std::make_shared<detail::ServerWaitSignal>();
    if (signal->Descriptor() < 0) {
        FetchAndWait(catalog, lock, PrintServerPatience() + std::chrono::seconds(1));
        catalog.firstWaitOver = !catalog.fetched;
        return;
    }
    catalog.waiting.push_back(signal);
    PrintServerWait wait;
    wait.text = "正在向打印服务器 " + catalog.fetchingFrom + " 询问有哪些打印机……";
    wait.readyDescriptor = signal->Descriptor();
    wait.ended = [signal] { return signal->Ended(); };
    wait.cancel = [signal] { signal->End(); };
    const int configuration = catalog.configuration;
    lock.unlock();
    t_awaitingFirstFetch = true;
    // Without a window system the wait is what it always was: the patience and a moment.
    detail::AwaitPrintServer(wait, PrintServerPatience() + std::chrono::seconds(1));
    t_awaitingFirstFetch = false;
    lock.lock();
    std::erase(catalog.waiting, signal);
    if (catalog.configuration == configuration && !catalog.fetched)
        catalog.firstWaitOver = true;
}

std::vector<PrinterInfo> Printers() {
    Catalog& catalog = TheCatalog();
    std::unique_lock lock(catalog.mutex);
    std::vector<PrinterInfo> printers;
    if (catalog.cupsEnabled) {
        if (!catalog.fetched && !catalog.firstWaitOver) {
            // Only the first fetch is waited for, the server's patience at most.
            AwaitFirstFetch(catalog, lock);
        } else if (std::chrono::steady_clock::now() - catalog.fetchedAt >= kCatalogFreshFor) {
            StartFetch(catalog);
        }
        printers = catalog.cupsPrinters;
    }
    PrinterInfo pdf = PdfPrinter();
    pdf.isDefault = std::none_of(printers.begin(), printers.end(),
                                 [](const PrinterInfo& p) { return p.isDefault; });
    printers.push_back(std::move(pdf));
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

// The printer's paper that a device mode asks for: by its number, or for a custom paper or a
// printer's own (numbered by that printer) by its size; null when the printer has none such.
const PaperInfo* PaperOfMode(const PrinterInfo& info, const DEVMODE& mode) {
    DEVMODE portrait = mode;
    portrait.dmOrientation = DMORIENT_PORTRAIT;
    const SIZE size = PaperSizeOf(portrait);
    const bool custom = (mode.dmFields & DM_PAPERWIDTH) && (mode.dmFields & DM_PAPERLENGTH);
    const bool byNumber = !custom && mode.dmPaperSize < DMPAPER_USER;
    for (const PaperInfo& paper : info.papers) {
        const bool sameSize =
            std::abs(paper.width - size.cx) <= 10 && std::abs(paper.length - size.cy) <= 10;
        if (byNumber ? paper.paper == mode.dmPaperSize : sameSize)
            return &paper;
    }
    return nullptr;
}

void TakePaper(const PaperInfo& paper, DEVMODE& mode) {
    mode.dmPaperSize = paper.paper;
    mode.dmPaperWidth = static_cast<short>(paper.width);
    mode.dmPaperLength = static_cast<short>(paper.length);
    mode.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    CopyName(mode.dmFormName, sizeof(mode.dmFormName), paper.name);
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

bool DevModeForPrinter(const char* printer, const DEVMODE& chosen, DEVMODE& mode) {
    PrinterInfo info;
    if (!printer || !FindPrinter(printer, info) || !GetDefaultDevMode(printer, mode))
        return false;
    mode.dmOrientation = chosen.dmOrientation;
    mode.dmCopies = chosen.dmCopies;
    mode.dmCollate = chosen.dmCollate;
    mode.dmDefaultSource = chosen.dmDefaultSource;
    // The paper chosen stays when the printer has it; the PDF printer prints on any paper.
    if (const PaperInfo* kept = PaperOfMode(info, chosen)) {
        TakePaper(*kept, mode);
    } else if (info.isPdf) {
        mode.dmPaperSize = chosen.dmPaperSize;
        mode.dmPaperWidth = chosen.dmPaperWidth;
        mode.dmPaperLength = chosen.dmPaperLength;
        mode.dmFields = (mode.dmFields & ~(DM_PAPERWIDTH | DM_PAPERLENGTH)) |
                        (chosen.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH));
        std::memcpy(mode.dmFormName, chosen.dmFormName, sizeof(mode.dmFormName));
    }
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

const std::vector<PaperInfo>& StandardPapers() {
    static const std::vector<PaperInfo> papers = [] {
        std::vector<PaperInfo> list;
        for (const StandardPaper& p : kPapers)
            list.push_back(ToInfo(p));
        return list;
    }();
    return papers;
}

std::string PrintServerProblem() {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    if (!catalog.cupsEnabled)
        return std::string();
    if (!catalog.fetched && catalog.fetchingFor == catalog.configuration)
        return "正在向打印服务器 " + catalog.fetchingFrom + " 询问有哪些打印机";
    return catalog.problem;
}

std::string MissingPrinterCause() {
    const std::string problem = PrintServerProblem();
    return problem.empty() ? "打印机列表中已没有这台打印机，它可能已被删除"
                           : "打印机列表中没有这台打印机（" + problem + "）";
}

void RefreshPrinters() {
    Catalog& catalog = TheCatalog();
    std::unique_lock lock(catalog.mutex);
    if (!catalog.cupsEnabled)
        return;
    // A fetch under way may have started before what the caller wants to see: the one waited for
    // starts now, and is waited for as long as its connection may take to give up.
    const auto limit = PrintServerPatience() * 2 + std::chrono::seconds(2);
    catalog.fetchEnded.wait_for(lock, limit, [&] { return catalog.fetchingFor == -1; });
    FetchAndWait(catalog, lock, limit);
}

void RefreshPrintersSoon() {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    if (catalog.cupsEnabled)
        StartFetch(catalog);
}

int PrinterCatalogGeneration() {
    Catalog& catalog = TheCatalog();
    std::lock_guard lock(catalog.mutex);
    return catalog.generation;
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
    ++catalog.configuration;
    catalog.fetched = false;
    catalog.firstWaitOver = false;
    catalog.cupsPrinters.clear();
    catalog.problem.clear();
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

void KeepToPrintersPaper(const PrinterInfo& printer, DEVMODE& mode) {
    if (printer.isPdf || PaperOfMode(printer, mode))
        return;
    if (const PaperInfo* own = FindPaper(printer, printer.defaultPaper))
        TakePaper(*own, mode);
    else if (!printer.papers.empty())
        TakePaper(printer.papers.front(), mode);
}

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
        CFileException error;
        if (!m_file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary,
                         &error)) {
            osError = error.m_lOsError;
            return false;
        }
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
        } catch (const CFileException& e) {
            osError = e.m_lOsError;
            return false;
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
    int osError = 0; // why the file could not be opened or written

private:
    static double Points(int dots, const DeviceCaps& caps) { return dots * 72.0 / caps.dpiX; }
    static double PaperPoints(int tenthsMm) { return tenthsMm * 72.0 / 254.0; }

    bool Write(const void* data, size_t length) {
        if (m_aborting)
            return true;
        try {
            m_file.Write(data, static_cast<UINT>(length));
            return true;
        } catch (const CFileException& e) {
            osError = e.m_lOsError;
            m_writeFailed = true;
            return false;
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
    KeepToPrintersPaper(info, settings);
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

// Why a job's file in the temporary folder could not be made or written, for the user.
std::string TemporaryFolderCause(const std::string& folder, int error) {
    const CFileException refused(CFileException::OsErrorToCause(error), error,
                                 JoinPath(CString(folder.c_str()), "lomb-print"));
    return "程序的临时文件夹 " + folder + " 写不进打印文件（" + refused.GetWriteCause().str() +
           "）";
}

gdi::PrintJobOutcome JobOutcomeOf(const PrintJob& job, const DeviceContext& dc) {
    gdi::PrintJobOutcome outcome;
    outcome.printer = dc.printerName;
    outcome.title = job.title;
    return outcome;
}

// The job's file could not be made or written: in the temporary folder for a CUPS printer, the
// PDF printer's own file otherwise.
gdi::PrintJobOutcome JobFileFailure(const PrintJob& job, const DeviceContext& dc) {
    gdi::PrintJobOutcome outcome = JobOutcomeOf(job, dc);
    const int error = job.osError != 0 ? job.osError : EIO;
    if (!job.printer.empty()) {
        outcome.failure = gdi::PrintJobFailure::TemporaryFile;
        outcome.cause = TemporaryFolderCause(TempFolder(), error);
        return outcome;
    }
    outcome.failure = gdi::PrintJobFailure::OutputFile;
    const CFileException refused(CFileException::OsErrorToCause(error), error,
                                 CString(job.output.c_str()));
    outcome.cause = "文件 " + job.output + " 写不进去（" + refused.GetWriteCause().str() + "）";
    return outcome;
}

// Sends a CUPS job's file to its queue, the calling thread waiting through the print server's
// waiter; the file is gone afterwards.
gdi::PrintJobOutcome SendToQueue(const PrintJob& job, const DEVMODE& mode) {
    auto submission = std::make_shared<gdi::detail::JobSubmission>();
    submission->printer = job.printer;
    submission->title = job.title;
    submission->file = job.output;
    submission->copies = std::max<short>(1, mode.dmCopies);
    submission->collate = mode.dmCollate == DMCOLLATE_TRUE;
    gdi::PrinterInfo printer;
    if (gdi::FindPrinter(job.printer, printer)) {
        for (const gdi::PaperInfo& paper : printer.papers) {
            if (paper.paper == mode.dmPaperSize)
                submission->media = paper.media;
        }
    }
    const gdi::detail::ServerAddress server = gdi::detail::ServerAddress::OfThisThread();
    auto outcome = std::make_shared<gdi::PrintJobOutcome>();
    const bool ended = gdi::detail::RunServerRequest(
        "正在把“" + job.title + "”送往打印机“" + job.printer + "”……",
        [server, submission, outcome](const std::atomic<bool>& cancel) {
            *outcome = gdi::detail::SubmitJob(server, *submission, cancel);
            DeleteFile(submission->file.c_str());
        });
    if (ended)
        return *outcome;
    // The request still runs and removes the file when it ends.
    gdi::PrintJobOutcome silent;
    silent.printer = job.printer;
    silent.title = job.title;
    silent.failure = gdi::PrintJobFailure::Silent;
    silent.cause = "打印服务器 " + server.Name() + " 没有应答";
    return silent;
}

} // namespace

int StartDoc(HDC handle, const DOCINFO* info) {
    auto dc = FindPrinterDC(handle);
    if (!dc || !info || dc->job)
        return SP_ERROR;
    static std::atomic<int> nextJob{1};
    auto job = std::make_shared<PrintJob>();
    job->title = info->lpszDocName ? info->lpszDocName : "";
    gdi::detail::NotifyPrintJobStarted(dc->printerName, job->title);
    if (info->lpszOutput && *info->lpszOutput) {
        job->output = info->lpszOutput;
    } else if (dc->printerName == gdi::kPdfPrinterName) {
        job->output = gdi::PdfPrinterOutputPath(job->title);
    } else {
        job->printer = dc->printerName;
        int error = 0;
        CString temp = CreateTempFile(TempFolder().c_str(), "lomb-print-", &error);
        if (temp.IsEmpty()) {
            job->osError = error;
            gdi::detail::EndPrintJob(JobFileFailure(*job, *dc));
            return SP_ERROR;
        }
        job->output = temp.str();
    }
    if (!job->Begin(job->output, job->title, gdi::PaperSizeOf(dc->devMode))) {
        if (!job->printer.empty())
            DeleteFile(job->output.c_str());
        gdi::detail::EndPrintJob(JobFileFailure(*job, *dc));
        return SP_ERROR;
    }
    job->id = nextJob++;
    int id = job->id;
    gdi::detail::SetPrintJobOutcome(JobOutcomeOf(*job, *dc));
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
        gdi::detail::EndPrintJob(JobFileFailure(*job, *dc));
        return SP_ERROR;
    }
    if (job->printer.empty()) {
        gdi::PrintJobOutcome written = JobOutcomeOf(*job, *dc);
        written.file = job->output;
        if (dc->printerName == gdi::kPdfPrinterName) {
            {
                gdi::Catalog& catalog = gdi::TheCatalog();
                std::lock_guard lock(catalog.mutex);
                catalog.lastOutput = job->output;
            }
            gdi::detail::NotifyPdfWritten(job->output);
        }
        gdi::detail::EndPrintJob(written);
        return 1;
    }
    // A real printer: the PDF goes to its queue with the copies, collation and paper asked for.
    const gdi::PrintJobOutcome outcome = SendToQueue(*job, dc->devMode);
    if (!outcome.Failed())
        gdi::detail::NotifyPrintJobQueued(job->printer, outcome.job);
    gdi::detail::EndPrintJob(outcome);
    return outcome.Failed() ? SP_ERROR : 1;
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
    gdi::PrintJobOutcome outcome = JobOutcomeOf(*job, *dc);
    outcome.failure = gdi::PrintJobFailure::Discarded;
    gdi::detail::EndPrintJob(outcome);
    return 1;
}

HDC ResetDC(HDC handle, const DEVMODE* mode) {
    auto dc = FindDC(handle);
    if (!dc || !mode || (dc->kind != DcKind::Printer && dc->kind != DcKind::Information))
        return nullptr;
    if (dc->job && dc->job->inPage)
        return nullptr;
    DEVMODE settings = *mode;
    gdi::PrinterInfo info;
    if (gdi::FindPrinter(dc->printerName, info))
        KeepToPrintersPaper(info, settings);
    dc->devMode = settings;
    dc->caps = PrinterCaps(dc->printerName, settings);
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
