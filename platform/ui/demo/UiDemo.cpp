// ui_demo: a dialog-like window with the standard controls, for a person to try under X and for
// screenshots.
//
//   ui_demo                      shows the window (X11 when there is a display)
//   ui_demo --ready FILE         writes the screen positions of the edit and the OK button when
//                                the window is up
//   ui_demo --result FILE        on OK, writes the edit's text to FILE and quits
//   ui_demo --png FILE           on OK (or at once with --null), renders the window to FILE
//   ui_demo --null               no display: renders and quits
#include "platform/base/File.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowClass.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Builds one window of standard controls and runs it either interactively or as a single render.
// The options are parsed into g_options first and a presenter is chosen, then the window and its
// children are created under g_window, which the helpers use to find controls by id. With a
// display, the message loop runs until the window is destroyed, and clicking OK writes the
// requested files or shows the edit's text. With the null presenter, the queue is pumped once, the
// files are written and the program ends without a click.
constexpr int kEdit = 100;
constexpr int kNotes = 101;
constexpr int kCheck = 102;
// The two radio ids must stay consecutive: CheckRadioButton treats them as a range, clearing all
// from the first to the last but the chosen one.
constexpr int kRadioA = 103;
constexpr int kRadioB = 104;
constexpr int kScroll = 105;
constexpr int kOwnerDraw = 106;
constexpr int kPosition = 107;
constexpr int kOk = 1;
constexpr int kCancel = 2;

struct Options {
    std::string ready;
    std::string result;
    std::string png;
    bool null = false;
};

Options g_options;
// Null until CreateWindowEx has returned in Build, so messages sent during creation must rely on
// their own hwnd.
HWND g_window = nullptr;

