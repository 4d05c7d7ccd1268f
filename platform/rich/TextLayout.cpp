/*
 * Turns a document into lines for a given width and resolution, then answers caret, hit-test and
 * scrolling questions about them and draws them on a device context. Each paragraph is laid out by
 * itself, in offsets and heights counted from its own start; running totals over the paragraphs
 * then turn these into document positions, tops and line numbers. A full build must come first.
 * After an edit only the changed paragraphs and those whose number moved are laid out again, but
 * the totals are made anew, since later paragraphs shift. Searches by position, height or line
 * index pick the paragraph in those totals first and the line inside it second.
 */
#include "platform/rich/TextLayout.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/LineBreaking.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextMeasurer.h"

#include <algorithm>
#include <climits>

namespace rich {

// Rounds to the nearest unit, halves away from zero, so negative offsets mirror positive ones. At
// 96 dpi, 8 twips give (768 + 720) / 1440 = 1 and 7 twips give 0.
int TwipsToUnits(int twips, int dpi) {
    const long long scaled = static_cast<long long>(twips) * dpi;
    return static_cast<int>((scaled >= 0 ? scaled + 720 : scaled - 720) / 1440);
}

// The inverse of TwipsToUnits up to rounding: 48 units at 96 dpi give (69120 + 48) / 96 = 720. The
// result is clamped because a large unit count times 1440 can leave the range of int.
int UnitsToTwips(int units, int dpi) {
    if (dpi <= 0)
        return 0;
    const long long scaled = static_cast<long long>(units) * 1440;
    return static_cast<int>(std::clamp<long long>((scaled >= 0 ? scaled + dpi / 2 : scaled - dpi / 2) / dpi,
                                                  INT_MIN, INT_MAX));
}

namespace {

constexpr int kDefaultTab = 720; // twips between default tab stops

// A stretch of a line that is drawn in one font; first and end are half-open. The format field is
// an index into ParagraphLayout::fonts, not a character format.
struct Piece {
    int first = 0; // offsets in the paragraph
    int end = 0;
    int format = 0;
};

struct LineBox {
    int first = 0; // offsets in the paragraph
    int end = 0;
    // Where the following line starts. It equals end after a wrap and is end + 1 after a line
    // break or at the paragraph's end, and other code tells a wrap from a real end by comparing
    // the two.
    int next = 0;
    int top = 0; // from the paragraph's top
    int height = 0;
    int baseline = 0;
    // Has end - first + 1 entries, so an empty line still has one and front() and back() are
    // valid.
    std::vector<int> xs; // x before each character of [first, end], and after the last
    std::vector<Piece> pieces;
};

struct Font {
    CharFormat format;
    gdi::TextFont text;
    gdi::FontMetrics metrics;
    int shift = 0; // raised by, in units
};

// Keeps its own copy of the text and fonts, so drawing and hit-testing need no document. The
// number is kept so that Update can see when renumbering makes the marker stale.
struct ParagraphLayout {
    int number = 0; // the paragraph's number when it was laid out
    std::u32string text;
    std::vector<LineBox> lines;
    std::vector<Font> fonts;
    std::string marker;
    // Index into fonts, or -1 when the paragraph has no marker.
    int markerFont = -1;
    int markerX = 0;
    int height = 0;
    int width = 0;
};

// Holds a reference to the layout's font list and adds to it. Fonts are passed around as indices
// because adding one may move the list in memory.
class FontTable {
public:
    FontTable(std::vector<Font>& fonts, int dpiX, int dpiY)
        : m_fonts(fonts), m_dpiX(dpiX), m_dpiY(dpiY),
          m_measurer(gdi::CurrentTextMeasurer()) {}

    // Returns the index of an equal format if there is one, so each distinct format is measured
    // and stored once per paragraph.
    int Add(const CharFormat& format) {
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i].format == format)
                return static_cast<int>(i);
        Font font;
        font.format = format;
        font.text.face = format.face;
        // At least 1, because GDI takes a font height of 0 as a request for a default size.
        font.text.emHeight = std::max(1, TwipsToUnits(format.height, m_dpiY));
        font.text.weight = format.bold ? 700 : 400;
        font.text.italic = format.italic;
        font.text.underline = format.underline;
        font.text.strikeOut = format.strikeOut;
        font.text.charset = format.charset;
        // Font height follows the vertical resolution; this ratio carries the horizontal one into
        // the widths when the two differ. Build keeps both at 1 or more, so the division is
        // defined.
        font.text.widthScale = static_cast<double>(m_dpiX) / m_dpiY;
        font.metrics = m_measurer->Metrics(font.text);
        font.shift = TwipsToUnits(format.offset, m_dpiY);
        m_fonts.push_back(std::move(font));
        return static_cast<int>(m_fonts.size()) - 1;
    }

