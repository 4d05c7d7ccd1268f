/*
 * Builds and runs the windows that edit one property row in place, and wraps the colour and font
 * dialogs. CreateInplaceEditor picks a plain edit, an edit with a button drawn inside it, or a
 * drop list by the item's editor kind. ShowValue then fills the window and remembers what it
 * showed, and SyncToItem later compares against that, so an untouched row writes nothing back.
 * Keys, focus loss, list choices and dialog results end in calls to the host, which commits or
 * cancels. A process-wide stack of running button actions lets a dialog report the value it would
 * give its row.
 */
#include "fvdes/model/InplaceEditors.h"

#include "fvdes/control/ContentDialogs.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/Colors.h"
#include "fvdes/model/ValueDialogs.h"

#include "reuse/ColorNames.h"
#include "reuse/DropList.h"
#include "reuse/PaneWindow.h"
#include "reuse/Units.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/gdi/ScreenScale.h"

#include <array>
#include <vector>
#include <cstring>

namespace fvdes {

namespace {

// EM_SETRECT, which keeps the text clear of the "..." button, works on multiline edits only, hence
// ES_MULTILINE for a one-line text. ES_AUTOHSCROLL stops a long text from wrapping. Without
// WS_VISIBLE the window starts hidden.
constexpr DWORD kInplaceEditStyle = WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL;
constexpr gdi::ScaledPixels kEditorButtonWidth{20};

// The process's custom colours of the colour dialog.
std::array<COLORREF, 16>& DesignerCustomColors() {
    // The colour dialog reads and writes exactly 16 entries through a plain pointer. Being static,
    // they keep what the user defined from one opening to the next; all start as 0, which is
    // black.
    static std::array<COLORREF, 16> colors{};
    return colors;
}

// The swatch of a colour before its text: 1.5 times as wide as high, one pixel inside the row.
RECT ColorSwatchRect(const RECT& row) {
    // For a row {0, 0, 200, 18} the height is 16 and the swatch {2, 1, 26, 17}, 24 wide. The max
    // keeps the width from going negative in a row less than 2 pixels high.
    const int height = std::max(0, static_cast<int>(row.bottom - row.top - 2));
    return RECT{row.left + 2, row.top + 1, row.left + 2 + height * 3 / 2, row.bottom - 1};
}

// An OLE_COLOR may name a system colour, so it is translated to RGB before a brush is made. That
// brush is owned here and deleted; the black one for the frame is a stock object and is not.
void DrawColorSwatch(HDC dc, const RECT& swatch, OLE_COLOR color) {
    HBRUSH brush = CreateSolidBrush(TranslateColor(color));
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// The row actions running, innermost last.
std::vector<FVRowDialogTyping::RowAction*>& RowActions() {
    // The pointers are not owned: each RowAction adds itself when constructed and removes itself
    // when destroyed. The last entry is the one a newly opened dialog may claim.
    static std::vector<FVRowDialogTyping::RowAction*> actions;
    return actions;
}

// A dialog an editor opened has ended: the focus comes back to the editor while it is open, so
// the keys go on editing the row whatever window the dialog's owner gave the focus to.
void RegainFocusAfterDialog(HWND editor) {
    // The dialog's result may have been committed and the editor closed meanwhile, so the handle
    // is tested before it gets the focus.
    if (IsWindow(editor) && GetFocus() != editor)
        SetFocus(editor);
}

// The edit window of the plain and button editors, subclassed: the keys and the focus go to the
// editor.
class CFVEditWindow : public FVReuse::CFVPaneWindow {
public:
    CFVEditWindow(CFVEditorHost& host, CFVPropertyItem& item) : m_host(host), m_item(item) {}

    // Creates the edit with no size, subclasses it and registers it as the focused in-place edit;
    // WM_DESTROY takes the registration back. It must succeed before Show or Sync, which talk to
    // the window.
    bool Make(bool readOnly) {
        HWND window = CreateWindowEx(0, "EDIT", "", kInplaceEditStyle | (readOnly ? ES_READONLY : 0), 0,
                                     0, 0, 0, m_host.HostWindow(), nullptr, nullptr, nullptr);
        if (!window)
            return false;
        SubclassWindow(window);
        SendMessage(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 1));
        SetFocusedInplaceEdit(window);
        return true;
    }

    // Starts a fresh edit: the text shown becomes the baseline for IsTyped and the modify flag is
    // cleared, so right after this call nothing counts as typed. Selecting all lets the first key
    // replace the old text.
    void Show() {
        m_item.ShowInEditor(m_host.IsNativeUI());
        m_shown = m_item.EditorText();
        SetWindowText(m_hWnd, m_shown.c_str());
        SendMessage(m_hWnd, EM_SETMODIFY, FALSE, 0);
        SendMessage(m_hWnd, EM_SETSEL, 0, -1);
    }

    // Writes only when something was typed; otherwise the item keeps the editor text that Show had
    // it prepare.
    void Sync() {
        if (IsTyped())
            m_item.SetEditorText(ui::GetWindowText(m_hWnd));
    }
    // The user changed the text shown.
    bool IsTyped() const {
        // Both tests are needed. Typing 5 over a selected "5" leaves the text equal but sets the
        // modify flag; a text put in by Take leaves the flag clear but differs from m_shown.
        return ui::GetWindowText(m_hWnd) != m_shown || SendMessage(m_hWnd, EM_GETMODIFY, 0, 0);
    }

    // The text a dialog returned, as if typed.
    void Take(const CString& text) {
        // m_shown stays as it was, so a text that differs from it counts as typed and a later Sync
        // passes it on.
        SetWindowText(m_hWnd, text.c_str());
        m_item.SetEditorText(text);
    }

    // Returns true with *result filled when the message is dealt with, and false with *result
    // untouched otherwise. Messages without a case here go to OnOtherMessage, where the button
    // edit adds its sizing, painting and mouse handling.
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result) override {
        switch (message) {
        case WM_GETDLGCODE:
            // Escape drops what was typed; over nothing typed it is the dialog's, which closes.
            *result = DefaultProcessing(message, wParam, lParam) | DLGC_WANTALLKEYS;
            // The default answer of a multiline edit asks for all keys by itself, so the bit has
            // to be cleared from the combined result rather than merely not added.
            if (ui::AsksForEscape(lParam) && !IsTyped())
                *result &= ~LRESULT{DLGC_WANTALLKEYS};
            return true;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                // By the host's contract this closes the editor. Keep member access out of the
                // steps after it; *result belongs to the caller.
                m_host.CancelFromEditor();
                *result = 0;
                return true;
            }
            if (wParam == VK_RETURN) {
                OnEnterDown();
                *result = 0;
                return true;
            }
            return false;
        case WM_KEYUP:
            if (wParam == VK_RETURN) {
                OnEnterUp();
                *result = 0;
                return true;
            }
            return false;
        case WM_CHAR:
            // Enter and Escape type nothing into the one-line text.
            if (wParam == '\r' || wParam == '\n' || wParam == 27) {
                *result = 0;
                return true;
            }
            return false;
        case WM_KILLFOCUS:
            *result = DefaultProcessing(message, wParam, lParam);
            // While the host commits or the button's action runs, a dialog may take the focus.
            // Reporting that as a loss would have the host end the edit in the middle of the work.
            if (!m_host.IsCommitting() && !m_running)
                m_host.EditorLostFocus(reinterpret_cast<HWND>(wParam));
            return true;
        case WM_DESTROY:
            // Another editor may have registered itself before this window goes, so the
            // registration is cleared only if it is still this window's.
            if (FocusedInplaceEdit() == m_hWnd)
                SetFocusedInplaceEdit(nullptr);
            return false;
        default:
            return OnOtherMessage(message, wParam, lParam, result);
        }
    }

protected:
    // The plain edit commits as soon as Enter goes down and ignores its release. The button edit
    // overrides both, since it must tell a commit from a press of the button.
    virtual void OnEnterDown() { m_host.CommitFromEditor(); }
    virtual void OnEnterUp() {}
    virtual bool OnOtherMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

