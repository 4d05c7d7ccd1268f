#include "platform/gdi/DrawText.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/LineBreaking.h"
#include "platform/gdi/TextGlyphs.h"

#include <algorithm>

using namespace gdi::detail;

namespace {

constexpr char kEllipsis[] = "...";
// Characters a thread's layout room keeps room for after a layout.
constexpr size_t kKeptRoom = 4096;

bool IsBlank(char32_t c) {
    return gdi::IsBreakingBlank(c);
}
bool IsLineBreak(char32_t c) {
    return c == '\r' || c == '\n';
}

struct Char {
    char32_t code;
    size_t offset; // in the displayed text
    size_t length;
};

struct Line {
    size_t first = 0; // characters [first, last)
    size_t last = 0;
    size_t paragraphStart = 0;
    int width = 0;
    size_t ellipsisAt = SIZE_MAX; // characters from here on are replaced by "..."
};

struct Paragraph {
    size_t first; // characters [first, last)
    size_t last;
    std::shared_ptr<const gdi::TextGlyphs> glyphs;
};

// The room a layout works in: kept by each thread for the next layout, since a page lays out
// thousands of texts.
struct LayoutRoom {
    std::vector<Char> chars;
    std::vector<Line> lines;
    std::vector<Paragraph> paragraphs;
    std::vector<int> pen;
    std::vector<int> positions;
    bool busy = false;
};
thread_local LayoutRoom t_layoutRoom;

class Layout {
public:
    // tabChars: the distance between tab stops in average character widths.
    Layout(DeviceContext& dc, std::string_view source, UINT format, int tabChars)
        : m_room(TakeRoom()), chars(m_room.chars), lines(m_room.lines), m_format(format),
          m_font(dc.Font()), m_measurer(dc.Measurer()),
          m_keepGlyphs(dc.keepsGlyphs && !m_font.underline && !m_font.strikeOut),
          m_paragraphs(m_room.paragraphs), m_pen(m_room.pen) {
        metrics = dc.Metrics();
        lineHeight = metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);
        m_tabWidth = static_cast<int>(std::clamp<long long>(
            static_cast<long long>(tabChars) * metrics.aveCharWidth, 1, gdi::kMaxTextExtent));
        RemovePrefixes(source);
        chars.reserve(text.size());
        for (size_t pos = 0; pos < text.size();) {
            const auto lead = static_cast<unsigned char>(text[pos]);
            const Utf8Char c = lead < 0x80 ? Utf8Char{lead, 1} : DecodeUtf8(text, pos);
            chars.push_back(Char{c.code, pos, c.length});
            pos += c.length;
        }
        Measure();
    }

