// The volume formulas are computed in double and kept as floats rounded to hundredths; a figure a
// float cannot hold is refused with the text that says so. Following a tower's base count keeps
// each row as it was left, so a row the user changed since is not overwritten.
#include "app/model/EarthworkVolumes.h"

#include "app/model/SystemData.h"
#include "app/model/Towers.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// Has no state: the three overrides forward to free functions of the same names, so one shared
// object can serve the whole process.
class SystemEarthworkTables : public EarthworkLookups {
public:
    float GetOperatingMargin(const CString& soil) const override {
        // The leading :: is needed in these three members. Without it the name would find the
        // member itself, which hides the free function, and the text would convert back to a
        // CString and recurse without end.
        return ::GetOperatingMargin(soil.c_str());
    }
    float GetSlopeCoefficient(const CString& soil, float depth) const override {
        return ::GetSlopeCoefficient(soil.c_str(), depth);
    }
    int GetVolumeFormulaCode(const CString& calcKind) const override {
        return ::GetVolumeFormulaCode(calcKind.c_str());
    }
};

// Must be asked before a double is narrowed to float, since converting a value beyond the float
// range is undefined. NaN and infinities fail the first test.
bool FitsSingle(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

// A volume kept to two decimals: the figure its two-decimal text reads.
float RoundedToHundredths(double value) {
    // Rounding goes through decimal text, so the stored float is the one nearest to what the user
    // reads: 12.3456 prints as "12.35" and is kept as the float closest to 12.35.
    CString rounded;
    rounded.Format("%.2f", value);
    return float(std::atof(rounded.c_str()));
}

} // namespace

const EarthworkLookups& SystemEarthworkLookups() {
    // Built at the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const SystemEarthworkTables lookups;
    return lookups;
}

// Works on locals and writes to the item just before returning true, so a refusal at any of the
// three checks leaves its old figures whole. The checks run from pit to foundation to total, so
// the caption reported is that of the first figure that does not fit.
bool ComputeEarthworkVolumes(tsf& item, const EarthworkLookups& lookups, CString* beyond) {
    const auto refuse = [beyond](const char* figure) {
        if (beyond)
            *beyond = figure;
        return false;
    };
    const float m = lookups.GetOperatingMargin(item.m_strSoil);
    const float h = item.m_fHeight;
    const float k = lookups.GetSlopeCoefficient(item.m_strSoil, h);
    const float a = item.m_fLength;
    const float b = item.m_fWidth;
    // A kind missing from the table is treated like code 6, so the pit volume the user typed goes
    // through unchanged to the foundation and total figures.
    int code = lookups.GetVolumeFormulaCode(item.m_strCalcType);
    if (code == 0)
        code = 6;
    double volume = 0;
    switch (code) {
    case 1: {
        // A prismoid: the pit with the margin at the bottom, its sides sloping out by k per metre.
        const float a1 = a + 2 * m;
        const float b1 = b + 2 * m;
        const float top = a1 + 2 * k * h; // the top length is held in single precision
        const float topWidth = b1 + 2 * k * h;
        // Bottom area plus top area plus four times the area at half height, times h / 6; the
        // third product is that fourfold middle area, as its factors are twice the middle sides.
        // With a = b = 2, m = 0.3, h = 3, k = 0.5 the sides are 2.6 below and 5.6 above: (6.76 +
        // 31.36 + 67.24) × 3 / 6 = 52.68.
        volume = (double(a1) * b1 + double(top) * topWidth + (double(a1) + top) * (double(b1) + topWidth)) *
                 h * double(1.0f / 6.0f);
        break;
    }
    case 2:
        volume = double(h) * (b + 2 * m) * (a + 2 * m);
        break;
    case 3:
        volume = double(a) * b * h;
        break;
    // A cylinder with the length field as its radius.
    case 4:
        volume = double(a) * a * h * 3.14;
        break;
    case 5:
        // A truncated cone with a and b as its two radii; the factor is 3.14 / 3. For a = 1, b =
        // 2, h = 3 the sum is 1 + 3 × 2 = 7, giving 7 × 3 × 1.04667 = 21.98. With a equal to b it
        // agrees with code 4.
        volume = (double(a) * a + (double(a) + b) * b) * h * 1.0466666666666666;
        break;
    default:
        volume = item.m_fPitVolume;
        break;
    }
    if (!FitsSingle(volume))
        return refuse("每坑方量");
    // A typed volume is not rounded, so computing again does not alter what the user entered.
    const float pit = code <= 5 ? RoundedToHundredths(volume) : item.m_fPitVolume;
    const double base = (double(item.m_fRampVolume) + pit) * item.m_nPitsPerBase;
    if (!FitsSingle(base))
        return refuse("每基方量");
    // Multiplies the foundation volume as it will be stored, in single precision, so that
    // BringEarthworkToBases, which starts from the stored figure, arrives at the same total for
    // the same count.
    const double total = double(item.m_nBaseCount) * float(base);
    if (!FitsSingle(total))
        return refuse("总方量");
    item.m_fPitVolume = pit;
    item.m_fBaseVolume = float(base);
    item.m_fTotalVolume = float(total);
    return true;
}