    CFVEditorHost& m_host;
    CFVPropertyItem& m_item;
    // The text as Show last put it in the window, the baseline for IsTyped.
    CString m_shown;
    // The button's action runs: the focus it takes away ends nothing.
    bool m_running = false;
};

// Adapts the plain edit window to the interface the grid drives. It owns the window, which is
// writable in every case.
class CFVPropertyEditor : public CFVInplaceEditor {
public:
    CFVPropertyEditor(CFVEditorHost& host, CFVPropertyItem& item) : m_edit(host, item) {}
    bool Make() { return m_edit.Make(false); }
    ~CFVPropertyEditor() override {
        // The parent may already have destroyed its child windows, so the handle is tested.
        // Destroying here, before the member m_edit goes, lets WM_DESTROY still reach a live
        // handler.
        if (IsWindow(m_edit.m_hWnd))
            DestroyWindow(m_edit.m_hWnd);
    }
    HWND Window() const override { return m_edit.m_hWnd; }
    void ShowValue() override { m_edit.Show(); }
    void SyncToItem() override { m_edit.Sync(); }

private:
    CFVEditWindow m_edit;
};

// The edit with the "..." button over its right end.
class CFVButtonEdit : public CFVEditWindow {
public:
    CFVButtonEdit(CFVEditorHost& host, CFVPropertyItem& item) : CFVEditWindow(host, item) {}

