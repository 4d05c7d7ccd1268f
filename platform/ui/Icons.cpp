#include "platform/ui/Icons.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/IconTheme.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/SystemMetrics.h"

#include <array>
#include <memory>

struct HICON__ {
    std::shared_ptr<gdi::Image> image;
};

namespace {

struct StandardIcon {
    WORD id;
    // Theme names, the first one the theme has wins: the Tango theme has no "dialog-question"
    // and shows the question mark as "help-browser".
    std::array<const char*, 2> names;
};

constexpr std::array<StandardIcon, 4> kStandardIcons{{
    {32513, {"dialog-error", nullptr}},
    {32514, {"dialog-question", "help-browser"}},
    {32515, {"dialog-warning", nullptr}},
    {32516, {"dialog-information", nullptr}},
}};

// The loaded standard icons, by their place in kStandardIcons; a handle is valid only if it is
// one of these.
std::array<HICON__, kStandardIcons.size()>& LoadedStandardIcons() {
    static std::array<HICON__, kStandardIcons.size()> icons;
    return icons;
}

const HICON__* KnownIcon(HICON icon) {
    for (const HICON__& each : LoadedStandardIcons())
        if (&each == icon && each.image)
            return &each;
    return nullptr;
}

} // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;
    const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    const int size = GetSystemMetrics(SM_CXICON);
    for (size_t i = 0; i < kStandardIcons.size(); ++i) {
        if (kStandardIcons[i].id != id)
            continue;
        HICON__& icon = LoadedStandardIcons()[i];
        for (const char* themeName : kStandardIcons[i].names)
            if (!icon.image && themeName)
                icon.image = gdi::LoadThemeIcon(themeName, size);
        return icon.image ? &icon : nullptr;
    }
    return nullptr;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const HICON__* known = KnownIcon(icon);
    if (!known || !dc)
        return FALSE;
    HDC source = gdi::CreateImageDC(known->image);
    if (!source)
        return FALSE;
    const int width = known->image->Width();
    const int height = known->image->Height();
    const BOOL drawn = StretchBlt(dc, x, y, width, height, source, 0, 0, width, height, SRCCOPY);
    DeleteDC(source);
    return drawn;
}

namespace ui {

SIZE IconSize(HICON icon) {
    const HICON__* known = KnownIcon(icon);
    return known ? SIZE{known->image->Width(), known->image->Height()} : SIZE{0, 0};
}

} // namespace ui
