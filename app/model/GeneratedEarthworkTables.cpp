// The table is read into blocks at its captions, and each block's tower found by the id its
// caption holds, else by its name, base count and rows (BlockTower). A block's rows are aligned
// with the tower's items as a generation makes them now by their longest common run (row by row
// in place past kMostAlignedCells); the items it lacks make it stale. A stale block is made again
// by a plan (PlanBlock) that puts each of the tower's items where the block held it and keeps
// every other row where it stood. The tower's items are made once a tower for a check or an
// update (TowerItems).
#include "app/model/GeneratedEarthworkTables.h"

#include "app/model/EarthworkTables.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/GeneratedTablesSupport.h"
#include "app/model/LombDoc.h"
#include "app/model/Towers.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace generatedtables {

constexpr const char* kCaptionStart = "===";
constexpr const char* kCaptionEnd = "基]的土石方量===";

CString CaptionName(const CString& tower, int bases) {
    CString name;
    name.Format("===%s[%d基]的土石方量===", tower.c_str(), bases);
    return name;
}

// The caption "生成土石方量表" puts above a tower's items: every field empty but its name and the
// tower's id.
tsf CaptionItem(const CString& name, int towerId = 0) {
    tsf caption;
    caption.m_strName = name;
    caption.m_nReserved = towerId;
    return caption;
}

// Whether the caption holds its name and a tower's id only: anything more was typed into it.
bool HoldsOnlyCaption(const tsf& caption) {
    return SameItem(caption, CaptionItem(caption.m_strName, caption.m_nReserved));
}

// Whether the caption is the one a generation from the tower makes now; one made before captions
// held their towers' ids holds none.
bool IsCaptionOf(const tsf& caption, const gt& tower) {
    return HoldsOnlyCaption(caption) &&
           caption.m_strName == CaptionName(tower.m_strName, tower.m_nBaseCount) &&
           (caption.m_nReserved == 0 || caption.m_nReserved == tower.m_nId);
}

const gt* TowerOfId(const CLombDoc& doc, int id) {
    for (int i = 0; id != 0 && i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_nId == id)
            return doc.m_arrGt[i];
    return nullptr;
}