    // Entry point for the mouse, for Enter and for the host through CFVButtonEditor. m_running
    // must be set before any dialog opens, or the focus the dialog takes would be reported as
    // lost.
    void RunAction() {
        HWND window = m_hWnd;
        m_running = true;
        RunButtonAction();
        m_running = false;
        RegainFocusAfterDialog(window);
    }

protected:
    // Enter commits a text typed in place and stays there; on a row left as shown it presses
    // the button, so the row's dialog is reached from the keyboard too.
    void OnEnterDown() override {
        // The decision is taken on key-down and kept for key-up, because the commit on key-up
        // comes before the button is run.
        m_enterPressed = !IsTyped();
        if (m_enterPressed)
            DrawButton(true);
    }
    // Commits first, then opens the dialog only if key-down found the row untouched and the commit
    // was accepted. With "12" typed, m_enterPressed is false and the release just commits. A
    // release whose key-down went to another window, such as the Enter that closed a dialog, also
    // finds it false and does not open the dialog again.
    void OnEnterUp() override {
        const bool committed = m_host.CommitFromEditor();
        if (!m_enterPressed)
            return;
        m_enterPressed = false;
        if (!IsWindow(m_hWnd))
            return;
        DrawButton(false);
        if (committed)
            RunAction();
    }

    bool OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        switch (message) {
        case WM_SIZE: {
            *result = DefaultProcessing(message, wParam, lParam);
            // Keeps typed text from running under the button: with a client width of 200 and a
            // button width of 20, the text ends at 180. It is set after the default handling so
            // that the control's own resizing does not undo it.
            RECT text{2, 0, static_cast<LONG>(LOWORD(lParam)) - kEditorButtonWidth,
                      static_cast<LONG>(HIWORD(lParam))};
            SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
            return true;
        }
        case WM_PAINT:
            *result = DefaultProcessing(message, wParam, lParam);
            // The default painting covers the button's area, so the button is drawn again on top,
            // in the state it last had.
            DrawButton(m_pushed);
            return true;
        case WM_LBUTTONDOWN: {
            // The coordinates are signed: with the mouse captured, a point 5 pixels left of the
            // window has x = -5, which LOWORD alone would give as 65531.
            const POINT point{static_cast<short>(LOWORD(lParam)),
                              static_cast<short>(HIWORD(lParam))};
            if (!IsOverButton(point))
                return false;
            // Capture brings the button-up here even when the mouse is released outside the
            // window, so the pushed look and m_captured are always undone together.
            SetCapture(m_hWnd);
            m_captured = true;
            DrawButton(true);
            *result = 0;
            return true;
        }
        case WM_LBUTTONUP: {
            if (!m_captured)
                return false;
            m_captured = false;
            ReleaseCapture();
            DrawButton(false);
            const POINT point{static_cast<short>(LOWORD(lParam)),
                              static_cast<short>(HIWORD(lParam))};
            // As with an ordinary push button, sliding off before the release cancels the click.
            if (IsOverButton(point))
                RunAction();
            *result = 0;
            return true;
        }
        default:
            return false;
        }
    }