    // The width of each character.
    void Widths(int font, std::u32string_view text, int* widths) {
        const std::string utf8 = EncodeUtf8(text);
        m_measurer->Advances(m_fonts[static_cast<size_t>(font)].text, utf8, m_positions);
        // The measured positions are running totals, so each width is the difference from the one
        // before: 5, 12, 20 become 5, 7, 8. Taking differences keeps the sum equal to the measured
        // total. Characters without a position keep the value the caller put there, which is 0 for
        // both callers.
        int previous = 0;
        for (size_t i = 0; i < text.size() && i < m_positions.size(); ++i) {
            widths[i] = m_positions[i] - previous;
            previous = m_positions[i];
        }
    }

    int Width(int font, std::u32string_view text) {
        std::vector<int> widths(text.size(), 0);
        Widths(font, text, widths.data());
        int total = 0;
        for (const int width : widths)
            total += width;
        return total;
    }

private:
    std::vector<Font>& m_fonts;
    int m_dpiX;
    int m_dpiY;
    std::shared_ptr<gdi::TextMeasurer> m_measurer;
    std::vector<int> m_positions;
};

bool IsBlank(char32_t c) {
    return gdi::IsBreakingBlank(c);
}

// Lays out one paragraph and is good for one Build, which moves the result out. It keeps a
// reference to the paragraph, which must outlive it.
class ParagraphBuilder {
public:
    ParagraphBuilder(const Paragraph& paragraph, const std::string& marker, int width, int dpiX,
                     int dpiY)
        : m_paragraph(paragraph), m_width(width), m_dpiX(dpiX), m_dpiY(dpiY),
          m_fonts(m_layout.fonts, dpiX, dpiY) {
        m_layout.marker = marker;
        m_layout.text = paragraph.text;
    }

    // Fonts and widths come first, because the indents need the marker's font and line breaking
    // needs both widths and indents. Each line is then broken, aligned, cut into pieces and
    // measured.
    ParagraphLayout Build() {
        const std::u32string& text = m_paragraph.text;
        const int n = static_cast<int>(text.size());
        m_widths.assign(text.size(), 0);
        m_fontOf.assign(text.size(), 0);
        int at = 0;
        // The runs cover the text in order, so the running offset gives each run its slice of the
        // widths and font indices.
        for (const Run& run : m_paragraph.runs) {
            const int font = m_fonts.Add(run.format);
            m_fonts.Widths(font, std::u32string_view(text).substr(static_cast<size_t>(at),
                                                                  static_cast<size_t>(run.length)),
                           m_widths.data() + at);
            std::fill(m_fontOf.begin() + at, m_fontOf.begin() + at + run.length, font);
            at += run.length;
        }
        // The paragraph mark's font gives an empty last line its height, and the marker its look
        // when there are no runs.
        m_markFont = m_fonts.Add(m_paragraph.markFormat);
        Indents();

        int top = 0;
        int start = 0;
        // Runs at least once, so an empty paragraph still gets a line for the caret. Text ending
        // in a line break also gets an empty last line: for three characters ending in a break,
        // the first line has next = 3, which is not past n, so another line starts at 3 and ends
        // with next = 4.
        do {
            LineBox line = BreakLine(start);
            const bool first = start == 0;
            const bool last = line.next > n;
            Align(line, last);
            Pieces(line);
            Measure(line, first, last);
            line.top = top;
            top += line.height;
            // Read after Align, so the shift of centred or right-aligned lines counts towards the
            // width.
            m_layout.width = std::max(m_layout.width, line.xs.back());
            start = line.next;
            m_layout.lines.push_back(std::move(line));
        } while (start <= n);
        m_layout.height = top;
        return std::move(m_layout);
    }

private:
    int Units(int twips) const { return TwipsToUnits(twips, m_dpiX); }

