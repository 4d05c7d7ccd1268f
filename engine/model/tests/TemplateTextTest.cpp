// The template text format: the line grammar, every value type written and read back, and the
// rules for lines that do not parse.
#include "engine/model/PropertyTable.h"
#include "engine/model/TemplateEncoding.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fvegn;
using FVReuse::FVEnumKind;

namespace {

// One object with a member of every value type.
struct Sample {
    CString name;
    CString text;
    SHORT count = 0;
    double size = 0;
    SHORT visible = 0;
    OLE_COLOR color = 0;
    LONG unit = 0;
    LONG borders = 0;
    // Has no binding of its own in the table. The "Pair" setter fills both numbers.
    int32_t pair[2] = {0, 0};
    CString rtf;

    static const PropertyTable& Table() {
        // Built on the first call and kept as a static, so the returned reference stays valid and
        // all reads share one table.
        static const PropertyTable table = MakePropertyTable<Sample>([](auto& b) {
            b.String("Name", &Sample::name);
            b.MultiLineString("Text", &Sample::text);
            b.Short("Count", &Sample::count);
            b.Double("Size", &Sample::size);
            b.Bool("Visible", &Sample::visible);
            b.Color("Color", &Sample::color);
            b.Enum("Unit", FVEnumKind::Unit, &Sample::unit);
            b.Flags("BorderStyles", FVEnumKind::BorderStyles, &Sample::borders);
            // A pair does not map onto a single member, so a function copies its two halves.
            b.Setter("Pair", PropertyValueType::Pair, [](Sample& s, const PropertyValue& v) {
                s.pair[0] = v.pair[0];
                s.pair[1] = v.pair[1];
            });
            b.LongText("RTF", &Sample::rtf);
            // Names no member: the bytes stay with the reader, and ReadBlock fetches them with
            // TakeBinary.
            b.Binary("Picture");
        });
        return table;
    }
};

// Reads the lines of one block (after its opening line) into a Sample.
struct BlockRead {
    bool ok = false;
    // Counts lines that were skipped. It is separate from ok, because a block can lose lines and
    // still be read to its end.
    int dropped = 0;
    Sample sample;
    std::vector<BYTE> binary;
};

// The text must start after the block's opening line and hold its "End". The drop count and the
// bytes are taken from the same reader once the read is over.
BlockRead ReadBlock(const std::string& text) {
    BlockRead result;
    TemplateReader reader(text);
    result.ok = ReadObjectBlock(reader, &result.sample, Sample::Table());
    result.dropped = reader.DroppedLineCount();
    result.binary = reader.TakeBinary();
    return result;
}

// Takes a plain function pointer, so the table of cases can hold lambdas as long as they capture
// nothing. No block is open here, so the expected lines have no indentation.
std::string WriteOne(void (*write)(TemplateWriter&)) {
    TemplateWriter writer;
    write(writer);
    return writer.TakeText();
}

} // namespace

TEST(TemplateWriterTest, BlocksIndentWithOneTabPerOpenBlock) {
    TemplateWriter writer;
    writer.BeginObject("Report");
    writer.WriteString("Name", "a");
    writer.BeginItems("Section");
    writer.BeginItem();
    // Enum values are written by name: section type 1 comes out as PageHeader.
    writer.WriteEnum("Type", FVEnumKind::SectionType, 1);
    writer.End();
    writer.End();
    writer.End();
    writer.End(); // never below the margin
    // Three blocks were opened and End was called four times. The extra call still writes an "End"
    // line, but at the margin.
    EXPECT_EQ(writer.Text(), "Object Report\n"
                             "\tName='a'\n"
                             "\tItems Section\n"
                             "\t\tItem\n"
                             "\t\t\tType=PageHeader\n"
                             "\t\tEnd\n"
                             "\tEnd\n"
                             "End\n"
                             "End\n");
}

