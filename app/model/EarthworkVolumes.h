// The volumes of an earthwork item (土石方): the volume of one pit by the formula of its
// calculation kind, with the working margin and slope coefficient of its soil, then the volume
// per foundation and the total. The earthwork grid of towers and earthwork tables computes with
// it, and so does the generator of the sample estimate, over the same system tables.
#pragma once

#include "platform/base/CString.h"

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