    // Without a marker, the first line starts at the start indent and the others at start indent
    // plus offset: 360 and 360 twips at 96 dpi give 24 and 48. With a marker, the marker takes the
    // start indent and the text of all lines starts at one common x behind it. Negative results
    // become 0.
    void Indents() {
        const ParaFormat& format = m_paragraph.format;
        const int start = std::max(0, Units(format.startIndent));
        m_firstIndent = start;
        m_restIndent = std::max(0, Units(format.startIndent + format.offset));
        m_right = std::max(0, Units(format.rightIndent));
        if (m_layout.marker.empty())
            return;
        m_layout.markerFont = m_paragraph.runs.empty() ? m_markFont : m_fontOf[0];
        const int markerWidth =
            m_fonts.Width(m_layout.markerFont, DecodeUtf8(m_layout.marker));
        const int gap = static_cast<int>(m_layout.fonts[static_cast<size_t>(m_layout.markerFont)]
                                             .text.emHeight /
                                         2);
        // The widest of the offset, the numbering tab and the marker with half an em after it, so
        // a long number pushes the text right instead of running into it.
        const int space = std::max({Units(format.offset), Units(format.numberingTab),
                                    markerWidth + gap});
        m_layout.markerX = start;
        m_firstIndent = m_restIndent = start + space;
    }

    // Takes the first stop beyond x, which relies on the tabs being in ascending order, and then
    // falls back to multiples of the default step. At 96 dpi the step is 48, so x = 50 goes to (50
    // / 48 + 1) * 48 = 96. The result is always greater than x, so a tab has some width. Stops
    // count from the layout's left edge, not from the indent.
    int NextTab(int x) const {
        for (const int tab : m_paragraph.format.tabs) {
            const int stop = Units(tab);
            if (stop > x)
                return stop;
        }
        const int step = std::max(1, Units(kDefaultTab));
        return (x / step + 1) * step;
    }

    // Fills in the offsets and x positions of the line beginning at start; Build goes on from its
    // next. Each call that leaves text behind consumes at least one character, which is what ends
    // Build's loop.
    LineBox BreakLine(int start) {
        const std::u32string& text = m_paragraph.text;
        const int n = static_cast<int>(text.size());
        LineBox line;
        line.first = start;
        // Only the paragraph's very first line has the first indent; a line after a line break is
        // indented like a wrapped one.
        const int indent = start == 0 ? m_firstIndent : m_restIndent;
        const bool wrap = m_width > 0;
        // A width of 0 or less means no wrapping. Otherwise at least one unit is left even when
        // the indents take up the whole width.
        const int right = wrap ? std::max(indent + 1, m_width - m_right) : INT_MAX;
        int x = indent;
        for (int i = start; i < n; ++i) {
            const char32_t c = text[static_cast<size_t>(i)];
            // The break character is in no line's range; it lies between end and next, which gives
            // the position before it a place at this line's end.
            if (c == kLineBreak) {
                line.xs.push_back(x);
                line.end = i;
                line.next = i + 1;
                return line;
            }
            // A tab's width depends on where it falls, so its measured width is ignored.
            const int width = c == U'\t' ? NextTab(x) - x : m_widths[static_cast<size_t>(i)];
            // Blanks may run past the right edge and so do not start a new line by themselves.
            // Requiring i > start keeps one character on the line even if it is too wide.
            if (wrap && i > start && x + width > right && !IsBlank(c)) {
                // Steps back from the character that does not fit to the nearest place where a
                // break is allowed.
                int at = i;
                while (at > start &&
                       !gdi::CanBreakBetween(text[static_cast<size_t>(at) - 1],
                                             text[static_cast<size_t>(at)]))
                    --at;
                if (at == start)
                    at = i; // a word longer than the line breaks between characters
                // So far xs has one entry for each character from start up to i, without i itself.
                // Going back to at keeps the entries before it plus its own x as the line's end:
                // with start 0, i = 7 and at = 4, seven entries are cut to five. When at is i,
                // that last entry is still to be added.
                if (at < i)
                    line.xs.resize(static_cast<size_t>(at - start) + 1);
                else
                    line.xs.push_back(x);
                line.end = at;
                line.next = at;
                return line;
            }
            line.xs.push_back(x);
            x += width;
        }
        line.xs.push_back(x);
        line.end = n;
        // One past the text, counting the paragraph mark as a position; Build recognises the last
        // line by it.
        line.next = n + 1;
        return line;
    }

