/*
 * Parses template text line by line and stores the values in objects through their property
 * tables. ReadObjectBlock drives the loop: ReadLine splits a line, ReadProperty handles a
 * property, and a callback takes nested blocks until the matching end line. ReadProperty works on
 * the object last pushed, so PushObject must come before the block is read and PopObject after it.
 * Line fields hold only the current line and are overwritten by the next ReadLine. Binary and long
 * text values continue on the lines that follow, so parsing them also moves the read position.
 */
#include "engine/model/TemplateReader.h"

#include "engine/model/TemplateWriter.h"

#include "reuse/ColorNames.h"
#include "reuse/Messages.h"
#include "reuse/Units.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/HexDigit.h"

#include <cmath>

namespace fvegn {

namespace {

// Not owned: whoever sets it has to clear it before the reader is destroyed, as _ObjLoadEnd does.
TemplateReader* g_current = nullptr;

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Each pair of CRs back to CR LF.
CString DecodeLineBreaks(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Pairs are taken from the left, so of three CRs the first two become CR LF and the third
        // stays a single CR.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\r') {
            decoded += "\r\n";
            ++i;
            continue;
        }
        decoded += text[i];
    }
    return CString(std::move(decoded));
}

} // namespace

TemplateReader* TemplateReader::Current() {
    return g_current;
}

void TemplateReader::SetCurrent(TemplateReader* reader) {
    g_current = reader;
}

// Skipping white space first removes indentation and blank lines alike. False means either the end
// of the text or a line without an equals sign that has more than three words.
bool TemplateReader::ReadLine() {
    m_line.Empty();
    m_key.Empty();
    m_value.Empty();
    m_third.Empty();
    m_isProperty = false;
    m_wordCount = 0;
    while (m_position < m_text.size() && IsWhiteSpace(m_text[m_position]))
        ++m_position;
    if (m_position >= m_text.size())
        return false;
    size_t end = m_text.find('\n', m_position);
    if (end == std::string_view::npos)
        end = m_text.size();
    std::string_view line = m_text.substr(m_position, end - m_position);
    // Steps past the line feed; a last line without one leaves the position at the end of the
    // text.
    m_position = end < m_text.size() ? end + 1 : end;
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    m_line = CString(line);
    SplitLine();
    return m_isProperty || m_wordCount <= 3;
}

void TemplateReader::SplitLine() {
    const std::string_view line = m_line.view();
    // The first equals sign makes the line a property, and later ones belong to the value: Text =
    // 'a=b' gives the key Text and the value a=b.
    const size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
        m_isProperty = true;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        // The writer quotes every text; nothing inside the quotes is unescaped.
        if (!value.empty() && value.front() == '\'')
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view();
        m_key = CString(key);
        m_value = CString(value);
        return;
    }
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos >= line.size())
            break;
        size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        const std::string_view word = line.substr(pos, end - pos);
        // Words past the third are counted but not kept, which is how ReadLine recognises a line
        // that is too long.
        ++m_wordCount;
        if (m_wordCount == 1)
            m_key = CString(word);
        else if (m_wordCount == 2)
            m_value = CString(word);
        else if (m_wordCount == 3)
            m_third = CString(word);
        pos = end;
    }
}

CString TemplateReader::TextValue() const {
    return DecodeLineBreaks(m_value.view());
}

// The object is kept as an untyped pointer, so comparing its type with the table's target is what
// makes the later stores valid. On false nothing was pushed, and the caller must not pop.
bool TemplateReader::PushObject(void* object, const PropertyTable& table,
                                const std::type_info& type) {
    if (m_objects.size() >= kMaxTemplateNesting)
        return false;
    // A table stores into objects of its own class only.
    if (table.Target() != type)
        return false;
    m_objects.push_back({object, &table});
    return true;
}

void TemplateReader::PopObject() {
    if (!m_objects.empty())
        m_objects.pop_back();
}

// Only the first dropped line is kept as a sample for the message; the rest are just counted.
void TemplateReader::DropLine() {
    if (m_droppedLines == 0)
        m_firstDroppedLine = m_line;
    ++m_droppedLines;
}

void TemplateReader::ResetDroppedLines() {
    m_droppedLines = 0;
    m_firstDroppedLine.Empty();
}

