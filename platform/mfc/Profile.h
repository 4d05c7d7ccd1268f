// The program's profile: its settings as an INI file of sections ("[name]") with "key=value"
// lines, under the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config; a folder of the
// program's name, readable by the user alone). Sections and keys compare without case; the first
// of repeated sections or keys wins, as a lookup of the file would find it. Lines that are
// neither are kept untouched. Every write saves the file (written beside it and renamed over it,
// so the file is never half written).
//
// The file is the user's, but it is read as any outside file is: its size is bounded, lines may
// be anything, and nothing in it can make reading fail.
#pragma once

#include "platform/base/CString.h"

#include <string_view>
#include <vector>

class CProfile {
public:
    // The profile of the file; nothing is read until the first lookup.
    explicit CProfile(CString path);

    // $XDG_CONFIG_HOME/<app>/<app>.ini (or ~/.config/...); empty when no folder is known.
    static CString DefaultPath(const char* appName);

    const CString& GetPath() const { return m_path; }
    CString GetString(const char* section, const char* entry, const char* defaultValue) const;
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    // A null entry removes the section; a null value removes the entry. FALSE when the file could
    // not be written (the value is kept for this run).
    bool WriteString(const char* section, const char* entry, const char* value);
    bool WriteInt(const char* section, const char* entry, int value);
    std::vector<CString> GetSectionNames() const;
    std::vector<CString> GetEntryNames(const char* section) const;

    // The lines of an INI text as the profile keeps them (for readers of other INI texts).
    struct Line {
        enum Kind { Section, Entry, Other } kind = Other;
        CString name;  // section name, or the entry's key (without surrounding blanks)
        CString value; // the entry's value (without surrounding blanks)
        CString text;  // the line as it was, for Other lines
    };
    static std::vector<Line> Parse(std::string_view text);
    static std::string Format(const std::vector<Line>& lines);

    // Profiles larger than this are not read (and not written over).
    static constexpr size_t kMaxFileSize = 4u << 20;

private:
    void Load() const;
    bool Save();
    // Index of the section's line, or -1.
    int FindSection(const char* section) const;
    // Index of the entry's line within the section starting at sectionLine, or -1.
    int FindEntry(int sectionLine, const char* entry) const;

    CString m_path;
    mutable bool m_loaded = false;
    mutable bool m_readOnly = false; // the file was too large to read
    mutable std::vector<Line> m_lines;
};
