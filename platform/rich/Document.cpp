/*
 * Keeps formatted text as a list of paragraphs, where runs cover a paragraph's characters and a
 * separate format belongs to its mark. A position counts characters across the document plus one
 * for the mark between two paragraphs, and an index of paragraph starts turns it into a paragraph
 * and offset. Edits in the middle go through Replace, for which Insert first builds a small
 * document, and the index is rebuilt afterwards; appending at the end updates it in place. The
 * remaining functions bring formats into their allowed ranges, derive list numbers and labels, and
 * convert UTF-8.
 */
#include "platform/rich/Document.h"

#include "platform/base/Utf8.h"

#include <algorithm>

namespace rich {

// ---- Runs --------------------------------------------------------------------------------------

const CharFormat& Paragraph::FormatAt(int offset) const {
    // Here at is the end of the current run, so an offset on a boundary belongs to the run after
    // it. With runs of 3 and 2 characters, offset 3 gives the second run and offset 5, the
    // paragraph's end, gives the mark's format.
    int at = 0;
    for (const Run& run : runs) {
        at += run.length;
        if (offset < at)
            return run.format;
    }
    return markFormat;
}

// Text and runs grow together, so the run lengths keep adding up to the text's length. Empty text
// adds no run, and text in the last run's format lengthens that run instead of starting another.
void AppendRun(Paragraph& paragraph, std::u32string_view text, const CharFormat& format) {
    if (text.empty())
        return;
    paragraph.text.append(text);
    const int length = static_cast<int>(text.size());
    if (!paragraph.runs.empty() && paragraph.runs.back().format == format)
        paragraph.runs.back().length += length;
    else
        paragraph.runs.push_back(Run{length, format});
}

// Makes a run boundary at the offset, so that a format can be changed from there on without
// touching what lies before. A run of 5 split at 2 becomes runs of 2 and 3 in the same format. An
// offset on a boundary or outside the text changes nothing.
void SplitRunAt(Paragraph& paragraph, int offset) {
    int at = 0;
    for (size_t i = 0; i < paragraph.runs.size(); ++i) {
        const int end = at + paragraph.runs[i].length;
        if (offset > at && offset < end) {
            Run tail{end - offset, paragraph.runs[i].format};
            paragraph.runs[i].length = offset - at;
            paragraph.runs.insert(paragraph.runs.begin() + static_cast<long>(i) + 1, std::move(tail));
            return;
        }
        if (offset <= at)
            return;
        at = end;
    }
}

// Compacts the runs in place, with out counting those kept so far. Empty runs are dropped before
// formats are compared, so equal runs on either side of one still join: lengths 2, 0 and 3, the
// outer two alike, become a single run of 5.
void MergeRuns(Paragraph& paragraph) {
    std::vector<Run>& runs = paragraph.runs;
    size_t out = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].length <= 0)
            continue;
        if (out > 0 && runs[out - 1].format == runs[i].format) {
            runs[out - 1].length += runs[i].length;
            continue;
        }
        if (out != i)
            runs[out] = std::move(runs[i]);
        ++out;
    }
    runs.resize(out);
}

namespace {

// Appends source's characters [from, to) with their formats.
void AppendPart(Paragraph& target, const Paragraph& source, int from, int to) {
    int at = 0;
    for (const Run& run : source.runs) {
        const int end = at + run.length;
        // The overlap of this run with the wanted range: a run over 4 to 9 and a range from 6 to
        // 20 give the three characters from 6 to 9. A run outside the range gives a not below b
        // and is skipped.
        const int a = std::max(at, from);
        const int b = std::min(end, to);
        if (a < b)
            AppendRun(target,
                      std::u32string_view(source.text).substr(static_cast<size_t>(a),
                                                              static_cast<size_t>(b - a)),
                      run.format);
        at = end;
    }
}

} // namespace

// ---- Document ----------------------------------------------------------------------------------

Document::Document() : Document(CharFormat()) {}