void ReportDroppedLines(const TemplateReader& reader) {
    if (reader.DroppedLineCount() == 0)
        return;
    // One box for the whole load: a damaged template would otherwise ask once per line.
    CString text = FVReuse::FormatMessageText(
        FVReuse::LoadModuleString(FVReuse::IDS_FV_UNPARSABLE_DATA_LINE), reader.FirstDroppedLine());
    text.AppendFormat("（本次载入共丢弃 %d 行）", reader.DroppedLineCount());
    FVReuse::ShowMessage(text, FVReuse::MB_ICONINFORMATION);
}

// False tells ReadObjectBlock to drop the line: no object is open, the key is unknown or the value
// does not parse.
bool TemplateReader::ReadProperty() {
    if (!m_isProperty || m_objects.empty())
        return false;
    const OpenObject& top = m_objects.back();
    const PropertyDescriptor* descriptor = top.table->Find(m_key.view());
    // The detail grid's key under its older name.
    if (!descriptor && m_key == "SelectForeColor")
        descriptor = top.table->Find("SelectionForeColor");
    if (!descriptor)
        return false;
    // Parsing goes into a local value, so a line that fails leaves the object as it was.
    PropertyValue value;
    if (!ParseValue(*descriptor, value))
        return false;
    // A key without a store function is still parsed and accepted, which also moves past any lines
    // its value occupies.
    if (descriptor->store)
        descriptor->store(top.object, value);
    return true;
}

bool TemplateReader::ParseValue(const PropertyDescriptor& descriptor, PropertyValue& value) {
    const std::string_view text = m_value.view();
    switch (descriptor.type) {
    case PropertyValueType::String:
    case PropertyValueType::MultiLineString:
        value.text = TextValue();
        return true;
    case PropertyValueType::Short:
    case PropertyValueType::Long:
        value.integer = crt::atoi(m_value.c_str());
        return true;
    case PropertyValueType::Double:
        // A number beyond the double range would be written back as text no reader takes.
        value.number = crt::atof(m_value.c_str());
        return std::isfinite(value.number);
    case PropertyValueType::Length:
        // A length past the longest one a report holds is that longest one.
        value.number = crt::atof(m_value.c_str());
        if (!std::isfinite(value.number))
            return false;
        value.number = FVReuse::BoundedLength(value.number);
        return true;
    case PropertyValueType::Bool:
        // Only an exact T is true; everything else, a lower-case t included, reads as false.
        value.integer = text == "T" ? 1 : 0;
        return true;
    case PropertyValueType::Color:
        value.integer = static_cast<int32_t>(FVReuse::ColorFromText(m_value.c_str()));
        return true;
    case PropertyValueType::Enum:
        return FVReuse::GetEnumTable(descriptor.enumKind)
            .ValueFromName(m_value.c_str(), value.integer);
    case PropertyValueType::Flags: {
        // The brackets are dropped unseen; "[]" is no flag.
        const std::string_view inner =
            text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
        value.integer = 0;
        if (inner.empty())
            return true;
        const FVReuse::CFVEnumTable& table = FVReuse::GetEnumTable(descriptor.enumKind);
        // For [A|B] the first pass looks up A and moves start to 2, and the second finds no
        // further bar, adds B and ends. One unknown name fails the whole value.
        size_t start = 0;
        while (true) {
            const size_t bar = inner.find('|', start);
            const std::string_view piece =
                inner.substr(start, bar == std::string_view::npos ? bar : bar - start);
            int32_t flag = 0;
            if (!table.ValueFromName(CString(piece).c_str(), flag))
                return false;
            value.integer |= flag;
            if (bar == std::string_view::npos)
                return true;
            start = bar + 1;
        }
    }
    case PropertyValueType::Pair: {
        // The low half is written unsigned: both halves are read as 64-bit numbers and kept to 32
        // bits, so every pair the writer makes reads back.
        const size_t comma = text.find(',');
        const auto half = [](std::string_view digits) {
            // Narrowing through the unsigned type keeps the bit pattern, so 4294967295 becomes -1.
            return static_cast<int32_t>(static_cast<uint32_t>(crt::atoll(CString(digits).c_str())));
        };
        value.pair[0] = half(text.substr(0, comma));
        // Without a comma the whole text is the first half and the second is 0.
        value.pair[1] = comma == std::string_view::npos ? 0 : half(text.substr(comma + 1));
        return true;
    }
    case PropertyValueType::Binary:
        return ReadBinary(value);
    case PropertyValueType::LongText:
        return ReadLongText(value);
    }
    return false;
}

