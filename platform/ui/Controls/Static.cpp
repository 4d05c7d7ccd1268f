/*
 * Registers the "STATIC" window class and answers its messages. StaticProc hangs a StaticState on
 * the window at WM_NCCREATE; the state holds the font data and one picture handle, while the
 * caption stays with the window and is read again at each paint. PaintStatic picks a drawing path
 * from the type bits of the style: fills, frames and etched lines finish at once, owner-drawn
 * statics go to the parent, and only pictures and text ask the parent for colours. Changes of
 * text, picture or enabled state just invalidate the window, and the next WM_PAINT shows them.
 */
#include "platform/ui/Controls/Static.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"

using namespace ui::impl;

namespace {

// Nothing here deletes the picture: whoever sets one keeps ownership, and gets the previous handle
// back when it is replaced.
struct StaticState : ControlState {
    // HBITMAP for SS_BITMAP, HENHMETAFILE for SS_ENHMETAFILE, HICON for SS_ICON
    HANDLE image = nullptr;
};

StaticState* StaticStateOf(HWND hwnd) {
    return ui::GetWindowExtension<StaticState>(hwnd);
}

// Turns the style into DrawText flags. The type bits are a number, not separate flags (SS_ICON is
// 3, the same bits as SS_CENTER | SS_RIGHT), so they are masked and compared whole.
UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        // Assigned rather than or-ed, so a simple static also loses DT_EXPANDTABS.
        format = DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DrawText centres vertically only in single-line mode, so word breaking has to go. SS_CENTER
    // | SS_CENTERIMAGE ends as DT_EXPANDTABS | DT_CENTER | DT_SINGLELINE | DT_VCENTER.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // A two-bit number again: SS_WORDELLIPSIS (0xC000) contains the bits of both SS_ENDELLIPSIS
    // (0x4000) and SS_PATHELLIPSIS (0x8000), so testing single bits would match all three for it.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format |= DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        format |= DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format |= DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    if (style & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    return format;
}

// Copies the bitmap at its own size, without stretching. Centred in a client 100 wide, a bitmap 32
// wide starts at x = 34; in one 20 wide it starts at -6, so both sides are cut equally. A null
// handle, or one GetObject can't describe, draws nothing.
void DrawBitmap(HDC dc, HBITMAP bitmap, const RECT& client, bool center) {
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    int x = 0;
    int y = 0;
    if (center) {
        x = (client.right - info.bmWidth) / 2;
        y = (client.bottom - info.bmHeight) / 2;
    }
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that is deleted, as it still belongs to the
    // caller and a bitmap can be selected into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawStaticIcon(HDC dc, HICON icon, const RECT& client, bool center) {
    const SIZE size = ui::IconSize(icon);
    if (center)
        DrawIcon(dc, (client.right - size.cx) / 2, (client.bottom - size.cy) / 2, icon);
    else
        DrawIcon(dc, 0, 0, icon);
}

// Takes the static's new picture and returns the old one. An icon static takes the icon's size,
// unless it centres the icon in the size it has.
HANDLE SetStaticImage(HWND hwnd, StaticState* state, HANDLE image) {
    HANDLE old = state->image;
    state->image = image;
    const DWORD style = StyleOf(hwnd);
    const SIZE size = ui::IconSize(static_cast<HICON>(image));
    // Without a width to go by, the window keeps its size; resizing to zero would make the static
    // vanish.
    if ((style & SS_TYPEMASK) == SS_ICON && !(style & SS_CENTERIMAGE) && size.cx > 0)
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void PaintStatic(HWND hwnd, HDC dc, StaticState* state) {
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    RECT client;
    GetClientRect(hwnd, &client);
    switch (type) {
    case SS_BLACKRECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYRECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    case SS_WHITERECT:
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        return;
    case SS_BLACKFRAME:
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    case SS_GRAYFRAME:
        FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    case SS_WHITEFRAME:
        FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        return;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT);
        return;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
        return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    default:
        break;
    }
    // The parent may set colours on the DC here and return a background brush; with no brush, the
    // button face colour is used.
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    if (type == SS_BITMAP || type == SS_ENHMETAFILE || type == SS_ICON) {
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        if (!state || !state->image)
            return;
        if (type == SS_BITMAP)
            DrawBitmap(dc, static_cast<HBITMAP>(state->image), client,
                       (style & SS_CENTERIMAGE) != 0);
        else if (type == SS_ENHMETAFILE)
            PlayEnhMetaFile(dc, static_cast<HENHMETAFILE>(state->image), &client);
        else
            DrawStaticIcon(dc, static_cast<HICON>(state->image), client,
                           (style & SS_CENTERIMAGE) != 0);
        return;
    }
    // A simple static doesn't fill its client area. It draws its text in OPAQUE mode instead, so
    // only the text's own cells get a background.
    if (type != SS_SIMPLE)
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    // This comes after ControlColors so that the grey of a disabled static wins over a text colour
    // the parent has set.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, type == SS_SIMPLE ? OPAQUE : TRANSPARENT);
    const CString text = ui::GetWindowText(hwnd);
    RECT area = client;
    DrawText(dc, text.c_str(), -1, &area, TextFormat(style));
    SelectObject(dc, oldFont);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* state = StaticStateOf(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result))
        return result;
    const DWORD style = StyleOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        // The lookup at the top ran before this state existed, so the local pointer is still stale
        // in this call; later messages find the new state.
        ui::SetWindowExtension(hwnd, std::make_unique<StaticState>());
        if (style & SS_SUNKEN)
            SetWindowLongPtr(hwnd, GWL_EXSTYLE,
                             GetWindowLongPtr(hwnd, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
        if (!(style & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc && !(style & SS_NOTIFY))
            ShowSiblingsBeneath(hwnd, dc);
        if (dc)
            PaintStatic(hwnd, dc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        if (style & SS_NOTIFY)
            NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (style & SS_NOTIFY)
            NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        // DefWindowProc stores the text first, because PaintStatic reads it back from the window.
        const LRESULT done = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    // The picture comes in lParam here but in wParam for STM_SETICON. The kind given in wParam
    // isn't looked at: the type in the window's style decides how the handle is drawn.
    case STM_SETIMAGE:
        return state ? reinterpret_cast<LRESULT>(
                           SetStaticImage(hwnd, state, reinterpret_cast<HANDLE>(lParam)))
                     : 0;
    case STM_SETICON:
        return state ? reinterpret_cast<LRESULT>(
                           SetStaticImage(hwnd, state, reinterpret_cast<HANDLE>(wParam)))
                     : 0;
    case STM_GETIMAGE:
    case STM_GETICON:
        return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

void RegisterStaticClass() {
    // CS_DBLCLKS is what makes Windows send the double-click messages behind STN_DBLCLK.
    RegisterControlClass("STATIC", StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

} // namespace ui::impl
