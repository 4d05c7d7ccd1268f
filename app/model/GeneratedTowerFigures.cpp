// The weight per base is summed in double over the lines of the tower-body components and
// compared as the form prints it, to three places. The bases per terrain are split by the
// largest remainders of the shares of the terrain table's tower row. The earthwork rows follow
// the base count as EarthworkVolumes.h makes them (StaleEarthworkBases, EarthworkAtTowerBases).
#include "app/model/GeneratedTowerFigures.h"

#include "app/model/EarthworkVolumes.h"
#include "app/model/GeneratedTablesSupport.h"
#include "app/model/MaterialTables.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// ---- A tower's weight per base

namespace generatedtables {

// The component type code of the 杆塔工程 weight column: the tower itself.
constexpr int kTowerBodyType = 3;

// Both weights go through this one format before they are compared, so a float and a double that
// print alike count as equal.
std::string ThreePlaces(double tonnes) {
    return crt::Format("%.3f", tonnes);
}

} // namespace generatedtables

// Sums quantity times unit weight over a component's lines, multiplies by the component's quantity
// and turns kilograms into tonnes. Lines of 10 × 2.5 kg and 4 × 5 kg in a component held twice
// give 45 × 2 = 90 kg, so 0.09 t.
std::optional<double> ComponentsBaseWeight(const gt& tower, const TransportTableLookups& lookups) {
    double kilograms = 0;
    bool any = false;
    for (int c = 0; c < tower.m_arrGj.GetSize(); ++c) {
        const gj& component = *tower.m_arrGj[c];
        if (lookups.GetComponentTypeCode(component.m_strType) != generatedtables::kTowerBodyType)
            continue;
        double piece = 0;
        for (int l = 0; l < component.m_arrZzcl.GetSize(); ++l) {
            const zzcl& line = *component.m_arrZzcl[l];
            // Each factor is widened before the multiplication, as a product taken in float would
            // already be rounded.
            piece += double(line.m_fQuantity) * double(line.m_fUnitWeight);
            // Set for a line of zero weight too: such a tower gives a weight of 0, not none.
            any = true;
        }
        kilograms += piece * double(component.m_fQuantity);
    }
    // An infinite sum or one that is not a number is treated like a tower without lines, so it is
    // never compared or stored.
    if (!any || !std::isfinite(kilograms))
        return std::nullopt;
    return kilograms / 1000;
}

bool BaseWeightInStep(const gt& tower, const TransportTableLookups& lookups) {
    using namespace generatedtables;
    const std::optional<double> given = ComponentsBaseWeight(tower, lookups);
    // False is returned only when the components give a weight. The functions below rely on this
    // when they dereference ComponentsBaseWeight without a test of their own.
    return !given || ThreePlaces(*given) == ThreePlaces(double(tower.m_fBaseWeight));
}

double PrintedBaseWeight(const gt& tower, const TransportTableLookups& lookups) {
    if (BaseWeightInStep(tower, lookups))
        return double(tower.m_fBaseWeight);
    return crt::RoundTo(*ComponentsBaseWeight(tower, lookups), 3);
}

CString TonnesText(double tonnes) {
    std::string text = crt::Format("%.3f", tonnes);
    // Only zeros after the point can go, since the loop stops at the point itself: 9.500 becomes
    // 9.5, and 100.000 becomes "100." and then 100.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return CString(text + " t");
}

CString BaseWeightStaleText(const gt& tower, const TransportTableLookups& lookups) {
    if (BaseWeightInStep(tower, lookups))
        return CString();
    return "单基重量 " + TonnesText(tower.m_fBaseWeight) + "，与构件（杆塔工程）的合计 " +
           TonnesText(*ComponentsBaseWeight(tower, lookups)) + " 不符。";
}

std::vector<CString> BaseWeightReplacements(const gt& tower, const TransportTableLookups& lookups) {
    using namespace generatedtables;
    // A stored weight of 0 counts as nothing typed, so an update fills it without announcing a
    // replacement, though BaseWeightStaleText still reports it.
    if (BaseWeightInStep(tower, lookups) || tower.m_fBaseWeight == 0)
        return {};
    return {"杆塔" + InQuotes(tower.m_strName) + "的单基重量 " + TonnesText(tower.m_fBaseWeight) +
            " → " + TonnesText(*ComponentsBaseWeight(tower, lookups))};
}

