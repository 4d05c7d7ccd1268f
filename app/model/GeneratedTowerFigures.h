// The figures of a tower that follow its other records:
// - its weight per base (the tower form's 单基重量), from its components;
// - its bases per terrain (the tower form's 平地 ... 河网), from its base count split by the
//   terrain proportions;
// - its earthwork rows, from its base count (their 基数 and the volumes of that many bases).
// A check compares what is stored with what its sources give now and changes nothing; an update
// says first what it would write over that a person may have typed.
#pragma once

#include "platform/base/CString.h"

#include <array>
#include <optional>
#include <vector>

class TransportTableLookups;
class dxxsb;
class gt;

// ---- A tower's bases per terrain

constexpr int kTerrainKinds = 6;
using TerrainBases = std::array<int, kTerrainKinds>;
// 平地, 丘陵, 山地, 高山, 泥沼, 河网: the order of gt::m_nTerrainBaseCounts and the tower form.
const char* TerrainKindName(int kind);

// Whether the tower's bases per terrain add up to its base count.
bool TerrainBasesInStep(const gt& tower);
// The base count split by the terrain proportions of the terrain table's "杆塔工程" row (else its
// first row; 平地 is what the other terrains leave of 100 %), each terrain its whole share and the
// bases left over to the largest remainders, the earlier terrain first on a tie.
TerrainBases SplitByTerrain(int bases, const dxxsb& terrain);
// What an update would write over: the stored bases per terrain when there are any and they
// change ("平地 16 → 15").
std::vector<CString> TerrainBasesReplacements(const gt& tower, const dxxsb& terrain);
void UpdateTerrainBases(gt& tower, const dxxsb& terrain);
// "平地 16、丘陵 13、山地 9": the terrains that have bases; "无" when none has.
CString TerrainBasesText(const TerrainBases& bases);
// "分地形基数（平地 16、丘陵 13）合计 29 基，与基数 30 不符。"; empty when in step.
CString TerrainBasesStaleText(const gt& tower);

// ---- A tower's weight per base
// The weight of one base (单基重量, in tonnes, as the tower form prints it) is that of the tower
// itself: the lines of its components of the type that selects the 杆塔工程 weight column
// (component type code 3), each quantity times its unit weight, without loss, times the
// component's quantity. A tower without such a line gives none, and the weight typed for it
// stands.

// In tonnes; none without a line of a 杆塔工程 component.
std::optional<double> ComponentsBaseWeight(const gt& tower, const TransportTableLookups& lookups);
// Whether the typed weight is the components' (as the form prints both: to three places), or
// the components give none.
bool BaseWeightInStep(const gt& tower, const TransportTableLookups& lookups);
// What the tower form prints: the typed weight while it is in step, else the components' to three
// places.
double PrintedBaseWeight(const gt& tower, const TransportTableLookups& lookups);
// "单基重量 8.9 t，与构件（杆塔工程）的合计 9.5 t 不符。"; empty when in step.
CString BaseWeightStaleText(const gt& tower, const TransportTableLookups& lookups);
// What an update writes over: "杆塔“JG1-21”的单基重量 8.9 t → 9.5 t" while the tower holds one.
std::vector<CString> BaseWeightReplacements(const gt& tower, const TransportTableLookups& lookups);
// The typed weight made the components' (to three places).
void UpdateBaseWeight(gt& tower, const TransportTableLookups& lookups);
// "9.5 t", "9.181 t": tonnes as the form prints them.
CString TonnesText(double tonnes);

// ---- A tower's earthwork and its base count

// Whether the tower's earthwork rows follow its base count (StaleEarthworkBases).
bool TowerEarthworkInStep(const gt& tower);
// What an update would write over: each row of the stale count, "第 1 行“主柱坑”：基数 38 → 40，
// 总方量 3819.76 → 4020.80，施工基面方量 133.00 → 140.00".
std::vector<CString> TowerEarthworkReplacements(const gt& tower);
// Brings the rows of the stale count to the tower's base count.
void UpdateTowerEarthwork(gt& tower);
// "土石方量按 38 基，与基数 40 不符。"; empty when in step.
CString TowerEarthworkStaleText(const gt& tower);
