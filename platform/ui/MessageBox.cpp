#include "platform/ui/MessageBox.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Static.h"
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

constexpr const char* kClassName = "LombMessageBox";
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 8;
constexpr int kMargin = 12;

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

LRESULT BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            ui::EndModalLoop(hwnd, LOWORD(wParam));
        return 0;
    case WM_CLOSE: {
        const int answer = EscapeAnswer(static_cast<UINT>(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
        if (answer)
            ui::EndModalLoop(hwnd, answer);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void RegisterBoxClass() {
    WNDCLASS wc;
    wc.lpfnWndProc = BoxProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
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

int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
    RegisterBoxClass();
    const std::vector<Choice> buttons = ButtonsOf(type);
    const SIZE textSize = MeasureText(text);
    const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
    const int width = std::max<int>(textSize.cx, buttonsWidth) + 2 * kMargin;
    const int height = kMargin + textSize.cy + kMargin + kButtonHeight + kMargin;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND top = GetAncestor(owner, GA_ROOT); top && IsWindowVisible(top))
        GetWindowRect(top, &area);
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    HWND box =
        CreateWindowEx(WS_EX_DLGMODALFRAME, kClassName, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                       x, y, width, height, owner, nullptr, nullptr, nullptr);
    if (!box)
        return 0;
    SetWindowLongPtr(box, GWLP_USERDATA, static_cast<LONG_PTR>(type));
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    HWND label = CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, kMargin,
                                kMargin, textSize.cx, textSize.cy, box, nullptr, nullptr, nullptr);
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    const size_t defaultIndex = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
    int bx = (width - buttonsWidth) / 2;
    const int by = height - kMargin - kButtonHeight;
    std::vector<HWND> handles;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                            (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindowEx(
            0, "BUTTON", buttons[i].label, style, bx, by, kButtonWidth, kButtonHeight, box,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(buttons[i].id)), nullptr, nullptr);
        SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        handles.push_back(button);
        bx += kButtonWidth + kGap;
    }
    // Enter answers with the focused button, Escape cancels, Tab and the arrows move between the
    // buttons.
    ui::SetPreTranslateHandler(box, [box, handles, type](MSG& msg) {
        if (msg.message != WM_KEYDOWN)
            return false;
        HWND focus = GetFocus();
        auto at = std::find(handles.begin(), handles.end(), focus);
        switch (msg.wParam) {
        case VK_RETURN:
            if (at != handles.end())
                ui::EndModalLoop(box, GetDlgCtrlID(*at));
            return true;
        case VK_ESCAPE:
            if (const int answer = EscapeAnswer(type))
                ui::EndModalLoop(box, answer);
            return true;
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (handles.empty())
                return true;
            const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP ||
                              (msg.wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
            size_t index = at == handles.end() ? 0 : static_cast<size_t>(at - handles.begin());
            index =
                back ? (index + handles.size() - 1) % handles.size() : (index + 1) % handles.size();
            SetFocus(handles[index]);
            return true;
        }
        default:
            return false;
        }
    });
    ShowWindow(box, SW_SHOW);
    SetFocus(handles[defaultIndex]);
    const INT_PTR result = ui::RunModalLoop(box);
    DestroyWindow(box);
    return result > 0 ? static_cast<int>(result) : EscapeAnswer(type);
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!text)
        text = "";
    if (!caption)
        caption = "Error";
    if (Hook()) {
        ui::MessageBoxHook hook = Hook();
        if (const int answer = hook(owner, text, caption, type))
            return answer;
    }
    if (std::strcmp(ui::GetPresenter().Name(), "null") == 0) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        return ui::DefaultMessageBoxButton(type);
    }
    return ShowBox(owner, text, caption, type);
}

namespace ui {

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
