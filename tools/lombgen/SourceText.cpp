/*
 * Turns text files into numbered lines, and those into either sections or CSV records, throwing
 * SourceError at the first malformed piece. Both readers take their lines from ReadLines, so the
 * positions in messages match the file even where lines are skipped. Splitting a record sees one
 * line at a time and knows no position, so its callers catch the error and throw it again with
 * path and line.
 */
#include "tools/lombgen/SourceText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace lombgen {

namespace {

// Splits at LF and numbers each line from 1, blank ones included. A final LF adds no extra line:
// "a\n" gives one line, "a\n\nb" gives three, and an empty file gives none.
std::vector<SourceLine> ReadLines(const std::string& path) {
    std::string text = ReadFile(path);
    // A byte order mark left in place would become part of the first line, so a "[name]" there
    // would not start with '['.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<SourceLine> lines;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back({++number, line});
        start = end + 1;
    }
    return lines;
}

bool IsComment(const std::string& line) {
    return line.compare(0, 2, "//") == 0;
}

} // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path + ": cannot read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only '/' separates: "data/a.tmt" gives "data", and a bare "a.tmt" gives ".", so a caller can
// append "/" and a file name to either.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

SectionedText::SectionedText(const std::string& path) : m_path(path) {
    std::string section;
    // The unnamed section exists from the start, so Lines("") succeeds even when nothing precedes
    // the first header, and a header "[]" is reported as repeated.
    m_sections[section];
    for (SourceLine& line : ReadLines(path)) {
        if (line.text.empty() || IsComment(line.text))
            continue;
        if (line.text.size() >= 2 && line.text.front() == '[' && line.text.back() == ']') {
            section = line.text.substr(1, line.text.size() - 2);
            if (m_sections.count(section))
                Fail(line, "section [" + section + "] repeated");
            // Creates the entry at once, so a header with no lines under it still counts as
            // present.
            m_sections[section];
            continue;
        }
        m_sections[section].push_back(std::move(line));
    }
}

void SectionedText::Fail(const SourceLine& line, const std::string& what) const {
    throw SourceError(m_path + ":" + std::to_string(line.number) + ": " + what);
}

std::string SectionedText::Where(const SourceLine& line) const {
    return m_path + ":" + std::to_string(line.number);
}

std::vector<std::string> SectionedText::Fields(const SourceLine& line, size_t count) const {
    std::vector<std::string> fields;
    try {
        fields = SplitCsv(line.text);
    } catch (const SourceError& e) {
        Fail(line, e.what());
    }
    if (fields.size() != count)
        Fail(line, std::to_string(fields.size()) + " fields where " + std::to_string(count) +
                       " are expected");
    return fields;
}

const std::vector<SourceLine>& SectionedText::Lines(const std::string& section) const {
    auto it = m_sections.find(section);
    if (it == m_sections.end())
        throw SourceError(m_path + ": section [" + section + "] missing");
    return it->second;
}

std::vector<std::pair<std::string, std::string>>
SectionedText::Entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const SourceLine& line : Lines(section)) {
        // Only the first '=' separates, so "a=b=c" gives key "a" and value "b=c". Spaces are kept
        // on both sides, and a line without '=' becomes a key with an empty value.
        size_t equals = line.text.find('=');
        if (equals == std::string::npos)
            entries.emplace_back(line.text, std::string());
        else
            entries.emplace_back(line.text.substr(0, equals), line.text.substr(equals + 1));
    }
    return entries;
}

std::string SectionedText::Value(const std::string& section, const std::string& key) const {
    // The first match wins when a key is repeated.
    for (const auto& [k, v] : Entries(section)) {
        if (k == key)
            return v;
    }
    throw SourceError(m_path + ": [" + section + "] has no " + key);
}

// Walks the line once, with quoted telling whether a comma separates or is text. For example,
// a,"b,""c""" gives the fields a and b,"c". An empty line gives one empty field, and a trailing
// comma adds an empty last one.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    if (quoted)
        throw SourceError("unterminated quoted field");
    fields.push_back(std::move(field));
    return fields;
}

CsvTable ReadCsv(const std::string& path) {
    CsvTable table;
    table.path = path;
    bool first = true;
    // Unlike in sectioned files, a line starting with "//" is data here; only empty lines are
    // dropped.
    for (const SourceLine& line : ReadLines(path)) {
        if (line.text.empty())
            continue;
        std::vector<std::string> fields;
        try {
            fields = SplitCsv(line.text);
        } catch (const SourceError& e) {
            throw SourceError(path + ":" + std::to_string(line.number) + ": " + e.what());
        }
        if (first) {
            table.header = std::move(fields);
            first = false;
            continue;
        }
        if (fields.size() != table.header.size())
            throw SourceError(path + ":" + std::to_string(line.number) + ": " +
                              std::to_string(fields.size()) + " fields, the header has " +
                              std::to_string(table.header.size()));
        table.rows.emplace_back(line.number, std::move(fields));
    }
    // Still set only when no non-empty line was found; a header without records is accepted and
    // gives no rows.
    if (first)
        throw SourceError(path + ": empty");
    return table;
}

int ToInt(const std::string& text, const std::string& where) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // errno catches what long cannot hold, and the explicit range catches what a 64-bit long can
    // hold but int cannot, such as 3000000000.
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        throw SourceError(where + ": \"" + text + "\" is not a whole number");
    return static_cast<int>(value);
}

double ToDouble(const std::string& text, const std::string& where) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0)
        throw SourceError(where + ": \"" + text + "\" is not a number");
    return value;
}

int ToFlag(const std::string& text, const std::string& where) {
    if (text != "0" && text != "1")
        throw SourceError(where + ": \"" + text + "\" is not 0 or 1");
    return text == "1";
}

} // namespace lombgen
