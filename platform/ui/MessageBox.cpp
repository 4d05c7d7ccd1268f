#include "platform/ui/MessageBox.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr gdi::ScaledPixels kButtonWidth{75};
constexpr gdi::ScaledPixels kButtonHeight{23};
constexpr gdi::ScaledPixels kGap{8};
constexpr gdi::ScaledPixels kMargin{12};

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

SIZE MeasureText(const char* text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT area{0, 0, 420, 0};
    DrawText(dc, text, -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

// The box is a dialog: Enter answers with the focused button, Escape cancels, Tab and the arrows
// move between the buttons and the mnemonics ("是(&Y)") choose. Its controls are laid out in
// pixels around the measured text when it opens.
int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
    const std::vector<Choice> buttons = ButtonsOf(type);
    const SIZE textSize = MeasureText(text);
    // The icon stands left of the text, the text beside its top.
    const HICON icon = IconOfBox(type);
    const SIZE iconSize = ui::IconSize(icon);
    const int textLeft = kMargin + (icon ? iconSize.cx + kMargin : 0);
    const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
    const int width = std::max<int>(textLeft - kMargin + textSize.cx, buttonsWidth) + 2 * kMargin;
    const int height =
        kMargin + std::max<int>(textSize.cy, iconSize.cy) + kMargin + kButtonHeight + kMargin;
    const size_t defaultIndex = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
    ui::DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    box.exStyle = WS_EX_DLGMODALFRAME;
    box.caption = caption;
    // The size in dialog units; the controls go in by pixels in WM_INITDIALOG.
    const SIZE base = ui::DialogBaseUnits(box.fontFace, box.fontPoints);
    box.cx = (width * 4 + base.cx - 1) / base.cx;
    box.cy = (height * 8 + base.cy - 1) / base.cy;
    auto proc = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
            if (icon) {
                HWND picture = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON,
                                              kMargin, kMargin, iconSize.cx, iconSize.cy, dialog,
                                              nullptr, nullptr, nullptr);
                SendMessage(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            }
            HWND label = CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                                        textLeft, kMargin, textSize.cx, textSize.cy, dialog,
                                        nullptr, nullptr, nullptr);
            SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
            RECT client;
            GetClientRect(dialog, &client);
            int bx = (client.right - buttonsWidth) / 2;
            const int by = client.bottom - kMargin - kButtonHeight;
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