// Unlike ReadLine, this keeps leading blanks and empty lines, which are content inside binary and
// long text values.
bool TemplateReader::ReadRawLine(std::string_view& line) {
    if (m_position >= m_text.size())
        return false;
    size_t end = m_text.find('\n', m_position);
    if (end == std::string_view::npos)
        end = m_text.size();
    line = m_text.substr(m_position, end - m_position);
    m_position = end < m_text.size() ? end + 1 : end;
    return true;
}

// The property's value is the byte count, and the hex digits follow on lines of their own. The
// result goes to m_binary for TakeBinary to collect, not into the parameter.
bool TemplateReader::ReadBinary(PropertyValue&) {
    const int count = crt::atoi(m_value.c_str());
    if (count < 0)
        return false;
    const size_t size = static_cast<size_t>(count);
    // Every byte is two digits of the text that follows: a count the text cannot hold fails
    // before anything is allocated.
    if (size > (m_text.size() - m_position) / 2)
        return false;
    std::vector<BYTE> bytes(size);
    size_t done = 0;
    while (done < size) {
        std::string_view line;
        if (!ReadRawLine(line))
            return false;
        // Each line but the last must carry a full row of bytes; characters beyond the expected
        // digits are ignored.
        const size_t onLine = std::min(kTemplateBinaryBytesPerLine, size - done);
        if (line.size() < onLine * 2)
            return false;
        for (size_t i = 0; i < onLine; ++i) {
            const int high = HexDigitValue(line[2 * i]);
            const int low = HexDigitValue(line[2 * i + 1]);
            if (high < 0 || low < 0)
                return false;
            // The digits 1F give 1 * 16 + 15 = 31.
            bytes[done + i] = static_cast<BYTE>(high * 16 + low);
        }
        done += onLine;
    }
    // Assigned only once every byte has decoded, so a failure leaves the earlier m_binary
    // untouched.
    m_binary = std::move(bytes);
    m_hasBinary = true;
    return true;
}

// Joins raw lines with line feeds until one equals the terminator, which is not part of the text.
// Reaching the end of the text without it fails.
bool TemplateReader::ReadLongText(PropertyValue& value) {
    std::string text;
    bool first = true;
    while (true) {
        std::string_view line;
        if (!ReadRawLine(line))
            return false;
        if (line == kLongTextTerminator)
            break;
        // A flag is used because the text may still be empty after the first line: an empty line
        // followed by b has to give a line feed and then b.
        if (!first)
            text += '\n';
        text += line;
        first = false;
    }
    value.text = CString(std::move(text));
    return true;
}

// A bad property costs only its own line, while a structural error or a missing end line fails the
// whole block. The nested callback must consume its block including the end line, or that line
// would close this block early.
bool ReadObjectBlock(TemplateReader& reader, const NestedBlockReader& nested) {
    while (true) {
        if (!reader.ReadLine())
            return false;
        if (reader.IsPropertyLine()) {
            if (!reader.ReadProperty())
                reader.DropLine();
            continue;
        }
        if (reader.IsEndLine())
            return true;
        if (!reader.IsObjectLine() && !reader.IsItemsLine())
            return false;
        if (!nested || !nested(reader))
            return false;
    }
}

// Moves past white space just as ReadLine would, so trailing blank lines count as the end and the
// next ReadLine is unaffected.
bool TemplateReader::AtEof() {
    while (m_position < m_text.size() && IsWhiteSpace(m_text[m_position]))
        ++m_position;
    return m_position >= m_text.size();
}

std::vector<BYTE> TemplateReader::TakeBinary() {
    m_hasBinary = false;
    std::vector<BYTE> bytes = std::move(m_binary);
    // A moved-from vector has no specified content, so it is cleared to make a second call return
    // nothing.
    m_binary.clear();
    return bytes;
}

} // namespace fvegn
