/*
 * Draws two combo boxes with its own edges on a toolbar and carries character formats between them
 * and the bar's owner. Each combo lets the native control paint, then DrawCombo lays edges over it
 * in a look chosen from the hover, mouse and focus flags that the handlers share. The bar's
 * OnCreate puts the combo windows over toolbar separators. After that OnUpdateCmdUI pulls the
 * selection's format from the owner, and Enter pushes a chosen one back, both through NotifyOwner.
 */
#include "app/common/TextFormatBar.h"

#include "platform/base/Gb18030.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverInterval = 10;
constexpr int kDroppedLines = 16;
const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};

// Copies UTF-8 text into a face-name field, never cutting a character.
void CopyFaceName(char (&field)[LF_FACESIZE], const CString& face) {
    // A face name is stored in 32 bytes, its terminator included; the field holds its UTF-8 form.
    const std::string_view stored = gb::CutToBytes(face.c_str(), LF_FACESIZE - 1);
    // The cut by stored bytes is not enough: eleven Chinese characters take 22 bytes in GB18030
    // but 33 in UTF-8. Length then starts at 31, byte 31 is a continuation byte, and one step back
    // gives 30, ten whole characters.
    size_t length = std::min<size_t>(stored.size(), LF_FACESIZE - 1);
    while (length > 0 && length < stored.size() &&
           (static_cast<unsigned char>(stored[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, stored.data(), length);
    field[length] = '\0';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFormatBarCombo

BEGIN_MESSAGE_MAP(CFormatBarCombo, CComboBox)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SYSCHAR()
    ON_CONTROL_REFLECT_EX(CBN_SETFOCUS, &CFormatBarCombo::OnSetFocusReflect)
    ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, &CFormatBarCombo::OnKillFocusReflect)
END_MESSAGE_MAP()

CFormatBarCombo::CFormatBarCombo() : m_nThumbWidth(GetSystemMetrics(SM_CXHTHUMB)) {
    ReadColors();
}

void CFormatBarCombo::ReadColors() {
    m_clrHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrShadow = GetSysColor(COLOR_BTNSHADOW);
    m_clrFace = GetSysColor(COLOR_BTNFACE);
}

void CFormatBarCombo::OnSysColorChange() {
    CComboBox::OnSysColorChange();
    // The colours are cached in members, so without this the edges would keep the old scheme.
    ReadColors();
}

void CFormatBarCombo::OnPaint() {
    ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME, 0, SWP_FRAMECHANGED);
    // The native painting has to come first, or it would paint over the edges DrawCombo adds.
    Default();
    DrawCombo(m_bHot || m_bFocus ? kRaised : kFlat);
}

void CFormatBarCombo::DrawCombo(Look look) {
    m_look = look;
    CClientDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const bool edged = look == kRaised || look == kPressed;
    // Shadow at the top left with highlight at the bottom right makes the field look sunken; in
    // the other looks the face colour hides this edge.
    dc.Draw3dRect(&rect, edged ? m_clrShadow : m_clrFace, edged ? m_clrHighlight : m_clrFace);
    rect.DeflateRect(1, 1);
    const COLORREF inner = IsWindowEnabled() ? m_clrFace : m_clrHighlight;
    dc.Draw3dRect(&rect, inner, inner);
    // The drop-down button at the right.
    CRect button = rect;
    // In a client area of 100 by 20 with a thumb width of 17, the button is (82, 1)-(99, 19). The
    // flat look frames (81, 0)-(99, 20), the raised one (82, 0)-(99, 20), and the pressed one
    // shifts that to (83, 1)-(100, 21).
    button.left = button.right - m_nThumbWidth;
    dc.Draw3dRect(&button, m_clrFace, m_clrFace);
    button.DeflateRect(1, 1);
    dc.Draw3dRect(&button, m_clrFace, m_clrFace);
    button.InflateRect(1, 1);
    if (!IsWindowEnabled())
        return;
    switch (look) {
    case kFlat:
        button.InflateRect(1, 1, 0, 1);
        dc.Draw3dRect(&button, m_clrHighlight, m_clrHighlight);
        break;
    case kRaised:
        button.InflateRect(0, 1, 0, 1);
        dc.Draw3dRect(&button, m_clrHighlight, m_clrShadow);
        break;
    case kPressed:
        button.InflateRect(0, 1, 0, 1);
        button.OffsetRect(1, 1);
        dc.Draw3dRect(&button, m_clrShadow, m_clrHighlight);
        break;
    case kPlain:
        break;
    }
}

void CFormatBarCombo::OnMouseMove(UINT flags, CPoint point) {
    // Each move restarts the same timer, as the id does not change. Its ticks are what notice the
    // cursor leaving.
    SetTimer(kHoverTimer, kHoverInterval);
    CComboBox::OnMouseMove(flags, point);
}

void CFormatBarCombo::OnLButtonDown(UINT flags, CPoint point) {
    m_bMouseDown = TRUE;
    CComboBox::OnLButtonDown(flags, point);
}

void CFormatBarCombo::OnLButtonUp(UINT flags, CPoint point) {
    m_bMouseDown = FALSE;
    // The repaint ends the pressed look, because OnPaint chooses only between raised and flat.
    Invalidate();
    CComboBox::OnLButtonUp(flags, point);
}

void CFormatBarCombo::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer) {
        CComboBox::OnTimer(id);
        return;
    }
    // A held button is handled before the hover test: one tick draws the pressed look and stops
    // the timer, and a later mouse move starts it again.
    if (m_bMouseDown) {
        KillTimer(kHoverTimer);
        if (m_look != kPressed)
            DrawCombo(kPressed);
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(cursor)) {
        // With the focus the combo stays raised and the timer runs on, so a tick after the focus
        // has gone can still turn it flat.
        if (m_bFocus)
            return;
        KillTimer(kHoverTimer);
        m_bHot = FALSE;
        DrawCombo(kFlat);
        return;
    }
    if (!m_bHot) {
        m_bHot = TRUE;
        DrawCombo(kRaised);
    }
}

