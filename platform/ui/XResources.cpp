/*
 * Finds the screen density in X resource text by walking it line by line and parsing the value of
 * a matching entry by hand. Input it cannot use ends in the default density, not in an error.
 */
#include "platform/ui/XResources.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScreenScale.h"

#include <cmath>
#include <optional>

namespace ui {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A plain decimal number ("144", "96.0", "143.9"), nothing else on the line.
std::optional<double> DecimalNumber(std::string_view text) {
    double value = 0;
    double scale = 0; // 0 before the point, then the weight of the next digit
    int digits = 0;
    for (char c : text) {
        // Only the first point gets in here; a second one fails the digit test below, so "1.2.3"
        // is no number.
        if (c == '.' && scale == 0) {
            scale = 0.1;
            continue;
        }
        // Signs and exponents fail too, and the limit of nine digits counts both sides of the
        // point.
        if (c < '0' || c > '9' || digits >= 9)
            return std::nullopt;
        ++digits;
        // For "143.9" the whole digits build 143, then the 9 is added with weight 0.1.
        if (scale == 0) {
            value = value * 10 + (c - '0');
        } else {
            value += (c - '0') * scale;
            scale /= 10;
        }
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

} // namespace

int ScreenDpiFromResources(std::string_view resources) {
    std::optional<double> given;
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        std::string_view line = Trimmed(resources.substr(0, end));
        // Dropping the line feed as well makes the rest shorter on each pass, so the loop ends.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const size_t colon = line.find(':');
        if (line.empty() || line.front() == '!' || colon == std::string_view::npos)
            continue;
        const std::string_view name = Trimmed(line.substr(0, colon));
        if (name != "Xft.dpi" && name != "Xft*dpi")
            continue;
        given = DecimalNumber(Trimmed(line.substr(colon + 1))); // the last one given counts
    }
    if (!given)
        return gdi::kScreenDpi;
    // Rounding comes before the range test: 143.9 becomes 144, and 47.6 still passes as 48.
    const double rounded = std::round(*given);
    if (rounded < gdi::kMinDisplayDpi || rounded > gdi::kMaxDisplayDpi)
        return gdi::kScreenDpi;
    return static_cast<int>(rounded);
}

} // namespace ui
