// What the printing tests read back from the PDF files they print: pages and text, through
// poppler's tools; and a scope in which every print dialog is confirmed.
#pragma once

#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// The size of a page (1-based) in points, as pdfinfo gives it; 0 x 0 when it gives none.
struct PdfSize {
    double width = 0;
    double height = 0;
};
inline PdfSize PdfPageSize(const std::string& path, int page = 1) {
    const std::string number = std::to_string(page);
    const std::string info = RunTool("pdfinfo -f " + number + " -l " + number + " '" + path + "'");
    PdfSize size;
    const size_t at = info.find("Page " + std::string(4 - std::min<size_t>(number.size(), 3), ' ') +
                                number + " size:");
    const size_t line = at != std::string::npos ? at : info.find("Page size:");
    if (line != std::string::npos)
        std::sscanf(info.c_str() + info.find(':', line) + 1, "%lf x %lf", &size.width,
                    &size.height);
    return size;
}

// The words of a page (1-based) with their boxes in points from the top left, as
// pdftotext -bbox gives them.
struct PdfWord {
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
inline std::vector<PdfWord> PdfWords(const std::string& path, int page = 1) {
    const std::string number = std::to_string(page);
    const std::string html =
        RunTool("pdftotext -bbox -f " + number + " -l " + number + " '" + path + "' -");
    std::vector<PdfWord> words;
    for (size_t at = html.find("<word "); at != std::string::npos;
         at = html.find("<word ", at + 1)) {
        PdfWord word;
        if (std::sscanf(html.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.left,
                        &word.top, &word.right, &word.bottom) != 4)
            continue;
        const size_t start = html.find('>', at) + 1;
        word.text = html.substr(start, html.find("</word>", start) - start);
        words.push_back(word);
    }
    return words;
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
