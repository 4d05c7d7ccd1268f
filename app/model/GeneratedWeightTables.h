// A weight-and-transport table made from material tables ("生成重量计算表": each line's weight
// per work type is the weight of the chosen tables' lines of its transport category, in the
// column of the table's component type), and its group rows from its lines. A stored table does
// not record which material tables it was made from, so the check reads them from the weights it
// holds and compares those with what the generation would make of them now. A check changes
// nothing; an update says first what it would write over that a person may have typed.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CLombDoc;
class TransportTableLookups;
class clb;
class zlyslb;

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
// What an update would write over, one line each: the stored weights it changes, the lines
// (with their material station and distances) it leaves out, the lines without weight a person
// made (WeightlessTypedLines), and the group rows holding a station or a distance whose group it
// leaves without lines.
std::vector<CString> WeightTableReplacements(const zlyslb& table, const WeightTableCheck& check,
                                             const TransportTableLookups& lookups);
// Makes the lines again from the sources, as "生成重量计算表" makes them in its regenerating
// mode, each category keeping the unit, packing coefficient, material station and distances its
// line had.
void UpdateWeightTable(zlyslb& table, const WeightTableCheck& check,
                       const TransportTableLookups& lookups);

// "生成重量计算表" adding material tables to a table that already holds some of them.
// The tables of `chosen` that the table holds (among its sources), in the document's order.
std::vector<clb*> HeldMaterialTables(const WeightTableCheck& check,
                                     const std::vector<clb*>& chosen);
// Adds the chosen tables, those the table holds in place of their weights: the weight column of
// each held table made again from the tables of its component type among the sources and the
// chosen; the other chosen tables added as "追加方式生成" adds them. Every line keeps its
// material station, distances and packing coefficient, and every group row that still has lines
// its station and distances; a line whose weights were all of the held tables and that they no
// longer give goes. The lines are arranged again.
void ReplaceMaterialTables(zlyslb& table, const WeightTableCheck& check,
                           const std::vector<clb*>& chosen, const TransportTableLookups& lookups);
// What that writes over: each weight it changes and each line it drops, as
// WeightTableReplacements says them, the lines without weight a person made, and each group row
// with a station or a distance that no longer has lines.
std::vector<CString> MaterialTablesReplacements(const zlyslb& table, const WeightTableCheck& check,
                                                const std::vector<clb*>& chosen,
                                                const TransportTableLookups& lookups);
// What the regenerating mode throws away that a person typed, one line for each transport line,
// in the table's order: the weights its category's lines hold otherwise than the material tables
// the table was made from (`check`) give them, a unit other than "kg", its material station, its
// distances and a packing coefficient other than its category's ("塔材：杆塔工程重量 400000 kg
// （按材料表是 332655 kg），材料站“石湾材料站”，人力运距 0.60 km"; "钢材（材料表没有这一类材料）：
// 土石方工程重量 1200 kg"); a line without weight as WeightlessTypedLines names it; for a group
// row, whose figures are the sums of its lines, its station and distances ("分组行“金具、绝缘子、
// 零星钢材”：人力运距 0.70 km"). A weight can be typed or left behind by material tables changed
// since: either way the regeneration does not keep it.
std::vector<CString> WeightTableTypedData(const zlyslb& table, const WeightTableCheck& check,
                                          const TransportTableLookups& lookups);
// The lines a person made that an arrangement drops (any generation does): no weight, or weights
// that add up to 0, and neither a station nor a distance, but a category, a unit or a packing
// coefficient typed: "第 3 行“钢材”（没有重量）", in the table's order.
std::vector<CString> WeightlessTypedLines(const zlyslb& table);

// ---- Group rows of weight-and-transport tables (IsGroupRow)

// The first group row that does not hold the sums of its lines, with the figures that differ:
// "分组行“金具、绝缘子、零星钢材”与其各行的合计不符：表中是 429155 kg、442.305 t，各行合计
// 496500 kg、476.716 t（另有 1 个分组行不符）"; empty when every one holds them.
CString GroupRowsStaleText(const zlyslb& table, const TransportTableLookups& lookups);
// Brings the group rows of every weight-and-transport table of the document to the sums of their
// lines (zlyslb::SumGroupRows); the tables changed.
std::vector<zlyslb*> SumGroupRows(CLombDoc& doc, const TransportTableLookups& lookups);

// What the table's view says above it when it no longer matches its material tables (one
// sentence, without the table's name, which the view shows); empty when it matches.
CString WeightTableStaleText(const WeightTableCheck& check);
