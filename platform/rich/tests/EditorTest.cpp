/*
 * Exercises the rich-text editing model without a window: masked format records, undo and redo,
 * the text limit, searching and word boundaries. Most tests load a small document into an Editor,
 * select by position, edit, and read the result back from the editor's document. Positions count
 * characters, with a paragraph mark taking one, so the expected numbers follow from the text
 * literals. Later steps of a test work on the text and formats the earlier ones left, so their
 * order matters.
 */
#include "platform/rich/Editor.h"

#include "platform/rich/RichFormat.h"
#include "platform/rich/Rtf.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using rich::CharFormat;
using rich::Document;
using rich::Editor;
using rich::ParaFormat;

CharFormat Format(bool bold, COLORREF color, const char* face, int height, bool italic = false) {
    CharFormat format;
    format.bold = bold;
    format.italic = italic;
    format.autoColor = false;
    format.color = color;
    format.face = face;
    // Arial gets a charset of its own, so a selection across "cd" and "ef" is mixed in charset as
    // well as in face.
    format.charset = std::strcmp(face, "Arial") == 0 ? 0 : 134;
    format.height = height;
    return format;
}

// "ab" bold red, "cd" red, "ef" italic blue Arial 12 pt; a mark; "gh" centred.
Document Sample() {
    // Positions: "ab" is 0 to 2, "cd" 2 to 4, "ef" 4 to 6, the mark 6, "gh" 7 to 9. The masks and
    // selections below depend on these numbers, so a change of length here shifts them all.
    Document doc;
    doc.Append(U"ab", Format(true, RGB(255, 0, 0), "宋体", 200));
    doc.Append(U"cd", Format(false, RGB(255, 0, 0), "宋体", 200));
    doc.Append(U"ef", Format(false, RGB(0, 0, 255), "Arial", 240, true));
    // The mark gets a format unlike that of its neighbours, so a reader that wrongly counted it
    // would clear bits in the range 6 to 9.
    doc.EndParagraph(ParaFormat(), Format(true, 0, "黑体", 400));
    doc.Append(U"gh", Format(false, RGB(255, 0, 0), "宋体", 200));
    ParaFormat centred;
    centred.alignment = rich::kAlignCenter;
    doc.SetLastParagraphFormats(centred, CharFormat());
    return doc;
}

// One range and what its mask must show. Bits named in neither field are not checked, which lets a
// row state just the attributes it is about.
struct MaskCase {
    int start;
    int end;
    DWORD set;     // bits that must be set
    DWORD cleared; // bits that must be cleared
};

TEST(FormatMaskTest, ABitIsClearedWhereTheSelectionIsMixed) {
    const Document doc = Sample();
    const MaskCase cases[] = {
        {0, 2, CFM_ALL & ~CFM_LINK, 0},
        {0, 4, CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_ITALIC, CFM_BOLD | CFM_WEIGHT},
        {2, 6, CFM_BOLD | CFM_UNDERLINE, CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_ITALIC | CFM_CHARSET},
        // The mark before "gh" is bold 黑体 20 pt but does not count.
        {6, 9, CFM_BOLD | CFM_COLOR | CFM_FACE | CFM_SIZE, 0},
        {4, 9, 0, CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_ITALIC},
        // A range of marks alone reads the mark.
        {6, 7, CFM_ALL & ~CFM_LINK, 0},
    };
    // For 0 to 4, "ab" is bold and "cd" is not, so the bold and weight bits must be clear, while
    // the shared red, face and size keep theirs.
    for (const MaskCase& c : cases) {
        CHARFORMAT2 record;
        rich::ReadCharFormat(doc, c.start, c.end, CharFormat(), record);
        EXPECT_EQ(record.dwMask & c.set, c.set) << c.start << ".." << c.end;
        EXPECT_EQ(record.dwMask & c.cleared, 0u) << c.start << ".." << c.end;
    }
    CHARFORMAT plain; // the short record has no weight
    rich::ReadCharFormat(doc, 0, 2, CharFormat(), plain);
    EXPECT_EQ(plain.dwMask & CFM_WEIGHT, 0u);
    EXPECT_STREQ(plain.szFaceName, "宋体");
    EXPECT_EQ(plain.yHeight, 200);
    // Sample switches the automatic colour off, so of these two effects bold alone may be set.
    EXPECT_EQ(plain.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), CFE_BOLD);

    PARAFORMAT2 para;
    // The range 3 to 8 starts in the first paragraph and ends inside the second, so both
    // paragraphs count.
    rich::ReadParaFormat(doc, 3, 8, para);
    EXPECT_EQ(para.dwMask & PFM_ALIGNMENT, 0u) << "left and centred";
    EXPECT_EQ(para.dwMask & (PFM_NUMBERING | PFM_STARTINDENT | PFM_LINESPACING),
              PFM_NUMBERING | PFM_STARTINDENT | PFM_LINESPACING);
    // An empty range still reads a paragraph, the one holding position 8, which is the centred
    // "gh".
    rich::ReadParaFormat(doc, 8, 8, para);
    EXPECT_EQ(para.dwMask & PFM_ALIGNMENT, PFM_ALIGNMENT);
    EXPECT_EQ(para.wAlignment, PFA_CENTER);
}

