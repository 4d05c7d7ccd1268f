/*
 * Works out the PDF printer's target path from the environment, the documents folder and the
 * document title, and passes news of print jobs to registered handlers. Each kind of notice has
 * one process-wide handler list with its own lock, and telling it runs the handlers in turn on the
 * calling thread. A job's result goes through EndPrintJob, which stores it for that thread before
 * a handler runs. The text functions only turn a result into a sentence and touch no shared state.
 */
#include "platform/gdi/PdfPrinterOutput.h"

#include "platform/base/Paths.h"
#include "platform/gdi/Printer.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace gdi {

namespace {

std::string Absolute(const std::filesystem::path& folder) {
    std::error_code failed;
    // The error_code overload reports failure instead of throwing; the folder is then used as
    // given. Normalizing works on the text alone and follows no symbolic links: "out/../pdf" under
    // /home/u becomes "/home/u/pdf".
    const std::filesystem::path absolute = std::filesystem::absolute(folder, failed);
    return (failed ? folder : absolute).lexically_normal().string();
}

// The folder for files named after their title, when LOMB_PRINT_OUTPUT does not name a file.
std::string DefaultFolder() {
    // A set but empty variable counts as not set. The result may be relative, so PdfPrinterFolder
    // passes it through Absolute.
    if (const char* output = std::getenv("LOMB_PRINT_OUTPUT");
        output && *output && FolderExists(output))
        return output;
    const CString documents = GetUserDocumentsFolder();
    return documents.IsEmpty() ? std::string(".") : documents.str();
}

// The file LOMB_PRINT_OUTPUT names, when it names one rather than a folder.
const char* NamedOutputFile() {
    const char* output = std::getenv("LOMB_PRINT_OUTPUT");
    // A path that does not exist yet counts as a file, since only an existing folder is told
    // apart. The pointer is into the environment and holds only until the variable is changed.
    return output && *output && !FolderExists(output) ? output : nullptr;
}

// The file name of a title, with room for a number and the extension ("-999.pdf").
std::string PdfFileTitle(const std::string& title) {
    const CString name = FileNameFromTitle(CString(title.c_str()), 8);
    return name.IsEmpty() ? std::string("document") : name.str();
}

// The handlers of one kind of notice, told outside the lock: a handler may add or remove
// handlers.
template <class Handler> class HandlerList {
public:
    int Add(Handler handler) {
        std::lock_guard lock(m_mutex);
        // Numbers rise and are not reused, so the map's order is the order in which handlers were
        // added.
        const int id = m_next++;
        m_byId.emplace(id, std::move(handler));
        return id;
    }
    void Remove(int id) {
        std::lock_guard lock(m_mutex);
        m_byId.erase(id);
    }
    template <class... Args> void Tell(const Args&... args) {
        // The copies let a handler call Add or Remove without deadlock. A handler removed while
        // this runs may still be called once more, so what it captures must outlive that call.
        std::vector<Handler> called;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [id, handler] : m_byId)
                called.push_back(handler);
        }
        for (const Handler& handler : called)
            handler(args...);
    }

private:
    std::mutex m_mutex;
    int m_next = 1;
    std::map<int, Handler> m_byId;
};

HandlerList<PdfWrittenHandler>& PdfWrittenHandlers() {
    // Allocated once and not destroyed, so threads still running at process exit can use the list;
    // the same holds for the four lists below.
    static auto* handlers = new HandlerList<PdfWrittenHandler>;
    return *handlers;
}

HandlerList<PrintJobQueuedHandler>& PrintJobQueuedHandlers() {
    static auto* handlers = new HandlerList<PrintJobQueuedHandler>;
    return *handlers;
}

HandlerList<PrintJobStartedHandler>& PrintJobStartedHandlers() {
    static auto* handlers = new HandlerList<PrintJobStartedHandler>;
    return *handlers;
}

HandlerList<PrintJobFailedHandler>& PrintJobFailedHandlers() {
    static auto* handlers = new HandlerList<PrintJobFailedHandler>;
    return *handlers;
}

HandlerList<PrintJobEndedHandler>& PrintJobEndedHandlers() {
    static auto* handlers = new HandlerList<PrintJobEndedHandler>;
    return *handlers;
}

// Each thread's last job: a caller asks right after the call that failed.
thread_local PrintJobOutcome t_lastOutcome;

} // namespace

std::string PdfPrinterFolder() {
    if (const char* file = NamedOutputFile()) {
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        // A bare name such as "a.pdf" has an empty parent path, which means the current folder.
        return Absolute(folder.empty() ? std::filesystem::path(".") : folder);
    }
    return Absolute(DefaultFolder());
}