// Reads a caption "===name[n基]的土石方量===" (the last "[" ends the tower's name).
bool ReadCaption(const CString& text, CString& tower, int& bases) {
    const std::string name = text.str();
    const std::string start = kCaptionStart, end = kCaptionEnd;
    if (name.size() < start.size() + end.size() + 1 || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::string body = name.substr(start.size(), name.size() - start.size() - end.size());
    const size_t bracket = body.rfind('[');
    if (bracket == std::string::npos || bracket + 1 >= body.size())
        return false;
    const std::string digits = body.substr(bracket + 1);
    if (digits.find_first_not_of("-0123456789") != std::string::npos)
        return false;
    errno = 0;
    char* stop = nullptr;
    const long count = std::strtol(digits.c_str(), &stop, 10);
    if (errno || *stop || count < INT_MIN || count > INT_MAX)
        return false;
    tower = CString(body.substr(0, bracket).c_str());
    bases = int(count);
    return true;
}

const tsf& ItemAt(const tsfb& table, int index) {
    return *table.m_arrTsf[index];
}

using TowerEarthwork = std::vector<tsf>;

// The towers' earthwork as a table made from them holds it (EarthworkAtTowerBases), made once
// for each tower a check or an update reads.
class TowerItems {
public:
    const TowerEarthwork& Of(const gt& tower) {
        const auto [at, added] = m_items.try_emplace(&tower);
        if (added)
            at->second = EarthworkAtTowerBases(tower);
        return at->second;
    }

private:
    std::map<const gt*, TowerEarthwork> m_items;
};

// Longer alignments than this compare the rows in place instead.
constexpr long long kMostAlignedCells = 4'000'000;

// The pairs (row, item) of the longest common run of the block's rows and the tower's items,
// in order: the rows that are the tower's items as they are now.
std::vector<std::pair<int, int>> AlignBlock(const tsfb& table, int first, int end,
                                            const TowerEarthwork& given) {
    const int rows = end - first;
    const int items = int(given.size());
    std::vector<std::pair<int, int>> pairs;
    auto same = [&](int r, int i) { return SameItem(ItemAt(table, first + r), given[size_t(i)]); };
    if (1LL * rows * items > kMostAlignedCells) {
        for (int k = 0; k < std::min(rows, items); ++k)
            if (same(k, k))
                pairs.emplace_back(k, k);
        return pairs;
    }
    std::vector<int> longest(size_t(rows + 1) * size_t(items + 1), 0);
    auto at = [&](int r, int i) -> int& {
        return longest[size_t(r) * size_t(items + 1) + size_t(i)];
    };
    for (int r = rows - 1; r >= 0; --r)
        for (int i = items - 1; i >= 0; --i)
            at(r, i) = same(r, i) ? at(r + 1, i + 1) + 1 : std::max(at(r + 1, i), at(r, i + 1));
    for (int r = 0, i = 0; r < rows && i < items;) {
        if (same(r, i)) {
            pairs.emplace_back(r, i);
            ++r;
            ++i;
        } else if (at(r + 1, i) >= at(r, i + 1)) {
            ++r;
        } else {
            ++i;
        }
    }
    return pairs;
}

bool BlockRowsAreItems(const tsfb& table, int first, int end, const TowerEarthwork& given) {
    if (end - first != int(given.size()))
        return false;
    for (int k = 0; first + k < end; ++k)
        if (!SameItem(ItemAt(table, first + k), given[size_t(k)]))
            return false;
    return true;
}

void CompareBlock(const tsfb& table, EarthworkBlock& block, const TowerEarthwork& given) {
    block.captionStale = !IsCaptionOf(ItemAt(table, block.caption), *block.tower);
    const auto pairs = AlignBlock(table, block.caption + 1, block.end, given);
    block.missingItems = int(given.size()) - int(pairs.size());
}

// Whether the block is what a generation from its tower makes now; a repeated block may be.
bool BlockMatches(const EarthworkBlock& block) {
    return block.tower && !block.captionStale && block.missingItems == 0;
}

bool BlockInStep(const EarthworkBlock& block) {
    return BlockMatches(block) && block.repeats < 0;
}

// The tower a block was made from: the tower of the id its caption holds, unless that tower has
// another name that a caption of the table names (an id that is not this estimate's). Else, of
// the towers of its name one it matches, else one of its base count, else the first, each time
// one that no earlier block was made from before one that was; with none of its name, a tower no
// caption of the table names whose items and base count the block holds (a tower renamed since).
const gt* BlockTower(const tsfb& table, const EarthworkBlock& block, const CLombDoc& doc,
                     const std::vector<CString>& named, const std::vector<const gt*>& taken,
                     TowerItems& items) {
    if (const gt* held = TowerOfId(doc, block.towerId))
        if (held->m_strName == block.towerName ||
            std::find(named.begin(), named.end(), held->m_strName) == named.end())
            return held;
    std::vector<const gt*> ofName;
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_strName == block.towerName)
            ofName.push_back(doc.m_arrGt[i]);
    // The towers not taken first, in the document's order.
    std::stable_partition(ofName.begin(), ofName.end(), [&taken](const gt* tower) {
        return std::find(taken.begin(), taken.end(), tower) == taken.end();
    });
    for (const gt* tower : ofName) {
        EarthworkBlock trial = block;
        trial.tower = tower;
        CompareBlock(table, trial, items.Of(*tower));
        if (BlockMatches(trial))
            return tower;
    }
    for (const gt* tower : ofName)
        if (tower->m_nBaseCount == block.bases)
            return tower;
    if (!ofName.empty())
        return ofName.front();
    for (bool takenToo : {false, true}) {
        for (int i = 0; i < doc.m_arrGt.GetSize(); ++i) {
            const gt* tower = doc.m_arrGt[i];
            const bool isTaken = std::find(taken.begin(), taken.end(), tower) != taken.end();
            if (isTaken != takenToo ||
                std::find(named.begin(), named.end(), tower->m_strName) != named.end() ||
                tower->m_nBaseCount != block.bases || tower->m_arrTsf.GetSize() == 0)
                continue;
            if (BlockRowsAreItems(table, block.caption + 1, block.end, items.Of(*tower)))
                return tower;
        }
    }
    return nullptr;
}

