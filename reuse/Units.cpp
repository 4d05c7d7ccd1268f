/*
 * Converts report lengths between centimetres, inches and pixels, with bounds that keep results
 * finite and within int.
 */
#include "reuse/Units.h"

#include <algorithm>
#include <cmath>

namespace FVReuse {

double ConvertUnitValue(double value, int fromUnit, int toUnit) {
    if (fromUnit == toUnit)
        return value;
    // Only fromUnit picks the factor, so both units must be kUnitCm or kUnitInch.
    return fromUnit == kUnitCm ? value * kInchesPerCm : value * kCmPerInch;
}

double CmToUnitValue(double value, int unit) {
    return unit == kUnitCm ? value : value * kInchesPerCm;
}

double InchesToUnitValue(double value, int unit) {
    return unit == kUnitCm ? value * kCmPerInch : value;
}

double BoundedLength(double value) {
    // Tested first because clamp would hand a NaN back; an infinity does get clamped, to 1000 or
    // -1000.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kLongestLength, kLongestLength);
}

int LengthToPixels(double value, double pixelsPerUnit, double rounding) {
    constexpr double kHair = 1e-6;
    double pixels = value * pixelsPerUnit + rounding;
    if (!std::isfinite(pixels))
        return 0;
    // The hair moves away from zero: 95.9999999 gives 96, while 95.5 gives 95 and -95.5 gives -95.
    pixels = pixels >= 0 ? std::floor(pixels + kHair) : std::ceil(pixels - kHair);
    // Clamped before the cast, as converting a double beyond int's range is undefined.
    return static_cast<int>(std::clamp<double>(pixels, -kMostLengthPixels, kMostLengthPixels));
}

void GetScreenDpi(int& x, int& y) {
    x = kScreenDpi;
    y = kScreenDpi;
}

} // namespace FVReuse
