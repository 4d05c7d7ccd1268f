// Report lengths are doubles in the report's unit: centimetres (1) or inches (2). The screen is
// taken at 96 dots per inch on every machine, so layouts do not depend on the display.
#pragma once

namespace FVReuse {

constexpr int kUnitCm = 1;
constexpr int kUnitInch = 2;
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr double kCmPerInch = 2.54;
constexpr int kScreenDpi = 96;

// The value unchanged for equal units; from centimetres times kInchesPerCm, from any other unit
// (inches) times kCmPerInch.
double ConvertUnitValue(double value, int fromUnit, int toUnit);
// A length given in centimetres, in the unit.
double CmToUnitValue(double value, int unit);
// A length given in inches, in the unit.
double InchesToUnitValue(double value, int unit);

// The screen's horizontal and vertical resolution.
void GetScreenDpi(int& x, int& y);

} // namespace FVReuse
