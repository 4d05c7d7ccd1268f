// The rich-text document: paragraphs of formatted runs.
//
// Positions count characters (Unicode code points) of the story, in which every paragraph but the
// last ends with its paragraph mark, one character ('\r' in text taken out). A soft line break
// inside a paragraph is U+000B, a tab '\t'. Every character has a character format and every
// paragraph a paragraph format; the mark carries a character format too (what is typed into an
// empty paragraph takes it). Lengths are in twips (1/1440 inch) as stored in RTF.
//
// A piece taken out with Extract is itself a Document: its paragraphs but the last end with their
// marks and keep their paragraph formats; its last paragraph is open. Replace puts such a piece in
// place of a range, so Replace(a, b, Extract(a, b)) changes nothing, and an edit is undone by
// putting back what it took out.
#pragma once

#include "platform/base/Types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rich {

// Paragraph mark and soft line break as they appear in text taken out of a document.
constexpr char32_t kParagraphMark = U'\r';
constexpr char32_t kLineBreak = U'\v';

struct CharFormat {
    std::string face = "宋体";
    BYTE charset = 134; // GB2312_CHARSET
    BYTE pitchAndFamily = 0;
    int height = 180; // twips
    int offset = 0;   // twips above the baseline (negative: below)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool protect = false;
    bool autoColor = true; // drawn in the window text colour
    COLORREF color = 0;    // when not autoColor

    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// Paragraph alignment and numbering kinds, as the rich-edit control numbers them.
enum : int { kAlignLeft = 1, kAlignRight = 2, kAlignCenter = 3, kAlignJustify = 4 };
enum : int {
    kNumberNone = 0,
    kNumberBullet = 1,
    kNumberArabic = 2,
    kNumberLowerLetter = 3,
    kNumberUpperLetter = 4,
    kNumberLowerRoman = 5,
    kNumberUpperRoman = 6,
};
// Line spacing rules: single, one and a half, double, at least / exactly lineSpacing twips,
// lineSpacing / 20 lines.
enum : int {
    kSpacingSingle = 0,
    kSpacingOneAndHalf = 1,
    kSpacingDouble = 2,
    kSpacingAtLeast = 3,
    kSpacingExactly = 4,
    kSpacingMultiple = 5,
};
constexpr int kMaxTabStops = 32;

struct ParaFormat {
    int alignment = kAlignLeft;
    int startIndent = 0; // the first line's indent
    int rightIndent = 0;
    int offset = 0; // the other lines' indent relative to the first line
    int numbering = kNumberNone;
    int numberingStart = 1;
    int numberingStyle = 0; // 0x000 "1)", 0x100 "(1)", 0x200 "1.", 0x300 "1", 0x400 no number
    int numberingTab = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    int lineSpacingRule = kSpacingSingle;
    std::vector<int> tabs; // ascending, at most kMaxTabStops

    friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

struct Run {
    int length = 0;
    CharFormat format;

    friend bool operator==(const Run&, const Run&) = default;
};

struct Paragraph {
    std::u32string text;   // without the mark
    std::vector<Run> runs; // cover text exactly; neighbours differ in format
    ParaFormat format;
    CharFormat markFormat;

    int Length() const { return static_cast<int>(text.size()); }
    // The format of the character at offset (the mark's at the end).
    const CharFormat& FormatAt(int offset) const;
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

// Where a position falls: a paragraph and the offset in it (its length for the mark).
struct Place {
    int paragraph = 0;
    int offset = 0;
};

class Document {
public:
    // One empty paragraph whose mark has the given format.
    Document();
    explicit Document(const CharFormat& format);

    // Characters, marks between paragraphs included (the last paragraph has none).
    int Length() const { return m_length; }
    bool Empty() const { return m_length == 0; }
    int ParagraphCount() const { return static_cast<int>(m_paragraphs.size()); }
    const Paragraph& ParagraphAt(int index) const { return m_paragraphs[static_cast<size_t>(index)]; }
    const std::vector<Paragraph>& Paragraphs() const { return m_paragraphs; }
    int ParagraphStart(int index) const { return m_starts[static_cast<size_t>(index)]; }
    // The place of a position clamped into 0..Length().
    Place PlaceOf(int position) const;
    int PositionOf(Place place) const { return ParagraphStart(place.paragraph) + place.offset; }

    // The characters of a range (clamped), marks as kParagraphMark.
    std::u32string Text(int start, int end) const;
    std::u32string Text() const { return Text(0, m_length); }
    // The same as UTF-8; with crlf each mark is "\r\n" instead of "\r".
    std::string Utf8(int start, int end, bool crlf = false) const;
    // The format of the character at the position (the mark's at a paragraph's end).
    const CharFormat& FormatAt(int position) const;

