#include "platform/gdi/PdfPrinterOutput.h"

#include "platform/base/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace gdi {

namespace {

std::string Absolute(const std::filesystem::path& folder) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, failed);
    return (failed ? folder : absolute).lexically_normal().string();
}

// The folder for files named after their title, when LOMB_PRINT_OUTPUT does not name a file.
std::string DefaultFolder() {
    if (const char* output = std::getenv("LOMB_PRINT_OUTPUT");
        output && *output && FolderExists(output))
        return output;
    const CString documents = GetUserDocumentsFolder();
    return documents.IsEmpty() ? std::string(".") : documents.str();
}

// The file LOMB_PRINT_OUTPUT names, when it names one rather than a folder.
const char* NamedOutputFile() {
    const char* output = std::getenv("LOMB_PRINT_OUTPUT");
    return output && *output && !FolderExists(output) ? output : nullptr;
}

// The file name of a title, with room for a number and the extension ("-999.pdf").
std::string PdfFileTitle(const std::string& title) {
    const CString name = FileNameFromTitle(CString(title.c_str()), 8);
    return name.IsEmpty() ? std::string("document") : name.str();
}

struct Handlers {
    std::mutex mutex;
    int next = 1;
    std::map<int, PdfWrittenHandler> byId;
};

Handlers& TheHandlers() {
    static auto* handlers = new Handlers;
    return *handlers;
}

} // namespace

std::string PdfPrinterFolder() {
    if (const char* file = NamedOutputFile()) {
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        return Absolute(folder.empty() ? std::filesystem::path(".") : folder);
    }
    return Absolute(DefaultFolder());
}

std::string PdfPrinterOutputPath(const std::string& title) {
    if (const char* file = NamedOutputFile())
        return file;
    const std::string base =
        (std::filesystem::path(DefaultFolder()) / PdfFileTitle(title)).string();
    std::string path = base + ".pdf";
    for (int n = 1; FileExists(path.c_str()) && n < 1000; ++n)
        path = base + "-" + std::to_string(n) + ".pdf";
    return path;
}

int AddPdfWrittenHandler(PdfWrittenHandler handler) {
    Handlers& handlers = TheHandlers();
    std::lock_guard lock(handlers.mutex);
    const int id = handlers.next++;
    handlers.byId.emplace(id, std::move(handler));
    return id;
}

void RemovePdfWrittenHandler(int id) {
    Handlers& handlers = TheHandlers();
    std::lock_guard lock(handlers.mutex);
    handlers.byId.erase(id);
}

namespace detail {

void NotifyPdfWritten(const std::string& path) {
    // Called outside the lock: a handler may add or remove handlers.
    std::vector<PdfWrittenHandler> called;
    {
        Handlers& handlers = TheHandlers();
        std::lock_guard lock(handlers.mutex);
        for (const auto& [id, handler] : handlers.byId)
            called.push_back(handler);
    }
    for (const PdfWrittenHandler& handler : called)
        handler(path);
}

} // namespace detail

} // namespace gdi