TEST(FormatMaskTest, SettingChangesOnlyTheMaskedAttributes) {
    Editor editor;
    editor.Load(Sample());
    editor.Select(1, 5);
    // Bold over a partly bold selection makes all of it bold; colours and faces stay.
    CHARFORMAT read;
    editor.ReadSelectionCharFormat(read);
    CHARFORMAT bold;
    bold.dwMask = CFM_BOLD;
    // Toggles as a Bold command does: a uniform selection flips, a mixed one turns bold. Here 1 to
    // 5 holds a bold "b" and plain "cde", so the mask lacks CFM_BOLD and the effect is simply
    // CFE_BOLD.
    bold.dwEffects = (read.dwMask & CFM_BOLD) ? (read.dwEffects ^ CFE_BOLD) : CFE_BOLD;
    ASSERT_TRUE(editor.SetSelectionCharFormat(bold));
    // This refers to the editor's live document, so the loops further down see the later
    // formatting through it.
    const Document& doc = editor.GetDocument();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc.FormatAt(i).bold, i < 5) << i;
    EXPECT_EQ(doc.FormatAt(4).face, "Arial");
    EXPECT_EQ(doc.FormatAt(4).color, RGB(0, 0, 255));

    // The automatic colour, and a size applied to everything including the marks.
    CHARFORMAT color;
    color.dwMask = CFM_COLOR | CFM_SIZE;
    color.dwEffects = CFE_AUTOCOLOR;
    color.yHeight = 301; // sizes are kept in whole half-points
    // Works regardless of the selection, which is still 1 to 5 at this point.
    editor.SetAllCharFormat(color);
    for (const rich::Paragraph& paragraph : doc.Paragraphs()) {
        EXPECT_TRUE(paragraph.markFormat.autoColor);
        // A half-point is 10 twips, so 301 becomes 30 half-points, or 300.
        EXPECT_EQ(paragraph.markFormat.height, 300);
        for (const rich::Run& run : paragraph.runs)
            EXPECT_TRUE(run.format.autoColor);
    }

    // Bullets with an offset, as the formatting commands apply them (mask 0x25).
    editor.Select(0, 8);
    // The selection 0 to 8 ends between "g" and "h", yet the second paragraph must change too:
    // paragraph formats apply to whole paragraphs.
    PARAFORMAT bullets;
    bullets.dwMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSET;
    bullets.wNumbering = PFN_BULLET;
    bullets.dxOffset = 360;
    editor.SetSelectionParaFormat(bullets);
    for (const rich::Paragraph& paragraph : doc.Paragraphs()) {
        EXPECT_EQ(paragraph.format.numbering, rich::kNumberBullet);
        EXPECT_EQ(paragraph.format.offset, 360);
    }
    EXPECT_EQ(doc.ParagraphAt(1).format.alignment, rich::kAlignCenter) << "not in the mask";

    // On an empty selection a character format is what is typed next.
    editor.Select(2, 2);
    CHARFORMAT italic;
    italic.dwMask = CFM_ITALIC;
    italic.dwEffects = CFE_ITALIC;
    // False because the document did not change; the format waits for the next typed text.
    EXPECT_FALSE(editor.SetSelectionCharFormat(italic));
    editor.Type(U"x");
    EXPECT_TRUE(editor.GetDocument().FormatAt(2).italic);
    EXPECT_TRUE(editor.GetDocument().FormatAt(2).bold) << "the rest from the character before";
}

