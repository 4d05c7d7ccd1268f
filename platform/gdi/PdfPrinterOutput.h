// Where the built-in PDF printer puts the files of its jobs, and who is told where a finished job
// went: the file the PDF printer wrote, or the CUPS printer whose queue took it.
//
// A job of the PDF printer writes the file LOMB_PRINT_OUTPUT names; when that names a folder, or
// is not set, a file named after the document title in that folder, else in the user's documents
// folder (XDG_DOCUMENTS_DIR, ~/Documents), else in the current folder; a number is added to a
// name in use ("总预算表-1.pdf"). The print dialog shows the folder as the printer's place, and the
// program tells the user the file's name through the handlers called when a job has written it,
// or the printer and job number when a CUPS printer's queue has taken a job.
#pragma once

#include <functional>
#include <string>

namespace gdi {

// The folder the PDF printer writes to, as an absolute path.
std::string PdfPrinterFolder();
// The file a job of the PDF printer with the document title writes.
std::string PdfPrinterOutputPath(const std::string& title);

// Called on the thread that ended the job, with the path of the file a job of the PDF printer
// (a print, or a PDF export) has written. Returns a number for RemovePdfWrittenHandler.
using PdfWrittenHandler = std::function<void(const std::string& path)>;
int AddPdfWrittenHandler(PdfWrittenHandler handler);
void RemovePdfWrittenHandler(int id);

// Called on the thread that ended the job, with the CUPS printer whose queue took a job and the
// job number the queue gave it. Returns a number for RemovePrintJobQueuedHandler.
using PrintJobQueuedHandler = std::function<void(const std::string& printer, int job)>;
int AddPrintJobQueuedHandler(PrintJobQueuedHandler handler);
void RemovePrintJobQueuedHandler(int id);

namespace detail {
// Call the handlers (the job's end does).
void NotifyPdfWritten(const std::string& path);
void NotifyPrintJobQueued(const std::string& printer, int job);
} // namespace detail

} // namespace gdi
