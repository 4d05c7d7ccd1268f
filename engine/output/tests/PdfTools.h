// What the printing tests read back from the PDF files they print: pages and text, through
// poppler's tools; and a scope in which every print dialog is confirmed.
#pragma once

#include "platform/ui/CommonDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fvtest {

// What a command writes to its standard output.
inline std::string RunTool(const std::string& command) {
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    char buffer[4096];
    while (size_t read = fread(buffer, 1, sizeof(buffer), pipe.get()))
        output.append(buffer, read);
    return output;
}

// The page count pdfinfo gives; -1 when it gives none.
inline int PdfPages(const std::string& path) {
    const std::string info = RunTool("pdfinfo '" + path + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The text of a page (1-based), laid out as it stands.
inline std::string PdfText(const std::string& path, int page) {
    const std::string number = std::to_string(page);
    return RunTool("pdftotext -f " + number + " -l " + number + " -layout '" + path + "' -");
}

// How often a text occurs in another.
inline int Occurrences(const std::string& text, const std::string& wanted) {
    int count = 0;
    for (size_t at = text.find(wanted); at != std::string::npos;
         at = text.find(wanted, at + wanted.size()))
        ++count;
    return count;
}

// Answers every print dialog with OK while it lives.
class ConfirmedPrintDialogs {
public:
    ConfirmedPrintDialogs()
        : m_previous(ui::SetCommonDialogHook(
              [](ui::CommonDialogKind, HWND dialog) { ui::AnswerPrintDialog(dialog, {}); })) {}
    ~ConfirmedPrintDialogs() { ui::SetCommonDialogHook(m_previous); }
    ConfirmedPrintDialogs(const ConfirmedPrintDialogs&) = delete;
    ConfirmedPrintDialogs& operator=(const ConfirmedPrintDialogs&) = delete;

private:
    ui::CommonDialogHook m_previous;
};

} // namespace fvtest
