// A workbook read back with openpyxl (read_workbook.py), for tests of what was written.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace office::test {

struct ReadCell {
    std::string type; // "s" text, "n" number, "f" formula
    std::string value;
    std::string face;
    std::string size;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string horizontal; // "", "left", "center", "right"
    std::string vertical;
    bool framed = false; // thin borders on all four sides
};

struct ReadWorkbook {
    std::map<std::string, ReadCell> cells; // by reference ("A1")
    // Every cell element the sheet's file holds, and whether its own style frames it (openpyxl
    // shows every cell of a merge with its first cell's frame).
    std::map<std::string, bool> written;
    std::set<std::string> merges;          // "A1:C1"
    std::map<std::string, double> widths;  // by column letter
    std::string orientation;
    std::string paperSize;
    std::string printTitleRows; // "$1:$3"
    bool centredHorizontally = false;
    bool centredVertically = false;
    int cellFormats = 0; // the cell formats of the file's styles

    std::string Value(const std::string& ref) const {
        auto found = cells.find(ref);
        return found == cells.end() ? std::string() : found->second.value;
    }
};

// Empty when the script fails or the file is not a workbook.
std::optional<ReadWorkbook> ReadBack(const std::string& path);

} // namespace office::test
