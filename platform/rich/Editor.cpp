/*
 * Keeps one document with its selection, its typing format and a history of steps, and turns user
 * actions into edits of them. Text edits funnel through the private Replace, which applies the
 * length limit, moves the caret and records what went out and came in; format edits funnel through
 * EditFormats, which records whole paragraphs before and after. Travel walks the recorded steps in
 * strict order, since a step's positions hold only in the state it was made in. Edits that alter
 * the document return the changed paragraphs, and an empty optional says nothing changed there.
 * Word movement and searching only read the text.
 */
#include "platform/rich/Editor.h"

#include "platform/gdi/LineBreaking.h"
#include "platform/rich/RichFormat.h"

#include <algorithm>

namespace rich {

namespace {

// Character classes of word movement: blanks and marks, letters and digits, one-character words.
enum class CharClass { Blank, Word, Single };

// The order of the tests matters: U+3000, the ideographic space, is caught as a blank before the
// wide-character test sees it. ASCII punctuation makes one-character words, so "foo-bar" is three
// words, while '_' and letters beyond ASCII that are not wide count as word characters.
CharClass ClassOf(char32_t c) {
    if (c == U' ' || c == U'\t' || c == kLineBreak || c == kParagraphMark || c == 0x3000)
        return CharClass::Blank;
    if (gdi::IsWideCharacter(c))
        return CharClass::Single;
    if (c < 0x80 && !((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') ||
                      (c >= U'A' && c <= U'Z') || c == U'_'))
        return CharClass::Single;
    return CharClass::Word;
}

// Word movement looks this far around a position: words are never longer in practice, and a
// key press stays cheap in long documents.
constexpr int kWordWindow = 256;

} // namespace

// Returns the position of the match nearest the starting side, or -1. The match must lie wholly
// inside the range, whose bounds may come in either order because they are clamped and then
// swapped.
int FindText(const Document& document, std::u32string_view what, int start, int end,
             bool matchCase, bool wholeWord, bool down) {
    const int length = document.Length();
    if (what.empty())
        return -1;
    int from = std::clamp(down ? start : end, 0, length);
    int to = std::clamp(down ? end : start, 0, length);
    if (from > to)
        std::swap(from, to);
    const std::u32string text = document.Text(from, to);
    // Folds ASCII capitals only; other letters must match exactly even when case is ignored.
    const auto fold = [&](char32_t c) {
        return !matchCase && c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    };
    const auto matchesAt = [&](size_t at) {
        for (size_t k = 0; k < what.size(); ++k)
            if (fold(text[at + k]) != fold(what[k]))
                return false;
        if (!wholeWord)
            return true;
        // The neighbours are looked up in the whole document, not in the searched range, so "cat"
        // is refused in "cats" even when the range ends right after the 't'. A wide character next
        // to the match is not a word character and does not refuse it.
        const int before = from + static_cast<int>(at) - 1;
        const int after = from + static_cast<int>(at + what.size());
        const auto isWord = [&](int position) {
            return position >= 0 && position < length &&
                   ClassOf(document.Text(position, position + 1)[0]) == CharClass::Word;
        };
        return !isWord(before) && !isWord(after);
    };
    // Without this test the unsigned subtraction below would wrap round and matchesAt would read
    // past the text.
    if (what.size() > text.size())
        return -1;
    const size_t last = text.size() - what.size();
    if (down) {
        for (size_t at = 0; at <= last; ++at)
            if (matchesAt(at))
                return from + static_cast<int>(at);
        return -1;
    }
    // Counts down with an unsigned index: the test looks at the value before the decrement, so
    // offset 0 is still tried and the loop then ends.
    for (size_t at = last + 1; at-- > 0;)
        if (matchesAt(at))
            return from + static_cast<int>(at);
    return -1;
}

Editor::Editor(const CharFormat& defaultFormat) : m_defaultFormat(defaultFormat) {
    Normalize(m_defaultFormat);
    m_document = Document(m_defaultFormat);
}

// The old paragraph count has to be read before the new document takes its place. The history goes
// too, as its steps hold positions in the old text. The length limit is not applied here.
Editor::Change Editor::Load(Document document) {
    const Change change{0, m_document.ParagraphCount(), document.ParagraphCount()};
    m_document = std::move(document);
    m_anchor = m_caret = 0;
    m_insertion.reset();
    EmptyUndo();
    m_modified = false;
    return change;
}

void Editor::SetDefaultFormat(const CharFormat& format) {
    m_defaultFormat = format;
    Normalize(m_defaultFormat);
    // An empty document has only its mark to carry a format, so the mark follows the new default.
    // Existing text keeps its formats, and no undo step is made.
    if (m_document.Empty())
        m_document.EditCharFormats(0, 0, [&](CharFormat& f) { f = m_defaultFormat; });
}

void Editor::Select(int anchor, int caret) {
    const int length = Length();
    anchor = std::clamp(anchor, 0, length);
    caret = std::clamp(caret, 0, length);
    // Setting the same selection again must not drop the pending typing format or break a run of
    // typing; a real move does both.
    if (anchor == m_anchor && caret == m_caret)
        return;
    m_anchor = anchor;
    m_caret = caret;
    m_insertion.reset();
    m_typing = false;
}

// A format chosen at the caret wins. Otherwise a caret inside a paragraph continues the character
// before it, and at a paragraph's start it takes the character after it, or the mark when the
// paragraph is empty.
CharFormat Editor::TypingFormat() const {
    if (m_insertion)
        return *m_insertion;
    const Place place = m_document.PlaceOf(SelectionStart());
    const Paragraph& paragraph = m_document.ParagraphAt(place.paragraph);
    // Text typed over a selection looks like the selection's first character.
    if (HasSelection() || place.offset == 0)
        return paragraph.FormatAt(place.offset);
    return paragraph.FormatAt(place.offset - 1);
}

// Steps before m_done can be undone and those from m_done on can be redone. A new step discards
// the redoable ones, even when the limit is 0 and nothing is kept. Dropping the oldest step shifts
// the indexes, so m_done moves down with it.
void Editor::Push(Step step) {
    m_steps.erase(m_steps.begin() + static_cast<long>(m_done), m_steps.end());
    if (m_undoLimit <= 0)
        return;
    m_steps.push_back(std::move(step));
    ++m_done;
    while (m_steps.size() > static_cast<size_t>(m_undoLimit)) {
        m_steps.pop_front();
        --m_done;
    }
}

// Puts the piece in place of the selection and leaves the caret after it. A piece too long for the
// limit is shortened from its end, and cut, when given, is set to true; it is never set to false
// here.
std::optional<Editor::Change> Editor::Replace(const Document& given, bool undoable, bool typing,
                                              bool* cut) {
    const int start = SelectionStart();
    const int end = SelectionEnd();
    const Document* piece = &given;
    Document shortened;
    // The selected characters leave, so their space counts as free: with a limit of 10, a length
    // of 8 and 3 selected, 5 characters fit. The result is negative when the document is already
    // over the limit, hence the max with 0.
    const long long room = static_cast<long long>(m_limit) - (Length() - (end - start));
    if (given.Length() > room) {
        shortened = given.Extract(0, static_cast<int>(std::max(0LL, room)));
        piece = &shortened;
        if (cut)
            *cut = true;
    }
    if (start == end && piece->Length() == 0)
        return std::nullopt;
    Step step;
    step.position = start;
    step.anchorBefore = m_anchor;
    step.caretBefore = m_caret;
    // Must be taken before the document changes, as the removed text exists nowhere else
    // afterwards.
    if (undoable)
        step.removed = m_document.Extract(start, end);
    const Change change = m_document.Replace(start, end, *piece);
    m_anchor = m_caret = start + piece->Length();
    m_insertion.reset();
    m_modified = true;
    if (!undoable) {
        // Steps after this edit would undo at positions that no longer hold.
        EmptyUndo();
        return change;
    }
    // Typing extends the last step only if that step was typing too, is a text step, has nothing
    // to redo after it and ends exactly at the caret: a step at 5 that inserted 2 characters is
    // joined by typing at 7. The m_done test keeps the index valid when no steps are kept.
    const bool joins = typing && m_typing && m_done > 0 && start == end &&
                       !m_steps[m_done - 1].format && m_done == m_steps.size() &&
                       m_steps[m_done - 1].position + m_steps[m_done - 1].inserted.Length() ==
                           start;
    if (joins) {
        Step& last = m_steps[m_done - 1];
        // The joined step takes its whole text afresh from the document and keeps its own removed
        // text and earlier selection. One undo therefore removes the whole run and brings back a
        // selection that its first character replaced.
        last.inserted = m_document.Extract(last.position, m_caret);
        last.anchorAfter = last.caretAfter = m_caret;
    } else {
        step.inserted = *piece;
        step.anchorAfter = step.caretAfter = m_caret;
        Push(std::move(step));
    }
    m_typing = typing;
    return change;
}

std::optional<Editor::Change> Editor::ReplaceSelection(const Document& piece, bool undoable,
                                                       bool* cut) {
    return Replace(piece, undoable, false, cut);
}

// The reference points into m_document, so it must not be kept across an edit.
const ParaFormat& Editor::TypingParaFormat() const {
    return m_document.ParagraphAt(m_document.PlaceOf(SelectionStart()).paragraph).format;
}

Document Editor::PlainPiece(std::u32string_view text) const {
    const CharFormat format = TypingFormat();
    Document piece(format);
    // The paragraph format has to be set before the text goes in, because Insert gives the
    // paragraphs it opens the format of the one they split.
    piece.SetLastParagraphFormats(TypingParaFormat(), format);
    piece.Insert(0, text, format);
    return piece;
}

std::optional<Editor::Change> Editor::ReplaceSelection(std::u32string_view text, bool undoable,
                                                       bool* cut) {
    return Replace(PlainPiece(text), undoable, false, cut);
}

std::optional<Editor::Change> Editor::Type(std::u32string_view text, bool* cut) {
    const Document piece = PlainPiece(text);
    const bool typing = m_typing;
    std::optional<Change> change = Replace(piece, true, true, cut);
    if (!change)
        m_typing = typing;
    return change;
}

// Without a selection, one character is selected by moving the anchor and then replaced with an
// empty piece. At a paragraph's edge that character is the mark, so the two paragraphs become one.
std::optional<Editor::Change> Editor::Delete(bool backward) {
    if (HasSelection())
        return Replace(Document(), true, false, nullptr);
    const int caret = m_caret;
    if (backward ? caret == 0 : caret >= Length())
        return std::nullopt;
    m_anchor = backward ? caret - 1 : caret + 1;
    std::optional<Change> change = Replace(Document(), true, false, nullptr);
    // Undoing puts the caret back where it stood, not a selection of the character.
    if (m_done > 0)
        m_steps[m_done - 1].anchorBefore = caret;
    return change;
}

// The edit must leave the text and the number of paragraphs alone, since the same paragraph
// indexes are copied before and after it. Whole paragraphs are kept because one edit can split and
// merge many runs. If both copies are equal, no step is recorded and redoable steps survive.
template <class Edit>
std::optional<Editor::Change> Editor::EditFormats(int start, int end, Edit edit, bool undoable) {
    const int first = m_document.PlaceOf(std::min(start, end)).paragraph;
    const int last = m_document.PlaceOf(std::max(start, end)).paragraph;
    Step step;
    step.format = true;
    step.first = first;
    step.before = m_document.CopyParagraphs(first, last - first + 1);
    const Change change = edit();
    step.after = m_document.CopyParagraphs(first, last - first + 1);
    if (step.before == step.after)
        return std::nullopt;
    if (!undoable)
        return change;
    step.anchorBefore = step.anchorAfter = m_anchor;
    step.caretBefore = step.caretAfter = m_caret;
    Push(std::move(step));
    m_modified = true;
    m_typing = false;
    return change;
}

std::optional<Editor::Change> Editor::SetSelectionCharFormat(const CHARFORMAT& record) {
    if (!HasSelection()) {
        CharFormat format = TypingFormat();
        ApplyRecord(record, format);
        const bool empty = m_document.Empty();
        // With only a caret the format waits here for the next typed text; no paragraph changes
        // unless the document is empty.
        m_insertion = format;
        // The mark of an empty document is what it shows: it takes the format too.
        if (empty)
            return EditFormats(0, 0, [&] {
                return m_document.EditCharFormats(0, 0, [&](CharFormat& f) { f = format; });
            });
        return std::nullopt;
    }
    return EditFormats(SelectionStart(), SelectionEnd(), [&] {
        return m_document.EditCharFormats(SelectionStart(), SelectionEnd(),
                                          [&](CharFormat& f) { ApplyRecord(record, f); });
    });
}

std::optional<Editor::Change> Editor::SetAllCharFormat(const CHARFORMAT& record,
                                                       bool undoable) {
    // A format still waiting at the caret would otherwise override the new one for the next typed
    // text.
    m_insertion.reset();
    return EditFormats(
        0, Length(),
        [&] {
            return m_document.EditCharFormats(0, Length(),
                                              [&](CharFormat& f) { ApplyRecord(record, f); });
        },
        undoable);
}

std::optional<Editor::Change> Editor::SetSelectionParaFormat(const PARAFORMAT& record) {
    return EditFormats(SelectionStart(), SelectionEnd(), [&] {
        return m_document.EditParaFormats(SelectionStart(), SelectionEnd(),
                                          [&](ParaFormat& f) { ApplyRecord(record, f); });
    });
}

void Editor::ReadSelectionCharFormat(CHARFORMAT& record) const {
    ReadCharFormat(m_document, SelectionStart(), SelectionEnd(), TypingFormat(), record);
}

void Editor::ReadSelectionParaFormat(PARAFORMAT& record) const {
    ReadParaFormat(m_document, SelectionStart(), SelectionEnd(), record);
}

std::optional<Editor::Change> Editor::Undo() {
    return Travel(true);
}

std::optional<Editor::Change> Editor::Redo() {
    return Travel(false);
}

// Undo steps m_done back and applies the step it lands on; redo applies the step at m_done and
// moves past it. With m_done at 3, undo applies step 2 and redo would apply step 3.
std::optional<Editor::Change> Editor::Travel(bool back) {
    if (back ? !CanUndo() : !CanRedo())
        return std::nullopt;
    const Step& step = back ? m_steps[--m_done] : m_steps[m_done++];
    Change change;
    if (step.format) {
        const std::vector<Paragraph>& paragraphs = back ? step.before : step.after;
        m_document.RestoreParagraphs(step.first, paragraphs);
        const int count = static_cast<int>(paragraphs.size());
        change = Change{step.first, count, count};
    } else {
        // The document now holds one side of the step at its position; that side's length gives
        // the range to replace with the other side.
        const Document& present = back ? step.inserted : step.removed;
        const Document& restored = back ? step.removed : step.inserted;
        change = m_document.Replace(step.position, step.position + present.Length(), restored);
    }
    m_anchor = back ? step.anchorBefore : step.anchorAfter;
    m_caret = back ? step.caretBefore : step.caretAfter;
    m_insertion.reset();
    m_typing = false;
    m_modified = true;
    return change;
}

void Editor::EmptyUndo() {
    m_steps.clear();
    m_done = 0;
    m_typing = false;
}

// Drops the oldest undoable steps first, then the redoable ones farthest ahead, so what remains is
// still an unbroken sequence around the present state. With 5 steps, 2 of them done, and a limit
// of 2, both done steps go and then the last redoable one.
void Editor::SetUndoLimit(int limit) {
    m_undoLimit = std::max(0, limit);
    while (m_steps.size() > static_cast<size_t>(m_undoLimit)) {
        if (m_done > 0) {
            m_steps.pop_front();
            --m_done;
        } else {
            m_steps.pop_back();
        }
    }
}

// Text already over the new limit stays; the limit only shortens pieces put in later.
void Editor::SetLimit(int limit) {
    m_limit = std::max(0, limit);
}

// Skips the rest of the word at the position and the blanks after it. In "ab  cd", positions 0 to
// 3 all lead to 4. Marks are blanks, so the move crosses into the next paragraph.
int Editor::NextWord(int position) const {
    const int length = Length();
    position = std::clamp(position, 0, length);
    const std::u32string text = m_document.Text(position, position + kWordWindow);
    size_t i = 0;
    if (i < text.size()) {
        const CharClass kind = ClassOf(text[0]);
        if (kind == CharClass::Word)
            while (i < text.size() && ClassOf(text[i]) == CharClass::Word)
                ++i;
        else if (kind == CharClass::Single)
            ++i;
    }
    while (i < text.size() && ClassOf(text[i]) == CharClass::Blank)
        ++i;
    return position + static_cast<int>(i);
}

// The mirror of NextWord: blanks go first, then one word or single character, so from 4 in "ab
// cd" it returns 0.
int Editor::PreviousWord(int position) const {
    position = std::clamp(position, 0, Length());
    const int from = std::max(0, position - kWordWindow);
    const std::u32string text = m_document.Text(from, position);
    size_t i = text.size();
    while (i > 0 && ClassOf(text[i - 1]) == CharClass::Blank)
        --i;
    if (i > 0) {
        if (ClassOf(text[i - 1]) == CharClass::Single)
            --i;
        else
            while (i > 0 && ClassOf(text[i - 1]) == CharClass::Word)
                --i;
    }
    return from + static_cast<int>(i);
}

// Returns a half-open range. In "ab  cd", position 1 gives 0 to 4, and position 2, a blank, gives
// 2 to 4.
std::pair<int, int> Editor::WordAt(int position) const {
    const int length = Length();
    position = std::clamp(position, 0, length);
    // The end of the text has no character of its own, so the last one stands for it. An empty
    // document gives an empty range below.
    if (position == length && position > 0)
        --position;
    const int from = std::max(0, position - kWordWindow);
    const std::u32string text = m_document.Text(from, std::min(length, position + kWordWindow));
    const size_t at = static_cast<size_t>(position - from);
    if (at >= text.size())
        return {position, position};
    const CharClass kind = ClassOf(text[at]);
    size_t start = at;
    size_t end = at + 1;
    if (kind != CharClass::Single) {
        while (start > 0 && ClassOf(text[start - 1]) == kind)
            --start;
        while (end < text.size() && ClassOf(text[end]) == kind)
            ++end;
    }
    // The blanks after a word go with it; a paragraph mark does not.
    if (kind != CharClass::Blank)
        while (end < text.size() && (text[end] == U' ' || text[end] == U'\t'))
            ++end;
    return {from + static_cast<int>(start), from + static_cast<int>(end)};
}

} // namespace rich