void UpdateBaseWeight(gt& tower, const TransportTableLookups& lookups) {
    const std::optional<double> given = ComponentsBaseWeight(tower, lookups);
    if (!given)
        return;
    // A weight past what the field holds stays said, not stored.
    const double rounded = crt::RoundTo(*given, 3);
    // Converting a double beyond the range of float is undefined in C++, so the range is tested
    // before the cast.
    if (std::fabs(rounded) <= double(FLT_MAX))
        tower.m_fBaseWeight = float(rounded);
}

// ---- A tower's bases per terrain

namespace generatedtables {

// The name is trimmed on a local copy, so the table stays unchanged. The returned row still
// belongs to the table, and it is null when the table has no rows.
const dxxs* TowerTerrainRow(const dxxsb& terrain) {
    for (int i = 0; i < terrain.m_arrDxxs.GetSize(); ++i) {
        CString name = terrain.m_arrDxxs[i]->m_strName;
        if (name.Trim() == "杆塔工程")
            return terrain.m_arrDxxs[i];
    }
    return terrain.m_arrDxxs.GetSize() ? terrain.m_arrDxxs[0] : nullptr;
}

// Summed in long long because six int counts can exceed the range of int.
long long SumOf(const TerrainBases& bases) {
    long long sum = 0;
    for (int b : bases)
        sum += b;
    return sum;
}

TerrainBases StoredTerrainBases(const gt& tower) {
    TerrainBases bases{};
    std::copy(tower.m_nTerrainBaseCounts.begin(), tower.m_nTerrainBaseCounts.end(), bases.begin());
    return bases;
}

} // namespace generatedtables

const char* TerrainKindName(int kind) {
    static constexpr const char* kNames[kTerrainKinds] = {"平地", "丘陵", "山地",
                                                          "高山", "泥沼", "河网"};
    // A kind outside 0 to 5 gives an empty name instead of reading past the array.
    return kind >= 0 && kind < kTerrainKinds ? kNames[kind] : "";
}

bool TerrainBasesInStep(const gt& tower) {
    using namespace generatedtables;
    return SumOf(StoredTerrainBases(tower)) == tower.m_nBaseCount;
}

// With 38 bases and shares of 40, 35 and 25 the quotas are 15.2, 13.3 and 9.5. Rounded down they
// give 15, 13 and 9, which is 37, and the base left over goes to the remainder 0.5, so the split
// is 15, 13 and 10.
TerrainBases SplitByTerrain(int bases, const dxxsb& terrain) {
    using namespace generatedtables;
    TerrainBases split{};
    // The first terrain holds the whole count until real quotas replace it, so each early return
    // below still adds up to the base count, even when that is zero or negative.
    split[0] = bases;
    if (bases <= 0)
        return split;
    std::array<double, kTerrainKinds> shares{};
    double others = 0;
    if (const dxxs* row = TowerTerrainRow(terrain)) {
        for (int t = 1; t < kTerrainKinds; ++t) {
            // The row stores proportions only for the terrains after the first, hence the index
            // one lower.
            const double share = double(row->m_fProportions[size_t(t - 1)]);
            // A negative proportion or one that is not a number counts as no share, which keeps
            // the quotas from going below zero.
            shares[size_t(t)] = std::isfinite(share) && share > 0 ? share : 0;
            others += shares[size_t(t)];
        }
    }
    // When the other terrains exceed 100, the first gets nothing and the rest are scaled by their
    // own sum: 80 and 40 split 30 bases into 20 and 10.
    shares[0] = std::max(0.0, 100 - others);
    const double total = shares[0] + others;
    if (!std::isfinite(total) || total <= 0)
        return split;
    std::array<double, kTerrainKinds> remainders{};
    long long given = 0;
    for (int t = 0; t < kTerrainKinds; ++t) {
        const double quota = double(bases) * shares[size_t(t)] / total;
        split[size_t(t)] = int(std::floor(quota));
        remainders[size_t(t)] = quota - std::floor(quota);
        given += split[size_t(t)];
    }
    std::array<int, kTerrainKinds> order{0, 1, 2, 3, 4, 5};
    // The sort must be stable: equal remainders then keep the terrain order, which settles ties.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return remainders[size_t(a)] > remainders[size_t(b)]; });
    // Hands out one base per step until the split adds up to the base count, which is what
    // TerrainBasesInStep tests.
    for (size_t k = 0; given < bases; k = (k + 1) % order.size(), ++given)
        ++split[size_t(order[k])];
    return split;
}

