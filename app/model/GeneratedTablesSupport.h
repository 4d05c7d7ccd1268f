// What the modules of the generated tables share within the library, not for callers: the texts
// that quote a name and count what more there is, the comparison of earthwork rows with those a
// base count makes (a tower's rows and an earthwork table's), and the first difference each table
// kind names, which the whole estimate's sentences say too.
#pragma once

#include "platform/base/CString.h"

#include <cstddef>

class tsf;
struct EarthworkTableCheck;
struct WeightTableCheck;

// The helpers' names are these files' own in a batch of the library's sources.
namespace generatedtables {

// “text”.
CString InQuotes(const CString& text);
// "（另有 3 处不同）": how many more of `what` there are; empty when none.
CString MoreText(size_t more, const char* what);

// Whether the item is a copy of the other: every field the same, numbers to the bit (a copy of
// a figure that is not a number is the same figure).
bool SameItem(const tsf& a, const tsf& b);
// Whether the rows differ in nothing but the count and the volumes that follow it (base count,
// total and peak volume), and in one of those.
bool DifferInCountAlone(const tsf& held, const tsf& given);
// The figures of such rows that differ as the grid shows them: "基数 38 → 40，总方量 3819.76 →
// 4020.80", "施工基面方量 133.00 → 140.00"; empty when none shows a change.
CString BasesChangeText(const tsf& held, const tsf& given);

// How the weights differ: a source held more than once by its name ("材料表“塔材”的重量在表中有 2
// 份，重量重复计算"), else the first weight that differs; then how many more differences there are.
CString WeightsDifferenceText(const WeightTableCheck& check);
// The first block that no longer matches its tower, and how many more there are.
CString EarthworkDifference(const EarthworkTableCheck& check);

} // namespace generatedtables
