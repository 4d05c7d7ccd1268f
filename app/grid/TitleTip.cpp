/*
 * Shows text that does not fit its rectangle in a pop-up, and gives the mouse back once the
 * pointer leaves or a button is pressed. Each Show pads and measures the text, returns if it fits,
 * and otherwise calls ShowAt, which stores what OnPaint needs, places the window and captures the
 * mouse. WindowProc then swallows moves inside the hover rectangle and leaves other moves and
 * presses to PassMouse. m_hOwner supplies the coordinate system, the fallback font and the
 * fallback target.
 */
#include "app/grid/TitleTip.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"

#include <stdexcept>

CTitleTip::CTitleTip() {
    WNDCLASS info;
    if (GetClassInfo(nullptr, kClassName, &info))
        return;
    info.style = CS_SAVEBITS;
    info.lpfnWndProc = ::DefWindowProc;
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_INFOBK + 1));
    info.lpszClassName = kClassName;
    // A failed registration is accepted if the class exists by now, as when another thread
    // registered it after the first check.
    if (!RegisterClass(&info) && !GetClassInfo(nullptr, kClassName, &info))
        throw std::runtime_error("can not register the ZTitleTip window class");
}

CTitleTip::~CTitleTip() {
    // Done here rather than in the base destructor, so that the tip's own WindowProc still gets
    // the window's last messages.
    DestroyWindow();
}

BOOL CTitleTip::Create(HWND owner) {
    // A repeated call keeps the first owner; SetOwnerWindow changes it.
    if (m_hWnd)
        return TRUE;
    m_hOwner = owner;
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_BORDER | WS_POPUP,
                    RECT{0, 0, 0, 0}, nullptr, 0);
}

void CTitleTip::Hide() {
    if (!m_hWnd)
        return;
    // Only the tip's own capture is released; one that another window has taken since stays.
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CTitleTip::IsShown() const {
    return m_hWnd && IsWindowVisible(m_hWnd);
}

HFONT CTitleTip::FontOrOwners(HFONT font) const {
    if (font)
        return font;
    if (auto owners = reinterpret_cast<HFONT>(::SendMessage(m_hOwner, WM_GETFONT, 0, 0)))
        return owners;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int CTitleTip::MeasurePadded(const CString& padded, HFONT font) const {
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, FontOrOwners(font));
    SIZE size{};
    GetTextExtentPoint32(dc, padded.c_str(), padded.GetLength(), &size);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The font must leave the device context before a caller deletes it, as CGridTitleTip does
    // with its made font.
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    return size.cx + metrics.tmOverhang;
}

void CTitleTip::ShowAt(const RECT& rect, const CString& padded, int width, int xOffset,
                       const RECT& hover, HFONT font, COLORREF textColor, COLORREF backColor) {
    m_strText = padded;
    m_hFont = FontOrOwners(font);
    // 0xFFFFFFFF stands for "no colour given"; an RGB value has a zero top byte, so it cannot be
    // mistaken for it.
    m_bHasTextColor = textColor != 0xFFFFFFFF;
    m_bHasBackColor = backColor != 0xFFFFFFFF;
    m_textColor = textColor;
    m_backColor = backColor;
    m_rcHover = hover;
    // Kept in screen coordinates because WindowProc tests the pointer there.
    MapWindowPoints(m_hOwner, nullptr, &m_rcHover);
    POINT origin{rect.left + xOffset, rect.top};
    ClientToScreen(m_hOwner, &origin);
    // With rect {100, 40, 160, 60}, width 90 and xOffset 2, the tip starts at the owner's client
    // point (102, 40) and measures 92 x 20. It is not activated, so the keyboard focus stays where
    // it was.
    SetWindowPos(m_hWnd, HWND_TOPMOST, origin.x, origin.y, width + xOffset,
                 rect.bottom - rect.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    // Without the capture, moves beyond the tip's area would not arrive and leaving the hover
    // rectangle could go unnoticed.
    SetCapture(m_hWnd);
}

LRESULT CTitleTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(m_hWnd, &point);
        if (PtInRect(&m_rcHover, point))
            return 0;
        PassMouse(message, wParam, lParam);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        PassMouse(message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// Hides the tip and hands the mouse message to the window under the pointer (the owner when it is
// the tip itself): in its client coordinates, or as the non-client message with the hit-test code
// outside its client area. It is handed on at once, not posted: the queue keeps input and posted
// messages in arrival order, so a press posted here would reach the window after the release
// already waiting behind it, and the capture the press takes would outlive the click and swallow
// the next one.
void CTitleTip::PassMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(m_hWnd, &screen);
    // Hidden before the lookup, so that WindowFromPoint finds what lay beneath and the target is
    // free to take the capture itself.
    Hide();
    HWND target = WindowFromPoint(screen);
    if (!target || target == m_hWnd)
        target = m_hOwner;
    if (!target)
        return;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        const DWORD now = GetMessageTime();
        // The tip's class lacks CS_DBLCLKS, so a double click is rebuilt from press times. With a
        // limit of 500 ms, presses at 1000 and 1300 give a double click; the reset to -1 makes a
        // third at 1500 a plain press. The unsigned difference stays right when the tick count
        // wraps.
        if (m_bPassDoubleClicks && m_lastPress != static_cast<DWORD>(-1) &&
            now - m_lastPress <= GetDoubleClickTime()) {
            message = WM_LBUTTONDBLCLK;
            m_lastPress = static_cast<DWORD>(-1);
        } else {
            message = WM_LBUTTONDOWN;
            m_lastPress = now;
        }
    }
    const LRESULT hit = ::SendMessage(target, WM_NCHITTEST, 0, MAKEPOINTLPARAM(screen.x, screen.y));
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target, &client);
        ::SendMessage(target, message, wParam, MAKEPOINTLPARAM(client.x, client.y));
        return;
    }
    // Client and non-client mouse messages are numbered in the same order: WM_LBUTTONDOWN (0x201)
    // becomes WM_NCLBUTTONDOWN (0xA1). These carry screen coordinates.
    const UINT nonClient = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    ::SendMessage(target, nonClient, static_cast<WPARAM>(hit), MAKEPOINTLPARAM(screen.x, screen.y));
}

