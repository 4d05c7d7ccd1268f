/*
 * Services that window controls share: telling the parent by WM_COMMAND or WM_NOTIFY, asking it
 * for colours, turning keys, scroll-bar codes and wheel turns into row positions, ordering item
 * texts and painting one row. Apart from TypeAhead, which remembers recent characters, the
 * functions keep nothing between calls: the caller passes its position in, stores the result and
 * repaints. NavigateRows and ScrollRows return results already held to the valid rows, while
 * WheelRows gives a relative count and ScrollPixels an offset that the caller must bound.
 */
#include "platform/ui/impl/ControlUtil.h"

#include "platform/base/Clock.h"
#include "platform/base/Gb18030.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/ControlMessages.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui::impl {

// The stock font is handed out when there is no state or no font was set. It is not stored in the
// state, and the caller must not delete what it gets here.
HFONT ControlFont(const ControlState* state) {
    if (state && state->font)
        return state->font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void NotifyParent(HWND control, WORD code) {
    ui::NotifyParent(control, code);
}

// The parent answers first, and while doing so it may set the text and background colours in dc,
// so a caller reads those from dc after this call. A zero answer, or no parent, lets the control's
// default procedure choose.
HBRUSH ControlColors(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control))
                           : 0;
    if (!brush)
        brush = DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

// True means the message is dealt with and *result holds the answer; on false *result is left
// untouched and the caller goes on with its own handling.
bool HandleFontMessage(HWND hwnd, ControlState* state, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result) {
    if (!state)
        return false;
    if (message == WM_SETFONT) {
        state->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    }
    // Gives null while no font was set, even though ControlFont then draws with the stock font.
    if (message == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(state->font);
        return true;
    }
    return false;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Fills the header in place, so a larger notification record that begins with an NMHDR can be
// passed. SendMessage returns only after the parent has handled it, which is why a record on the
// caller's stack will do. Without a parent the answer is 0.
LRESULT SendNotify(HWND control, UINT code, NMHDR* record) {
    HWND parent = GetParent(control);
    if (!parent || !record)
        return 0;
    record->hwndFrom = control;
    record->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    record->code = code;
    return SendMessage(parent, WM_NOTIFY, record->idFrom, reinterpret_cast<LPARAM>(record));
}

LRESULT SendNotify(HWND control, UINT code) {
    NMHDR header;
    return SendNotify(control, code, &header);
}

// Returns the new row, or -1 when the list is empty or the key does not navigate. A page key moves
// page - 1 rows so that one row stays in view: from row 25 with a page of 10, VK_PRIOR gives 16.
// With no current row (-1), VK_DOWN gives row 0.
int NavigateRows(UINT vk, int current, int count, int page) {
    if (count <= 0)
        return -1;
    page = std::max(1, page);
    int target;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        target = current - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = current + 1;
        break;
    case VK_PRIOR:
        target = current - (page - 1 > 0 ? page - 1 : 1);
        break;
    case VK_NEXT:
        target = current + (page - 1 > 0 ? page - 1 : 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    default:
        return -1;
    }
    if (current < 0 && (vk == VK_UP || vk == VK_LEFT || vk == VK_PRIOR))
        target = 0;
    return std::clamp(target, 0, count - 1);
}

// Returns the new top row between 0 and count - page. SB_BOTTOM aims past the end and relies on
// that clamp: 100 rows with a page of 10 give 90. Codes not listed keep top, but still pull it
// back into range.
int ScrollRows(HWND hwnd, int bar, WORD code, int top, int count, int page) {
    page = std::max(1, page);
    int target = top;
    switch (code) {
    case SB_LINEUP:
        target = top - 1;
        break;
    case SB_LINEDOWN:
        target = top + 1;
        break;
    case SB_PAGEUP:
        target = top - page;
        break;
    case SB_PAGEDOWN:
        target = top + page;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = count;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The thumb position is fetched from the bar because the message itself carries only 16
        // bits of it. If the call fails, top stays.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(hwnd, bar, &info))
            target = info.nTrackPos;
        break;
    }
    default:
        break;
    }
    return std::clamp(target, 0, std::max(0, count - page));
}

// nMax is the last row, not the count. A bar lets the position reach nMax - nPage + 1, so 100 rows
// and a page of 10 stop at 99 - 10 + 1 = 90, the same limit ScrollRows keeps.
void SetRowScroll(HWND hwnd, int bar, int top, int count, int page) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, count - 1);
    info.nPage = static_cast<UINT>(std::max(0, page));
    info.nPos = top;
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

// Rolling away from the user gives a positive delta and so a negative count, towards the top: one
// notch of 120 at 3 lines gives -3. Multiplying before dividing lets a partial turn count: a delta
// of 40 still gives -1, while 30 is rounded to 0.
int WheelRows(WPARAM wParam) {
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return -GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<int>(lines) / WHEEL_DELTA;
}

// The result may be negative or beyond the content. The thumb position comes from the message's
// high word, read as a signed 16-bit number.
int ScrollPixels(WPARAM wParam, int offset, int page) {
    switch (LOWORD(wParam)) {
    case SB_LINELEFT:
        return offset - 8;
    case SB_LINERIGHT:
        return offset + 8;
    case SB_PAGELEFT:
        return offset - page;
    case SB_PAGERIGHT:
        return offset + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return static_cast<SHORT>(HIWORD(wParam));
    default:
        return offset;
    }
}

