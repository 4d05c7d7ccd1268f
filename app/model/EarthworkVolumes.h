// The volumes of an earthwork item (土石方): the volume of one pit by the formula of its
// calculation kind, with the working margin and slope coefficient of its soil, then the volume
// per foundation and the total. The earthwork grid of towers and earthwork tables computes with
// it, and so does the generator of the sample estimate, over the same system tables.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <vector>

class gt;
class tsf;

// What the formulas look up in the system tables ("lombdata.dat"): a soil's working margin
// (操作裕度), its slope coefficient at a depth (放坡系数1 up to 2.0 m, 2 up to 3.5 m, 3 beyond) and
// the code of a calculation kind (方量计算公式, 0 for a name not in the table).
class EarthworkLookups {
public:
    virtual ~EarthworkLookups() = default;
    virtual float GetOperatingMargin(const CString& soil) const = 0;
    virtual float GetSlopeCoefficient(const CString& soil, float depth) const = 0;
    virtual int GetVolumeFormulaCode(const CString& calcKind) const = 0;
};

// The lookups over the process-wide system tables.
const EarthworkLookups& SystemEarthworkLookups();

// Computes the volume of one pit (formula codes 1 to 5, rounded to two decimals through "%.2f";
// code 6 and unknown kinds keep the typed volume), the volume per foundation, (ramp + pit) × pits,
// and the total, foundations × per foundation, neither rounded. FALSE, and the item unchanged,
// when a volume would not be a finite single-precision number; `beyond` then gets its caption
// ("每坑方量", "每基方量", "总方量").
bool ComputeEarthworkVolumes(tsf& item, const EarthworkLookups& lookups, CString* beyond = nullptr);

// ---- A tower's earthwork rows and its base count
// A tower's earthwork rows are of its base count (基数): their total volume and their peak and
// base-face volume (尖峰及施工基面) are of that many bases. A row of another count is the tower's own
// choice (a ditch of the whole line at 1 base, a pit only some bases have) while some row carries
// the tower's count; when none does, the rows of the commonest other count above 1 (the earlier
// on a tie) were made for a count the tower no longer has.

// That count; 0 while the rows follow the tower's base count.
int StaleEarthworkBases(const gt& tower);

// Brings the item from `from` bases to `to`: its count `to`, its total `to` × its volume per
// foundation, and its peak and base-face volume `peakAtFrom` (what it was at `from` bases)
// scaled to `to` bases, to two decimals; the peak volume of 0 bases has no share per base and
// stays. FALSE, and the item unchanged, when a figure would not be a finite single-precision
// number.
bool BringEarthworkToBases(tsf& item, int from, int to, float peakAtFrom);

// The tower's earthwork items as a table made from the tower holds them: copies, those of a
// stale count brought to the tower's (one that cannot be brought as it is).
std::vector<tsf> EarthworkAtTowerBases(const gt& tower);

// The tower's rows that follow its base count, taken as they stand before the count changes:
// those of its count, or of the stale count when its rows have one. Each Follow brings them from
// the figures they had then, so that a count typed digit by digit (38, 3, 4, 40) scales the peak
// volumes from those of 38 bases, not through the counts between; a row changed meanwhile by
// another edit, or no longer the tower's, is left alone from then on.
class EarthworkFollowingBases {
public:
    explicit EarthworkFollowingBases(const gt& tower);
    // Brings the rows to the tower's base count now; TRUE when a row changed.
    bool Follow(gt& tower);
    // Whether the tower's rows stand as the last Follow left them: the rows that follow its count
    // are these, none changed since. A count typed again then goes on from the figures the rows
    // had before the first, so that the count they were taken at brings those back exactly.
    bool StandsAsLeft(const gt& tower) const;

private:
    struct Row {
        tsf* item;
        int count;
        float total;
        float peak;
        int countNow; // what the row holds since the last Follow
        float totalNow;
        float peakNow;
        // Whether the item holds what the row left in it, to the bit.
        bool StandsAsLeft(const tsf& now) const;
    };
    int m_from = 0;
    std::vector<Row> m_rows;
};

// Sets the tower's base count, the rows that follow it brought along. TRUE when the count
// changed.
bool SetTowerBaseCount(gt& tower, int count);

// What puts the tower's base count and its earthwork rows' counts, totals and peak and base-face
// volumes back as they stand now: the figures themselves, not brought back from the count set
// since, which would round the peak volumes (or lose them, from 0 bases). A row no longer the
// tower's is left alone.
std::function<void()> KeepTowerBaseCount(gt& tower);
