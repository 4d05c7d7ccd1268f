// The rich-edit control's window: messages to the editing model (Editor.h), the layout of what
// it shows, painting, caret, scrolling, keyboard, mouse, clipboard and streams.
#include "platform/rich/RichEdit.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/rich/Editor.h"
#include "platform/rich/Rtf.h"
#include "platform/rich/TextLayout.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/ControlMessages.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/EnteredText.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrimarySelection.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <cstring>
#include <optional>

using rich::Document;
using rich::Editor;
using rich::TextLayout;

// Runs the window side of a rich text box: the window procedure turns messages into calls on an
// Editor, and edits hand back the change they made. Changed takes that change, updates or
// postpones the screen layout, brings the caret into view and notifies the parent; caret moves go
// through Select. One RichEditState per window, created at WM_NCCREATE, holds the model, the
// layout and the scroll position. The screen layout may be stale while the window is hidden, so
// the procedure refreshes it before messages that read it. Printing and measuring use a second
// layout, the band, renewed when an edit counter moves.
UINT RichTextClipboardFormat() {
    static const UINT format = RegisterClipboardFormat("Rich Text Format");
    return format;
}

namespace {

// Blank units between the client edge and the text at the left, top and right; the bottom has
// none. EM_SETMARGINS subtracts it again, so both places must use the same value.
constexpr int kMargin = 1;
// A stream-in takes at most this much: RTF is outside input.
constexpr size_t kMaxStreamBytes = 256u << 20;

// A range laid out by EM_FORMATRANGE, for EM_DISPLAYBAND.
struct Band {
    // Kept apart from the screen layout because it is built for the printer's width and
    // resolution. BandLayout owns the decision to rebuild it.
    TextLayout layout;
    // The edit count this layout was built at. It starts at -1 while the control's own count
    // starts at 0, so the first request builds.
    int revision = -1;
    // The lines to draw are [firstLine, endLine); equal values mean that there is nothing for
    // EM_DISPLAYBAND to draw.
    int firstLine = 0;
    int endLine = 0;
    // The caller's context, borrowed from the last EM_FORMATRANGE and not released here. It has to
    // stay valid until the last EM_DISPLAYBAND for that range; a null range clears it.
    HDC dc = nullptr;
};

// Per-window state, attached to the window as its extension and looked up by handle through
// StateOf. Code that sends a notification must look it up again before using it, since the
// parent's handler may have destroyed the window.
struct RichEditState : ui::WindowExtension {
    Editor editor;
    TextLayout layout;
    // The handle given with WM_SETFONT, kept to answer WM_GETFONT. The text itself is drawn from
    // the character formats that SetFont derives from it, not from this handle.
    HFONT font = nullptr;
    DWORD eventMask = ENM_NONE;
    DWORD options = 0;
    // The rectangle the text is laid out and clipped in, in client coordinates. Its width is the
    // wrapping width of a multi-line control without a target width.
    RECT format;
    // Set once EM_SETRECT or EM_SETRECTNP gave a rectangle. ResetFormatRect then leaves the
    // rectangle alone, so resizing the window does not move it.
    bool customRect = false;
    int targetWidth = 0; // EM_SETTARGETDEVICE: 0 the window's width, 1 no wrapping, else twips
    // Vertical scrolling goes by whole lines: this is the layout line at the top of the view, and
    // ScrollTop turns it into a height. It must be a valid line of the current layout, so it is
    // clamped whenever the layout may have lost lines.
    int firstLine = 0;
    // How far the text is shifted left, in screen units. ScrollToCaret puts it back to 0 when
    // lines wrap.
    int scrollX = 0;
    // The x that a row of Up, Down and Page moves aims for, so that passing a short line does not
    // lose the column. It is -1 until the first such move takes the caret's x; edits and the other
    // caret keys clear it.
    int goalX = -1;
    // True between a left press and its release, while mouse moves extend the selection. Losing
    // the capture or the focus ends it too.
    bool selecting = false;
    bool hideSelection = false;
    // Empty means the system window colour, looked up at each paint, so a change of the system
    // colours is followed.
    std::optional<COLORREF> background;
    bool layoutStale = true; // the screen layout waits until something shows or asks for it
    CHARRANGE notified; // the selection last told with EN_SELCHANGE
    int revision = 0;   // counts edits, so that a band knows when to lay out again
    Band band;
    std::string streamMessage;
};

RichEditState* StateOf(HWND hwnd) {
    return ui::GetWindowExtension<RichEditState>(hwnd);
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool IsMultiLine(HWND hwnd) {
    return StyleOf(hwnd) & ES_MULTILINE;
}

// Either the window style or the option bit makes the control read-only, so both must be clear
// before it accepts edits again; EM_SETREADONLY changes the two together.
bool IsReadOnly(HWND hwnd, const RichEditState* state) {
    return (StyleOf(hwnd) & ES_READONLY) || (state->options & ECO_READONLY);
}

// ---- Layout ------------------------------------------------------------------------------------

int LayoutWidth(HWND hwnd, const RichEditState* state) {
    if (!IsMultiLine(hwnd) || state->targetWidth == 1)
        return 0;
    if (state->targetWidth > 1)
        return rich::TwipsToUnits(state->targetWidth, gdi::DisplayDpi());
    return std::max(1, static_cast<int>(state->format.right - state->format.left));
}

// Derives the text rectangle from the client area. A client area of 200 by 100 gives left 1, top
// 1, right 199, bottom 100.
void ResetFormatRect(HWND hwnd, RichEditState* state) {
    if (state->customRect)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    state->format = RECT{client.left + kMargin, client.top + kMargin, client.right - kMargin,
                         client.bottom};
    // A window narrower than the two margins would give a right edge left of the left one: at
    // width 1, left is 1 and right is 0. Raising right to left makes it an empty rectangle instead
    // of an inverted one.
    if (state->format.right < state->format.left)
        state->format.right = state->format.left;
}

void Relayout(HWND hwnd, RichEditState* state) {
    // The window shows its text at the screen's scale; printing lays it out again at the
    // resolution of the context it draws into (BandLayout).
    state->layout.Build(state->editor.GetDocument(), LayoutWidth(hwnd, state), gdi::DisplayDpi(),
                        gdi::DisplayDpi());
    state->layoutStale = false;
    // The new layout may have fewer lines than the old one, and ScrollTop asks for the line at
    // this index without checking it.
    state->firstLine = std::clamp(state->firstLine, 0, std::max(0, state->layout.LineCount() - 1));
}

// A control nobody sees (the report modules' hidden one) lays its text out for the screen only
// when it is shown or asked where its text stands: content streamed in to be measured or printed
// is laid out only at the resolution it is printed at.
bool Shown(HWND hwnd) {
    return IsWindowVisible(hwnd) || GetFocus() == hwnd;
}

// The screen layout is up to date.
void Freshen(HWND hwnd, RichEditState* state) {
    if (state->layoutStale)
        Relayout(hwnd, state);
}

// Lays out again now when the control shows, else when it is next needed.
void LayoutChanged(HWND hwnd, RichEditState* state) {
    if (Shown(hwnd))
        Relayout(hwnd, state);
    else
        state->layoutStale = true;
}

// At least 1, so that paging, the scroll bar's page size and the fit loops have a positive height
// to work with even in a collapsed window.
int VisibleHeight(const RichEditState* state) {
    return std::max(1, static_cast<int>(state->format.bottom - state->format.top));
}

int ScrollTop(const RichEditState* state) {
    return state->layout.Line(state->firstLine).top;
}

// The layout's point in client coordinates and back.
POINT ToClient(const RichEditState* state, POINT layout) {
    return POINT{layout.x + state->format.left - state->scrollX,
                 layout.y + state->format.top - ScrollTop(state)};
}

POINT ToLayout(const RichEditState* state, POINT client) {
    return POINT{client.x - state->format.left + state->scrollX,
                 client.y - state->format.top + ScrollTop(state)};
}

// ---- Scrolling, caret, painting -----------------------------------------------------------------

void UpdateScrollBars(HWND hwnd, const RichEditState* state) {
    const DWORD style = StyleOf(hwnd);
    if (style & WS_VSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // The scroll range includes its maximum, hence one less than the height; together with the
        // page size this lets the thumb's end meet the text's end.
        info.nMax = std::max(0, state->layout.Height() - 1);
        info.nPage = static_cast<UINT>(VisibleHeight(state));
        info.nPos = ScrollTop(state);
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    if (style & WS_HSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = state->layout.ContentWidth();
        info.nPage = static_cast<UINT>(std::max(1, int(state->format.right - state->format.left)));
        info.nPos = state->scrollX;
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

void PlaceCaret(HWND hwnd, RichEditState* state) {
    // Edits and selection changes also reach a control without the focus, and the one system caret
    // then belongs to another window.
    if (GetFocus() != hwnd)
        return;
    const int caret = state->editor.Caret();
    const rich::LayoutLine line = state->layout.Line(state->layout.LineOf(caret));
    const POINT at = ToClient(state, state->layout.CaretPoint(caret));
    // WM_SETFOCUS creates the caret and so makes this window its owner. Until that has happened
    // there is no caret here to resize or move.
    if (ui::CaretOwner() != hwnd)
        return;
    // The caret is as high as its line.
    CreateCaret(hwnd, nullptr, 1, std::max(1, line.height));
    SetCaretPos(at.x, at.y);
    ShowCaret(hwnd);
}

// The first line shown when the text's last line is at the bottom of the view.
int LastFullViewLine(const RichEditState* state) {
    const TextLayout& layout = state->layout;
    const int top = layout.Height() - VisibleHeight(state);
    if (top <= 0)
        return 0;
    // The line at that height may begin above it. If it begins at 690 where 700 is needed,
    // starting there would push the text's end out of view, so the next line is taken.
    int line = layout.LineAt(top);
    if (layout.Line(line).top < top)
        ++line;
    return std::clamp(line, 0, std::max(0, layout.LineCount() - 1));
}

// Moves the view as little as is needed to show the caret's line, then brings the scroll bars and
// the caret in step with it. It reads the screen layout, so that must be current; callers check
// layoutStale or have just laid out.
void ScrollToCaret(HWND hwnd, RichEditState* state) {
    const TextLayout& layout = state->layout;
    const int caret = state->editor.Caret();
    const int index = layout.LineOf(caret);
    const rich::LayoutLine line = layout.Line(index);
    const int height = VisibleHeight(state);
    if (index < state->firstLine) {
        state->firstLine = index;
    } else {
        // Down until the caret's line is wholly in view (or is the first line shown).
        while (state->firstLine < index &&
               line.top + line.height - layout.Line(state->firstLine).top > height)
            ++state->firstLine;
    }
    // Sideways scrolling exists just for unwrapped text. The view jumps a quarter of its width
    // past the caret so that the next few characters do not scroll again. At width 200 and scrollX
    // 100, a caret at x 60 gives 60 - 50 = 10, and one at x 320 gives 320 - 200 + 50 = 170.
    if (LayoutWidth(hwnd, state) == 0) {
        const int x = layout.CaretPoint(caret).x;
        const int width = std::max(1, int(state->format.right - state->format.left));
        if (x < state->scrollX)
            state->scrollX = std::max(0, x - width / 4);
        else if (x >= state->scrollX + width)
            state->scrollX = x - width + width / 4;
    } else {
        state->scrollX = 0;
    }
    UpdateScrollBars(hwnd, state);
    PlaceCaret(hwnd, state);
}

// Fills the whole client area itself, because WM_ERASEBKGND answers 1 without drawing anything.
// The text is then drawn clipped to the text rectangle, between SaveDC and RestoreDC so that the
// clip does not outlive the call.
void Paint(HWND hwnd, RichEditState* state, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd);
    HBRUSH background = CreateSolidBrush(state->background ? *state->background
                                                           : GetSysColor(COLOR_WINDOW));
    FillRect(dc, &client, background);
    DeleteObject(background);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, state->format.left, state->format.top, state->format.right,
                      state->format.bottom);
    const TextLayout& layout = state->layout;
    const int top = ScrollTop(state);
    // The line at the bottom edge may be partly visible and still has to be drawn; the end of the
    // range is exclusive, hence the + 1.
    const int endLine = layout.LineAt(top + VisibleHeight(state)) + 1;
    rich::LayoutColors colors;
    colors.text = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    colors.highlight = GetSysColor(COLOR_HIGHLIGHT);
    colors.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The selection shows while the control has the focus, or without it when the style or the
    // option asks for that; EM_HIDESELECTION overrules both. A hidden selection is passed to Draw
    // as the empty range 0 to 0.
    const bool showSelection = !state->hideSelection &&
                               (GetFocus() == hwnd || (StyleOf(hwnd) & ES_NOHIDESEL) ||
                                (state->options & ECO_NOHIDESEL));
    const Editor& editor = state->editor;
    layout.Draw(dc, state->format.left - state->scrollX, state->format.top, state->firstLine,
                endLine, colors, showSelection ? editor.SelectionStart() : 0,
                showSelection ? editor.SelectionEnd() : 0);
    RestoreDC(dc, saved);
}

// ---- Changes -----------------------------------------------------------------------------------

void NotifySelection(HWND hwnd, RichEditState* state) {
    const Editor& editor = state->editor;
    // The PRIMARY selection goes with the text selected in the box.
    if (!editor.HasSelection())
        ui::ReleasePrimarySelection(hwnd);
    const CHARRANGE now{editor.SelectionStart(), editor.SelectionEnd()};
    // Reports a range once: edits and caret moves both end here, and many leave the selection as
    // it was. The order of anchor and caret does not count, since the comparison uses start and
    // end.
    if (now.cpMin == state->notified.cpMin && now.cpMax == state->notified.cpMax)
        return;
    // Remembered before the event mask is looked at. A parent that asks for EN_SELCHANGE later is
    // then told of the next move and not of one that happened before it asked.
    state->notified = now;
    if (!(state->eventMask & ENM_SELCHANGE))
        return;
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    SELCHANGE change;
    change.nmhdr.hwndFrom = hwnd;
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    change.nmhdr.code = EN_SELCHANGE;
    change.chrg = now;
    change.seltyp = static_cast<WORD>(now.cpMin == now.cpMax ? SEL_EMPTY : SEL_TEXT | SEL_MULTICHAR);
    SendMessage(parent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// After the selection moved.
void SelectionMoved(HWND hwnd, RichEditState* state) {
    // A stale layout means that nothing of it is on the screen and its lines do not match the
    // text. Scrolling waits for the next refresh, but the parent still hears of the selection.
    if (!state->layoutStale) {
        ScrollToCaret(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    NotifySelection(hwnd, state);
}

// After the document changed: lays out what changed, shows it and tells the parent.
void Changed(HWND hwnd, RichEditState* state, const std::optional<Document::Change>& change) {
    if (!change)
        return;
    ++state->revision;
    state->goalX = -1;
    if (!Shown(hwnd)) {
        state->layoutStale = true;
    } else {
        // A stale layout has missed earlier changes, so applying this one alone would leave it
        // wrong and it is built whole. A current one takes just the changed paragraphs.
        if (state->layoutStale)
            Relayout(hwnd, state);
        else
            state->layout.Update(state->editor.GetDocument(), *change);
        // After an edit, an undo too, the view shows no blank space below the text's end that
        // the text could fill; then the caret's line comes into view.
        state->firstLine = std::clamp(state->firstLine, 0, LastFullViewLine(state));
        ScrollToCaret(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (state->eventMask & ENM_UPDATE)
        ui::NotifyParent(hwnd, EN_UPDATE);
    // The parent's EN_UPDATE handler may have destroyed this window, so both the window and its
    // state are looked up again, and once more after EN_CHANGE. Assigning state here also keeps
    // the later lines from using the old pointer.
    if (IsWindow(hwnd) && (state = StateOf(hwnd)) && (state->eventMask & ENM_CHANGE))
        ui::NotifyParent(hwnd, EN_CHANGE);
    if (IsWindow(hwnd) && (state = StateOf(hwnd)))
        NotifySelection(hwnd, state);
}

// The box's selected text as plain text, asked each time the PRIMARY selection is wanted.
ui::SelectedText SelectedTextOf(HWND hwnd) {
    // Captures the handle rather than the state, because the call may come long after this one. It
    // looks the state up at that time and answers nothing if the control is gone or its selection
    // has become empty.
    return [hwnd]() -> std::optional<std::string> {
        const RichEditState* state = StateOf(hwnd);
        if (!state || !state->editor.HasSelection())
            return std::nullopt;
        const Editor& editor = state->editor;
        return editor.GetDocument().Utf8(editor.SelectionStart(), editor.SelectionEnd(), true);
    };
}

// byUser: the user selected (with the mouse, Shift and the keys, Ctrl+A), which offers the text
// as the PRIMARY selection until the box's selection is empty.
void Select(HWND hwnd, RichEditState* state, int anchor, int caret, bool byUser = false) {
    const int oldAnchor = state->editor.Anchor();
    const int oldCaret = state->editor.Caret();
    state->editor.Select(anchor, caret);
    // Done before the test for an unchanged selection. Selecting the same range again is therefore
    // enough to take PRIMARY back after another window has claimed it.
    if (byUser && state->editor.HasSelection())
        ui::TakePrimarySelection(hwnd, SelectedTextOf(hwnd));
    if (oldAnchor == state->editor.Anchor() && oldCaret == state->editor.Caret())
        return;
    SelectionMoved(hwnd, state);
}

// Replaces everything (loading): not an edit that can be undone.
void Load(HWND hwnd, RichEditState* state, Document document) {
    const Document::Change change = state->editor.Load(std::move(document));
    // The old scroll position means nothing in a new text. It is reset before Changed, which lays
    // out, clamps the first line and scrolls from these values.
    state->firstLine = 0;
    state->scrollX = 0;
    Changed(hwnd, state, change);
}

// Takes the outcome of an edit the editor has already made; cut says that the text limit stopped
// part of it. The ordinary change is reported first, and the window is checked afterwards because
// those handlers may have destroyed it.
void Insert(HWND hwnd, RichEditState* state, std::optional<Document::Change> change, bool cut) {
    Changed(hwnd, state, change);
    if (cut && IsWindow(hwnd))
        ui::NotifyParent(hwnd, EN_MAXTEXT);
}

// ---- Text in and out ---------------------------------------------------------------------------

// A font given to the control was made for the screen, its height in the screen's pixels; without
// one, text is in the GUI font's size in points, the same on every screen, so that rich text
// printed from a control that was given no font does not depend on the screen.
rich::CharFormat FormatOfFont(HFONT font) {
    LOGFONT logFont;
    int dpi = gdi::DisplayDpi();
    if (!font || !GetObject(font, sizeof logFont, &logFont)) {
        gdi::GetReferenceStockFont(DEFAULT_GUI_FONT, &logFont);
        dpi = gdi::kScreenDpi;
    }
    rich::CharFormat format;
    format.face = logFont.lfFaceName;
    format.charset = logFont.lfCharSet;
    format.pitchAndFamily = logFont.lfPitchAndFamily;
    // A font height may be negative in a LOGFONT (character height instead of cell height), so its
    // size is what counts. 16 pixels at 96 dpi are 16 * 1440 / 96 = 240 twips, or 12 points.
    format.height = rich::UnitsToTwips(std::abs(logFont.lfHeight), dpi);
    // A height of 0 asks for a default size and would leave text without one here; 180 twips are 9
    // points.
    if (format.height == 0)
        format.height = 180;
    format.bold = logFont.lfWeight >= FW_SEMIBOLD;
    format.italic = logFont.lfItalic;
    format.underline = logFont.lfUnderline;
    format.strikeOut = logFont.lfStrikeOut;
    rich::Normalize(format);
    return format;
}

// Text given to the control: RTF when it begins as RTF, else plain text.
Document ReadGiven(RichEditState* state, std::string_view text, rich::RtfScope scope,
                   const rich::CharFormat& format) {
    if (rich::LooksLikeRtf(text)) {
        rich::RtfReadResult read = rich::ReadRtf(text, format, scope);
        state->streamMessage = read.message;
        return std::move(read.document);
    }
    state->streamMessage.clear();
    return rich::ReadPlainText(text, format);
}

// Collects the whole stream first and parses it afterwards. A failing callback or the size limit
// ends the reading but not the loading: what arrived until then still becomes the text. The answer
// is the number of positions in the document that was read.
LRESULT StreamIn(HWND hwnd, RichEditState* state, WPARAM flags, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback)
        return 0;
    state->streamMessage.clear();
    stream->dwError = 0;
    std::string bytes;
    BYTE chunk[4096];
    for (;;) {
        LONG got = 0;
        const DWORD error =
            stream->pfnCallback(stream->dwCookie, chunk, static_cast<LONG>(sizeof chunk), &got);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        // Nothing delivered is how the callback signals the end of its data.
        if (got <= 0)
            break;
        // The callback's count is not relied on: a number larger than the chunk would make the
        // append below read past the buffer.
        got = std::min<LONG>(got, static_cast<LONG>(sizeof chunk));
        if (bytes.size() + static_cast<size_t>(got) > kMaxStreamBytes) {
            stream->dwError = kStreamDamaged;
            state->streamMessage = "the stream is longer than 256 MiB; the text before is kept";
            break;
        }
        bytes.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
    }
    // A selection stream is inserted as one undoable step and starts from the format typed text
    // would take. A full stream replaces the document, empties the history and starts from the
    // default format.
    const bool selection = flags & SFF_SELECTION;
    const rich::CharFormat format =
        selection ? state->editor.TypingFormat() : state->editor.DefaultFormat();
    Document document;
    // The low byte holds the kind of data and the higher bits are modifiers: SF_TEXT with
    // SFF_SELECTION is 0x8001, which leaves 0x0001. Any other kind is read as RTF.
    if ((flags & 0xFF) == SF_TEXT) {
        document = rich::ReadPlainText(bytes, format);
    } else {
        rich::RtfReadResult read = rich::ReadRtf(
            bytes, format, selection ? rich::RtfScope::Piece : rich::RtfScope::Document);
        document = std::move(read.document);
        if (read.Damaged()) {
            // The first cause wins. A stream cut at the size limit usually reads as damaged RTF
            // too, and a callback's own error code is likewise kept.
            if (state->streamMessage.empty())
                state->streamMessage = read.message;
            if (stream->dwError == 0)
                stream->dwError = kStreamDamaged;
        }
    }
    // Taken now because the full-load branch moves the document away.
    const int length = document.Length();
    if (selection) {
        bool cut = false;
        Insert(hwnd, state, state->editor.ReplaceSelection(document, true, &cut), cut);
    } else {
        Load(hwnd, state, std::move(document));
    }
    return length;
}

// Hands the text out in pieces of up to 4096 bytes and answers how many bytes the callback took,
// whereas StreamIn answers positions. Text of 10000 bytes goes as 4096, 4096 and 1808 when each
// piece is taken whole.
LRESULT StreamOut(RichEditState* state, WPARAM flags, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback)
        return 0;
    const Editor& editor = state->editor;
    const Document& document = editor.GetDocument();
    const bool selection = flags & SFF_SELECTION;
    const int start = selection ? editor.SelectionStart() : 0;
    const int end = selection ? editor.SelectionEnd() : document.Length();
    std::string bytes;
    if ((flags & 0xFF) == SF_TEXT)
        bytes = document.Utf8(start, end, true);
    else
        bytes = selection ? rich::WriteRtfPiece(document, start, end) : rich::WriteRtf(document);
    stream->dwError = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        LONG written = 0;
        const LONG count = static_cast<LONG>(std::min<size_t>(bytes.size() - done, 4096));
        // A copy, since the callback's buffer parameter is not const and it may write into it.
        std::string chunk = bytes.substr(done, static_cast<size_t>(count));
        const DWORD error = stream->pfnCallback(
            stream->dwCookie, reinterpret_cast<BYTE*>(chunk.data()), count, &written);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        if (written <= 0)
            break;
        // The callback may take less than it was offered; the next piece starts right after the
        // last byte taken, so 1000 of 4096 means going on at 1000. A count above the offer is held
        // to the offer, and a count of 0 has already ended the loop, which would otherwise never
        // finish.
        done += static_cast<size_t>(std::min(written, count));
    }
    return static_cast<LRESULT>(done);
}

// ---- Clipboard ---------------------------------------------------------------------------------

bool CanPaste(UINT format) {
    if (format == 0)
        return IsClipboardFormatAvailable(CF_TEXT) ||
               IsClipboardFormatAvailable(RichTextClipboardFormat());
    return (format == CF_TEXT || format == RichTextClipboardFormat()) &&
           IsClipboardFormatAvailable(format);
}

// Answers a copy of the bytes, or nothing when the clipboard cannot be opened or lacks the format.
// The data is copied because the block belongs to the clipboard and must not be used after
// CloseClipboard.
std::optional<std::string> ClipboardBytes(HWND hwnd, UINT format) {
    if (!OpenClipboard(hwnd))
        return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        auto* block = static_cast<HGLOBAL>(data);
        const char* text = static_cast<const char*>(GlobalLock(block));
        if (text) {
            const size_t size = GlobalSize(block);
            // The text ends at its terminator, but a block from another program may lack one, so
            // the search stops at the block's size.
            bytes = std::string(text, strnlen(text, size));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return bytes;
}

void Copy(HWND hwnd, RichEditState* state) {
    const Editor& editor = state->editor;
    if (!editor.HasSelection())
        return;
    const Document& document = editor.GetDocument();
    // Both forms are made before the clipboard is opened, so it is held open for no longer than
    // the copying takes. An empty selection returned earlier and leaves the clipboard's contents
    // as they were.
    const std::string text = document.Utf8(editor.SelectionStart(), editor.SelectionEnd(), true);
    const std::string rtf =
        rich::WriteRtfPiece(document, editor.SelectionStart(), editor.SelectionEnd());
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    // The same selection goes out twice, as plain text and as RTF, and the pasting program picks
    // the one it understands. Each block has room for the terminator that readers of these formats
    // look for.
    for (const auto& [format, bytes] : {std::pair{CF_TEXT, &text},
                                        std::pair{RichTextClipboardFormat(), &rtf}}) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes->size() + 1);
        if (!block)
            continue;
        if (void* memory = GlobalLock(block)) {
            std::memcpy(memory, bytes->c_str(), bytes->size() + 1);
            GlobalUnlock(block);
        }
        // From here on the clipboard owns the block, which is why it is not freed.
        SetClipboardData(format, block);
    }
    CloseClipboard();
}

// A pasted piece without the control characters that text from another program may hold: the
// notes keep tabs and line breaks, and the formats of what stays.
Document WithoutControls(const Document& piece) {
    // Answers how many characters to drop at this place, 0 to keep the character. Line breaks
    // inside a paragraph are exempted before the general rule is asked.
    auto dropped = [](std::u32string_view text, size_t at) -> size_t {
        return text[at] == rich::kLineBreak
                   ? 0
                   : ui::DroppedControlLength(text, at, ui::FieldLines::Many);
    };
    const auto holdsControls = [&](const rich::Paragraph& paragraph) {
        for (size_t at = 0; at < paragraph.text.size(); ++at)
            if (dropped(paragraph.text, at))
                return true;
        return false;
    };
    const std::vector<rich::Paragraph>& paragraphs = piece.Paragraphs();
    // Pieces without such characters are the usual case and come back as they are, without being
    // rebuilt run by run.
    if (std::none_of(paragraphs.begin(), paragraphs.end(), holdsControls))
        return piece;
    Document kept(paragraphs.front().markFormat);
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        const rich::Paragraph& paragraph = paragraphs[index];
        const std::u32string_view text = paragraph.text;
        // Each run's characters that stay, in the run's format; a sequence may span runs.
        size_t at = 0;
        // An offset in the paragraph, like at, and declared outside the run loop so that it
        // carries over. If the first run is 3 long and a sequence of 4 begins at offset 2, skipTo
        // becomes 6 and the next run's characters at 3, 4 and 5 are dropped too.
        size_t skipTo = 0;
        for (const rich::Run& run : paragraph.runs) {
            const size_t end = at + static_cast<size_t>(run.length);
            std::u32string staying;
            for (; at < end; ++at) {
                if (at < skipTo)
                    continue;
                if (const size_t length = dropped(text, at))
                    skipTo = at + length;
                else
                    staying += text[at];
            }
            if (!staying.empty())
                kept.Append(staying, run.format);
        }
        // Ending a paragraph opens the next one. The last paragraph therefore gets its formats set
        // in place, or the result would have one paragraph more than the piece.
        if (index + 1 < paragraphs.size())
            kept.EndParagraph(paragraph.format, paragraph.markFormat);
        else
            kept.SetLastParagraphFormats(paragraph.format, paragraph.markFormat);
    }
    return kept;
}

// Inserts pasted text (RTF or plain) over the selection, as one step that undo takes back.
void InsertPasted(HWND hwnd, RichEditState* state, const std::string& bytes, bool rtf) {
    // Read before the insertion replaces the selection. It is the format of plain text and the
    // starting format of RTF that does not set its own.
    const rich::CharFormat typing = state->editor.TypingFormat();
    Document piece = rtf ? rich::ReadRtf(bytes, typing, rich::RtfScope::Piece).document
                         : rich::ReadPlainText(bytes, typing);
    if (!rtf) {
        // Plain text has no paragraph formats: its paragraphs take the one it is pasted into.
        const rich::ParaFormat& paragraph = state->editor.TypingParaFormat();
        piece.EditParaFormats(0, piece.Length(), [&](rich::ParaFormat& f) { f = paragraph; });
    }
    // A single-line control takes the text of the first paragraph and leaves out the rest.
    if (!IsMultiLine(hwnd))
        piece = piece.Extract(0, piece.ParagraphStart(0) + piece.ParagraphAt(0).Length());
    piece = WithoutControls(piece);
    bool cut = false;
    Insert(hwnd, state, state->editor.ReplaceSelection(piece, true, &cut), cut);
}

void Paste(HWND hwnd, RichEditState* state, UINT format) {
    if (IsReadOnly(hwnd, state))
        return;
    // With no format named, RTF is preferred because it carries the formatting that the plain text
    // beside it has lost.
    const UINT rtfFormat = RichTextClipboardFormat();
    if (format == 0)
        format = IsClipboardFormatAvailable(rtfFormat) ? rtfFormat : CF_TEXT;
    if (const std::optional<std::string> bytes = ClipboardBytes(hwnd, format))
        InsertPasted(hwnd, state, *bytes, format == rtfFormat);
}

// The PRIMARY selection's text (a middle click) at a character position, which takes the caret.
// The text is read before the caret moves: it may be this box's own selection.
void PastePrimary(HWND hwnd, RichEditState* state, int at) {
    if (IsReadOnly(hwnd, state))
        return;
    const std::optional<std::string> text = ui::GetPrimarySelectionText(hwnd);
    Select(hwnd, state, at, at);
    if (text)
        InsertPasted(hwnd, state, *text, false);
}

void Clear(HWND hwnd, RichEditState* state) {
    // Without a selection Delete(true) would act as Backspace and remove the character before the
    // caret, so an empty selection has to stop here.
    if (IsReadOnly(hwnd, state) || !state->editor.HasSelection())
        return;
    Changed(hwnd, state, state->editor.Delete(true));
}

// ---- Keyboard and mouse ------------------------------------------------------------------------

int LineHeightAt(const RichEditState* state, int position) {
    return state->layout.Line(state->layout.LineOf(position)).height;
}

// The caret moved up or down a number of lines, keeping its x.
int VerticalMove(RichEditState* state, int lines) {
    const TextLayout& layout = state->layout;
    const int caret = state->editor.Caret();
    const POINT at = layout.CaretPoint(caret);
    if (state->goalX < 0)
        state->goalX = at.x;
    const int index = std::clamp(layout.LineOf(caret) + lines, 0, layout.LineCount() - 1);
    const rich::LayoutLine line = layout.Line(index);
    if (lines < 0 && layout.LineOf(caret) == 0)
        return 0;
    if (lines > 0 && layout.LineOf(caret) == layout.LineCount() - 1)
        return state->editor.Length();
    // The middle of the line's height is used so that the point falls inside the target line and
    // not on the border with a neighbour.
    return layout.PositionAt(POINT{state->goalX, line.top + line.height / 2});
}

int VisibleLines(const RichEditState* state) {
    // At least one line, so that a page key still moves when the first shown line is taller than
    // the view.
    return std::max(1, state->layout.LinesFitting(state->firstLine, VisibleHeight(state)));
}

std::optional<Document::Change> ToggleEffect(RichEditState* state, DWORD effect) {
    CHARFORMAT current;
    state->editor.ReadSelectionCharFormat(current);
    CHARFORMAT record;
    record.dwMask = effect;
    // A bit in the mask that was read means that the selection agrees on the effect, and it is
    // flipped. Without it the selection is mixed and the effect is switched on for all of it;
    // pressing the key again then switches it off.
    record.dwEffects = (current.dwMask & effect) ? (current.dwEffects ^ effect) : effect;
    return state->editor.SetSelectionCharFormat(record);
}

std::optional<Document::Change> Align(RichEditState* state, WORD alignment) {
    PARAFORMAT record;
    // The mask names the one field to apply, so indents and the other paragraph settings stay as
    // they are.
    record.dwMask = PFM_ALIGNMENT;
    record.wAlignment = alignment;
    return state->editor.SetSelectionParaFormat(record);
}

void KeyDown(HWND hwnd, RichEditState* state, UINT vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    Editor& editor = state->editor;
    const TextLayout& layout = state->layout;
    const int caret = editor.Caret();
    const int length = editor.Length();
    const bool readOnly = IsReadOnly(hwnd, state);
    // Tried ahead of the caret keys. A key that changes nothing falls through to the switch below,
    // where these letters have no case and end in the default. That is also the way of Ctrl+B over
    // an empty selection, which sets the format of what is typed next and changes no text.
    if (ctrl && !shift && !readOnly) {
        std::optional<Document::Change> change;
        switch (vk) {
        case 'B':
            change = ToggleEffect(state, CFE_BOLD);
            break;
        case 'I':
            change = ToggleEffect(state, CFE_ITALIC);
            break;
        case 'U':
            change = ToggleEffect(state, CFE_UNDERLINE);
            break;
        case 'L':
            change = Align(state, PFA_LEFT);
            break;
        case 'E':
            change = Align(state, PFA_CENTER);
            break;
        case 'R':
            change = Align(state, PFA_RIGHT);
            break;
        default:
            break;
        }
        if (change) {
            Changed(hwnd, state, change);
            return;
        }
    }
    int target = -1;
    bool keepGoal = false;
    switch (vk) {
    case VK_LEFT:
        // With a selection and no Shift, an arrow collapses it to the end it points to instead of
        // moving on from the caret, with Ctrl as well. Over a selection from 4 to 9, Left goes to
        // 4 and Right to 9.
        target = !shift && editor.HasSelection() ? editor.SelectionStart()
                 : ctrl                          ? editor.PreviousWord(caret)
                                                 : std::max(0, caret - 1);
        break;
    case VK_RIGHT:
        target = !shift && editor.HasSelection() ? editor.SelectionEnd()
                 : ctrl                          ? editor.NextWord(caret)
                                                 : std::min(length, caret + 1);
        break;
    case VK_UP:
    case VK_DOWN:
        target = VerticalMove(state, vk == VK_UP ? -1 : 1);
        keepGoal = true;
        break;
    case VK_PRIOR:
    case VK_NEXT:
        target = VerticalMove(state, (vk == VK_PRIOR ? -1 : 1) * VisibleLines(state));
        keepGoal = true;
        break;
    case VK_HOME:
        // The start of the line as displayed, which in a wrapped paragraph need not be the
        // paragraph's start.
        target = ctrl ? 0 : layout.Line(layout.LineOf(caret)).first;
        break;
    case VK_END: {
        if (ctrl) {
            target = length;
            break;
        }
        // A wrapped line's end is the next line's start: the caret stops before its last
        // character.
        const rich::LayoutLine line = layout.Line(layout.LineOf(caret));
        // A line that ends where the next one begins is a wrapped one: with first 10, end 20 and
        // next 20 the caret goes to 19, for 20 would show it on the following line. A line closed
        // by a paragraph mark has end 20 and next 21, and the caret goes to 20.
        target = line.end == line.next && line.end > line.first ? line.end - 1 : line.end;
        break;
    }
    case VK_DELETE:
        if (readOnly)
            return;
        // Shift+Delete cuts. The copy comes first because Clear removes what it reads.
        if (shift) {
            Copy(hwnd, state);
            Clear(hwnd, state);
            return;
        }
        Changed(hwnd, state, editor.Delete(false));
        return;
    case VK_INSERT:
        // Ctrl+Insert copies, and unlike the editing keys it works in a read-only control.
        if (ctrl)
            Copy(hwnd, state);
        else if (shift)
            SendMessage(hwnd, WM_PASTE, 0, 0); // a control that checks pastes sees it
        return;
    default:
        return;
    }
    const int goal = state->goalX;
    // With Shift the anchor stays and just the caret moves, which grows or shrinks the selection.
    // Without Shift both go to the target, which leaves no selection.
    Select(hwnd, state, shift ? editor.Anchor() : target, target, true);
    // A vertical move puts back the column it aimed at, while a horizontal one gives it up, so the
    // next Up or Down starts from the new x.
    state->goalX = keepGoal ? goal : -1;
}

// Handles what WM_CHAR delivers, where Ctrl with a letter arrives as that letter's number in the
// alphabet, 1 for A to 26 for Z. Selecting all, copying and the paste message work in a read-only
// control too; Paste makes its own check.
void Char(HWND hwnd, RichEditState* state, char32_t ch) {
    Editor& editor = state->editor;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool readOnly = IsReadOnly(hwnd, state);
    switch (ch) {
    case 1: // Ctrl+A
        Select(hwnd, state, 0, editor.Length(), true);
        return;
    case 3: // Ctrl+C
        Copy(hwnd, state);
        return;
    case 22: // Ctrl+V
        SendMessage(hwnd, WM_PASTE, 0, 0); // a control that checks pastes sees it
        return;
    case 24: // Ctrl+X
        if (!readOnly) {
            Copy(hwnd, state);
            Clear(hwnd, state);
        }
        return;
    case 26: // Ctrl+Z
        if (!readOnly)
            Changed(hwnd, state, editor.Undo());
        return;
    case 25: // Ctrl+Y
        if (!readOnly)
            Changed(hwnd, state, editor.Redo());
        return;
    case 8: // Backspace
        if (!readOnly)
            Changed(hwnd, state, editor.Delete(true));
        return;
    case '\r':
    case '\n':
        if (readOnly || !IsMultiLine(hwnd))
            return;
        // Both line-end characters become the document's paragraph mark, so Enter is typed as one
        // character of the text.
        ch = rich::kParagraphMark;
        break;
    case '\t':
        if (ctrl || readOnly) // Ctrl+I switched italic on its key
            return;
        break;
    default:
        // Keeps control codes out of the text. Ctrl+B, for one, has already done its work in
        // KeyDown and still arrives here as character 2.
        if (ch < 0x20 || ch == 0x7F || readOnly)
            return;
        break;
    }
    bool cut = false;
    const std::u32string text(1, ch);
    Insert(hwnd, state, editor.Type(text, &cut), cut);
}

int PositionAtClient(const RichEditState* state, POINT client) {
    return state->layout.PositionAt(ToLayout(state, client));
}

// Moves the view and leaves the selection alone, so the caret may scroll out of sight. The target
// is clamped to existing lines, and callers may ask for more lines than there are.
void ScrollLines(HWND hwnd, RichEditState* state, int lines) {
    const int last = std::max(0, state->layout.LineCount() - 1);
    const int first = std::clamp(state->firstLine + lines, 0, last);
    if (first == state->firstLine)
        return;
    state->firstLine = first;
    UpdateScrollBars(hwnd, state);
    PlaceCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Serves WM_VSCROLL and EM_SCROLL. The answer is EM_SCROLL's: the lines actually moved in the low
// word, after clamping, and TRUE in the high word. EM_SCROLL passes notify as false, as the
// notification is for scrolling with a scroll bar.
LRESULT VerticalScroll(HWND hwnd, RichEditState* state, WORD code, bool notify) {
    const int before = state->firstLine;
    switch (code) {
    case SB_LINEUP:
        ScrollLines(hwnd, state, -1);
        break;
    case SB_LINEDOWN:
        ScrollLines(hwnd, state, 1);
        break;
    case SB_PAGEUP:
        ScrollLines(hwnd, state, -VisibleLines(state));
        break;
    case SB_PAGEDOWN:
        ScrollLines(hwnd, state, VisibleLines(state));
        break;
    case SB_TOP:
        ScrollLines(hwnd, state, -state->firstLine);
        break;
    case SB_BOTTOM:
        // Asks for more lines than can be left; ScrollLines stops at the last one.
        ScrollLines(hwnd, state, state->layout.LineCount());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info;
        // The position is read from the scroll bar because the message itself carries 16 bits of
        // it, too few for the height of a long text.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_VERT, &info);
        ScrollLines(hwnd, state, state->layout.LineAt(info.nTrackPos) - state->firstLine);
        break;
    }
    default:
        return 0;
    }
    if (notify && before != state->firstLine && (state->eventMask & ENM_SCROLL))
        ui::NotifyParent(hwnd, EN_VSCROLL);
    return MAKELRESULT(static_cast<WORD>(state->firstLine - before), TRUE);
}

// Works in screen units, where VerticalScroll works in lines: a step is 8 units and a page is the
// width of the text rectangle. A position that stays the same after clamping neither repaints nor
// notifies.
void HorizontalScroll(HWND hwnd, RichEditState* state, WORD code) {
    const int width = std::max(1, int(state->format.right - state->format.left));
    int x = state->scrollX;
    switch (code) {
    case SB_LINELEFT:
        x -= 8;
        break;
    case SB_LINERIGHT:
        x += 8;
        break;
    case SB_PAGELEFT:
        x -= width;
        break;
    case SB_PAGERIGHT:
        x += width;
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
    x = std::clamp(x, 0, std::max(0, state->layout.ContentWidth()));
    if (x == state->scrollX)
        return;
    state->scrollX = x;
    UpdateScrollBars(hwnd, state);
    PlaceCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (state->eventMask & ENM_SCROLL)
        ui::NotifyParent(hwnd, EN_HSCROLL);
}

// ---- Formatting ranges for printing ------------------------------------------------------------

// The band's layout of the document at a width and resolution, laid out again only when either
// or the document changed.
TextLayout& BandLayout(RichEditState* state, int width, int dpiX, int dpiY) {
    Band& band = state->band;
    // Printing asks for the same layout once a page, and building it for a long text is the costly
    // part. The edit count stands in for comparing the text, so code that changes the text or its
    // formats has to raise it.
    if (band.revision != state->revision || band.layout.Width() != width ||
        band.layout.DpiX() != dpiX || band.layout.DpiY() != dpiY) {
        band.layout.Build(state->editor.GetDocument(), width, dpiX, dpiY);
        band.revision = state->revision;
    }
    return band.layout;
}

// Works out which lines from cpMin on fit the rectangle and, with render, draws them. The range is
// kept for EM_DISPLAYBAND, so a caller may measure first and draw afterwards. To print page after
// page it passes each answer as the next cpMin until the text length comes back, and must stop
// when the answer equals cpMin, as no line fitted.
LRESULT FormatRange(RichEditState* state, bool render, const FORMATRANGE* range) {
    Band& band = state->band;
    if (!range) {
        // The range is forgotten; the text's layout stays for the next range, which content
        // placed page by page asks for once a page.
        band.dc = nullptr;
        band.firstLine = band.endLine = 0;
        return 0;
    }
    HDC dc = range->hdc ? range->hdc : range->hdcTarget;
    if (!dc)
        return 0;
    const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
    const int dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    // Twips become units of the context, separately for each axis. A width of 9360 twips, 6.5
    // inches, is 3900 units at 600 dpi.
    const int width = std::max(1, rich::TwipsToUnits(range->rc.right - range->rc.left, dpiX));
    const int height = rich::TwipsToUnits(range->rc.bottom - range->rc.top, dpiY);
    const Document& document = state->editor.GetDocument();
    BandLayout(state, width, dpiX, dpiY);
    const int length = document.Length();
    const int cpMin = std::clamp<int>(range->chrg.cpMin, 0, length);
    const int cpMax = range->chrg.cpMax < 0 ? length : std::clamp<int>(range->chrg.cpMax, 0, length);
    // Placement starts with the whole line that holds cpMin, so a position inside a line draws
    // that line from its beginning.
    band.firstLine = band.layout.LineOf(cpMin);
    band.endLine = band.firstLine + band.layout.LinesFitting(band.firstLine, height);
    // A position at the text's end would still find the last line and print it again. An empty
    // document is let through, since its length of 0 makes every position the end.
    if (cpMin >= length && length > 0)
        band.endLine = band.firstLine; // nothing is left to place
    // Leaves out lines that begin at or after cpMax, but keeps the first one, so that a short
    // range still moves on. With lines beginning at 0, 40 and 80 and cpMax 80, the third is
    // dropped and the answer is 80.
    while (band.endLine > band.firstLine + 1 && band.layout.Line(band.endLine - 1).first >= cpMax)
        --band.endLine;
    band.dc = dc;
    const int next =
        band.endLine > band.firstLine ? band.layout.Line(band.endLine - 1).next : cpMin;
    if (render) {
        const RECT area{rich::TwipsToUnits(range->rc.left, dpiX),
                        rich::TwipsToUnits(range->rc.top, dpiY),
                        rich::TwipsToUnits(range->rc.right, dpiX),
                        rich::TwipsToUnits(range->rc.bottom, dpiY)};
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        // No selection is passed, so the two highlight colours are not needed.
        band.layout.Draw(dc, area.left, area.top, band.firstLine, band.endLine,
                         rich::LayoutColors{GetSysColor(COLOR_WINDOWTEXT), 0, 0});
        RestoreDC(dc, saved);
    }
    // The last line's next may lie past the text, and callers compare the answer with the text
    // length to see that all is placed.
    return std::min(next, length);
}

// Draws the lines that the last EM_FORMATRANGE chose. The rectangle is used directly in units of
// the context, not in twips as in FORMATRANGE. The range is left as it is, so a caller that prints
// in strips can draw it again with other rectangles.
LRESULT DisplayBand(RichEditState* state, const RECT* rect) {
    Band& band = state->band;
    if (!rect || !band.dc || band.firstLine >= band.endLine)
        return FALSE;
    const int saved = SaveDC(band.dc);
    IntersectClipRect(band.dc, rect->left, rect->top, rect->right, rect->bottom);
    band.layout.Draw(band.dc, rect->left, rect->top, band.firstLine, band.endLine,
                     rich::LayoutColors{GetSysColor(COLOR_WINDOWTEXT), 0, 0});
    RestoreDC(band.dc, saved);
    return TRUE;
}

// ---- Messages ----------------------------------------------------------------------------------

LRESULT GetTextLengthEx(const RichEditState* state, const GETTEXTLENGTHEX* request) {
    const Document& document = state->editor.GetDocument();
    const bool crlf = request && (request->flags & GTL_USECRLF);
    if (request && (request->flags & GTL_NUMBYTES))
        return static_cast<LRESULT>(document.Utf8(0, document.Length(), crlf).size());
    // Positions count a paragraph mark once, so CR LF adds one for each paragraph but the last.
    // Three paragraphs "ab", "c" and "d" have 6 positions and 8 with CR LF.
    return document.Length() + (crlf ? document.ParagraphCount() - 1 : 0);
}

LRESULT FindText(const RichEditState* state, WPARAM flags, const CHARRANGE& range,
                 const char* text, CHARRANGE* found) {
    if (!text)
        return -1;
    const Document& document = state->editor.GetDocument();
    const bool down = flags & FR_DOWN;
    const int length = document.Length();
    const int from = std::clamp<int>(range.cpMin, 0, length);
    // A negative end means as far as the search can go: the text's end when searching down and its
    // start when searching up.
    const int to = range.cpMax < 0 ? (down ? length : 0) : std::clamp<int>(range.cpMax, 0, length);
    std::u32string what = rich::DecodeUtf8(text);
    // "\r\n" in the text looked for is one paragraph mark.
    for (size_t i = 0; i + 1 < what.size(); ++i)
        if (what[i] == U'\r' && what[i + 1] == U'\n')
            what.erase(i + 1, 1);
    const int at = rich::FindText(document, what, from, to, flags & FR_MATCHCASE,
                                  flags & FR_WHOLEWORD, down);
    if (found && at >= 0)
        *found = CHARRANGE{at, at + static_cast<LONG>(what.size())};
    return at;
}

bool ApplyCharFormat(HWND hwnd, RichEditState* state, WPARAM scope, const CHARFORMAT* record) {
    // The caller's size field tells which version of the record it passed; a size that is not
    // known is refused before other fields are read.
    if (!record || !rich::IsCharFormatSize(record->cbSize))
        return false;
    Editor& editor = state->editor;
    if (scope & SCF_ALL) {
        Changed(hwnd, state, editor.SetAllCharFormat(*record));
        return true;
    }
    if (scope & SCF_SELECTION) {
        if ((scope & SCF_WORD) && !editor.HasSelection()) {
            const auto [start, end] = editor.WordAt(editor.Caret());
            if (start < end) {
                const int caret = editor.Caret();
                // The word is selected in the editor directly and not through Select, and the
                // caret is put back before Changed runs. The parent therefore sees a format change
                // and no selection change, and PRIMARY is not touched.
                editor.Select(start, end);
                std::optional<Document::Change> change = editor.SetSelectionCharFormat(*record);
                editor.Select(caret, caret);
                Changed(hwnd, state, change);
                return true;
            }
        }
        Changed(hwnd, state, editor.SetSelectionCharFormat(*record));
        return true;
    }
    // The default format: what an empty control shows and types.
    rich::CharFormat format = editor.DefaultFormat();
    rich::ApplyRecord(*record, format);
    const bool empty = editor.GetDocument().Empty();
    // The emptiness was read beforehand. An empty control shows the default format, in the height
    // of its line and caret, so it alone is reported as changed; with text present there is
    // nothing new to lay out.
    editor.SetDefaultFormat(format);
    if (empty)
        Changed(hwnd, state, Document::Change{0, 1, 1});
    return true;
}

void SetFont(HWND hwnd, RichEditState* state, HFONT font, bool redraw) {
    state->font = font;
    const rich::CharFormat format = FormatOfFont(font);
    state->editor.SetDefaultFormat(format);
    // The font goes to all text, as a setting rather than an edit that can be undone.
    CHARFORMAT record;
    rich::ToRecord(format, record);
    // A font has no colour, so the colours already in the text are left out of what is applied.
    record.dwMask &= ~CFM_COLOR;
    state->editor.SetAllCharFormat(record, false);
    // This change does not pass through Changed, so the edit count is raised by hand; otherwise
    // the printing layout would keep the old font. The parent is not sent a change notification
    // for a font it set itself.
    ++state->revision;
    LayoutChanged(hwnd, state);
    if (state->layoutStale)
        return;
    ScrollToCaret(hwnd, state);
    if (redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// Messages that read or move what the screen shows (painting, the caret, lines, points, input).
bool ReadsScreenLayout(UINT message) {
    switch (message) {
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_SHOWWINDOW:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_SCROLL:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
        return true;
    default:
        return false;
    }
}

// A press takes the keyboard; the character position it hit, nothing when the box went meanwhile.
std::optional<int> TakeClick(HWND hwnd, LPARAM lParam) {
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // Setting the focus runs the parent's notification handlers, which may destroy the window or
    // change its text. The state is therefore looked up afterwards, and the position is taken from
    // the layout as it is then.
    const RichEditState* state = IsWindow(hwnd) ? StateOf(hwnd) : nullptr;
    if (!state)
        return std::nullopt;
    return PositionAtClient(state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

// Creates the state at WM_NCCREATE and passes messages that come without one to the default
// procedure. A stale layout is refreshed before the switch, so the cases below can use it
// directly. The local state and editor go out of date once a notification has destroyed the
// window, so a case that goes on after one must check.
LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RichEditState* state = StateOf(hwnd);
    if (message == WM_NCCREATE) {
        auto created = std::make_unique<RichEditState>();
        // A default format is needed at once, because text may arrive with the creation data and
        // before any WM_SETFONT.
        created->editor = Editor(FormatOfFont(nullptr));
        ui::SetWindowExtension(hwnd, std::move(created));
        state = StateOf(hwnd);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The name field may hold a resource number instead of a pointer, and reading that as a
        // string would fault. The text goes straight into the editor: the window has no size yet,
        // the layout starts out stale, and creation is no change to tell the parent about.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && *cs->lpszName)
            state->editor.Load(
                ReadGiven(state, cs->lpszName, rich::RtfScope::Document,
                          state->editor.DefaultFormat()));
        return TRUE;
    }
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (state->layoutStale && ReadsScreenLayout(message))
        Freshen(hwnd, state);
    Editor& editor = state->editor;
    switch (message) {
    case WM_CREATE:
    case WM_SIZE:
        // The rectangle comes first, as its width is the wrapping width the layout uses.
        ResetFormatRect(hwnd, state);
        LayoutChanged(hwnd, state);
        if (state->layoutStale)
            return 0;
        ScrollToCaret(hwnd, state);
        if (message == WM_SIZE)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        SetFont(hwnd, state, reinterpret_cast<HFONT>(wParam), LOWORD(lParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            Paint(hwnd, state, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        Load(hwnd, state,
             ReadGiven(state, lParam ? reinterpret_cast<const char*>(lParam) : "",
                       rich::RtfScope::Document, editor.DefaultFormat()));
        return TRUE;
    case WM_GETTEXT:
        return ui::CopyTextOut(editor.GetDocument().Utf8(0, editor.Length(), true), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(editor.GetDocument().Utf8(0, editor.Length(), true).size());
    case WM_GETDLGCODE:
        return ui::TextFieldDialogCode(IsMultiLine(hwnd), lParam);
    case WM_SETFOCUS:
        // Makes this window the owner of the caret, which PlaceCaret checks before it sets size
        // and place.
        CreateCaret(hwnd, nullptr, 1, LineHeightAt(state, editor.Caret()));
        PlaceCaret(hwnd, state);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        ui::NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The window that gained the focus may already have made its own caret, and destroying
        // that would leave it without one.
        if (ui::CaretOwner() == hwnd)
            DestroyCaret();
        state->selecting = false;
        // What is typed after coming back is then undone separately from what was typed before
        // leaving.
        editor.StopTyping();
        InvalidateRect(hwnd, nullptr, TRUE);
        ui::NotifyParent(hwnd, EN_KILLFOCUS);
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
            if (!IsReadOnly(hwnd, state))
                Changed(hwnd, state, state->editor.Undo());
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        const std::optional<int> pos = TakeClick(hwnd, lParam);
        // The press may have given the control the focus and run the parent's handlers, so the
        // pointer from the top of the procedure is replaced before it is used.
        if (!pos || !(state = StateOf(hwnd)))
            return 0;
        Select(hwnd, state, (wParam & MK_SHIFT) ? state->editor.Anchor() : *pos, *pos, true);
        state->selecting = true;
        // With the capture, the drag goes on getting mouse moves outside the window, and the
        // release arrives here to end it.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->selecting && GetCapture() == hwnd)
            Select(hwnd, state, editor.Anchor(),
                   PositionAtClient(state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}),
                   true);
        return 0;
    case WM_LBUTTONUP:
        if (state->selecting) {
            state->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        const auto [start, end] = editor.WordAt(
            PositionAtClient(state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        Select(hwnd, state, start, end, true);
        return 0;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        // A middle click pastes the PRIMARY selection where it is, the second of two quick ones
        // too; a read-only box takes nothing, and a drag that selects is left to end.
        if (IsReadOnly(hwnd, state) || state->selecting)
            return 0;
        if (const std::optional<int> pos = TakeClick(hwnd, lParam))
            SendMessage(hwnd, WM_PASTE, PASTE_PRIMARY, *pos);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // The message names the window that gets the capture. If that is another one, the release
        // will not arrive here, so the drag ends now.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            state->selecting = false;
        return 0;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        ScrollLines(hwnd, state,
                    -GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<int>(lines) / WHEEL_DELTA);
        return 0;
    }
    case WM_VSCROLL:
        // A zero lParam means the window's own scroll bar; otherwise it names a separate scroll
        // bar control, which this window does not serve.
        if (lParam == 0)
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
        if (!IsReadOnly(hwnd, state)) {
            Copy(hwnd, state);
            Clear(hwnd, state);
        }
        return 0;
    case WM_COPY:
        Copy(hwnd, state);
        return 0;
    case WM_PASTE:
        if (wParam == PASTE_PRIMARY)
            PastePrimary(hwnd, state, static_cast<int>(lParam));
        else
            Paste(hwnd, state, 0);
        return 0;
    case WM_CLEAR:
        Clear(hwnd, state);
        return 0;
    case WM_UNDO:
    case EM_UNDO: {
        const std::optional<Document::Change> change = editor.Undo();
        Changed(hwnd, state, change);
        return change ? TRUE : FALSE;
    }
    case EM_REDO: {
        const std::optional<Document::Change> change = editor.Redo();
        Changed(hwnd, state, change);
        return change ? TRUE : FALSE;
    }
    case EM_CANUNDO:
        return editor.CanUndo();
    case EM_CANREDO:
        return editor.CanRedo();
    case EM_EMPTYUNDOBUFFER:
        editor.EmptyUndo();
        return 0;
    case EM_SETUNDOLIMIT:
        // Held to the range of int before the conversion, since a larger value would turn into
        // some other number. The answer is the limit the editor then has.
        editor.SetUndoLimit(static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
        return editor.UndoLimit();
    case EM_STOPGROUPTYPING:
        editor.StopTyping();
        return 0;
    case EM_GETSEL:
        return ui::AnswerGetSel(wParam, lParam, editor.SelectionStart(), editor.SelectionEnd());
    case EM_SETSEL:
    case EM_EXSETSEL: {
        int start = 0;
        int end = 0;
        if (message == EM_SETSEL) {
            start = static_cast<int>(static_cast<intptr_t>(wParam));
            end = static_cast<int>(lParam);
        } else if (lParam) {
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            start = range->cpMin;
            end = range->cpMax;
        }
        const int length = editor.Length();
        // The special values are taken in this order: 0 with -1 selects everything, and a start of
        // -1 drops the selection at the caret. Otherwise an end that is negative or past the text
        // means the text's end: in a text of 10, (3, -1) gives 3 to 10. A start beyond the end is
        // kept as it is, with the anchor after the caret.
        if (start == 0 && end == -1) {
            end = length;
        } else if (start == -1) {
            start = end = editor.Caret();
        } else {
            if (end < 0 || end > length)
                end = length;
            start = std::clamp(start, 0, length);
        }
        Select(hwnd, state, start, end);
        return message == EM_EXSETSEL ? editor.SelectionEnd() : 0;
    }
    case EM_EXGETSEL:
        if (lParam)
            *reinterpret_cast<CHARRANGE*>(lParam) =
                CHARRANGE{editor.SelectionStart(), editor.SelectionEnd()};
        return 0;
    case EM_SELECTIONTYPE:
        return editor.HasSelection() ? (SEL_TEXT | (editor.SelectionEnd() - editor.SelectionStart() > 1
                                                        ? SEL_MULTICHAR
                                                        : 0))
                                     : SEL_EMPTY;
    case EM_HIDESELECTION:
        state->hideSelection = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_REPLACESEL: {
        bool cut = false;
        const std::u32string text =
            rich::DecodeUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "");
        Insert(hwnd, state, editor.ReplaceSelection(text, wParam != 0, &cut), cut);
        return 0;
    }
    case EM_GETSELTEXT: {
        const std::string text = editor.GetDocument().Utf8(editor.SelectionStart(),
                                                            editor.SelectionEnd());
        if (lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        // Counts characters, not the bytes copied: three Chinese characters answer 3 although 9
        // bytes and a terminator were written.
        return editor.SelectionEnd() - editor.SelectionStart();
    }
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGE*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        const int length = editor.Length();
        const int start = std::clamp<int>(range->chrg.cpMin, 0, length);
        // Clamped from start upwards, so that an end before the start gives an empty range. Start
        // is clamped first because std::clamp needs its lower bound to be no greater than its
        // upper one.
        const int end = range->chrg.cpMax < 0 ? length : std::clamp<int>(range->chrg.cpMax, start, length);
        const std::string text = editor.GetDocument().Utf8(start, end);
        std::memcpy(range->lpstrText, text.c_str(), text.size() + 1);
        return end - start;
    }
    case EM_GETTEXTEX: {
        const auto* request = reinterpret_cast<const GETTEXTEX*>(wParam);
        if (!request || !lParam || request->cb == 0)
            return 0;
        const bool selection = request->flags & GT_SELECTION;
        const std::string text = editor.GetDocument().Utf8(
            selection ? editor.SelectionStart() : 0,
            selection ? editor.SelectionEnd() : editor.Length(), request->flags & GT_USECRLF);
        return ui::CopyTextOut(text, request->cb, lParam);
    }
    case EM_GETTEXTLENGTHEX:
        return GetTextLengthEx(state, reinterpret_cast<const GETTEXTLENGTHEX*>(wParam));
    case EM_SETTEXTEX: {
        const auto* request = reinterpret_cast<const SETTEXTEX*>(wParam);
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (request && (request->flags & ST_SELECTION)) {
            const Document piece = ReadGiven(state, text, rich::RtfScope::Piece,
                                             editor.TypingFormat());
            bool cut = false;
            Insert(hwnd, state, editor.ReplaceSelection(piece, true, &cut), cut);
        } else {
            Load(hwnd, state, ReadGiven(state, text, rich::RtfScope::Document,
                                        editor.DefaultFormat()));
        }
        return 1;
    }
    case EM_STREAMIN:
        return StreamIn(hwnd, state, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return StreamOut(state, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FINDTEXT: {
        const auto* find = reinterpret_cast<const FINDTEXT*>(lParam);
        return find ? FindText(state, wParam, find->chrg, find->lpstrText, nullptr) : -1;
    }
    case EM_FINDTEXTEX: {
        auto* find = reinterpret_cast<FINDTEXTEX*>(lParam);
        if (!find)
            return -1;
        // Set before the search, as FindText fills the range just when it finds something.
        find->chrgText = CHARRANGE{-1, -1};
        return FindText(state, wParam, find->chrg, find->lpstrText, &find->chrgText);
    }
    case EM_GETCHARFORMAT: {
        auto* record = reinterpret_cast<CHARFORMAT*>(lParam);
        if (!record || !rich::IsCharFormatSize(record->cbSize))
            return 0;
        if (wParam & SCF_SELECTION)
            editor.ReadSelectionCharFormat(*record);
        else
            rich::ToRecord(editor.DefaultFormat(), *record);
        return record->dwMask;
    }
    case EM_SETCHARFORMAT:
        return ApplyCharFormat(hwnd, state, wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
    case EM_GETPARAFORMAT: {
        auto* record = reinterpret_cast<PARAFORMAT*>(lParam);
        if (!record || !rich::IsParaFormatSize(record->cbSize))
            return 0;
        editor.ReadSelectionParaFormat(*record);
        return record->dwMask;
    }
    case EM_SETPARAFORMAT: {
        const auto* record = reinterpret_cast<const PARAFORMAT*>(lParam);
        if (!record || !rich::IsParaFormatSize(record->cbSize))
            return FALSE;
        Changed(hwnd, state, editor.SetSelectionParaFormat(*record));
        return TRUE;
    }
    case EM_SETEVENTMASK: {
        const DWORD previous = state->eventMask;
        state->eventMask = static_cast<DWORD>(lParam);
        return previous;
    }
    case EM_GETEVENTMASK:
        return state->eventMask;
    case EM_GETMODIFY:
        return editor.Modified();
    case EM_SETMODIFY:
        editor.SetModified(wParam != 0);
        return 0;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
        // The two messages carry the limit in different parameters. It is compared in a wider type
        // because converting first could change it: 5,000,000,000 would not fit an int and is held
        // to 0x7FFFFFFE.
        const long long limit = message == EM_LIMITTEXT ? static_cast<long long>(wParam)
                                                         : static_cast<long long>(lParam);
        // 0 takes the limit away again.
        editor.SetLimit(static_cast<int>(limit <= 0 ? 0x7FFFFFFE
                                                    : std::min<long long>(limit, 0x7FFFFFFE)));
        return 0;
    }
    case EM_GETLIMITTEXT:
        return editor.Limit();
    case EM_SETREADONLY:
        if (wParam)
            state->options |= ECO_READONLY;
        else
            state->options &= ~ECO_READONLY;
        // The style is kept in step with the option bit because IsReadOnly accepts either one;
        // clearing just one of them would leave the control read-only.
        SetWindowLongPtr(hwnd, GWL_STYLE,
                         wParam ? (StyleOf(hwnd) | ES_READONLY) : (StyleOf(hwnd) & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_SETOPTIONS: {
        const DWORD value = static_cast<DWORD>(lParam);
        switch (wParam) {
        case ECOOP_SET:
            state->options = value;
            break;
        case ECOOP_OR:
            state->options |= value;
            break;
        case ECOOP_AND:
            state->options &= value;
            break;
        case ECOOP_XOR:
            state->options ^= value;
            break;
        default:
            break;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return state->options;
    }
    case EM_GETOPTIONS:
        // A control made read-only by its window style has no option bit for it, so the style is
        // added to the answer.
        return state->options | ((StyleOf(hwnd) & ES_READONLY) ? ECO_READONLY : 0);
    case EM_SETBKGNDCOLOR: {
        const COLORREF previous =
            state->background ? *state->background : GetSysColor(COLOR_WINDOW);
        // A non-zero wParam goes back to the system colour and ignores the colour in lParam. The
        // answer is the colour in effect until now.
        if (wParam)
            state->background.reset();
        else
            state->background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case EM_SETTARGETDEVICE:
        state->targetWidth = static_cast<int>(lParam);
        ++state->revision;
        LayoutChanged(hwnd, state);
        // A hidden control has just marked its layout stale, so there is nothing yet to scroll or
        // repaint.
        if (!state->layoutStale) {
            ScrollToCaret(hwnd, state);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    case EM_FORMATRANGE:
        return FormatRange(state, wParam != 0, reinterpret_cast<const FORMATRANGE*>(lParam));
    case EM_DISPLAYBAND:
        return DisplayBand(state, reinterpret_cast<const RECT*>(lParam));
    case EM_CANPASTE:
        return CanPaste(static_cast<UINT>(wParam));
    case EM_PASTESPECIAL:
        if (CanPaste(static_cast<UINT>(wParam)))
            Paste(hwnd, state, static_cast<UINT>(wParam));
        return 0;
    case EM_GETLINECOUNT:
        return state->layout.LineCount();
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<intptr_t>(wParam));
        // -1 asks for the line that holds the caret.
        if (line == -1)
            line = state->layout.LineOf(editor.Caret());
        if (line < 0 || line >= state->layout.LineCount())
            return -1;
        return state->layout.Line(line).first;
    }
    case EM_LINELENGTH: {
        // The parameter is a character position, not a line number: the answer is the length of
        // the displayed line around it, without its paragraph mark.
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0 || index > editor.Length())
            return 0;
        const rich::LayoutLine line = state->layout.Line(state->layout.LineOf(index));
        return line.end - line.first;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        int index = static_cast<int>(message == EM_LINEFROMCHAR
                                         ? static_cast<intptr_t>(wParam)
                                         : static_cast<intptr_t>(lParam));
        // A negative position stands for the start of the selection; one past the text is held to
        // its end.
        if (index < 0)
            index = editor.SelectionStart();
        return state->layout.LineOf(std::min(index, editor.Length()));
    }
    case EM_GETLINE: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || index < 0 || index >= state->layout.LineCount())
            return 0;
        WORD size = 0;
        // The caller puts the buffer's size into its first two bytes, where the text will go. It
        // is copied out, since a char buffer need not be aligned for a WORD, and it has to be read
        // before the text overwrites it.
        std::memcpy(&size, buffer, sizeof size);
        const rich::LayoutLine line = state->layout.Line(index);
        std::string text = editor.GetDocument().Utf8(line.first, line.end);
        // A paragraph mark is passed on as a carriage return. A wrapped line has none, as its end
        // equals its next, and neither has the text's last line. No terminator is written, so the
        // caller has to go by the count in the answer.
        if (line.next > line.end && line.end < editor.Length())
            text += "\r";
        const size_t copied = std::min<size_t>(text.size(), size);
        std::memcpy(buffer, text.data(), copied);
        return static_cast<LRESULT>(copied);
    }
    case EM_GETFIRSTVISIBLELINE:
        return state->firstLine;
    case EM_SCROLL:
        return VerticalScroll(hwnd, state, LOWORD(wParam), false);
    case EM_LINESCROLL:
        ScrollLines(hwnd, state, static_cast<int>(lParam));
        if (wParam) {
            state->scrollX = std::max(
                0, state->scrollX + static_cast<int>(static_cast<intptr_t>(wParam)) * 8);
            UpdateScrollBars(hwnd, state);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_POSFROMCHAR: {
        auto* point = reinterpret_cast<POINTL*>(wParam);
        const int index = static_cast<int>(lParam);
        // An index equal to the length is allowed: it is the caret's place after the last
        // character. For a bad index the caller's point is left as it was. The point found may lie
        // outside the client area when the text is scrolled.
        if (!point || index < 0 || index > editor.Length())
            return 0;
        const POINT at = ToClient(state, state->layout.CaretPoint(index));
        *point = POINTL{at.x, at.y};
        return 0;
    }
    case EM_CHARFROMPOS: {
        const auto* point = reinterpret_cast<const POINTL*>(lParam);
        return point ? PositionAtClient(state, POINT{point->x, point->y}) : 0;
    }
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = state->format;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lParam) {
            state->format = *reinterpret_cast<const RECT*>(lParam);
            state->customRect = true;
        } else {
            // A null rectangle gives the default back, and the text then follows the window's size
            // again.
            state->customRect = false;
            ResetFormatRect(hwnd, state);
        }
        LayoutChanged(hwnd, state);
        if (!state->layoutStale) {
            ScrollToCaret(hwnd, state);
            if (message == EM_SETRECT)
                InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case EM_SETMARGINS:
        if (!state->customRect) {
            // Starts again from the default rectangle, so a margin replaces the built-in one and
            // repeated calls do not add up: a left margin of 10 gives 1 + 10 - 1 = 10. A side
            // whose flag is not set goes back to the default.
            ResetFormatRect(hwnd, state);
            if (wParam & EC_LEFTMARGIN)
                state->format.left += LOWORD(lParam) - kMargin;
            if (wParam & EC_RIGHTMARGIN)
                state->format.right -= HIWORD(lParam) - kMargin;
            LayoutChanged(hwnd, state);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case EM_GETOLEINTERFACE:
        if (lParam)
            *reinterpret_cast<void**>(lParam) = nullptr;
        return 0;
    case EM_SETOLECALLBACK:
        return FALSE;
    case EM_AUTOURLDETECT:
    case EM_SETTEXTMODE:
        return 0;
    case EM_GETTEXTMODE:
        return TM_RICHTEXT;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace rich {

void RegisterRichEditClasses() {
    for (const char* name : {RICHEDIT_CLASS, "RichEdit20W", RICHEDIT_CLASS10A}) {
        WNDCLASS wc;
        // Without CS_DBLCLKS the window would get a second plain press instead of the double-click
        // messages that select a word. CS_GLOBALCLASS makes the class usable from other modules,
        // such as one that holds a dialog template.
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = RichEditProc;
        wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

// Measures from the top of the line that holds firstChar to the end of the text: if the text is
// 1000 high and that line begins at 300, the answer is 700. It shares the band's layout with
// EM_FORMATRANGE, so measuring and printing at one width and resolution lay the text out once. The
// screen layout is not touched, which suits a hidden control.
int RichEditContentHeight(HWND richEdit, HDC dc, int width, int firstChar) {
    RichEditState* state = StateOf(richEdit);
    if (!state || !dc || state->editor.GetDocument().Empty())
        return 0;
    const TextLayout& layout =
        BandLayout(state, std::max(1, width), std::max(1, GetDeviceCaps(dc, LOGPIXELSX)),
                   std::max(1, GetDeviceCaps(dc, LOGPIXELSY)));
    return layout.Height() - layout.Line(layout.LineOf(std::max(0, firstChar))).top;
}

std::string RichEditStreamMessage(HWND richEdit) {
    const RichEditState* state = StateOf(richEdit);
    return state ? state->streamMessage : std::string();
}

std::string RichEditTextRange(HWND richEdit, int start, int end) {
    const RichEditState* state = StateOf(richEdit);
    if (!state)
        return {};
    const Document& document = state->editor.GetDocument();
    // A negative end stands for the text's end. Positions are otherwise passed on as given.
    if (end < 0)
        end = document.Length();
    return document.Utf8(start, end);
}

} // namespace rich