// How a stale block is made again: its rows in their new order, each a kept row of the table
// (row >= 0) or a copy of the tower's item (item >= 0), and the rows written over.
struct BlockStep {
    int row = -1;
    int item = -1;
};
struct BlockPlan {
    std::vector<BlockStep> steps; // after the new caption
    // The rows written over, each with the tower's item that takes its place (-1: the caption).
    std::vector<std::pair<int, int>> replaced;
};

// Between two rows that are the tower's items, the block's other rows give way to the tower's
// items there of their names; between two such rows (not after the last, where rows typed into
// the table are added) as many rows as items of other names give way in place. Every other row
// stays, before the item that follows it.
void PlanSegment(const tsfb& table, const TowerEarthwork& given, int rowFrom, int rowTo,
                 int itemFrom, int itemTo, bool last, BlockPlan& plan) {
    const int items = itemTo - itemFrom;
    std::vector<int> pairedRow(size_t(std::max(items, 0)), -1);
    std::vector<bool> rowPaired(size_t(std::max(rowTo - rowFrom, 0)), false);
    int next = rowFrom;
    for (int k = 0; k < items; ++k) {
        const CString& name = given[size_t(itemFrom + k)].m_strName;
        for (int r = next; r < rowTo; ++r) {
            if (ItemAt(table, r).m_strName == name) {
                pairedRow[size_t(k)] = r;
                rowPaired[size_t(r - rowFrom)] = true;
                next = r + 1;
                break;
            }
        }
    }
    const auto unpairedItems = std::count(pairedRow.begin(), pairedRow.end(), -1);
    const auto unpairedRows = std::count(rowPaired.begin(), rowPaired.end(), false);
    if (!last && unpairedItems == unpairedRows) {
        // In order: an item takes a free row between the rows of its neighbours.
        int low = rowFrom;
        for (int k = 0; k < items; ++k) {
            if (pairedRow[size_t(k)] >= 0) {
                low = pairedRow[size_t(k)] + 1;
                continue;
            }
            int high = rowTo;
            for (int j = k + 1; j < items && high == rowTo; ++j)
                if (pairedRow[size_t(j)] >= 0)
                    high = pairedRow[size_t(j)];
            for (int r = low; r < high; ++r) {
                if (rowPaired[size_t(r - rowFrom)])
                    continue;
                pairedRow[size_t(k)] = r;
                rowPaired[size_t(r - rowFrom)] = true;
                low = r + 1;
                break;
            }
        }
    }
    int row = rowFrom;
    for (int k = 0; k < items; ++k) {
        const int paired = pairedRow[size_t(k)];
        if (paired >= 0) {
            for (; row < paired; ++row)
                plan.steps.push_back({row, -1});
            if (!SameItem(ItemAt(table, paired), given[size_t(itemFrom + k)]))
                plan.replaced.emplace_back(paired, itemFrom + k);
            row = paired + 1;
        }
        plan.steps.push_back({-1, itemFrom + k});
    }
    for (; row < rowTo; ++row)
        plan.steps.push_back({row, -1});
}

BlockPlan PlanBlock(const tsfb& table, const EarthworkBlock& block, const TowerEarthwork& given) {
    BlockPlan plan;
    if (!HoldsOnlyCaption(ItemAt(table, block.caption)))
        plan.replaced.emplace_back(block.caption, -1);
    const int first = block.caption + 1;
    auto pairs = AlignBlock(table, first, block.end, given);
    pairs.emplace_back(block.end - first, int(given.size()));
    int row = 0, item = 0;
    for (const auto& [r, i] : pairs) {
        const bool last = i == int(given.size());
        PlanSegment(table, given, first + row, first + r, item, i, last, plan);
        if (!last)
            plan.steps.push_back({first + r, -1});
        row = r + 1;
        item = i + 1;
    }
    return plan;
}

CString RowText(const tsfb& table, int row) {
    return CString(crt::Format("第 %d 行“%s”", row + 1, ItemAt(table, row).m_strName.c_str()));
}