    // The right end of the line's text, blanks at its end left out.
    int TextRight(const LineBox& line) const {
        for (int i = line.end; i > line.first; --i)
            if (!IsBlank(m_paragraph.text[static_cast<size_t>(i) - 1]))
                return line.xs[static_cast<size_t>(i - line.first)];
        // A line that is empty or all blanks ends where it starts.
        return line.xs.front();
    }

    // Moves the x positions only; offsets stay as they are, so caret, hit-testing and drawing all
    // follow. Blanks at the line's end are left out of the free room and may hang over the right
    // edge.
    void Align(LineBox& line, bool lastOfParagraph) {
        if (m_width <= 0)
            return;
        const int alignment = m_paragraph.format.alignment;
        const int right = m_width - m_right;
        const int room = right - TextRight(line);
        if (room <= 0)
            return;
        if (alignment == kAlignRight || alignment == kAlignCenter) {
            const int shift = alignment == kAlignRight ? room : room / 2;
            for (int& x : line.xs)
                x += shift;
            return;
        }
        const bool brokenHere = line.end == line.next; // the paragraph goes on after a wrap
        if (alignment != kAlignJustify || lastOfParagraph || !brokenHere)
            return;
        // Justified: the room is shared by the blanks between words.
        int last = line.end;
        // Blanks at the end get no share, or the last word would not reach the right edge.
        while (last > line.first && IsBlank(m_paragraph.text[static_cast<size_t>(last) - 1]))
            --last;
        int gaps = 0;
        for (int i = line.first; i < last; ++i)
            gaps += m_paragraph.text[static_cast<size_t>(i)] == U' ';
        if (gaps == 0)
            return;
        // The shift is worked out from the total each time, so rounding does not add up: a room of
        // 10 over 3 gaps gives shifts of 3, 6 and 10, and the last word gets the full room.
        int shift = 0;
        int seen = 0;
        for (int i = line.first; i <= line.end; ++i) {
            line.xs[static_cast<size_t>(i - line.first)] += shift;
            if (i < last && m_paragraph.text[static_cast<size_t>(i)] == U' ') {
                ++seen;
                shift = room * seen / gaps;
            }
        }
    }

    // Cuts the line where the font changes and at tabs, which are not drawn because the x
    // positions already hold their gap. In justified paragraphs it also cuts after each space,
    // since text drawn in one call would not know of the widened spaces.
    void Pieces(LineBox& line) {
        const std::u32string& text = m_paragraph.text;
        const bool splitAtBlanks = m_paragraph.format.alignment == kAlignJustify;
        Piece piece;
        bool open = false;
        for (int i = line.first; i < line.end; ++i) {
            const char32_t c = text[static_cast<size_t>(i)];
            const int font = m_fontOf[static_cast<size_t>(i)];
            if (open && (font != piece.format || c == U'\t')) {
                line.pieces.push_back(piece);
                open = false;
            }
            if (c == U'\t')
                continue;
            if (!open) {
                piece = Piece{i, i, font};
                open = true;
            }
            piece.end = i + 1;
            if (splitAtBlanks && c == U' ') {
                line.pieces.push_back(piece);
                open = false;
            }
        }
        if (open)
            line.pieces.push_back(piece);
    }

    // Finds the line's height and baseline from the fonts on it, then applies line spacing and the
    // space around the paragraph.
    void Measure(LineBox& line, bool first, bool last) {
        int ascent = 0;
        int descent = 0;
        const auto include = [&](int font) {
            const Font& f = m_layout.fonts[static_cast<size_t>(font)];
            // Raised text reaches higher and hangs less low, so the shift is added to the ascent
            // and taken from the descent.
            ascent = std::max(ascent, f.metrics.ascent + f.shift);
            descent = std::max(descent, f.metrics.descent - f.shift);
        };
        for (int i = line.first; i < line.end; ++i)
            include(m_fontOf[static_cast<size_t>(i)]);
        // An empty line has no characters to measure, so it takes the font of the line break that
        // ends it or, at the paragraph's end, that of the paragraph mark.
        if (line.first == line.end)
            include(line.end < m_paragraph.Length() ? m_fontOf[static_cast<size_t>(line.end)]
                                                    : m_markFont);
        if (first && m_layout.markerFont >= 0)
            include(m_layout.markerFont);
        const ParaFormat& format = m_paragraph.format;
        const int natural = ascent + descent;
        // This conversion serves the at-least and exact rules, where the spacing is in twips.
        const int spacing = TwipsToUnits(format.lineSpacing, m_dpiY);
        int height = natural;
        switch (format.lineSpacingRule) {
        case kSpacingOneAndHalf:
            height = natural * 3 / 2;
            break;
        case kSpacingDouble:
            height = natural * 2;
            break;
        case kSpacingAtLeast:
            height = std::max(natural, spacing);
            break;
        case kSpacingExactly:
            height = spacing;
            break;
        case kSpacingMultiple:
            // Here the spacing is in twentieths of a line, not twips: a value of 30 makes a
            // natural height of 20 into 20 * 30 / 20 = 30.
            height = static_cast<int>(static_cast<long long>(natural) * format.lineSpacing / 20);
            break;
        default:
            break;
        }
        // Set from the ascent alone, so extra line spacing falls below the text; only the space
        // before the paragraph pushes the baseline down.
        line.baseline = ascent;
        if (first) {
            const int before = TwipsToUnits(format.spaceBefore, m_dpiY);
            line.baseline += before;
            height += before;
        }
        if (last)
            height += TwipsToUnits(format.spaceAfter, m_dpiY);
        // Never negative, so tops do not decrease from line to line, which the searches by height
        // depend on.
        line.height = std::max(0, height);
    }

