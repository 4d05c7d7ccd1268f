/*
 * Reads a workbook back for tests by running a Python script over it through a shell pipe and
 * collecting what it prints. Each output line is a record of tab-separated fields, the first
 * naming its kind; the splitter undoes the escapes and the reader files the rest into a
 * ReadWorkbook. Nothing is parsed until the script has ended with success.
 */
#include "WorkbookReader.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace office::test {

namespace {

std::vector<std::string> SplitWorkbookLine(const std::string& line) {
    // Starting with one empty field means even an empty line has an f[0] to look at.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // The escapes let a value hold tabs and line breaks: backslash t and backslash n
            // become those, and a doubled backslash becomes one.
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

} // namespace

std::optional<ReadWorkbook> ReadBack(const std::string& path) {
    const std::string command = std::string("'") + LOMB_SYSTEM_PYTHON + "' '" + READ_WORKBOOK_SCRIPT + "' '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // A script that fails midway may have printed some records already, so its output is dropped
    // whole.
    if (::pclose(pipe) != 0)
        return std::nullopt;
    ReadWorkbook book;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = SplitWorkbookLine(line);
        if (f[0] == "cell" && f.size() == 12) {
            book.cells[f[1]] = {f[2], f[3], f[4], f[5], f[6] == "1", f[7] == "1", f[8] == "1",
                                f[9], f[10], f[11] == "1"};
        } else if (f[0] == "merge" && f.size() == 2) {
            book.merges.insert(f[1]);
        } else if (f[0] == "written" && f.size() == 3) {
            book.written[f[1]] = f[2] == "1";
        } else if (f[0] == "width" && f.size() == 3) {
            book.widths[f[1]] = std::stod(f[2]);
        } else if (f[0] == "formats" && f.size() == 2) {
            book.cellFormats = std::stoi(f[1]);
        } else if (f[0] == "page" && f.size() == 6) {
            book.orientation = f[1];
            book.paperSize = f[2];
            book.printTitleRows = f[3];
            book.centredHorizontally = f[4] == "1";
            book.centredVertically = f[5] == "1";
        }
    }
    return book;
}

} // namespace office::test
