// An earthwork table made from towers' earthwork ("生成土石方量表": per tower a caption
// "===name[n基]的土石方量===" and copies of its items, of the tower's base count). A stored table
// records little of what it was made from: a caption names its tower and base count, and one
// made now holds its tower's id, so a renamed tower stays its block's. The check reads each
// block's tower from its caption and compares the rows with what a generation from that tower
// would make now. A check changes nothing; an update says first what it would write over that a
// person may have typed.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CLombDoc;
class gt;
class tsfb;

// One tower's block of an earthwork table: its caption row and the rows below it up to the next
// caption or the table's end (a row named like a caption that is one of the tower's items is the
// block's own).
struct EarthworkBlock {
    int caption = 0; // the caption's index in the table's items
    int end = 0;     // one past the block's last row
    CString towerName;
    int bases = 0;             // the base count the caption names
    int towerId = 0;           // the tower's id the caption holds; 0 in a caption made without one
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

// What the table's view says above it when it no longer matches its towers (one sentence,
// without the table's name, which the view shows); empty when it matches.
CString EarthworkTableStaleText(const EarthworkTableCheck& check);