TEST(TemplateWriterTest, ValueTypesAreWrittenInTheirForms) {
    struct Case {
        void (*write)(TemplateWriter&);
        // The whole output including its line feed, or an empty string where the writer leaves the
        // line out.
        const char* expected;
    };
    // Doubles keep six significant digits and lose trailing zeros: 1.1811023622 rounds to 1.18110
    // and is written as 1.1811. Every kind of line break in a string, whether CR LF, CR or LF,
    // becomes two CRs, so the value never holds the LF that ends a line. Flags 9 is 1 + 8,
    // DrawLeft and DrawBottom. The first half of a pair is written unsigned and the second signed,
    // so -1,-1 becomes 4294967295,-1. Enum value 7 has no name, so no line is written.
    const Case cases[] = {
        {[](TemplateWriter& w) { w.WriteString("Name", "宋体"); }, "Name='宋体'\n"},
        {[](TemplateWriter& w) { w.WriteString("Name", ""); }, "Name=''\n"},
        // A string with a line break stays on its line.
        {[](TemplateWriter& w) { w.WriteString("Name", "a\nb"); }, "Name='a\r\rb'\n"},
        {[](TemplateWriter& w) { w.WriteMultiLineString("Text", "a\r\nb\rc\nd"); },
         "Text='a\r\rb\r\rc\r\rd'\n"},
        {[](TemplateWriter& w) { w.WriteInt("Count", -12); }, "Count=-12\n"},
        {[](TemplateWriter& w) { w.WriteDouble("Size", 0.123456789); }, "Size=0.123457\n"},
        {[](TemplateWriter& w) { w.WriteDouble("Size", 21); }, "Size=21\n"},
        {[](TemplateWriter& w) { w.WriteDouble("Size", 29.7); }, "Size=29.7\n"},
        {[](TemplateWriter& w) { w.WriteDouble("Size", 1.1811023622047243); }, "Size=1.1811\n"},
        {[](TemplateWriter& w) { w.WriteBool("Visible", -1); }, "Visible=T\n"},
        {[](TemplateWriter& w) { w.WriteBool("Visible", 0); }, "Visible=F\n"},
        {[](TemplateWriter& w) { w.WriteColor("Color", 0x80000005); }, "Color=Window\n"},
        {[](TemplateWriter& w) { w.WriteColor("Color", 0x00123456); }, "Color=0x00123456\n"},
        {[](TemplateWriter& w) { w.WriteEnum("Unit", FVEnumKind::Unit, 2); }, "Unit=inch\n"},
        {[](TemplateWriter& w) { w.WriteEnum("Unit", FVEnumKind::Unit, 7); }, ""},
        {[](TemplateWriter& w) { w.WriteFlags("BorderStyles", FVEnumKind::BorderStyles, 9); },
         "BorderStyles=[DrawLeft|DrawBottom]\n"},
        {[](TemplateWriter& w) { w.WriteFlags("BorderStyles", FVEnumKind::BorderStyles, 0); },
         "BorderStyles=[]\n"},
        {[](TemplateWriter& w) { w.WritePair("Size", 105000, 0); }, "Size=105000,0\n"},
        {[](TemplateWriter& w) { w.WritePair("Size", -1, -1); }, "Size=4294967295,-1\n"},
        {[](TemplateWriter& w) { w.WriteBinary("Picture", nullptr, 0); }, "Picture=0\n"},
        {[](TemplateWriter& w) { w.WriteLongText("RTF", "{\\rtf1\n\n x}"); },
         "RTF=\n{\\rtf1\n\n x}\n^~MLT@EOF\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteOne(c.write), c.expected);
}

TEST(TemplateWriterTest, BinaryValuesTakeLinesOf96Digits) {
    std::vector<BYTE> bytes(100);
    // Each byte equals its index, so the digits on a line tell which bytes it carries.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i);
    TemplateWriter writer;
    writer.BeginObject("PictureBox");
    writer.WriteBinary("Picture", bytes.data(), bytes.size());
    writer.End();
    const std::string text = writer.TakeText();
    std::vector<std::string> lines;
    size_t start = 0;
    // Collects only pieces that end in a line feed, which every line the writer puts out does.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    // A line of 96 digits carries 48 bytes, so 100 bytes split into 48 + 48 + 4. With the opening
    // line, the count line and "End" that makes six lines.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "\tPicture=100");
    EXPECT_EQ(lines[2].size(), 96u);
    EXPECT_EQ(lines[3].size(), 96u);
    // The last four bytes are numbers 96 to 99, which is 60 to 63 in hexadecimal.
    EXPECT_EQ(lines[4], "60616263"); // 8 digits, unindented, upper case
    EXPECT_EQ(lines[2].substr(0, 6), "000102");

    // Cuts off the "Object PictureBox" line, because ReadBlock expects the text that follows it.
    BlockRead read = ReadBlock(text.substr(text.find('\n') + 1));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.binary, bytes);
}

TEST(TemplateReaderTest, EveryValueTypeReadsBack) {
    // The values are deliberately loose: a number ends at the first character that does not belong
    // to it, so "-17xyz" gives -17, and color and enum names match in any letter case.
    const BlockRead read = ReadBlock("Name='a b'\n"
                                     "Text='x\r\ry\r\r'\n"
                                     "Count=-17xyz\n"
                                     "Size=0.123457\n"
                                     "Visible=T\n"
                                     "Color=highlight\n"
                                     "Unit=INCH\n"
                                     "BorderStyles=[DrawLeft|DrawBottom]\n"
                                     "Pair=4294967295,-1\n"
                                     "End\n");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.dropped, 0);
    EXPECT_EQ(read.sample.name, "a b");
    // Each pair of CRs comes back as CR LF, whichever kind of break was written.
    EXPECT_EQ(read.sample.text, "x\r\ny\r\n");
    EXPECT_EQ(read.sample.count, -17);
    EXPECT_DOUBLE_EQ(read.sample.size, 0.123457);
    // True reads back as 1, while the writer also takes -1 as true.
    EXPECT_EQ(read.sample.visible, 1);
    EXPECT_EQ(read.sample.color, 0x8000000Du);
    EXPECT_EQ(read.sample.unit, 2);
    EXPECT_EQ(read.sample.borders, 9);
    // 4294967295 is 2^32 - 1, which becomes -1 in 32 signed bits. This undoes the unsigned form
    // the writer uses for the first half.
    EXPECT_EQ(read.sample.pair[0], -1);
    EXPECT_EQ(read.sample.pair[1], -1);
}