// What making the block again writes over: its rows the tower's items take the place of.
std::vector<CString> BlockReplacements(const tsfb& table, const EarthworkBlock& block,
                                       const TowerEarthwork& given) {
    const BlockPlan plan = PlanBlock(table, block, given);
    std::vector<CString> replaced;
    for (const auto& [row, item] : plan.replaced) {
        const tsf& held = ItemAt(table, row);
        if (item < 0 || !DifferInCountAlone(held, given[size_t(item)])) {
            replaced.push_back(RowText(table, row) + " 将按杆塔" +
                               InQuotes(block.tower->m_strName) + "的土石方改写");
            continue;
        }
        // A row whose shown figures stay is no change to name.
        if (const CString figures = BasesChangeText(held, given[size_t(item)]); !figures.IsEmpty())
            replaced.push_back(RowText(table, row) + "：" + figures);
    }
    return replaced;
}

// "第 1、13 行起": where each block of the tower begins (of a tower gone, each block of the
// name its caption gives).
CString BlockRowsText(const EarthworkTableCheck& check, const gt* tower,
                      const CString& goneName = CString()) {
    std::string rows;
    for (const EarthworkBlock& block : check.blocks) {
        if (block.tower != tower || (!tower && block.towerName != goneName))
            continue;
        rows += rows.empty() ? "第 " : "、";
        rows += std::to_string(block.caption + 1);
    }
    return CString(rows + " 行起");
}

// "杆塔“ZM1-24”的土石方量在表中有 2 份（第 1、13 行起），方量重复计算".
CString RepeatText(const EarthworkTableCheck& check, const gt& tower) {
    const auto copies =
        std::count_if(check.blocks.begin(), check.blocks.end(),
                      [&tower](const EarthworkBlock& each) { return each.tower == &tower; });
    return CString(crt::Format("杆塔“%s”的土石方量在表中有 %td 份（%s），方量重复计算",
                               tower.m_strName.c_str(), copies,
                               BlockRowsText(check, &tower).c_str()));
}

bool HasRepeats(const EarthworkTableCheck& check, const gt* tower) {
    return tower && std::any_of(check.blocks.begin(), check.blocks.end(),
                                [tower](const EarthworkBlock& each) {
                                    return each.tower == tower && each.repeats >= 0;
                                });
}

CString BlockDifference(const EarthworkBlock& block) {
    if (!block.tower)
        return CString("杆塔") + InQuotes(block.towerName) + "已不在本预算中";
    const gt& tower = *block.tower;
    if (tower.m_strName != block.towerName)
        return CString("杆塔") + InQuotes(block.towerName) + "已改名为" + InQuotes(tower.m_strName);
    if (tower.m_nBaseCount != block.bases)
        return CString(crt::Format("杆塔“%s”现为 %d 基，表中按 %d 基", tower.m_strName.c_str(),
                                   tower.m_nBaseCount, block.bases));
    if (block.missingItems > 0)
        return CString(crt::Format("杆塔“%s”有 %d 项土石方与表中不同", tower.m_strName.c_str(),
                                   block.missingItems));
    return CString("杆塔") + InQuotes(tower.m_strName) + "的标题行与生成的不同";
}

CString EarthworkDifference(const EarthworkTableCheck& check) {
    const EarthworkBlock* first = nullptr;
    std::vector<const void*> towers; // a tower gone counts each of its blocks
    for (const EarthworkBlock& block : check.blocks) {
        if (BlockInStep(block))
            continue;
        if (!first)
            first = &block;
        const void* key = block.tower ? static_cast<const void*>(block.tower) : &block;
        if (std::find(towers.begin(), towers.end(), key) == towers.end())
            towers.push_back(key);
    }
    CString text;
    if (first->repeats >= 0)
        text = RepeatText(check, *first->tower);
    else if (HasRepeats(check, first->tower))
        text = BlockDifference(*first) + "；" + RepeatText(check, *first->tower);
    else
        text = BlockDifference(*first);
    return text + MoreText(towers.size() - 1, "座杆塔不符");
}

// Which towers' blocks a remaking takes: a stale block of a chosen tower is made again, and every
// further block of one removed.
using ChosenTowers = std::function<bool(const gt*)>;

