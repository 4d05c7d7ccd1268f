// Printers: the device mode (paper, orientation, copies), printer device contexts and print jobs.
//
// A print job renders its pages into a PDF file (see PdfWriter). When the document names an output
// file (DOCINFO lpszOutput) the PDF is that file; otherwise it goes to the printer: a CUPS printer
// gets the PDF submitted with its copies, collation and paper; the built-in "PDF" printer, which
// always exists and is the default when CUPS has no printer, writes it where PdfPrinterOutput.h
// says (see gdi::LastPrintOutput). The file is written through a temporary file and renamed at
// EndDoc, so an aborted job leaves nothing behind. A CUPS job's PDF waits in the temporary folder
// (TMPDIR, else /tmp) until EndDoc sends it.
//
// Every job ends in one outcome (PdfPrinterOutput.h): its file written, its queue's job number,
// or why it did not reach its printer, in words for the user: a printer that is gone (named,
// never replaced by another), a server that cannot be reached or does not answer within the
// patience, a queue that refuses jobs (in the server's own words), a temporary folder that takes
// no file. Sending a job is a request to the print server (PrintServer.h): it never holds the
// calling thread longer than the patience.
//
// The printers are fetched from the print server in the background: a reader gets the printers
// last fetched at once, and a fetch older than a few seconds is started again. Only the very
// first fetch is waited for, as every request to the server is (PrintServer.h: a window thread
// goes on painting and after a moment offers 取消), within the patience; a wait given up is not
// begun again, and the printers land when the server answers. A fetch the server does not answer
// keeps the queues fetched before, their state unknown, and says why (PrintServerProblem).
//
// A printer context's origin is the printable area's top-left corner, PHYSICALOFFSETX/Y from the
// paper's corner; the PDF printer prints to the edges (offsets 0). Its resolution is 600 dots per
// inch unless the device mode asks for another (dmPrintQuality or dmYResolution, 72 to 2400).
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <string>
#include <vector>

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

// Paper numbers (dmPaperSize).
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_TABLOID = 3;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_EXECUTIVE = 7;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12; // JIS B4
constexpr short DMPAPER_B5 = 13; // JIS B5
constexpr short DMPAPER_A2 = 66;
constexpr short DMPAPER_A6 = 70;
constexpr short DMPAPER_P16K = 93;
constexpr short DMPAPER_P32K = 94;
constexpr short DMPAPER_P32KBIG = 95;
constexpr short DMPAPER_USER = 256;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;

// dmFields bits.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;

// The device mode: the fields printers read. Lengths are in 0.1 mm; text is UTF-8.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME] = {};
    WORD dmSpecVersion = 0x401;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODE);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 0; // custom size when DM_PAPERLENGTH and DM_PAPERWIDTH are set
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = 0; // dots per inch when positive
    short dmColor = 0;
    short dmDuplex = 0;
    short dmYResolution = 0;
    short dmTTOption = 0;
    short dmCollate = DMCOLLATE_FALSE;
    char dmFormName[CCHFORMNAME] = {};
};
using DEVMODEA = DEVMODE;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr; // a file to write the PDF to, instead of printing
    const char* lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using DOCINFOA = DOCINFO;

constexpr int SP_ERROR = -1;

// The job brackets; StartDoc returns a job number above 0, the others a value above 0, and all
// SP_ERROR on failure. Drawing outside StartPage/EndPage goes nowhere.
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// Changes the paper and orientation of a printer context between pages.
HDC ResetDC(HDC dc, const DEVMODE* mode);

// DeviceCapabilities answers for a printer's papers.
constexpr WORD DC_PAPERS = 2;      // WORD paper numbers
constexpr WORD DC_PAPERSIZE = 3;   // POINT sizes in 0.1 mm
constexpr WORD DC_PAPERNAMES = 16; // 64-byte names
// The number of entries (written to output when it is not null), -1 for an unknown printer or
// capability.
int DeviceCapabilities(const char* device, const char* port, WORD capability, char* output,
                       const DEVMODE* mode);

