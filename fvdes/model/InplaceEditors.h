// The Inspector's in-place editors: the window the property grid places over the value cell of
// the current row while the user edits it, one kind per property item kind (a plain edit, an
// edit with a "..." button that opens the row's dialog, drop lists, the colour drop list), and
// the wrappers of the colour and font dialogs the editors open.
//
// An editor shows the item's text, hands what the user typed or chose to the item before a
// commit, and asks its host (the grid) to commit or to drop the edit: Enter and a choice in a
// drop list commit, Escape drops, losing the focus commits unless the host is committing already
// (the commit's own dialogs take the focus).
#pragma once

#include "fvdes/model/PropertyItems.h"

#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>

namespace fvdes {

// What an editor needs of the grid that holds it.
class CFVEditorHost {
public:
    // Commits the current row, the committing flag set meanwhile; false when it was refused.
    virtual bool CommitFromEditor() = 0;
    // Drops the edit: the editor is closed.
    virtual void CancelFromEditor() = 0;
    // The editor lost the focus to that window.
    virtual void EditorLostFocus(HWND to) = 0;
    virtual bool IsCommitting() const = 0;
    virtual void SetCommitting(bool committing) = 0;
    virtual bool IsNativeUI() const = 0;
    virtual const FVElementList& InspectedElements() const = 0;
    virtual void SetDesignerDirty() = 0;
    virtual HWND HostWindow() const = 0;

protected:
    ~CFVEditorHost() = default;
};

class CFVInplaceEditor {
public:
    virtual ~CFVInplaceEditor() = default;
    virtual HWND Window() const = 0;
    // The item's value into the editor, all of it selected.
    virtual void ShowValue() = 0;
    // What the user typed, into the item (as its editor text) when it changed.
    virtual void SyncToItem() {}
    // The button's action (button editors), or nothing.
    virtual void RunAction() {}
};

// A dialog a row's "..." opens (the text, memo text, format and RTF dialogs) gives the row its
// value on OK alone. While it runs, a copy of the user's work holds the value OK would give now,
// stored as the row's commit would store it (CFVPropertyGrid::StoreTypingInto). The dialog says
// that value through a FVRowDialogTyping while it runs; a dialog opened from such a dialog gives
// its value to that dialog, not to the row, so only the first dialog of a row's action answers
// for the row.
class FVRowDialogTyping {
public:
    // The value OK would give the row now; none while OK would change nothing.
    using TypedValue = std::function<std::optional<CString>()>;
    explicit FVRowDialogTyping(TypedValue typed);
    ~FVRowDialogTyping();
    FVRowDialogTyping(const FVRowDialogTyping&) = delete;
    FVRowDialogTyping& operator=(const FVRowDialogTyping&) = delete;

    // While a row's button action of the host runs, the dialog that answers for it, if any.
    class RowAction {
    public:
        explicit RowAction(const CFVEditorHost& host);
        ~RowAction();
        RowAction(const RowAction&) = delete;
        RowAction& operator=(const RowAction&) = delete;

    private:
        friend class FVRowDialogTyping;
        const CFVEditorHost& m_host;
        const TypedValue* m_dialog = nullptr;
    };
    // What the dialog of a row action of the host would give back now; none without one.
    static std::optional<CString> TypedFor(const CFVEditorHost& host);

private:
    TypedValue m_typed;
    RowAction* m_claimed = nullptr;
};

// The editor of the item's kind, as a hidden child of the host's window; null when the window
// could not be made.
std::unique_ptr<CFVInplaceEditor> CreateInplaceEditor(CFVEditorHost& host, CFVPropertyItem& item);

// The colour dialog over the designer's 16 custom colours (kept for the process): true and the
// colour for OK.
bool RunColorDialog(HWND owner, COLORREF& color);
// The font dialog without a colour choice: true and the font for OK. The size passes through in
// tenths of a point, so a font the dialog leaves alone keeps its size.
bool RunFontDialog(HWND owner, FVFontValue& font);

// The value's text in the value cell: transparent, moved 2 pixels right, one line centred.
void DrawValueText(HDC dc, const RECT& rect, const CString& text, bool selected);

} // namespace fvdes
