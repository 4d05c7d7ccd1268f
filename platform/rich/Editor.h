// The editing model behind the rich-edit control: a document with a selection, the format typed
// text takes, undo and redo, the modified flag and the text limit. No windows: the control's
// window procedure drives it and lays out what each edit reports as changed.
//
// Undo keeps up to a limit of steps (100 unless set); a run of typing is one step, and so is every
// other edit. An edit after undoing drops what could have been redone.
#pragma once

#include "platform/rich/Document.h"

#include <deque>
#include <optional>
#include <string_view>

struct CHARFORMAT;
struct PARAFORMAT;

namespace rich {

// The first occurrence of the text inside [start, end) searching down, or the last one searching
// up; -1 when there is none. Without matchCase ASCII letters match either case; a whole word has
// no letter or digit on either side.
int FindText(const Document& document, std::u32string_view what, int start, int end,
             bool matchCase, bool wholeWord, bool down);

class Editor {
public:
    using Change = Document::Change;

    explicit Editor(const CharFormat& defaultFormat = CharFormat());

    const Document& GetDocument() const { return m_document; }
    int Length() const { return m_document.Length(); }

    // Replaces everything; not an edit: undo is emptied, the selection goes to the start, the
    // modified flag is cleared.
    Change Load(Document document);

    // The default character format: that of an empty document's text.
    const CharFormat& DefaultFormat() const { return m_defaultFormat; }
    void SetDefaultFormat(const CharFormat& format);

    int Anchor() const { return m_anchor; }
    int Caret() const { return m_caret; }
    int SelectionStart() const { return std::min(m_anchor, m_caret); }
    int SelectionEnd() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    // Positions are clamped into the text. Moving the selection forgets the insertion format.
    void Select(int anchor, int caret);

    // What typed text looks like: the insertion format when one was set on the empty selection;
    // over a selection, its first character's; else the character's before the caret (at a
    // paragraph's start, the one after it).
    CharFormat TypingFormat() const;
    // The paragraph format of typed and plain text, the paragraphs it opens too: that of the
    // paragraph the selection starts in.
    const ParaFormat& TypingParaFormat() const;

    // Edits of the selection. Each returns the paragraphs it changed, nothing when it changed
    // nothing. An edit that would make the text longer than the limit is cut (*cut tells).
    std::optional<Change> ReplaceSelection(const Document& piece, bool undoable, bool* cut = nullptr);
    std::optional<Change> ReplaceSelection(std::u32string_view text, bool undoable,
                                           bool* cut = nullptr);
    // Typed text: joins the undo step of the typing right before it.
    std::optional<Change> Type(std::u32string_view text, bool* cut = nullptr);
    // Removes the selection, or else the character before (backward) or after the caret.
    std::optional<Change> Delete(bool backward);

    // Formats. With an empty selection a character format only changes what is typed next.
    std::optional<Change> SetSelectionCharFormat(const CHARFORMAT& record);
    // Every character and mark; a change that is not undoable (a font given to the control) is
    // no step of the history.
    std::optional<Change> SetAllCharFormat(const CHARFORMAT& record, bool undoable = true);
    std::optional<Change> SetSelectionParaFormat(const PARAFORMAT& record);
    void ReadSelectionCharFormat(CHARFORMAT& record) const;
    void ReadSelectionParaFormat(PARAFORMAT& record) const;

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    std::optional<Change> Undo();
    std::optional<Change> Redo();
    void EmptyUndo();
    // Ends the typing step, so that what is typed next is a step of its own.
    void StopTyping() { m_typing = false; }
    void SetUndoLimit(int limit);
    int UndoLimit() const { return m_undoLimit; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    int Limit() const { return m_limit; }
    void SetLimit(int limit);

    // Word boundaries for the keyboard and double clicks: a word is a run of letters and digits,
    // or one Chinese character, with the blanks after it.
    int NextWord(int position) const;
    int PreviousWord(int position) const;
    std::pair<int, int> WordAt(int position) const;

private:
    // Plain text as a piece in the typing formats; its line breaks open paragraphs.
    Document PlainPiece(std::u32string_view text) const;

    struct Step {
        bool format = false;
        // Text: at position, removed was replaced by inserted.
        int position = 0;
        Document removed;
        Document inserted;
        // Format: paragraphs from first, before and after.
        int first = 0;
        std::vector<Paragraph> before;
        std::vector<Paragraph> after;
        int anchorBefore = 0;
        int caretBefore = 0;
        int anchorAfter = 0;
        int caretAfter = 0;
    };
    void Push(Step step);
    // Undoes (back) or redoes one step.
    std::optional<Change> Travel(bool back);
    std::optional<Change> Replace(const Document& piece, bool undoable, bool typing, bool* cut);
    template <class Edit>
    std::optional<Change> EditFormats(int start, int end, Edit edit, bool undoable = true);

    CharFormat m_defaultFormat;
    Document m_document;
    int m_anchor = 0;
    int m_caret = 0;
    std::optional<CharFormat> m_insertion;
    std::deque<Step> m_steps;
    size_t m_done = 0; // steps applied; those after it can be redone
    bool m_typing = false;
    int m_undoLimit = 100;
    bool m_modified = false;
    int m_limit = 0x7FFFFFFE;
};

} // namespace rich
