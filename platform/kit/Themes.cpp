/*
 * Holds the process's current theme and the callbacks to run when it changes, both in one static
 * object reached through State. Colours are worked out from the theme at each call, so a painter
 * that asks again after a change gets the new ones. SetTheme stores the theme before it calls the
 * listeners, which can therefore read the new colours at once.
 */
#include "platform/kit/Themes.h"

#include "platform/gdi/SystemColors.h"

#include <map>

namespace {

struct ThemeState {
    XTPPaintTheme theme = xtpThemeOffice2003;
    // Ordered by id, so listeners run in the order they were added.
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
ThemeState& State() {
    static ThemeState state;
    return state;
}

} // namespace

void CXTPPaintManager::SetTheme(XTPPaintTheme theme) {
    State().theme = theme;
    // A listener removed by another one during this round is still called once, from the copy.
    const auto listeners = State().listeners; // a listener may remove itself
    for (const auto& [id, listener] : listeners)
        listener();
}

XTPPaintTheme CXTPPaintManager::GetCurrentTheme() {
    return State().theme;
}

COLORREF CXTPPaintManager::BarBackground() {
    switch (State().theme) {
    case xtpThemeOffice2003:
        return RGB(158, 190, 245);
    case xtpThemeOfficeXP:
        return RGB(219, 216, 209);
    // The remaining themes take their colours from the system settings.
    default:
        return GetSysColor(COLOR_BTNFACE);
    }
}

COLORREF CXTPPaintManager::BarBackgroundLight() {
    return State().theme == xtpThemeOffice2003 ? RGB(221, 236, 254) : BarBackground();
}

COLORREF CXTPPaintManager::BarBorder() {
    switch (State().theme) {
    case xtpThemeOffice2003:
        return RGB(59, 97, 156);
    case xtpThemeOfficeXP:
        return RGB(166, 166, 166);
    default:
        return GetSysColor(COLOR_BTNSHADOW);
    }
}

COLORREF CXTPPaintManager::HighlightBackground() {
    switch (State().theme) {
    case xtpThemeOffice2003:
        return RGB(255, 238, 194);
    case xtpThemeOfficeXP:
        return RGB(182, 189, 210);
    default:
        return GetSysColor(COLOR_BTNHIGHLIGHT);
    }
}

COLORREF CXTPPaintManager::CaptionBackground(bool active) {
    if (State().theme == xtpThemeOffice2003)
        return active ? RGB(89, 135, 214) : RGB(158, 190, 245);
    return active ? GetSysColor(COLOR_ACTIVECAPTION) : GetSysColor(COLOR_INACTIVECAPTION);
}

COLORREF CXTPPaintManager::CaptionText(bool active) {
    if (State().theme == xtpThemeOffice2003)
        return active ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return active ? GetSysColor(COLOR_CAPTIONTEXT) : GetSysColor(COLOR_INACTIVECAPTIONTEXT);
}

int CXTPPaintManager::AddListener(std::function<void()> listener) {
    const int id = State().nextId++;
    State().listeners[id] = std::move(listener);
    return id;
}

void CXTPPaintManager::RemoveListener(int id) {
    // An id that is unknown or already removed is ignored.
    State().listeners.erase(id);
}
