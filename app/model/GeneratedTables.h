// The tables the estimate generates from other records, and whether each still matches what it
// was made from:
// - a weight-and-transport table, from material tables ("生成重量计算表": each line's weight per
//   work type is the weight of the chosen tables' lines of its transport category, in the column
//   of the table's component type), and its group rows from its lines;
// - a tower's weight per base (the tower form's 单基重量), from its components;
// - a tower's bases per terrain (the tower form's 平地 ... 河网), from its base count split by
//   the terrain proportions;
// - a tower's earthwork rows, from its base count (their 基数 and the volumes of that many
//   bases);
// - an earthwork table, from towers' earthwork ("生成土石方量表": per tower a caption
//   "===name[n基]的土石方量===" and copies of its items, of the tower's base count).
// Stored documents record little of what a table was made from (an earthwork caption made now
// holds its tower's id), so each check reads it from the table itself and compares what is
// stored with what the generation would make now. A check
// changes nothing; the updates are what the views offer, and each says first what it would
// write over that a person may have typed.
#pragma once

#include "platform/base/CString.h"

#include <array>
#include <optional>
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

// A source whose weights the table holds more than once ("追加方式生成" of a table it held).
struct RepeatedSource {
    clb* table = nullptr;
    int times = 0;       // how many times the table holds its weights
    int differences = 0; // the differences it explains
};

