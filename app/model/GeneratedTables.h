// The tables the estimate generates from other records, and whether each still matches what it
// was made from:
// - a weight-and-transport table, from material tables ("生成重量计算表": each line's weight per
//   work type is the weight of the chosen tables' lines of its transport category, in the column
//   of the table's component type);
// - a tower's bases per terrain (the tower form's 平地 ... 河网), from its base count split by
//   the terrain proportions;
// - an earthwork table, from towers' earthwork ("生成土石方量表": per tower a caption
//   "===name[n基]的土石方量===" and copies of its items).
// Stored documents do not record what a table was made from, so each check reads it from the
// table itself and compares what is stored with what the generation would make now. A check
// changes nothing; the updates are what the views offer, and each says first what it would
// write over that a person may have typed.
#pragma once

#include "platform/base/CString.h"

#include <array>
#include <vector>

class CLombDoc;
class TransportTableLookups;
class clb;
class dxxsb;
class gt;
class tsfb;
class zlyslb;

// ---- Weight-and-transport tables

// One weight that differs: a transport category's weight of one work type (column 0 to 6, in
// the order 土石方工程 ... 光缆工程), in kilograms.
struct WeightDifference {
    CString category;
    int column = 0;
    int stored = 0;
    int fromSources = 0;
};

struct WeightTableCheck {
    // The material tables the weights were made from: for each work type, of the tables of that
    // component type, those whose weights together come closest to the stored ones (all of them
    // past kMostWeightSources candidates); in the document's order.
    std::vector<clb*> sources;
    // The weights that differ from what the sources give now; none when in step.
    std::vector<WeightDifference> differences;
    bool InStep() const { return differences.empty(); }
};
// Material tables of one component type past this many are taken all together.
constexpr int kMostWeightSources = 12;

// In step when the system tables hold no transport categories: nothing can be made again then.
WeightTableCheck CheckWeightTable(const zlyslb& table, const CLombDoc& doc,
                                  const TransportTableLookups& lookups);
// What an update would write over, one line each: the stored weights it changes and the lines
// (with their material station and distances) it leaves out.
std::vector<CString> WeightTableReplacements(const zlyslb& table, const WeightTableCheck& check,
                                             const TransportTableLookups& lookups);
// Makes the lines again from the sources, as "生成重量计算表" makes them in its regenerating
// mode, each category keeping the packing coefficient, material station and distances its line
// had.
void UpdateWeightTable(zlyslb& table, const WeightTableCheck& check,
                       const TransportTableLookups& lookups);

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

// ---- Earthwork tables

// One tower's block of an earthwork table: its caption row and the rows below it up to the next
// caption or the table's end (a row named like a caption that is one of the tower's items is the
// block's own).
struct EarthworkBlock {
    int caption = 0; // the caption's index in the table's items
    int end = 0;     // one past the block's last row
    CString towerName;
    int bases = 0;          // the base count the caption names
    const gt* tower = nullptr; // the tower it was made from; null when there is none
    bool captionStale = false;
    int missingItems = 0; // the tower's items the block does not hold as they are now
};

struct EarthworkTableCheck {
    std::vector<EarthworkBlock> blocks;
    bool InStep() const;
    // Whether an update changes anything: a block whose tower it no longer matches.
    bool Updatable() const;
};

// A row of the block that is not one of its tower's items as they are now (one typed into the
// table, or one the tower has since dropped) does not make it stale: the table's own rows stay.
EarthworkTableCheck CheckEarthworkTable(const tsfb& table, const CLombDoc& doc);
// What an update would write over: rows replaced by the tower's items as they are now, and
// captions that hold more than a caption does; "第 3 行“主柱坑”".
std::vector<CString> EarthworkTableReplacements(const tsfb& table,
                                                const EarthworkTableCheck& check);
// Makes each stale block again from its tower: its caption anew, and the tower's items where
// the block held them (a row of the same name, or the row in the same place when the block held
// as many), the block's other rows kept where they stood. A block whose tower is gone stays.
void UpdateEarthworkTable(tsfb& table, const EarthworkTableCheck& check);

// ---- The whole estimate

// One sentence for each table or tower of the document that no longer matches what it was made
// from, naming it, the form that prints it and the command that brings it up to date; in the
// order weight-and-transport tables, towers, earthwork tables.
std::vector<CString> StaleGeneratedTables(const CLombDoc& doc,
                                          const TransportTableLookups& lookups);
// The message of the calculation and the printing desk for those sentences (the first
// kStaleInFull in full, then how many more); empty when there are none.
CString StaleGeneratedTablesWarning(const std::vector<CString>& stale);
constexpr size_t kStaleInFull = 5;

// The question an update asks before it writes over the lines given (the first kStaleInFull, then
// how many more).
CString UpdateQuestion(const std::vector<CString>& replaced);

// What a view says above a table that no longer matches (one sentence, without the table's
// name, which the view shows); empty when it matches.
CString WeightTableStaleText(const WeightTableCheck& check);
CString TerrainBasesStaleText(const gt& tower);
CString EarthworkTableStaleText(const EarthworkTableCheck& check);

// The buttons the views offer the updates with.
inline constexpr const char* kUpdateWeightsCommand = "按材料表更新";
inline constexpr const char* kUpdateTerrainBasesCommand = "按地形比例分配";
inline constexpr const char* kUpdateEarthworkCommand = "按杆塔更新";
