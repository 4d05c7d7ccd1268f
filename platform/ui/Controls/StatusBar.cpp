/*
 * Keeps a row of text parts, or one simple text, and places the bar along an edge of its parent.
 * StatusProc changes the StatusState and invalidates; Paint then walks the parts, asking PartRect
 * for each rectangle. Mouse lookup and SB_GETRECT use the same PartRect, so what is drawn, hit and
 * reported agree. Align sets the bar's position and height from the font, the minimum height and
 * the parent's client area, and runs again on creation, sizing, a new font or a new minimum
 * height. Since resizing sends WM_SIZE back to the bar, the aligning flag stops that loop.
 */
#include "platform/ui/Controls/StatusBar.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstring>

using namespace ui::impl;

namespace {

constexpr gdi::ScaledPixels kGap{2};      // between parts
constexpr gdi::ScaledPixels kGripWidth{14};

// One field of the bar. Its left edge isn't stored but follows from the part before it; a negative
// right edge reaches to the end of the bar. The SBT_ bits in type decide whether text or ownerData
// is used.
struct Part {
    int right = -1;
    std::string text;
    WPARAM type = 0;
    LPARAM ownerData = 0;
};

struct StatusState : ControlState {
    // There is at least one part at all times: SB_SETPARTS refuses a count of zero, so parts[0]
    // can be used without a check.
    std::vector<Part> parts{Part{}};
    // Kept apart from the parts, so switching simple mode on and off loses neither text.
    Part simple;
    bool isSimple = false;
    bool aligning = false;
    int minHeight = 0;
    COLORREF background = CLR_DEFAULT;
};

// A font 16 high gives 25; a minimum height of 30 would raise that to 30, while one of 20 changes
// nothing.
int BarHeight(const StatusState* state) {
    return std::max(state->minHeight, FontHeight(ControlFont(state)) + 9);
}

// Stretches the bar over the parent's client width. In a client area of 400 x 300 with a bar 25
// high, it goes to y = 275 with a width of 400. CCS_NORESIZE or CCS_NOPARENTALIGN leaves placing
// and sizing to the owner.
void Align(HWND hwnd, StatusState* state) {
    const DWORD style = StyleOf(hwnd);
    if (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))
        return;
    HWND parent = GetParent(hwnd);
    RECT client;
    if (!parent || !GetClientRect(parent, &client))
        return;
    const int height = BarHeight(state);
    // CCS_BOTTOM includes the bit of CCS_TOP, so both bits are masked and compared. A bar with
    // neither style goes to the bottom.
    const bool top = (style & CCS_BOTTOM) == CCS_TOP;
    // SetWindowPos sends WM_SIZE before it returns; the flag tells that handler not to align
    // again.
    state->aligning = true;
    SetWindowPos(hwnd, nullptr, 0, top ? 0 : client.bottom - height, client.right, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    state->aligning = false;
}

// With right edges 100, 250 and -1 in a bar 400 wide and a gap of 2, the parts span 0-100, 102-250
// and 252-400. If the bar shrinks to 200, the second ends at 200 and the third becomes empty at
// 200. Simple mode ignores the index and gives the whole width; otherwise the index must be valid.
RECT PartRect(HWND hwnd, const StatusState* state, int index) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int top = kGap;
    const int bottom = client.bottom;
    if (state->isSimple)
        return RECT{0, top, client.right, bottom};
    const int left = index == 0 ? 0 : state->parts[static_cast<size_t>(index - 1)].right + kGap;
    int right = state->parts[static_cast<size_t>(index)].right;
    if (right < 0 || right > client.right)
        right = client.right;
    return RECT{std::min<LONG>(left, client.right), top, right, bottom};
}

