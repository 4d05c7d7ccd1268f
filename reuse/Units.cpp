#include "reuse/Units.h"

namespace FVReuse {

double ConvertUnitValue(double value, int fromUnit, int toUnit) {
    if (fromUnit == toUnit)
        return value;
    return fromUnit == kUnitCm ? value * kInchesPerCm : value * kCmPerInch;
}

double CmToUnitValue(double value, int unit) {
    return unit == kUnitCm ? value : value * kInchesPerCm;
}

double InchesToUnitValue(double value, int unit) {
    return unit == kUnitCm ? value * kCmPerInch : value;
}

void GetScreenDpi(int& x, int& y) {
    x = kScreenDpi;
    y = kScreenDpi;
}

} // namespace FVReuse
