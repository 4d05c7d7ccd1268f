/*
 * Holds a text with an anchor, a caret and one undo step that Undo turns into its own redo. Apart
 * from SetText, edits end in Replace, which puts the caret behind the new text. ReplaceSelection
 * adds the length limit and the undo record, and DeleteCharacter reaches it by first selecting
 * what is to go. Positions are indices into m_text and must stay within 0 and Length().
 */
#include "platform/ui/impl/EditBuffer.h"

#include <algorithm>

namespace ui::impl {

void EditBuffer::SetText(std::u32string text) {
    m_text = std::move(text);
    m_anchor = m_caret = 0;
    m_modified = false;
    m_undo = UndoStep{};
}

// A position between \r and \n moves back before the \r, so that a selection cannot split a line
// break: in a, \r, \n, b position 2 becomes 1.
int EditBuffer::Snap(int pos) const {
    pos = std::clamp(pos, 0, Length());
    if (pos > 0 && pos < Length() && m_text[static_cast<size_t>(pos) - 1] == U'\r' &&
        m_text[static_cast<size_t>(pos)] == U'\n')
        --pos;
    return pos;
}

void EditBuffer::Select(int anchor, int caret) {
    m_anchor = Snap(anchor);
    m_caret = Snap(caret);
}

std::u32string EditBuffer::SelectedText() const {
    return m_text.substr(static_cast<size_t>(SelectionStart()),
                         static_cast<size_t>(SelectionEnd() - SelectionStart()));
}

void EditBuffer::Replace(int start, int end, const std::u32string& text) {
    m_text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
    m_anchor = m_caret = start + static_cast<int>(text.size());
    m_modified = true;
}

bool EditBuffer::ReplaceSelection(std::u32string text, bool undoable, int maxLength, bool typing) {
    const int start = SelectionStart();
    const int end = SelectionEnd();
    bool cut = false;
    if (maxLength >= 0) {
        // The selected text counts as already gone: limit 10, length 9 and 3 selected leave 10 - 6
        // = 4. Text already over the limit makes this negative, hence the maximum with 0 below.
        const long room = static_cast<long>(maxLength) - (Length() - (end - start));
        if (static_cast<long>(text.size()) > room) {
            text.resize(static_cast<size_t>(std::max(0L, room)));
            // Never keep half of a line break.
            if (!text.empty() && text.back() == U'\r')
                text.pop_back();
            cut = true;
        }
    }
    if (text.empty() && start == end)
        return cut;
    const std::u32string removed =
        m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    // Typing joins the last step only where that step's insertion ends: start 3 with 2 inserted
    // joins at 5. A run of typing is then undone at once.
    const bool joins = typing && m_undo.valid && m_undo.typing && removed.empty() &&
                       m_undo.start + m_undo.inserted == start;
    Replace(start, end, text);
    if (joins) {
        m_undo.inserted += static_cast<int>(text.size());
    } else if (undoable) {
        m_undo = UndoStep{true, start, removed, static_cast<int>(text.size()), typing};
    } else {
        m_undo = UndoStep{};
    }
    return cut;
}

bool EditBuffer::DeleteCharacter(bool backward) {
    if (HasSelection()) {
        ReplaceSelection(U"", true, -1, false);
        return true;
    }
    int start = m_caret;
    int end = m_caret;
    if (backward) {
        if (start == 0)
            return false;
        start -= (start >= 2 && m_text[static_cast<size_t>(start) - 2] == U'\r' &&
                  m_text[static_cast<size_t>(start) - 1] == U'\n')
                     ? 2
                     : 1;
    } else {
        if (end >= Length())
            return false;
        end += (m_text[static_cast<size_t>(end)] == U'\r' && end + 1 < Length() &&
                m_text[static_cast<size_t>(end) + 1] == U'\n')
                   ? 2
                   : 1;
    }
    m_anchor = start;
    m_caret = end;
    ReplaceSelection(U"", true, -1, false);
    return true;
}

bool EditBuffer::Undo() {
    if (!m_undo.valid)
        return false;
    const int start = std::min(m_undo.start, Length());
    const int end = std::min(start + m_undo.inserted, Length());
    // Must be read before Replace overwrites it, because it is what a second Undo brings back.
    const std::u32string inserted =
        m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    const std::u32string restore = m_undo.removed;
    Replace(start, end, restore);
    // What the undo brings back is selected, so that what is typed next replaces it rather than
    // joining it.
    m_anchor = start;
    m_caret = start + static_cast<int>(restore.size());
    // The step undone becomes the step that redoes it.
    m_undo = UndoStep{true, start, inserted, static_cast<int>(restore.size()), false};
    return true;
}

} // namespace ui::impl
