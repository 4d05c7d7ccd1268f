/*
 * Opens a print job on a printer object, picks the page numbers that go into it and plays page
 * metafiles onto its sheets. A started document borrows the printer and its device context, so the
 * printer must outlive it. Both pointers are set only after StartDoc succeeds, and page printing,
 * End and Abort do nothing while they are null. The order is Start, the pages, then End or Abort,
 * which close the printer again. PlaySheet reads the sheet's geometry from the device, while
 * PlaceOnSheet is pure arithmetic on the sizes it is given.
 */
#include "engine/output/PrintDocument.h"

#include "engine/generate/OutputJob.h"
#include "engine/output/Printer.h"

#include "reuse/Messages.h"

#include "platform/base/Gb18030.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fvegn {

namespace {

// The leading integer of a token, as the C library reads it, kept within int.
long long LeadingInteger(std::string_view text) {
    // Leading white space and one sign are accepted, and reading stops at the first other
    // character. Text without digits gives 0, which ForEachSelectedPage leaves out as a start
    // below 1.
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    long long value = 0;
    // The cap at 2^40 is applied after each digit, so the next multiplication by 10 cannot
    // overflow however long the number is. The caller then limits the value to the page count.
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        value = std::min<long long>(value * 10 + (text[pos] - '0'), 1LL << 40);
    return negative ? -value : value;
}

// Odd and even go by the page's own number, not its position in the selection: "2,4" with odd
// pages prints nothing. A type other than these three takes no page.
bool TakesPage(FVPrintPageType type, int page) {
    return type == fvpptAllSelectionPages || (type == fvpptOddSelectionPages && page % 2 == 1) ||
           (type == fvpptEvenSelectionPages && page % 2 == 0);
}

// Two scales are the same shape's when they differ by no more than the rounding of a page's
// size to whole pixels and hundredths of a millimetre.
constexpr double kSameSheetShape = 0.005;

// What the page draws, in its frame's units (hundredths of a millimetre from the frame's
// corner); empty when it draws nothing.
RECT DrawnAreaOf(const ENHMETAHEADER& header) {
    // Bounds include their last pixel, so a page that draws nothing has right below left or bottom
    // below top.
    const RECT& bounds = header.rclBounds;
    if (bounds.right < bounds.left || bounds.bottom < bounds.top || header.szlMicrometers.cx <= 0 ||
        header.szlMicrometers.cy <= 0)
        return RECT{0, 0, 0, 0};
    // The reference device's pixels in hundredths of a millimetre.
    const double perPixelX =
        header.szlMicrometers.cx / 10.0 / std::max<LONG>(1, header.szlDevice.cx);
    // Micrometres divided by 10 are hundredths of a millimetre: a device 200000 micrometres and
    // 1000 pixels wide gives 20 per pixel. The divisor is at least 1, so a zero pixel count cannot
    // divide by zero.
    const double perPixelY =
        header.szlMicrometers.cy / 10.0 / std::max<LONG>(1, header.szlDevice.cy);
    const auto toFrame = [](double value, LONG origin) {
        return static_cast<LONG>(std::floor(value)) - origin;
    };
    // Left and top round down, right and bottom round up, so the area never comes out smaller than
    // the drawing. With 20 per pixel and a frame at 0, pixels 5 to 9 become 100 to 200, the 1
    // added covering the last pixel's full width.
    return RECT{toFrame(bounds.left * perPixelX, header.rclFrame.left),
                toFrame(bounds.top * perPixelY, header.rclFrame.top),
                toFrame(std::ceil((bounds.right + 1) * perPixelX), header.rclFrame.left),
                toFrame(std::ceil((bounds.bottom + 1) * perPixelY), header.rclFrame.top)};
}

} // namespace