// A document has at least one paragraph, even when empty; PlaceOf and the functions that work on
// the last paragraph rely on it.
Document::Document(const CharFormat& format) {
    Paragraph paragraph;
    paragraph.markFormat = format;
    m_paragraphs.push_back(std::move(paragraph));
    Reindex();
}

// Must run after any change to paragraph lengths or their number, since positions are resolved
// through m_starts. The paragraphs "ab" and "c" start at 0 and 3, and the length is 4: the last
// paragraph's mark is not counted.
void Document::Reindex() {
    m_starts.resize(m_paragraphs.size());
    int at = 0;
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        m_starts[i] = at;
        at += m_paragraphs[i].Length() + 1;
    }
    m_length = at - 1;
}

// Positions outside the document are brought to its nearest end. The first start is 0, so the
// search finds a paragraph for any clamped position. With "ab" and "c", position 2 is the end of
// the first paragraph and 3 the beginning of the second.
Place Document::PlaceOf(int position) const {
    position = std::clamp(position, 0, m_length);
    // The last paragraph starting at or before the position.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const int index = static_cast<int>(it - m_starts.begin()) - 1;
    return Place{index, position - m_starts[static_cast<size_t>(index)]};
}

// The two ends may come in either order. A mark is added only between paragraphs, so a range
// ending at the document's end has none after its last character.
std::u32string Document::Text(int start, int end) const {
    if (start > end)
        std::swap(start, end);
    const Place first = PlaceOf(start);
    const Place last = PlaceOf(end);
    std::u32string text;
    for (int i = first.paragraph; i <= last.paragraph; ++i) {
        const Paragraph& paragraph = ParagraphAt(i);
        const int from = i == first.paragraph ? first.offset : 0;
        const int to = i == last.paragraph ? last.offset : paragraph.Length();
        text.append(paragraph.text, static_cast<size_t>(from), static_cast<size_t>(to - from));
        if (i < last.paragraph)
            text += kParagraphMark;
    }
    return text;
}

std::string Document::Utf8(int start, int end, bool crlf) const {
    std::string out;
    for (const char32_t c : Text(start, end)) {
        if (c == kParagraphMark && crlf)
            out += "\r\n";
        else
            AppendUtf8(out, c);
    }
    return out;
}

const CharFormat& Document::FormatAt(int position) const {
    const Place place = PlaceOf(position);
    return ParagraphAt(place.paragraph).FormatAt(place.offset);
}

// A paragraph taken only in part still brings its paragraph and mark formats along. An empty range
// gives one empty paragraph with the formats of the place, so the piece is a valid document too.
Document Document::Extract(int start, int end) const {
    if (start > end)
        std::swap(start, end);
    const Place first = PlaceOf(start);
    const Place last = PlaceOf(end);
    Document piece;
    piece.m_paragraphs.clear();
    for (int i = first.paragraph; i <= last.paragraph; ++i) {
        const Paragraph& source = ParagraphAt(i);
        Paragraph part;
        part.format = source.format;
        part.markFormat = source.markFormat;
        AppendPart(part, source, i == first.paragraph ? first.offset : 0,
                   i == last.paragraph ? last.offset : source.Length());
        piece.m_paragraphs.push_back(std::move(part));
    }
    piece.Reindex();
    return piece;
}

