// What the printing and export tests read of a PDF file with poppler's tools: its page count
// and the text of a page, laid out as it stands.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fvtest {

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

inline int PdfPages(const std::string& path) {
    const std::string info = RunTool("pdfinfo '" + path + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

inline std::string PdfText(const std::string& path, int page) {
    const std::string number = std::to_string(page);
    return RunTool("pdftotext -f " + number + " -l " + number + " -layout '" + path + "' -");
}

} // namespace fvtest