    ~Layout() {
        chars.clear();
        lines.clear();
        m_paragraphs.clear(); // lets the glyphs go
        m_pen.clear();
        if (m_ownRoom)
            return;
        // A long text's room is not kept for the short ones that follow.
        if (chars.capacity() > kKeptRoom)
            m_room = LayoutRoom{};
        m_room.busy = false;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The glyphs of the paragraph that starts at character `first` and ends before `last`, when
    // the context keeps them.
    std::shared_ptr<const gdi::TextGlyphs> ParagraphGlyphs(size_t first, size_t last) const {
        for (const Paragraph& paragraph : m_paragraphs) {
            if (paragraph.first == first)
                return paragraph.last == last ? paragraph.glyphs : nullptr;
        }
        return nullptr;
    }

    // Pen position before character i of its paragraph.
    int X(size_t i, size_t paragraphStart) const { return i == paragraphStart ? 0 : m_pen[i - 1]; }
    int Width(const Line& line, size_t first, size_t last) const {
        return X(last, line.paragraphStart) - X(first, line.paragraphStart);
    }

    // Breaks the text into lines; available is the width lines are wrapped to.
    void Break(int available) {
        bool singleLine = m_format & DT_SINGLELINE;
        bool wrap = !singleLine && (m_format & DT_WORDBREAK);
        size_t start = 0;
        while (start <= chars.size()) {
            size_t end = start;
            while (end < chars.size() && (singleLine || !IsLineBreak(chars[end].code)))
                ++end;
            bool last = end == chars.size();
            // A trailing line break opens no line; empty text has none unless single-line.
            bool trailingBreak = last && start == end && !lines.empty();
            bool emptyText = chars.empty() && !singleLine;
            if (!trailingBreak && !emptyText) {
                if (wrap)
                    Wrap(start, end, available);
                else
                    AddLine(start, end, start);
            }
            if (last)
                break;
            // CR LF is one break.
            size_t next = end + 1;
            if (chars[end].code == '\r' && next < chars.size() && chars[next].code == '\n')
                ++next;
            start = next;
        }
        for (const Line& line : lines)
            maxWidth = std::max(maxWidth, line.width);
    }

    // Ends the line with "..." so that it fits.
    void Ellipsize(Line& line, int available) {
        if (ellipsisWidth < 0) {
            std::vector<int> dots;
            m_measurer->Advances(m_font, kEllipsis, dots);
            ellipsisWidth = dots.empty() ? 0 : dots.back();
        }
        size_t cut = line.last;
        while (cut > line.first &&
               static_cast<long long>(Width(line, line.first, cut)) + ellipsisWidth > available)
            --cut;
        line.ellipsisAt = cut;
        line.width = Saturate(static_cast<long long>(Width(line, line.first, cut)) + ellipsisWidth);
    }

private:
    // The thread's room, or one of the layout's own when a layout is made while another lives.
    LayoutRoom& TakeRoom() {
        if (t_layoutRoom.busy) {
            m_ownRoom = std::make_unique<LayoutRoom>();
            return *m_ownRoom;
        }
        t_layoutRoom.busy = true;
        return t_layoutRoom;
    }

    std::unique_ptr<LayoutRoom> m_ownRoom;
    LayoutRoom& m_room;

public:
    std::string_view text; // after prefix processing: the source, or m_ownText
    std::vector<Char>& chars;
    std::vector<Line>& lines;
    size_t underline = SIZE_MAX; // character index of the prefixed character
    gdi::FontMetrics metrics;
    int lineHeight = 0;
    int maxWidth = 0;
    int ellipsisWidth = -1; // measured when a line is first ellipsized

private:
    void RemovePrefixes(std::string_view source) {
        text = source;
        if ((m_format & DT_NOPREFIX) || source.find('&') == std::string_view::npos)
            return;
        size_t underlineOffset = SIZE_MAX;
        for (size_t i = 0; i < source.size(); ++i) {
            if (source[i] != '&') {
                m_ownText += source[i];
                continue;
            }
            if (i + 1 < source.size() && source[i + 1] == '&') {
                m_ownText += '&';
                ++i;
                continue;
            }
            if (underlineOffset == SIZE_MAX && i + 1 < source.size())
                underlineOffset = m_ownText.size();
        }
        text = m_ownText;
        if (underlineOffset == SIZE_MAX || (m_format & DT_HIDEPREFIX))
            return;
        for (size_t i = 0; i < text.size();) {
            if (i == underlineOffset) {
                m_underlineOffset = i;
                break;
            }
            i += DecodeUtf8(text, i).length;
        }
    }

    // Pen positions per paragraph, tabs expanded to the next stop when asked.
    void Measure() {
        bool singleLine = m_format & DT_SINGLELINE;
        m_pen.assign(chars.size(), 0);
        size_t start = 0;
        while (start < chars.size()) {
            size_t end = start;
            while (end < chars.size() && (singleLine || !IsLineBreak(chars[end].code)))
                ++end;
            std::vector<int>& positions = m_room.positions;
            size_t from = start < chars.size() ? chars[start].offset : text.size();
            size_t to = end < chars.size() ? chars[end].offset : text.size();
            const std::string_view paragraph = std::string_view(text).substr(from, to - from);
            if (m_keepGlyphs) {
                auto glyphs = m_measurer->AdvancesAndGlyphs(m_font, paragraph, positions);
                if (glyphs)
                    m_paragraphs.push_back(Paragraph{start, end, std::move(glyphs)});
            } else {
                m_measurer->Advances(m_font, paragraph, positions);
            }
            // Tabs move the pens on; a pen stays within the farthest extent a text is measured to.
            long long shift = 0;
            for (size_t i = start; i < end; ++i) {
                long long pen = positions[i - start] + shift;
                if (chars[i].code == '\t' && (m_format & DT_EXPANDTABS)) {
                    const long long before = i == start ? 0 : m_pen[i - 1];
                    const long long stop = (before / m_tabWidth + 1) * m_tabWidth;
                    shift += stop - pen;
                    pen = stop;
                }
                m_pen[i] = static_cast<int>(
                    std::clamp<long long>(pen, -gdi::kMaxTextExtent, gdi::kMaxTextExtent));
            }
            if (end < chars.size())
                m_pen[end] = end == start ? 0 : m_pen[end - 1];
            start = end + 1;
        }
        for (size_t i = 0; i < chars.size(); ++i) {
            if (chars[i].offset == m_underlineOffset)
                underline = i;
        }
    }

    void AddLine(size_t first, size_t last, size_t paragraphStart) {
        Line line;
        line.first = first;
        line.last = last;
        line.paragraphStart = paragraphStart;
        line.width = Width(line, first, last);
        lines.push_back(line);
    }

    // A break is allowed before character i: after blanks, and around wide characters unless a
    // punctuation mark would begin or end a line.
    bool CanBreakBefore(size_t i) const {
        return gdi::CanBreakBetween(chars[i - 1].code, chars[i].code);
    }

    void Wrap(size_t start, size_t end, int available) {
        if (start == end) {
            AddLine(start, end, start);
            return;
        }
        size_t first = start;
        while (first < end) {
            // The characters [first, fit) fit in the line.
            const long long limit = static_cast<long long>(X(first, start)) + available;
            size_t fit = first;
            while (fit < end && m_pen[fit] <= limit)
                ++fit;
            if (fit == end) {
                AddLine(first, end, start);
                return;
            }
            size_t breakAt = fit;
            if (!IsBlank(chars[fit].code)) {
                while (breakAt > first && !CanBreakBefore(breakAt))
                    --breakAt;
                if (breakAt == first)
                    breakAt = std::max(fit, first + 1); // a word longer than the line
            }
            // Blanks at the break belong to neither line.
            size_t last = breakAt;
            while (last > first && IsBlank(chars[last - 1].code))
                --last;
            AddLine(first, last, start);
            first = breakAt;
            while (first < end && IsBlank(chars[first].code))
                ++first;
        }
    }

    std::string m_ownText; // the text without its prefixes, when it had some
    UINT m_format;
    gdi::TextFont m_font;
    std::shared_ptr<gdi::TextMeasurer> m_measurer;
    // Glyphs go with the records of whole paragraphs; underlined and struck-out text is shaped
    // where it is drawn, which places its bars.
    bool m_keepGlyphs;
    std::vector<Paragraph>& m_paragraphs;
    std::vector<int>& m_pen; // pen after each character, from its paragraph's start
    int m_tabWidth = 1;
    size_t m_underlineOffset = SIZE_MAX;
};

void DrawLine(DeviceContext& dc, const Layout& layout, const Line& line, int x, int y,
              const gdi::RectD* clip) {
    POINT origin = dc.ToDevice(x, y);
    size_t end = std::min(line.last, line.ellipsisAt);
    size_t run = line.first;
    auto flush = [&](size_t upTo) {
        if (upTo > run) {
            size_t from = layout.chars[run].offset;
            size_t to = layout.chars[upTo - 1].offset + layout.chars[upTo - 1].length;
            EmitTextRun(dc, "DrawText", double(origin.x) + layout.Width(line, line.first, run),
                        origin.y, std::string_view(layout.text).substr(from, to - from),
                        layout.Width(line, run, upTo), layout.metrics, clip,
                        layout.ParagraphGlyphs(run, upTo));
        }
    };
    for (size_t i = line.first; i < end; ++i) {
        char32_t c = layout.chars[i].code;
        if (c == '\t' || IsLineBreak(c)) {
            flush(i);
            run = i + 1;
        }
    }
    flush(end);
    if (line.ellipsisAt != SIZE_MAX) {
        EmitTextRun(dc, "DrawText", double(origin.x) + layout.Width(line, line.first, end),
                    origin.y, kEllipsis, layout.ellipsisWidth, layout.metrics, clip);
    }
    if (layout.underline >= line.first && layout.underline < end) {
        double left = double(origin.x) + layout.Width(line, line.first, layout.underline);
        double right = double(origin.x) + layout.Width(line, line.first, layout.underline + 1);
        double y0 = origin.y + layout.metrics.ascent + 1;
        ShapeRecord mark;
        mark.kind = ShapeRecord::Polyline;
        mark.points = {gdi::PointD{left, y0}, gdi::PointD{right, y0}};
        mark.pen =
            gdi::LinePen{PS_SOLID, 1, true, dc.state.textColor, PS_ENDCAP_FLAT, PS_JOIN_MITER};
        dc.Emit(DrawingRecord{"DrawText", std::move(mark), nullptr}, clip);
    }
}

// The width a rectangle leaves between its margins, which may pass an int.
long long Available(const RECT& rect, int leftMargin, int rightMargin) {
    return static_cast<long long>(rect.right) - rect.left - leftMargin - rightMargin;
}

// Draws a text that makes one line, as it is, in one run: no character that breaks, tabs or
// takes a prefix, no wrapping or "..." it would need. Measures it once and lays out no
// characters; false (and nothing drawn) for any other text, which the layout draws.
bool DrawOneRun(DeviceContext& dc, std::string_view text, RECT* rect, UINT format,
                int leftMargin, int rightMargin, DRAWTEXTPARAMS* params, int& height) {
    if (text.empty() || (!(format & DT_NOPREFIX) && text.find('&') != std::string_view::npos))
        return false;
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return false;
    }
    const TextFont font = dc.Font();
    const FontMetrics metrics = dc.Metrics();
    // Taken last, so that the context holds it while it measures.
    gdi::TextMeasurer& measurer = dc.MeasurerHeld();
    std::vector<int>& positions = t_layoutRoom.positions;
    std::shared_ptr<const gdi::TextGlyphs> glyphs;
    if (dc.keepsGlyphs && !font.underline && !font.strikeOut)
        glyphs = measurer.AdvancesAndGlyphs(font, text, positions);
    else
        measurer.Advances(font, text, positions);
    if (positions.empty())
        return false;
    const int width = positions.back();
    const long long available = Available(*rect, leftMargin, rightMargin);
    const bool singleLine = format & DT_SINGLELINE;
    const bool wraps = !singleLine && (format & DT_WORDBREAK);
    if (width > available && ((format & DT_END_ELLIPSIS) || wraps))
        return false;
    const int lineHeight =
        metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);
    if (params)
        params->uiLengthDrawn = static_cast<UINT>(text.size());
    if (format & DT_CALCRECT) {
        rect->right =
            Saturate(static_cast<long long>(rect->left) + leftMargin + width + rightMargin);
        rect->bottom = Saturate(static_cast<long long>(rect->top) + lineHeight);
        height = lineHeight;
        return true;
    }
    const long long rectHeight = static_cast<long long>(rect->bottom) - rect->top;
    long long y = rect->top;
    if (singleLine && (format & DT_VCENTER))
        y = rect->top + (rectHeight - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        y = static_cast<long long>(rect->bottom) - lineHeight;
    long long x = static_cast<long long>(rect->left) + leftMargin;
    if (format & DT_CENTER)
        x += (available - width) / 2;
    else if (format & DT_RIGHT)
        x = static_cast<long long>(rect->right) - rightMargin - width;
    std::optional<gdi::RectD> clip;
    if (!(format & DT_NOCLIP))
        clip = gdi::ToRectD(dc.ToDevice(*rect));
    const POINT origin = dc.ToDevice(Saturate(x), Saturate(y));
    EmitTextRun(dc, "DrawText", origin.x, origin.y, text, width, metrics,
                clip ? &*clip : nullptr, std::move(glyphs));
    height = singleLine && (format & (DT_VCENTER | DT_BOTTOM))
                 ? Saturate(y + lineHeight - rect->top)
                 : lineHeight;
    return true;
}

} // namespace

