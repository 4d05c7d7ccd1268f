// The kit's visual themes: one process-wide theme that every command bar, docking pane, tab
// workspace and property grid paints with. A change of theme is told to the listeners (the
// frames with command bars), which redraw.
#pragma once

#include "platform/base/Types.h"

#include <functional>

enum XTPPaintTheme {
    xtpThemeOfficeXP = 0,
    xtpThemeOffice2000 = 1,
    xtpThemeOffice2003 = 2,
    xtpThemeNativeWinXP = 3,
};

class CXTPPaintManager {
public:
    static void SetTheme(XTPPaintTheme theme);
    static XTPPaintTheme GetCurrentTheme();

    // The colours of the current theme.
    static COLORREF BarBackground();      // command bars, captions' background
    static COLORREF BarBackgroundLight(); // the top of a gradient (the same as BarBackground when flat)
    static COLORREF BarBorder();
    static COLORREF HighlightBackground(); // a hot or checked button, a selected tab
    static COLORREF CaptionBackground(bool active);
    static COLORREF CaptionText(bool active);

    // Told after every change of theme; returns an id for RemoveListener.
    static int AddListener(std::function<void()> listener);
    static void RemoveListener(int id);
};
