// The rules of the earthwork grid that need no window: the cells of an earthwork item, the
// volume of a pit by its formula with the working margin and slope of its soil, the defaults a
// volume kind brings, and what a typed cell stores. Towers' earthwork pages and earthwork tables
// share them.
#pragma once

#include "app/views/PastedLine.h"

#include "platform/base/CString.h"

#include <vector>

class gt;
class tsf;

// The grid's columns: 0 the row number, 1 name ... 14 peak and base-face volume.
constexpr int kEarthworkColumnCount = 15;
enum EarthworkColumn {
    kEarthName = 1,
    kEarthSoil = 2,
    kEarthVolumeKind = 3,
    kEarthCalcKind = 4,
    kEarthLength = 5,
    kEarthWidth = 6,
    kEarthHeight = 7,
    kEarthPitVolume = 8,
    kEarthRampVolume = 9,
    kEarthPitsPerBase = 10,
    kEarthBaseVolume = 11,
    kEarthBaseCount = 12,
    kEarthTotalVolume = 13,
    kEarthPeakVolume = 14,
};

// The text of the item's cell in a column 1 to 14 ("%.1f" dimensions, "%.2f" volumes, "%d"
// counts); empty for another column.
CString EarthworkCellText(const tsf& item, int col);

// Computes the volume of one pit (formula codes 1 to 5, rounded to two decimals; other codes keep
// the typed volume), the volume per foundation and the total. FALSE, and the item unchanged, when
// a volume would not be a finite single-precision number; `beyond` then gets its caption.
bool RecalcEarthworkVolumes(tsf& item, CString* beyond = nullptr);

// Sets the defaults of the item's volume kind (codes 1 to 7): dimensions, ramp volume, pits per
// foundation (on a tower's page by the tower's type) and the formula, then recomputes. FALSE,
// and nothing changed, for another kind, and for volumes that cannot be held (named in `beyond`).
bool ApplyVolumeTypeDefaults(tsf& item, const gt* tower, CString* beyond = nullptr);

// What storing a typed cell did.
struct EarthworkEdit {
    bool stored = false;   // a field of the item changed or was set
    bool refused = false;  // the text is no number, or one that does not fit; the item is unchanged
    CString refusal;       // then: the message naming the field (and the figure past the range)
    bool defaults = false; // the volume kind's defaults were applied: the whole row changed
    CString shown;         // what the cell shows afterwards
};
// Stores the typed text of the cell into the item and recomputes as the column asks: counts are
// whole numbers of the 32-bit field, dimensions and volumes the typed number rounded to the
// shown decimals; the total is computed and stores nothing. Text a number column does not take
// (ReadNumberCell), a number that does not fit its field, and one that would make a volume not
// finite are refused, and the cell shows the stored value.
EarthworkEdit StoreEarthworkCell(tsf& item, int col, const CString& text, const gt* tower);

// Stores a pasted line into the item as one edit (PastedLine.h): each cell by StoreEarthworkCell,
// in the line's order (a volume kind brings its defaults before the dimensions that follow it),
// tried on a copy of the item, which the item takes over only when every cell was taken.
PastedLineEdit StorePastedEarthworkItem(tsf& item, const std::vector<PastedCell>& cells,
                                        const gt* tower);
