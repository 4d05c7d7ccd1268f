// The default handling of window messages.
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ControlMessages.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>
#include <cstring>

using namespace ui::impl;

namespace {

// A class background is either a real brush or a system colour number plus one, so values 1 to 31
// are turned back into the colour's shared brush. A class that registers COLOR_BTNFACE + 1 gets
// the COLOR_BTNFACE brush here. The added one keeps colour 0 apart from null, which means no
// background.
HBRUSH ClassBrush(const WindowObject* window) {
    if (!window->windowClass)
        return nullptr;
    HBRUSH brush = window->windowClass->info.hbrBackground;
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (value > 0 && value <= 31)
        return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

// Paints the non-client area from the outside in: r starts as the whole window in its own
// coordinates and shrinks past each part drawn, so the order of the steps decides where each one
// lands.
void PaintFrame(WindowObject* window) {
    HDC dc = GetWindowDC(window->handle);
    if (!dc)
        return;
    RECT r{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    const DWORD style = window->style;
    const bool topLevel = window->parent && window->parent->IsDesktop();
    if (topLevel)
        PaintMenuBar(window->handle, dc);
    // A top-level window with a caption or sizing frame gets neither frame nor title drawn here;
    // only its menu bar, edges and scroll bars are painted below.
    const bool decorated =
        topLevel && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME));
    if (!decorated) {
        // WS_CAPTION contains the WS_DLGFRAME bit, so a child with a title bar takes this branch
        // as well and gets a frame around its caption.
        if (!topLevel && (style & (WS_THICKFRAME | WS_DLGFRAME))) {
            const int frame =
                GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
            RECT inner = r;
            InflateRect(&inner, -frame, -frame);
            // Only the ring between the two rectangles is filled, so the inside of the window is
            // not painted over. The regions stay ours after FillRgn and have to be deleted.
            HRGN outer = CreateRectRgnIndirect(&r);
            HRGN hole = CreateRectRgnIndirect(&inner);
            CombineRgn(outer, outer, hole, RGN_DIFF);
            FillRgn(dc, outer, GetSysColorBrush(COLOR_BTNFACE));
            DeleteObject(outer);
            DeleteObject(hole);
            RECT edge = r;
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
            r = inner;
        } else if (style & WS_BORDER) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        if (!topLevel && (style & WS_CAPTION) == WS_CAPTION) {
            RECT caption{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
            // A child is never the active window itself, so its caption takes the active colours
            // when the top-level window it lies in is active.
            const bool active = GetActiveWindow() == GetAncestor(window->handle, GA_ROOT);
            FillRect(dc, &caption,
                     GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            RECT text = caption;
            text.left += 4;
            DrawText(dc, window->text.c_str(), -1, &text,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            SelectObject(dc, old);
            // The edges below have to start under the caption, not around it.
            r.top = caption.bottom;
        }
    }
    // BF_ADJUST moves r inside the edge just drawn, so a window with both extended styles gets the
    // static edge nested within the client edge.
    if (window->exStyle & WS_EX_CLIENTEDGE) {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if (window->exStyle & WS_EX_STATICEDGE)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (style & (WS_VSCROLL | WS_HSCROLL))
        PaintNonClientScrollBars(window, dc);
    ReleaseDC(window->handle, dc);
}

// Finds the part of the window under a screen point. The tests run from the most specific area to
// the least: whatever is inside the window but claimed by no earlier test is border. The x and y
// macros keep the sign, which matters on a monitor left of or above the primary one.
LRESULT HitTest(WindowObject* window, LPARAM lParam) {
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const POINT origin = ScreenOrigin(window);
    const POINT local{screen.x - origin.x, screen.y - origin.y};
    const RECT whole{0, 0, window->rect.right - window->rect.left,
                     window->rect.bottom - window->rect.top};
    if (!PtInRect(&whole, local))
        return HTNOWHERE;
    if (PtInRect(&window->client, local))
        return HTCLIENT;
    // The menu bar and scroll bar tests take the screen point, while the rectangle tests here use
    // window coordinates.
    if (MenuBarHitTest(window->handle, screen) == HTMENU)
        return HTMENU;
    if (const LRESULT bar = NonClientScrollHitTest(window, screen); bar != HTNOWHERE)
        return bar;
    const bool topLevel = window->parent && window->parent->IsDesktop();
    // The caption is the band directly above the client area: with client.top at 23 and a caption
    // height of 20, rows 3 to 22 count.
    if (!topLevel && (window->style & WS_CAPTION) == WS_CAPTION && local.y < window->client.top &&
        local.y >= window->client.top - GetSystemMetrics(SM_CYCAPTION))
        return HTCAPTION;
    // The corner where the two scroll bars meet belongs to neither, and it exists only when both
    // are present.
    if ((window->style & (WS_VSCROLL | WS_HSCROLL)) == (WS_VSCROLL | WS_HSCROLL) &&
        local.x >= window->client.right && local.y >= window->client.bottom)
        return HTGROWBOX;
    return HTBORDER;
}

// Answers for a control that asks its parent for colours: the DC gets the text and background
// colours, and the returned brush fills the rest of the background. Edits and list boxes get
// window colours, the other kinds the button face.
LRESULT CtlColor(UINT message, WPARAM wParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    const bool windowColored = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int background = windowColored ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, GetSysColor(windowColored ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

} // namespace

// The last stop for messages a window procedure does not handle itself. A handle that no longer
// names a window gets 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return 0;
    // Several cases send further messages, whose handlers may destroy the window while its record
    // is still read afterwards, so the hold spans the whole switch.
    auto hold = Hold(hwnd);
    // True only with a parent other than the desktop; the cases that forward a message rely on
    // this to use window->parent without testing it again.
    const bool isChild = window->IsChild() && window->parent && !window->parent->IsDesktop();
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The name may be a resource number in the guise of a pointer, which must not be read as a
        // string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            window->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        // With wParam set, lParam points to NCCALCSIZE_PARAMS and its first rectangle is the new
        // window rectangle; otherwise it points to a single RECT. Either way the window rectangle
        // is replaced in place by the client rectangle.
        if (wParam) {
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0] = DefaultClientRect(window, params->rgrc[0]);
        } else if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
            *rect = DefaultClientRect(window, *rect);
        }
        return 0;
    case WM_NCHITTEST:
        return HitTest(window, lParam);
    case WM_NCPAINT:
        PaintFrame(window);
        return 0;
    case WM_NCACTIVATE:
        // PaintFrame colours a child's caption by whether its root is active, so a change of
        // activation has to repaint it.
        if (isChild && (window->style & WS_CAPTION) == WS_CAPTION)
            ui::RedrawFrame(hwnd);
        return TRUE;
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(window);
        // Returning 0 reports that the background was not erased.
        if (!brush)
            return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair marks the area as painted; without it WM_PAINT
        // would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        // Null text counts as empty. The title is then shown by whoever draws it: the presenter
        // for a top-level window, PaintFrame for a captioned child.
        window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (window->parent && window->parent->IsDesktop())
            ui::GetPresenter().WindowTextChanged(hwnd);
        else if ((window->style & WS_CAPTION) == WS_CAPTION)
            ui::RedrawFrame(hwnd);
        return TRUE;
    case WM_GETTEXT:
        return ui::CopyTextOut(window->text.view(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return window->text.GetLength();
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETCURSOR: {
        if (isChild && SendMessage(window->parent->handle, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        const auto hit = static_cast<SHORT>(LOWORD(lParam));
        if (hit == HTCLIENT) {
            HCURSOR cursor = window->windowClass ? window->windowClass->info.hCursor : nullptr;
            // FALSE leaves the cursor as it is when the class has none.
            if (!cursor)
                return FALSE;
            SetCursor(cursor);
            return TRUE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_MOUSEACTIVATE:
        if (isChild) {
            // A nonzero answer from the parent decides; zero leaves the choice to this window's
            // own style.
            if (LRESULT answer = SendMessage(window->parent->handle, message, wParam, lParam))
                return answer;
        }
        return (window->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
        // Unhandled messages of these kinds climb from parent to parent, so a wheel turn over a
        // label can scroll the panel that holds it. They end with 0 at a window whose parent is
        // the desktop.
        if (isChild)
            return SendMessage(window->parent->handle, message, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // The high word is set when the window is minimized, and then it takes no focus. Focus
        // that already lies in the window or one of its children is left there.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (!focus || (focus != hwnd && !IsChild(hwnd, focus)))
                SetFocus(hwnd);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        const RECT& c = window->client;
        // WM_MOVE and WM_SIZE are produced here, so a window that handles WM_WINDOWPOSCHANGED
        // without passing it on does not get them from this code. WM_MOVE carries the client
        // origin: rect.left 100 with client.left 4 gives 104.
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessage(hwnd, WM_MOVE, 0,
                        MAKEPOINTLPARAM(window->rect.left + c.left, window->rect.top + c.top));
        // The WM_MOVE handler may have destroyed the window, hence the second IsWindow test.
        if (!(pos->flags & SWP_NOCLIENTSIZE) && IsWindow(hwnd)) {
            WPARAM kind = SIZE_RESTORED;
            if (window->style & WS_MAXIMIZE)
                kind = SIZE_MAXIMIZED;
            // Tested last so that minimized wins when both style bits are set.
            if (window->style & WS_MINIMIZE)
                kind = SIZE_MINIMIZED;
            SendMessage(hwnd, WM_SIZE, kind,
                        MAKEPOINTLPARAM(window->client.right - window->client.left,
                                        window->client.bottom - window->client.top));
        }
        return 0;
    }
    case WM_SETREDRAW:
        window->redraw = wParam != 0;
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are used by the system and have to be masked off before
        // comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            TrackMenuBarWithKey(hwnd, static_cast<char32_t>(lParam));
            break;
        default:
            break;
        }
        return 0;
    case WM_RBUTTONUP: {
        // A right click asks for the context menu, at the screen point.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &point);
        // The message goes to this window first; if it comes back here unhandled, it climbs to the
        // parents with wParam still naming the window that was clicked.
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                    MAKEPOINTLPARAM(point.x, point.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        // Non-client mouse messages already carry screen coordinates, so lParam passes through
        // unchanged.
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_KEYUP:
        // The menu key asks for the context menu from the keyboard: lParam -1.
        if (wParam == VK_APPS)
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    // Characters below 0x20, such as Escape or Enter, are no mnemonics and are dropped.
    case WM_SYSCHAR:
        // Alt and a letter opens the menu bar item with that mnemonic.
        if (HWND top = GetAncestor(hwnd, GA_ROOT); top && wParam >= 0x20)
            SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SYSKEYUP:
        MenuKey(hwnd, message, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // GetKeyState is negative while the key is down: F10 alone opens the menu bar, Shift+F10
        // asks for the context menu as the menu key does.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0) {
            if (HWND top = GetAncestor(hwnd, GA_ROOT))
                SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return 0;
        }
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
            return 0;
        }
        // Bit 29 of lParam is set while Alt is held, so this is Alt+F4. It closes the top-level
        // window even when a child has the focus.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            if (top)
                SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_CANCELMODE:
        // A scroll bar drag has its own state to undo; otherwise the capture is released only if
        // this window holds it.
        if (NonClientScrollTracking(hwnd))
            NonClientScrollCancel(hwnd);
        else if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // wParam is the hit-test code that HitTest returned, and lParam is a screen point. A
        // double click is handled as another press, so quick clicks on a scroll bar arrow both
        // count.
        if (wParam == static_cast<WPARAM>(HTMENU)) {
            TrackMenuBarWithMouse(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
            NonClientScrollButtonDown(window, static_cast<LRESULT>(wParam),
                                      POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return CtlColor(message, wParam);
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        // -1 tells the list box to carry out its own default action for the key.
        return -1;
    case WM_NOTIFYFORMAT:
        return 1; // NFR_ANSI: our text is UTF-8 in char strings
    default:
        return 0;
    }
}

namespace ui {

// Copies text into a caller's buffer of size bytes, terminator included, and returns the bytes
// copied without it. Text that does not fit is cut between UTF-8 characters; a size of 1 yields
// just the terminator.
LRESULT CopyTextOut(std::string_view text, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
    // If the first byte left out is a continuation byte, the cut falls inside a character, so it
    // moves back to that character's lead byte. One ASCII letter and a three-byte character in a
    // buffer of 4: length starts at 3, goes to 2, then 1, and only the letter is copied.
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

} // namespace ui