// ---- A tower's earthwork rows and its base count

namespace {

// Compares bits, not values: a NaN matches itself, so a row holding one does not look edited,
// while 0 and -0 differ.
bool SameFigure(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

int StaleEarthworkBases(const gt& tower) {
    std::vector<std::pair<int, int>> counts; // a count and its rows, in the order first met
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        // One row at the tower's own count settles it, whatever the others hold. For a tower of 40
        // bases with rows at 38, 1, 38 and 12, none matches, 1 is passed over, and 38 wins with
        // two rows against one.
        const int count = tower.m_arrTsf[i]->m_nBaseCount;
        if (count == tower.m_nBaseCount)
            return 0;
        if (count <= 1)
            continue;
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [count](const auto& each) { return each.first == count; });
        if (found == counts.end())
            counts.emplace_back(count, 1);
        else
            ++found->second;
    }
    int stale = 0, rows = 0;
    // The strict comparison lets the count met first keep its place on a tie, which is why the
    // counts sit in a vector in order of appearance and not in a sorted map.
    for (const auto& [count, many] : counts)
        if (many > rows) {
            stale = count;
            rows = many;
        }
    return stale;
}

bool BringEarthworkToBases(tsf& item, int from, int to, float peakAtFrom) {
    // As the volume calculation makes it: the count times the volume per foundation.
    const double total = double(to) * item.m_fBaseVolume;
    if (!FitsSingle(total))
        return false;
    float peak = peakAtFrom;
    // Skipping equal counts keeps the peak volume to the bit instead of rounding it, and skipping
    // 0 avoids dividing by it. Otherwise 19 at 38 bases becomes 19 × 40 / 38 = 20 at 40.
    if (from != 0 && from != to) {
        const double scaled = double(peakAtFrom) * to / from;
        if (!FitsSingle(scaled))
            return false;
        peak = RoundedToHundredths(scaled);
    }
    item.m_nBaseCount = to;
    item.m_fTotalVolume = float(total);
    item.m_fPeakVolume = peak;
    return true;
}

std::vector<tsf> EarthworkAtTowerBases(const gt& tower) {
    // Found once, from the tower's own rows, before the copies are changed; the tower stays as it
    // is.
    const int stale = StaleEarthworkBases(tower);
    std::vector<tsf> items;
    items.reserve(size_t(tower.m_arrTsf.GetSize()));
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        items.emplace_back(*tower.m_arrTsf[i]);
        tsf& item = items.back();
        if (stale && item.m_nBaseCount == stale)
            BringEarthworkToBases(item, stale, tower.m_nBaseCount, item.m_fPeakVolume);
    }
    return items;
}

EarthworkFollowingBases::EarthworkFollowingBases(const gt& tower) {
    const int stale = StaleEarthworkBases(tower);
    // With a stale count the rows are scaled from that count, not from the tower's present one, so
    // a later Follow also repairs their lag behind the tower.
    m_from = stale ? stale : tower.m_nBaseCount;
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        tsf* item = tower.m_arrTsf[i];
        if (item->m_nBaseCount != m_from)
            continue;
        // The first three figures are the baseline and stay fixed; the last three record what the
        // row was left holding and move with each successful Follow.
        m_rows.push_back({item, item->m_nBaseCount, item->m_fTotalVolume, item->m_fPeakVolume,
                          item->m_nBaseCount, item->m_fTotalVolume, item->m_fPeakVolume});
    }
}