std::string PdfPrinterOutputPath(const std::string& title) {
    // A named file is returned as it stands, with no number added even when it exists.
    if (const char* file = NamedOutputFile())
        return file;
    const std::string base =
        (std::filesystem::path(DefaultFolder()) / PdfFileTitle(title)).string();
    std::string path = base + ".pdf";
    // With "a.pdf" and "a-1.pdf" present the result is "a-2.pdf". Stopping at 999 keeps the suffix
    // within the eight characters PdfFileTitle reserves.
    for (int n = 1; FileExists(path.c_str()) && n < 1000; ++n)
        path = base + "-" + std::to_string(n) + ".pdf";
    return path;
}

int AddPdfWrittenHandler(PdfWrittenHandler handler) {
    return PdfWrittenHandlers().Add(std::move(handler));
}

void RemovePdfWrittenHandler(int id) {
    PdfWrittenHandlers().Remove(id);
}

int AddPrintJobQueuedHandler(PrintJobQueuedHandler handler) {
    return PrintJobQueuedHandlers().Add(std::move(handler));
}

void RemovePrintJobQueuedHandler(int id) {
    PrintJobQueuedHandlers().Remove(id);
}

int AddPrintJobStartedHandler(PrintJobStartedHandler handler) {
    return PrintJobStartedHandlers().Add(std::move(handler));
}

void RemovePrintJobStartedHandler(int id) {
    PrintJobStartedHandlers().Remove(id);
}

int AddPrintJobFailedHandler(PrintJobFailedHandler handler) {
    return PrintJobFailedHandlers().Add(std::move(handler));
}

void RemovePrintJobFailedHandler(int id) {
    PrintJobFailedHandlers().Remove(id);
}

int AddPrintJobEndedHandler(PrintJobEndedHandler handler) {
    return PrintJobEndedHandlers().Add(std::move(handler));
}

void RemovePrintJobEndedHandler(int id) {
    PrintJobEndedHandlers().Remove(id);
}

// Only builds the outcome; handlers hear of it when it is passed to TellPrintJobFailed.
PrintJobOutcome MissingPrinterOutcome(const std::string& printer, const std::string& title) {
    PrintJobOutcome outcome;
    outcome.printer = printer;
    outcome.title = title;
    outcome.failure = PrintJobFailure::NoPrinter;
    outcome.cause = printer.empty() ? "没有选定打印机" : MissingPrinterCause();
    return outcome;
}

std::string PrintJobFailureText(const PrintJobOutcome& outcome) {
    const std::string title =
        outcome.title.empty() ? std::string("报表") : "“" + outcome.title + "”";
    const std::string printer =
        outcome.printer.empty() ? std::string("打印机") : "打印机“" + outcome.printer + "”";
    // A discarded job has a sentence of its own, which leaves out the cause even when one is set.
    if (outcome.failure == PrintJobFailure::Discarded)
        return title + "没有打印，也没有送到" + printer + "。";
    std::string text = title + "没有送到" + printer;
    if (!outcome.cause.empty())
        text += "：" + outcome.cause;
    return text + "。";
}

std::string PrintJobStartedText(const std::string& printer, const std::string& title) {
    if (printer == kPdfPrinterName)
        return "正在写“" + title + "”的 PDF 文件……";
    return "正在把“" + title + "”送往打印机 " + printer + "……";
}

std::string PrintJobOutcomeText(const PrintJobOutcome& outcome) {
    // Failure is tested first, so a failed outcome that also carries a file or job number is not
    // reported as done.
    if (outcome.Failed())
        return PrintJobFailureText(outcome);
    if (!outcome.file.empty())
        return "PDF 文件已写入：" + outcome.file;
    if (outcome.job > 0)
        return "打印任务已送往打印机：" + outcome.printer + "（任务号 " +
               std::to_string(outcome.job) + "）";
    return "打印任务已送往打印机：" + outcome.printer;
}

PrintJobOutcome LastPrintJobOutcome() {
    return t_lastOutcome;
}

void TellPrintJobFailed(const PrintJobOutcome& outcome) {
    detail::EndPrintJob(outcome);
}

namespace detail {

void NotifyPdfWritten(const std::string& path) {
    PdfWrittenHandlers().Tell(path);
}

void NotifyPrintJobQueued(const std::string& printer, int job) {
    PrintJobQueuedHandlers().Tell(printer, job);
}

void NotifyPrintJobStarted(const std::string& printer, const std::string& title) {
    PrintJobStartedHandlers().Tell(printer, title);
}

void SetPrintJobOutcome(const PrintJobOutcome& outcome) {
    // Replaces the previous job's outcome without telling handlers.
    t_lastOutcome = outcome;
}

void EndPrintJob(const PrintJobOutcome& outcome) {
    // Stored first, so a handler that calls LastPrintJobOutcome sees this job.
    t_lastOutcome = outcome;
    if (outcome.Failed())
        PrintJobFailedHandlers().Tell(outcome);
    PrintJobEndedHandlers().Tell(outcome);
}

} // namespace detail

} // namespace gdi
