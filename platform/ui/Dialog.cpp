/*
 * Builds dialogs from templates, runs them modally or modelessly, and gives them their keyboard
 * handling. CreateFromTemplate makes the window and its controls, sends WM_INITDIALOG and then
 * hooks IsDialogMessage into the message loop; the modal path goes on to show the dialog, run a
 * loop until EndDialog, and destroy it. Messages reach the dialog procedure first through
 * DialogWindowProc and fall to DefDlgProc when it does not handle them. A DialogState attached to
 * the window in WM_NCCREATE carries what these steps share: procedure, font, base units, default
 * button, last focus and result. Tab, arrow and mnemonic handling work on one flattened list of
 * controls, built afresh whenever it is needed.
 */
#include "platform/ui/Dialog.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/DialogHooks.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDialogExtra = 24; // DWLP_MSGRESULT, a slot of the system's, DWLP_USER

// Belongs to the dialog window as its extension. It owns the font, which the controls also use
// through WM_SETFONT, so the font must not be deleted while they still draw.
struct DialogState : ui::WindowExtension {
    ~DialogState() override {
        if (font)
            DeleteObject(font);
    }
    // May be empty; DialogWindowProc then goes straight to DefDlgProc.
    DialogProc proc;
    HFONT font = nullptr;
    // The pixels that 4 horizontal and 8 vertical dialog units cover.
    SIZE baseUnits{6, 12};
    // Counts only once hasDefault is set.
    int defaultId = IDOK;
    bool hasDefault = false;
    bool modal = false;
    // The window's size as its template made it: the smallest the user can make it unless the
    // dialog says otherwise (WM_GETMINMAXINFO).
    SIZE templateSize{0, 0};
    // Set by EndDialog, which may already run during WM_INITDIALOG, before there is a modal loop
    // to end.
    bool ended = false;
    INT_PTR result = 0;
    // May name a window that has since been destroyed, hidden or disabled, so it is checked before
    // use. It can be a window inside a control.
    HWND lastFocus = nullptr;
};

// Lives on the stack of CreateFromTemplate and is read during CreateWindowEx, in WM_NCCREATE;
// nothing may keep a pointer to it.
struct CreateParams {
    DialogProc proc;
};

// Null for a window that is not a dialog, which is also how IsDialogWindow tells them apart.
DialogState* StateOf(HWND hwnd) {
    return ui::GetWindowExtension<DialogState>(hwnd);
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Asks a control which keys it wants. With a message the control can answer for that very key;
// without one it describes itself in general, for instance as a button or a static.
UINT DialogCode(HWND control, MSG* msg = nullptr) {
    return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                                         reinterpret_cast<LPARAM>(msg)));
}

bool Usable(HWND control) {
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

bool IsDialogWindow(HWND window) {
    return StateOf(window) != nullptr;
}

// The controls of a dialog in tab order: its children in z-order, and the controls inside
// children that hold controls of their own (WS_EX_CONTROLPARENT, child dialogs). Such a child
// that takes the keyboard itself (a hosted viewer with its toolbar) comes before its controls.
void CollectControls(HWND parent, std::vector<HWND>* controls) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(child, GWL_EXSTYLE));
        const DWORD style = StyleOf(child);
        // DS_CONTROL is a dialog's style bit; other classes use the bit for their own (a tab
        // control's TCS_FIXEDWIDTH).
        const bool childDialog = (style & DS_CONTROL) && IsDialogWindow(child);
        const bool container = (exStyle & WS_EX_CONTROLPARENT) || childDialog;
        // A hidden container is listed as a single entry and not entered, so the controls inside
        // it cannot take the focus. Callers then pass over the container itself because it is not
        // visible.
        if (container && IsWindowVisible(child)) {
            if ((style & WS_TABSTOP) && !childDialog)
                controls->push_back(child);
            CollectControls(child, controls);
            continue;
        }
        controls->push_back(child);
    }
}

std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    CollectControls(dialog, &controls);
    return controls;
}

// The control in the list that a window is, or lies in: a window inside a control (the edit of a
// combo box) counts as that control, the innermost one listed when they nest.
std::vector<HWND>::const_iterator FindControl(const std::vector<HWND>& controls, HWND window) {
    // An exact match ends the search; otherwise the last ancestor found wins. A container is
    // listed before the controls in it, so the last one is the innermost.
    auto found = controls.end();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        if (*it == window)
            return it;
        if (IsChild(*it, window))
            found = it;
    }
    return found;
}