// Needs g_window to exist, as it is the parent. For a child window the menu parameter carries the
// control's id; labels and frames that are never looked up pass 0.
HWND Make(const char* className, const char* text, DWORD style, int x, int y, int width, int height,
          int id, DWORD exStyle = 0) {
    HWND hwnd = CreateWindowEx(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, g_window,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return hwnd;
}

// Replaces what the file held; binary mode keeps line ends as given. The stream closes on return,
// so a caller may rename the file straight afterwards.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Must run while the window and its edit still exist, hence before DestroyWindow in both callers.
void Finish() {
    if (!g_options.png.empty())
        ui::RenderWindowToPng(g_window, g_options.png.c_str());
    if (!g_options.result.empty())
        WriteFile(g_options.result, ui::GetWindowText(GetDlgItem(g_window, kEdit)).str());
}

// Writes one "x y" line for each control's centre, the edit first and then OK. A control from 174
// to 354 across gives x = (174 + 354) / 2 = 264.
void WriteReady() {
    if (g_options.ready.empty())
        return;
    std::string text;
    for (int id : {kEdit, kOk}) {
        RECT rect;
        GetWindowRect(GetDlgItem(g_window, id), &rect);
        text += std::to_string((rect.left + rect.right) / 2) + " " +
                std::to_string((rect.top + rect.bottom) / 2) + "\n";
    }
    // Written under a temporary name and then renamed, so that a program waiting for the file
    // never reads half of it.
    WriteFile(g_options.ready + ".part", text);
    std::rename((g_options.ready + ".part").c_str(), g_options.ready.c_str());
}

// The position is read back after it is set because the bar limits it to its range: a page down
// from 95 asks for 105, and the label shows 100.
void UpdatePosition(int pos) {
    HWND bar = GetDlgItem(g_window, kScroll);
    SetScrollPos(bar, SB_CTL, pos, TRUE);
    SetDlgItemText(g_window, kPosition, std::to_string(GetScrollPos(bar, SB_CTL)).c_str());
}

LRESULT DemoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kOk && HIWORD(wParam) == BN_CLICKED) {
            if (!g_options.result.empty() || !g_options.png.empty()) {
                Finish();
                DestroyWindow(hwnd);
                return 0;
            }
            const CString text = ui::GetWindowText(GetDlgItem(hwnd, kEdit));
            MessageBox(hwnd, ("编辑框的内容：" + text).c_str(), "ui_demo",
                       MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        if (LOWORD(wParam) == kCancel && HIWORD(wParam) == BN_CLICKED) {
            DestroyWindow(hwnd);
            return 0;
        }
        // Other notifications, such as those the edit sends while its text changes, need no
        // action.
        return 0;
    case WM_VSCROLL: {
        HWND bar = reinterpret_cast<HWND>(lParam);
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --pos;
            break;
        case SB_LINEDOWN:
            ++pos;
            break;
        case SB_PAGEUP:
            pos -= 10;
            break;
        case SB_PAGEDOWN:
            pos += 10;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb's position comes in the high word; the cast to SHORT keeps its sign.
            pos = static_cast<SHORT>(HIWORD(wParam));
            break;
        default:
            // Codes that move nothing, such as the end of scrolling, leave the position alone.
            return 0;
        }
        UpdatePosition(pos);
        return 0;
    }
    // Only one control is owner-drawn, so the item's id is not checked. A second one would need a
    // test here.
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        RECT rect = item->rcItem;
        HBRUSH brush =
            CreateSolidBrush((item->itemState & ODS_SELECTED) ? RGB(0, 90, 160) : RGB(0, 120, 215));
        FillRect(item->hDC, &rect, brush);
        DeleteObject(brush);
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, RGB(255, 255, 255));
        const char* label = "自绘按钮";
        // The length is in bytes, not characters.
        TextOut(item->hDC, rect.left + 8, rect.top + 5, label,
                static_cast<int>(std::strlen(label)));
        return TRUE;
    }
    // Ends RunMessageLoop, whichever way the window was closed.
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The window comes first, then its children, whose coordinates are relative to the window even
// inside the group box.
void Build() {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DemoProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a system colour's index plus one, which keeps index 0 distinct
    // from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "UiDemo";
    RegisterClass(&wc);
    g_window = CreateWindowEx(WS_EX_DLGMODALFRAME, "UiDemo", "ui_demo 控件演示",
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 100, 420, 330, nullptr,
                              nullptr, nullptr, nullptr);
    Make("BUTTON", "输入", BS_GROUPBOX, 10, 8, 260, 160, 0);
    Make("STATIC", "名称：", SS_LEFT, 22, 34, 50, 18, 0);
    HWND edit =
        Make("EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, 74, 30, 180, 22, kEdit, WS_EX_CLIENTEDGE);
    Make("STATIC", "说明：", SS_LEFT, 22, 64, 50, 18, 0);
    Make("EDIT", "多行文本\r\n第二行", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, 74,
         60, 180, 60, kNotes, WS_EX_CLIENTEDGE);
    Make("BUTTON", "自动计算", BS_AUTOCHECKBOX | WS_TABSTOP, 22, 130, 90, 20, kCheck);
    // WS_GROUP starts the radio group; the next button lacks it and so joins, and checking one
    // clears the other.
    Make("BUTTON", "甲", BS_AUTORADIOBUTTON | WS_GROUP, 120, 130, 50, 20, kRadioA);
    Make("BUTTON", "乙", BS_AUTORADIOBUTTON, 180, 130, 50, 20, kRadioB);
    CheckRadioButton(g_window, kRadioA, kRadioB, kRadioA);
    HWND bar = Make("SCROLLBAR", "", SBS_VERT, 290, 14, 17, 150, kScroll);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    // The last page must fit in the range, so the highest position is 109 - 10 + 1 = 100.
    info.nMax = 109;
    info.nPage = 10;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    Make("STATIC", "0", SS_CENTER | SS_SUNKEN, 320, 80, 60, 20, kPosition);
    Make("STATIC", "", SS_ETCHEDHORZ, 10, 180, 390, 2, 0);
    Make("BUTTON", "", BS_OWNERDRAW, 10, 195, 100, 26, kOwnerDraw);
    Make("BUTTON", "确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 230, 195, 80, 26, kOk);
    Make("BUTTON", "取消", BS_PUSHBUTTON | WS_TABSTOP, 320, 195, 80, 26, kCancel);
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              g_window, nullptr, nullptr, nullptr);
    TOOLINFO tool;
    // uId is a window handle rather than a number, and the tooltip watches that window's mouse
    // messages itself, so DemoProc relays none.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = g_window;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(g_window, kOk));
    char text[] = "显示编辑框的内容";
    tool.lpszText = text;
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    ShowWindow(g_window, SW_SHOW);
    // Comes after ShowWindow, since activating the window would otherwise put the focus on the
    // window itself.
    SetFocus(edit);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value, so that it is not then read as an option.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--ready")
            g_options.ready = value();
        else if (arg == "--result")
            g_options.result = value();
        else if (arg == "--png")
            g_options.png = value();
        else if (arg == "--null")
            g_options.null = true;
    }
    if (g_options.null)
        ui::SetPresenter(ui::CreateNullPresenter());
    else
        ui::UseDefaultPresenter();
    Build();
    // Asks the presenter instead of g_options.null, so a default presenter that turns out to be
    // the null one also renders and quits rather than waiting for input.
    if (std::strcmp(ui::GetPresenter().Name(), "null") == 0) {
        ui::PumpMessages();
        Finish();
        DestroyWindow(g_window);
        return 0;
    }
    ui::PumpMessages();
    ui::GetPresenter().Flush();
    // Comes after the queue is handled and the presenter flushed, as the file announces that the
    // window is up.
    WriteReady();
    const int code = ui::RunMessageLoop();
    ui::SetPresenter(nullptr);
    return code;
}