    // A copy of the range [start, end) (clamped) as a piece.
    Document Extract(int start, int end) const;
    // Puts the piece in place of the range [start, end) (clamped). Returns the paragraphs that
    // changed: from first, oldCount of them became newCount.
    struct Change {
        int first = 0;
        int oldCount = 0;
        int newCount = 0;
    };
    Change Replace(int start, int end, const Document& piece);
    // Inserts plain text in the format; marks (and "\r\n", "\n") open new paragraphs with the
    // paragraph format of the one they split.
    Change Insert(int position, std::u32string_view text, const CharFormat& format);

    // Building, as readers do: text goes to the last paragraph; EndParagraph gives it its formats
    // and opens the next one.
    void Append(std::u32string_view text, const CharFormat& format);
    void EndParagraph(const ParaFormat& format, const CharFormat& markFormat);
    // Formats of the last (open) paragraph.
    void SetLastParagraphFormats(const ParaFormat& format, const CharFormat& markFormat);

    // Formatting: every character of [start, end) and the marks in it, and the last paragraph's
    // mark when end reaches the end of the story. Returns the changed paragraphs.
    template <class Edit> Change EditCharFormats(int start, int end, Edit edit);
    // Every paragraph the range touches (at least the one holding start).
    template <class Edit> Change EditParaFormats(int start, int end, Edit edit);
    // The paragraphs [first, first + count) replaced by others of the same text (undoing a format
    // edit).
    void RestoreParagraphs(int first, const std::vector<Paragraph>& paragraphs);
    std::vector<Paragraph> CopyParagraphs(int first, int count) const;

    friend bool operator==(const Document& a, const Document& b) {
        return a.m_paragraphs == b.m_paragraphs;
    }

private:
    void Reindex();
    Paragraph& At(int index) { return m_paragraphs[static_cast<size_t>(index)]; }
    template <class Edit> void EditRunFormats(Paragraph& paragraph, int from, int to, Edit& edit);

    std::vector<Paragraph> m_paragraphs;
    std::vector<int> m_starts;
    int m_length = 0;
};

// Formats as documents keep them: heights and offsets in whole half-points, lengths, counts and
// kinds within the ranges RTF and the control carry, face names of at most 31 bytes. Readers and
// setters pass every format through these, so what is written reads back the same.
void Normalize(CharFormat& format);
void Normalize(ParaFormat& format);
constexpr int kMaxLength = 31680; // twips: 22 inches
constexpr int kMaxHeight = 16380; // twips: 819 points

// The number each paragraph shows (0 for those without a number): a numbered paragraph goes on
// from the paragraph before it when that one is numbered the same way, else starts at its
// numberingStart.
std::vector<int> ParagraphNumbers(const Document& document);
// What a numbered or bulleted paragraph shows before its text: a bullet, or its number in its
// kind and style ("3.", "(c)", "iv)"); empty without numbering.
std::string NumberingText(const ParaFormat& format, int number);

// Runs of a paragraph: appending text in a format joins the last run when the format is the same.
void AppendRun(Paragraph& paragraph, std::u32string_view text, const CharFormat& format);
// Splits runs so that a run boundary falls at offset.
void SplitRunAt(Paragraph& paragraph, int offset);
// Joins neighbouring runs of the same format.
void MergeRuns(Paragraph& paragraph);

// Plain text in and out: "\r\n", "\n" and "\r" end paragraphs, U+000B is a line break.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// ---- Templates -----------------------------------------------------------------------------

template <class Edit> void Document::EditRunFormats(Paragraph& paragraph, int from, int to, Edit& edit) {
    if (from >= to)
        return;
    SplitRunAt(paragraph, from);
    SplitRunAt(paragraph, to);
    int at = 0;
    for (Run& run : paragraph.runs) {
        if (at >= from && at < to)
            edit(run.format);
        at += run.length;
    }
    MergeRuns(paragraph);
}

template <class Edit> Document::Change Document::EditCharFormats(int start, int end, Edit edit) {
    if (start > end)
        std::swap(start, end);
    const Place first = PlaceOf(start);
    const Place last = PlaceOf(end);
    for (int i = first.paragraph; i <= last.paragraph; ++i) {
        Paragraph& paragraph = At(i);
        const int from = i == first.paragraph ? first.offset : 0;
        const int to = i == last.paragraph ? last.offset : paragraph.Length();
        EditRunFormats(paragraph, from, to, edit);
        const bool markInside = i < last.paragraph || (i == ParagraphCount() - 1 && end >= m_length);
        if (markInside && (start < end || m_length == 0))
            edit(paragraph.markFormat);
    }
    return Change{first.paragraph, last.paragraph - first.paragraph + 1,
                  last.paragraph - first.paragraph + 1};
}

template <class Edit> Document::Change Document::EditParaFormats(int start, int end, Edit edit) {
    if (start > end)
        std::swap(start, end);
    const Place first = PlaceOf(start);
    const Place last = PlaceOf(end);
    for (int i = first.paragraph; i <= last.paragraph; ++i)
        edit(At(i).format);
    return Change{first.paragraph, last.paragraph - first.paragraph + 1,
                  last.paragraph - first.paragraph + 1};
}

} // namespace rich
