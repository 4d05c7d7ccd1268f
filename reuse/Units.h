// Report lengths are doubles in the report's unit: centimetres (1) or inches (2). The screen is
// taken at 96 dots per inch on every machine, so layouts do not depend on the display.
#pragma once

namespace FVReuse {

constexpr int kUnitCm = 1;
constexpr int kUnitInch = 2;
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr double kCmPerInch = 2.54;
constexpr int kScreenDpi = 96;

// The longest length a report holds, in either direction: 1000 of its units (10 metres in
// centimetres, 25.4 metres in inches), past any paper a form is printed on, rolls included.
// Lengths read from templates and transfer bytes, and the designer's lengths, stay within it, so
// that every length has a pixel count at any resolution.
constexpr double kLongestLength = 1000;
// The most pixels a length converts to (a kilometre at 96 dots per inch): what a length set
// through the object model past the longest length converts to.
constexpr int kMostLengthPixels = 1 << 22;

// The value unchanged for equal units; from centimetres times kInchesPerCm, from any other unit
// (inches) times kCmPerInch.
double ConvertUnitValue(double value, int fromUnit, int toUnit);
// A length given in centimetres, in the unit.
double CmToUnitValue(double value, int unit);
// A length given in inches, in the unit.
double InchesToUnitValue(double value, int unit);

// The length within ±kLongestLength; what is not a number is 0.
double BoundedLength(double value);
// The pixels of a length at pixelsPerUnit: value x pixelsPerUnit + rounding, truncated toward
// zero, a value a hair short of a whole pixel counting as that pixel (so that a length converted
// between centimetres and inches keeps its pixels); within ±kMostLengthPixels, and 0 when it is
// not finite.
int LengthToPixels(double value, double pixelsPerUnit, double rounding);

// The screen's horizontal and vertical resolution.
void GetScreenDpi(int& x, int& y);

} // namespace FVReuse
