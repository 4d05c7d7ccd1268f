#include "platform/ui/MessageBox.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr gdi::ScaledPixels kButtonWidth{75};
constexpr gdi::ScaledPixels kButtonHeight{23};
constexpr gdi::ScaledPixels kGap{8};
constexpr gdi::ScaledPixels kMargin{12};
// The width long lines wrap at.
constexpr gdi::ScaledPixels kTextWidth{420};
// Room for the scrolled text's own margins beside the measured lines.
constexpr gdi::ScaledPixels kScrolledTextPadding{8};

ui::MessageBoxHook& Hook() {
    static ui::MessageBoxHook hook;
    return hook;
}

struct Choice {
    int id;
    const char* label;
};

std::vector<Choice> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case MB_YESNO:
        return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "重试(&R)"}, {IDCANCEL, "取消"}};
    default:
        return {{IDOK, "确定"}};
    }
}

// Escape closes with Cancel, or with OK for a box that has only OK.
int EscapeAnswer(UINT type) {
    for (const Choice& choice : ButtonsOf(type))
        if (choice.id == IDCANCEL)
            return IDCANCEL;
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

// The standard icon of the type's icon flag; null for none.
HICON IconOfBox(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return LoadIcon(nullptr, IDI_ERROR);
    case MB_ICONQUESTION:
        return LoadIcon(nullptr, IDI_QUESTION);
    case MB_ICONWARNING:
        return LoadIcon(nullptr, IDI_WARNING);
    case MB_ICONINFORMATION:
        return LoadIcon(nullptr, IDI_INFORMATION);
    default:
        return nullptr;
    }
}

// Measured as the box's window draws it: at the screen's scale.
SIZE MeasureText(const char* text) {
    HDC dc = gdi::CreateImageDC(gdi::Image::Create(1, 1, false), gdi::DisplayDpi());
    if (!dc)
        return SIZE{0, 0};
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT area{0, 0, kTextWidth, 0};
    DrawText(dc, text, -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

// The most client area a box may take: the work area, less the frame the window manager puts
// around a window like its owner. A box never grows past it, so its buttons stay on the screen.
SIZE BoxSizeLimit(HWND owner) {
    ui::Presenter& presenter = ui::GetPresenter();
    const RECT work = presenter.WorkArea();
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    RECT limit = work;
    if (top) {
        const RECT inside = presenter.MaximizedWindowRect(top);
        if (!IntersectRect(&limit, &inside, &work))
            limit = work;
    }
    return SIZE{limit.right - limit.left, limit.bottom - limit.top};
}

// The text as a multi-line box shows it: every line break a "\r\n".
std::string WithBoxLineBreaks(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n' && (c == text || c[-1] != '\r'))
            out += '\r';
        out += *c;
    }
    return out;
}

// Ctrl+C copies the whole message, unless the scrolled text has the keyboard and a selection
// (the text copies that itself).
bool CopiesTheMessage(HWND dialog, HWND scrolled, const MSG& msg, const char* text) {
    if (msg.message != WM_KEYDOWN || msg.wParam != 'C' || GetKeyState(VK_CONTROL) >= 0)
        return false;
    if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd))
        return false;
    if (scrolled && GetFocus() == scrolled) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessage(scrolled, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                    reinterpret_cast<LPARAM>(&end));
        if (start != end)
            return false;
    }
    ui::SetClipboardText(dialog, text);
    return true;
}