std::vector<CString> BlocksReplacements(const tsfb& table, const EarthworkTableCheck& check,
                                        const ChosenTowers& chosen) {
    TowerItems items;
    std::vector<CString> replaced;
    for (const EarthworkBlock& block : check.blocks) {
        if (!block.tower || !chosen(block.tower))
            continue;
        if (block.repeats >= 0) {
            replaced.push_back(CString(
                crt::Format("第 %d 行起杆塔“%s”的又一份土石方量（%d 行）将删去", block.caption + 1,
                            block.tower->m_strName.c_str(), block.end - block.caption)));
            continue;
        }
        if (BlockMatches(block))
            continue;
        for (CString& row : BlockReplacements(table, block, items.Of(*block.tower)))
            replaced.push_back(std::move(row));
    }
    return replaced;
}

void RemakeBlocks(tsfb& table, const EarthworkTableCheck& check, const ChosenTowers& chosen) {
    if (check.blocks.empty())
        return;
    TowerItems items;
    std::vector<tsf*> made;
    std::vector<tsf*> dropped;
    for (int row = 0; row < check.blocks.front().caption; ++row)
        made.push_back(table.m_arrTsf[row]);
    for (const EarthworkBlock& block : check.blocks) {
        if (!block.tower || !chosen(block.tower) || BlockInStep(block)) {
            for (int row = block.caption; row < block.end; ++row)
                made.push_back(table.m_arrTsf[row]);
            continue;
        }
        if (block.repeats >= 0) {
            for (int row = block.caption; row < block.end; ++row)
                dropped.push_back(table.m_arrTsf[row]);
            continue;
        }
        const gt& tower = *block.tower;
        const TowerEarthwork& given = items.Of(tower);
        const BlockPlan plan = PlanBlock(table, block, given);
        made.push_back(
            new tsf(CaptionItem(CaptionName(tower.m_strName, tower.m_nBaseCount), tower.m_nId)));
        dropped.push_back(table.m_arrTsf[block.caption]);
        std::vector<bool> keptRow(size_t(block.end), false);
        for (const BlockStep& step : plan.steps) {
            if (step.row >= 0) {
                keptRow[size_t(step.row)] = true;
                made.push_back(table.m_arrTsf[step.row]);
            } else {
                made.push_back(new tsf(given[size_t(step.item)]));
            }
        }
        for (int row = block.caption + 1; row < block.end; ++row)
            if (!keptRow[size_t(row)])
                dropped.push_back(table.m_arrTsf[row]);
    }
    table.m_arrTsf.RemoveAll();
    for (tsf* item : made)
        table.m_arrTsf.Add(item);
    for (tsf* item : dropped)
        delete item;
}

} // namespace generatedtables

// ---- Earthwork tables

bool EarthworkTableCheck::InStep() const {
    using namespace generatedtables;
    return std::all_of(blocks.begin(), blocks.end(), BlockInStep);
}

bool EarthworkTableCheck::Updatable() const {
    using namespace generatedtables;
    return std::any_of(blocks.begin(), blocks.end(), [](const EarthworkBlock& block) {
        return block.tower && !BlockInStep(block);
    });
}

EarthworkTableCheck CheckEarthworkTable(const tsfb& table, const CLombDoc& doc) {
    using namespace generatedtables;
    EarthworkTableCheck check;
    TowerItems items;
    std::vector<CString> named;
    for (int i = 0; i < table.m_arrTsf.GetSize(); ++i) {
        CString tower;
        int bases = 0;
        if (ReadCaption(ItemAt(table, i).m_strName, tower, bases))
            named.push_back(tower);
    }
    std::vector<const gt*> taken; // the towers of the blocks before the open one
    for (int i = 0; i < table.m_arrTsf.GetSize(); ++i) {
        EarthworkBlock block;
        if (!ReadCaption(ItemAt(table, i).m_strName, block.towerName, block.bases))
            continue;
        block.towerId = ItemAt(table, i).m_nReserved;
        if (!check.blocks.empty()) {
            // A row named like a caption that is one of the open block's tower's items is its row.
            EarthworkBlock& open = check.blocks.back();
            open.end = i;
            open.tower = BlockTower(table, open, doc, named, taken, items);
            if (open.tower) {
                const TowerEarthwork& given = items.Of(*open.tower);
                if (std::any_of(given.begin(), given.end(),
                                [&](const tsf& item) { return SameItem(item, ItemAt(table, i)); }))
                    continue;
                taken.push_back(open.tower);
            }
        }
        block.caption = i;
        check.blocks.push_back(block);
    }
    if (!check.blocks.empty()) {
        EarthworkBlock& last = check.blocks.back();
        last.end = table.m_arrTsf.GetSize();
        last.tower = BlockTower(table, last, doc, named, taken, items);
    }
    for (size_t b = 0; b < check.blocks.size(); ++b) {
        EarthworkBlock& block = check.blocks[b];
        if (!block.tower)
            continue;
        CompareBlock(table, block, items.Of(*block.tower));
        for (size_t earlier = 0; earlier < b && block.repeats < 0; ++earlier)
            if (check.blocks[earlier].tower == block.tower)
                block.repeats = int(earlier);
    }
    return check;
}

