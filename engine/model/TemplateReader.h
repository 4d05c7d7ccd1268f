// Reads report template text line by line. The text is outside input: every count and length is
// bounded by the text that remains, nesting is limited, and nothing in it can make the reader
// read past its end. Lines that do not parse inside a block are dropped and counted; the load
// that owns the reader reports them once (DroppedLineCount).
#pragma once

#include "engine/model/PropertyTable.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace fvegn {

class TemplateReader {
public:
    // The text (UTF-8, line feeds) must outlive the reader.
    explicit TemplateReader(std::string_view text) : m_text(text) {}
    TemplateReader(const TemplateReader&) = delete;
    TemplateReader& operator=(const TemplateReader&) = delete;

    // The reader of the designer transfer that IFVObject::_ObjLoad reads from; null outside one.
    static TemplateReader* Current();
    static void SetCurrent(TemplateReader* reader);

    // Reads and splits the next line that is not empty; false at the end of the text or for a
    // line of more than three words.
    bool ReadLine();
    // Reads the next line; true when it is a property line of the key.
    bool ReadPropertyLine(const char* key) { return ReadLine() && m_isProperty && m_key == key; }
    bool IsPropertyLine() const { return m_isProperty; }
    bool IsObjectLine() const { return IsWord("Object"); }
    bool IsItemsLine() const { return IsWord("Items"); }
    bool IsItemLine() const { return IsWord("Item"); }
    bool IsEndLine() const { return IsWord("End"); }
    // The current line as read (without its indentation), and its parts: the key or first word,
    // the value or second word, the third word.
    const CString& Line() const { return m_line; }
    const CString& Key() const { return m_key; }
    const CString& Value() const { return m_value; }
    const CString& ThirdWord() const { return m_third; }
    int WordCount() const { return m_wordCount; }
    // The current property line's value read as a text, its line breaks decoded as in every text
    // property: for lines that name another object, so that they find it by its name as read.
    CString TextValue() const;

    // A new object block starts; false when blocks nest too deep.
    template <class T> bool PushObject(T* object, const PropertyTable& table) {
        return PushObject(static_cast<void*>(object), table, typeid(T));
    }
    void PopObject();
    // Parses the current property line into the object of the innermost block; false for an
    // unknown key or a value that does not parse, and nothing is stored.
    bool ReadProperty();
    // Counts the current line as dropped (the first one is kept for the message).
    void DropLine();
    int DroppedLineCount() const { return m_droppedLines; }
    // Starts counting dropped lines afresh (each object of a transfer reports its own).
    void ResetDroppedLines();
    const CString& FirstDroppedLine() const { return m_firstDroppedLine; }

    // True when nothing but white space is left.
    bool AtEof();

    // The bytes of the binary value read last, handed over to the caller.
    std::vector<BYTE> TakeBinary();
    bool HasBinary() const { return m_hasBinary; }

private:
    struct OpenObject {
        void* object;
        const PropertyTable* table;
    };

    bool PushObject(void* object, const PropertyTable& table, const std::type_info& type);
    bool IsWord(const char* word) const { return !m_isProperty && m_key == word; }
    void SplitLine();
    bool ParseValue(const PropertyDescriptor& descriptor, PropertyValue& value);
    // The next raw line (indentation kept) without its line feed; false at the end of the text.
    bool ReadRawLine(std::string_view& line);
    bool ReadBinary(PropertyValue& value);
    bool ReadLongText(PropertyValue& value);

    std::string_view m_text;
    size_t m_position = 0;
    CString m_line;
    CString m_key;
    CString m_value;
    CString m_third;
    bool m_isProperty = false;
    int m_wordCount = 0;
    std::vector<OpenObject> m_objects;
    int m_droppedLines = 0;
    CString m_firstDroppedLine;
    std::vector<BYTE> m_binary;
    bool m_hasBinary = false;
};

// Nesting of object blocks the reader accepts.
constexpr size_t kMaxTemplateNesting = 64;

// Reads a nested "Object" or "Items" block whose opening line is the reader's current line; false
// for a block it does not know or that does not read.
using NestedBlockReader = std::function<bool(TemplateReader& reader)>;

// Reads the rest of an object's block, up to its "End", into the object on top of the reader's
// stack: property lines through its table (a line that does not parse is dropped and counted),
// nested blocks through `nested` (none accepted when it is empty). False when the block is
// malformed: an unknown nested block, a stray word line, or the end of the text before "End".
bool ReadObjectBlock(TemplateReader& reader, const NestedBlockReader& nested);

// Reads the items of an "Items" block whose opening line is the reader's current line, up to its
// "End": readItem(reader) reads each item after its "Item" line. False for any other line, an
// item that does not read, or the end of the text before "End".
template <class ReadItem> bool ReadItemsBlock(TemplateReader& reader, ReadItem readItem) {
    while (true) {
        if (!reader.ReadLine())
            return false;
        if (reader.IsEndLine())
            return true;
        if (!reader.IsItemLine() || !readItem(reader))
            return false;
    }
}

// Shows message 104 once for the lines the reader dropped: the first of them and their count.
void ReportDroppedLines(const TemplateReader& reader);

// Pushes the object, reads its block and pops it again.
template <class T>
bool ReadObjectBlock(TemplateReader& reader, T* object, const PropertyTable& table,
                     const NestedBlockReader& nested = {}) {
    if (!reader.PushObject(object, table))
        return false;
    const bool read = ReadObjectBlock(reader, nested);
    reader.PopObject();
    return read;
}

} // namespace fvegn