// The box is a dialog: Enter answers with the focused button, Escape cancels, Tab and the arrows
// move between the buttons and the mnemonics ("是(&Y)") choose. Its controls are laid out in
// pixels around the measured text when it opens. A text taller than the work area allows is
// shown read-only with a scroll bar, the buttons below it.
int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
    const std::vector<Choice> buttons = ButtonsOf(type);
    const SIZE textSize = MeasureText(text);
    // The icon stands left of the text, the text beside its top.
    const HICON icon = IconOfBox(type);
    const SIZE iconSize = ui::IconSize(icon);
    const int textLeft = kMargin + (icon ? iconSize.cx + kMargin : 0);
    const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
    const SIZE limit = BoxSizeLimit(owner);
    const int framing = kMargin + kMargin + kButtonHeight + kMargin;
    const bool scrolls = std::max<int>(textSize.cy, iconSize.cy) + framing > limit.cy;
    const int textWidth =
        textSize.cx + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) + kScrolledTextPadding : 0);
    const int width = std::min<int>(
        std::max<int>(textLeft - kMargin + textWidth, buttonsWidth) + 2 * kMargin, limit.cx);
    const int height = std::min<int>(std::max<int>(textSize.cy, iconSize.cy) + framing, limit.cy);
    const size_t defaultIndex = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
    ui::DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    box.exStyle = WS_EX_DLGMODALFRAME;
    box.caption = caption;
    // The size in dialog units (rounded down where the limit holds it); the controls go in by
    // pixels in WM_INITDIALOG.
    const SIZE base = ui::DialogBaseUnits(box.fontFace, box.fontPoints);
    box.cx = (width * 4 + (width < limit.cx ? base.cx - 1 : 0)) / base.cx;
    box.cy = (height * 8 + (scrolls ? 0 : base.cy - 1)) / base.cy;
    auto proc = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
            if (icon) {
                HWND picture = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON,
                                              kMargin, kMargin, iconSize.cx, iconSize.cy, dialog,
                                              nullptr, nullptr, nullptr);
                SendMessage(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            }
            RECT client;
            GetClientRect(dialog, &client);
            const int by = client.bottom - kMargin - kButtonHeight;
            HWND label = nullptr;
            HWND scrolled = nullptr;
            if (scrolls) {
                scrolled = CreateWindowEx(
                    0, "EDIT", WithBoxLineBreaks(text).c_str(),
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, textLeft,
                    kMargin, std::max<int>(client.right - kMargin - textLeft, 0),
                    std::max<int>(by - kMargin - kMargin, 0), dialog, nullptr, nullptr, nullptr);
                label = scrolled;
            } else {
                label = CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                                       textLeft, kMargin, textSize.cx, textSize.cy, dialog,
                                       nullptr, nullptr, nullptr);
            }
            SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
            int bx = (client.right - buttonsWidth) / 2;
            HWND focus = nullptr;
            for (size_t i = 0; i < buttons.size(); ++i) {
                const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                                    (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                HWND button = CreateWindowEx(
                    0, "BUTTON", buttons[i].label, style, bx, by, kButtonWidth, kButtonHeight,
                    dialog, reinterpret_cast<HMENU>(static_cast<uintptr_t>(buttons[i].id)),
                    nullptr, nullptr);
                SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
                if (i == defaultIndex)
                    focus = button;
                bx += kButtonWidth + kGap;
            }
            SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons[defaultIndex].id), 0);
            SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
            ui::SetPreTranslateHandler(dialog, [dialog, scrolled, text](MSG& msg) {
                return CopiesTheMessage(dialog, scrolled, msg, text) ||
                       IsDialogMessage(dialog, &msg) != FALSE;
            });
            return FALSE;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            int answer = LOWORD(wParam);
            if (answer == IDCANCEL)
                answer = EscapeAnswer(type);
            if (answer)
                EndDialog(dialog, answer);
            return TRUE;
        }
        return FALSE;
    };
    const INT_PTR result = DialogBoxIndirectParam(nullptr, &box, owner, proc, 0);
    return result > 0 ? static_cast<int>(result) : EscapeAnswer(type);
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!text)
        text = "";
    if (!caption)
        caption = "Error";
    // The program is ending (MessageLoop.h): no box is asked, and each takes Escape's answer.
    if (ui::IsQuitPending())
        return EscapeAnswer(type);
    if (Hook()) {
        // A hook answers, or declines with 0 and lets the box show, with or without a screen.
        ui::MessageBoxHook hook = Hook();
        if (const int answer = hook(owner, text, caption, type))
            return answer;
        return ShowBox(owner, text, caption, type);
    }
    if (std::strcmp(ui::GetPresenter().Name(), "null") == 0) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        return ui::DefaultMessageBoxButton(type);
    }
    return ShowBox(owner, text, caption, type);
}

namespace {
int g_messageBeeps = 0;
}

BOOL MessageBeep(UINT) {
    ++g_messageBeeps;
    ui::GetPresenter().Beep();
    return TRUE;
}

namespace ui {

int MessageBeepCount() {
    return g_messageBeeps;
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

int DefaultMessageBoxButton(UINT type) {
    const std::vector<Choice> buttons = ButtonsOf(type);
    const size_t index = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
    return buttons[index].id;
}

} // namespace ui