// The text before the range joins the piece's first paragraph and the text after it joins the
// last; a piece of one paragraph gets both. Putting the paragraphs "X" and "Y" over the middle of
// "abcd", from 1 to 3, gives "aX" and "Yd". The result tells the first paragraph touched, how many
// were replaced and how many took their place.
Document::Change Document::Replace(int start, int end, const Document& piece) {
    if (start > end)
        std::swap(start, end);
    const Place first = PlaceOf(start);
    const Place last = PlaceOf(end);
    const Paragraph& head = ParagraphAt(first.paragraph);
    const Paragraph& tail = ParagraphAt(last.paragraph);
    const std::vector<Paragraph>& parts = piece.m_paragraphs;

    // The paragraph the range ends in keeps its mark: what follows the range ends with it.
    std::vector<Paragraph> made;
    // The new paragraphs are built completely before m_paragraphs changes, because head and tail
    // refer into it.
    made.reserve(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        Paragraph paragraph;
        const bool isFirst = k == 0;
        const bool isLast = k + 1 == parts.size();
        if (isLast) {
            paragraph.format = tail.format;
            paragraph.markFormat = tail.markFormat;
        } else {
            // With several parts, the first new paragraph takes the piece's formats, not those of
            // the paragraph the range starts in.
            paragraph.format = parts[k].format;
            paragraph.markFormat = parts[k].markFormat;
        }
        if (isFirst)
            AppendPart(paragraph, head, 0, first.offset);
        AppendPart(paragraph, parts[k], 0, parts[k].Length());
        if (isLast)
            AppendPart(paragraph, tail, last.offset, tail.Length());
        made.push_back(std::move(paragraph));
    }
    const auto from = m_paragraphs.begin() + first.paragraph;
    const size_t replaced = static_cast<size_t>(last.paragraph - first.paragraph + 1);
    if (made.size() == replaced) {
        // Typing within paragraphs moves no others.
        std::move(made.begin(), made.end(), from);
    } else {
        m_paragraphs.erase(from, from + static_cast<long>(replaced));
        // The erase invalidates the iterator from, so the insertion point is computed anew.
        m_paragraphs.insert(m_paragraphs.begin() + first.paragraph,
                            std::make_move_iterator(made.begin()),
                            std::make_move_iterator(made.end()));
    }
    Reindex();
    return Change{first.paragraph, last.paragraph - first.paragraph + 1,
                  static_cast<int>(parts.size())};
}

// Turns the text into a piece with one paragraph more than it has line breaks and puts it in at
// the position. Text that ends in a break leaves an empty last part, so what followed the position
// moves to a paragraph of its own.
Document::Change Document::Insert(int position, std::u32string_view text,
                                  const CharFormat& format) {
    const Place place = PlaceOf(position);
    const ParaFormat& splitFormat = ParagraphAt(place.paragraph).format;
    Document piece;
    piece.m_paragraphs.clear();
    Paragraph current;
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && text[end] != U'\r' && text[end] != U'\n')
            ++end;
        AppendRun(current, text.substr(i, end - i), format);
        if (end == text.size())
            break;
        // Paragraphs ended by a break in the text look like the one being split. The last part
        // needs no formats, as Replace gives it those of the paragraph it lands in.
        current.format = splitFormat;
        current.markFormat = format;
        piece.m_paragraphs.push_back(std::move(current));
        current = Paragraph();
        // A carriage return with a line feed is one break: in "a\r\nb" the break is found at 1 and
        // reading goes on at 3.
        i = end + ((text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n') ? 2 : 1);
    }
    piece.m_paragraphs.push_back(std::move(current));
    piece.Reindex();
    return Replace(position, position, piece);
}

// Only the last paragraph grows, so no start moves and the length alone is updated. Line breaks in
// the text are not turned into paragraphs here; EndParagraph does that.
void Document::Append(std::u32string_view text, const CharFormat& format) {
    AppendRun(m_paragraphs.back(), text, format);
    m_length += static_cast<int>(text.size());
}

void Document::EndParagraph(const ParaFormat& format, const CharFormat& markFormat) {
    SetLastParagraphFormats(format, markFormat);
    m_paragraphs.emplace_back();
    m_paragraphs.back().format = format;
    m_paragraphs.back().markFormat = markFormat;
    // The old length is where the ended paragraph's mark now stands, so the new one starts just
    // after it: after a lone "ab" of length 2, it starts at 3.
    m_starts.push_back(m_length + 1);
    m_length += 1;
}

void Document::SetLastParagraphFormats(const ParaFormat& format, const CharFormat& markFormat) {
    m_paragraphs.back().format = format;
    m_paragraphs.back().markFormat = markFormat;
}