FVSheetPlace PlaceOnSheet(double sheetWidth, double sheetHeight, const RECT& printable,
                          double pageWidth, double pageHeight, const RECT& drawn) {
    FVSheetPlace place{0, 0, sheetWidth, sheetHeight};
    // A size of zero or less gives no usable scale, so the page simply takes the whole sheet.
    if (pageWidth <= 0 || pageHeight <= 0 || sheetWidth <= 0 || sheetHeight <= 0)
        return place;
    double scaleX = sheetWidth / pageWidth;
    double scaleY = sheetHeight / pageHeight;
    // The tolerance is relative to the larger scale: 0.2362 and 0.2363 count as one shape, and
    // each axis then keeps its own scale so that the page fills the sheet exactly.
    if (std::fabs(scaleX - scaleY) > kSameSheetShape * std::max(scaleX, scaleY)) {
        // The smaller scale makes both sides fit. A 100 by 100 page on a 1000 by 2000 sheet has
        // scales 10 and 20, takes 10, and lies 1000 by 1000 with its top at 500.
        scaleX = scaleY = std::min(scaleX, scaleY);
        place.width = pageWidth * scaleX;
        place.height = pageHeight * scaleY;
        place.left = (sheetWidth - place.width) / 2;
        place.top = (sheetHeight - place.height) / 2;
    }
    const double drawnWidth = drawn.right - drawn.left;
    const double drawnHeight = drawn.bottom - drawn.top;
    if (drawnWidth <= 0 || drawnHeight <= 0)
        return place;
    const auto inside = [&](double from, double to, LONG low, LONG high) {
        return from >= low && to <= high;
    };
    // Only what is drawn is tested, so blank page margins may lie over the unprintable edge
    // without the page being shrunk.
    if (inside(place.left + drawn.left * scaleX, place.left + drawn.right * scaleX, printable.left,
               printable.right) &&
        inside(place.top + drawn.top * scaleY, place.top + drawn.bottom * scaleY, printable.top,
               printable.bottom))
        return place;
    // What the page draws must go inside the printable area: the page is scaled evenly, no more
    // than that needs, centred on the sheet and then moved in.
    const double printableWidth = printable.right - printable.left;
    const double printableHeight = printable.bottom - printable.top;
    if (printableWidth <= 0 || printableHeight <= 0)
        return place;
    // Including the earlier scales means the page is never enlarged here. If a 100 by 100 page
    // draws all over a 1000 by 1000 sheet printable from 50 to 950, the scale drops from 10 to 9
    // and the page lies from 50 to 950.
    const double scale =
        std::min({scaleX, scaleY, printableWidth / drawnWidth, printableHeight / drawnHeight});
    place.width = pageWidth * scale;
    place.height = pageHeight * scale;
    place.left = (sheetWidth - place.width) / 2;
    place.top = (sheetHeight - place.height) / 2;
    // One shift per axis is enough, because the scale has already made the drawing no longer than
    // the printable area. A drawing from 0 to 500 with a printable area from 50 to 950 moves by
    // 50.
    const auto moveIn = [](double& origin, double from, double to, LONG low, LONG high) {
        if (origin + from < low)
            origin += low - (origin + from);
        else if (origin + to > high)
            origin -= origin + to - high;
    };
    moveIn(place.left, drawn.left * scale, drawn.right * scale, printable.left, printable.right);
    moveIn(place.top, drawn.top * scale, drawn.bottom * scale, printable.top, printable.bottom);
    return place;
}

HRESULT PrintSheet(IFVPrinter* printer, HENHMETAFILE page) {
    HDC dc = nullptr;
    printer->get__PrinterDC(&dc);
    return PlaySheet(dc, page);
}