struct WeightTableCheck {
    // The material tables the weights were made from: for each work type, of the tables of that
    // component type, those whose weights together come closest to the stored ones (all of them
    // past kMostWeightSources candidates); in the document's order.
    std::vector<clb*> sources;
    // The weights that differ from what the sources give now; none when in step.
    std::vector<WeightDifference> differences;
    // The sources held more than once: in a work type's column, what the table holds beyond the
    // sources is a whole multiple of one source's weights. In the document's order.
    std::vector<RepeatedSource> repeated;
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

// "生成重量计算表" adding material tables to a table that already holds some of them.
// The tables of `chosen` that the table holds (among its sources), in the document's order.
std::vector<clb*> HeldMaterialTables(const WeightTableCheck& check, const std::vector<clb*>& chosen);
// Adds the chosen tables, those the table holds in place of their weights: the weight column of
// each held table made again from the tables of its component type among the sources and the
// chosen; the other chosen tables added as "追加方式生成" adds them. Every line keeps its
// material station, distances and packing coefficient; the lines are arranged again.
void ReplaceMaterialTables(zlyslb& table, const WeightTableCheck& check,
                           const std::vector<clb*>& chosen, const TransportTableLookups& lookups);
// What that writes over: each weight it changes and each line it drops, as
// WeightTableReplacements says them.
std::vector<CString> MaterialTablesReplacements(const zlyslb& table, const WeightTableCheck& check,
                                                const std::vector<clb*>& chosen,
                                                const TransportTableLookups& lookups);
// What the regenerating mode throws away that a person typed, one line for each transport line:
// its material station, its distances and a packing coefficient other than its category's
// ("塔材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km").
std::vector<CString> WeightTableTypedData(const zlyslb& table, const TransportTableLookups& lookups);

// ---- Group rows of weight-and-transport tables (IsGroupRow)

// The first group row that does not hold the sums of its lines, with the figures that differ:
// "分组行“金具、绝缘子、零星钢材”与其各行的合计不符：表中是 429155 kg、442.305 t，各行合计
// 496500 kg、476.716 t（另有 1 个分组行不符）"; empty when every one holds them.
CString GroupRowsStaleText(const zlyslb& table, const TransportTableLookups& lookups);
// Brings the group rows of every weight-and-transport table of the document to the sums of their
// lines (zlyslb::SumGroupRows); the tables changed.
std::vector<zlyslb*> SumGroupRows(CLombDoc& doc, const TransportTableLookups& lookups);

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

// ---- Earthwork tables

// One tower's block of an earthwork table: its caption row and the rows below it up to the next
// caption or the table's end (a row named like a caption that is one of the tower's items is the
// block's own).
struct EarthworkBlock {
    int caption = 0; // the caption's index in the table's items
    int end = 0;     // one past the block's last row
    CString towerName;
    int bases = 0;          // the base count the caption names
    int towerId = 0;        // the tower's id the caption holds; 0 in a caption made without one
    const gt* tower = nullptr; // the tower it was made from; null when there is none
    bool captionStale = false;
    int missingItems = 0; // the tower's items the block does not hold as they are now
    int repeats = -1;     // the index of the tower's first block when this one repeats it
};

struct EarthworkTableCheck {
    std::vector<EarthworkBlock> blocks;
    bool InStep() const;
    // Whether an update changes anything: a block whose tower it no longer matches.
    bool Updatable() const;
};

// The tower's items are compared as a generation makes them now (EarthworkAtTowerBases): the
// rows' counts and volumes with the tower's base count. A row of the block that is not one of
// its tower's items as they are now (one typed into the table, or one the tower has since
// dropped) does not make it stale: the table's own rows stay. A second block of a tower counts
// its volumes twice and is stale.
EarthworkTableCheck CheckEarthworkTable(const tsfb& table, const CLombDoc& doc);
// What an update would write over: rows replaced by the tower's items as they are now ("第 3
// 行“主柱坑” 将按杆塔“ZM1-24”的土石方改写", or, when only the count and its volumes differ,
// "第 2 行“主柱坑”：基数 38 → 40，总方量 3819.76 → 4020.80"), captions that hold more than a
// caption does, and the further blocks of a tower, which go.
std::vector<CString> EarthworkTableReplacements(const tsfb& table,
                                                const EarthworkTableCheck& check);
// Makes each stale block again from its tower: its caption anew, and the tower's items where
// the block held them (a row of the same name, or the row in the same place when the block held
// as many), the block's other rows kept where they stood; a tower's further blocks are removed.
// A block whose tower is gone stays.
void UpdateEarthworkTable(tsfb& table, const EarthworkTableCheck& check);

// "生成土石方量表" adding towers to a table that already holds some of them.
// The towers of `chosen` the table holds a block of, in the table's order.
std::vector<const gt*> HeldTowers(const EarthworkTableCheck& check,
                                  const std::vector<const gt*>& chosen);
// Makes the blocks of the towers again as an update makes a stale block, and removes their
// further blocks; the other blocks stay as they are.
void RemakeTowerBlocks(tsfb& table, const EarthworkTableCheck& check,
                       const std::vector<const gt*>& towers);
// What that writes over, as EarthworkTableReplacements says it.
std::vector<CString> TowerBlocksReplacements(const tsfb& table, const EarthworkTableCheck& check,
                                             const std::vector<const gt*>& towers);
// What deleting row `row` (an index of the table's items) takes from the earthwork form when the
// row carries volumes of a block whose tower is in the estimate: "第 5 行“主柱坑”是杆塔“ZM2-30”
// （12 基）的土石方量，删去后“土石方工程量计算表”不再打印它的总方量 2081.76 m³", ending
// "；表中将不再有这座杆塔的土石方量" for the block's last such row; empty for any other row.
CString EarthworkRowDeletionText(const tsfb& table, const EarthworkTableCheck& check, int row);
// "杆塔“ZM1-24”（第 1 行起）": the tower and where the table holds its blocks.
CString HeldTowerText(const EarthworkTableCheck& check, const gt& tower);
// What "重量生成数据" throws away that it does not make again from the towers `regenerated`, in
// the table's order: the blocks of the other towers (and of towers no longer in the estimate),
// one line a tower ("杆塔“ZM2-27”的土石方量（第 4 行起）"); rows outside any block; and the rows
// of a regenerated tower's blocks that are not its items as a generation makes them now ("第 3
// 行“主柱坑”"), a row the tower's new base count alone changes being made again. Empty rows
// hold nothing and are not named.
std::vector<CString> EarthworkTableTypedData(const tsfb& table, const EarthworkTableCheck& check,
                                             const std::vector<const gt*>& regenerated);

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

// ---- The whole estimate

// One sentence for each table or tower of the document that no longer matches what it was made
// from, naming it, the form that prints it and the command that brings it up to date; in the
// order weight-and-transport tables (their group rows, then their weights), towers (their weight
// per base, their bases per terrain, then their earthwork), earthwork tables.
std::vector<CString> StaleGeneratedTables(const CLombDoc& doc,
                                          const TransportTableLookups& lookups);
// The message of the calculation and the printing desk for those sentences (the first
// kStaleInFull in full, then how many more); empty when there are none.
CString StaleGeneratedTablesWarning(const std::vector<CString>& stale);
constexpr size_t kStaleInFull = 5;

// The question an update asks before it writes over the lines given (the first kStaleInFull, then
// how many more).
CString UpdateQuestion(const std::vector<CString>& replaced);
// The question a generation asks before it adds records whose part the table already holds
// (named in `held`, the first kStaleInFull, then how many more): "是" replaces that part, and
// writes over the lines of `replaced` when there are any; "否" adds it again; "取消" generates
// nothing. `what` names the records ("杆塔", "材料表") and `part` what the table holds of each
// ("土石方量", "重量").
CString GenerateAgainQuestion(const char* what, const char* part, const std::vector<CString>& held,
                              const std::vector<CString>& replaced);
// The question "重新生成数据" asks before it clears a table holding typed data (the lines of
// `lost`, the first kStaleInFull, then how many more).
CString RegenerateQuestion(const std::vector<CString>& lost);

// What a view says above a table that no longer matches (one sentence, without the table's
// name, which the view shows); empty when it matches.
CString WeightTableStaleText(const WeightTableCheck& check);
CString TerrainBasesStaleText(const gt& tower);
CString EarthworkTableStaleText(const EarthworkTableCheck& check);

// The buttons the views offer the updates with.
inline constexpr const char* kUpdateWeightsCommand = "按材料表更新";
inline constexpr const char* kUpdateTerrainBasesCommand = "按地形比例分配";
inline constexpr const char* kUpdateEarthworkCommand = "按杆塔更新";
inline constexpr const char* kUpdateTowerEarthworkCommand = "按基数更新";
inline constexpr const char* kUpdateBaseWeightCommand = "按构件更新";