int DrawTextEx(HDC handle, const char* text, int count, RECT* rect, UINT format,
               DRAWTEXTPARAMS* params) {
    auto dc = FindDC(handle);
    if (!dc || !text || !rect)
        return 0;
    int tabChars = 8;
    if (params && params->iTabLength > 0)
        tabChars = params->iTabLength;
    else if ((format & DT_TABSTOP) && ((format >> 8) & 0xFF) != 0)
        tabChars = static_cast<int>((format >> 8) & 0xFF);
    if (format & DT_TABSTOP)
        format &= ~0xFF00u; // the tab length lives in these bits
    std::string_view source(text, ClampTextLength(text, count));
    int leftMargin = params ? std::max(0, params->iLeftMargin) : 0;
    int rightMargin = params ? std::max(0, params->iRightMargin) : 0;
    const int available = Saturate(Available(*rect, leftMargin, rightMargin));
    bool singleLine = format & DT_SINGLELINE;
    int oneRunHeight = 0;
    if (!t_layoutRoom.busy &&
        DrawOneRun(*dc, source, rect, format, leftMargin, rightMargin, params, oneRunHeight)) {
        return oneRunHeight;
    }

    Layout layout(*dc, source, format, tabChars);
    layout.Break(available);
    // Many lines of a large font reach past an int: the height stops at its end.
    const int height = Saturate(static_cast<long long>(layout.lines.size()) * layout.lineHeight);
    if (params)
        params->uiLengthDrawn = static_cast<UINT>(source.size());

    if (format & DT_CALCRECT) {
        rect->right = Saturate(static_cast<long long>(rect->left) + leftMargin + layout.maxWidth +
                               rightMargin);
        rect->bottom = Saturate(static_cast<long long>(rect->top) + height);
        return height;
    }

    const long long rectHeight = static_cast<long long>(rect->bottom) - rect->top;
    size_t shown = layout.lines.size();
    if (!singleLine && (format & DT_EDITCONTROL) && layout.lineHeight > 0)
        shown = std::min(shown, static_cast<size_t>(std::max(1LL, rectHeight / layout.lineHeight)));
    if (format & DT_END_ELLIPSIS) {
        bool wrapped = !singleLine && (format & DT_WORDBREAK);
        if (wrapped && layout.lineHeight > 0) {
            // The last line shown ends with "..." when text is left below it.
            size_t visible = shown;
            if (!(format & DT_EDITCONTROL)) {
                const long long partly = (rectHeight + layout.lineHeight - 1) / layout.lineHeight;
                visible = std::min(shown, static_cast<size_t>(std::max(1LL, partly)));
            }
            if (visible < layout.lines.size()) {
                shown = visible;
                layout.Ellipsize(layout.lines[visible - 1], available);
            }
        }
        for (size_t i = 0; i < shown; ++i) {
            Line& line = layout.lines[i];
            if (line.ellipsisAt == SIZE_MAX && line.width > available)
                layout.Ellipsize(line, available);
        }
    }

    long long y = rect->top;
    if (singleLine && (format & DT_VCENTER))
        y = rect->top + (rectHeight - layout.lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        y = static_cast<long long>(rect->bottom) - layout.lineHeight;

    std::optional<gdi::RectD> clip;
    if (!(format & DT_NOCLIP))
        clip = gdi::ToRectD(dc->ToDevice(*rect));
    for (size_t i = 0; i < shown; ++i) {
        const Line& line = layout.lines[i];
        long long x = static_cast<long long>(rect->left) + leftMargin;
        if (format & DT_CENTER)
            x += (static_cast<long long>(available) - line.width) / 2;
        else if (format & DT_RIGHT)
            x = static_cast<long long>(rect->right) - rightMargin - line.width;
        const long long top = y + static_cast<long long>(i) * layout.lineHeight;
        DrawLine(*dc, layout, line, Saturate(x), Saturate(top), clip ? &*clip : nullptr);
    }
    if (singleLine && (format & (DT_VCENTER | DT_BOTTOM)))
        return Saturate(y + layout.lineHeight - rect->top);
    return height;
}

int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    return DrawTextEx(dc, text, count, rect, format, nullptr);
}

namespace gdi {

int GetTextLines(HDC handle, const char* text, int count, int width, UINT format,
                 std::vector<TextLine>& lines) {
    lines.clear();
    auto dc = FindDC(handle);
    if (!dc || !text)
        return 0;
    int tabChars = 8;
    if ((format & DT_TABSTOP) && ((format >> 8) & 0xFF) != 0)
        tabChars = static_cast<int>((format >> 8) & 0xFF);
    if (format & DT_TABSTOP)
        format &= ~0xFF00u;
    const std::string_view source(text, ClampTextLength(text, count));
    Layout layout(*dc, source, format, tabChars);
    layout.Break(width);
    lines.reserve(layout.lines.size());
    const auto offset = [&](size_t character) {
        return character < layout.chars.size() ? layout.chars[character].offset
                                               : layout.text.size();
    };
    for (const Line& line : layout.lines)
        lines.push_back({offset(line.first), offset(line.last)});
    return layout.lineHeight;
}

} // namespace gdi