    const Paragraph& m_paragraph;
    int m_width;
    int m_dpiX;
    int m_dpiY;
    // Declared before m_fonts, which is constructed with a reference to this layout's font list.
    ParagraphLayout m_layout;
    FontTable m_fonts;
    std::vector<int> m_widths;
    // For each character, the index of its font in m_layout.fonts.
    std::vector<int> m_fontOf;
    int m_markFont = 0;
    int m_firstIndent = 0;
    int m_restIndent = 0;
    int m_right = 0;
};

// Fonts made for one drawing call, by format.
class DrawingFonts {
public:
    explicit DrawingFonts(HDC dc) : m_dc(dc) {}
    // The context's own font goes back first, because a GDI font must not be deleted while it is
    // selected.
    ~DrawingFonts() {
        if (m_previous)
            SelectObject(m_dc, m_previous);
        for (auto& [font, handle] : m_made)
            DeleteObject(handle);
    }
    // A copy would delete the same font handles a second time.
    DrawingFonts(const DrawingFonts&) = delete;
    DrawingFonts& operator=(const DrawingFonts&) = delete;

    void Select(const Font& font) {
        HFONT handle = nullptr;
        for (auto& [made, h] : m_made)
            if (made == font.text)
                handle = h;
        if (!handle) {
            LOGFONT logFont;
            // A negative height asks GDI for the em height; a positive one would mean the cell
            // height with its internal leading.
            logFont.lfHeight = -static_cast<LONG>(font.text.emHeight);
            logFont.lfWeight = font.text.weight;
            logFont.lfItalic = font.text.italic;
            logFont.lfUnderline = font.text.underline;
            logFont.lfStrikeOut = font.text.strikeOut;
            logFont.lfCharSet = static_cast<BYTE>(font.text.charset);
            gdi::SetFaceName(logFont, font.text.face.c_str());
            handle = CreateFontIndirect(&logFont);
            m_made.emplace_back(font.text, handle);
        }
        HGDIOBJ previous = SelectObject(m_dc, handle);
        // Only the first selection returns the font the context came with; later ones return fonts
        // made here.
        if (!m_previous)
            m_previous = previous;
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous = nullptr;
    std::vector<std::pair<gdi::TextFont, HFONT>> m_made;
};

} // namespace

struct TextLayout::Impl {
    int width = 0;
    int dpiX = 96;
    int dpiY = 96;
    std::vector<ParagraphLayout> paragraphs;
    // This and the next two tables run parallel to paragraphs and are valid only after Reindex,
    // which has to follow every change to paragraphs.
    std::vector<int> starts;     // positions where paragraphs start
    std::vector<int> tops;       // of paragraphs
    std::vector<int> lineStarts; // index of each paragraph's first line
    int height = 0;
    int lineCount = 0;

    ParagraphLayout LayOut(const Document& document, int index, int number) const {
        const Paragraph& paragraph = document.ParagraphAt(index);
        ParagraphLayout layout =
            ParagraphBuilder(paragraph, NumberingText(paragraph.format, number), width, dpiX, dpiY)
                .Build();
        layout.number = number;
        return layout;
    }

