// Reading the UTF-8 sources of data/: CSV tables, "key=value" lists and sectioned files whose
// sections hold either. Every malformed line is an error naming the file and line, so that bad
// content stops the build.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lombgen {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SourceLine {
    int number = 0; // 1-based line number in the file
    std::string text;
};

// A file split into sections. Lines before the first "[name]" line belong to the section "".
// Empty lines and lines starting with "//" are dropped; a trailing CR is removed.
class SectionedText {
public:
    explicit SectionedText(const std::string& path);

    const std::string& Path() const { return m_path; }
    bool HasSection(const std::string& name) const { return m_sections.count(name) > 0; }
    // The lines of a section; an error when it is missing.
    const std::vector<SourceLine>& Lines(const std::string& section) const;
    // The value of "key=..." in a section; an error when it is missing.
    std::string Value(const std::string& section, const std::string& key) const;
    // The "key=value" entries of a section, in order.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;

    [[noreturn]] void Fail(const SourceLine& line, const std::string& what) const;
    // Where a line stands, "path:number".
    std::string Where(const SourceLine& line) const;
    // The CSV fields of a line; an error naming the line unless there are `count`.
    std::vector<std::string> Fields(const SourceLine& line, size_t count) const;

private:
    std::string m_path;
    std::map<std::string, std::vector<SourceLine>> m_sections;
};

// One CSV record: fields separated by commas; a field in double quotes may hold commas, and ""
// inside it is a quote.
std::vector<std::string> SplitCsv(const std::string& line);

// A CSV file whose first line is the header. Every record must have as many fields as the header.
struct CsvTable {
    std::string path;
    std::vector<std::string> header;
    std::vector<std::pair<int, std::vector<std::string>>> rows; // line number, fields

    // "<path>:<line>", the place messages name.
    std::string Where(int line) const { return path + ":" + std::to_string(line); }
};
CsvTable ReadCsv(const std::string& path);

// Strict conversions: the whole text must be the number.
int ToInt(const std::string& text, const std::string& where);
double ToDouble(const std::string& text, const std::string& where);
// "0" or "1".
int ToFlag(const std::string& text, const std::string& where);

std::string ReadFile(const std::string& path);
std::string FolderOf(const std::string& path);

} // namespace lombgen
