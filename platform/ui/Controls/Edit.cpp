/*
 * The window procedure and editing logic of the "EDIT" control, single-line and multi-line. Keys,
 * characters, pastes and messages change an EditBuffer of UTF-32 characters; TextChanged then
 * rebuilds the line table, brings the caret into view, repaints and tells the parent. Positions
 * are character indices into that buffer, while text crosses the window messages as UTF-8.
 * Measuring, hit testing and painting all read the line table, so a change of text, font or width
 * must go through Relayout before any of them runs. Style bits such as ES_READONLY are read from
 * the window each time.
 */
#include "platform/ui/Controls/Edit.h"

#include "platform/base/Utf8.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/ControlMessages.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/EnteredText.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrimarySelection.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/EditBuffer.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

using namespace ui::impl;

namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kMaxLimit = 0x7FFFFFFE;

// One displayed line as a range of the buffer. breakLength is 0 for a wrapped line and for the
// last one, 1 for a lone CR or LF, and 2 for CR LF: "ab\r\ncd" gives {0, 2, 2} and {4, 2, 0}.
struct Line {
    int start = 0;
    int length = 0; // characters shown, without the break
    int breakLength = 0;
};

// Everything a box remembers apart from its style bits. The window owns it as its extension, so
// the pointer is good only as long as the window exists.
struct EditState : ControlState {
    EditBuffer buffer;
    int limit = kDefaultLimit;
    char32_t passwordChar = U'*';
    // The text, and the caret before its first character, stand clear of the box's frame, so
    // that the caret never reads as part of the frame.
    int leftMargin = 3;
    int rightMargin = 1;
    // Set by EM_SETRECT with a rectangle. While it is true, resizing and new margins leave
    // `format` as the program gave it.
    bool customRect = false;
    RECT format;       // formatting rectangle, client coordinates
    int scrollX = 0;   // pixels scrolled to the left
    int firstLine = 0; // multi-line: first visible line
    // -1 means none is kept. The first vertical move records it; an edit or a key that moves the
    // caret otherwise drops it.
    int goalX = -1;    // x the caret keeps when moving up and down
    // True while a drag with the left button selects; button release, loss of capture and loss of
    // focus end it.
    bool selecting = false;
    // Holds at least one line after the first Relayout, even for empty text, so code may index the
    // result of LineOf without a check.
    std::vector<Line> lines;
};

EditState* EditStateOf(HWND hwnd) {
    return ui::GetWindowExtension<EditState>(hwnd);
}

bool IsMultiLine(HWND hwnd) {
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

// Changes ASCII letters only, so the number of characters stays the same. If both styles are set,
// upper case wins.
std::u32string ApplyCase(HWND hwnd, std::u32string text) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (ES_UPPERCASE | ES_LOWERCASE)))
        return text;
    for (char32_t& c : text) {
        if (c < 0x80)
            c = static_cast<char32_t>((style & ES_UPPERCASE)
                                          ? std::towupper(static_cast<wint_t>(c))
                                          : std::towlower(static_cast<wint_t>(c)));
    }
    return text;
}

// Single-line controls keep one line: line breaks of inserted text end it.
std::u32string ForSingleLine(std::u32string text) {
    const size_t cut = text.find_first_of(U"\r\n");
    if (cut != std::u32string::npos)
        text.resize(cut);
    return text;
}

// The text as shown: password characters stand for every character.
std::u32string Shown(HWND hwnd, const EditState* state, std::u32string_view text) {
    if ((StyleOf(hwnd) & ES_PASSWORD) && state->passwordChar)
        return std::u32string(text.size(), state->passwordChar);
    return std::u32string(text);
}

// A memory device context with the box's font selected, for measuring outside of painting. It
// takes the font when it is built, so it serves one operation and is not kept over a font change.
// Copying is barred because each copy would delete the same context.
class MeasureContext {
public:
    explicit MeasureContext(const EditState* state) : m_dc(CreateCompatibleDC(nullptr)) {
        m_old = SelectObject(m_dc, ControlFont(state));
    }
    ~MeasureContext() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    MeasureContext(const MeasureContext&) = delete;
    MeasureContext& operator=(const MeasureContext&) = delete;