// Expects the new count to be in the tower already. A row dropped here is not taken up again by
// this object, even if its figures later return to what they were.
bool EarthworkFollowingBases::Follow(gt& tower) {
    const int to = tower.m_nBaseCount;
    bool changed = false;
    std::erase_if(m_rows, [&](Row& row) {
        tsf* const* begin = tower.m_arrTsf.GetData();
        tsf* const* end = begin + tower.m_arrTsf.GetSize();
        tsf& item = *row.item;
        // Membership is tested first because StandsAsLeft reads the item.
        if (std::find(begin, end, row.item) == end || !row.StandsAsLeft(item))
            return true;
        // Copying the baseline avoids a rounding drift: a peak of 10 at 38 bases is 0.79 at 3, and
        // scaling that back would give 10.01.
        if (to == m_from) {
            // Back at the count they were taken at: the figures they had.
            item.m_nBaseCount = row.count;
            item.m_fTotalVolume = row.total;
            item.m_fPeakVolume = row.peak;
        } else if (!BringEarthworkToBases(item, m_from, to, row.peak)) {
            // The row keeps its present figures and stays in the list, so a later count whose
            // figures fit can still bring it along.
            return false;
        }
        // Must compare before the next three lines overwrite the figures left last time;
        // afterwards no change would show.
        changed = changed || !row.StandsAsLeft(item);
        row.countNow = item.m_nBaseCount;
        row.totalNow = item.m_fTotalVolume;
        row.peakNow = item.m_fPeakVolume;
        return false;
    });
    return changed;
}

// Looks at the three figures Follow writes, so an edit to another field, such as the name, does
// not detach the row.
bool EarthworkFollowingBases::Row::StandsAsLeft(const tsf& now) const {
    return now.m_nBaseCount == countNow && SameFigure(now.m_fTotalVolume, totalNow) &&
           SameFigure(now.m_fPeakVolume, peakNow);
}

bool EarthworkFollowingBases::StandsAsLeft(const gt& tower) const {
    // Collects the rows afresh by the constructor's rule and matches them by address and order, so
    // a row added, removed, moved or given another count makes the answer false.
    const EarthworkFollowingBases now(tower);
    if (now.m_rows.size() != m_rows.size())
        return false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (now.m_rows[i].item != row.item)
            return false;
        if (!row.StandsAsLeft(*now.m_rows[i].item))
            return false;
    }
    return true;
}

bool SetTowerBaseCount(gt& tower, int count) {
    if (count == tower.m_nBaseCount)
        return false;
    // The rows must be gathered before the count changes. Going from 1 to 5 the other way round,
    // rows at 1 would match neither the new count nor a stale one, and none would follow.
    EarthworkFollowingBases rows(tower);
    tower.m_nBaseCount = count;
    rows.Follow(tower);
    return true;
}

std::function<void()> KeepTowerBaseCount(gt& tower) {
    struct Kept {
        tsf* item;
        int count;
        float total;
        float peak;
    };
    // Takes the tower's whole list, not just the rows that follow its count, so rows with a count
    // of their own are restored too.
    std::vector<Kept> rows;
    rows.reserve(size_t(tower.m_arrTsf.GetSize()));
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        tsf* item = tower.m_arrTsf[i];
        rows.push_back({item, item->m_nBaseCount, item->m_fTotalVolume, item->m_fPeakVolume});
    }
    // Holds the tower by reference, so the tower must outlive the returned function. The saved
    // rows are read and not consumed, so it can be called more than once.
    return [&tower, count = tower.m_nBaseCount, rows = std::move(rows)] {
        tower.m_nBaseCount = count;
        tsf* const* begin = tower.m_arrTsf.GetData();
        tsf* const* end = begin + tower.m_arrTsf.GetSize();
        for (const Kept& row : rows) {
            if (std::find(begin, end, row.item) == end)
                continue;
            row.item->m_nBaseCount = row.count;
            row.item->m_fTotalVolume = row.total;
            row.item->m_fPeakVolume = row.peak;
        }
    };
}