    void Reindex(const Document& document) {
        const size_t count = paragraphs.size();
        starts.resize(count);
        tops.resize(count);
        lineStarts.resize(count);
        int top = 0;
        int lines = 0;
        for (size_t i = 0; i < count; ++i) {
            starts[i] = document.ParagraphStart(static_cast<int>(i));
            tops[i] = top;
            lineStarts[i] = lines;
            top += paragraphs[i].height;
            lines += static_cast<int>(paragraphs[i].lines.size());
        }
        height = top;
        lineCount = lines;
    }

    // The paragraph and its line of a line index.
    std::pair<int, int> Locate(int index) const {
        // An index out of range goes to the first or last line. There must be at least one
        // paragraph.
        index = std::clamp(index, 0, std::max(0, lineCount - 1));
        const auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), index);
        const int paragraph = static_cast<int>(it - lineStarts.begin()) - 1;
        return {paragraph, index - lineStarts[static_cast<size_t>(paragraph)]};
    }

    const LineBox& LineData(int index) const {
        const auto [paragraph, line] = Locate(index);
        return paragraphs[static_cast<size_t>(paragraph)].lines[static_cast<size_t>(line)];
    }
};

TextLayout::TextLayout() : m_impl(std::make_unique<Impl>()) {}
TextLayout::~TextLayout() = default;
// A moved-from layout has lost its Impl and may only be assigned to or destroyed.
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

void TextLayout::Build(const Document& document, int width, int dpiX, int dpiY) {
    Impl& impl = *m_impl;
    impl.width = width;
    impl.dpiX = std::max(1, dpiX);
    impl.dpiY = std::max(1, dpiY);
    // Numbers are worked out over the whole document, since a paragraph's number can depend on
    // those before it.
    const std::vector<int> numbers = ParagraphNumbers(document);
    impl.paragraphs.clear();
    impl.paragraphs.reserve(static_cast<size_t>(document.ParagraphCount()));
    for (int i = 0; i < document.ParagraphCount(); ++i)
        impl.paragraphs.push_back(impl.LayOut(document, i, numbers[static_cast<size_t>(i)]));
    impl.Reindex(document);
}

// Expects the document as it is after the edit: oldCount layouts from change.first on are replaced
// by newCount new ones. Width and resolution stay those of the last Build, which is also what
// happens when the change does not fit the layouts held.
void TextLayout::Update(const Document& document, const Document::Change& change) {
    Impl& impl = *m_impl;
    if (impl.paragraphs.empty() ||
        change.first + change.oldCount > static_cast<int>(impl.paragraphs.size())) {
        Build(document, impl.width, impl.dpiX, impl.dpiY);
        return;
    }
    const std::vector<int> numbers = ParagraphNumbers(document);
    std::vector<ParagraphLayout> made;
    for (int i = 0; i < change.newCount; ++i)
        made.push_back(impl.LayOut(document, change.first + i,
                                   numbers[static_cast<size_t>(change.first + i)]));
    const auto from = impl.paragraphs.begin() + change.first;
    // With equal counts the layouts are replaced in place, so those behind them need not move.
    if (change.oldCount == change.newCount) {
        std::move(made.begin(), made.end(), from);
    } else {
        impl.paragraphs.erase(from, from + change.oldCount);
        // The position is worked out again because erase invalidates the iterator from.
        impl.paragraphs.insert(impl.paragraphs.begin() + change.first,
                               std::make_move_iterator(made.begin()),
                               std::make_move_iterator(made.end()));
    }
    // Paragraphs outside the edit whose numbers it changed.
    for (size_t i = 0; i < impl.paragraphs.size(); ++i)
        if (impl.paragraphs[i].number != numbers[i])
            impl.paragraphs[i] = impl.LayOut(document, static_cast<int>(i), numbers[i]);
    impl.Reindex(document);
}

int TextLayout::Width() const {
    return m_impl->width;
}
int TextLayout::DpiX() const {
    return m_impl->dpiX;
}
int TextLayout::DpiY() const {
    return m_impl->dpiY;
}

int TextLayout::Height() const {
    const Impl& impl = *m_impl;
    // An empty document needs no room.
    if (impl.paragraphs.size() == 1 && impl.paragraphs[0].lines.size() == 1 &&
        impl.paragraphs[0].lines[0].end == 0 && impl.paragraphs[0].marker.empty())
        return 0;
    return impl.height;
}