std::vector<CString> EarthworkTableReplacements(const tsfb& table,
                                                const EarthworkTableCheck& check) {
    return generatedtables::BlocksReplacements(table, check, [](const gt*) { return true; });
}

void UpdateEarthworkTable(tsfb& table, const EarthworkTableCheck& check) {
    generatedtables::RemakeBlocks(table, check, [](const gt*) { return true; });
}

std::vector<const gt*> HeldTowers(const EarthworkTableCheck& check,
                                  const std::vector<const gt*>& chosen) {
    std::vector<const gt*> held;
    for (const EarthworkBlock& block : check.blocks)
        if (block.tower && block.repeats < 0 &&
            std::find(chosen.begin(), chosen.end(), block.tower) != chosen.end())
            held.push_back(block.tower);
    return held;
}

void RemakeTowerBlocks(tsfb& table, const EarthworkTableCheck& check,
                       const std::vector<const gt*>& towers) {
    generatedtables::RemakeBlocks(table, check, [&towers](const gt* tower) {
        return std::find(towers.begin(), towers.end(), tower) != towers.end();
    });
}

std::vector<CString> TowerBlocksReplacements(const tsfb& table, const EarthworkTableCheck& check,
                                             const std::vector<const gt*>& towers) {
    return generatedtables::BlocksReplacements(table, check, [&towers](const gt* tower) {
        return std::find(towers.begin(), towers.end(), tower) != towers.end();
    });
}

namespace generatedtables {

bool CarriesVolume(const tsf& row) {
    return row.m_fTotalVolume != 0 || row.m_fPeakVolume != 0;
}

} // namespace generatedtables

CString EarthworkRowDeletionText(const tsfb& table, const EarthworkTableCheck& check, int row) {
    using namespace generatedtables;
    if (row < 0 || row >= table.m_arrTsf.GetSize() || !CarriesVolume(ItemAt(table, row)))
        return CString();
    const auto block =
        std::find_if(check.blocks.begin(), check.blocks.end(), [row](const EarthworkBlock& each) {
            return row > each.caption && row < each.end;
        });
    if (block == check.blocks.end() || !block->tower)
        return CString();
    const tsf& item = ItemAt(table, row);
    std::string volumes;
    if (item.m_fTotalVolume != 0)
        volumes = crt::Format("总方量 %.2f m³", double(item.m_fTotalVolume));
    if (item.m_fPeakVolume != 0)
        volumes += (volumes.empty() ? "" : "、") +
                   crt::Format("施工基面方量 %.2f m³", double(item.m_fPeakVolume));
    // Whether another row of the tower's blocks still carries volumes.
    bool othersLeft = false;
    for (const EarthworkBlock& each : check.blocks)
        for (int r = each.caption + 1; each.tower == block->tower && r < each.end && !othersLeft;
             ++r)
            othersLeft = r != row && CarriesVolume(ItemAt(table, r));
    return RowText(table, row) + "是杆塔" + InQuotes(block->tower->m_strName) +
           CString(crt::Format("（%d 基）的土石方量，删去后“土石方工程量计算表”不再打印它的",
                               item.m_nBaseCount)) +
           CString(volumes) +
           (othersLeft ? CString() : CString("；表中将不再有这座杆塔的土石方量"));
}

