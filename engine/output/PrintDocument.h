// Printing generated pages: the print document on a report's printer (a CUPS job, or a PDF file
// written by the built-in PDF printer) and the choice of pages by the printer's print range,
// page type and page selection text.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/com/HResult.h"
#include "platform/gdi/Handles.h"

struct IFVPrinter;

#include <functional>
#include <string_view>

namespace fvegn {

class CFVOutputJob;
class CFVPrinter;

// Prints a page on the printer's open document, stretched over the whole sheet.
HRESULT PrintSheet(IFVPrinter* printer, HENHMETAFILE page);
// Plays a page over the whole sheet of a printer context's open document.
HRESULT PlaySheet(HDC dc, HENHMETAFILE page);

// Calls the function for each page a selection text names, in text order ("1-3, 5": 1, 2, 3, 5).
// Tokens are separated by blanks or commas; "a-b" is a range, "a" one page. A start beyond the
// page count is the page count, an end only counts when it is past the start; ranges that start
// below 1 are left out. Nothing is allocated per page, and no range goes past the page count.
void ForEachSelectedPage(std::string_view selection, int pageCount,
                         const std::function<void(int page)>& function);

class CFVPrintDocument {
public:
    CFVPrintDocument() = default;
    ~CFVPrintDocument();
    CFVPrintDocument(const CFVPrintDocument&) = delete;
    CFVPrintDocument& operator=(const CFVPrintDocument&) = delete;

    // Opens the printer and starts a document named after the title ("FolvoReport" without
    // one); the PDF printer writes the file its printer object names. False when it does not
    // start (a file that cannot be written is said).
    bool Start(CFVPrinter& printer, const CString& title);
    // The pages the printer's print range, page type and selection choose.
    void PrintSelectedPages(CFVOutputJob& job);
    // The page numbered so when the printer's page type takes it (all pages of the range).
    void PrintNumberedPage(int number, HENHMETAFILE page);
    // Ends the document, closes the printer and resets the job options; false when the
    // document could not be finished (a file that could not be written is said).
    bool End();
    // Discards a started document.
    void Abort();

private:
    CFVPrinter* m_printer = nullptr;
    HDC m_dc = nullptr;
    CString m_outputFile;
};

} // namespace fvegn