namespace gdi {

constexpr const char* kPdfPrinterName = "PDF";

struct PaperInfo {
    short paper = 0;   // DMPAPER_* number; papers a printer adds are numbered from 257
    std::string name;  // "A4", "Letter", or the printer's name for the paper
    int width = 0;     // 0.1 mm, portrait
    int length = 0;    // 0.1 mm, portrait
    std::string media; // the printer's media name, for printing
    // Margins the printer cannot print on, 0.1 mm.
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
};

// A queue's state as the print server last told it.
struct QueueState {
    bool known = false; // false for the PDF printer, and while the server does not answer
    int state = 3;      // IPP printer-state: 3 idle, 4 printing, 5 stopped
    bool accepting = true;
    int jobsWaiting = 0;
    std::string message; // the server's own words on the state, often empty
};

struct PrinterInfo {
    std::string name;
    bool isDefault = false;
    bool isPdf = false; // the built-in PDF printer
    std::vector<PaperInfo> papers;
    short defaultPaper = DMPAPER_A4;
    QueueState queue;
};

// The printers: CUPS's destinations (when CUPS is enabled) and the PDF printer.
std::vector<PrinterInfo> EnumeratePrinters();
std::string DefaultPrinterName();
bool FindPrinter(const std::string& name, PrinterInfo& info);
// The printer's default device mode; false for an unknown printer.
bool GetDefaultDevMode(const char* printer, DEVMODE& mode);
// A device mode for the printer that keeps what was chosen for another: orientation, copies,
// collation and the paper, when the printer has that paper (the PDF printer has every paper);
// else the printer's own paper. False for an unknown printer.
bool DevModeForPrinter(const char* printer, const DEVMODE& chosen, DEVMODE& mode);
// The standard paper of a number; false for an unknown number.
bool LookupPaper(short paper, PaperInfo& info);
// The standard papers, the PDF printer's.
const std::vector<PaperInfo>& StandardPapers();
// Why the printers last fetched may not be the server's as they stand, in words for the user:
// the server has not answered yet, did not answer, or cannot be reached (its address and the
// cause). Empty when the last fetch was answered, and on a machine where no print server runs at
// all (nothing listens where libcups looks when no server is named).
std::string PrintServerProblem();
// Why a printer named is not among the printers, in words for the user: the server's problem
// when there is one, else that the printer may have been deleted.
std::string MissingPrinterCause();
// Fetches the printers again now and waits until they are fetched, or their fetch gave up.
void RefreshPrinters();
// Starts fetching the printers again unless a fetch is under way; returns at once.
void RefreshPrintersSoon();
// Grows each time a fetch of the printers has ended, so that a dialog knows to show them again.
int PrinterCatalogGeneration();
// The paper size a device mode describes, in 0.1 mm, oriented (landscape swaps): the custom
// width and length when both are set and flagged, else the paper number's size, else A4.
SIZE PaperSizeOf(const DEVMODE& mode);
// Whether CUPS is asked for printers (on by default); tests turn it off for repeatable results.
void SetCupsEnabled(bool enabled);
// The PDF file of the last job the PDF printer finished without an output file.
std::string LastPrintOutput();

// How print jobs make their PDF: with the drawing layer's own writer (the default), whose worker
// threads write pages while the next ones are drawn, or through cairo's PDF surface, one page after
// the other. Both draw the same pages; the setting holds for jobs started afterwards.
enum class PdfWriter { Own, Cairo };
void SetPdfWriter(PdfWriter writer);
// The threads the own writer writes pages with besides the printing thread: 0 (the default) or a
// negative count writes each page in the printing thread as it closes.
void SetPrintThreads(int threads);
// The threads jobs started now write pages with (0: none besides the printing thread).
int PrintThreads();

} // namespace gdi
