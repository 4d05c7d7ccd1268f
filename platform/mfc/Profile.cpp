/*
 * Holds the profile as a flat list of parsed lines in file order; a section has no object of its
 * own and runs from its header line to the next header. Lookups and writes go through FindSection,
 * which loads the file on first use, and then FindEntry, which searches from the header found. A
 * write edits the list in memory and hands the whole of it to Save, which formats it back to text.
 * The loaded lines and the two load flags are mutable, so that const lookups can fill them.
 */
#include "platform/mfc/Profile.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

CProfile::CProfile(CString path) : m_path(std::move(path)) {}

CString CProfile::DefaultPath(const char* appName) {
    CString base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = JoinPath(home, ".config");
    } else {
        return CString();
    }
    const CString folder = JoinPath(base, appName);
    CString file(appName);
    file += ".ini";
    return JoinPath(folder, file);
}

// Each line becomes one Line, so that Format can put them back in the same order. A break at the
// very end adds no empty line: "a=1\n" gives one entry, not two lines.
std::vector<CProfile::Line> CProfile::Parse(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Carriage returns at a line's end belong to its line break, however many a file holds.
        while (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line;
        const std::string_view trimmed = TrimBlanks(raw);
        // Text after the first closing bracket is dropped: "[a] x" becomes section "a". A bracket
        // that is never closed falls through, so "[a=1" is an entry with the key "[a".
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos) {
            line.kind = Line::Section;
            line.name = CString(TrimBlanks(trimmed.substr(1, trimmed.find(']') - 1)));
        } else if (const size_t equals = trimmed.find('=');
                   equals != std::string_view::npos && trimmed.front() != ';' &&
                   trimmed.front() != '#' && equals > 0) {
            line.kind = Line::Entry;
            line.name = CString(TrimBlanks(trimmed.substr(0, equals)));
            // The first equals sign splits the line, so "k = a=b" gives key "k" and value "a=b". A
            // line that starts with the sign has no key and is kept as Other.
            line.value = CString(TrimBlanks(trimmed.substr(equals + 1)));
        } else {
            line.text = CString(raw);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Sections and entries are rebuilt from their trimmed parts, so "k = 1" is written back as "k=1";
// Other lines come out as they were read, less their carriage returns. The last line gets a line
// break too.
std::string CProfile::Format(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        switch (line.kind) {
        case Line::Section:
            text += "[" + line.name.str() + "]";
            break;
        case Line::Entry:
            text += line.name.str() + "=" + line.value.str();
            break;
        case Line::Other:
            text += line.text.str();
            break;
        }
        text += '\n';
    }
    return text;
}

void CProfile::Load() const {
    if (m_loaded)
        return;
    // Set before reading, so that a missing or failing file is tried once and not at every lookup.
    m_loaded = true;
    m_lines.clear();
    // A missing file is an empty profile that may still be written; it is not marked read-only.
    if (m_path.IsEmpty() || !CFile::Exists(m_path))
        return;
    try {
        CFile file(m_path, CFile::modeRead | CFile::typeBinary);
        const ULONGLONG length = file.GetLength();
        if (length > kMaxFileSize) {
            m_readOnly = true;
            return;
        }
        std::string bytes(static_cast<size_t>(length), '\0');
        // Read may deliver fewer bytes than the length asked for; the rest of the buffer must not
        // be parsed as lines.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        m_lines = Parse(bytes);
    } catch (const CException&) {
        // A profile that is there but cannot be read is kept as it is: writing the few values of
        // this run over it would lose the rest.
        m_lines.clear();
        m_readOnly = true;
    }
}

// Writes out m_lines as they stand without loading first, so callers must have gone through
// FindSection; otherwise an unread file would be replaced by an empty list. On failure the change
// stays in memory.
bool CProfile::Save() {
    if (m_path.IsEmpty() || m_readOnly)
        return false;
    const CString folder = GetFolderPart(m_path);
    if (!FolderExists(folder)) {
        if (!CreateFolder(folder))
            return false;
        ::chmod(folder, 0700); // settings are the user's alone
    }
    try {
        CFile file(m_path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        const std::string text = Format(m_lines);
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (const CException&) {
        return false;
    }
    return true;
}

int CProfile::FindSection(const char* section) const {
    Load();
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && m_lines[i].name.CompareNoCase(section) == 0)
            return static_cast<int>(i);
    return -1;
}

// Does not load: sectionLine must be an index just returned by FindSection, and not -1. The search
// stops at the next header, so an equal key in a later section is not found.
int CProfile::FindEntry(int sectionLine, const char* entry) const {
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section)
            break;
        if (m_lines[i].kind == Line::Entry && m_lines[i].name.CompareNoCase(entry) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

CString CProfile::GetString(const char* section, const char* entry,
                            const char* defaultValue) const {
    const int sectionLine = FindSection(section);
    const int entryLine = sectionLine < 0 ? -1 : FindEntry(sectionLine, entry);
    // Just a missing entry gives the default; an entry with an empty value returns the empty text.
    // A null default counts as empty.
    if (entryLine < 0)
        return CString(defaultValue ? defaultValue : "");
    return m_lines[static_cast<size_t>(entryLine)].value;
}

int CProfile::GetInt(const char* section, const char* entry, int defaultValue) const {
    const int sectionLine = FindSection(section);
    const int entryLine = sectionLine < 0 ? -1 : FindEntry(sectionLine, entry);
    if (entryLine < 0)
        return defaultValue;
    // A value that is present goes through atoi even when it is not a number; the default does not
    // replace it.
    return crt::atoi(m_lines[static_cast<size_t>(entryLine)].value);
}

bool CProfile::WriteString(const char* section, const char* entry, const char* value) {
    int sectionLine = FindSection(section);
    if (!entry) {
        // Removing what is not there succeeds without touching the file.
        if (sectionLine < 0)
            return true;
        // The section's comments and blank lines go with it, up to the next header or the end of
        // the list.
        size_t end = static_cast<size_t>(sectionLine) + 1;
        while (end < m_lines.size() && m_lines[end].kind != Line::Section)
            ++end;
        m_lines.erase(m_lines.begin() + sectionLine, m_lines.begin() + static_cast<long>(end));
        return Save();
    }
    if (sectionLine < 0) {
        if (!value)
            return true;
        Line header;
        header.kind = Line::Section;
        header.name = section;
        // The new header goes to the end of the list, so the entry inserted below it cannot fall
        // into another section.
        m_lines.push_back(header);
        sectionLine = static_cast<int>(m_lines.size()) - 1;
    }
    const int entryLine = FindEntry(sectionLine, entry);
    if (!value) {
        if (entryLine >= 0)
            m_lines.erase(m_lines.begin() + entryLine);
        return Save();
    }
    // Values are one line: a line break would end the entry.
    CString text(value);
    text.Replace('\n', ' ');
    text.Replace('\r', ' ');
    if (entryLine >= 0) {
        m_lines[static_cast<size_t>(entryLine)].value = text;
        return Save();
    }
    // A new entry goes after the section's last entry.
    size_t at = static_cast<size_t>(sectionLine) + 1;
    // With the header at 2, entries at 3 and 5, a comment at 4, a blank line at 6 and the next
    // header at 7, the new entry goes to 6, so the blank line still separates the sections. A
    // section without entries takes it right under its header.
    for (size_t i = at; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (m_lines[i].kind == Line::Entry)
            at = i + 1;
    Line line;
    line.kind = Line::Entry;
    line.name = entry;
    line.value = text;
    m_lines.insert(m_lines.begin() + static_cast<long>(at), line);
    return Save();
}

bool CProfile::WriteInt(const char* section, const char* entry, int value) {
    CString text;
    text.Format("%d", value);
    return WriteString(section, entry, text);
}

std::vector<CString> CProfile::GetSectionNames() const {
    Load();
    std::vector<CString> names;
    for (const Line& line : m_lines)
        if (line.kind == Line::Section)
            names.push_back(line.name);
    return names;
}

// Repeated keys are listed as often as they occur, though a lookup finds the first. Other sections
// of the same name add nothing.
std::vector<CString> CProfile::GetEntryNames(const char* section) const {
    std::vector<CString> names;
    const int sectionLine = FindSection(section);
    if (sectionLine < 0)
        return names;
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section)
            break;
        if (m_lines[i].kind == Line::Entry)
            names.push_back(m_lines[i].name);
    }
    return names;
}