// The push button that shows as the default: the focused push button, else the dialog's default.
void UpdateDefaultButton(HWND dialog, HWND focus) {
    DialogState* state = StateOf(dialog);
    if (!state)
        return;
    // Stays null when no push button has the focus and the dialog has no default; every push
    // button then loses the default look.
    HWND wanted = nullptr;
    if (focus && (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        wanted = focus;
    else if (state->hasDefault)
        wanted = GetDlgItem(dialog, state->defaultId);
    for (HWND control : Controls(dialog)) {
        const UINT code = DialogCode(control);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            continue;
        const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        // Only buttons whose look has to change get the message, which spares the others a redraw.
        if (isDefault != (control == wanted))
            SendMessage(control, BM_SETSTYLE, control == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                        TRUE);
    }
}

// Moves the focus within the dialog as the keyboard does: an edit gets its text selected.
void SetDialogFocus(HWND dialog, HWND control) {
    if (!control)
        return;
    // An edit's whole text is selected, so that typing after a Tab replaces it.
    if (DialogCode(control) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    // The state is looked up again because focus handlers run inside SetFocus and may destroy the
    // dialog.
    if (DialogState* state = StateOf(dialog))
        state->lastFocus = control;
    UpdateDefaultButton(dialog, control);
}

HWND FirstTabStop(HWND dialog) {
    // Null is in no list of controls, so the search starts just before the first one. Without any
    // tab stop the result is null.
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// The control the dialog gives the keyboard back to: the one that had it last, while it is shown
// and enabled, else its nearest such ancestor inside the dialog (an in-place editor that closed
// gives way to its grid).
HWND RememberedFocus(HWND dialog) {
    const DialogState* state = StateOf(dialog);
    if (!state)
        return nullptr;
    // Climbs from the last focused window towards the dialog. A window that is gone or no longer
    // lies inside the dialog ends the search with nothing, since its parents say nothing useful
    // any more.
    for (HWND window = state->lastFocus; window && window != dialog; window = GetParent(window)) {
        if (!IsWindow(window) || !IsChild(dialog, window))
            return nullptr;
        if (Usable(window))
            return window;
    }
    return nullptr;
}

// Gives the keyboard back to a control: a single-line box gets its text selected, as the
// keyboard's arrival selects it; a multi-line box keeps its caret and selection as the user left
// them, so that the next key does not replace the whole text.
void RestoreDialogFocus(HWND dialog, HWND control) {
    const UINT code = DialogCode(control);
    // A control that has a selection and also wants all keys is taken for a multi-line box.
    if ((code & DLGC_HASSETSEL) && (code & DLGC_WANTALLKEYS)) {
        SetFocus(control);
        UpdateDefaultButton(dialog, control);
        return;
    }
    SetDialogFocus(dialog, control);
}

// The mnemonic of a control's text: the letter after a single "&", lower case.
char32_t Mnemonic(HWND control) {
    // With SS_NOPREFIX a static shows "&" as a plain character. The class is compared too, because
    // the same style bit means something else in other classes.
    if ((DialogCode(control) & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX) &&
        ui::GetClassName(control).CompareNoCase("STATIC") == 0)
        return 0;
    const std::string text = ui::GetWindowText(control).str();
    // A "&" at the very end has no letter after it and is ignored. In "Save && &Close" the pair is
    // skipped as a literal "&" and the result is 'c'.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        return c < 0x80 ? static_cast<char32_t>(std::tolower(c)) : c;
    }
    return 0;
}

// A mnemonic clicks its button, or moves the focus to the control after its label.
bool HandleMnemonic(HWND dialog, char32_t c) {
    // Mnemonic returns lower case, so the typed letter has to be lowered as well.
    if (c >= 'A' && c <= 'Z')
        c = c - 'A' + 'a';
    const std::vector<HWND> controls = Controls(dialog);
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        // The first usable control in tab order wins when several share a letter.
        if (!Usable(control) || Mnemonic(control) != c)
            continue;
        const UINT code = DialogCode(control);
        if (code & DLGC_STATIC) {
            // A static cannot take the focus, so it goes to the next usable control that is not a
            // static: for a label "&Name:" followed by an edit, N focuses the edit. The key counts
            // as handled even if no such control follows.
            for (size_t k = i + 1; k < controls.size(); ++k) {
                if (Usable(controls[k]) && !(DialogCode(controls[k]) & DLGC_STATIC)) {
                    SetDialogFocus(dialog, controls[k]);
                    break;
                }
            }
            return true;
        }
        SetDialogFocus(dialog, control);
        if (code & DLGC_BUTTON)
            SendMessage(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void ClickDialogButton(HWND dialog, int id) {
    // A missing button does not stop the command: it is sent with a null handle, so Escape still
    // reports IDCANCEL in a dialog without a Cancel button.
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button))
        return; // a disabled button does not answer Enter or Escape
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
}

// Returns true when the key was used up by the dialog, false when it should go on to the focused
// control. Each key is offered to the control first, through its dialog code.
bool DialogKey(HWND dialog, MSG* msg) {
    HWND focus = GetFocus();
    if (focus != dialog && !IsChild(dialog, focus))
        return false;
    // The message goes along so that a control can claim this key and leave others to the dialog.
    const UINT code = focus ? DialogCode(focus, msg) : 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
    case VK_TAB:
        // A control may keep Tab for itself (a grid moving among its cells); Ctrl+Tab leaves
        // any control, so that the keyboard never stays shut in one.
        if ((code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) && GetKeyState(VK_CONTROL) >= 0)
            return false;
        SetDialogFocus(dialog, GetNextDlgTabItem(dialog, focus, shift));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
            return false;
        const bool previous = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        // Arrows stay within the group of the focused control, while Tab moves through the whole
        // dialog.
        HWND next = GetNextDlgGroupItem(dialog, focus, previous);
        if (!next || next == focus)
            return true;
        SetDialogFocus(dialog, next);
        // Radio buttons are chosen as the focus reaches them.
        if ((DialogCode(next) & DLGC_RADIOBUTTON) &&
            (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN: {
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            return false;
        // Enter presses the focused push button if there is one, else the dialog's default, else
        // IDOK. The default is asked for by message so that the dialog procedure can answer
        // differently.
        int id = IDOK;
        if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            id = GetDlgCtrlID(focus);
        } else {
            const LRESULT defaultId = SendMessage(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(defaultId) == DC_HASDEFID)
                id = LOWORD(defaultId);
        }
        ClickDialogButton(dialog, id);
        return true;
    }
    case VK_ESCAPE:
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            return false;
        ClickDialogButton(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

// The window procedure of the dialog class. The dialog procedure sees each message first once the
// state is attached, and a zero from it passes the message on to DefDlgProc.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state has to exist before the lookup below, so that the dialog procedure already
    // receives WM_NCCREATE. Messages arriving earlier find no state and take the default path.
    if (message == WM_NCCREATE) {
        auto state = std::make_unique<DialogState>();
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpCreateParams)
            state->proc = static_cast<const CreateParams*>(cs->lpCreateParams)->proc;
        ui::SetWindowExtension(hwnd, std::move(state));
    }
    DialogState* state = StateOf(hwnd);
    if (state && state->proc) {
        // Cleared so that a procedure returning TRUE without setting a result yields 0, not the
        // value of an earlier message. A nested message to the same dialog clears it too, so the
        // procedure should store its result after sending any.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        DialogProc proc = state->proc; // the procedure may replace itself
        const INT_PTR handled = proc(hwnd, message, wParam, lParam);
        if (handled) {
            // For these messages the procedure's return value is itself the answer, such as a
            // brush or an item index. For the others it only says "handled", and the answer is in
            // DWLP_MSGRESULT.
            switch (message) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_INITDIALOG:
                return handled;
            default:
                // The procedure may have destroyed the dialog, and then there is no slot left to
                // read.
                return IsWindow(hwnd) ? GetWindowLongPtr(hwnd, DWLP_MSGRESULT) : 0;
            }
        }
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// The template's font at the screen's scale: dialog units follow it, so a dialog grows with the
// screen's dots per inch.
HFONT TemplateFont(const std::string& face, int points) {
    LOGFONT font;
    // A point is 1/72 inch. The negative sign asks for character height rather than cell height: 9
    // points at 96 dots per inch give -12. The caller has to delete the font.
    font.lfHeight = -MulDiv(points, gdi::DisplayDpi(), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", face.c_str());
    return CreateFontIndirect(&font);
}

// Converts dialog units to pixels: x by a quarter of the base width, y by an eighth of the base
// height. With a base of 6 by 12, x = 8 becomes 12 and y = 10 becomes 15. Sizes are converted on
// their own, not as edges, so controls of equal width stay equal wherever they stand.
RECT ToPixels(SIZE base, int x, int y, int cx, int cy) {
    const int left = MulDiv(x, base.cx, 4);
    const int top = MulDiv(y, base.cy, 8);
    return RECT{left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

// Makes the dialog hidden, fits its frame, creates the controls, sends WM_INITDIALOG and only then
// shows it, if the template asks for that. Returns null if the window or a required control cannot
// be made, or if the dialog is destroyed during WM_INITDIALOG.
HWND CreateFromTemplate(HINSTANCE instance, const ui::DialogTemplate& source, HWND parent,
                        DialogProc proc, LPARAM init, bool modal) {
    ui::impl::RegisterDialogClass();
    const DWORD style = source.style;
    const bool child = (style & WS_CHILD) != 0;
    const SIZE base = ui::DialogBaseUnits(source.fontFace, source.fontPoints);
    RECT area = ToPixels(base, source.x, source.y, source.cx, source.cy);
    // A pop-up's position is relative to its owner's client area; DS_CENTER centres it.
    if (!child) {
        POINT origin{0, 0};
        if (parent)
            ClientToScreen(parent, &origin);
        OffsetRect(&area, origin.x, origin.y);
        if (style & DS_CENTER) {
            // Centred over the owner's top-level window, or over the work area when there is no
            // parent.
            RECT over{0, 0, 0, 0};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &over, 0);
            if (HWND top = parent ? GetAncestor(parent, GA_ROOT) : nullptr)
                GetWindowRect(top, &over);
            const int width = area.right - area.left;
            const int height = area.bottom - area.top;
            area.left = over.left + (over.right - over.left - width) / 2;
            area.top = over.top + (over.bottom - over.top - height) / 2;
            // Inside the work area, its top-left corner first where it is the larger.
            RECT work{0, 0, 0, 0};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            // With a work area from 0 to 1920, a dialog 400 wide and wanted at 1700 moves to 1520.
            // The outer maximum comes last so that a dialog larger than the work area keeps its
            // top-left corner in view.
            area.left = std::max<LONG>(std::min<LONG>(area.left, work.right - width), work.left);
            area.top = std::max<LONG>(std::min<LONG>(area.top, work.bottom - height), work.top);
            area.right = area.left + width;
            area.bottom = area.top + height;
        }
    }
    const int clientWidth = area.right - area.left;
    const int clientHeight = area.bottom - area.top;
    CreateParams params{std::move(proc)};
    HWND owner = parent;
    // A pop-up is owned by a top-level window, even if the caller passed one of its children.
    if (!child && parent)
        owner = GetAncestor(parent, GA_ROOT);
    // WS_VISIBLE is held back so that the dialog does not appear while its controls are still
    // being made.
    HWND dialog = CreateWindowEx(source.exStyle | (child ? 0 : WS_EX_CONTROLPARENT), WC_DIALOG,
                                 source.caption.c_str(), style & ~WS_VISIBLE, area.left, area.top,
                                 clientWidth, clientHeight, owner, nullptr, instance, &params);
    if (!dialog)
        return nullptr;
    // DialogWindowProc attached the state during creation. Messages sent inside CreateWindowEx
    // still saw the default font, units and modal flag.
    DialogState* state = StateOf(dialog);
    state->modal = modal;
    state->baseUnits = base;
    state->font = TemplateFont(source.fontFace, source.fontPoints);
    // The template gives the client area: the frame comes on top of it.
    RECT client;
    GetClientRect(dialog, &client);
    // The window was made with the client size as its outer size, so it grows by what the frame
    // took: 300 wanted and 292 left as client area makes it 8 pixels wider.
    if (client.right != clientWidth || client.bottom != clientHeight) {
        RECT window = ui::GetWindowPlacementRect(dialog);
        MoveWindow(dialog, window.left, window.top,
                   window.right - window.left + clientWidth - client.right,
                   window.bottom - window.top + clientHeight - client.bottom, FALSE);
    }
    if (!child) {
        RECT window;
        GetWindowRect(dialog, &window);
        // Recorded for pop-ups only, so DialogTemplateSize has nothing to report for a child
        // dialog.
        state->templateSize = SIZE{window.right - window.left, window.bottom - window.top};
    }
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    for (const ui::DialogItemTemplate& item : source.items) {
        const RECT rect = ToPixels(base, item.x, item.y, item.cx, item.cy);
        const DWORD itemStyle = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
        HWND control = CreateWindowEx(
            item.exStyle, item.className.c_str(), item.text.c_str(), itemStyle, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, dialog,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        if (!control) {
            std::fprintf(stderr, "dialog \"%s\": no control of class \"%s\"\n",
                         source.caption.c_str(), item.className.c_str());
            // DS_NOFAILCREATE keeps the dialog without the missing control; otherwise one failure
            // gives up the whole dialog.
            if (!(style & DS_NOFAILCREATE)) {
                DestroyWindow(dialog);
                return nullptr;
            }
            continue;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        // These low style bits mean something else in other classes, hence the class test. The
        // first default button in the template wins.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
            ui::GetClassName(control).CompareNoCase("BUTTON") == 0 && !state->hasDefault) {
            state->defaultId = item.id;
            state->hasDefault = true;
        }
    }
    HWND first = FirstTabStop(dialog);
    // Sent after the controls exist, since the procedure usually fills them in. A nonzero answer
    // accepts the first tab stop as the focus; zero leaves lastFocus as it stands.
    const LRESULT focusFirst = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    if (!IsWindow(dialog))
        return nullptr;
    if (focusFirst && first && IsWindow(first))
        state->lastFocus = first;
    // A window object of the application framework that already pre-translates the dialog's
    // messages applies the dialog keyboard itself.
    if (!ui::HasPreTranslateHandler(dialog))
        ui::SetPreTranslateHandler(dialog, [dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; });
    // A dialog that ended itself in WM_INITDIALOG is not shown. The modal path clears WS_VISIBLE
    // in the template, so it skips this block and shows the dialog itself.
    if ((style & WS_VISIBLE) && !state->ended) {
        ShowWindow(dialog, SW_SHOW);
        if (state->lastFocus)
            SetDialogFocus(dialog, state->lastFocus);
    }
    return dialog;
}

// Reports a missing resource on stderr and returns null, which becomes a null window or a result
// of -1 in the functions that create dialogs.
const ui::DialogTemplate* Lookup(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return nullptr;
    const ui::DialogTemplate* found = ui::FindDialogResource(instance, ui::ResourceName(name));
    if (!found)
        std::fprintf(stderr, "no dialog resource %s\n",
                     IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<uintptr_t>(name)).c_str()
                                          : name);
    return found;
}

// Positions and sizes are in dialog units. The styles are taken as given: WS_CHILD and WS_VISIBLE
// are added when the control is created.
ui::DialogItemTemplate Item(std::string className, std::string text, int id, int x, int y, int cx,
                            int cy, DWORD style, DWORD exStyle = 0) {
    ui::DialogItemTemplate item;
    item.className = std::move(className);
    item.text = std::move(text);
    item.id = id;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style;
    item.exStyle = exStyle;
    return item;
}

} // namespace

namespace ui {

// This and the builders after it only describe a control; the caller's style is added to the one
// that selects the kind.
DialogItemTemplate LText(std::string text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("STATIC", std::move(text), id, x, y, cx, cy, SS_LEFT | style);
}

DialogItemTemplate CText(std::string text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("STATIC", std::move(text), id, x, y, cx, cy, SS_CENTER | style);
}

DialogItemTemplate RText(std::string text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("STATIC", std::move(text), id, x, y, cx, cy, SS_RIGHT | style);
}

DialogItemTemplate PushButton(std::string text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("BUTTON", std::move(text), id, x, y, cx, cy, BS_PUSHBUTTON | style);
}

DialogItemTemplate DefPushButton(std::string text, int id, int x, int y, int cx, int cy,
                                 DWORD style) {
    return Item("BUTTON", std::move(text), id, x, y, cx, cy, BS_DEFPUSHBUTTON | style);
}

DialogItemTemplate GroupBox(std::string text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("BUTTON", std::move(text), id, x, y, cx, cy, BS_GROUPBOX | style);
}

DialogItemTemplate AutoCheckBox(std::string text, int id, int x, int y, int cx, int cy,
                                DWORD style) {
    return Item("BUTTON", std::move(text), id, x, y, cx, cy, BS_AUTOCHECKBOX | style);
}

DialogItemTemplate AutoRadioButton(std::string text, int id, int x, int y, int cx, int cy,
                                   DWORD style) {
    return Item("BUTTON", std::move(text), id, x, y, cx, cy, BS_AUTORADIOBUTTON | style);
}

DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
    return Item("EDIT", "", id, x, y, cx, cy, style, exStyle);
}

DialogItemTemplate ComboBox(int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("COMBOBOX", "", id, x, y, cx, cy, style);
}

DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle) {
    return Item("LISTBOX", "", id, x, y, cx, cy, style, exStyle);
}

// The arguments follow the order of the CONTROL statement in resource scripts, not that of Item.
DialogItemTemplate Control(std::string text, int id, std::string className, DWORD style, int x,
                           int y, int cx, int cy, DWORD exStyle) {
    return Item(std::move(className), std::move(text), id, x, y, cx, cy, style, exStyle);
}

SIZE DialogBaseUnits(const std::string& face, int points) {
    HFONT font = TemplateFont(face, points);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{0, 0};
    // An extent of 312 gives 312 / 26 = 12 and (12 + 1) / 2 = 6; an extent of 338 gives 13, half
    // of which is rounded up to 7.
    GetTextExtentPoint32(dc, kAlphabet, 52, &extent);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The old font goes back in first, because a font must not be deleted while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    // The average width of the 52 letters, rounded half up: dialog layouts are drawn to it.
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// For a control answering WM_GETDLGCODE: tells whether the question is about Escape. The pointer
// is null when the dialog asks in general. Both messages count, as the dialog asks once for the
// key and once for its character.
bool AsksForEscape(LPARAM lParam) {
    const auto* asked = reinterpret_cast<const MSG*>(lParam);
    return asked && (asked->message == WM_KEYDOWN || asked->message == WM_CHAR) &&
           asked->wParam == VK_ESCAPE;
}

} // namespace ui

HWND CreateDialogIndirectParam(HINSTANCE instance, const ui::DialogTemplate* source, HWND parent,
                               DialogProc proc, LPARAM init) {
    return source ? CreateFromTemplate(instance, *source, parent, std::move(proc), init, false)
                  : nullptr;
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProc proc,
                       LPARAM init) {
    return CreateDialogIndirectParam(instance, Lookup(instance, templateName), parent,
                                     std::move(proc), init);
}

namespace {

// The window with the focus and its ancestors, nearest first.
std::vector<HWND> FocusAndAncestors() {
    std::vector<HWND> chain;
    // Recorded before the dialog opens, because a destroyed window can no longer be asked for its
    // parent.
    for (HWND window = GetFocus(); window; window = GetParent(window))
        chain.push_back(window);
    return chain;
}

// When a modal dialog is gone the focus goes back to the window that had it, or to its nearest
// ancestor that is still there, shown and enabled (an in-place editor may have ended meanwhile).
// Only where the focus lay within the owner's window (or a window it owns): a dialog of another
// window activates its owner instead.
void GiveFocusBack(const std::vector<HWND>& chain, HWND owner) {
    // Without an owner there is nothing to compare with, and the focus is handed back in any case.
    if (owner && std::find(chain.begin(), chain.end(), GetAncestor(owner, GA_ROOT)) == chain.end())
        return;
    for (HWND window : chain) {
        if (!IsWindow(window) || !IsWindowVisible(window) || !IsWindowEnabled(window))
            continue;
        // Setting the focus again where it already is would repeat its side effects, such as
        // selecting text.
        if (GetFocus() != window)
            SetFocus(window);
        return;
    }
}

} // namespace

// Runs a dialog to its end and returns the value given to EndDialog, or -1 when it could not be
// made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const ui::DialogTemplate* source, HWND parent,
                               DialogProc proc, LPARAM init) {
    // The program is ending: the loops around unwind, and no dialog is made meanwhile.
    if (!source || ui::IsQuitPending())
        return -1;
    const std::vector<HWND> focusBefore = FocusAndAncestors();
    // The copy lacks WS_VISIBLE, so that showing, activating and focusing happen here, after
    // WM_INITDIALOG and only if the dialog has not ended yet.
    ui::DialogTemplate hidden = *source;
    hidden.style &= ~WS_VISIBLE;
    HWND dialog = CreateFromTemplate(instance, hidden, parent, std::move(proc), init, true);
    if (!dialog)
        return -1;
    DialogState* state = StateOf(dialog);
    // Already the final result when WM_INITDIALOG called EndDialog; the dialog is then never
    // shown.
    INT_PTR result = state->result;
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOW);
        SetActiveWindow(dialog);
        if (state->lastFocus && IsWindow(state->lastFocus))
            SetDialogFocus(dialog, state->lastFocus);
        ui::impl::RunDialogShownHook(dialog);
        // The hook may have ended the dialog, and a loop started now would have nothing left to
        // end it.
        if (!state->ended) {
            const INT_PTR loop = ui::RunModalLoop(dialog);
            // The dialog may have been destroyed inside the loop and its state with it, so the old
            // pointer is not used. Without an ended state the loop's own value counts.
            state = StateOf(dialog);
            result = state && state->ended ? state->result : loop;
        } else {
            result = state->result;
        }
    }
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    GiveFocusBack(focusBefore, parent);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProc proc,
                       LPARAM init) {
    return DialogBoxIndirectParam(instance, Lookup(instance, templateName), parent,
                                  std::move(proc), init);
}

// Records the result but does not destroy the window. A modal dialog is destroyed by
// DialogBoxIndirectParam once its loop returns; a modeless one is only hidden and remains its
// creator's to destroy.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = StateOf(dialog);
    if (!state)
        return FALSE;
    // Set before the loop is told to end, since DialogBoxIndirectParam reads both fields when it
    // returns, and also when EndDialog ran before any loop started.
    state->ended = true;
    state->result = result;
    if (state->modal)
        ui::EndModalLoop(dialog, result);
    else
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(dialog);
    switch (message) {
    case WM_CLOSE:
        // Closing counts as Cancel and does not destroy the window, unlike DefWindowProc. With the
        // Cancel button disabled nothing happens.
        ClickDialogButton(dialog, IDCANCEL);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID:
        // The low word is the id, and the high word tells a real default from the 0 that means
        // none.
        return state && state->hasDefault ? MAKELONG(static_cast<WORD>(state->defaultId), DC_HASDEFID)
                                          : 0;
    case DM_SETDEFID:
        if (!state)
            return FALSE;
        state->defaultId = static_cast<int>(wParam);
        state->hasDefault = true;
        UpdateDefaultButton(dialog, GetFocus());
        return TRUE;
    case WM_NEXTDLGCTL: {
        // The low word of lParam says what wParam is: nonzero, the control to focus; zero, a
        // direction, where nonzero wParam goes backwards.
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        SetDialogFocus(dialog, target);
        return 0;
    }
    case WM_SETFOCUS: {
        // The dialog window does not keep the keyboard itself but passes it to the control that
        // had it last, else to the first tab stop.
        if (HWND remembered = RememberedFocus(dialog))
            RestoreDialogFocus(dialog, remembered);
        else if (HWND first = FirstTabStop(dialog))
            SetDialogFocus(dialog, first);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Remembered on deactivation. On activation DefWindowProc focuses the dialog if the
            // focus is not already inside, and WM_SETFOCUS above then brings this control back.
            if (state && focus && IsChild(dialog, focus))
                state->lastFocus = focus;
            return 0;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_DESTROY:
        ui::SetPreTranslateHandler(dialog, nullptr);
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// TRUE means the message has been dealt with and must not be translated or dispatched any further.
// Messages for windows outside the dialog are refused.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
        return DialogKey(dialog, msg) ? TRUE : FALSE;
    case WM_CHAR: {
        HWND focus = GetFocus();
        const UINT code = focus ? DialogCode(focus, msg) : 0;
        // A letter without Alt works as a mnemonic only when the focused control does not take
        // characters, as a button does not but an edit does.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            return FALSE;
        // Tab, Enter and Escape did their work as key presses; their characters are swallowed here
        // so that the control does not receive them as well.
        if (msg->wParam < 0x20)
            return msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27 ? TRUE : FALSE;
        return HandleMnemonic(dialog, static_cast<char32_t>(msg->wParam)) ? TRUE : FALSE;
    }
    case WM_SYSCHAR:
        // With Alt held the focused control is not asked. An unmatched letter is left to the
        // window, whose default handling tries the menu bar.
        return HandleMnemonic(dialog, static_cast<char32_t>(msg->wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> controls = Controls(dialog);
    auto isStop = [](HWND candidate) {
        return (StyleOf(candidate) & WS_TABSTOP) && Usable(candidate);
    };
    const auto at = FindControl(controls, control);
    const size_t count = controls.size();
    if (count == 0)
        return control;
    // For a control not in the list the start is chosen so that the first step lands on an end:
    // going forward count - 1 wraps to 0, going back 0 wraps to count - 1.
    size_t index = at == controls.end() ? (previous ? 0 : count - 1)
                                        : static_cast<size_t>(at - controls.begin());
    // Runs up to count steps and so comes round to the starting control last. Adding count before
    // subtracting keeps the unsigned index from wrapping: among 5, one step back from 0 is (0 + 5
    // - 1) % 5 = 4.
    for (size_t step = 1; step <= count; ++step) {
        const size_t candidate = previous ? (index + count - step) % count : (index + step) % count;
        if (isStop(controls[candidate]))
            return controls[candidate];
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> controls = Controls(dialog);
    const auto at = FindControl(controls, control);
    if (at == controls.end())
        return control;
    // The group: from the nearest WS_GROUP at or before the control to the next WS_GROUP.
    auto first = at;
    while (first != controls.begin() && !(StyleOf(*first) & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != controls.end() && !(StyleOf(*last) & WS_GROUP))
        ++last;
    std::vector<HWND> group(first, last);
    const size_t count = group.size();
    size_t index = static_cast<size_t>(at - first);
    // Wraps inside the group and stops short of the control itself: in a group of three, the step
    // after index 2 is index 0. If no other member is usable, the control itself is returned.
    for (size_t step = 1; step < count; ++step) {
        const size_t candidate = previous ? (index + count - step) % count : (index + step) % count;
        if (Usable(group[candidate]))
            return group[candidate];
    }
    return control;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* state = StateOf(dialog);
    if (!state || !rect)
        return FALSE;
    *rect = ToPixels(state->baseUnits, rect->left, rect->top, rect->right - rect->left,
                     rect->bottom - rect->top);
    return TRUE;
}

// Describes one fixed font, with the width in the low word and the height in the high word. A
// dialog with another font has other units; MapDialogRect uses that dialog's own.
LONG GetDialogBaseUnits() {
    const SIZE base = ui::DialogBaseUnits("宋体", 9);
    return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}

// Reads a control's text as a decimal number, with spaces allowed around it. Failure returns 0, so
// only translated tells it from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    const std::string text = ui::GetWindowText(control).str();
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the sum cannot overflow however long the text is. One more
        // than INT_MAX is let through for signed values because -2147483648 is valid; without the
        // minus it is refused further down.
        if (value > (isSigned ? static_cast<long long>(INT_MAX) + 1 : UINT_MAX))
            return 0;
        ++i;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Fails when there was no digit at all or when something follows the number, as in "12 a".
    if (i == digits || i != text.size())
        return 0;
    if (negative)
        value = -value;
    if (isSigned && value > INT_MAX)
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number comes back as its unsigned bit pattern: -5 is returned as 4294967291, and
    // the caller casts it back to int.
    return static_cast<UINT>(static_cast<int64_t>(value));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The reverse of GetDlgItemInt: with isSigned, 4294967291 is written as "-5".
    const std::string text =
        isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control gives 0, which cannot be told from a control that answered 0.
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

namespace ui {

HWND LastDialogFocus(HWND dialog) {
    return RememberedFocus(dialog);
}

} // namespace ui

namespace ui::impl {

bool IsModalDialog(HWND dialog) {
    const DialogState* state = StateOf(dialog);
    return state && state->modal;
}

std::optional<SIZE> DialogTemplateSize(HWND dialog) {
    const DialogState* state = StateOf(dialog);
    // No size was recorded for a child dialog, nor while a pop-up is still being created.
    if (!state || (state->templateSize.cx <= 0 && state->templateSize.cy <= 0))
        return std::nullopt;
    return state->templateSize;
}

void NoteFocusInDialogs(HWND focus) {
    // Dialogs may be nested, so each one on the way up remembers the focus, not just the nearest.
    for (HWND window = focus ? GetParent(focus) : nullptr; window; window = GetParent(window))
        if (DialogState* state = StateOf(window))
            state->lastFocus = focus;
}

// Runs before each dialog is created and does its work once. The class ties WC_DIALOG to
// DialogWindowProc, on which the attached state depends.
void RegisterDialogClass() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DialogWindowProc;
    wc.cbWndExtra = kDialogExtra;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The class background is a colour number plus one, so that it cannot be mistaken for null.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
}

namespace {

std::function<void(HWND)>& ShownHook() {
    static std::function<void(HWND)> hook;
    return hook;
}

} // namespace

// Holds a single hook for the next modal dialog shown; setting another replaces one that has not
// run yet.
void SetNextDialogShownHook(std::function<void(HWND dialog)> hook) {
    ShownHook() = std::move(hook);
}

void RunDialogShownHook(HWND dialog) {
    // Taken out and cleared before the call, so that it runs once. A dialog opened from within the
    // hook does not run it again, and the hook can set a new one for the next dialog.
    std::function<void(HWND)> hook = std::move(ShownHook());
    ShownHook() = nullptr;
    if (hook)
        hook(dialog);
}

} // namespace ui::impl