    // Pen position after each character.
    std::vector<int> Positions(std::u32string_view text) {
        // The vector has one place per character although the call is given UTF-8 bytes, so this
        // relies on the call writing one position per character and not one per byte.
        std::vector<int> positions(text.size(), 0);
        if (text.empty())
            return positions;
        const std::string bytes = ToUtf8(text);
        SIZE size;
        GetTextExtentExPoint(m_dc, bytes.c_str(), static_cast<int>(bytes.size()), 0, nullptr,
                             positions.data(), &size);
        return positions;
    }
    int Width(std::u32string_view text) {
        const std::vector<int> positions = Positions(text);
        return positions.empty() ? 0 : positions.back();
    }
    int LineHeight() {
        TEXTMETRIC metrics;
        GetTextMetrics(m_dc, &metrics);
        // At least 1, because callers divide by it.
        return std::max<LONG>(1, metrics.tmHeight);
    }
    int AverageWidth() {
        TEXTMETRIC metrics;
        GetTextMetrics(m_dc, &metrics);
        return metrics.tmAveCharWidth;
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

int FormatWidth(const EditState* state) {
    return std::max(0, int(state->format.right - state->format.left));
}

// Derives the formatting rectangle from the client area and the margins. In a client 3 pixels wide
// with margins 3 and 1, left becomes 3 and right 2; right is then raised to 3, so the width is 0
// and not negative.
void ResetFormatRect(HWND hwnd, EditState* state) {
    if (state->customRect)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    state->format = client;
    state->format.left += state->leftMargin;
    state->format.right -= state->rightMargin;
    if (state->format.right < state->format.left)
        state->format.right = state->format.left;
}

// Lines wrap only when the box has no way to scroll sideways, neither by ES_AUTOHSCROLL nor by a
// horizontal bar.
bool WordWraps(HWND hwnd) {
    const DWORD style = StyleOf(hwnd);
    return (style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
}

// Rebuilds the whole line table from the buffer. Each pass takes one paragraph up to its line
// break. Text that ends with a break gets an empty last line for the caret to stand on, and empty
// text gets the single line {0, 0, 0}.
void Relayout(HWND hwnd, EditState* state) {
    const std::u32string& text = state->buffer.Text();
    state->lines.clear();
    if (!IsMultiLine(hwnd)) {
        state->lines.push_back(Line{0, static_cast<int>(text.size()), 0});
        return;
    }
    const bool wrap = WordWraps(hwnd);
    const int width = FormatWidth(state);
    MeasureContext measure(state);
    int start = 0;
    const int length = static_cast<int>(text.size());
    for (;;) {
        int end = start;
        while (end < length && text[static_cast<size_t>(end)] != U'\r' &&
               text[static_cast<size_t>(end)] != U'\n')
            ++end;
        int breakLength = 0;
        // CR LF counts as one break of two characters; a lone CR or a lone LF is a break as well.
        if (end < length)
            breakLength = (text[static_cast<size_t>(end)] == U'\r' && end + 1 < length &&
                           text[static_cast<size_t>(end) + 1] == U'\n')
                              ? 2
                              : 1;
        // The paragraph start..end, broken into lines that fit when wrapping.
        int lineStart = start;
        // With no width to fit into, a paragraph stays on one line instead of being cut after
        // every character.
        if (wrap && end > start && width > 0) {
            const std::u32string_view paragraph(text.data() + start,
                                                static_cast<size_t>(end - start));
            const std::vector<int> positions = measure.Positions(paragraph);
            while (lineStart < end) {
                // Positions are measured from the start of the paragraph, so what lies before this
                // line is subtracted. With characters 10 wide and a width of 35, "ab cd ef" breaks
                // into "ab ", "cd " and "ef": the second line starts at 3 with base 30, and its
                // third character ends at 60 - 30 = 30.
                const int base =
                    lineStart > start ? positions[static_cast<size_t>(lineStart - start - 1)] : 0;
                int fit = lineStart;
                while (fit < end && positions[static_cast<size_t>(fit - start)] - base <= width)
                    ++fit;
                if (fit >= end)
                    break;
                int cut = fit;
                // Break after the last blank that fits; blanks stay at the end of the line.
                int blank = fit;
                // The search starts at the first character that does not fit: if that is a blank,
                // the word before it fits entirely and the blank hangs over the edge.
                while (blank > lineStart && text[static_cast<size_t>(blank)] != U' ')
                    --blank;
                if (blank > lineStart || text[static_cast<size_t>(lineStart)] == U' ')
                    cut = blank + 1;
                while (cut < end && text[static_cast<size_t>(cut)] == U' ')
                    ++cut;
                // A single character wider than the rectangle still gets a line of its own.
                // Without this step lineStart would not advance and the loop would not end.
                if (cut <= lineStart)
                    cut = lineStart + 1;
                // Only blanks were left after the cut, so the rest stays together as the
                // paragraph's last line.
                if (cut >= end)
                    break;
                state->lines.push_back(Line{lineStart, cut - lineStart, 0});
                lineStart = cut;
            }
        }
        // The last piece of the paragraph carries its line break; the pieces pushed in the loop
        // above have none.
        state->lines.push_back(Line{lineStart, end - lineStart, breakLength});
        if (breakLength == 0)
            break;
        start = end + breakLength;
    }
}

// Searches from the end for the last line that starts at or before pos. A position where a wrapped
// line ends is therefore on the next line, and one inside a CR LF is on the line that the break
// ends.
int LineOf(const EditState* state, int pos) {
    for (size_t i = state->lines.size(); i-- > 0;)
        if (pos >= state->lines[i].start)
            return static_cast<int>(i);
    return 0;
}

// Builds a measuring context for each call; code that already has a MeasureContext asks that one
// instead.
int LineHeight(const EditState* state) {
    MeasureContext measure(state);
    return measure.LineHeight();
}

// Counts whole lines only: 50 pixels at a line height of 16 give 3. The minimum of 1 keeps paging
// and scrolling moving in a box lower than one line.
int VisibleLines(const EditState* state) {
    const int height = state->format.bottom - state->format.top;
    return std::max(1, height / LineHeight(state));
}

// x of the line's left end in client coordinates (alignment and scrolling applied).
int LineOriginX(HWND hwnd, const EditState* state, MeasureContext& measure, const Line& line) {
    const DWORD style = StyleOf(hwnd);
    int x = state->format.left - state->scrollX;
    const DWORD align = style & (ES_CENTER | ES_RIGHT);
    if (align) {
        const std::u32string shown =
            Shown(hwnd, state,
                  std::u32string_view(state->buffer.Text())
                      .substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)));
        const int width = measure.Width(shown);
        const int room = FormatWidth(state) - width;
        // A line wider than the rectangle is not shifted: it starts at the left edge, where
        // scrolling sideways can reach its beginning.
        if (room > 0)
            x += (align & ES_RIGHT) ? room : room / 2;
    }
    return x;
}

// Client position of the character (the top-left of its cell).
POINT PositionOf(HWND hwnd, const EditState* state, int pos) {
    MeasureContext measure(state);
    const int index = LineOf(state, pos);
    const Line& line = state->lines[static_cast<size_t>(index)];
    // A position inside the line break is treated as the end of the shown text.
    const int within = std::clamp(pos - line.start, 0, line.length);
    const std::u32string shown =
        Shown(hwnd, state,
              std::u32string_view(state->buffer.Text())
                  .substr(static_cast<size_t>(line.start), static_cast<size_t>(within)));
    POINT point;
    point.x = LineOriginX(hwnd, state, measure, line) + measure.Width(shown);
    // Lines scrolled off above the view get a y above the rectangle. VerticalMove depends on such
    // points being usable.
    point.y = state->format.top + (index - state->firstLine) * measure.LineHeight();
    return point;
}

// The character position nearest to a client point.
int PositionAt(HWND hwnd, const EditState* state, POINT point, int* lineIndex = nullptr) {
    // Also takes points outside the rectangle, as a drag or a vertical move produces them: the
    // line may lie above or below the view and is then limited to the lines that exist.
    MeasureContext measure(state);
    const int height = measure.LineHeight();
    int index = state->firstLine + (point.y - static_cast<int>(state->format.top)) / height;
    // Division rounds towards zero, so points above the top need their own formula. With top 0 and
    // height 16, y = -1 gives the line just above the first visible one, and y = -17 the line
    // above that.
    if (point.y < state->format.top)
        index = state->firstLine - 1 - (static_cast<int>(state->format.top) - point.y - 1) / height;
    index = std::clamp(index, 0, static_cast<int>(state->lines.size()) - 1);
    if (lineIndex)
        *lineIndex = index;
    const Line& line = state->lines[static_cast<size_t>(index)];
    const std::u32string shown =
        Shown(hwnd, state,
              std::u32string_view(state->buffer.Text())
                  .substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)));
    const std::vector<int> positions = measure.Positions(shown);
    const int x = point.x - LineOriginX(hwnd, state, measure, line);
    int previous = 0;
    for (int i = 0; i < line.length; ++i) {
        const int next = positions[static_cast<size_t>(i)];
        // The middle of the character divides its two sides, rounded up: between 10 and 21 the
        // border is 16, so x = 15 gives the position before the character and x = 16 the one after
        // it.
        if (x < (previous + next) / 2 + ((previous + next) % 2))
            return line.start + i;
        previous = next;
    }
    // After the last character; a wrapped line's trailing position belongs to the next line.
    const bool softBreak =
        line.breakLength == 0 && index + 1 < static_cast<int>(state->lines.size());
    // For a wrapped line {0, 3} a click beyond its end gives 2, since position 3 would show the
    // caret on the line below.
    return line.start + line.length - (softBreak && line.length > 0 ? 1 : 0);
}