TEST(TemplateReaderTest, LayoutOfLinesCarriesNoMeaning) {
    // Tabs, blanks or no indentation; empty lines; blanks around "=" and after the quote.
    const char* forms[] = {
        "\tName='a b'\n\tCount=3\nEnd\n",
        "    Name  =  'a b'   \n\n\n  Count=3\n   End   \n",
        "Name='a b'\nCount= 3\nEnd",
    };
    for (const char* form : forms) {
        const BlockRead read = ReadBlock(form);
        ASSERT_TRUE(read.ok) << form;
        EXPECT_EQ(read.sample.name, "a b") << form;
        EXPECT_EQ(read.sample.count, 3) << form;
    }
}

TEST(TemplateReaderTest, ValueFormsAtTheirEdges) {
    struct Case {
        const char* line;
        bool kept; // false: the line is dropped and counted
        // Picks the string to compare. It is null for dropped lines, which have no value to check.
        CString Sample::*text;
        const char* expectedText;
    };
    // Quotes are optional, and a lone opening quote gives an empty string. One unknown or empty
    // name between the bars drops the whole flags line, so DrawLeft is not kept by itself.
    const Case cases[] = {
        {"Name=''", true, &Sample::name, ""},
        {"Name='it''s'", true, &Sample::name, "it''s"}, // nothing is unescaped
        {"Name=plain", true, &Sample::name, "plain"},
        {"Name='", true, &Sample::name, ""},
        {"name='x'", false, nullptr, nullptr}, // keys match letter case
        {"Unknown=1", false, nullptr, nullptr},
        {"Unit=mm", false, nullptr, nullptr},
        {"BorderStyles=[DrawLeft|Nowhere]", false, nullptr, nullptr},
        {"BorderStyles=[DrawLeft||DrawTop]", false, nullptr, nullptr},
        {"Size=1e999", false, nullptr, nullptr}, // beyond the double range
    };
    for (const Case& c : cases) {
        const BlockRead read = ReadBlock(std::string(c.line) + "\nEnd\n");
        // A dropped line costs only itself: the reader goes on to "End" and the block still
        // succeeds.
        ASSERT_TRUE(read.ok) << c.line;
        EXPECT_EQ(read.dropped, c.kept ? 0 : 1) << c.line;
        if (c.text) {
            EXPECT_EQ(read.sample.*(c.text), c.expectedText) << c.line;
        }
    }
    EXPECT_EQ(ReadBlock("Visible=t\nEnd\n").sample.visible, 0); // only "T" is true
    EXPECT_EQ(ReadBlock("BorderStyles=[]\nEnd\n").sample.borders, 0);
    EXPECT_EQ(ReadBlock("Count=\nEnd\n").sample.count, 0);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(ReadBlock("Count=70000\nEnd\n").sample.count, 4464); // 16 bits kept
}

