// The text model of the edit control: text as code points, a selection with an anchor and a
// caret, one level of undo (a run of typing is one step; undoing twice redoes; what an undo
// brings back is selected), the modified flag.
// No windows: the control's window procedure drives it. Internal.
#pragma once

#include <string>

namespace ui::impl {

class EditBuffer {
public:
    const std::u32string& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    // Replaces the whole text: selection at the start, undo emptied, not modified.
    void SetText(std::u32string text);

    int Anchor() const { return m_anchor; }
    int Caret() const { return m_caret; }
    int SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    // Positions are clamped into the text and moved off the middle of a "\r\n".
    void Select(int anchor, int caret);
    std::u32string SelectedText() const;

    // Replaces the selection; maxLength (< 0: none) cuts the insertion so that the text stays
    // within it. A typed insertion right after the previous typed one joins its undo step.
    // Returns whether the insertion was cut.
    bool ReplaceSelection(std::u32string text, bool undoable, int maxLength, bool typing);
    // Removes the selection, or else the character before (backward) or after the caret; a
    // "\r\n" goes as one. False when there was nothing to remove.
    bool DeleteCharacter(bool backward);

    bool CanUndo() const { return m_undo.valid; }
    // Takes the last step back and selects the text it brings back.
    bool Undo();
    void EmptyUndo() { m_undo = UndoStep{}; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // A position moved off the middle of a "\r\n" (towards the break's start).
    int Snap(int pos) const;

private:
    struct UndoStep {
        bool valid = false;
        int start = 0;
        std::u32string removed;
        int inserted = 0;
        bool typing = false;
    };
    void Replace(int start, int end, const std::u32string& text);

    std::u32string m_text;
    int m_anchor = 0;
    int m_caret = 0;
    bool m_modified = false;
    UndoStep m_undo;
};

} // namespace ui::impl
