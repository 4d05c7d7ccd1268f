#include "platform/gdi/SystemColors.h"

#include "platform/gdi/GdiInternal.h"

#include <array>
#include <atomic>
#include <mutex>

namespace gdi::detail {

namespace {

constexpr int kColorCount = COLOR_MENUBAR + 1;

// The desktop scheme: light grey faces, a blue selection, black text.
constexpr std::array<COLORREF, kColorCount> kDefaultColors = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(51, 153, 255),  // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(67, 78, 84),    // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25: not a colour of the scheme
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),  // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

// Colours are read without the lock (every cell of a print asks for its text colour); they are
// changed under it, with their brushes.
struct Scheme {
    std::mutex mutex;
    std::array<std::atomic<COLORREF>, kColorCount> colors;
    std::array<std::shared_ptr<BrushObject>, kColorCount> brushes;
};

Scheme& TheScheme() {
    static Scheme* scheme = [] {
        auto* s = new Scheme;
        for (int i = 0; i < kColorCount; ++i) {
            s->colors[static_cast<size_t>(i)].store(kDefaultColors[static_cast<size_t>(i)]);
            auto brush = std::make_shared<BrushObject>();
            brush->color = kDefaultColors[static_cast<size_t>(i)];
            brush->stock = true;
            Register(brush);
            s->brushes[static_cast<size_t>(i)] = std::move(brush);
        }
        return s;
    }();
    return *scheme;
}

bool ValidIndex(int index) {
    return index >= 0 && index < kColorCount && index != 25;
}

} // namespace

std::shared_ptr<BrushObject> SystemColorBrush(int index) {
    if (!ValidIndex(index))
        return nullptr;
    Scheme& scheme = TheScheme();
    std::lock_guard lock(scheme.mutex);
    return scheme.brushes[static_cast<size_t>(index)];
}

} // namespace gdi::detail

using namespace gdi::detail;

COLORREF GetSysColor(int index) {
    if (!ValidIndex(index))
        return 0;
    return TheScheme().colors[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

HBRUSH GetSysColorBrush(int index) {
    auto brush = SystemColorBrush(index);
    return brush ? brush.get() : nullptr;
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
    if (count < 0 || (count > 0 && (!indexes || !colors)))
        return FALSE;
    Scheme& scheme = TheScheme();
    std::lock_guard lock(scheme.mutex);
    for (int i = 0; i < count; ++i) {
        if (!ValidIndex(indexes[i]))
            continue;
        auto slot = static_cast<size_t>(indexes[i]);
        scheme.colors[slot].store(colors[i] & 0xFFFFFF, std::memory_order_relaxed);
        scheme.brushes[slot]->color = colors[i] & 0xFFFFFF;
    }
    return TRUE;
}
