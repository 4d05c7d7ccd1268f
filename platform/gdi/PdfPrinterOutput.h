// Where the built-in PDF printer puts the files of its jobs, and who is told what became of a job:
// that it started, the file the PDF printer wrote, the CUPS printer whose queue took it, or why it
// did not reach its printer; and the sentences every window that prints says them with.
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

// Called on the thread that starts a job (StartDoc), with its printer and document title, before
// anything is said of its end.
using PrintJobStartedHandler =
    std::function<void(const std::string& printer, const std::string& title)>;
int AddPrintJobStartedHandler(PrintJobStartedHandler handler);
void RemovePrintJobStartedHandler(int id);

// Why a job did not reach its printer.
enum class PrintJobFailure {
    None,
    NoPrinter,     // the printer named is not among the printers (its queue is gone)
    Unreachable,   // the print server could not be reached
    Silent,        // the print server did not answer within the patience (PrintServer.h)
    Refused,       // the queue refused the job (not accepting jobs, or another error it gave)
    TemporaryFile, // the job's file could not be made or written in the temporary folder
    OutputFile,    // the PDF printer's file could not be written
    Cancelled,     // the user gave up waiting for the server
    Discarded,     // the program discarded the job before its end (AbortDoc)
};

struct PrintJobOutcome {
    std::string printer;
    std::string title;
    PrintJobFailure failure = PrintJobFailure::None;
    // Why, in words for the user, with the server's or the system's own words where they gave
    // some ("打印机不接受新任务（The printer or class is not currently accepting jobs.）").
    std::string cause;
    int job = 0;      // the number the queue gave the job, when it took it
    std::string file; // the file the job wrote, when it was printed into a file (the PDF printer)
    bool Failed() const { return failure != PrintJobFailure::None; }
};

// A job whose printer is not among the printers (its queue is gone, or none is chosen): the
// printer is named, with why it may be missing.
PrintJobOutcome MissingPrinterOutcome(const std::string& printer, const std::string& title);

// The outcome as one sentence for the user: "“总预算表”没有送到打印机“Q-A4”：<cause>。"
std::string PrintJobFailureText(const PrintJobOutcome& outcome);
// A job that starts, for the user: "正在把“总预算表”送往打印机 Q-A4……", or for the PDF printer
// "正在写“总预算表”的 PDF 文件……".
std::string PrintJobStartedText(const std::string& printer, const std::string& title);
// What became of a job, for the user: "打印任务已送往打印机：Q-A4（任务号 9）",
// "PDF 文件已写入：<path>", or why it did not reach its printer (PrintJobFailureText).
std::string PrintJobOutcomeText(const PrintJobOutcome& outcome);
// The outcome of the job the calling thread last started, ended or discarded (StartDoc, EndDoc,
// AbortDoc): what a caller whose job failed asks for the reason.
PrintJobOutcome LastPrintJobOutcome();

// Called on the thread that ended the job, with every job that did not reach its printer.
using PrintJobFailedHandler = std::function<void(const PrintJobOutcome& outcome)>;
int AddPrintJobFailedHandler(PrintJobFailedHandler handler);
void RemovePrintJobFailedHandler(int id);
// Called on the thread that ended the job, with the outcome of every job that ended or could not
// start: written, taken by its queue, or failed (after the failed handlers).
using PrintJobEndedHandler = std::function<void(const PrintJobOutcome& outcome)>;
int AddPrintJobEndedHandler(PrintJobEndedHandler handler);
void RemovePrintJobEndedHandler(int id);
// A job its caller could not even start (no context for a printer that is gone) is told as any
// failed job is: it becomes the calling thread's last outcome and its handlers hear of it.
void TellPrintJobFailed(const PrintJobOutcome& outcome);

namespace detail {
// Call the handlers (the job's start and end do).
void NotifyPdfWritten(const std::string& path);
void NotifyPrintJobQueued(const std::string& printer, int job);
void NotifyPrintJobStarted(const std::string& printer, const std::string& title);
// Keeps the outcome of a job that started as the thread's last one.
void SetPrintJobOutcome(const PrintJobOutcome& outcome);
// Keeps the outcome of a job that ended, or could not start, as the thread's last one; tells the
// failed handlers of a failure, then the ended handlers.
void EndPrintJob(const PrintJobOutcome& outcome);
} // namespace detail

} // namespace gdi
