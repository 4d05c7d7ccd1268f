// CTextFormatBar: the toolbar above a notes editor with a font-name and a font-size combo box.
// It asks its owner for the selection's format on every command-UI update (TFBN_GETCHARFORMAT)
// to show it, and asks the owner to apply a name or size confirmed with Enter
// (TFBN_SETCHARFORMAT); Enter and Escape in a combo also send NM_RETURN, so the owner can take
// the focus back.
#pragma once

#include "app/common/CommonIds.h"

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Controls.h"
#include "platform/rich/RichFormat.h"

constexpr UINT TFBN_SETCHARFORMAT = 0x1000;
constexpr UINT TFBN_GETCHARFORMAT = 0x1001;

struct TEXTFORMATNOTIFY {
    NMHDR hdr;
    CHARFORMAT cf;
};

// A combo box drawn flat, raised while the cursor is over it or it has the focus.
class CFormatBarCombo : public CComboBox {
public:
    CFormatBarCombo();

    enum Look { kFlat, kRaised, kPressed, kPlain };
    Look GetLook() const { return m_look; }

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnSysColorChange();
    void OnSysChar(UINT, UINT, UINT) {}
    BOOL OnSetFocusReflect();
    BOOL OnKillFocusReflect();

private:
    void ReadColors();
    void DrawCombo(Look look);

    int m_nThumbWidth;
    BOOL m_bMouseDown = FALSE;
    BOOL m_bHot = FALSE;
    BOOL m_bFocus = FALSE;
    COLORREF m_clrHighlight = 0;
    COLORREF m_clrShadow = 0;
    COLORREF m_clrFace = 0;
    Look m_look = kFlat;
};

class CTextFormatBar : public CToolBar {
public:
    explicit CTextFormatBar(UINT toolbarId = IDR_TEXT_FORMAT_BAR) : m_nIDToolbar(toolbarId) {}

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CFormatBarCombo m_comboFontName;
    CFormatBarCombo m_comboFontSize;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);

private:
    // Sends the notification to the owner with the record; the owner's answer.
    LRESULT NotifyOwner(UINT code, TEXTFORMATNOTIFY& record);
    bool HasFocus(const CComboBox& combo) const;
    void ApplyTypedFormat();

    UINT m_nIDToolbar;
};
