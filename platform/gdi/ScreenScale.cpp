/*
 * Holds the screen's dots per inch in one atomic value, which the two conversions read afresh on
 * each call, so sizes computed before a change keep the old scale.
 */
#include "platform/gdi/ScreenScale.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"

#include <atomic>

namespace gdi::detail {
void MakeStockFontsFor(int dpi);
}

namespace gdi {

namespace {
std::atomic<int> g_displayDpi{kScreenDpi};
}

int DisplayDpi() {
    return g_displayDpi.load(std::memory_order_relaxed);
}

bool SetDisplayDpi(int dpi) {
    if (dpi < kMinDisplayDpi || dpi > kMaxDisplayDpi)
        return false;
    g_displayDpi.store(dpi, std::memory_order_relaxed);
    detail::MakeStockFontsFor(dpi);
    return true;
}

int ScaleForScreen(int pixels) {
    // At 144 dots per inch, 10 becomes 10 * 144 / 96 = 15.
    return MulDiv(pixels, DisplayDpi(), kScreenDpi);
}

int UnscaleFromScreen(int pixels) {
    return MulDiv(pixels, kScreenDpi, DisplayDpi());
}

} // namespace gdi
