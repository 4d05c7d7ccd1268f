#include "engine/generate/RichTextRendering.h"

#include "reuse/Drawing.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Utf8.h"

#include <cctype>
#include <cstdlib>

namespace fvegn {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Groups whose content is no text of the document.
bool IsSkippedDestination(std::string_view word) {
    for (std::string_view skipped : {"fonttbl",      "colortbl",
                                     "stylesheet",   "info",
                                     "pict",         "object",
                                     "header",       "footer",
                                     "headerl",      "headerr",
                                     "footerl",      "footerr",
                                     "listtable",    "listoverridetable",
                                     "rsidtbl",      "generator",
                                     "themedata",    "colorschememapping",
                                     "latentstyles", "datastore",
                                     "xmlnstbl",     "fldinst",
                                     "filetbl",      "revtbl"}) {
        if (word == skipped)
            return true;
    }
    return false;
}

class PlainTextExtractor {
public:
    explicit PlainTextExtractor(std::string_view rtf) : m_rtf(rtf) {}

    std::string Run() {
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf[m_pos++];
            if (c == '{') {
                ++m_depth;
            } else if (c == '}') {
                // Unbalanced closing braces end nothing that was not opened.
                if (m_depth > 0)
                    --m_depth;
                if (m_depth < m_skipDepth)
                    m_skipDepth = kNotSkipping;
            } else if (c == '\\') {
                ControlSequence();
            } else if (c != '\r' && c != '\n') {
                Text(std::string_view(&c, 1));
            }
        }
        FlushBytes();
        return std::move(m_out);
    }

private:
    static constexpr size_t kNotSkipping = static_cast<size_t>(-1);

    bool Skipping() const { return m_depth >= m_skipDepth; }

    void SkipGroup() {
        if (!Skipping())
            m_skipDepth = m_depth;
    }

    void Text(std::string_view text) {
        if (Skipping())
            return;
        FlushBytes();
        m_out.append(text);
    }

    void FlushBytes() {
        if (m_bytes.empty())
            return;
        m_out += gb::ToUtf8(m_bytes);
        m_bytes.clear();
    }

    void ControlSequence() {
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf[m_pos];
        if (!IsLetter(c)) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const size_t start = m_pos;
        while (m_pos < m_rtf.size() && IsLetter(m_rtf[m_pos]) && m_pos - start < 32)
            ++m_pos;
        const std::string_view word = m_rtf.substr(start, m_pos - start);
        long parameter = 0;
        bool hasParameter = false;
        const size_t numberStart = m_pos;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_pos])) &&
               m_pos - numberStart < 10) {
            parameter = parameter * 10 + (m_rtf[m_pos] - '0');
            hasParameter = true;
            ++m_pos;
        }
        if (hasParameter && m_rtf[numberStart] == '-')
            parameter = -parameter;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
            ++m_pos;
        ControlWord(word, hasParameter ? parameter : 0, hasParameter);
    }

    void ControlSymbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Text(std::string_view(&c, 1));
            break;
        case '~':
            Text(" ");
            break;
        case '_':
            Text("-");
            break;
        case '*':
            SkipGroup();
            break;
        case '\'':
            HexByte();
            break;
        case '\r':
        case '\n':
            Text("\n");
            break;
        default:
            break;
        }
    }

    void HexByte() {
        if (m_pos + 2 > m_rtf.size())
            return;
        const char digits[3] = {m_rtf[m_pos], m_rtf[m_pos + 1], 0};
        m_pos += 2;
        char* end = nullptr;
        const long value = std::strtol(digits, &end, 16);
        if (end != digits + 2 || Skipping())
            return;
        m_bytes.push_back(static_cast<char>(value));
    }

    void ControlWord(std::string_view word, long parameter, bool hasParameter) {
        if (word == "par" || word == "line") {
            Text("\n");
        } else if (word == "tab") {
            Text("\t");
        } else if (word == "uc" && hasParameter) {
            m_skipCount = parameter >= 0 && parameter <= 4 ? static_cast<int>(parameter) : 1;
        } else if (word == "u" && hasParameter) {
            if (Skipping())
                return;
            const long code = parameter < 0 ? parameter + 65536 : parameter;
            std::string text;
            AppendUtf8(text, static_cast<char32_t>(code > 0 && code < 0x110000 ? code : 0xFFFD));
            Text(text);
            SkipFallback();
        } else if (IsSkippedDestination(word)) {
            SkipGroup();
        }
    }

    // The characters a "\u" stands in for are left out: a plain one, or one "\'hh".
    void SkipFallback() {
        for (int i = 0; i < m_skipCount && m_pos < m_rtf.size(); ++i) {
            if (m_rtf[m_pos] == '\\' && m_pos + 3 < m_rtf.size() && m_rtf[m_pos + 1] == '\'')
                m_pos += 4;
            else if (m_rtf[m_pos] != '\\' && m_rtf[m_pos] != '{' && m_rtf[m_pos] != '}')
                ++m_pos;
        }
    }

    std::string_view m_rtf;
    size_t m_pos = 0;
    size_t m_depth = 0;
    size_t m_skipDepth = kNotSkipping;
    int m_skipCount = 1;
    std::string m_bytes;
    std::string m_out;
};

} // namespace

std::string RichTextPlainText(std::string_view content, bool isRtf) {
    if (!isRtf)
        return std::string(content);
    return PlainTextExtractor(content).Run();
}

int MeasureRichTextHeight(HDC dc, const CString& content, bool isRtf, int width) {
    const std::string text = RichTextPlainText(content.view(), isRtf);
    return FVReuse::MeasureText(dc, text.c_str(), TRUE, FALSE, width).cy;
}

void DrawRichText(HDC dc, const CString& content, bool isRtf, const RECT& rect) {
    const std::string text = RichTextPlainText(content.view(), isRtf);
    constexpr int kTopLeft = 17;
    FVReuse::DrawTextInRect(dc, text.c_str(), rect, kTopLeft, TRUE, FALSE);
}

} // namespace fvegn