private:
    RECT ButtonRect() const {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        // For a client width of 200 and a button width of 20 this spans 181 to 199, one pixel
        // after the end of the text and one before the window's edge.
        return RECT{client.right - kEditorButtonWidth + 1, client.top, client.right - 1, client.bottom};
    }
    bool IsOverButton(POINT point) const {
        const RECT button = ButtonRect();
        return PtInRect(&button, point) != FALSE;
    }
    void DrawButton(bool pushed) {
        // The state is stored before the window test and the drawing, so a later WM_PAINT repeats
        // it. Drawing goes through GetDC because this is also called outside painting.
        m_pushed = pushed;
        if (!IsWindow(m_hWnd))
            return;
        HDC dc = GetDC(m_hWnd);
        RECT button = ButtonRect();
        DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawText(dc, "...", -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
    }

    void RunButtonAction();

    bool m_enterPressed = false;
    bool m_captured = false;
    bool m_pushed = false;
};

// Runs the dialog or command that fits the item's class and hands its result to the row.
// Cancelling, or leaving a picture or RTF text unmodified, returns before the item is touched. The
// RowAction below is a local, so it stays registered through whichever branch runs, including the
// commit.
void CFVButtonEdit::RunButtonAction() {
    const FVElementList& elements = m_host.InspectedElements();
    // The branches for collections and commands use elements.front(), which needs at least one
    // element.
    if (elements.empty())
        return;
    HWND owner = m_hWnd;
    // A copy made while the row's dialog runs holds what its OK would give the row.
    const FVRowDialogTyping::RowAction action(m_host);
    if (auto* font = dynamic_cast<CFVFontPropertyItem*>(&m_item)) {
        FVFontValue value = font->Value();
        if (!RunFontDialog(owner, value))
            return;
        font->SetValue(value);
        font->MarkChanged();
        // Show makes the new font's text the baseline. A Sync during the commit then finds nothing
        // typed and does not replace the value just set with its text form.
        Show();
        m_host.CommitFromEditor();
        return;
    }
    if (auto* dialog = dynamic_cast<CFVDialogPropertyItem*>(&m_item)) {
        // The dialog starts from the text in the window, so typing that is not yet committed is
        // carried into it.
        CString text = ui::GetWindowText(m_hWnd);
        if (!dialog->GetDialog() || !dialog->GetDialog()(elements, text))
            return;
        Take(text);
        // The designer is marked dirty only when the host accepted the text.
        if (m_host.CommitFromEditor())
            m_host.SetDesignerDirty();
        return;
    }
    if (auto* picture = dynamic_cast<CFVPicturePropertyItem*>(&m_item)) {
        CComPtr<IPicture> chosen = picture->Value();
        bool modified = false;
        if (!RunLoadPictureDialog(chosen, modified) || !modified)
            return;
        picture->SetValue(chosen);
        picture->MarkChanged();
        Show();
        m_host.CommitFromEditor();
        return;
    }
    if (auto* rtf = dynamic_cast<CFVRtfPropertyItem*>(&m_item)) {
        CString text = rtf->Value();
        bool modified = false;
        if (!RunLoadRtfDialog(text, modified) || !modified)
            return;
        rtf->SetValue(text);
        rtf->MarkChanged();
        m_host.CommitFromEditor();
        return;
    }
    // Collections and commands work directly on the first inspected element; no row commit follows
    // from here.
    if (auto* collection = dynamic_cast<CFVCollectionPropertyItem*>(&m_item)) {
        CFVCollectionDialog::Run(*collection, *elements.front(), owner);
        return;
    }
    if (auto* command = dynamic_cast<CFVCommandPropertyItem*>(&m_item))
        command->Run(*elements.front());
}

// Adapts the button edit in the same way as the plain editor, and adds RunAction so that the host
// can press the button itself.
class CFVButtonEditor : public CFVInplaceEditor {
public:
    CFVButtonEditor(CFVEditorHost& host, CFVPropertyItem& item) : m_edit(host, item) {}
    bool Make(bool readOnly) { return m_edit.Make(readOnly); }
    ~CFVButtonEditor() override {
        if (IsWindow(m_edit.m_hWnd))
            DestroyWindow(m_edit.m_hWnd);
    }
    HWND Window() const override { return m_edit.m_hWnd; }
    void ShowValue() override { m_edit.Show(); }
    void SyncToItem() override { m_edit.Sync(); }
    void RunAction() override { m_edit.RunAction(); }

private:
    CFVButtonEdit m_edit;
};

// The drop lists of bool, enum, list and colour items.
class CFVDropListEditor : public CFVInplaceEditor, public FVReuse::CFVDropList {
public:
    CFVDropListEditor(CFVEditorHost& host, CFVPropertyItem& item) : m_host(host), m_item(item) {}
    ~CFVDropListEditor() override {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
    }