void PaintPart(HWND hwnd, HDC dc, const Part& part, RECT rect, int index) {
    if (!(part.type & SBT_NOBORDERS)) {
        RECT edge = rect;
        DrawEdge(dc, &edge, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    InflateRect(&rect, -2, -1);
    if (part.type & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemID = static_cast<UINT>(index);
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = rect;
        item.itemData = static_cast<ULONG_PTR>(part.ownerData);
        // The owner may change the font, colours or clipping; restoring the DC keeps that from the
        // parts drawn next.
        const int saved = SaveDC(dc);
        SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        RestoreDC(dc, saved);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // A tab in the text centres what follows it; two tabs right-align.
    std::string text = part.text;
    UINT align = DT_LEFT;
    // Only leading tabs count, and the pair is tested first because a single tab would match it
    // too: "\t\tLn 5" draws "Ln 5" at the right.
    if (text.rfind("\t\t", 0) == 0) {
        text = text.substr(2);
        align = DT_RIGHT;
    } else if (text.rfind('\t', 0) == 0) {
        text = text.substr(1);
        align = DT_CENTER;
    }
    DrawText(dc, text.c_str(), -1, &rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                                              DT_END_ELLIPSIS);
}

void Paint(HWND hwnd, HDC dc, StatusState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = state->background != CLR_DEFAULT ? CreateSolidBrush(state->background) : nullptr;
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    // Only the brush made here is deleted; the system colour brush is shared and must stay.
    if (brush)
        DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    if (state->isSimple) {
        PaintPart(hwnd, dc, state->simple, PartRect(hwnd, state, 0), SB_SIMPLEID);
    } else {
        for (size_t i = 0; i < state->parts.size(); ++i)
            PaintPart(hwnd, dc, state->parts[i], PartRect(hwnd, state, static_cast<int>(i)),
                      static_cast<int>(i));
    }
    // The grip comes last so that it lies on top of the rightmost part.
    if (StyleOf(hwnd) & SBARS_SIZEGRIP) {
        RECT grip{client.right - kGripWidth, client.bottom - kGripWidth, client.right, client.bottom};
        DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    SelectObject(dc, oldFont);
}

int PartAt(HWND hwnd, const StatusState* state, POINT point) {
    if (state->isSimple)
        return SB_SIMPLEID;
    for (size_t i = 0; i < state->parts.size(); ++i) {
        RECT rect = PartRect(hwnd, state, static_cast<int>(i));
        // PartRect starts below the top gap; stretching the rectangle to 0 lets a click on that
        // strip count for the part. A click in the gap between two parts still gives -1.
        rect.top = 0;
        if (PtInRect(&rect, point))
            return static_cast<int>(i);
    }
    return -1;
}

void NotifyMouse(HWND hwnd, const StatusState* state, UINT code, LPARAM lParam) {
    NMMOUSE info;
    info.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Going through LONG_PTR extends the sign, so a click on no part arrives as -1 at full pointer
    // width.
    info.dwItemSpec = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(PartAt(hwnd, state, info.pt)));
    SendNotify(hwnd, code, &info.hdr);
}

LRESULT StatusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StatusState* state = ControlStateFor<StatusState>(hwnd, message);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result)) {
        // The height depends on the font, so the bar is placed anew.
        if (message == WM_SETFONT)
            Align(hwnd, state);
        return result;
    }
    switch (message) {
    case WM_CREATE:
        // The text given at creation becomes that of the first part.
        state->parts[0].text = ui::GetWindowText(hwnd).str();
        Align(hwnd, state);
        return 0;
    case WM_SIZE:
        // The parent passes its own WM_SIZE on: the bar lines its bottom again.
        if (!state->aligning)
            Align(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case WM_NCHITTEST: {
        if (StyleOf(hwnd) & SBARS_SIZEGRIP) {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hwnd, &point);
            RECT client;
            GetClientRect(hwnd, &client);
            if (point.x >= client.right - kGripWidth && point.y >= client.bottom - kGripWidth)
                return HTBOTTOMRIGHT;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONUP:
        NotifyMouse(hwnd, state, NM_CLICK, lParam);
        return 0;
    case WM_RBUTTONUP:
        NotifyMouse(hwnd, state, NM_RCLICK, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        NotifyMouse(hwnd, state, NM_DBLCLK, lParam);
        return 0;
    case WM_SETTEXT:
        DefWindowProc(hwnd, message, wParam, lParam);
        // The first part mirrors the window text. The simple text is left alone.
        state->parts[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case SB_SETTEXT: {
        // The low byte is the part and the higher bits are drawing flags: 0x0102 sets part 2
        // without borders. 255 sets the simple text, whichever mode is on.
        const int index = static_cast<int>(wParam & 0xFF);
        Part* part = index == SB_SIMPLEID ? &state->simple
                     : index < static_cast<int>(state->parts.size())
                         ? &state->parts[static_cast<size_t>(index)]
                         : nullptr;
        if (!part)
            return FALSE;
        part->type = wParam & (SBT_OWNERDRAW | SBT_NOBORDERS | SBT_POPOUT);
        if (part->type & SBT_OWNERDRAW)
            part->ownerData = lParam;
        else
            part->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(state->parts.size()))
            return 0;
        const Part& part = state->parts[static_cast<size_t>(index)];
        if (part.type & SBT_OWNERDRAW)
            return message == SB_GETTEXT ? part.ownerData : 0;
        if (message == SB_GETTEXT && lParam) {
            std::memcpy(reinterpret_cast<char*>(lParam), part.text.c_str(), part.text.size() + 1);
        }
        // Length in the low word, flags in the high word: "Ready" in a part without borders gives
        // 0x01000005.
        return MAKELONG(static_cast<WORD>(part.text.size()), static_cast<WORD>(part.type));
    }
    case SB_SETPARTS: {
        const int count = static_cast<int>(wParam);
        if (count <= 0 || count > 256 || !lParam)
            return FALSE;
        const int* edges = reinterpret_cast<const int*>(lParam);
        // Parts that remain keep their text and flags; added ones start empty, and those beyond
        // the new count are dropped.
        state->parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            state->parts[static_cast<size_t>(i)].right = edges[i];
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETPARTS: {
        const int count = static_cast<int>(state->parts.size());
        // At most wParam edges are copied, but the result is the full count, so a call with a null
        // lParam can ask how many there are.
        if (auto* edges = reinterpret_cast<int*>(lParam))
            for (int i = 0; i < count && i < static_cast<int>(wParam); ++i)
                edges[i] = state->parts[static_cast<size_t>(i)].right;
        return count;
    }
    case SB_GETBORDERS:
        if (auto* borders = reinterpret_cast<int*>(lParam)) {
            // These match PartRect: no space at the left, one gap above the parts and one between
            // them.
            borders[0] = 0;
            borders[1] = kGap;
            borders[2] = kGap;
        }
        return TRUE;
    case SB_SETMINHEIGHT:
        state->minHeight = static_cast<int>(wParam);
        Align(hwnd, state);
        return 0;
    case SB_SIMPLE:
        state->isSimple = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SB_ISSIMPLE:
        return state->isSimple ? TRUE : FALSE;
    case SB_GETRECT: {
        const int index = static_cast<int>(wParam);
        // In simple mode an index beyond the parts is accepted, since PartRect then never looks at
        // them.
        if (!lParam || index < 0 || (!state->isSimple && index >= static_cast<int>(state->parts.size())))
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = PartRect(hwnd, state, index);
        return TRUE;
    }
    case SB_SETBKCOLOR: {
        const COLORREF old = state->background;
        // CLR_DEFAULT brings the system's button face colour back.
        state->background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

void RegisterStatusBarClass() {
    RegisterControlClass(STATUSCLASSNAME, StatusProc, CS_DBLCLKS, IDC_ARROW);
}

} // namespace ui::impl