// Includes indents and blanks at line ends, as it rests on each line's last x.
int TextLayout::ContentWidth() const {
    int width = 0;
    for (const ParagraphLayout& paragraph : m_impl->paragraphs)
        width = std::max(width, paragraph.width);
    return width;
}

int TextLayout::LineCount() const {
    return m_impl->lineCount;
}

// Turns paragraph offsets and tops into those of the document: in a paragraph starting at 10, a
// line from 4 to 9 is reported as 14 to 19.
LayoutLine TextLayout::Line(int index) const {
    const Impl& impl = *m_impl;
    const auto [paragraph, local] = impl.Locate(index);
    const ParagraphLayout& layout = impl.paragraphs[static_cast<size_t>(paragraph)];
    const LineBox& line = layout.lines[static_cast<size_t>(local)];
    const int start = impl.starts[static_cast<size_t>(paragraph)];
    LayoutLine result;
    result.first = start + line.first;
    result.end = start + line.end;
    result.next = start + line.next;
    result.top = impl.tops[static_cast<size_t>(paragraph)] + line.top;
    result.height = line.height;
    result.baseline = line.baseline;
    result.left = line.xs.front();
    result.paragraph = paragraph;
    return result;
}

namespace {

// The line whose key (its first position, or its top) is the last one at or before value: the
// paragraph by its key among paragraphs, then the line inside it.
template <class Key>
int FindLine(const std::vector<int>& paragraphKeys, const std::vector<int>& lineStarts,
             const std::vector<ParagraphLayout>& paragraphs, int value, Key key) {
    if (paragraphs.empty())
        return 0;
    const auto it = std::upper_bound(paragraphKeys.begin(), paragraphKeys.end(), value);
    // A value before the first key stays in the first paragraph; one beyond the last ends on the
    // last line.
    const size_t paragraph = static_cast<size_t>(std::max(0L, it - paragraphKeys.begin() - 1));
    const std::vector<LineBox>& lines = paragraphs[paragraph].lines;
    // Line keys count from their paragraph's start or top, so the value is made relative to it as
    // well.
    const int inside = value - paragraphKeys[paragraph];
    size_t local = 0;
    while (local + 1 < lines.size() && key(lines[local + 1]) <= inside)
        ++local;
    return lineStarts[paragraph] + static_cast<int>(local);
}

} // namespace

int TextLayout::LineOf(int position) const {
    const Impl& impl = *m_impl;
    return FindLine(impl.starts, impl.lineStarts, impl.paragraphs, position,
                    [](const LineBox& line) { return line.first; });
}

int TextLayout::LineAt(int y) const {
    const Impl& impl = *m_impl;
    return FindLine(impl.tops, impl.lineStarts, impl.paragraphs, y,
                    [](const LineBox& line) { return line.top; });
}

POINT TextLayout::CaretPoint(int position) const {
    const int index = LineOf(position);
    const LayoutLine line = Line(index);
    const LineBox& data = m_impl->LineData(index);
    // A position outside the line, such as one beyond the document's end, is held at the line's
    // nearest end to stay inside xs.
    const int offset = std::clamp(position, line.first, line.end) - line.first;
    return POINT{data.xs[static_cast<size_t>(offset)], line.top};
}

int TextLayout::PositionAt(POINT point) const {
    const int index = LineAt(point.y);
    const LayoutLine line = Line(index);
    const LineBox& data = m_impl->LineData(index);
    for (int i = line.first; i < line.end; ++i) {
        const int left = data.xs[static_cast<size_t>(i - line.first)];
        const int right = data.xs[static_cast<size_t>(i - line.first) + 1];
        // Left of a character's middle means before it, otherwise the search goes on. For a
        // character from 10 to 17 the border is 10 + 8 / 2 = 14, so x = 13 is before it and 14 is
        // not.
        if (point.x < left + (right - left + 1) / 2)
            return i;
    }
    // Past a line that wraps, the caret stays before its last character: its end is the next
    // line's start.
    if (line.end == line.next && line.end > line.first)
        return line.end - 1;
    return line.end;
}

// Counts whole lines only, so the result is 0 when even the first is taller than the height.
int TextLayout::LinesFitting(int firstLine, int height) const {
    const int count = LineCount();
    if (firstLine < 0 || firstLine >= count)
        return 0;
    const int top = Line(firstLine).top;
    int fitting = 0;
    while (firstLine + fitting < count) {
        const LayoutLine line = Line(firstLine + fitting);
        if (line.top + line.height - top > height)
            break;
        ++fitting;
    }
    return fitting;
}