RECT ClientRectOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

// Narrows the clip of dc so that later drawing leaves visible siblings lower in the z-order
// uncovered, except inside the `solid` rectangles. It must run before the painting it is to limit,
// and the clip stays narrowed afterwards. Windows without WS_CHILD are left alone.
void ShowSiblingsBeneath(HWND hwnd, HDC dc, const std::vector<RECT>& solid) {
    if (!(StyleOf(hwnd) & WS_CHILD))
        return;
    const RECT client = ClientRectOf(hwnd);
    for (HWND sibling = GetWindow(hwnd, GW_HWNDNEXT); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (!(StyleOf(sibling) & WS_VISIBLE))
            continue;
        RECT rect;
        GetWindowRect(sibling, &rect);
        // From screen to this window's client coordinates, the ones the clip and the `solid`
        // rectangles use.
        MapWindowPoints(nullptr, hwnd, &rect);
        gdi::Region through = gdi::Region(client).Intersected(rect);
        for (const RECT& part : solid)
            through = gdi::Region::Combine(through, gdi::Region(part), RGN_DIFF);
        for (const RECT& part : through.Rects())
            ExcludeClipRect(dc, part.left, part.top, part.right, part.bottom);
    }
}

namespace {

char FoldAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldAscii(std::string text) {
    for (char& c : text)
        c = FoldAsciiChar(c);
    return text;
}

// Compares in the GB code order of the texts, ASCII letters without regard to case.
int CompareItemTextAsGb(std::string_view a, std::string_view b) {
    const std::string left = FoldAscii(gb::FromUtf8(a));
    const std::string right = FoldAscii(gb::FromUtf8(b));
    const int order = left.compare(right);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

int CompareItemText(std::string_view a, std::string_view b) {
    // Plain ASCII, the common case of names, compares in place: sorted lists call this for
    // every insertion.
    const size_t common = std::min(a.size(), b.size());
    // The first differing ASCII letter decides, case folded. A non-ASCII byte met before that
    // sends both whole texts to the GB comparison. If one text is the start of the other, the
    // shorter comes first: "ab" before "ABC".
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            return CompareItemTextAsGb(a, b);
        const char fx = FoldAsciiChar(static_cast<char>(x));
        const char fy = FoldAsciiChar(static_cast<char>(y));
        if (fx != fy)
            return static_cast<unsigned char>(fx) < static_cast<unsigned char>(fy) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// An empty prefix matches nothing, so a search with no typed text finds no item.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.empty() || text.size() < prefix.size())
        return false;
    return FoldAscii(std::string(text.substr(0, prefix.size()))) == FoldAscii(std::string(prefix));
}

// Returns the text to search for. The reference is to a member that the next call rewrites.
const std::string& TypeAhead::Add(char32_t c) {
    const DWORD now = GetTickCount();
    // Unsigned subtraction keeps the pause right even when the tick count wraps round to 0.
    if (now - m_last > 1000)
        m_characters.clear();
    m_last = now;
    m_characters.push_back(c);
    // One character typed repeatedly searches for just that character: "a", "a" gives "a", so a
    // caller can step through the items that begin with it. A different one brings the full text
    // back: "a", "a", "b" gives "aab".
    m_repeating = m_characters.size() > 1 &&
                  m_characters.find_first_not_of(m_characters[0]) == std::u32string::npos;
    m_text.clear();
    if (m_repeating)
        AppendUtf8(m_text, c);
    else
        for (char32_t typed : m_characters)
            AppendUtf8(m_text, typed);
    return m_text;
}

int FontHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The font has to leave the context before the context is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return metrics.tmHeight;
}

// Disabled wins over selected for the text colour, so a disabled selected row shows grey text on
// the highlight. The focus rectangle comes last because the fill would cover it.
void DrawRow(HDC dc, const RECT& rect, std::string_view text, bool selected, bool enabled,
             bool focused) {
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled  ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT area = rect;
    area.left += 2;
    const std::string copy(text);
    DrawText(dc, copy.c_str(), static_cast<int>(copy.size()), &area,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    if (focused)
        DrawFocusRect(dc, &rect);
}

} // namespace ui::impl

namespace ui {

// The parent's handler runs before this returns and may destroy the control, so a caller that goes
// on using its state checks IsWindow first.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent)
        return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

LRESULT AnswerGetSel(WPARAM wParam, LPARAM lParam, int start, int end) {
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
    // Each half of the packed answer has 16 bits. A start of 70000 gives -1, though the DWORDs
    // written above hold the full values.
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
}

LRESULT TextFieldDialogCode(bool multiLine, LPARAM lParam) {
    constexpr LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    if (!multiLine)
        return code;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // GetKeyState is negative while the key is down, so Ctrl+Tab is not a plain Tab and stays with
    // the field. With no message in lParam the field asks for all keys.
    const bool plainTab = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB &&
                          GetKeyState(VK_CONTROL) >= 0;
    return plainTab ? code : code | DLGC_WANTALLKEYS;
}

} // namespace ui
