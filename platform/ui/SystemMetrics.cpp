/*
 * Answers questions about the window system's sizes and settings without asking a real one. Screen
 * extents and the work area come from the presenter, other sizes from a table of 96-dot values
 * that is scaled on each query, and the wheel and monitor answers are constants. The double-click
 * time is the one value held here, and so the only one a caller can change.
 */
#include "platform/ui/SystemMetrics.h"

#include "platform/gdi/ScreenScale.h"
#include "platform/ui/Presenter.h"

namespace {
// In milliseconds and shared by the whole program: what one caller sets, every later reader gets.
UINT g_doubleClickTime = 500;
}

namespace {
// The sizes of a 96-dot screen; GetSystemMetrics gives them at the screen's scale.
int MetricAt96(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    default:
        return 0;
    }
}
} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return ui::GetPresenter().ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYVIRTUALSCREEN:
        return ui::GetPresenter().ScreenSize().cy;
    // Answered ahead of the default branch because these are a flag and a count: scaled as
    // lengths, one monitor could become two on a dense screen.
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    default:
        return gdi::ScaleForScreen(MetricAt96(index));
    }
}

BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, void* pvParam, UINT /*winIni*/) {
    // Checked before the action, so a null buffer is refused for every action.
    if (!pvParam)
        return FALSE;
    switch (action) {
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(pvParam) = 3;
        return TRUE;
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(pvParam) = ui::GetPresenter().WorkArea();
        return TRUE;
    default:
        return FALSE;
    }
}

UINT GetDoubleClickTime() {
    return g_doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds) {
    // Zero puts the default of 500 back instead of making double clicks impossible.
    g_doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}