    bool Make() {
        // Only the editable list takes typed text and is sorted. The colour list must stay
        // unsorted, because its entry 0 has a special meaning and its indexes are also those of
        // m_colors.
        DWORD flags = kReadOnly;
        if (m_item.EditorKind() == FVEditorKind::editableList)
            flags = kSorted;
        else if (m_item.EditorKind() == FVEditorKind::colorList)
            flags = kReadOnly | kOwnerDrawn | kCommitFirstItem;
        if (!Create(m_host.HostWindow(), flags))
            return false;
        SetFocusedInplaceEdit(m_hWnd);
        // The list box exists only after Create. Filling selects nothing; that is left to
        // ShowValue.
        Fill();
        return true;
    }

    HWND Window() const override { return m_hWnd; }

    void ShowValue() override {
        m_item.ShowInEditor(m_host.IsNativeUI());
        int index = -1;
        if (m_item.EditorKind() == FVEditorKind::editableList) {
            // Starting at -1 searches the whole list. A text that is not in it gives LB_ERR, which
            // is -1 and so already means no entry.
            index = static_cast<int>(
                SendMessage(ListBox(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(m_item.EditorText().c_str())));
        } else if (m_item.EditorKind() == FVEditorKind::colorList) {
            const auto* color = static_cast<CFVColorPropertyItem*>(&m_item);
            // The colour's entry; a colour without a name shows on the first entry.
            index = 0;
            // Starts at 1 because entry 0 is the custom colour. If the value equals m_colors[3],
            // entry 3 is selected; without a match the index stays 0. Entry 0 takes on the current
            // colour either way, so its swatch shows the value.
            for (size_t i = 1; i < m_colors.size(); ++i)
                if (m_colors[i] == color->Value()) {
                    index = static_cast<int>(i);
                    break;
                }
            SetEntryColor(0, color->Value());
        } else {
            index = m_item.IndexOfValue();
        }
        // Values that differ select no entry.
        if (!m_item.ValuesAgree())
            index = -1;
        SetCurSel(index);
        m_remembered = index;
        // A plain drop list with a selected entry needs no text of its own. Elsewhere the item's
        // text is set explicitly: a colour without a name would otherwise stand under the caption
        // of entry 0, and differing values have no entry to show.
        if (m_item.EditorKind() != FVEditorKind::dropList || index < 0)
            SetWindowText(m_hWnd, m_item.EditorText().c_str());
        // Read back from the window after the last change to it, so that later comparisons are
        // against what it really holds.
        m_shown = ui::GetWindowText(m_hWnd);
        SendMessage(m_hWnd, EM_SETSEL, 0, -1);
    }

    // The user chose another entry or changed the text shown.
    bool IsChosenOrTyped() const {
        return GetCurSel() != m_remembered || ui::GetWindowText(m_hWnd) != m_shown;
    }

    // Passes the choice on only if the text or the entry differs from the baseline. With differing
    // values the index is -1, the colour lookup is skipped, and an untouched row leaves the item
    // alone. Colours come from m_colors and not from the list box, which may be gone by now.
    void SyncToItem() override {
        const int index = GetCurSel();
        CString text = ui::GetWindowText(m_hWnd);
        // A colour entry stands for its colour: the first entry's text names no colour.
        if (m_item.EditorKind() == FVEditorKind::colorList && index >= 0 &&
            index < static_cast<int>(m_colors.size()))
            text = FVReuse::ColorToText(m_colors[static_cast<size_t>(index)]);
        if (text != m_shown || index != m_remembered)
            m_item.SetEditorText(text);
    }

protected:
    void OnSelChange() override {
        const int index = GetCurSel();
        // Entry 0 is a command rather than a value, so it opens the colour dialog instead of
        // committing its caption.
        if (m_item.EditorKind() == FVEditorKind::colorList && index == 0) {
            ChooseCustomColor();
            return;
        }
        CString text;
        GetItemText(index, text);
        m_item.SetEditorText(text);
        m_host.CommitFromEditor();
    }

    void OnCommit() override { m_host.CommitFromEditor(); }

    bool ProcessEditMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        switch (message) {
        case WM_GETDLGCODE:
            // Escape closes an open list or drops what was chosen or typed; over nothing of
            // that it is the dialog's, which closes.
            *result = DefaultEditMessage(message, wParam, lParam) | DLGC_WANTALLKEYS;
            if (ui::AsksForEscape(lParam) && !IsWindowVisible(Popup()) && !IsChosenOrTyped())
                *result &= ~LRESULT{DLGC_WANTALLKEYS};
            return true;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                m_host.CancelFromEditor();
                *result = 0;
                return true;
            }
            break;
        case WM_KILLFOCUS: {
            *result = DefaultEditMessage(message, wParam, lParam);
            HWND to = reinterpret_cast<HWND>(wParam);
            // Moving into the editor's own list, or losing the focus while that list is open, is
            // part of choosing an entry and must not end the edit.
            const bool intoList = Popup() && (to == Popup() || IsChild(Popup(), to));
            if (!m_host.IsCommitting() && !intoList && !IsWindowVisible(Popup()))
                m_host.EditorLostFocus(to);
            return true;
        }
        case WM_DESTROY:
            if (FocusedInplaceEdit() == m_hWnd)
                SetFocusedInplaceEdit(nullptr);
            break;
        case WM_PAINT:
            if (m_item.EditorKind() == FVEditorKind::colorList) {
                *result = DefaultEditMessage(message, wParam, lParam);
                // The default painting runs first because it validates the window; PaintColorText
                // then draws over it through GetDC, without BeginPaint.
                PaintColorText();
                return true;
            }
            break;
        default:
            break;
        }
        // Cases that break have done their own part and still need the drop list's handling.
        return CFVDropList::ProcessEditMessage(message, wParam, lParam, result);
    }

    void OnDrawItem(UINT, WPARAM, LPARAM lParam) override {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // itemID is unsigned and holds -1 when an empty list asks only for its focus to be drawn;
        // the cast makes that visible.
        if (!draw || static_cast<int>(draw->itemID) < 0)
            return;
        const bool selected = (draw->itemState & ODS_SELECTED) != 0;
        FillRect(draw->hDC, &draw->rcItem,
                 GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // The item data is the colour that SetEntryColor stored with the entry.
        const auto color = static_cast<OLE_COLOR>(draw->itemData);
        const RECT swatch = ColorSwatchRect(draw->rcItem);
        DrawColorSwatch(draw->hDC, swatch, color);
        CString text;
        GetItemText(static_cast<int>(draw->itemID), text);
        SetBkMode(draw->hDC, TRANSPARENT);
        SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT textRect{swatch.right + 2, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom};
        DrawText(draw->hDC, text, -1, &textRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // DrawFocusRect inverts pixels, so it comes after the background and the text.
        if (draw->itemState & ODS_FOCUS)
            DrawFocusRect(draw->hDC, &draw->rcItem);
    }

private:
    void Fill() {
        HWND list = ListBox();
        // Returns the index at which the list box put the entry, or a negative error, which
        // SetEntryColor ignores.
        auto add = [list](const CString& text) {
            return static_cast<int>(
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
        };
        const FVElementList& elements = m_host.InspectedElements();
        switch (m_item.EditorKind()) {
        case FVEditorKind::editableList:
            if (!elements.empty())
                for (const CString& name :
                     static_cast<CFVListPropertyItem&>(m_item).FillFor(*elements.front()))
                    add(name);
            break;
        case FVEditorKind::colorList: {
            m_colors.clear();
            // Must be added first: ShowValue, OnSelChange and ChooseCustomColor all take index 0
            // as the custom colour. Its colour is a placeholder until ShowValue sets the item's
            // own.
            SetEntryColor(add("自定义颜色..."), 0);
            FVReuse::ForEachColorName(
                [&](COLORREF color, const CString& name) { SetEntryColor(add(name), color); });
            break;
        }
        default:
            for (const CString& entry : m_item.FillList(m_host.IsNativeUI()))
                add(entry);
            break;
        }
    }

    // The colour dialog from the first entry: OK commits the chosen colour, Cancel keeps the
    // entry that was selected.
    void ChooseCustomColor() {
        auto& item = static_cast<CFVColorPropertyItem&>(m_item);
        // The dialog knows only RGB values, so a system colour is resolved first.
        COLORREF color = TranslateColor(item.Value());
        // The committing flag keeps WM_KILLFOCUS from reporting the dialog as a loss of focus. It
        // has to be down again before CommitFromEditor below, which sets it for itself.
        m_host.SetCommitting(true);
        const bool chosen = RunColorDialog(m_hWnd, color);
        m_host.SetCommitting(false);
        RegainFocusAfterDialog(m_hWnd);
        if (!chosen) {
            SetCurSel(m_remembered);
            return;
        }
        SetEntryColor(0, color);
        // Entry 0 may have been the selected one already. With -1 remembered, index 0 counts as a
        // change and SyncToItem passes the new colour on.
        m_remembered = -1;
        m_item.SetEditorText(FVReuse::ColorToText(color));
        if (m_host.CommitFromEditor())
            m_host.SetDesignerDirty();
    }

    // The colour an entry stands for, kept beside the list: a commit when the editor goes away
    // may come after its list is gone (the designer closing with the editor open).
    void SetEntryColor(int index, OLE_COLOR color) {
        if (index < 0)
            return;
        // Grows just far enough: index 5 in a vector of 5 makes it 6 long, with any gap filled
        // with 0.
        if (m_colors.size() <= static_cast<size_t>(index))
            m_colors.resize(static_cast<size_t>(index) + 1, 0);
        m_colors[static_cast<size_t>(index)] = color;
        SendMessage(ListBox(), LB_SETITEMDATA, static_cast<WPARAM>(index),
                    static_cast<LPARAM>(color));
    }

    // The read-only text of the colour list: the value's swatch, then its text.
    void PaintColorText() {
        const auto& item = static_cast<CFVColorPropertyItem&>(m_item);
        HDC dc = GetDC(m_hWnd);
        RECT client{};
        GetClientRect(m_hWnd, &client);
        // The rightmost 20 pixels stay as the default painting left them.
        RECT area{client.left, client.top, client.right - 20, client.bottom};
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
        const RECT swatch = ColorSwatchRect(area);
        // Differing values have no single colour, so the swatch's place stays blank while the text
        // keeps its position.
        if (item.ValuesAgree())
            DrawColorSwatch(dc, swatch, item.Value());
        RECT textRect{swatch.right + 2, area.top, area.right, area.bottom};
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawText(dc, ui::GetWindowText(m_hWnd), -1, &textRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
    }

    CFVEditorHost& m_host;
    CFVPropertyItem& m_item;
    CString m_shown;
    // The entry ShowValue selected, -1 for none. Cancelling the colour dialog goes back to it.
    int m_remembered = -1;
    // The colour of each entry by list index, filled for colour lists only.
    std::vector<OLE_COLOR> m_colors;
};

} // namespace

// Claims the innermost running action unless another dialog already has. A text dialog opened by a
// row claims it; a second dialog opened from that one finds m_dialog set and claims nothing. If
// the inner dialog is started by a row action of its own, that newer action is last and free, so
// it is claimed instead.
FVRowDialogTyping::FVRowDialogTyping(TypedValue typed) : m_typed(std::move(typed)) {
    std::vector<RowAction*>& actions = RowActions();
    if (!actions.empty() && !actions.back()->m_dialog) {
        m_claimed = actions.back();
        // The action points into this object, which is why the class cannot be copied.
        m_claimed->m_dialog = &m_typed;
    }
}

FVRowDialogTyping::~FVRowDialogTyping() {
    // Releases the action, so no pointer to m_typed outlives this object. The action must still
    // exist here, so the dialog has to end before the button action that opened it.
    if (m_claimed)
        m_claimed->m_dialog = nullptr;
}

FVRowDialogTyping::RowAction::RowAction(const CFVEditorHost& host) : m_host(host) {
    RowActions().push_back(this);
}

FVRowDialogTyping::RowAction::~RowAction() {
    std::erase(RowActions(), this);
}

std::optional<CString> FVRowDialogTyping::TypedFor(const CFVEditorHost& host) {
    // Hosts are matched by address, since several may have actions running at once. The first
    // claimed action of the host answers, and its answer may itself be empty when OK would change
    // nothing.
    for (RowAction* action : RowActions())
        if (&action->m_host == &host && action->m_dialog && *action->m_dialog)
            return (*action->m_dialog)();
    return std::nullopt;
}

// The returned editor holds references to the host and the item, so both must outlive it.
// ShowValue has to follow before the text means anything; creation only makes the window.
std::unique_ptr<CFVInplaceEditor> CreateInplaceEditor(CFVEditorHost& host, CFVPropertyItem& item) {
    switch (item.EditorKind()) {
    case FVEditorKind::plain: {
        auto editor = std::make_unique<CFVPropertyEditor>(host, item);
        if (!editor->Make())
            return nullptr;
        return editor;
    }
    case FVEditorKind::button: {
        auto editor = std::make_unique<CFVButtonEditor>(host, item);
        // A read-only item still gets its button: the text cannot be typed over, but the row's
        // dialog can be opened.
        if (!editor->Make(item.IsReadOnly()))
            return nullptr;
        return editor;
    }
    // Every other kind uses the drop list, which tells list, editable list and colours apart
    // itself.
    default: {
        auto editor = std::make_unique<CFVDropListEditor>(host, item);
        if (!editor->Make())
            return nullptr;
        return editor;
    }
    }
}

bool RunColorDialog(HWND owner, COLORREF& color) {
    CHOOSECOLOR choose;
    choose.hwndOwner = owner;
    choose.lpCustColors = DesignerCustomColors().data();
    // Black needs no initial colour flag, as the dialog starts on black without it.
    choose.Flags = CC_ENABLEHOOK | (color != 0 ? CC_RGBINIT : 0);
    choose.rgbResult = color;
    // The hook sees the dialog's messages and leaves them all to it.
    choose.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT_PTR { return 0; };
    if (!ChooseColor(&choose))
        return false;
    // The caller's colour changes on OK only.
    color = choose.rgbResult;
    return true;
}

bool RunFontDialog(HWND owner, FVFontValue& font) {
    // The dialog reads and returns the height at its context's resolution: at 720 pixels per
    // inch a pixel is a tenth of a point, so 16 or 10.5 points are shown and come back as they
    // are (at the screen's 96, 16 points would be a height of 21 pixels, or 15.75 points).
    constexpr int kTenthsPerInch = 720;
    // The one-pixel image is never drawn on; its context only tells the dialog the resolution.
    HDC tenths = gdi::CreateImageDC(gdi::Image::Create(1, 1), kTenthsPerInch);
    LOGFONT chosen = font.font;
    // Size() counts ten-thousandths of a point, so 10.5 points is 105000 and gives a height of
    // -105. Adding 500 rounds to the nearest tenth. The negative sign asks for character height
    // rather than cell height.
    chosen.lfHeight = -static_cast<LONG>((font.Size() + 500) / 1000);
    CHOOSEFONT choose;
    choose.hwndOwner = owner;
    choose.hDC = tenths;
    choose.lpLogFont = &chosen;
    // CF_EFFECTS is needed for underline and strikeout, and it brings the colour choice along with
    // them.
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    // The designer's fonts have no colour: the hook hides the colour choice.
    choose.lpfnHook = [](HWND dialog, UINT message, WPARAM, LPARAM) -> UINT_PTR {
        if (message == WM_INITDIALOG)
            for (int id : {1091, 1139})
                if (HWND control = GetDlgItem(dialog, id))
                    EnableWindow(control, FALSE);
        return 0;
    };
    const BOOL chose = ChooseFont(&choose);
    // Deleted before the result is looked at, so cancelling frees it too.
    DeleteDC(tenths);
    if (!chose || choose.iPointSize <= 0)
        return false;
    int dpiX = 0;
    int dpiY = 0;
    FVReuse::GetScreenDpi(dpiX, dpiY);
    font.font = chosen;
    // The chosen height is in tenths of a point and has to be turned into screen pixels: 10.5
    // points at 96 dpi is 105 * 96 / 720 = 14, stored as -14. The exact size is kept apart in
    // size, since the pixel height is rounded.
    font.font.lfHeight = -MulDiv(choose.iPointSize, dpiY, kTenthsPerInch);
    font.size = static_cast<LONGLONG>(choose.iPointSize) * 1000;
    return true;
}

// Uses the font already selected into the context and fills no background, so the caller prepares
// both. DT_NOPREFIX shows an "&" in a value as it is instead of underlining the next letter.
void DrawValueText(HDC dc, const RECT& rect, const CString& text, bool selected) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT area{rect.left + 2, rect.top, rect.right, rect.bottom};
    DrawText(dc, text, -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace fvdes