TEST(EditorTest, UndoesAndRedoesTypingDeletingPastingAndFormatting) {
    Editor editor;
    editor.Load(Sample());
    // A copy, unlike the references elsewhere, because it must keep the state before the edits for
    // the comparison after undoing.
    const Document original = editor.GetDocument();
    editor.Select(2, 2);
    for (const char32_t c : std::u32string(U"工程 "))
        editor.Type(std::u32string(1, c));
    // After typing, the text is "ab工程 cdef" with the caret at 5. The two deletes go in opposite
    // directions: together they take the blank before the caret and the "c" after it, leaving
    // "ab工程def".
    editor.Delete(true);
    editor.Delete(false);
    // Replaces "ab工" with two paragraphs, "X" and "Y", which gives the "X\rY程def" expected below.
    editor.Select(0, 3);
    editor.ReplaceSelection(rich::ReadRtf("{\\rtf1 {\\b X}\\par Y}", CharFormat(),
                                          rich::RtfScope::Piece)
                                .document,
                            true);
    editor.Select(0, 4);
    PARAFORMAT right;
    right.dwMask = PFM_ALIGNMENT;
    right.wAlignment = PFA_RIGHT;
    editor.SetSelectionParaFormat(right);
    const Document edited = editor.GetDocument();
    EXPECT_EQ(edited.Utf8(0, edited.Length()), "X\rY程def\rgh");

    int steps = 0;
    while (editor.Undo())
        ++steps;
    // One step for the three typed characters, one for each of the two deletes, one for the paste
    // and one for the alignment.
    EXPECT_EQ(steps, 5) << "typing is one step";
    EXPECT_TRUE(editor.GetDocument() == original);
    // The caret returns to where it stood before the first typing.
    EXPECT_EQ(editor.Caret(), 2);
    while (editor.Redo())
        ;
    EXPECT_TRUE(editor.GetDocument() == edited);

    // An edit after undoing drops the redo; an edit that cannot be undone empties the history.
    editor.Undo();
    // The undo just before leaves a step to redo, so CanRedo turning false is the effect of this
    // typing.
    editor.Type(U"z");
    EXPECT_FALSE(editor.CanRedo());
    // The false argument makes the replacement one that cannot be undone. Older steps go as well,
    // since their positions would no longer fit the text.
    editor.ReplaceSelection(std::u32string_view(U"[#编制日期#]"), false);
    EXPECT_FALSE(editor.CanUndo());
}