// Overwrites paragraphs in place, so their number stays as it is and the range must already exist.
// The lengths may differ, hence the new index.
void Document::RestoreParagraphs(int first, const std::vector<Paragraph>& paragraphs) {
    for (size_t k = 0; k < paragraphs.size(); ++k)
        At(first + static_cast<int>(k)) = paragraphs[k];
    Reindex();
}

std::vector<Paragraph> Document::CopyParagraphs(int first, int count) const {
    return std::vector<Paragraph>(m_paragraphs.begin() + first,
                                  m_paragraphs.begin() + first + count);
}

// ---- Formats -----------------------------------------------------------------------------------

namespace {

// Rounds to the nearest 10 twips, which is half a point, with halves going away from zero: 234
// becomes 230, 235 becomes 240 and -235 becomes -240. The limits are applied after rounding.
int HalfPoints(int twips, int low, int high) {
    const int rounded = (twips >= 0 ? twips + 5 : twips - 5) / 10 * 10;
    return std::clamp(rounded, low, high);
}

} // namespace

void Normalize(CharFormat& format) {
    format.height = HalfPoints(format.height, 10, kMaxHeight);
    format.offset = HalfPoints(format.offset, -kMaxHeight, kMaxHeight);
    // Family (\fnil .. \fdecor) and pitch (\fprq0 .. 2) are what a font table entry carries.
    int family = format.pitchAndFamily & 0xF0;
    if (family > 0x50)
        family = 0;
    int pitch = format.pitchAndFamily & 0x03;
    if (pitch > 2)
        pitch = 0;
    format.pitchAndFamily = static_cast<BYTE>(family | pitch);
    std::erase_if(format.face, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (format.face.size() > 31) {
        // The limit is 31 bytes, and the cut moves back over UTF-8 continuation bytes so that no
        // character is split. Eleven characters of three bytes are 33 bytes; byte 31 is inside the
        // eleventh, so the cut falls at 30 and ten remain.
        size_t cut = 31;
        while (cut > 0 && (static_cast<unsigned char>(format.face[cut]) & 0xC0) == 0x80)
            --cut;
        format.face.resize(cut);
    }
    // Comes after the cut, which can itself leave a space at the end.
    while (!format.face.empty() && format.face.back() == ' ')
        format.face.pop_back();
    if (format.autoColor)
        format.color = 0;
    format.color &= 0xFFFFFF;
}

void Normalize(ParaFormat& format) {
    if (format.alignment < kAlignLeft || format.alignment > kAlignJustify)
        format.alignment = kAlignLeft;
    format.startIndent = std::clamp(format.startIndent, -kMaxLength, kMaxLength);
    format.rightIndent = std::clamp(format.rightIndent, -kMaxLength, kMaxLength);
    format.offset = std::clamp(format.offset, -kMaxLength, kMaxLength);
    if (format.numbering < kNumberNone || format.numbering > kNumberUpperRoman)
        format.numbering = kNumberNone;
    // Start and style mean something only for kinds past the bullet; for others they go back to 1
    // and 0, so no leftover values remain. The tab is kept for bullets as well.
    const bool numbered = format.numbering > kNumberBullet;
    format.numberingStart = numbered ? std::clamp(format.numberingStart, 0, 32767) : 1;
    const int style = format.numberingStyle;
    format.numberingStyle =
        numbered && (style == 0x100 || style == 0x200 || style == 0x300) ? style : 0;
    format.numberingTab =
        format.numbering != kNumberNone ? std::clamp(format.numberingTab, 0, kMaxLength) : 0;
    format.spaceBefore = std::clamp(format.spaceBefore, 0, kMaxLength);
    format.spaceAfter = std::clamp(format.spaceAfter, 0, kMaxLength);
    int& rule = format.lineSpacingRule;
    int& spacing = format.lineSpacing;
    spacing = std::clamp(spacing, 0, kMaxLength);
    if (rule < kSpacingSingle || rule > kSpacingMultiple)
        rule = kSpacingSingle;
    // A multiple counts 20 to the line, so 20, 30 and 40 have rules of their own and are turned
    // into them, while 25 stays a multiple. This must come before the spacing is cleared below,
    // which depends on the final rule.
    if (rule == kSpacingMultiple && spacing >= 20 && spacing <= 40 && spacing % 10 == 0)
        rule = spacing == 20 ? kSpacingSingle : spacing == 30 ? kSpacingOneAndHalf : kSpacingDouble;
    if (rule >= kSpacingAtLeast && spacing == 0)
        rule = kSpacingSingle;
    if (rule < kSpacingAtLeast)
        spacing = 0;
    std::vector<int>& tabs = format.tabs;
    std::erase_if(tabs, [](int tab) { return tab <= 0 || tab > kMaxLength; });
    // Sorting comes first because unique drops only neighbouring duplicates, and because the cut
    // to kMaxTabStops then keeps the leftmost stops.
    std::sort(tabs.begin(), tabs.end());
    tabs.erase(std::unique(tabs.begin(), tabs.end()), tabs.end());
    if (tabs.size() > static_cast<size_t>(kMaxTabStops))
        tabs.resize(static_cast<size_t>(kMaxTabStops));
}

// ---- Numbering ---------------------------------------------------------------------------------

std::vector<int> ParagraphNumbers(const Document& document) {
    std::vector<int> numbers;
    numbers.reserve(static_cast<size_t>(document.ParagraphCount()));
    int number = 0;
    int previous = kNumberNone;
    for (const Paragraph& paragraph : document.Paragraphs()) {
        const int kind = paragraph.format.numbering;
        // A number goes on only from a paragraph of the same kind directly before; a bullet, a
        // plain paragraph or another kind breaks the list. With a start of 3, two numbered
        // paragraphs, a plain one and another numbered one give 3, 4, 0, 3.
        if (kind > kNumberBullet)
            number = previous == kind ? number + 1 : paragraph.format.numberingStart;
        numbers.push_back(kind > kNumberBullet ? number : 0);
        previous = kind;
    }
    return numbers;
}

std::string NumberingText(const ParaFormat& format, int number) {
    std::string text;
    switch (format.numbering) {
    case kNumberNone:
        return text;
    case kNumberBullet:
        return "\u2022";
    case kNumberLowerLetter:
    case kNumberUpperLetter: {
        const char base = format.numbering == kNumberLowerLetter ? 'a' : 'A';
        // Letters have no zero, hence the n - 1: 26 is "z", 27 is "aa" and 28 is "ab". The last
        // letter is found first, so letters are put in at the front.
        for (int n = std::max(number, 1); n > 0; n = (n - 1) / 26)
            text.insert(text.begin(), static_cast<char>(base + (n - 1) % 26));
        break;
    }
    case kNumberLowerRoman:
    case kNumberUpperRoman: {
        static constexpr std::pair<int, const char*> kDigits[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        // Takes the largest value that still fits until nothing is left; with pairs such as "cm"
        // in the table, 1994 becomes "mcmxciv". The digits go no further than 3999, so the number
        // is clamped.
        for (int n = std::clamp(number, 1, 3999); const auto& [value, digits] : kDigits)
            for (; n >= value; n -= value)
                text += digits;
        if (format.numbering == kNumberUpperRoman)
            for (char& c : text)
                c = static_cast<char>(c - 'a' + 'A');
        break;
    }
    default:
        text = std::to_string(number);
        break;
    }
    // Bullets have returned before this point and get no punctuation. For the number 3 the styles
    // give "3)", "(3)" and "3.", and any other value leaves the bare "3".
    switch (format.numberingStyle) {
    case 0x000:
        return text + ")";
    case 0x100:
        return "(" + text + ")";
    case 0x200:
        return text + ".";
    default:
        return text;
    }
}

// ---- Plain text --------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is room enough.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Char c = DecodeUtf8Char(text, pos);
        out.push_back(c.code);
        // Moves on by the bytes the decoder used, so the loop relies on that length being at least
        // 1.
        pos += c.length;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    // Enough for ASCII only; longer characters make the string grow.
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

} // namespace rich
