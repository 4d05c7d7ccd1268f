#include "engine/output/PrintDocument.h"

#include "engine/generate/OutputJob.h"
#include "engine/output/Printer.h"

#include "reuse/Messages.h"

#include "platform/base/Gb18030.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"

#include <algorithm>
#include <cctype>

namespace fvegn {

namespace {

// The leading integer of a token, as the C library reads it, kept within int.
long long LeadingInteger(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        value = std::min<long long>(value * 10 + (text[pos] - '0'), 1LL << 40);
    return negative ? -value : value;
}

bool TakesPage(FVPrintPageType type, int page) {
    return type == fvpptAllSelectionPages || (type == fvpptOddSelectionPages && page % 2 == 1) ||
           (type == fvpptEvenSelectionPages && page % 2 == 0);
}

void ShowFileFailure(const CString& path) {
    FVReuse::ShowMessage(FVReuse::FormatMessageText(
                             FVReuse::LoadModuleString(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE), path),
                         FVReuse::MB_ICONERROR);
}

} // namespace

HRESULT PrintSheet(IFVPrinter* printer, HENHMETAFILE page) {
    HDC dc = nullptr;
    printer->get__PrinterDC(&dc);
    return PlaySheet(dc, page);
}

HRESULT PlaySheet(HDC dc, HENHMETAFILE page) {
    if (!dc || StartPage(dc) <= 0)
        return E_FAIL;
    const int saved = SaveDC(dc);
    // The context's origin is the printable area's corner: the page starts at the sheet's.
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const RECT sheet{-offsetX, -offsetY, GetDeviceCaps(dc, PHYSICALWIDTH) - offsetX,
                     GetDeviceCaps(dc, PHYSICALHEIGHT) - offsetY};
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
        if (pos == start)
            continue;
        const std::string_view token = selection.substr(start, pos - start);
        const size_t dash = token.find('-');
        const long long from = std::min<long long>(
            LeadingInteger(token.substr(0, dash == std::string_view::npos ? token.size() : dash)),
            pageCount);
        long long to = from;
        if (dash != std::string_view::npos) {
            const long long end =
                std::min<long long>(LeadingInteger(token.substr(dash + 1)), pageCount);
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
    Abort();
}

bool CFVPrintDocument::Start(CFVPrinter& printer, const CString& title) {
    printer._OpenPrinter();
    HDC dc = nullptr;
    printer.get__PrinterDC(&dc);
    if (!dc) {
        printer._ClosePrinter();
        return false;
    }
    // The document name is at most 127 bytes of the GB code page.
    const std::string name(title.IsEmpty() ? std::string_view("FolvoReport")
                                           : gb::CutToBytes(title.view(), 127));
    DOCINFO info;
    info.lpszDocName = name.c_str();
    m_outputFile.Empty();
    if (printer.IsPdfPrinter()) {
        m_outputFile = printer.PdfOutputFile(CString(name));
        info.lpszOutput = m_outputFile.c_str();
    }
    if (StartDoc(dc, &info) <= 0) {
        printer._ClosePrinter();
        if (!m_outputFile.IsEmpty())
            ShowFileFailure(m_outputFile);
        return false;
    }
    m_printer = &printer;
    m_dc = dc;
    return true;
}

void CFVPrintDocument::PrintSelectedPages(CFVOutputJob& job) {
    if (!m_printer)
        return;
    const int count = job.GetPageCount();
    FVPrintRangeType range = fvprtAllPages;
    FVPrintPageType pageType = fvpptAllSelectionPages;
    m_printer->get_PrintRangeType(&range);
    m_printer->get_PrintPageType(&pageType);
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
    m_printer->ResetJobOptions();
    m_printer = nullptr;
    m_dc = nullptr;
    if (!ended && !m_outputFile.IsEmpty())
        ShowFileFailure(m_outputFile);
    return ended;
}

void CFVPrintDocument::Abort() {
    if (!m_printer)
        return;
    AbortDoc(m_dc);
    m_printer->_ClosePrinter();
    m_printer = nullptr;
    m_dc = nullptr;
}

} // namespace fvegn
