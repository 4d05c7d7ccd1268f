/*
 * Draws a static control as a link and opens its target on a click. WindowProc answers the hit
 * test, the cursor, the mouse release and painting itself and leaves the rest to CStatic. A
 * release inside the client area runs GotoURL; success sets the visited flag, which Paint turns
 * into the other link colour. Paint also makes the underlined font when it is first needed and
 * keeps it until WM_SETFONT.
 */
#include "platform/kit/HyperLink.h"

#include "platform/mfc/ShellExecute.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Cursor.h"

IMPLEMENT_DYNAMIC(CHyperLink, CStatic)

namespace {

constexpr COLORREF kLinkColor = RGB(0, 0, 238);
constexpr COLORREF kVisitedColor = RGB(85, 26, 139);

} // namespace

void CHyperLink::SetUnderline(BOOL underline) {
    m_bUnderline = underline;
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL CHyperLink::GotoURL() {
    const CString target = m_strURL.IsEmpty() ? GetWindowTextString() : m_strURL;
    // ShellExecute reports success with a value above 32; on failure the visited flag stays as it
    // was.
    if (ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL) <= 32)
        return FALSE;
    m_bVisited = TRUE;
    Invalidate(TRUE);
    return TRUE;
}

void CHyperLink::Paint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The parent's background for static texts.
    HBRUSH brush = nullptr;
    if (CWnd* parent = GetParent())
        brush = reinterpret_cast<HBRUSH>(parent->SendMessage(
            WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush)
        ::FillRect(dc.m_hDC, &client, brush);
    else
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* font = GetFont();
    if (m_bUnderline && font && !m_underlinedFont.m_hObject) {
        LOGFONT logFont;
        font->GetLogFont(&logFont);
        logFont.lfUnderline = TRUE;
        m_underlinedFont.CreateFontIndirect(&logFont);
    }
    HGDIOBJ shown = m_bUnderline && m_underlinedFont.m_hObject ? m_underlinedFont.m_hObject
                    : font                                       ? font->m_hObject
                                                                 : GetStockObject(DEFAULT_GUI_FONT);
    const HGDIOBJ oldFont = dc.SelectObject(shown);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_bVisited ? kVisitedColor : kLinkColor);
    const DWORD style = GetStyle();
    UINT format = DT_SINGLELINE | DT_VCENTER;
    // The low five style bits hold one type number, not flags, so they are compared whole:
    // SS_CENTER is 1, SS_RIGHT is 2.
    if ((style & 0x1F) == SS_CENTER)
        format |= DT_CENTER;
    else if ((style & 0x1F) == SS_RIGHT)
        format |= DT_RIGHT;
    dc.DrawText(GetWindowTextString(), &client, format);
    dc.SelectObject(oldFont);
}

LRESULT CHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        // Clicks are the link's, whatever the static's style says.
        return HTCLIENT;
    case WM_SETCURSOR:
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    case WM_LBUTTONUP: {
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(CPoint(lParam)))
            GotoURL();
        return 0;
    }
    // Paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFONT:
        // The copy was derived from the old font; the next Paint derives a new one once CStatic
        // has taken the new font.
        if (m_underlinedFont.m_hObject)
            m_underlinedFont.DeleteObject();
        break;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
