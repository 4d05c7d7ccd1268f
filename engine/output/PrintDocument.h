// Printing generated pages: the print document on a report's printer (a CUPS job, or a PDF file
// written by the built-in PDF printer) and the choice of pages by the printer's print range,
// page type and page selection text.
//
// A page keeps its proportions on any paper: on a sheet of its own shape it fills the sheet; on
// another it is scaled evenly and centred. And nothing of it is drawn where the printer cannot
// print: when what the page draws would reach into the sheet's unprintable margins, the page is
// made just small enough, and moved, to bring it inside the printable area.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/HResult.h"
#include "platform/gdi/Handles.h"

struct IFVPrinter;

#include <functional>
#include <string_view>

namespace fvegn {

class CFVOutputJob;
class CFVPrinter;

// Prints a page on the printer's open document, placed on its sheet (PlaceOnSheet).
HRESULT PrintSheet(IFVPrinter* printer, HENHMETAFILE page);
// Plays a page onto a sheet of a printer context's open document, placed by PlaceOnSheet.
HRESULT PlaySheet(HDC dc, HENHMETAFILE page);

// Where a page goes on a sheet, in the sheet's units from its corner. sheet: the sheet's size;
// printable: the area the printer prints on, in sheet units; page: the page's size; drawn: what
// the page draws, in page units (empty when it draws nothing). A page of the sheet's shape
// (within rounding) fills the sheet; another is scaled evenly to fit and centred; then, when
// what it draws would leave the printable area, it is scaled down (evenly) just enough and moved
// inside it.
struct FVSheetPlace {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
FVSheetPlace PlaceOnSheet(double sheetWidth, double sheetHeight, const RECT& printable,
                          double pageWidth, double pageHeight, const RECT& drawn);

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
    // start: the printer is gone, or the job's file cannot be made (Failure says which).
    bool Start(CFVPrinter& printer, const CString& title);
    // The pages the printer's print range, page type and selection choose.
    void PrintSelectedPages(CFVOutputJob& job);
    // The page numbered so when the printer's page type takes it (all pages of the range).
    void PrintNumberedPage(int number, HENHMETAFILE page);
    // Ends the document, closes the printer and resets the job options; false when the job did
    // not reach its printer (Failure says why).
    bool End();
    // Discards a started document.
    void Abort();

    // Why the document did not start or its job did not reach the printer, for the user; and
    // whether to show it (a job the user cancelled while it waited for the server is not).
    struct Failure {
        CString text;
        bool show = false;
    };
    const Failure& LastFailure() const { return m_failure; }

private:
    void TakeFailure(const CString& outputFile);

    CFVPrinter* m_printer = nullptr;
    HDC m_dc = nullptr;
    CString m_outputFile;
    Failure m_failure;
};

} // namespace fvegn
