/*
 * Holds what the generators share: looking up codes in the vocabulary, storing an object's image
 * and turning plain text into RTF. Lookups scan a section's entries in order and report a missing
 * name as a SourceError that says where it was used. The RTF conversion walks the UTF-8 text line
 * by line, picks a paragraph style for each line and escapes its characters into code page 936.
 */
#include "tools/lombgen/Generators.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"

#include <cstdint>
#include <cstdio>

namespace lombgen {

int Vocabulary::Code(const std::string& section, const std::string& name,
                     const std::string& where) const {
    for (const auto& [key, value] : m_text.Entries(section)) {
        if (key == name)
            return ToInt(value, m_text.Path() + " [" + section + "] " + key);
    }
    throw SourceError(where + ": \"" + name + "\" is not a name of [" + section + "]");
}

// Compares text, not numbers: code 1 matches the value "1" but not "01".
bool Vocabulary::HasCode(const std::string& section, int code) const {
    const std::string text = std::to_string(code);
    for (const auto& entry : m_text.Entries(section)) {
        if (entry.second == text)
            return true;
    }
    return false;
}

std::vector<std::string> Vocabulary::Names(const std::string& section) const {
    std::vector<std::string> names;
    for (const auto& entry : m_text.Entries(section))
        names.push_back(entry.first);
    return names;
}

void StoreImage(CObject& object, const std::string& outPath) {
    CFile file(outPath.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    // The archive buffers its output and flushes it on closing, so it must be closed while the
    // file is still open.
    ar.Close();
    file.Close();
}

namespace {

// The next UTF-8 character of text at pos, advancing pos; U+FFFD for a broken sequence.
char32_t NextChar(const std::string& text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    // The lead byte gives the length; a continuation byte (0x80 to 0xBF) cannot start a character
    // and gives 0.
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + static_cast<size_t>(length) > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    // Strips the length bits from the lead byte: for three bytes the mask is 0x7F >> 3 = 0x0F, so
    // 0xE5 leaves 5. Each further byte adds six bits.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (byte(pos + static_cast<size_t>(i)) & 0x3F);
    pos += static_cast<size_t>(length);
    return c;
}

void AppendEscaped(std::string& rtf, const std::string& utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t start = pos;
        char32_t c = NextChar(utf8, pos);
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                rtf += '\\';
            rtf += static_cast<char>(c);
            continue;
        }
        std::string bytes = gb::FromUtf8(utf8.substr(start, pos - start));
        if (bytes.size() == 2) {
            char hex[16];
            for (unsigned char b : bytes) {
                std::snprintf(hex, sizeof hex, "\\'%02x", b);
                rtf += hex;
            }
        } else if (c <= 0xFFFF) {
            // Outside the two-byte code page: the Unicode escape with a "?" fallback.
            rtf += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
        } else {
            throw SourceError("a character outside the basic plane cannot go into the notes");
        }
    }
}

// Compares the UTF-8 bytes at the very start of the line, so an indented numeral does not make a
// heading.
bool IsHeading(const std::string& line) {
    static const char* const numerals[] = {"一、", "二、", "三、", "四、", "五、",
                                           "六、", "七、", "八、", "九、", "十、"};
    for (const char* numeral : numerals) {
        if (line.compare(0, std::string(numeral).size(), numeral) == 0)
            return true;
    }
    return false;
}

} // namespace

// A trailing newline adds no empty paragraph, since the loop ends once start reaches the end.
// Empty input gives a document with a header and no paragraphs.
std::string TextToRtf(const std::string& utf8Text) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 ";
    AppendEscaped(rtf, "宋体");
    rtf += ";}}\r\n\\viewkind4\\uc1";
    size_t start = 0;
    bool first = true;
    while (start < utf8Text.size()) {
        size_t end = utf8Text.find('\n', start);
        if (end == std::string::npos)
            end = utf8Text.size();
        std::string line = utf8Text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            rtf += "\\pard\\qc\\lang2052\\f0\\fs32\\b ";
            first = false;
        } else if (IsHeading(line)) {
            rtf += "\\pard\\lang2052\\f0\\fs24\\b ";
        } else {
            // Body text is indented by 480 twips, 24 points, which is two characters at the 12
            // points of \fs24.
            rtf += "\\pard\\fi480\\lang2052\\f0\\fs24 ";
        }
        AppendEscaped(rtf, line);
        // Bold is switched off explicitly, because \pard resets paragraph settings only and bold
        // would run into the next line.
        rtf += "\\b0\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

} // namespace lombgen