CString TerrainBasesText(const TerrainBases& bases) {
    CString text;
    for (int t = 0; t < kTerrainKinds; ++t) {
        if (bases[size_t(t)] == 0)
            continue;
        if (!text.IsEmpty())
            text += "、";
        text += crt::Format("%s %d", TerrainKindName(t), bases[size_t(t)]).c_str();
    }
    return text.IsEmpty() ? CString("无") : text;
}

std::vector<CString> TerrainBasesReplacements(const gt& tower, const dxxsb& terrain) {
    using namespace generatedtables;
    const TerrainBases stored = StoredTerrainBases(tower);
    const TerrainBases split = SplitByTerrain(tower.m_nBaseCount, terrain);
    // All zeros means no split was entered, so nothing would be lost by writing one.
    if (stored == TerrainBases{} || stored == split)
        return {};
    return {CString("杆塔") + InQuotes(tower.m_strName) + "的分地形基数 " +
            TerrainBasesText(stored) + " → " + TerrainBasesText(split)};
}

// Writes the computed split even where the stored one already adds up, since TerrainBasesInStep
// looks at the sum alone. TerrainBasesReplacements shows beforehand what would change.
void UpdateTerrainBases(gt& tower, const dxxsb& terrain) {
    const TerrainBases split = SplitByTerrain(tower.m_nBaseCount, terrain);
    std::copy(split.begin(), split.end(), tower.m_nTerrainBaseCounts.begin());
}

CString TerrainBasesStaleText(const gt& tower) {
    using namespace generatedtables;
    if (TerrainBasesInStep(tower))
        return CString();
    const TerrainBases stored = StoredTerrainBases(tower);
    return CString(crt::Format("分地形基数（%s）合计 %lld 基，与基数 %d 不符。",
                               TerrainBasesText(stored).c_str(), SumOf(stored),
                               tower.m_nBaseCount));
}

// ---- A tower's earthwork and its base count

bool TowerEarthworkInStep(const gt& tower) {
    // StaleEarthworkBases returns the base count the rows were made for when it is not the
    // tower's, and 0 stands for no such count.
    return StaleEarthworkBases(tower) == 0;
}

std::vector<CString> TowerEarthworkReplacements(const gt& tower) {
    using namespace generatedtables;
    if (TowerEarthworkInStep(tower))
        return {};
    // The made rows are matched to the tower's rows by index, so both must keep the same order and
    // length.
    const std::vector<tsf> given = EarthworkAtTowerBases(tower);
    std::vector<CString> replaced;
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        if (!DifferInCountAlone(*tower.m_arrTsf[i], given[size_t(i)]))
            continue;
        const CString figures = BasesChangeText(*tower.m_arrTsf[i], given[size_t(i)]);
        // A row whose changes vanish at two places is left out of the list, though
        // UpdateTowerEarthwork still writes it.
        if (!figures.IsEmpty())
            replaced.push_back(CString(crt::Format("第 %d 行“%s”：", i + 1,
                                                   tower.m_arrTsf[i]->m_strName.c_str())) +
                               figures);
    }
    return replaced;
}

// Copies into the existing row objects instead of replacing them, so pointers to the rows stay
// valid. All rows are made before the first is written, so no row is computed from a half-updated
// tower.
void UpdateTowerEarthwork(gt& tower) {
    const std::vector<tsf> given = EarthworkAtTowerBases(tower);
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i)
        tower.m_arrTsf[i]->CopyFrom(given[size_t(i)]);
}

CString TowerEarthworkStaleText(const gt& tower) {
    const int stale = StaleEarthworkBases(tower);
    if (stale == 0)
        return CString();
    return CString(crt::Format("土石方量按 %d 基，与基数 %d 不符。", stale, tower.m_nBaseCount));
}
