// The title tips of both grids: a small bordered pop-up (window class "ZTitleTip") that shows a
// cell's or a section's whole text over it when the text does not fit. While it is shown it holds
// the mouse: moving out of its hover rectangle hides it and hands the move to the window under
// the pointer, and a button press hides it and reaches the window under the pointer, so the
// cell below answers as if the tip were not there.
#pragma once

#include "app/grid/GridWindow.h"
#include "platform/base/CString.h"
#include "platform/gdi/Handles.h"

class CTitleTip : public CGridWindow {
public:
    static constexpr const char* kClassName = "ZTitleTip";

    // Registers "ZTitleTip" when the process has not yet done so.
    CTitleTip();
    ~CTitleTip() override;

    // Creates the pop-up window once; the owner receives what the tip hands on.
    BOOL Create(HWND owner);
    void Hide();
    BOOL IsShown() const;
    const CString& GetText() const { return m_strText; }
    HWND GetOwnerWindow() const { return m_hOwner; }
    void SetOwnerWindow(HWND owner) { m_hOwner = owner; }

protected:
    // Shows the padded text at left (screen coordinates), as high as the title rectangle, and
    // takes the mouse. rect and hover are in the owner's client coordinates.
    void ShowAt(const RECT& rect, const CString& padded, int width, int xOffset,
                const RECT& hover, HFONT font, COLORREF textColor, COLORREF backColor);
    // The width of the padded text in the font, with the font's overhang.
    int MeasurePadded(const CString& padded, HFONT font) const;
    HFONT FontOrOwners(HFONT font) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND m_hOwner = nullptr;
    // Double clicks on the tip: the left presses the tip passed on.
    bool m_bPassDoubleClicks = false;

private:
    void OnPaint();
    void PassMouse(UINT message, WPARAM wParam, LPARAM lParam);

    RECT m_rcHover{}; // screen coordinates
    CString m_strText;
    HFONT m_hFont = nullptr;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    bool m_bHasTextColor = false;
    bool m_bHasBackColor = false;
    DWORD m_lastPress = static_cast<DWORD>(-1);
};

// The virtual grid's tip. Shown only when the padded text's width + overhang + the rectangle's
// left + 2 x offset - 6 exceeds the rectangle's right - offset.
class CVirtualGridTitleTip : public CTitleTip {
public:
    CVirtualGridTitleTip() { m_bPassDoubleClicks = true; }
    void Show(const RECT& rect, const CString& text, int xOffset, const RECT* hover, HFONT font,
              COLORREF textColor = CLR_NONE_COLOR, COLORREF backColor = CLR_NONE_COLOR);

    static constexpr COLORREF CLR_NONE_COLOR = 0xFFFFFFFF;
};

// The cell grid's tip. Shown only when the rectangle's left + the text's width + offset exceeds
// the rectangle's right - offset.
struct LOGFONT;
class CGridTitleTip : public CTitleTip {
public:
    ~CGridTitleTip() override;
    // The font is made from the description (the owner's font when null).
    void Show(const RECT& rect, const CString& text, int xOffset, const RECT* hover,
              const LOGFONT* font);

private:
    HFONT m_hMadeFont = nullptr;
};