void CTitleTip::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc) {
        RECT client;
        GetClientRect(m_hWnd, &client);
        if (m_bHasBackColor) {
            HBRUSH brush = CreateSolidBrush(m_backColor);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
        } else {
            FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
        }
        SetTextColor(dc, m_bHasTextColor ? m_textColor : GetSysColor(COLOR_INFOTEXT));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, m_hFont ? m_hFont : FontOrOwners(nullptr));
        TextOut(dc, 0, 0, m_strText.c_str(), m_strText.GetLength());
        SelectObject(dc, old);
    }
    // Called even without a device context, to close the BeginPaint above.
    EndPaint(m_hWnd, &ps);
}

void CVirtualGridTitleTip::Show(const RECT& rect, const CString& text, int xOffset,
                                const RECT* hover, HFONT font, COLORREF textColor,
                                COLORREF backColor) {
    if (!m_hWnd && !Create(m_hOwner))
        return;
    // A tip already shown is left as it is, and none appears while no window of this thread has
    // the focus.
    if (IsRectEmpty(&rect) || IsShown() || !GetFocus())
        return;
    RECT hoverRect = hover ? *hover : rect;
    // PtInRect leaves out the right and bottom edges; the extra pixel counts them as inside.
    hoverRect.right += 1;
    hoverRect.bottom += 1;
    const CString padded = " " + text + " ";
    const int width = MeasurePadded(padded, font);
    // With left 100, right 160 and xOffset 2, a width of 60 gives 158 <= 158 and no tip; 61 shows
    // one.
    if (width + rect.left + 2 * xOffset - 6 <= rect.right - xOffset)
        return;
    ShowAt(rect, padded, width, xOffset, hoverRect, font, textColor, backColor);
}

CGridTitleTip::~CGridTitleTip() {
    // The window goes before the font, which OnPaint may still be using.
    DestroyWindow();
    if (m_hMadeFont)
        DeleteObject(m_hMadeFont);
}

void CGridTitleTip::Show(const RECT& rect, const CString& text, int xOffset, const RECT* hover,
                         const LOGFONT* font) {
    if (!m_hWnd || IsRectEmpty(&rect))
        return;
    const RECT hoverRect = hover ? *hover : rect;
    if (IsShown() || !GetFocus())
        return;
    // The last made font can go only now that the tip is known to be hidden and no longer draws
    // with it.
    if (m_hMadeFont)
        DeleteObject(m_hMadeFont);
    m_hMadeFont = font ? CreateFontIndirect(font) : nullptr;
    const CString padded = " " + text + " ";
    const int width = MeasurePadded(padded, m_hMadeFont);
    // With left 10, right 90 and xOffset 3, a width of 74 gives 87 <= 87 and no tip; 75 shows one.
    if (rect.left + width + xOffset <= rect.right - xOffset)
        return;
    ShowAt(rect, padded, width, xOffset, hoverRect, m_hMadeFont, 0xFFFFFFFF, 0xFFFFFFFF);
}