// The width of the widest line as shown, in pixels.
int WidestLine(HWND hwnd, EditState* state) {
    // Measures every line of the text, so the cost grows with its length.
    MeasureContext measure(state);
    const std::u32string_view text(state->buffer.Text());
    int widest = 0;
    for (const Line& line : state->lines)
        widest = std::max(widest, measure.Width(Shown(hwnd, state,
                                                      text.substr(static_cast<size_t>(line.start),
                                                                  static_cast<size_t>(line.length)))));
    return widest;
}

void UpdateScrollBars(HWND hwnd, EditState* state) {
    const DWORD style = StyleOf(hwnd);
    if (style & WS_VSCROLL) {
        SCROLLINFO info;
        // SIF_DISABLENOSCROLL greys a bar that has nothing to scroll instead of hiding it; hiding
        // it would change the client width.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = static_cast<int>(state->lines.size()) - 1;
        info.nPage = static_cast<UINT>(VisibleLines(state));
        info.nPos = state->firstLine;
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    if (style & WS_HSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = WidestLine(hwnd, state);
        // The extra 1 makes the largest position the widest line less the width: 500 pixels of
        // text in 200 give 500 - 201 + 1 = 300.
        info.nPage = static_cast<UINT>(FormatWidth(state) + 1);
        info.nPos = state->scrollX;
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

// The caret belongs to whichever window created it last. Both tests keep this box from moving the
// caret of another window.
void PlaceCaret(HWND hwnd, EditState* state) {
    if (GetFocus() != hwnd || ui::CaretOwner() != hwnd)
        return;
    const POINT at = PositionOf(hwnd, state, state->buffer.Caret());
    SetCaretPos(at.x, at.y);
}

// Changes firstLine and scrollX only as far as needed to show the caret, then updates the bars and
// the caret. It does not invalidate, so the caller repaints. The line table must be up to date.
void ScrollToCaret(HWND hwnd, EditState* state) {
    const int caret = state->buffer.Caret();
    const int index = LineOf(state, caret);
    if (IsMultiLine(hwnd)) {
        const int visible = VisibleLines(state);
        if (index < state->firstLine)
            state->firstLine = index;
        else if (index >= state->firstLine + visible)
            state->firstLine = index - visible + 1;
    }
    const bool scrollsSideways = !IsMultiLine(hwnd) || !WordWraps(hwnd);
    if (scrollsSideways) {
        const POINT at = PositionOf(hwnd, state, caret);
        // PositionOf has already subtracted scrollX; adding it back gives a place that does not
        // depend on the scrolling.
        const int x = at.x + state->scrollX - state->format.left; // caret x in the text
        const int width = FormatWidth(state);
        // The view moves a quarter of its width further than necessary, so that typing on does not
        // scroll at each character. With a width of 200 and the caret at 210, scrollX becomes 210
        // - 200 + 50 = 60 and the caret shows at 150.
        if (x < state->scrollX)
            state->scrollX = std::max(0, x - width / 4);
        else if (x > state->scrollX + width)
            state->scrollX = x - width + width / 4;
    } else {
        state->scrollX = 0;
    }
    UpdateScrollBars(hwnd, state);
    PlaceCaret(hwnd, state);
}

// Once the formatting rectangle is wider, a line scrolled sideways for a narrower one scrolls back
// as far as the room allows: no more is hidden left of the rectangle than what does not fit.
void FitScrollToWiderRect(HWND hwnd, EditState* state, int widthBefore) {
    if (FormatWidth(state) <= widthBefore || state->scrollX == 0)
        return;
    // If the widest line is 500 and the rectangle grows from 200 to 350, a scroll of 300 comes
    // back to 150.
    state->scrollX =
        std::min(state->scrollX, std::max(0, WidestLine(hwnd, state) - FormatWidth(state)));
}

void Refresh(HWND hwnd, EditState* state) {
    ScrollToCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The box's selected text, asked each time the PRIMARY selection is wanted.
ui::SelectedText SelectedTextOf(HWND hwnd) {
    // Captures the window and not the state, because the question may come after the box is gone;
    // the state and the password style are looked up anew each time.
    return [hwnd]() -> std::optional<std::string> {
        const EditState* state = EditStateOf(hwnd);
        if (!state || !state->buffer.HasSelection() || (StyleOf(hwnd) & ES_PASSWORD))
            return std::nullopt;
        return ToUtf8(state->buffer.SelectedText());
    };
}

// The box holds the PRIMARY selection from the moment the user selects text in it until its
// selection is empty; a selection the program sets takes nothing, and a password is never offered.
void FollowPrimary(HWND hwnd, EditState* state, bool byUser) {
    if (!state->buffer.HasSelection())
        ui::ReleasePrimarySelection(hwnd);
    else if (byUser && !(StyleOf(hwnd) & ES_PASSWORD))
        ui::TakePrimarySelection(hwnd, SelectedTextOf(hwnd));
}

// To be called after every edit of the buffer. The order matters: the line table first, then the
// view computed from it, then the notifications. The parent may destroy the box while it handles
// one, so callers must not touch `state` afterwards without asking IsWindow.
void TextChanged(HWND hwnd, EditState* state) {
    FollowPrimary(hwnd, state, false);
    Relayout(hwnd, state);
    state->goalX = -1;
    // After an edit, an undo too, the view shows no blank lines below the text's end that the
    // text could fill; then the caret's line comes into view.
    const int lastFullView = static_cast<int>(state->lines.size()) - VisibleLines(state);
    // With 10 lines and 4 visible, firstLine is at most 6.
    state->firstLine = std::clamp(state->firstLine, 0, std::max(0, lastFullView));
    Refresh(hwnd, state);
    NotifyParent(hwnd, EN_UPDATE);
    // The EN_UPDATE handler may have destroyed the window.
    if (IsWindow(hwnd))
        NotifyParent(hwnd, EN_CHANGE);
}

// Inserts text for the user or the program; false when nothing was inserted.
bool Insert(HWND hwnd, EditState* state, std::u32string text, bool undoable, bool typing) {
    // The text passes through the filters before it is measured, because a change of case can
    // change its width.
    text = ApplyCase(hwnd, std::move(text));
    if (!IsMultiLine(hwnd))
        text = ForSingleLine(std::move(text));
    bool cut = false;
    const DWORD style = StyleOf(hwnd);
    if (!IsMultiLine(hwnd) && !(style & ES_AUTOHSCROLL) && !text.empty()) {
        // Without ES_AUTOHSCROLL a single-line control takes only what fits its width.
        MeasureContext measure(state);
        const std::u32string& current = state->buffer.Text();
        const std::u32string before =
            current.substr(0, static_cast<size_t>(state->buffer.SelectionStart()));
        const std::u32string after =
            current.substr(static_cast<size_t>(state->buffer.SelectionEnd()));
        while (!text.empty() &&
               measure.Width(Shown(hwnd, state, before + text + after)) > FormatWidth(state)) {
            text.pop_back();
            cut = true;
        }
    }
    const int lengthBefore = state->buffer.Length();
    const bool hadSelection = state->buffer.HasSelection();
    // The call stands before `|| cut` so that it is made in either case; the other way round, a
    // text already shortened above would not be inserted.
    cut = state->buffer.ReplaceSelection(std::move(text), undoable, state->limit, typing) || cut;
    // Replacing a selection counts as a change even when the length stays the same.
    const bool changed = state->buffer.Length() != lengthBefore || hadSelection;
    if (changed)
        TextChanged(hwnd, state);
    // Sent after the change notifications, once the text that did fit is in place.
    if (cut && IsWindow(hwnd))
        NotifyParent(hwnd, EN_MAXTEXT);
    return changed;
}

// Insert does not look at this, so a program can still change a read-only box with EM_REPLACESEL.
// Clear, Cut, Paste and the typing code each test it themselves.
bool IsReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

// With nothing selected it returns early, and the clipboard keeps what it holds.
void Copy(HWND hwnd, EditState* state) {
    if ((StyleOf(hwnd) & ES_PASSWORD) || !state->buffer.HasSelection())
        return;
    ui::SetClipboardText(hwnd, ToUtf8(state->buffer.SelectedText()));
}

// Deletes the selection as a step that can be undone. With nothing selected there is no change and
// no EN_CHANGE.
void Clear(HWND hwnd, EditState* state) {
    if (IsReadOnly(hwnd) || !state->buffer.HasSelection())
        return;
    state->buffer.ReplaceSelection(U"", true, -1, false);
    TextChanged(hwnd, state);
}

// A password is neither copied nor, by cutting, lost.
void Cut(HWND hwnd, EditState* state) {
    if (IsReadOnly(hwnd) || (StyleOf(hwnd) & ES_PASSWORD))
        return;
    Copy(hwnd, state);
    Clear(hwnd, state);
}

void Select(HWND hwnd, EditState* state, int anchor, int caret, bool byUser = false);

// Pastes the clipboard over the selection, or the PRIMARY selection at a character position (a
// middle click), which takes the caret. The PRIMARY text is read before the caret moves: it may
// be this box's own selection.
void Paste(HWND hwnd, EditState* state, std::optional<int> at) {
    if (IsReadOnly(hwnd))
        return;
    std::optional<std::string> text =
        at ? ui::GetPrimarySelectionText(hwnd) : ui::GetClipboardText(hwnd);
    // The caret moves to the click even when there turns out to be no text to paste.
    if (at)
        Select(hwnd, state, *at, *at);
    if (!text)
        return;
    // Text from another program may hold control characters; the field keeps none but the
    // tabs and line breaks of its lines.
    std::u32string pasted = DecodeText(*text);
    // A single-line box cuts at the first line break before the filter runs: "one\r\ntwo" pastes
    // as "one".
    pasted = IsMultiLine(hwnd)
                 ? ui::KeptEnteredText(pasted, ui::FieldLines::Many)
                 : ui::KeptEnteredText(ForSingleLine(std::move(pasted)), ui::FieldLines::One);
    // The paste is refused as a whole: "12a" inserts nothing, not "12".
    if (StyleOf(hwnd) & ES_NUMBER) {
        for (char32_t c : pasted)
            if (c < U'0' || c > U'9')
                return; // a number field takes digits only, also from the clipboard
    }
    Insert(hwnd, state, std::move(pasted), true, false);
}

// byUser: the user selected (with the mouse, Shift and the keys, Ctrl+A), which offers the text
// as the PRIMARY selection.
void Select(HWND hwnd, EditState* state, int anchor, int caret, bool byUser) {
    const int oldStart = state->buffer.SelectionStart();
    const int oldEnd = state->buffer.SelectionEnd();
    const int oldCaret = state->buffer.Caret();
    state->buffer.Select(anchor, caret);
    // Comes before the early return below: when the user selects again exactly what the program
    // had selected, nothing moves, but the text must now be offered.
    FollowPrimary(hwnd, state, byUser);
    // An unchanged selection is neither scrolled to nor repainted, which spares a redraw at each
    // mouse move within one character.
    if (oldStart == state->buffer.SelectionStart() && oldEnd == state->buffer.SelectionEnd() &&
        oldCaret == state->buffer.Caret())
        return;
    Refresh(hwnd, state);
}

// Only these four separate words; punctuation belongs to the word it touches.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

// Skips blanks, then the word before them, and so lands on the start of a word: in "ab cd" from 5
// to 3, and from 3 to 0.
int WordLeft(const std::u32string& text, int pos) {
    while (pos > 0 && IsBlank(text[static_cast<size_t>(pos) - 1]))
        --pos;
    while (pos > 0 && !IsBlank(text[static_cast<size_t>(pos) - 1]))
        --pos;
    return pos;
}

// Skips the rest of the word, then the blanks after it: in "ab cd" from 0 to 3. Both directions
// thus stop at word starts.
int WordRight(const std::u32string& text, int pos) {
    const int length = static_cast<int>(text.size());
    while (pos < length && !IsBlank(text[static_cast<size_t>(pos)]))
        ++pos;
    while (pos < length && IsBlank(text[static_cast<size_t>(pos)]))
        ++pos;
    return pos;
}

// Steps over CR LF as one character, so the caret does not stop between the two: in "ab\r\ncd"
// from 2 to 4. StepLeft does the same in reverse.
int StepRight(const std::u32string& text, int pos) {
    if (pos >= static_cast<int>(text.size()))
        return pos;
    if (text[static_cast<size_t>(pos)] == U'\r' && pos + 1 < static_cast<int>(text.size()) &&
        text[static_cast<size_t>(pos) + 1] == U'\n')
        return pos + 2;
    return pos + 1;
}

int StepLeft(const std::u32string& text, int pos) {
    if (pos <= 0)
        return 0;
    if (pos >= 2 && text[static_cast<size_t>(pos) - 1] == U'\n' &&
        text[static_cast<size_t>(pos) - 2] == U'\r')
        return pos - 2;
    return pos - 1;
}

// Moves the caret up or down a number of lines, keeping its x.
int VerticalMove(HWND hwnd, EditState* state, int lines) {
    // Works by hit testing: takes the caret's point, moves it by whole lines and asks PositionAt
    // for the nearest character. Beyond the first or last line PositionAt stays on that line.
    const POINT at = PositionOf(hwnd, state, state->buffer.Caret());
    if (state->goalX < 0)
        state->goalX = at.x;
    const int height = LineHeight(state);
    // Aims at the middle of the target line. With height 16 and the caret at y = 32, one line down
    // tests y = 56, inside the line from 48 to 63.
    return PositionAt(hwnd, state, POINT{state->goalX, at.y + lines * height + height / 2});
}

// Movement keys only choose `target`, and the one Select at the end applies it. Keys that edit or
// use the clipboard do their work and return inside the switch.
void KeyDown(HWND hwnd, EditState* state, UINT vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const std::u32string& text = state->buffer.Text();
    const int caret = state->buffer.Caret();
    const int anchor = state->buffer.Anchor();
    const bool multi = IsMultiLine(hwnd);
    int target = -1;
    bool keepGoal = false;
    switch (vk) {
    case VK_LEFT:
        // Without Shift an arrow first collapses a selection to its edge on that side instead of
        // moving one step.
        if (!shift && state->buffer.HasSelection())
            target = state->buffer.SelectionStart();
        else
            target = ctrl ? WordLeft(text, caret) : StepLeft(text, caret);
        break;
    case VK_RIGHT:
        if (!shift && state->buffer.HasSelection())
            target = state->buffer.SelectionEnd();
        else
            target = ctrl ? WordRight(text, caret) : StepRight(text, caret);
        break;
    case VK_UP:
    case VK_DOWN:
        // A single-line box treats up and down as left and right.
        if (!multi) {
            target = vk == VK_UP ? StepLeft(text, caret) : StepRight(text, caret);
            break;
        }
        target = VerticalMove(hwnd, state, vk == VK_UP ? -1 : 1);
        keepGoal = true;
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (!multi)
            return;
        target = VerticalMove(hwnd, state, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(state));
        keepGoal = true;
        break;
    case VK_HOME:
        // Home goes to the start of the displayed line, which in wrapped text need not be the
        // start of the paragraph.
        target = ctrl ? 0 : state->lines[static_cast<size_t>(LineOf(state, caret))].start;
        break;
    case VK_END: {
        if (ctrl) {
            target = state->buffer.Length();
            break;
        }
        const Line& line = state->lines[static_cast<size_t>(LineOf(state, caret))];
        target = line.start + line.length;
        break;
    }
    case VK_DELETE:
        if (IsReadOnly(hwnd))
            return;
        // Shift+Delete is the older key for cutting.
        if (shift) {
            Cut(hwnd, state);
            return;
        }
        // Nothing to delete changes nothing: no EN_CHANGE.
        if (state->buffer.DeleteCharacter(false))
            TextChanged(hwnd, state);
        return;
    case VK_INSERT:
        if (ctrl)
            Copy(hwnd, state);
        else if (shift)
            SendMessage(hwnd, WM_PASTE, 0, 0); // a control that checks pastes sees it
        return;
    default:
        return;
    }
    const int goal = state->goalX;
    // Without Shift, anchor and caret both go to the target, which empties the selection; with
    // Shift the anchor stays and the selection stretches to the target.
    Select(hwnd, state, shift ? anchor : target, target, true);
    // Keeping the x over several vertical moves brings the caret back to its column after it has
    // passed through a shorter line.
    state->goalX = keepGoal ? goal : -1;
}

// Ctrl with a letter arrives as that letter's number in the alphabet, hence 1 for A and 26 for Z.
// Select all and copy work in a read-only box; the editing branches check for it.
void Char(HWND hwnd, EditState* state, char32_t ch) {
    switch (ch) {
    case 1: // Ctrl+A
        Select(hwnd, state, 0, state->buffer.Length(), true);
        return;
    case 3: // Ctrl+C
        Copy(hwnd, state);
        return;
    case 22: // Ctrl+V
        SendMessage(hwnd, WM_PASTE, 0, 0); // a control that checks pastes sees it
        return;
    case 24: // Ctrl+X
        Cut(hwnd, state);
        return;
    case 26: // Ctrl+Z
        // TextChanged runs only when something was undone, so an empty undo buffer sends no
        // EN_CHANGE.
        if (!IsReadOnly(hwnd) && state->buffer.Undo())
            TextChanged(hwnd, state);
        return;
    case 8: // Backspace
        if (IsReadOnly(hwnd))
            return;
        if (state->buffer.DeleteCharacter(true))
            TextChanged(hwnd, state);
        return;
    default:
        break;
    }
    if (IsReadOnly(hwnd))
        return;
    const bool multi = IsMultiLine(hwnd);
    if (ch == U'\r' || ch == U'\n') {
        // Enter is stored as CR LF, the pair that StepLeft, StepRight and Relayout treat as one
        // break. A single-line box ignores it.
        if (multi)
            Insert(hwnd, state, U"\r\n", true, true);
        return;
    }
    if (ch == U'\t') {
        if (multi)
            Insert(hwnd, state, U"\t", true, true);
        return;
    }
    // Control characters without a case above, Escape for example, must not become text.
    if (ch < 0x20 || ch == 0x7F)
        return;
    if ((StyleOf(hwnd) & ES_NUMBER) && (ch < U'0' || ch > U'9'))
        return;
    Insert(hwnd, state, std::u32string(1, ch), true, true);
}

// Paints the background of the whole client area, then the visible lines, each in up to three
// parts around the selection.
void Paint(HWND hwnd, EditState* state, HDC dc) {
    const bool enabled = IsWindowEnabled(hwnd);
    const bool readOnly = IsReadOnly(hwnd);
    // A disabled or read-only box asks for the colours of static text, so a parent can tint it
    // differently from an editable one.
    HBRUSH brush =
        ControlColors(hwnd, dc, (enabled && !readOnly) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    // Picks up the colour that the parent may just have set in dc; it has to be read before the
    // SetTextColor calls below replace it.
    const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    // Keeps text that is scrolled sideways, or a last line that is cut off, out of the margins.
    // The height is at least one pixel even if the rectangle is empty.
    IntersectClipRect(dc, state->format.left, state->format.top, state->format.right,
                      std::max<LONG>(state->format.bottom, state->format.top + 1));
    SetBkMode(dc, TRANSPARENT);
    MeasureContext measure(state);
    const int height = measure.LineHeight();
    // Without focus the selection is hidden unless ES_NOHIDESEL is set; gaining or losing focus
    // therefore has to repaint the box.
    const bool showSelection = GetFocus() == hwnd || (StyleOf(hwnd) & ES_NOHIDESEL);
    const int selStart = state->buffer.SelectionStart();
    const int selEnd = state->buffer.SelectionEnd();
    const std::u32string& text = state->buffer.Text();
    for (int i = state->firstLine; i < static_cast<int>(state->lines.size()); ++i) {
        const int y = state->format.top + (i - state->firstLine) * height;
        // The first visible line is drawn even when the rectangle has no height for it.
        if (y >= state->format.bottom && i > state->firstLine)
            break;
        const Line& line = state->lines[static_cast<size_t>(i)];
        const std::u32string shown =
            Shown(hwnd, state,
                  std::u32string_view(text).substr(static_cast<size_t>(line.start),
                                                   static_cast<size_t>(line.length)));
        const std::vector<int> positions = measure.Positions(shown);
        const int x0 = LineOriginX(hwnd, state, measure, line);
        auto xOf = [&](int within) {
            return within <= 0 ? 0 : positions[static_cast<size_t>(within) - 1];
        };
        // For a line at 10 with 8 characters and a selection from 12 to 15, a is 2 and b is 5, so
        // the parts are 0..2, 2..5 and 5..8. Without a shown selection both are 0 and the whole
        // line falls into the third part.
        const int a = showSelection ? std::clamp(selStart - line.start, 0, line.length) : 0;
        const int b = showSelection ? std::clamp(selEnd - line.start, 0, line.length) : 0;
        // Unselected before, selected, unselected after.
        const int cuts[4] = {0, a, b, line.length};
        for (int part = 0; part < 3; ++part) {
            const int from = cuts[part];
            const int to = cuts[part + 1];
            if (to <= from)
                continue;
            const std::string bytes = ToUtf8(std::u32string_view(shown).substr(
                static_cast<size_t>(from), static_cast<size_t>(to - from)));
            if (part == 1) {
                RECT band{x0 + xOf(from), y, x0 + xOf(to), y + height};
                FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, textColor);
            }
            // Each part starts where the measurement of the whole line puts it, so characters do
            // not shift when the selection changes.
            TextOut(dc, x0 + xOf(from), y, bytes.c_str(), static_cast<int>(bytes.size()));
        }
        // A selected line break shows as a small band.
        if (showSelection && line.breakLength > 0 && selStart <= line.start + line.length &&
            selEnd > line.start + line.length) {
            RECT band{x0 + xOf(line.length), y,
                      x0 + xOf(line.length) + measure.AverageWidth() / 2 + 1, y + height};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }
    SelectObject(dc, oldFont);
}

// EM_GETLINE: on entry the first WORD of the buffer holds its size in bytes. Returns the bytes
// copied, or 0 for no buffer or a line that does not exist.
LRESULT GetLine(EditState* state, WPARAM line, LPARAM buffer, bool multi) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out)
        return 0;
    WORD size = 0;
    // The size must be read before the text overwrites it; memcpy also copes with a buffer that is
    // not aligned for a WORD.
    std::memcpy(&size, out, sizeof(size));
    const int index = multi ? static_cast<int>(line) : 0;
    if (index < 0 || index >= static_cast<int>(state->lines.size()))
        return 0;
    const Line& l = state->lines[static_cast<size_t>(index)];
    std::string bytes =
        ToUtf8(std::u32string_view(state->buffer.Text())
                   .substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
    size_t length = std::min<size_t>(bytes.size(), size);
    // Backs up to the start of a UTF-8 character that would be cut in two. If a two-byte character
    // fills bytes 3 and 4 and the size is 4, only 3 bytes are copied.
    while (length > 0 && length < bytes.size() &&
           (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(out, bytes.data(), length);
    // A line that fills the buffer exactly gets no NUL, so the caller has to go by the returned
    // length.
    if (length < size)
        out[length] = '\0';
    return static_cast<LRESULT>(length);
}

// Moves the view by lines, negative towards the top, and leaves the caret's position in the text
// alone; it may end up out of sight. Amounts that go too far are limited, and if nothing moves
// nothing is repainted.
void ScrollLines(HWND hwnd, EditState* state, int lines) {
    const int maxFirst = std::max(0, static_cast<int>(state->lines.size()) - VisibleLines(state));
    const int first = std::clamp(state->firstLine + lines, 0, maxFirst);
    if (first == state->firstLine)
        return;
    state->firstLine = first;
    UpdateScrollBars(hwnd, state);
    PlaceCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Serves both WM_VSCROLL, which notifies the parent, and EM_SCROLL, which does not. The answer has
// the lines actually moved in its low word and TRUE in the high word, or is 0 for an unknown code.
LRESULT VerticalScroll(HWND hwnd, EditState* state, WORD code, bool notify) {
    const int before = state->firstLine;
    const int page = VisibleLines(state);
    switch (code) {
    case SB_LINEUP:
        ScrollLines(hwnd, state, -1);
        break;
    case SB_LINEDOWN:
        ScrollLines(hwnd, state, 1);
        break;
    case SB_PAGEUP:
        ScrollLines(hwnd, state, -page);
        break;
    case SB_PAGEDOWN:
        ScrollLines(hwnd, state, page);
        break;
    case SB_TOP:
        ScrollLines(hwnd, state, -state->firstLine);
        break;
    case SB_BOTTOM:
        ScrollLines(hwnd, state, static_cast<int>(state->lines.size()));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_VERT, &info);
        // ScrollLines takes a difference, so the thumb's absolute position is turned into one.
        ScrollLines(hwnd, state, info.nTrackPos - state->firstLine);
        break;
    }
    default:
        return 0;
    }
    if (notify && before != state->firstLine)
        NotifyParent(hwnd, EN_VSCROLL);
    return MAKELRESULT(static_cast<WORD>(state->firstLine - before), TRUE);
}

// Line steps are one average character wide and page steps one rectangle width. The parent is told
// only if the position changed.
void HorizontalScroll(HWND hwnd, EditState* state, WORD code) {
    MeasureContext measure(state);
    const int step = std::max(1, measure.AverageWidth());
    int x = state->scrollX;
    switch (code) {
    case SB_LINELEFT:
        x -= step;
        break;
    case SB_LINERIGHT:
        x += step;
        break;
    case SB_PAGELEFT:
        x -= FormatWidth(state);
        break;
    case SB_PAGERIGHT:
        x += FormatWidth(state);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_HORZ, &info);
        x = info.nTrackPos;
        break;
    }
    default:
        return;
    }
    x = std::max(0, x);
    if (x == state->scrollX)
        return;
    state->scrollX = x;
    UpdateScrollBars(hwnd, state);
    PlaceCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_HSCROLL);
}

// The state is created at WM_NCCREATE and found through the window from then on. Messages that
// arrive without one go to the default procedure. A case that calls out to the parent or moves the
// focus has to reckon with the window being gone afterwards.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = EditStateOf(hwnd);
    if (message == WM_NCCREATE) {
        auto created = std::make_unique<EditState>();
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        ui::SetWindowExtension(hwnd, std::move(created));
        state = EditStateOf(hwnd);
        // The name may be a resource number in the shape of a pointer, which must not be read as
        // text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            std::u32string text = ApplyCase(hwnd, DecodeText(cs->lpszName));
            if (!IsMultiLine(hwnd))
                text = ForSingleLine(std::move(text));
            // Only the text is stored here; the line table is built at WM_CREATE, when the
            // rectangle is worked out too.
            state->buffer.SetText(std::move(text));
        }
        return TRUE;
    }
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const bool multi = IsMultiLine(hwnd);
    switch (message) {
    case WM_CREATE:
    case WM_SIZE: {
        // Read before ResetFormatRect replaces the rectangle, so that FitScrollToWiderRect can
        // tell whether the box grew.
        const int widthBefore = FormatWidth(state);
        ResetFormatRect(hwnd, state);
        Relayout(hwnd, state);
        FitScrollToWiderRect(hwnd, state, widthBefore);
        ScrollToCaret(hwnd, state);
        if (message == WM_SIZE)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    // A new font changes widths and height, so lines, scrolling and caret are all redone. The
    // caret is created again because its height is fixed when it is made.
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        Relayout(hwnd, state);
        ScrollToCaret(hwnd, state);
        if (GetFocus() == hwnd) {
            CreateCaret(hwnd, nullptr, 1, LineHeight(state));
            PlaceCaret(hwnd, state);
            ShowCaret(hwnd);
        }
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ERASEBKGND:
        // Reports the background as erased: Paint fills the whole client area itself, and erasing
        // first would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, state, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The view returns to the start before the new text is laid out. Only a single-line box
    // reports the change to its parent; a multi-line one stays silent here.
    case WM_SETTEXT: {
        std::u32string text =
            ApplyCase(hwnd, DecodeText(lParam ? reinterpret_cast<const char*>(lParam) : ""));
        if (!multi)
            text = ForSingleLine(std::move(text));
        state->buffer.SetText(std::move(text));
        FollowPrimary(hwnd, state, false);
        state->scrollX = 0;
        state->firstLine = 0;
        Relayout(hwnd, state);
        Refresh(hwnd, state);
        if (!multi) {
            NotifyParent(hwnd, EN_UPDATE);
            if (IsWindow(hwnd))
                NotifyParent(hwnd, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return ui::CopyTextOut(ToUtf8(state->buffer.Text()), wParam, lParam);
    case WM_GETTEXTLENGTH:
        // In UTF-8 bytes without the NUL, to match what WM_GETTEXT copies; the number of
        // characters can be smaller.
        return static_cast<LRESULT>(ToUtf8(state->buffer.Text()).size());
    case WM_GETDLGCODE:
        return ui::TextFieldDialogCode(multi, lParam);
    case WM_SETFOCUS:
        // The caret exists only while the box has the focus. It is created before PlaceCaret,
        // which does nothing for a window that does not own it.
        CreateCaret(hwnd, nullptr, 1, LineHeight(state));
        PlaceCaret(hwnd, state);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Another window may already have made its own caret, and that one must stay.
        if (ui::CaretOwner() == hwnd)
            DestroyCaret();
        state->selecting = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, state, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        Char(hwnd, state, static_cast<char32_t>(wParam));
        return 0;
    case WM_SYSCHAR:
        // Alt+Backspace undoes, as Ctrl+Z does.
        if (wParam == VK_BACK) {
            if (!IsReadOnly(hwnd) && state->buffer.Undo())
                TextChanged(hwnd, state);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus runs the handlers of this window, of the one losing the focus and of their
        // parents. If one of them destroys the box, `state` is gone.
        if (!IsWindow(hwnd))
            return 0;
        const int pos = PositionAt(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // With Shift the old anchor stays, so the click extends the selection; otherwise the click
        // starts a new, empty one.
        Select(hwnd, state, (wParam & MK_SHIFT) ? state->buffer.Anchor() : pos, pos, true);
        state->selecting = true;
        // With the capture, moves outside the window still arrive, and dragging past an edge goes
        // on selecting and scrolls through ScrollToCaret.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting && GetCapture() == hwnd) {
            const int pos =
                PositionAt(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            Select(hwnd, state, state->buffer.Anchor(), pos, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting) {
            // Cleared before the capture is released, since ReleaseCapture itself sends
            // WM_CAPTURECHANGED.
            state->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        // The first click may have gone to a box the keyboard has left since (Tab in between):
        // the second takes the keyboard as a click does.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        const std::u32string& text = state->buffer.Text();
        int pos = PositionAt(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        int start = pos;
        int end = pos;
        // Widens from the click to the blanks on both sides: in "ab cd" position 4 selects 3 to 5.
        while (start > 0 && !IsBlank(text[static_cast<size_t>(start) - 1]))
            --start;
        while (end < static_cast<int>(text.size()) && !IsBlank(text[static_cast<size_t>(end)]))
            ++end;
        Select(hwnd, state, start, end, true);
        return 0;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        // A middle click pastes the PRIMARY selection where it is, the second of two quick ones
        // too; a read-only box takes nothing, and a drag that selects is left to end.
        if (IsReadOnly(hwnd) || state->selecting)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        const int pos = PositionAt(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Sent as a message and not called directly, so that a control which checks pastes sees
        // this one too. wParam marks the PRIMARY selection and lParam carries the character
        // position.
        SendMessage(hwnd, WM_PASTE, PASTE_PRIMARY, pos);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // The box may be named as the new holder itself when it captures again; the drag then goes
        // on.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            state->selecting = false;
        return 0;
    case WM_MOUSEWHEEL:
        // A single-line box has nothing to scroll by lines and leaves the wheel to the default
        // handling.
        if (multi) {
            UINT lines = 3;
            SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            ScrollLines(hwnd, state,
                        -GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<int>(lines) / WHEEL_DELTA);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_VSCROLL:
        // A non-zero lParam names a separate scroll-bar control; only the window's own bar is
        // served here.
        if (multi && lParam == 0)
            VerticalScroll(hwnd, state, LOWORD(wParam), true);
        return 0;
    case WM_HSCROLL:
        if (lParam == 0)
            HorizontalScroll(hwnd, state, LOWORD(wParam));
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CUT:
        Cut(hwnd, state);
        return 0;
    case WM_COPY:
        Copy(hwnd, state);
        return 0;
    case WM_PASTE:
        Paste(hwnd, state,
              wParam == PASTE_PRIMARY ? std::optional<int>(static_cast<int>(lParam)) : std::nullopt);
        return 0;
    case WM_CLEAR:
        Clear(hwnd, state);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        // The answer tells the sender whether anything was undone.
        if (!state->buffer.Undo())
            return FALSE;
        TextChanged(hwnd, state);
        return TRUE;
    case EM_CANUNDO:
        return state->buffer.CanUndo();
    case EM_EMPTYUNDOBUFFER:
        state->buffer.EmptyUndo();
        return 0;
    case EM_GETSEL:
        return ui::AnswerGetSel(wParam, lParam, state->buffer.SelectionStart(),
                                state->buffer.SelectionEnd());
    // Start becomes the anchor and end the caret. A start of -1 drops the selection where the
    // caret is; other negative or too large values mean the end of the text, so 0 and -1 select
    // everything.
    case EM_SETSEL: {
        int start = static_cast<int>(static_cast<intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        const int length = state->buffer.Length();
        if (start == -1) {
            start = end = state->buffer.Caret();
        } else {
            if (end < 0 || end > length)
                end = length;
            if (start < 0 || start > length)
                start = length;
        }
        Select(hwnd, state, start, end);
        return 0;
    }
    // wParam decides whether the replacement can be undone. The filters of Insert apply here as
    // they do to typed text.
    case EM_REPLACESEL:
        Insert(hwnd, state, DecodeText(lParam ? reinterpret_cast<const char*>(lParam) : ""),
               wParam != 0, false);
        return 0;
    case EM_GETMODIFY:
        return state->buffer.Modified();
    case EM_SETMODIFY:
        state->buffer.SetModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        return multi ? static_cast<LRESULT>(state->lines.size()) : 1;
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<intptr_t>(wParam));
        // -1 asks for the line with the caret.
        if (line == -1)
            line = LineOf(state, state->buffer.Caret());
        if (line < 0 || line >= static_cast<int>(state->lines.size()))
            return -1;
        return state->lines[static_cast<size_t>(line)].start;
    }
    // wParam is a character position, not a line number; the answer is the length of the line that
    // holds it.
    case EM_LINELENGTH: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (!multi)
            return state->buffer.Length();
        if (index == -1) {
            // The characters of the selection's lines that are not selected.
            const Line& first =
                state->lines[static_cast<size_t>(LineOf(state, state->buffer.SelectionStart()))];
            const Line& last =
                state->lines[static_cast<size_t>(LineOf(state, state->buffer.SelectionEnd()))];
            // For "hello" with positions 1 to 3 selected this gives 1 + 2 = 3. The maximum with 0
            // covers a selection that ends inside a line break, behind the line's last character.
            return (state->buffer.SelectionStart() - first.start) +
                   std::max(0, last.start + last.length - state->buffer.SelectionEnd());
        }
        if (index < 0 || index > state->buffer.Length())
            return 0;
        return state->lines[static_cast<size_t>(LineOf(state, index))].length;
    }
    case EM_LINEFROMCHAR: {
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index == -1)
            index = state->buffer.HasSelection() ? state->buffer.SelectionStart()
                                                 : state->buffer.Caret();
        // Positions past the end count as the end and so give the last line.
        return multi ? LineOf(state, std::min(index, state->buffer.Length())) : 0;
    }
    case EM_GETLINE:
        return GetLine(state, wParam, lParam, multi);
    case EM_GETFIRSTVISIBLELINE:
        if (multi)
            return state->firstLine;
        // In a single-line box the answer is a character position, the one at the left edge of the
        // rectangle, which tells how far the text is scrolled.
        return PositionAt(
            hwnd, state,
            POINT{static_cast<int>(state->format.left), static_cast<int>(state->format.top)});
    case EM_SCROLL:
        return multi ? VerticalScroll(hwnd, state, LOWORD(wParam), false) : FALSE;
    case EM_LINESCROLL:
        if (!multi)
            return FALSE;
        // lParam counts lines and wParam average character widths.
        ScrollLines(hwnd, state, static_cast<int>(lParam));
        if (wParam) {
            MeasureContext measure(state);
            state->scrollX =
                std::max(0, state->scrollX + static_cast<int>(static_cast<intptr_t>(wParam)) *
                                                 measure.AverageWidth());
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_GETTHUMB:
        return state->firstLine;
    case EM_LIMITTEXT: {
        const long long limit = static_cast<long long>(wParam);
        // 0 stands for the largest limit, not for an empty box; values that do not fit are treated
        // alike.
        state->limit = (limit <= 0 || limit > kMaxLimit) ? kMaxLimit : static_cast<int>(limit);
        return 0;
    }
    case EM_GETLIMITTEXT:
        return state->limit;
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        // The style bit is the only record of the setting, and IsReadOnly reads it back.
        SetWindowLongPtr(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        const DWORD style = StyleOf(hwnd);
        state->passwordChar = static_cast<char32_t>(wParam);
        SetWindowLongPtr(hwnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        // Once the text is a password, a selection offered earlier must no longer be available to
        // other programs.
        if (wParam)
            ui::ReleasePrimarySelection(hwnd);
        // The shown characters change and their widths with them, so the scrolling and the caret
        // have to be worked out again.
        Relayout(hwnd, state);
        Refresh(hwnd, state);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return (StyleOf(hwnd) & ES_PASSWORD) ? static_cast<LRESULT>(state->passwordChar) : 0;
    case EM_SETMARGINS: {
        int left = LOWORD(lParam);
        int right = HIWORD(lParam);
        if (wParam == EC_USEFONTINFO) {
            MeasureContext measure(state);
            left = right = measure.AverageWidth() / 2;
            // The margins taken from the font apply to both sides, whatever lParam holds.
            wParam = EC_LEFTMARGIN | EC_RIGHTMARGIN;
        }
        if (wParam & EC_LEFTMARGIN)
            state->leftMargin = left;
        if (wParam & EC_RIGHTMARGIN)
            state->rightMargin = right;
        // Taken before the reset so that a box whose text area grows can scroll back.
        const int widthBefore = FormatWidth(state);
        ResetFormatRect(hwnd, state);
        Relayout(hwnd, state);
        FitScrollToWiderRect(hwnd, state, widthBefore);
        Refresh(hwnd, state);
        return 0;
    }
    case EM_GETMARGINS:
        return MAKELRESULT(static_cast<WORD>(state->leftMargin),
                           static_cast<WORD>(state->rightMargin));
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = state->format;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP: {
        const int widthBefore = FormatWidth(state);
        if (lParam) {
            state->format = *reinterpret_cast<const RECT*>(lParam);
            state->customRect = true;
        } else {
            // Without a rectangle the box goes back to the one made from its client area and
            // margins, and follows resizing again.
            state->customRect = false;
            ResetFormatRect(hwnd, state);
        }
        Relayout(hwnd, state);
        FitScrollToWiderRect(hwnd, state, widthBefore);
        ScrollToCaret(hwnd, state);
        // EM_SETRECTNP does the same work but leaves the repainting to the program.
        if (message == EM_SETRECT)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_POSFROMCHAR: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        // The position just past the last character is valid too; it is where the caret stands at
        // the end of the text.
        if (index < 0 || index > state->buffer.Length())
            return -1;
        const POINT at = PositionOf(hwnd, state, index);
        return MAKELRESULT(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    }
    case EM_CHARFROMPOS: {
        int line = 0;
        const int pos =
            PositionAt(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &line);
        // The character position goes into the low word and the line into the high one, each cut
        // to 16 bits.
        return MAKELRESULT(static_cast<WORD>(pos), static_cast<WORD>(line));
    }
    case EM_FMTLINES:
        return wParam != 0;
    case EM_SETTABSTOPS:
        return TRUE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// Has to run before the first "EDIT" window is created. CS_DBLCLKS is what makes the double-click
// messages arrive; without it EditProc would see a second plain click.
void RegisterEditClass() {
    RegisterControlClass("EDIT", EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

} // namespace ui::impl