TEST(TemplateReaderTest, LongTextComesBackLineForLine) {
    // Covers lines that a careless reader would change: an empty one, an indented one, one ending
    // in a tab, a very long one, and one that differs from the terminator only by a trailing
    // blank.
    const std::string text = "{\\rtf1\n\n   indented\n^~MLT@EOF \nx\t\n" + std::string(3000, 'w');
    TemplateWriter writer;
    writer.WriteLongText("RTF", text);
    // A property after the long text shows that normal reading resumes right behind the
    // terminator.
    writer.WriteString("Name", "after");
    writer.End();
    const BlockRead read = ReadBlock(writer.TakeText());
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.sample.rtf, CString(text));
    EXPECT_EQ(read.sample.name, "after");

    // A text line that is the terminator itself does not end the text: it comes back with a CR.
    TemplateWriter holdsTerminator;
    // With a CR added, the line no longer equals the terminator, so the text runs on to its real
    // end. The "Name='x'" line is therefore part of the text, and the name stays empty.
    holdsTerminator.WriteLongText("RTF", "{\\rtf1\n^~MLT@EOF\nName='x'\n}");
    holdsTerminator.End();
    const BlockRead kept = ReadBlock(holdsTerminator.TakeText());
    ASSERT_TRUE(kept.ok);
    EXPECT_EQ(kept.sample.rtf, "{\\rtf1\n^~MLT@EOF\r\nName='x'\n}");
    EXPECT_EQ(kept.sample.name, "");

    EXPECT_EQ(ReadBlock("RTF=\n^~MLT@EOF\nEnd\n").sample.rtf, "");
    // Without a terminator, "End" is taken as one more line of text, so nothing is left to close
    // the block.
    const BlockRead unterminated = ReadBlock("RTF=\nabc\nEnd\n");
    EXPECT_FALSE(unterminated.ok); // the text runs to the end of the input
}

TEST(TemplateReaderTest, BinaryValuesAreBoundedByTheInput) {
    struct Case {
        const char* text;
        bool ok;
        int dropped;
        size_t bytes;
    };
    // The count is in bytes, so it needs twice as many digits, in either letter case: 2 goes with
    // "A0ff", while 3 would need six digits and finds four. A rejected value leaves no partial
    // bytes. Where the block goes on to "End", the data line is dropped together with its count
    // line and the two count as one.
    const Case cases[] = {
        {"Picture=0\nEnd\n", true, 0, 0},
        {"Picture=2\nA0ff\nEnd\n", true, 0, 2},
        {"Picture=2000000000\nAB\nEnd\n", false, 1, 0}, // more than the text holds
        {"Picture=-5\nEnd\n", true, 1, 0},              // a negative count
        {"Picture=3\nA0FF\nEnd\n", true, 1, 0},         // a short line
        {"Picture=2\nA0FG\nEnd\n", true, 1, 0},         // not hexadecimal
        {"Picture=4\nA0FF", false, 1, 0},               // the data ends early
    };
    for (const Case& c : cases) {
        const BlockRead read = ReadBlock(c.text);
        EXPECT_EQ(read.ok, c.ok) << c.text;
        EXPECT_EQ(read.dropped, c.dropped) << c.text;
        EXPECT_EQ(read.binary.size(), c.bytes) << c.text;
    }
}

TEST(TemplateReaderTest, MalformedBlocksFail) {
    // Unlike a bad value, which costs one line, a fault in the block structure fails the whole
    // read. ReadBlock passes no function for nested blocks, so even a well-formed "Object" or
    // "Items" inside is refused.
    const char* malformed[] = {
        "Name='a'\n",              // no "End"
        "Object Font\nEnd\nEnd\n", // a nested block nobody accepts
        "Items Control\nEnd\nEnd\n",
        "Stray\nEnd\n",                  // a word line that is no block
        "Object Font Extra Word\nEnd\n", // four words
    };
    for (const char* text : malformed)
        EXPECT_FALSE(ReadBlock(text).ok) << text;
}

TEST(TemplateReaderTest, NestingIsLimited) {
    std::string text;
    for (size_t i = 0; i < kMaxTemplateNesting + 5; ++i)
        text += "Object Sample\n";
    TemplateReader reader(text);
    Sample sample;
    // Declared as a std::function and not with auto, because the lambda passes itself on to read
    // the next level. All levels fill the same sample.
    std::function<bool(TemplateReader&)> nested = [&](TemplateReader& r) {
        return ReadObjectBlock(r, &sample, Sample::Table(), nested);
    };
    EXPECT_FALSE(ReadObjectBlock(reader, &sample, Sample::Table(), nested));
}

TEST(TemplateEncodingTest, FilesEndLinesWithCrLfAndCarryGbBytes) {
    const std::string text = "Object Report\n\tTitle='报表\r\r'\nEnd\n";
    const std::string file = TemplateFileBytesFromText(text);
    // The line feeds that end lines become CR LF, but the two CRs inside the title are data and
    // stay. Each of the two characters becomes two GB bytes.
    EXPECT_EQ(file, "Object Report\r\n\tTitle='\xB1\xA8\xB1\xED\r\r'\r\nEnd\r\n");
    EXPECT_EQ(TemplateTextFromFileBytes(file), text);
    // Buffers keep their line ends as they are.
    EXPECT_EQ(TemplateTextFromBytes("a\r\nb"), "a\r\nb");
    // Buffers share the GB encoding with files and differ only in their line ends.
    EXPECT_EQ(TemplateBytesFromText("报"), "\xB1\xA8");
}
