/*
 * Checks that RTF is read into the expected Document, that a Document is written as RTF which
 * reads back the same, and that a Document survives edits. Reader tests feed fixture files or
 * short RTF strings to ReadRtf, then look at the text, the runs and paragraph formats, and the
 * damage message. Writer tests build a Document by hand and search the RTF for exact escapes.
 * ExpectRoundTrip joins the two directions: it writes, reads again and compares whole documents,
 * so a format lost on either side fails even when the text is right. Lengths and indents are in
 * twips, 20 to a point.
 */
#include "platform/rich/Rtf.h"

#include "platform/base/Gb18030.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <iterator>

namespace {

using rich::CharFormat;
using rich::Document;
using rich::ParaFormat;
using rich::ReadRtf;
using rich::WriteRtf;

// Reads in binary mode so that line ends and bytes above 0x7F reach the reader unchanged. A file
// that cannot be opened gives an empty string, which shows up in the caller's text comparison.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(LOMB_RICH_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Paragraph marks come out as a single \r here, and line breaks inside a paragraph as \v. The
// expected strings below rely on that.
std::string Utf8(const Document& document) {
    return document.Utf8(0, document.Length());
}

// What a document reads as: its text, and that it writes back to RTF that reads to itself.
void ExpectRoundTrip(const Document& document) {
    const std::string rtf = WriteRtf(document);
    // The cast matters where char is signed: a byte such as 0xB9 would be negative and pass the
    // comparison. A failing ASSERT leaves only this helper, and the calling test goes on.
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "written RTF is ASCII";
    const rich::RtfReadResult again = ReadRtf(rtf);
    EXPECT_FALSE(again.Damaged()) << again.message;
    EXPECT_TRUE(again.document == document) << rtf;
}

TEST(RtfReaderTest, ReadsNotesAsRichEditControlsWriteThem) {
    const rich::RtfReadResult result = ReadRtf(Fixture("notes.rtf"));
    ASSERT_FALSE(result.Damaged()) << result.message;
    const Document& doc = result.document;
    EXPECT_EQ(Utf8(doc), "编制说明\r1. Project: 110kV送电线路工程，全长12.5km。\r工程量依据施工图计算\r"
                         "单价按2010年定额\r");
    // Four paragraph marks make five paragraphs: the last one is empty, since the text ends with a
    // mark. The ASSERT guards the ParagraphAt calls below, which go up to index 4.
    ASSERT_EQ(doc.ParagraphCount(), 5);

    const rich::Paragraph& title = doc.ParagraphAt(0);
    EXPECT_EQ(title.format.alignment, rich::kAlignCenter);
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_EQ(title.runs[0].format.face, "黑体");
    EXPECT_EQ(title.runs[0].format.charset, 134);
    EXPECT_EQ(title.runs[0].format.height, 320);
    EXPECT_TRUE(title.runs[0].format.bold);
    EXPECT_FALSE(title.markFormat.bold) << "the mark takes the format before \\par";

    // The Latin and Chinese parts of one line are separate runs because the font changes between
    // them, although the text above reads as one string.
    const rich::Paragraph& project = doc.ParagraphAt(1);
    EXPECT_EQ(project.format.alignment, rich::kAlignLeft) << "\\pard resets";
    ASSERT_EQ(project.runs.size(), 2u);
    EXPECT_EQ(project.runs[0].format.face, "Arial");
    EXPECT_EQ(project.runs[0].format.charset, 0);
    EXPECT_EQ(project.runs[0].format.pitchAndFamily, 0x20);
    EXPECT_EQ(project.runs[1].format.face, "宋体");
    EXPECT_EQ(project.runs[1].format.height, 180);

    for (int i : {2, 3}) {
        const ParaFormat& format = doc.ParagraphAt(i).format;
        EXPECT_EQ(format.numbering, rich::kNumberBullet) << i;
        EXPECT_EQ(format.startIndent, 0) << "\\li200 with \\fi-200 starts the first line at 0";
        // The offset places wrapped lines relative to the first one, so it is \fi with its sign
        // turned: the first line starts at 200 - 200 = 0, and later ones at 0 + 200, back at \li.
        EXPECT_EQ(format.offset, 200);
    }
    const rich::Paragraph& quantities = doc.ParagraphAt(2);
    ASSERT_EQ(quantities.runs.size(), 1u);
    // The colour only counts while autoColor is off, so both are checked. The second run of the
    // next paragraph shows the way back to the automatic colour.
    EXPECT_FALSE(quantities.runs[0].format.autoColor);
    EXPECT_EQ(quantities.runs[0].format.color, RGB(255, 0, 0));
    const rich::Paragraph& prices = doc.ParagraphAt(3);
    ASSERT_EQ(prices.runs.size(), 2u);
    EXPECT_EQ(prices.runs[0].format.color, RGB(0, 0, 255));
    EXPECT_TRUE(prices.runs[0].format.underline);
    EXPECT_TRUE(prices.runs[1].format.autoColor);
    EXPECT_FALSE(prices.runs[1].format.underline);
    // The empty paragraph after the last mark must not stay a bullet.
    EXPECT_EQ(doc.ParagraphAt(4).format.numbering, rich::kNumberNone);
    ExpectRoundTrip(doc);
}

TEST(RtfReaderTest, ReadsNumberingLineBreaksAndUnicodeEscapes) {
    const rich::RtfReadResult result = ReadRtf(Fixture("numbered.rtf"));
    ASSERT_FALSE(result.Damaged()) << result.message;
    const Document& doc = result.document;
    // The \v is a line break within paragraph 2, not a mark, so there are four paragraphs and the
    // italic one is at index 3.
    EXPECT_EQ(Utf8(doc), "编制依据:\r国家电网公司定额\r设计图纸\v及说明书\r变电\tend");
    const ParaFormat& first = doc.ParagraphAt(1).format;
    EXPECT_EQ(first.numbering, rich::kNumberArabic);
    EXPECT_EQ(first.numberingStart, 1);
    EXPECT_EQ(first.numberingStyle, 0x200);
    EXPECT_EQ(doc.ParagraphAt(2).format, first) << "paragraph properties go on after \\par";
    EXPECT_TRUE(doc.ParagraphAt(3).runs[0].format.italic);
    ExpectRoundTrip(doc);
}

// A fragment of RTF, set into the header built in the loop, and the UTF-8 text it must read as.
struct EscapeCase {
    const char* rtf;
    const char* text;
};

TEST(RtfReaderTest, UnicodeEscapesSkipTheirFallback) {
    const EscapeCase cases[] = {
        {"\\u21464?\\u30005?", "变电"},
        {"\\uc2\\u21464\\'b1\\'e4X", "变X"},            // two escaped bytes skipped
        {"\\uc0\\u21464 X", "变X"},                     // nothing to skip
        {"\\uc1\\u21464{\\b X}Y", "变XY"},              // a group ends the skipping
        {"\\u-10179?\\u-8704?", "\xF0\x9F\x98\x80"},    // a surrogate pair
        {"\\u-10179?x", "\xEF\xBF\xBDx"},               // a high surrogate alone
        {"\\u70000?x", "\xEF\xBF\xBDx"},                // beyond 16 bits
        {"\\u0?x", "x"},                                // NUL is no character
        {"a\\'b9\\'a4b", "a工b"},                       // GB bytes under \ansicpg936
        {"\\f1 caf\\'e9", "café"},                      // Latin bytes in a charset-0 font
        {"\\~\\_\\{\\}\\\\", "\xC2\xA0\xE2\x80\x91{}\\"},
    };
    for (const EscapeCase& c : cases) {
        // Two fonts with different charsets let a case show that \'xx bytes are decoded by the
        // current font: GB under \f0, Latin under \f1. The space after the closing \f0 ends that
        // control word, so a case may begin with plain letters.
        const std::string rtf = std::string("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 "
                                            "A;}{\\f1\\fcharset0 B;}}\\f0 ") +
                                c.rtf + "}";
        const rich::RtfReadResult result = ReadRtf(rtf);
        EXPECT_EQ(Utf8(result.document), c.text) << c.rtf;
        EXPECT_FALSE(result.Damaged()) << c.rtf << ": " << result.message;
    }
}

TEST(RtfReaderTest, RawBytesAreUtf8InMemoryAndGbFromFiles) {
    const std::string utf8 = "{\\rtf1\\ansi\\ansicpg936 工程}";
    EXPECT_EQ(Utf8(ReadRtf(utf8).document), "工程");
    // Both strings declare code page 936, so only the bytes can tell the encodings apart. In GB
    // the text is B9 A4 B3 CC, which is not valid UTF-8 because B9 cannot begin a character.
    const std::string fromFile = "{\\rtf1\\ansi\\ansicpg936 " + gb::FromUtf8("工程") + "}";
    EXPECT_EQ(Utf8(ReadRtf(fromFile).document), "工程");
    // Text that is not RTF is plain text, paragraphs at any line break.
    EXPECT_EQ(Utf8(ReadRtf("a\r\nb\nc").document), "a\rb\rc");
    EXPECT_EQ(Utf8(ReadRtf(gb::FromUtf8("名称")).document), "名称");
}

// One broken input and what must be left of it. Only a part of the message is compared, so its
// wording can change around that part.
struct DamageCase {
    std::string rtf;
    std::string kept;    // text read before the damage
    std::string message; // part of the message
};

TEST(RtfReaderTest, DamagedTextKeepsWhatWasReadAndSaysWhy) {
    // How much survives depends on the damage. Groups nested too deep lose their text, but their
    // braces are still matched: after 300 closed groups, " after" is read again. A bad \' loses
    // only the escape and leaves "zz" as text, while an overlong control word goes together with
    // the space that ends it. A \bin count beyond the end of the input leaves nothing after it to
    // read.
    const DamageCase cases[] = {
        {"{\\rtf1 before" + std::string(100000, '{') + "x", "before", "nested deeper"},
        {"{\\rtf1 before" + std::string(300, '{') + "deep" + std::string(300, '}') + " after}",
         "before after", "nested deeper"},
        {"{\\rtf1 before\\bin999999 xyz}", "before", "\\bin"},
        {"{\\rtf1 before{\\b bold", "beforebold", "open groups"},
        {"{\\rtf1 a\\'zzb}", "azzb", "hexadecimal"},
        {"{\\rtf1 a\\" + std::string(40, 'q') + " b}", "ab", "longer than"},
    };
    for (const DamageCase& c : cases) {
        const rich::RtfReadResult result = ReadRtf(c.rtf);
        // The RTF is cut in the failure output because the first case is over 100000 characters
        // long.
        EXPECT_EQ(Utf8(result.document), c.kept) << c.rtf.substr(0, 40);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    }
}

TEST(RtfReaderTest, TablesAndNumbersAreBounded) {
    std::string fonts = "{\\rtf1{\\fonttbl";
    // More entries than the font table takes. The surplus is reported, and \f4999, which names one
    // of the last fonts, must not cost the text after it.
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
    fonts += "}\\f4999 x}";
    const rich::RtfReadResult manyFonts = ReadRtf(fonts);
    EXPECT_NE(manyFonts.message.find("font table"), std::string::npos);
    EXPECT_EQ(Utf8(manyFonts.document), "x");

    std::string colors = "{\\rtf1{\\colortbl ;";
    // The same for colours. The lone semicolon before the loop is entry 0, the automatic colour.
    for (int i = 0; i < 5000; ++i)
        colors += "\\red1\\green2\\blue3;";
    colors += "}\\cf4999 x}";
    EXPECT_NE(ReadRtf(colors).message.find("colour table"), std::string::npos);

    const rich::RtfReadResult huge =
        ReadRtf("{\\rtf1\\fs99999999999999999999\\li-99999999999999\\sl-2147483648\\tx5"
                "\\tx5\\tx-3 x}");
    // Numbers too large for an int end at the limits instead of wrapping round. A negative \sl
    // means exact spacing of its absolute value, and 2147483648 has no positive int, so it too
    // must end at kMaxLength. Of the tabs, the duplicate and the negative one are dropped.
    const rich::Paragraph& paragraph = huge.document.ParagraphAt(0);
    EXPECT_EQ(paragraph.runs[0].format.height, rich::kMaxHeight);
    EXPECT_EQ(paragraph.format.startIndent, -rich::kMaxLength);
    EXPECT_EQ(paragraph.format.lineSpacingRule, rich::kSpacingExactly);
    EXPECT_EQ(paragraph.format.lineSpacing, rich::kMaxLength);
    EXPECT_EQ(paragraph.format.tabs, std::vector<int>{5});

    // Raised and lowered text by more than the int range holds in twips.
    const struct {
        const char* rtf;
        int offset;
    } offsets[] = {
        {"{\\rtf1 \\up214748365 x}", rich::kMaxHeight},
        {"{\\rtf1 \\dn214748365 x}", -rich::kMaxHeight},
        {"{\\rtf1 \\dn-214748365 x}", rich::kMaxHeight},
        {"{\\rtf1 \\up-99999999999 x}", -rich::kMaxHeight},
        {"{\\rtf1 \\dn6 x}", -60},
    };
    for (const auto& c : offsets)
        EXPECT_EQ(ReadRtf(c.rtf).document.ParagraphAt(0).runs[0].format.offset, c.offset) << c.rtf;
}

TEST(RtfWriterTest, WritesGbEscapesUnderChineseFontsAndUnicodeElsewhere) {
    CharFormat song;
    CharFormat arial;
    arial.face = "Arial";
    arial.charset = 0;
    Document doc(song);
    // The same two characters go in under both fonts, so that only the charset decides how they
    // are written. The braces must be escaped, or they would open and close a group.
    doc.Append(U"工程{1}", song);
    doc.Append(U"工程\U0001F600", arial);
    const std::string rtf = WriteRtf(doc);
    EXPECT_NE(rtf.find("\\'b9\\'a4\\'b3\\'cc\\{1\\}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u24037?\\u31243?\\u-10179?\\u-8704?"), std::string::npos) << rtf;
    // The face name in the font table is escaped by the font's charset as well, which keeps the
    // whole output ASCII.
    EXPECT_NE(rtf.find("{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"), std::string::npos);
    ExpectRoundTrip(doc);
}

TEST(RtfWriterTest, RoundTripsEveryFormat) {
    CharFormat format;
    format.face = "黑体";
    format.height = 210;
    format.offset = -30;
    format.bold = format.italic = format.underline = format.strikeOut = format.protect = true;
    format.autoColor = false;
    format.color = RGB(12, 34, 56);
    ParaFormat para;
    para.alignment = rich::kAlignJustify;
    para.startIndent = 720;
    para.rightIndent = 100;
    para.offset = -360;
    para.spaceBefore = 120;
    para.spaceAfter = 60;
    para.tabs = {400, 1200};
    Document doc;
    // Semicolon, backslash and tab all need care in RTF, as they separate table entries, begin
    // control words or have a control word of their own.
    doc.Append(U"a;b\\c\td", format);
    for (const int rule : {rich::kSpacingOneAndHalf, rich::kSpacingDouble, rich::kSpacingAtLeast,
                           rich::kSpacingExactly, rich::kSpacingMultiple}) {
        para.lineSpacingRule = rule;
        // Only the rules from kSpacingAtLeast on carry an amount. The comparison relies on the
        // order of the constants, so a new rule has to be placed accordingly.
        para.lineSpacing = rule >= rich::kSpacingAtLeast ? 300 : 0;
        doc.EndParagraph(para, format);
        doc.Append(U"x", CharFormat());
    }
    for (const int numbering : {rich::kNumberBullet, rich::kNumberArabic, rich::kNumberLowerLetter,
                                rich::kNumberUpperLetter, rich::kNumberLowerRoman,
                                rich::kNumberUpperRoman}) {
        for (const int style : {0x000, 0x100, 0x200, 0x300}) {
            ParaFormat numbered;
            numbered.numbering = numbering;
            numbered.numberingStyle = style;
            numbered.numberingStart = 7;
            numbered.numberingTab = 240;
            // The round trip compares every field of the format, so a combination has to be in its
            // normal form before it goes in. Otherwise a field that normalizing changes would
            // count as a difference.
            rich::Normalize(numbered);
            doc.EndParagraph(numbered, CharFormat());
            doc.Append(U"item", CharFormat());
        }
    }
    doc.EndParagraph(ParaFormat(), CharFormat());
    ExpectRoundTrip(doc);
    // A piece carries its formats, and marks only where the range holds them: a piece ending
    // with a mark pastes as a paragraph of its own.
    for (const auto& [start, end, text] : {std::tuple{1, 4, ";b\\"}, std::tuple{1, 8, ";b\\c\td\r"},
                                           std::tuple{8, 10, "x\r"}}) {
        const Document read =
            ReadRtf(rich::WriteRtfPiece(doc, start, end), CharFormat(), rich::RtfScope::Piece)
                .document;
        // The first text fills positions 0 to 6 with its mark at 7, then "x" is at 8 and its mark
        // at 9. So 1..4 holds no mark, while 1..8 and 8..10 each end with one.
        EXPECT_EQ(Utf8(read), text);
        EXPECT_TRUE(read == doc.Extract(start, end)) << start << ".." << end;
    }
}

TEST(DocumentTest, ReplacingARangeWithWhatItHeldChangesNothing) {
    const Document original = ReadRtf(Fixture("notes.rtf")).document;
    const int length = original.Length();
    for (int start = 0; start <= length; start += 3) {
        // Ranges start at every third position and grow by seven, beginning with the empty range,
        // so they cut within paragraphs as well as across several marks. Each one works on a fresh
        // copy.
        for (int end = start; end <= length; end += 7) {
            Document doc = original;
            const Document piece = doc.Extract(start, end);
            ASSERT_EQ(piece.Length(), end - start);
            // Replacing with an empty document deletes the range and joins the paragraphs at its
            // ends. Putting the piece back must split them again with their old formats, which the
            // comparison with the original checks.
            doc.Replace(start, end, Document());
            ASSERT_EQ(doc.Length(), length - (end - start));
            doc.Replace(start, start, piece);
            ASSERT_TRUE(doc == original) << start << ".." << end;
        }
    }
}

TEST(DocumentTest, EditsAcrossParagraphsKeepTheLastParagraphsFormat) {
    Document doc;
    ParaFormat centered;
    centered.alignment = rich::kAlignCenter;
    doc.Append(U"left", CharFormat());
    doc.EndParagraph(ParaFormat(), CharFormat());
    doc.Append(U"centre", CharFormat());
    // The last paragraph has no mark in the text, so its format is set by this call instead of
    // EndParagraph.
    doc.SetLastParagraphFormats(centered, CharFormat());
    // In "left\rcentre" the mark is at 4, so 2..7 removes "ft", the mark and "ce". What is left,
    // "le" and "ntre", becomes one paragraph with the format of the second.
    doc.Replace(2, 7, Document());
    EXPECT_EQ(doc.Utf8(0, doc.Length()), "lentre");
    EXPECT_EQ(doc.ParagraphAt(0).format.alignment, rich::kAlignCenter);
    // Typed line breaks open paragraphs that continue the one they split.
    doc.Insert(3, U"\r\nx\ny", CharFormat());
    // Both \r\n and a lone \n count as one break on insertion. The third argument asks for \r\n in
    // the output instead of the single \r.
    EXPECT_EQ(doc.Utf8(0, doc.Length(), true), "len\r\nx\r\nytre");
    for (const rich::Paragraph& paragraph : doc.Paragraphs())
        EXPECT_EQ(paragraph.format.alignment, rich::kAlignCenter);
}

} // namespace
