/*
 * Paints a button as a colour swatch with a drop-down arrow and lets a click change the colour
 * through the modal colour dialog. A reflected BN_CLICKED reaches OnClicked, which runs
 * ShowPicker; that stores the choice with SetColor and reports the outcome with NotifyParent.
 * Paint reads the stored colour, so SetColor invalidates the window.
 */
#include "platform/kit/ColorPicker.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls/Button.h"

IMPLEMENT_DYNAMIC(CXTColorPicker, CButton)

BEGIN_MESSAGE_MAP(CXTColorPicker, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CXTColorPicker::OnClicked)
END_MESSAGE_MAP()

void CXTColorPicker::SetColor(COLORREF color) {
    m_color = color;
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CXTColorPicker::OnClicked() {
    ShowPicker();
    // TRUE ends the handling here, so the parent gets the CPN_ codes and no BN_CLICKED.
    return TRUE;
}

void CXTColorPicker::ShowPicker() {
    CColorDialog dialog(m_color, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK || dialog.GetColor() == m_color) {
        NotifyParent(CPN_SELENDCANCEL);
        return;
    }
    // Stored before the parent is told: SendMessage runs its handler at once, and GetColor must
    // give the new colour there.
    SetColor(dialog.GetColor());
    NotifyParent(CPN_SELCHANGE);
    NotifyParent(CPN_SELENDOK);
}

// The code goes in the high word and the id in the low one: CPN_SELENDOK from button 5 arrives as
// wParam 0x01010005.
void CXTColorPicker::NotifyParent(WORD code) {
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), code),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CXTColorPicker::Paint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool pressed = (GetState() & BST_PUSHED) != 0;
    const bool enabled = IsWindowEnabled();
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    RECT edge = client;
    DrawEdge(dc.m_hDC, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The swatch, and a drop-down mark on the right: sizes of a 96-dot screen at its scale.
    const auto at = [](int pixels) { return gdi::ScaleForScreen(pixels); };
    CRect swatch = client;
    swatch.DeflateRect(at(4), at(4));
    swatch.right -= at(12);
    if (pressed)
        swatch.OffsetRect(1, 1);
    dc.FillSolidRect(&swatch, enabled ? m_color : GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&swatch, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT),
                  GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // A down arrow 5 pixels wide at 96 dots per inch, odd on every screen.
    const int width = 2 * at(2) + 1;
    const int x = swatch.right + at(3);
    const int y = client.CenterPoint().y - 1;
    CPen pen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CPen* old = dc.SelectObject(&pen);
    // LineTo leaves out its end point, so with a width of 5 the rows are 5, 3 and 1 pixels long.
    for (int row = 0; row <= width / 2; ++row) {
        dc.MoveTo(x + row, y + row);
        dc.LineTo(x + width - row, y + row);
    }
    // The pen is destroyed before dc and must not be selected then.
    dc.SelectObject(old);
    if (GetFocus() == this) {
        CRect focus = client;
        focus.DeflateRect(3, 3);
        dc.DrawFocusRect(&focus);
    }
}

LRESULT CXTColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // CPaintDC validates the update region, so the base class does not need the message.
        Paint();
        return 0;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
