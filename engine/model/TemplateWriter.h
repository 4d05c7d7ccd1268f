// Writes report template text: nested blocks ("Object Type", "Items Type", "Item" ... "End")
// indented with one tab per open block, and Key=Value lines. The text is UTF-8 with line feeds;
// TemplateEncoding.h turns it into the bytes of files and buffers.
#pragma once

#include "reuse/EnumTable.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fvegn {

// The bytes of a binary value on each of its lines of hexadecimal digits (the last may hold
// fewer); the reader takes the lines as the writer cuts them.
inline constexpr size_t kTemplateBinaryBytesPerLine = 48;

// The format version of the template text: written on its "Version" line, required on reading,
// and what a report tells as its version.
inline constexpr const char* kTemplateVersion = "2.0";

// How a writer writes real numbers. Template text keeps up to six significant digits; the
// designer's transfer of objects keeps as many as tell the double apart, so that what an undo or
// a paste reads back is the value itself and not one rounded in the unit it was shown in.
enum class TemplateNumbers { SixDigits, Exact };

class TemplateWriter {
public:
    explicit TemplateWriter(TemplateNumbers numbers = TemplateNumbers::SixDigits)
        : m_numbers(numbers) {}
    TemplateWriter(const TemplateWriter&) = delete;
    TemplateWriter& operator=(const TemplateWriter&) = delete;

    // The writer of the designer transfer that IFVObject::_ObjSave writes to; null outside one.
    static TemplateWriter* Current();
    static void SetCurrent(TemplateWriter* writer);

    void BeginObject(std::string_view type);
    void BeginItems(std::string_view type);
    void BeginItem();
    // Closes the innermost block (never unindents below the margin).
    void End();

    // A string on one line; its line breaks are written as a text with line breaks is.
    void WriteString(std::string_view key, std::string_view text);
    // Every line break (CR LF, CR or LF) as two CRs.
    void WriteMultiLineString(std::string_view key, std::string_view text);
    void WriteInt(std::string_view key, long long value);
    // Up to six significant digits ("%g"): 21, 29.7, 0.123457; with exact numbers the shortest
    // text that reads back as the same double: 21, 29.7, 0.23622047244094488.
    void WriteDouble(std::string_view key, double value);
    // "T" for any non-zero value, else "F".
    void WriteBool(std::string_view key, int value);
    void WriteColor(std::string_view key, DWORD color);
    // The value's keyword; a value without one writes nothing.
    void WriteEnum(std::string_view key, FVReuse::FVEnumKind kind, int32_t value);
    // "[" the keywords of every entry that shares a bit with the value, "|"-separated, "]".
    void WriteFlags(std::string_view key, FVReuse::FVEnumKind kind, int32_t value);
    // "a,b", a unsigned and b signed.
    void WritePair(std::string_view key, int32_t a, int32_t b);
    // The byte count, then 48 bytes per line as upper-case hexadecimal, unindented.
    void WriteBinary(std::string_view key, const BYTE* bytes, size_t count);
    // "Key=" alone, the text's lines unindented, then the terminator line. A text line that is
    // the terminator itself is written with a CR after it, so that it does not end the text.
    void WriteLongText(std::string_view key, std::string_view text);

    const std::string& Text() const { return m_text; }
    std::string TakeText();

private:
    void BeginLine();
    void WriteKey(std::string_view key);

    std::string m_text;
    int m_depth = 0;
    TemplateNumbers m_numbers;
};

// The line that ends a long text.
inline constexpr std::string_view kLongTextTerminator = "^~MLT@EOF";

// The text's line breaks (CR LF, lone CR, lone LF) each as two CRs.
std::string EncodeLineBreaks(std::string_view text);

} // namespace fvegn
