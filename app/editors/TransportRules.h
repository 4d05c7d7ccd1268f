// The rules of the weight and transport table that need no window: the cells of a transport
// line in the weight grid and in the transport grid, what a typed cell stores, and the distances
// set on every line at once, with what that writes over.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <array>
#include <vector>

class TransportTableLookups;
class ysl;
class zlyslb;

// Weight grid: 1 category, 2 unit, 3 to 9 the weights "%d", 10 the total "%d", 11 the packing
// coefficient "%.2f" (empty when 1.0), 12 the transport weight "%.3f"; zero shows empty.
CString WeightCellText(const ysl& line, int col);
// Transport grid: 1 station, 2 category, 3 the transport weight "%.3f", 4, 6, 8, 10 the
// distances "%.2f", 5, 7, 9, 11 the ton-kilometres "%.3f"; zero shows empty.
CString TransportCellText(const ysl& line, int col);

// Stores the typed text of a cell and recomputes the weights; `shown` gets the cell's text.
// FALSE, and the line unchanged, for text the cell does not take (ReadNumberCell: weights are
// whole numbers), a weight that does not fit its 32-bit field, a number that does not fit a
// float, a weight or packing coefficient whose total weight or transport weight the line cannot
// hold, or a column that stores nothing. For a refused text `refusal`, when given, gets the
// message that names the field typed (and the figure it would carry past the range).
bool StoreWeightCell(ysl& line, int col, const CString& text, CString& shown,
                     CString* refusal = nullptr);
bool StoreTransportCell(ysl& line, int col, const CString& text, CString& shown,
                        CString* refusal = nullptr);

// Store a pasted line of the weight grid or the transport grid into the line as one edit
// (PastedLine.h): each cell by the store above, tried on a copy of the line, which the line takes
// over only when every cell was taken.
PastedLineEdit StorePastedWeightLine(ysl& line, const std::vector<PastedCell>& cells);
PastedLineEdit StorePastedTransportLine(ysl& line, const std::vector<PastedCell>& cells);

// Manpower, truck, tractor and ship distances in km, set on every line. A line of the haul-water
// category (code 70) gets each non-zero distance less 0.1 km, never below 0.
void SetTransportDistances(zlyslb& table, const std::array<float, 4>& distances,
                           const TransportTableLookups& lookups);
// What setting the distances writes over, one line for each line of the table that holds a
// distance it changes, as the grid shows them: "塔材：人力运距 0.60 km → 8.00 km，汽车运距
// 15.00 km → 0.00 km". A distance of 0 holds nothing and is not named.
std::vector<CString> DistancesWrittenOver(const zlyslb& table, const std::array<float, 4>& distances,
                                          const TransportTableLookups& lookups);
// The question "设置运距" asks before it writes over those (the first few, then how many more).
CString DistancesQuestion(const std::vector<CString>& replaced);
