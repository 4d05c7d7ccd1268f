// The colour picker button: a push button showing a colour, which the user changes with the
// colour dialog. Bound to a dialog's button (DDX_Control, SubclassDlgItem) or created.
//
// A change is told to the parent as WM_COMMAND notifications of the button's id: CPN_SELCHANGE
// then CPN_SELENDOK when the user chose another colour, CPN_SELENDCANCEL when the dialog was
// cancelled or the colour stayed the same. SetColor changes the colour without telling.
#pragma once

#include "platform/mfc/Controls.h"

constexpr WORD CPN_SELCHANGE = 0x0100;
constexpr WORD CPN_SELENDOK = 0x0101;
constexpr WORD CPN_SELENDCANCEL = 0x0102;

class CXTColorPicker : public CButton {
    DECLARE_DYNAMIC(CXTColorPicker)
public:
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);

    // Lets the user pick a colour, as a click does.
    void ShowPicker();

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnClicked();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void NotifyParent(WORD code);

    COLORREF m_color = RGB(0, 0, 0);
};
