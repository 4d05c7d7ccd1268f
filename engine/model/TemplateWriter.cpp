/*
 * Builds template text by appending to one string. A value call such as WriteInt puts down the
 * tabs of the current depth and the key, then the value and a line feed; a Begin call writes an
 * opening line and deepens the indentation for what follows until End. Hexadecimal rows and the
 * lines of a long text go in without tabs. Nothing checks that blocks balance, so pairing each
 * Begin call with an End is up to the caller, who collects the result with TakeText.
 */
#include "engine/model/TemplateWriter.h"

#include "reuse/ColorNames.h"

#include "platform/base/CrtFormat.h"

#include <charconv>

namespace fvegn {

namespace {
// Not owned: it has to be set back before the writer it points to is destroyed.
TemplateWriter* g_currentWriter = nullptr;
constexpr char kHexDigits[] = "0123456789ABCDEF";
} // namespace

TemplateWriter* TemplateWriter::Current() {
    return g_currentWriter;
}

void TemplateWriter::SetCurrent(TemplateWriter* writer) {
    g_currentWriter = writer;
}

// The depth goes back to zero with the text, so blocks still open are forgotten and a next text
// starts at the margin.
std::string TemplateWriter::TakeText() {
    m_depth = 0;
    return std::move(m_text);
}

void TemplateWriter::BeginLine() {
    m_text.append(static_cast<size_t>(m_depth), '\t');
}

void TemplateWriter::WriteKey(std::string_view key) {
    BeginLine();
    m_text += key;
    m_text += '=';
}

void TemplateWriter::BeginObject(std::string_view type) {
    BeginLine();
    m_text += "Object ";
    m_text += type;
    m_text += '\n';
    ++m_depth;
}

void TemplateWriter::BeginItems(std::string_view type) {
    BeginLine();
    m_text += "Items ";
    m_text += type;
    m_text += '\n';
    ++m_depth;
}

void TemplateWriter::BeginItem() {
    BeginLine();
    m_text += "Item\n";
    ++m_depth;
}

void TemplateWriter::End() {
    // The depth drops before the line begins, so that "End" lines up with its opening line: at
    // depth 2 it gets one tab.
    if (m_depth > 0)
        --m_depth;
    BeginLine();
    m_text += "End\n";
}

std::string EncodeLineBreaks(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break, so its LF is skipped here: "a", CR LF, "b" gives two CRs between
            // the letters, not four.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            encoded += "\r\r";
            continue;
        }
        encoded += c;
    }
    return encoded;
}

void TemplateWriter::WriteString(std::string_view key, std::string_view text) {
    // A line break would end the line in the middle of the value, and the rest would read as a
    // line of its own; it travels the way a text with line breaks does.
    WriteMultiLineString(key, text);
}

void TemplateWriter::WriteMultiLineString(std::string_view key, std::string_view text) {
    WriteKey(key);
    m_text += '\'';
    m_text += EncodeLineBreaks(text);
    m_text += "'\n";
}

void TemplateWriter::WriteInt(std::string_view key, long long value) {
    WriteKey(key);
    m_text += std::to_string(value);
    m_text += '\n';
}

void TemplateWriter::WriteDouble(std::string_view key, double value) {
    WriteKey(key);
    if (m_numbers == TemplateNumbers::Exact) {
        // Plain or exponent notation, whichever is shorter, as the reader takes both.
        char digits[32];
        // Without a format argument to_chars gives the shortest text that reads back as the same
        // double. That is at most 24 characters, so the buffer suffices; no terminating zero is
        // written, hence the length from written.ptr.
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        m_text.append(digits, written.ptr);
    } else {
        m_text += crt::FormatGeneral(value, 6);
    }
    m_text += '\n';
}

void TemplateWriter::WriteBool(std::string_view key, int value) {
    WriteKey(key);
    m_text += value ? "T\n" : "F\n";
}

void TemplateWriter::WriteColor(std::string_view key, DWORD color) {
    WriteKey(key);
    m_text += FVReuse::ColorToText(color).view();
    m_text += '\n';
}

void TemplateWriter::WriteEnum(std::string_view key, FVReuse::FVEnumKind kind, int32_t value) {
    CString name;
    // The lookup comes before the key, so that a value without a keyword does not leave half a
    // line behind.
    if (!FVReuse::GetEnumTable(kind).NameFromValue(value, name))
        return;
    WriteKey(key);
    m_text += name.view();
    m_text += '\n';
}

void TemplateWriter::WriteFlags(std::string_view key, FVReuse::FVEnumKind kind, int32_t value) {
    WriteKey(key);
    m_text += '[';
    bool first = true;
    for (const FVReuse::CFVEnumItem& item : FVReuse::GetEnumTable(kind).Items()) {
        // One shared bit is enough. With entries 1, 2 and 4, the value 5 writes the first and the
        // third; 0 writes "[]".
        if ((item.value & value) == 0)
            continue;
        if (!first)
            m_text += '|';
        m_text += item.name.view();
        first = false;
    }
    m_text += "]\n";
}

void TemplateWriter::WritePair(std::string_view key, int32_t a, int32_t b) {
    WriteKey(key);
    // The cast makes -1 come out as 4294967295.
    m_text += std::to_string(static_cast<uint32_t>(a));
    m_text += ',';
    m_text += std::to_string(b);
    m_text += '\n';
}

void TemplateWriter::WriteBinary(std::string_view key, const BYTE* bytes, size_t count) {
    WriteKey(key);
    m_text += std::to_string(count);
    m_text += '\n';
    for (size_t i = 0; i < count; ++i) {
        m_text += kHexDigits[bytes[i] >> 4];
        m_text += kHexDigits[bytes[i] & 0x0F];
        // One test covers both breaks, so a full last row does not get a second one: 50 bytes give
        // rows of 96 and 4 digits, 96 bytes give two full rows, and no bytes give no row.
        if ((i + 1) % kTemplateBinaryBytesPerLine == 0 || i + 1 == count)
            m_text += '\n';
    }
}

void TemplateWriter::WriteLongText(std::string_view key, std::string_view text) {
    WriteKey(key);
    m_text += '\n';
    // The body runs at least once, so an empty text still writes one empty line before the
    // terminator.
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        m_text += line;
        // A line of the text that is the terminator would end the text there and the rest would
        // read as template lines: it gets a CR, which RTF readers skip.
        if (line == kLongTextTerminator)
            m_text += '\r';
        m_text += '\n';
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    m_text += kLongTextTerminator;
    m_text += '\n';
}

} // namespace fvegn