// Draws the lines from firstLine up to but not including endLine, with the top of firstLine at y.
// The selection may be given in either direction.
void TextLayout::Draw(HDC dc, int x, int y, int firstLine, int endLine, const LayoutColors& colors,
                      int selectionStart, int selectionEnd) const {
    const Impl& impl = *m_impl;
    endLine = std::min(endLine, impl.lineCount);
    if (firstLine >= endLine)
        return;
    if (selectionStart > selectionEnd)
        std::swap(selectionStart, selectionEnd);
    const int origin = Line(firstLine).top;
    DrawingFonts fonts(dc);
    // Baseline alignment lets pieces of different sizes on a line share one y.
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    // Without a transparent background the text would paint over the selection's band.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    for (int index = firstLine; index < endLine; ++index) {
        const auto [paragraphIndex, local] = impl.Locate(index);
        const ParagraphLayout& paragraph = impl.paragraphs[static_cast<size_t>(paragraphIndex)];
        const LineBox& line = paragraph.lines[static_cast<size_t>(local)];
        const int start = impl.starts[static_cast<size_t>(paragraphIndex)];
        const int top = y + impl.tops[static_cast<size_t>(paragraphIndex)] + line.top - origin;
        const int baseline = top + line.baseline;
        const auto xOf = [&](int offset) {
            return x + line.xs[static_cast<size_t>(std::clamp(offset, line.first, line.end) -
                                                   line.first)];
        };
        // The selection's band; a selected mark or line break shows as a little more.
        const int selFrom = std::max(selectionStart - start, line.first);
        // Reaches to next rather than end, so that a selected mark or line break counts. On a line
        // from 0 to 5 with next 6, a selection of 2 to 6 gives 6 here, and the band is widened
        // beyond the text; after a wrap next equals end and nothing is added.
        const int selTo = std::min(selectionEnd - start, line.next);
        if (selectionStart < selectionEnd && selFrom < selTo) {
            int right = xOf(selTo);
            if (selTo > line.end)
                right += std::max(1, line.height / 3);
            RECT band{xOf(selFrom), top, right, top + line.height};
            HBRUSH brush = CreateSolidBrush(colors.highlight);
            FillRect(dc, &band, brush);
            DeleteObject(brush);
        }
        // The marker belongs to the paragraph's first line and keeps its normal colour under a
        // selection, as it has no position in the text.
        if (local == 0 && paragraph.markerFont >= 0) {
            const Font& font = paragraph.fonts[static_cast<size_t>(paragraph.markerFont)];
            fonts.Select(font);
            SetTextColor(dc, font.format.autoColor ? colors.text : font.format.color);
            TextOut(dc, x + paragraph.markerX, baseline - font.shift, paragraph.marker.c_str(),
                    static_cast<int>(paragraph.marker.size()));
        }
        for (const Piece& piece : line.pieces) {
            const Font& font = paragraph.fonts[static_cast<size_t>(piece.format)];
            fonts.Select(font);
            // Before, inside and after the selection.
            const int a = std::clamp(selFrom, piece.first, piece.end);
            const int b = std::clamp(selTo, piece.first, piece.end);
            const bool selecting = selectionStart < selectionEnd && a < b;
            // Four borders make three parts, the middle one selected: a piece from 0 to 10 with 3
            // to 6 selected gives 0, 3, 6, 10. Without a selection they are 0, 10, 10, 10, and the
            // empty parts are skipped.
            const int cuts[] = {piece.first, selecting ? a : piece.end,
                                selecting ? b : piece.end, piece.end};
            for (int k = 0; k < 3; ++k) {
                if (cuts[k] >= cuts[k + 1])
                    continue;
                SetTextColor(dc, k == 1                  ? colors.highlightText
                                 : font.format.autoColor ? colors.text
                                                         : font.format.color);
                const std::string part = EncodeUtf8(std::u32string_view(paragraph.text).substr(
                    static_cast<size_t>(cuts[k]), static_cast<size_t>(cuts[k + 1] - cuts[k])));
                // Each part starts at its laid-out x, not where the previous one ended, so the
                // text stays in line with the caret and the band.
                TextOut(dc, xOf(cuts[k]), baseline - font.shift, part.c_str(),
                        static_cast<int>(part.size()));
            }
        }
    }
    // The caller's settings are put back here; its font follows when fonts is destroyed.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
}

} // namespace rich