BOOL CFormatBarCombo::OnSetFocusReflect() {
    m_bFocus = TRUE;
    DrawCombo(kRaised);
    return FALSE; // the parent hears of it too
}

BOOL CFormatBarCombo::OnKillFocusReflect() {
    m_bFocus = FALSE;
    DrawCombo(kPlain);
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// CTextFormatBar

BEGIN_MESSAGE_MAP(CTextFormatBar, CToolBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CTextFormatBar::OnCreate(LPCREATESTRUCT create) {
    if (CToolBar::OnCreate(create) == -1 || !LoadToolBar(m_nIDToolbar))
        return -1;
    TEXTMETRIC metrics;
    {
        CClientDC dc(this);
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        dc.GetTextMetrics(&metrics);
    }
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    const int average = metrics.tmAveCharWidth;

    auto place = [this, lineHeight](UINT id, int width, CFormatBarCombo& combo, DWORD style) {
        const int index = CommandToIndex(id);
        // The button becomes a gap of the combo's width. This must precede GetItemRect, which then
        // returns the widened place.
        SetButtonInfo(index, id, TBBS_SEPARATOR, width);
        CRect rect;
        GetItemRect(index, &rect);
        // The height given to a drop-down combo at creation includes its list, hence room for
        // sixteen lines.
        rect.bottom = rect.top + kDroppedLines * lineHeight;
        if (!combo.Create(style | WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, this, id))
            return false;
        combo.SendMessage(WM_SETFONT,
                          reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        return true;
    };
    if (!place(IDC_FONTNAME, 17 * average, m_comboFontName, CBS_DROPDOWNLIST | CBS_SORT))
        return -1;
    m_comboFontName.SetDroppedWidth(34 * average);
    // With an average character width of 6 the box is 48 - 48 / 5 = 39 pixels wide. CBS_SORT is
    // left out, as sorting by text would put 10 before 8.
    if (!place(IDC_FONTSIZE, 8 * average - (8 * average) / 5, m_comboFontSize,
               CBS_DROPDOWN | WS_HSCROLL))
        return -1;
    m_comboFontSize.LimitText(4);

    for (const std::string& face : ui::FontDialogFaces())
        m_comboFontName.AddString(face.c_str());
    for (const char* size : kFontSizes)
        m_comboFontSize.AddString(size);
    return 0;
}

// SendMessage returns only after the owner has handled the record, so the owner can fill it in
// place and callers may keep it on the stack. Without an owner the answer is 0.
LRESULT CTextFormatBar::NotifyOwner(UINT code, TEXTFORMATNOTIFY& record) {
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    record.hdr.code = code;
    record.cf.cbSize = sizeof(CHARFORMAT);
    CWnd* owner = GetOwner();
    if (!owner)
        return 0;
    return owner->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
}

bool CTextFormatBar::HasFocus(const CComboBox& combo) const {
    // An editable combo has the focus in its child edit control, so comparing the combo's own
    // handle alone would miss it.
    HWND focus = ::GetFocus();
    return focus && (focus == combo.m_hWnd || ::IsChild(combo.m_hWnd, focus));
}

void CTextFormatBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    // The buttons take their states from the frame's handlers; the combos from the owner.
    if (target)
        CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
    // Refreshing a combo in use would overwrite what the user is choosing or typing.
    if (!m_comboFontName.m_hWnd || HasFocus(m_comboFontName) || HasFocus(m_comboFontSize))
        return;
    TEXTFORMATNOTIFY record;
    if (!NotifyOwner(TFBN_GETCHARFORMAT, record))
        return;
    const CHARFORMAT& format = record.cf;
    if ((format.dwMask & (CFM_FACE | CFM_CHARSET)) == (CFM_FACE | CFM_CHARSET)) {
        if (m_comboFontName.GetWindowTextString() != format.szFaceName &&
            m_comboFontName.SelectString(-1, format.szFaceName) == CB_ERR)
            m_comboFontName.SetCurSel(-1);
    } else {
        m_comboFontName.SetCurSel(-1);
    }
    // Heights are in twips, so 240 gives 12. A size missing from the mask counts as 0, which is
    // also what atoi makes of an empty box, so a blank box is left alone.
    const int size = (format.dwMask & CFM_SIZE) ? int(format.yHeight / 20) : 0;
    if (size == std::atoi(m_comboFontSize.GetWindowTextString()))
        return;
    if (format.dwMask & CFM_SIZE) {
        CString text;
        text.Format("%d", size);
        m_comboFontSize.SetWindowText(text);
    } else {
        m_comboFontSize.SetCurSel(-1);
    }
}

void CTextFormatBar::ApplyTypedFormat() {
    TEXTFORMATNOTIFY record;
    if (HasFocus(m_comboFontName)) {
        const int selected = m_comboFontName.GetCurSel();
        CString face;
        if (selected >= 0)
            m_comboFontName.GetLBText(selected, face);
        if (face.IsEmpty())
            return;
        record.cf.dwMask = CFM_FACE;
        CopyFaceName(record.cf.szFaceName, face);
        NotifyOwner(TFBN_SETCHARFORMAT, record);
        return;
    }
    if (!HasFocus(m_comboFontSize))
        return;
    CString text;
    const int selected = m_comboFontSize.GetCurSel();
    if (selected >= 0)
        m_comboFontSize.GetLBText(selected, text);
    else
        text = m_comboFontSize.GetWindowTextString().Left(4);
    const int points = std::atoi(text);
    // Text without a leading number gives 0 and nothing is sent; 12 goes out as 240 twips.
    if (points * 20 == 0)
        return;
    record.cf.dwMask = CFM_SIZE;
    record.cf.yHeight = points * 20;
    NotifyOwner(TFBN_SETCHARFORMAT, record);
}

BOOL CTextFormatBar::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // The format must go out before NM_RETURN: the owner may take the focus back on that, and
        // ApplyTypedFormat finds its combo by the focus.
        if (msg->wParam == VK_RETURN)
            ApplyTypedFormat();
        TEXTFORMATNOTIFY record;
        NotifyOwner(NM_RETURN, record);
        return TRUE;
    }
    return CToolBar::PreTranslateMessage(msg);
}