TEST(EditorTest, KeepsTheTextWithinItsLimit) {
    Editor editor;
    editor.SetLimit(5);
    bool cut = false;
    // Seven characters against a limit of five: the first five go in and the flag reports the
    // loss.
    editor.Type(U"abcdefg", &cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(editor.GetDocument().Utf8(0, 5), "abcde");
    // Reset so that the second call has to set the flag itself. The text is full by then, so
    // nothing is inserted and Type returns false.
    cut = false;
    EXPECT_FALSE(editor.Type(U"x", &cut));
    EXPECT_TRUE(cut);
}

TEST(FindReplaceTest, ReplacingAFoundReferenceKeepsItsFormatting) {
    // "名称：[#Name#]" with the reference bold and red.
    Document doc;
    doc.Append(U"名称：", CharFormat());
    doc.Append(U"[#Name#]", Format(true, RGB(255, 0, 0), "宋体", 180));
    doc.Append(U" 完", CharFormat());
    Editor editor;
    editor.Load(doc);
    const int open = rich::FindText(doc, U"[#", 0, doc.Length(), true, false, true);
    // The search starts after the opening "[#", so that its "#" cannot be taken as the start of
    // the closing "#]".
    const int close = rich::FindText(doc, U"#]", open + 2, doc.Length(), true, false, true);
    ASSERT_EQ(open, 3);
    ASSERT_EQ(close, 9);
    // The reference is 8 characters long, so the selection is 3 to 11; the 2 takes in the closing
    // "#]".
    editor.Select(open, close + 2);
    editor.ReplaceSelection(std::u32string_view(U"变电站"), true);
    const Document& result = editor.GetDocument();
    EXPECT_EQ(result.Utf8(0, result.Length()), "名称：变电站 完");
    for (int i = 3; i < 6; ++i) {
        EXPECT_TRUE(result.FormatAt(i).bold);
        EXPECT_EQ(result.FormatAt(i).color, RGB(255, 0, 0));
    }
    EXPECT_FALSE(result.FormatAt(6).bold);

    struct FindCase {
        std::u32string what;
        int start;
        // Negative stands for the end of the text. In an upward search start is the higher bound
        // and end the lower one.
        int end;
        bool matchCase;
        bool wholeWord;
        bool down;
        int found;
    };
    Document text;
    text.Insert(0, U"kV 110kv KV\rkv", CharFormat());
    // In "kV 110kv KV\rkv" the pairs stand at 0, 6, 9 and 12. A whole-word search from 1 skips 6,
    // where "kv" is joined to "110", and finds 9. The upward search from 11 accepts 9 because that
    // match ends exactly at 11. The search for "\rkv" shows that a match may cross a paragraph
    // mark.
    const FindCase cases[] = {
        {U"kv", 0, -1, false, false, true, 0},   {U"kv", 1, -1, false, false, true, 6},
        {U"kv", 1, -1, true, false, true, 6},    {U"kv", 0, -1, false, true, true, 0},
        {U"kv", 1, -1, false, true, true, 9},    {U"kv", 11, 0, false, false, false, 9},
        {U"KV", 11, 0, true, false, false, 9},   {U"kV", 11, 0, true, false, false, 0},
        {U"\rkv", 0, -1, true, false, true, 11}, {U"none", 0, -1, false, false, true, -1},
    };
    for (const FindCase& c : cases) {
        const int end = c.end < 0 ? text.Length() : c.end;
        EXPECT_EQ(rich::FindText(text, c.what, c.start, end, c.matchCase, c.wholeWord, c.down),
                  c.found)
            << rich::EncodeUtf8(c.what) << " from " << c.start;
    }
}

TEST(EditorTest, WordsForTheKeyboardAndDoubleClicks) {
    Editor editor;
    Document doc;
    doc.Insert(0, U"line 110kV送电，end", CharFormat());
    editor.Load(doc);
    // The blank belongs to the word before it, so the next word starts at 5. From there digits and
    // Latin letters run together, and "110kV" ends at 10.
    EXPECT_EQ(editor.NextWord(0), 5);
    EXPECT_EQ(editor.NextWord(5), 10);
    EXPECT_EQ(editor.NextWord(10), 11) << "a Chinese character is a word";
    EXPECT_EQ(editor.PreviousWord(10), 5);
    EXPECT_EQ(editor.PreviousWord(12), 11);
    // The word at 2 includes its trailing blank, hence 0 to 5; "电" at 11 stands alone.
    EXPECT_EQ(editor.WordAt(2), (std::pair{0, 5}));
    EXPECT_EQ(editor.WordAt(11), (std::pair{11, 12}));
}

} // namespace