// A null context, or a page that cannot be started, fails before anything is drawn. The caller
// must already have started the document on this context.
HRESULT PlaySheet(HDC dc, HENHMETAFILE page) {
    if (!dc || StartPage(dc) <= 0)
        return E_FAIL;
    // Saved so that state the metafile leaves changed does not carry over to what is drawn next.
    const int saved = SaveDC(dc);
    // The context's origin is the printable area's corner; the page is placed from the sheet's.
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const RECT printable{offsetX, offsetY, offsetX + GetDeviceCaps(dc, HORZRES),
                         offsetY + GetDeviceCaps(dc, VERTRES)};
    ENHMETAHEADER header;
    // Used as it is when the metafile's header cannot be read: the page is then stretched over the
    // whole physical sheet, whose corner is at minus the offsets in device coordinates.
    RECT sheet{-offsetX, -offsetY, GetDeviceCaps(dc, PHYSICALWIDTH) - offsetX,
               GetDeviceCaps(dc, PHYSICALHEIGHT) - offsetY};
    if (GetEnhMetaFileHeader(page, sizeof(header), &header) == sizeof(header)) {
        const double frameWidth = header.rclFrame.right - header.rclFrame.left;
        const double frameHeight = header.rclFrame.bottom - header.rclFrame.top;
        const FVSheetPlace place =
            PlaceOnSheet(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT),
                         printable, frameWidth, frameHeight, DrawnAreaOf(header));
        // The edges are rounded, not the width and height, so the far edge is not shifted by two
        // separate roundings. The offsets are whole pixels and are subtracted afterwards.
        sheet = RECT{static_cast<LONG>(std::lround(place.left)) - offsetX,
                     static_cast<LONG>(std::lround(place.top)) - offsetY,
                     static_cast<LONG>(std::lround(place.left + place.width)) - offsetX,
                     static_cast<LONG>(std::lround(place.top + place.height)) - offsetY};
    }
    PlayEnhMetaFile(dc, page, &sheet);
    RestoreDC(dc, saved);
    return EndPage(dc) > 0 ? S_OK : E_FAIL;
}

void ForEachSelectedPage(std::string_view selection, int pageCount,
                         const std::function<void(int page)>& function) {
    size_t pos = 0;
    while (pos < selection.size()) {
        while (pos < selection.size() && (selection[pos] == ' ' || selection[pos] == ','))
            ++pos;
        const size_t start = pos;
        while (pos < selection.size() && selection[pos] != ' ' && selection[pos] != ',')
            ++pos;
        // Only separators at the end of the text lead here; pos is then at the end and the loop
        // finishes.
        if (pos == start)
            continue;
        const std::string_view token = selection.substr(start, pos - start);
        const size_t dash = token.find('-');
        // With 5 pages, "9" gives page 5, and "-3" has nothing before its dash, so it starts at 0
        // and is left out. With no pages each start is 0 or less and nothing is called.
        const long long from = std::min<long long>(
            LeadingInteger(token.substr(0, dash == std::string_view::npos ? token.size() : dash)),
            pageCount);
        long long to = from;
        if (dash != std::string_view::npos) {
            const long long end =
                std::min<long long>(LeadingInteger(token.substr(dash + 1)), pageCount);
            // "4-2" and "4-" both stay the single page 4. Pages named twice are passed twice, as
            // no record of earlier tokens is kept.
            if (end > from)
                to = end;
        }
        if (from < 1)
            continue;
        for (long long page = from; page <= to; ++page)
            function(static_cast<int>(page));
    }
}

CFVPrintDocument::~CFVPrintDocument() {
    // Does nothing after End; a document still open is discarded rather than sent.
    Abort();
}