CString HeldTowerText(const EarthworkTableCheck& check, const gt& tower) {
    using namespace generatedtables;
    return "杆塔" + InQuotes(tower.m_strName) + "（" + BlockRowsText(check, &tower) + "）";
}

namespace generatedtables {

// The rows of the block below its caption that a generation from its tower does not make again:
// those that are not the tower's items as it makes them now, less the rows of the tower's former
// base count (the count the caption names) that differ from an item left over only by the count
// and its volumes.
std::vector<int> RowsNotRemade(const tsfb& table, const EarthworkBlock& block,
                               const TowerEarthwork& given) {
    const bool recountable = block.tower->m_nBaseCount != block.bases;
    const int first = block.caption + 1;
    const auto pairs = AlignBlock(table, first, block.end, given);
    std::vector<bool> rowPaired(size_t(block.end - first), false);
    std::vector<bool> itemPaired(given.size(), false);
    for (const auto& [r, i] : pairs) {
        rowPaired[size_t(r)] = true;
        itemPaired[size_t(i)] = true;
    }
    std::vector<int> rows;
    for (int r = 0; first + r < block.end; ++r) {
        if (rowPaired[size_t(r)])
            continue;
        const tsf& held = ItemAt(table, first + r);
        bool recounted = false;
        const bool ofFormerCount = recountable && held.m_nBaseCount == block.bases;
        for (size_t i = 0; ofFormerCount && i < given.size() && !recounted; ++i) {
            if (itemPaired[i] || !DifferInCountAlone(held, given[i]))
                continue;
            itemPaired[i] = true;
            recounted = true;
        }
        if (!recounted)
            rows.push_back(first + r);
    }
    return rows;
}

// "杆塔“ZM2-27”的土石方量（第 4、13 行起）": every block of the block's tower (of its caption's
// name when the tower is gone).
CString DroppedTowerText(const EarthworkTableCheck& check, const EarthworkBlock& block) {
    const CString& name = block.tower ? block.tower->m_strName : block.towerName;
    return "杆塔" + InQuotes(name) + "的土石方量（" +
           BlockRowsText(check, block.tower, block.towerName) + "）";
}

} // namespace generatedtables

std::vector<CString> EarthworkTableTypedData(const tsfb& table, const EarthworkTableCheck& check,
                                             const std::vector<const gt*>& regenerated) {
    using namespace generatedtables;
    std::vector<CString> lost;
    const tsf empty;
    auto typedRow = [&](int row) {
        if (!SameItem(ItemAt(table, row), empty))
            lost.push_back(RowText(table, row));
    };
    const int firstCaption =
        check.blocks.empty() ? table.m_arrTsf.GetSize() : check.blocks.front().caption;
    for (int row = 0; row < firstCaption; ++row)
        typedRow(row);
    TowerItems items;
    for (size_t b = 0; b < check.blocks.size(); ++b) {
        const EarthworkBlock& block = check.blocks[b];
        const bool remade = block.tower && std::find(regenerated.begin(), regenerated.end(),
                                                     block.tower) != regenerated.end();
        if (!remade) {
            // A tower's blocks are named once, where the first of them begins.
            const bool named =
                std::any_of(check.blocks.begin(), check.blocks.begin() + std::ptrdiff_t(b),
                            [&block](const EarthworkBlock& earlier) {
                                return earlier.tower == block.tower &&
                                       (block.tower || earlier.towerName == block.towerName);
                            });
            if (!named)
                lost.push_back(DroppedTowerText(check, block));
            continue;
        }
        // A caption holds its name and its tower only; anything more was typed into it.
        if (!HoldsOnlyCaption(ItemAt(table, block.caption)))
            lost.push_back(RowText(table, block.caption));
        for (int row : RowsNotRemade(table, block, items.Of(*block.tower)))
            typedRow(row);
    }
    return lost;
}

CString EarthworkTableStaleText(const EarthworkTableCheck& check) {
    using namespace generatedtables;
    if (check.InStep())
        return CString();
    return "本表与杆塔的土石方不符：" + EarthworkDifference(check) + "。";
}