bool CFVPrintDocument::Start(CFVPrinter& printer, const CString& title) {
    m_failure = Failure();
    // The open is counted by the printer, so each failing path below closes it once and the
    // success path leaves that to End or Abort.
    printer._OpenPrinter();
    HDC dc = nullptr;
    printer.get__PrinterDC(&dc);
    // The document name is at most 127 bytes of the GB code page.
    const std::string name(title.IsEmpty() ? std::string_view("FolvoReport")
                                           : gb::CutToBytes(title.view(), 127));
    if (!dc) {
        printer._ClosePrinter();
        // The printer chosen is gone: it is named, and nothing goes to another printer.
        gdi::TellPrintJobFailed(
            gdi::MissingPrinterOutcome(printer.DeviceMode().deviceName.str(), name));
        // Reads back the outcome just reported above, so the two calls must stay in this order.
        TakeFailure(CString());
        return false;
    }
    DOCINFO info;
    info.lpszDocName = name.c_str();
    // Emptied first so that a failure on another printer is not described with the file of an
    // earlier PDF job. The member also keeps the path alive while the info structure points to it.
    m_outputFile.Empty();
    if (printer.IsPdfPrinter()) {
        m_outputFile = printer.PdfOutputFile(CString(name));
        info.lpszOutput = m_outputFile.c_str();
    }
    if (StartDoc(dc, &info) <= 0) {
        printer._ClosePrinter();
        TakeFailure(m_outputFile);
        return false;
    }
    m_printer = &printer;
    m_dc = dc;
    return true;
}

void CFVPrintDocument::TakeFailure(const CString& outputFile) {
    const gdi::PrintJobOutcome outcome = gdi::LastPrintJobOutcome();
    // A cancelled job still gets its text, but is marked as not to be shown.
    m_failure.show = outcome.failure != gdi::PrintJobFailure::Cancelled;
    // The PDF printer's file is said as every file the engine cannot write is.
    if (outcome.failure == gdi::PrintJobFailure::OutputFile && !outputFile.IsEmpty()) {
        m_failure.text = FVReuse::FormatMessageText(
            FVReuse::LoadModuleString(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE), outputFile);
        return;
    }
    m_failure.text = CString(gdi::PrintJobFailureText(outcome));
}

void CFVPrintDocument::PrintSelectedPages(CFVOutputJob& job) {
    if (!m_printer)
        return;
    const int count = job.GetPageCount();
    FVPrintRangeType range = fvprtAllPages;
    FVPrintPageType pageType = fvpptAllSelectionPages;
    m_printer->get_PrintRangeType(&range);
    m_printer->get_PrintPageType(&pageType);
    // The page type filters within each kind of range: pages 1 to 5 with even pages print 2 and 4.
    const auto print = [&](int page) {
        if (TakesPage(pageType, page))
            job.PrintPage(m_printer, page);
    };
    switch (range) {
    case fvprtAllPages:
        for (int page = 1; page <= count; ++page)
            print(page);
        break;
    case fvprtCurrentPage: {
        // A current page outside the job prints nothing instead of being moved to the nearest
        // page.
        const int page = m_printer->CurrentPage();
        if (page >= 1 && page <= count)
            print(page);
        break;
    }
    case fvprtSelectionPages: {
        CComBSTR selection;
        m_printer->get_SelectionPrintPages(&selection);
        ForEachSelectedPage(selection.view(), count, print);
        break;
    }
    default:
        break;
    }
}

// The printer's range and selection are not consulted here; the number serves only for the odd or
// even choice.
void CFVPrintDocument::PrintNumberedPage(int number, HENHMETAFILE page) {
    if (!m_printer)
        return;
    FVPrintPageType pageType = fvpptAllSelectionPages;
    m_printer->get_PrintPageType(&pageType);
    if (TakesPage(pageType, number))
        PrintSheet(m_printer, page);
}

bool CFVPrintDocument::End() {
    if (!m_printer)
        return false;
    const bool ended = EndDoc(m_dc) > 0;
    m_printer->_ClosePrinter();
    // The range, page type, selection, copies and collation apply to one job, so they return to
    // their defaults even when EndDoc fails.
    m_printer->ResetJobOptions();
    m_printer = nullptr;
    m_dc = nullptr;
    if (!ended)
        TakeFailure(m_outputFile);
    return ended;
}

// Unlike End, this keeps the printer's job options and records no failure. A second call finds no
// printer and returns.
void CFVPrintDocument::Abort() {
    if (!m_printer)
        return;
    AbortDoc(m_dc);
    m_printer->_ClosePrinter();
    m_printer = nullptr;
    m_dc = nullptr;
}

} // namespace fvegn
