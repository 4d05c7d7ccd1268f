#include "app/model/GeneratedTables.h"

#include "app/model/EarthworkTables.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/MoneyMath.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

// The helpers' names are this file's own in a batch of the library's sources.
namespace generatedtables {

using model::AddClamped;

// ---- Weights

constexpr int kWorkTypes = 7;
constexpr const char* kWorkTypeNames[kWorkTypes] = {"土石方工程", "基础工程", "杆塔工程", "架线工程",
                                                    "附件工程",   "电缆工程", "光缆工程"};
using Weights = std::array<int, kWorkTypes>;

// Weights per transport category, in the order the categories are first met.
using CategoryWeights = std::vector<std::pair<CString, Weights>>;

Weights& WeightsOf(CategoryWeights& weights, const CString& category) {
    for (auto& [name, values] : weights)
        if (name == category)
            return values;
    weights.emplace_back(category, Weights{});
    return weights.back().second;
}

const Weights* FindWeights(const CategoryWeights& weights, const CString& category) {
    for (const auto& [name, values] : weights)
        if (name == category)
            return &values;
    return nullptr;
}

bool AnyWeight(const Weights& weights) {
    return std::any_of(weights.begin(), weights.end(), [](int w) { return w != 0; });
}

// Whether the line holds a material station or a distance: what a person types into a line and
// no material table gives.
bool HoldsTransport(const ysl& line) {
    return !line.m_strStation.IsEmpty() || line.m_fManpowerDistance != 0 ||
           line.m_fTruckDistance != 0 || line.m_fTractorDistance != 0 || line.m_fShipDistance != 0;
}

int TotalOf(const Weights& weights) {
    int total = 0;
    for (int w : weights)
        total = AddClamped(total, w);
    return total;
}

// What the table holds: the lines with a weight (group captions carry none), the lines of one
// category summed.
CategoryWeights StoredWeights(const zlyslb& table) {
    CategoryWeights stored;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        if (!AnyWeight(line.m_nWeights))
            continue;
        Weights& sum = WeightsOf(stored, line.m_strCategory);
        for (int c = 0; c < kWorkTypes; ++c)
            sum[size_t(c)] = AddClamped(sum[size_t(c)], line.m_nWeights[size_t(c)]);
    }
    return stored;
}

// One material table's lines as the generation adds them: each line's transport category and
// weight, in the column of the table's component type.
struct TableWeights {
    clb* table = nullptr;
    int column = -1; // -1: its component type selects no column
    std::vector<std::pair<CString, int>> weights;
};

// The weight column of the table's component type; -1 when it selects none.
int ColumnOf(const clb& source, const TransportTableLookups& lookups) {
    const int code = lookups.GetComponentTypeCode(source.m_strCategory);
    return code >= 1 && code <= kWorkTypes ? code - 1 : -1;
}

TableWeights WeighTable(clb& table, const TransportTableLookups& lookups) {
    TableWeights weighed;
    weighed.table = &table;
    weighed.column = ColumnOf(table, lookups);
    if (weighed.column < 0)
        return weighed;
    for (int i = 0; i < table.m_arrZzcl.GetSize(); ++i) {
        const zzcl& line = *table.m_arrZzcl[i];
        weighed.weights.emplace_back(lookups.GetTransportCategoryName(line.m_nTransportCategory),
                                     line.Weight());
    }
    return weighed;
}

// What "生成重量计算表" makes of the tables in its regenerating mode: a line per transport
// category of the system tables, then those the tables' lines name, the weights of each table in
// its column, line by line; the arrangement then drops every line whose total weight is 0.
CategoryWeights GeneratedWeights(const std::vector<const TableWeights*>& sources,
                                 const TransportTableLookups& lookups) {
    CategoryWeights made;
    for (int i = 0; i < lookups.GetTransportCategoryCount(); ++i)
        WeightsOf(made, lookups.GetTransportCategoryKey(i));
    for (const TableWeights* source : sources) {
        for (const auto& [category, weight] : source->weights) {
            Weights& line = WeightsOf(made, category);
            line[size_t(source->column)] = AddClamped(line[size_t(source->column)], weight);
        }
    }
    std::erase_if(made, [](const auto& line) { return TotalOf(line.second) == 0; });
    return made;
}

// The tables of the column's component type whose weights together come closest to the stored
// weights of the column (the sum of the differences per category); the most tables on a tie.
std::vector<const TableWeights*> ColumnSources(const CategoryWeights& stored,
                                               const std::vector<const TableWeights*>& candidates,
                                               int column) {
    bool storedAny = false;
    for (const auto& [category, weights] : stored)
        storedAny = storedAny || weights[size_t(column)] != 0;
    if (candidates.empty())
        return {};
    if (candidates.size() > size_t(kMostWeightSources))
        return storedAny ? candidates : std::vector<const TableWeights*>{};

    // Every category either side by its index: the stored weights and each candidate's.
    std::map<std::string, size_t> index;
    std::vector<long long> target;
    auto indexOf = [&](const CString& category) {
        const auto [found, added] = index.try_emplace(category.str(), target.size());
        if (added)
            target.push_back(0);
        return found->second;
    };
    for (const auto& [category, weights] : stored)
        target[indexOf(category)] += weights[size_t(column)];
    // Each candidate's weight per category, its lines of one category summed once.
    std::vector<std::vector<std::pair<size_t, long long>>> given(candidates.size());
    for (size_t c = 0; c < candidates.size(); ++c) {
        std::map<size_t, long long> sums;
        for (const auto& [category, weight] : candidates[c]->weights)
            sums[indexOf(category)] += weight;
        given[c].assign(sums.begin(), sums.end());
    }

    unsigned best = 0;
    long long bestDistance = LLONG_MAX;
    std::vector<long long> sum(target.size());
    for (unsigned mask = 0; mask < (1u << candidates.size()); ++mask) {
        std::fill(sum.begin(), sum.end(), 0);
        for (size_t c = 0; c < candidates.size(); ++c)
            if (mask & (1u << c))
                for (const auto& [at, weight] : given[c])
                    sum[at] += weight;
        long long distance = 0;
        for (size_t k = 0; k < target.size(); ++k)
            distance += std::llabs(sum[k] - target[k]);
        if (distance < bestDistance ||
            (distance == bestDistance && std::popcount(mask) > std::popcount(best))) {
            best = mask;
            bestDistance = distance;
        }
    }
    std::vector<const TableWeights*> chosen;
    for (size_t c = 0; c < candidates.size(); ++c)
        if (best & (1u << c))
            chosen.push_back(candidates[c]);
    return chosen;
}

// Whether the differences of a column are a whole multiple (twice or more held in all) of one
// source's weights there: that source is held more than once.
void FindRepeatedSources(const std::vector<const TableWeights*>& sources, WeightTableCheck& check) {
    for (const TableWeights* source : sources) {
        std::map<std::string, long long> given;
        for (const auto& [category, weight] : source->weights)
            given[category.str()] += weight;
        std::erase_if(given, [](const auto& each) { return each.second == 0; });
        if (given.empty())
            continue;
        long long times = 0;
        int explained = 0;
        bool whole = true;
        std::set<std::string> seen;
        for (const WeightDifference& d : check.differences) {
            if (d.column != source->column)
                continue;
            const auto at = given.find(d.category.str());
            const long long beyond = static_cast<long long>(d.stored) - d.fromSources;
            if (at == given.end() || beyond % at->second != 0 || beyond / at->second < 1 ||
                (times && beyond / at->second != times)) {
                whole = false;
                break;
            }
            times = beyond / at->second;
            seen.insert(at->first);
            ++explained;
        }
        // Every category of the source holds the same multiple beyond it.
        if (!whole || times < 1 || seen.size() != given.size() || times >= INT_MAX)
            continue;
        check.repeated.push_back({source->table, int(times + 1), explained});
    }
}

// ---- Texts

CString InQuotes(const CString& text) {
    return CString("“") + text + "”";
}

CString WeightText(int kilograms) {
    return CString(crt::Format("%d kg", kilograms));
}

CString DifferenceText(const WeightDifference& d) {
    const CString place = d.category + "的" + kWorkTypeNames[d.column] + "重量";
    if (d.stored == 0)
        return place + "表中没有，按材料表是 " + WeightText(d.fromSources);
    if (d.fromSources == 0)
        return place + "表中是 " + WeightText(d.stored) + "，材料表中没有";
    return place + "表中是 " + WeightText(d.stored) + "，按材料表是 " + WeightText(d.fromSources);
}

CString MoreText(size_t more, const char* what) {
    return more ? CString(crt::Format("（另有 %zu %s）", more, what)) : CString();
}

// How the weights differ: a source held more than once by its name ("材料表“塔材”的重量在表中有 2
// 份，重量重复计算"), else the first weight that differs; then how many more differences there are.
CString WeightsDifferenceText(const WeightTableCheck& check) {
    if (check.repeated.empty())
        return DifferenceText(check.differences.front()) +
               MoreText(check.differences.size() - 1, "处不同");
    std::string text;
    size_t explained = 0;
    for (const RepeatedSource& each : check.repeated) {
        text += text.empty() ? "" : "；";
        text += crt::Format("材料表“%s”的重量在表中有 %d 份，重量重复计算",
                            each.table->m_strName.c_str(), each.times);
        explained += size_t(each.differences);
    }
    return CString(std::move(text)) +
           MoreText(check.differences.size() - std::min(explained, check.differences.size()),
                    "处不同");
}

// ---- Earthwork

constexpr const char* kCaptionStart = "===";
constexpr const char* kCaptionEnd = "基]的土石方量===";

// Whether the item is a copy of the other: every field the same, numbers to the bit (a copy of
// a figure that is not a number is the same figure).
bool SameItem(const tsf& a, const tsf& b) {
    auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    auto figures = [&bits](const tsf& item) {
        return std::array<std::uint32_t, 8>{bits(item.m_fLength),      bits(item.m_fWidth),
                                            bits(item.m_fHeight),      bits(item.m_fPitVolume),
                                            bits(item.m_fRampVolume),  bits(item.m_fBaseVolume),
                                            bits(item.m_fPeakVolume),  bits(item.m_fTotalVolume)};
    };
    return a.m_strCalcType == b.m_strCalcType && a.m_strVolumeType == b.m_strVolumeType &&
           a.m_nReserved == b.m_nReserved && a.m_strName == b.m_strName &&
           a.m_strSoil == b.m_strSoil && a.m_nPitsPerBase == b.m_nPitsPerBase &&
           a.m_nBaseCount == b.m_nBaseCount && figures(a) == figures(b);
}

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

// Whether the rows differ in nothing but the count and the volumes that follow it (base count,
// total and peak volume), and in one of those.
bool DifferInCountAlone(const tsf& held, const tsf& given) {
    tsf same = held;
    same.m_nBaseCount = given.m_nBaseCount;
    same.m_fTotalVolume = given.m_fTotalVolume;
    same.m_fPeakVolume = given.m_fPeakVolume;
    return SameItem(same, given) && !SameItem(held, given);
}

// The figures of such rows that differ as the grid shows them: "基数 38 → 40，总方量 3819.76 →
// 4020.80", "施工基面方量 133.00 → 140.00"; empty when none shows a change.
CString BasesChangeText(const tsf& held, const tsf& given) {
    std::vector<std::string> changes;
    if (held.m_nBaseCount != given.m_nBaseCount)
        changes.push_back(crt::Format("基数 %d → %d", held.m_nBaseCount, given.m_nBaseCount));
    auto figure = [&changes](const char* caption, float from, float to) {
        const std::string before = crt::Format("%.2f", double(from));
        const std::string after = crt::Format("%.2f", double(to));
        if (before != after)
            changes.push_back(crt::Format("%s %s → %s", caption, before.c_str(), after.c_str()));
    };
    figure("总方量", held.m_fTotalVolume, given.m_fTotalVolume);
    figure("施工基面方量", held.m_fPeakVolume, given.m_fPeakVolume);
    std::string text;
    for (const std::string& change : changes)
        text += (text.empty() ? "" : "，") + change;
    return CString(std::move(text));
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
    const auto copies = std::count_if(check.blocks.begin(), check.blocks.end(),
                                      [&tower](const EarthworkBlock& each) { return each.tower == &tower; });
    return CString(crt::Format("杆塔“%s”的土石方量在表中有 %td 份（%s），方量重复计算",
                               tower.m_strName.c_str(), copies, BlockRowsText(check, &tower).c_str()));
}

bool HasRepeats(const EarthworkTableCheck& check, const gt* tower) {
    return tower && std::any_of(check.blocks.begin(), check.blocks.end(), [tower](const EarthworkBlock& each) {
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

// The first block that no longer matches its tower, and how many more there are.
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
            replaced.push_back(CString(crt::Format("第 %d 行起杆塔“%s”的又一份土石方量（%d 行）将删去",
                                                   block.caption + 1, block.tower->m_strName.c_str(),
                                                   block.end - block.caption)));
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

// ---- Terrain

const dxxs* TowerTerrainRow(const dxxsb& terrain) {
    for (int i = 0; i < terrain.m_arrDxxs.GetSize(); ++i) {
        CString name = terrain.m_arrDxxs[i]->m_strName;
        if (name.Trim() == "杆塔工程")
            return terrain.m_arrDxxs[i];
    }
    return terrain.m_arrDxxs.GetSize() ? terrain.m_arrDxxs[0] : nullptr;
}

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

// ---- Weight-and-transport tables

WeightTableCheck CheckWeightTable(const zlyslb& table, const CLombDoc& doc,
                                  const TransportTableLookups& lookups) {
    using namespace generatedtables;
    // Without the system tables' transport categories no weight can be made again.
    if (lookups.GetTransportCategoryCount() == 0)
        return WeightTableCheck();
    const CategoryWeights stored = StoredWeights(table);
    std::vector<TableWeights> weighed;
    for (int i = 0; i < doc.m_arrClb.GetSize(); ++i)
        weighed.push_back(WeighTable(*doc.m_arrClb[i], lookups));

    std::vector<bool> chosen(weighed.size(), false);
    for (int column = 0; column < kWorkTypes; ++column) {
        std::vector<const TableWeights*> candidates;
        for (const TableWeights& each : weighed)
            if (each.column == column)
                candidates.push_back(&each);
        for (const TableWeights* source : ColumnSources(stored, candidates, column))
            chosen[size_t(source - weighed.data())] = true;
    }
    WeightTableCheck check;
    std::vector<const TableWeights*> sources;
    for (size_t i = 0; i < weighed.size(); ++i) {
        if (!chosen[i])
            continue;
        sources.push_back(&weighed[i]);
        check.sources.push_back(weighed[i].table);
    }

    const CategoryWeights made = GeneratedWeights(sources, lookups);
    auto compare = [&check](const CString& category, const Weights& held, const Weights& given) {
        for (int c = 0; c < kWorkTypes; ++c)
            if (held[size_t(c)] != given[size_t(c)])
                check.differences.push_back({category, c, held[size_t(c)], given[size_t(c)]});
    };
    for (const auto& [category, weights] : stored) {
        const Weights* given = FindWeights(made, category);
        compare(category, weights, given ? *given : Weights{});
    }
    for (const auto& [category, weights] : made)
        if (!FindWeights(stored, category))
            compare(category, Weights{}, weights);
    FindRepeatedSources(sources, check);
    return check;
}

std::vector<CString> WeightTableReplacements(const zlyslb& table, const WeightTableCheck& check,
                                             const TransportTableLookups& lookups) {
    using namespace generatedtables;
    std::vector<const TableWeights*> sources;
    std::vector<TableWeights> weighed;
    weighed.reserve(check.sources.size());
    for (clb* source : check.sources)
        weighed.push_back(WeighTable(*source, lookups));
    for (const TableWeights& each : weighed)
        sources.push_back(&each);
    const CategoryWeights made = GeneratedWeights(sources, lookups);

    std::vector<CString> replaced;
    std::vector<CString> leaving;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        // A group row is made again with its lines.
        const bool held = (AnyWeight(line.m_nWeights) || HoldsTransport(line)) && !IsGroupRow(line);
        if (held && !FindWeights(made, line.m_strCategory) &&
            std::find(leaving.begin(), leaving.end(), line.m_strCategory) == leaving.end())
            leaving.push_back(line.m_strCategory);
    }
    for (const WeightDifference& d : check.differences) {
        if (d.stored == 0 || std::find(leaving.begin(), leaving.end(), d.category) != leaving.end())
            continue;
        replaced.push_back(d.category + "的" + kWorkTypeNames[d.column] + "重量 " +
                           WeightText(d.stored) + " → " + WeightText(d.fromSources));
    }
    for (const CString& category : leaving)
        replaced.push_back(InQuotes(category) + "一行（材料表没有这一类材料）将删去");
    return replaced;
}

void UpdateWeightTable(zlyslb& table, const WeightTableCheck& check,
                       const TransportTableLookups& lookups) {
    using namespace generatedtables;
    // What each category's line holds that the material tables do not give.
    struct Kept {
        CString category;
        CString station;
        float packing = 1.0f;
        std::array<float, 4> distances{};
    };
    std::vector<Kept> kept;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        const bool caption = !AnyWeight(line.m_nWeights) && !HoldsTransport(line);
        if (caption || std::any_of(kept.begin(), kept.end(),
                                   [&](const Kept& k) { return k.category == line.m_strCategory; }))
            continue;
        kept.push_back({line.m_strCategory, line.m_strStation, line.m_fPackingCoef,
                        {line.m_fManpowerDistance, line.m_fTruckDistance, line.m_fTractorDistance,
                         line.m_fShipDistance}});
    }
    auto keptOf = [&kept](const ysl& line) -> const Kept* {
        for (const Kept& k : kept)
            if (k.category == line.m_strCategory)
                return &k;
        return nullptr;
    };

    table.ResetLines(lookups);
    for (clb* source : check.sources)
        table.AddMaterialTable(*source, lookups);
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        if (const Kept* k = keptOf(*table.m_arrYsl[i]))
            table.m_arrYsl[i]->m_fPackingCoef = k->packing;
    table.ArrangeLines(lookups);
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        ysl& line = *table.m_arrYsl[i];
        // A group row made again keeps its station and distances too.
        const Kept* k = AnyWeight(line.m_nWeights) || IsGroupRow(line) ? keptOf(line) : nullptr;
        if (!k)
            continue;
        line.m_strStation = k->station;
        line.m_fManpowerDistance = k->distances[0];
        line.m_fTruckDistance = k->distances[1];
        line.m_fTractorDistance = k->distances[2];
        line.m_fShipDistance = k->distances[3];
    }
}

std::vector<clb*> HeldMaterialTables(const WeightTableCheck& check, const std::vector<clb*>& chosen) {
    std::vector<clb*> held;
    for (clb* table : chosen)
        if (std::find(check.sources.begin(), check.sources.end(), table) != check.sources.end())
            held.push_back(table);
    return held;
}

namespace generatedtables {

// The columns of the held tables, which a replacement makes again from every table of their
// component type.
std::array<bool, kWorkTypes> RemadeColumns(const WeightTableCheck& check,
                                           const std::vector<clb*>& chosen,
                                           const TransportTableLookups& lookups) {
    std::array<bool, kWorkTypes> remade{};
    for (const clb* held : HeldMaterialTables(check, chosen))
        if (const int column = ColumnOf(*held, lookups); column >= 0)
            remade[size_t(column)] = true;
    return remade;
}

} // namespace generatedtables

void ReplaceMaterialTables(zlyslb& table, const WeightTableCheck& check,
                           const std::vector<clb*>& chosen, const TransportTableLookups& lookups) {
    using namespace generatedtables;
    const std::array<bool, kWorkTypes> remade = RemadeColumns(check, chosen, lookups);
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        for (int c = 0; c < kWorkTypes; ++c)
            if (remade[size_t(c)])
                table.m_arrYsl[i]->m_nWeights[size_t(c)] = 0;
    std::vector<clb*> tables = check.sources;
    for (clb* each : chosen)
        if (std::find(tables.begin(), tables.end(), each) == tables.end())
            tables.push_back(each);
    for (clb* each : tables) {
        const int column = ColumnOf(*each, lookups);
        const bool isChosen = std::find(chosen.begin(), chosen.end(), each) != chosen.end();
        if (column >= 0 ? remade[size_t(column)] || isChosen : isChosen)
            table.AddMaterialTable(*each, lookups);
    }
    table.ArrangeLines(lookups);
}

std::vector<CString> MaterialTablesReplacements(const zlyslb& table, const WeightTableCheck& check,
                                                const std::vector<clb*>& chosen,
                                                const TransportTableLookups& lookups) {
    using namespace generatedtables;
    zlyslb replaced(0, table);
    ReplaceMaterialTables(replaced, check, chosen, lookups);
    const std::array<bool, kWorkTypes> remade = RemadeColumns(check, chosen, lookups);
    const CategoryWeights before = StoredWeights(table);
    const CategoryWeights after = StoredWeights(replaced);
    std::vector<CString> lines;
    // The tables added to the other columns write over nothing.
    for (const auto& [category, weights] : before) {
        const Weights* now = FindWeights(after, category);
        for (int c = 0; c < kWorkTypes; ++c) {
            const int to = now ? (*now)[size_t(c)] : 0;
            if (remade[size_t(c)] && weights[size_t(c)] != 0 && weights[size_t(c)] != to)
                lines.push_back(category + "的" + kWorkTypeNames[c] + "重量 " +
                                WeightText(weights[size_t(c)]) + " → " + WeightText(to));
        }
    }
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        if (HoldsTransport(line) && AnyWeight(line.m_nWeights) && !FindWeights(after, line.m_strCategory))
            lines.push_back(InQuotes(line.m_strCategory) + "一行（材料表没有这一类材料）将删去");
    }
    return lines;
}

std::vector<CString> WeightTableTypedData(const zlyslb& table, const TransportTableLookups& lookups) {
    using namespace generatedtables;
    std::vector<CString> typed;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        // A group caption ("    线材") is made again with the lines; the distances the distance
        // dialog gave it with every line are no one's typing.
        if (!AnyWeight(line.m_nWeights) && line.m_strCategory.str().starts_with(' '))
            continue;
        std::vector<std::string> parts;
        if (!line.m_strStation.IsEmpty())
            parts.push_back(crt::Format("材料站“%s”", line.m_strStation.c_str()));
        const struct {
            const char* caption;
            float distance;
        } distances[] = {{"人力运距", line.m_fManpowerDistance},
                         {"汽车运距", line.m_fTruckDistance},
                         {"拖拉机运距", line.m_fTractorDistance},
                         {"船舶运距", line.m_fShipDistance}};
        for (const auto& each : distances)
            if (each.distance != 0)
                parts.push_back(crt::Format("%s %.2f km", each.caption, double(each.distance)));
        const float packing =
            lookups.GetPackingCoefficient(lookups.GetTransportCategoryCode(line.m_strCategory));
        if (line.m_fPackingCoef != packing)
            parts.push_back(crt::Format("包装系数 %.2f", double(line.m_fPackingCoef)));
        if (parts.empty())
            continue;
        std::string text = line.m_strCategory.str() + "：";
        for (size_t p = 0; p < parts.size(); ++p)
            text += (p ? "，" : "") + parts[p];
        typed.push_back(CString(std::move(text)));
    }
    return typed;
}

CString WeightTableStaleText(const WeightTableCheck& check) {
    using namespace generatedtables;
    if (check.InStep())
        return CString();
    return "本表与材料表不符：" + WeightsDifferenceText(check) + "。";
}

// ---- Group rows of weight-and-transport tables

CString GroupRowsStaleText(const zlyslb& table, const TransportTableLookups& lookups) {
    using namespace generatedtables;
    const ysl* first = nullptr;
    GroupRowSum firstSum;
    size_t differing = 0;
    for (const GroupRowSum& sum : GroupRowSums(table, lookups)) {
        const ysl& row = *table.m_arrYsl[sum.row];
        if (sum.Holds(row))
            continue;
        if (++differing == 1) {
            first = &row;
            firstSum = sum;
        }
    }
    if (!first)
        return CString();
    // The figures that differ, as the forms print them: kilograms whole, tonnes to three places.
    std::string held, summed;
    auto figure = [&](const std::string& stored, const std::string& sums) {
        if (stored == sums)
            return;
        held += (held.empty() ? "" : "、") + stored;
        summed += (summed.empty() ? "" : "、") + sums;
    };
    figure(crt::Format("%d kg", first->m_nTotalWeight), crt::Format("%d kg", firstSum.totalWeight));
    figure(crt::Format("%.3f t", double(first->m_fTransportWeight)),
           crt::Format("%.3f t", double(firstSum.transportWeight)));
    return "分组行" + InQuotes(GroupRowName(*first)) + "与其各行的合计不符：表中是 " +
           CString(held) + "，各行合计 " + CString(summed) +
           MoreText(differing - 1, "个分组行不符");
}

std::vector<zlyslb*> SumGroupRows(CLombDoc& doc, const TransportTableLookups& lookups) {
    std::vector<zlyslb*> changed;
    for (int i = 0; i < doc.m_arrZlyslb.GetSize(); ++i)
        if (!doc.m_arrZlyslb[i]->SumGroupRows(lookups).empty())
            changed.push_back(doc.m_arrZlyslb[i]);
    return changed;
}

// ---- A tower's weight per base

namespace generatedtables {

// The component type code of the 杆塔工程 weight column: the tower itself.
constexpr int kTowerBodyType = 3;

std::string ThreePlaces(double tonnes) {
    return crt::Format("%.3f", tonnes);
}

} // namespace generatedtables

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
            piece += double(line.m_fQuantity) * double(line.m_fUnitWeight);
            any = true;
        }
        kilograms += piece * double(component.m_fQuantity);
    }
    if (!any || !std::isfinite(kilograms))
        return std::nullopt;
    return kilograms / 1000;
}

bool BaseWeightInStep(const gt& tower, const TransportTableLookups& lookups) {
    using namespace generatedtables;
    const std::optional<double> given = ComponentsBaseWeight(tower, lookups);
    return !given || ThreePlaces(*given) == ThreePlaces(double(tower.m_fBaseWeight));
}

double PrintedBaseWeight(const gt& tower, const TransportTableLookups& lookups) {
    if (BaseWeightInStep(tower, lookups))
        return double(tower.m_fBaseWeight);
    return crt::RoundTo(*ComponentsBaseWeight(tower, lookups), 3);
}

CString TonnesText(double tonnes) {
    std::string text = crt::Format("%.3f", tonnes);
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
    if (std::fabs(rounded) <= double(FLT_MAX))
        tower.m_fBaseWeight = float(rounded);
}

// ---- A tower's bases per terrain

const char* TerrainKindName(int kind) {
    static constexpr const char* kNames[kTerrainKinds] = {"平地", "丘陵", "山地", "高山", "泥沼", "河网"};
    return kind >= 0 && kind < kTerrainKinds ? kNames[kind] : "";
}

bool TerrainBasesInStep(const gt& tower) {
    using namespace generatedtables;
    return SumOf(StoredTerrainBases(tower)) == tower.m_nBaseCount;
}

TerrainBases SplitByTerrain(int bases, const dxxsb& terrain) {
    using namespace generatedtables;
    TerrainBases split{};
    split[0] = bases;
    if (bases <= 0)
        return split;
    std::array<double, kTerrainKinds> shares{};
    double others = 0;
    if (const dxxs* row = TowerTerrainRow(terrain)) {
        for (int t = 1; t < kTerrainKinds; ++t) {
            const double share = double(row->m_fProportions[size_t(t - 1)]);
            shares[size_t(t)] = std::isfinite(share) && share > 0 ? share : 0;
            others += shares[size_t(t)];
        }
    }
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
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return remainders[size_t(a)] > remainders[size_t(b)];
    });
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
    if (stored == TerrainBases{} || stored == split)
        return {};
    return {CString("杆塔") + InQuotes(tower.m_strName) + "的分地形基数 " + TerrainBasesText(stored) +
            " → " + TerrainBasesText(split)};
}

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
    return "杆塔" + InQuotes(name) + "的土石方量（" + BlockRowsText(check, block.tower, block.towerName) + "）";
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
    const int firstCaption = check.blocks.empty() ? table.m_arrTsf.GetSize() : check.blocks.front().caption;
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

// ---- A tower's earthwork and its base count

bool TowerEarthworkInStep(const gt& tower) {
    return StaleEarthworkBases(tower) == 0;
}

std::vector<CString> TowerEarthworkReplacements(const gt& tower) {
    using namespace generatedtables;
    if (TowerEarthworkInStep(tower))
        return {};
    const TowerEarthwork given = EarthworkAtTowerBases(tower);
    std::vector<CString> replaced;
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        if (!DifferInCountAlone(*tower.m_arrTsf[i], given[size_t(i)]))
            continue;
        const CString figures = BasesChangeText(*tower.m_arrTsf[i], given[size_t(i)]);
        if (!figures.IsEmpty())
            replaced.push_back(CString(crt::Format("第 %d 行“%s”：", i + 1,
                                                   tower.m_arrTsf[i]->m_strName.c_str())) +
                               figures);
    }
    return replaced;
}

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

// ---- The whole estimate

std::vector<CString> StaleGeneratedTables(const CLombDoc& doc,
                                          const TransportTableLookups& lookups) {
    using namespace generatedtables;
    std::vector<CString> stale;
    for (int i = 0; i < doc.m_arrZlyslb.GetSize(); ++i) {
        const zlyslb& table = *doc.m_arrZlyslb[i];
        if (const CString groups = GroupRowsStaleText(table, lookups); !groups.IsEmpty())
            stale.push_back("重量运输量表" + InQuotes(table.m_strName) + "的" + groups +
                            "。“材料重量计算表”和“工地运输量计算表”按各行的合计打印。");
        const WeightTableCheck check = CheckWeightTable(table, doc, lookups);
        if (check.InStep())
            continue;
        stale.push_back(
            "重量运输量表" + InQuotes(table.m_strName) + "与材料表不符：" +
            WeightsDifferenceText(check) +
            "。“材料重量计算表”和“工地运输量计算表”按表中的重量打印；请在此表的视图中点" +
            InQuotes(kUpdateWeightsCommand) + "。");
    }
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i) {
        const gt& tower = *doc.m_arrGt[i];
        if (!BaseWeightInStep(tower, lookups))
            stale.push_back("杆塔" + InQuotes(tower.m_strName) + "的" +
                            BaseWeightStaleText(tower, lookups) +
                            "“杆塔明细表”按构件的合计打印；请在此杆塔的“杆塔信息”页点" +
                            InQuotes(kUpdateBaseWeightCommand) + "。");
        if (!TerrainBasesInStep(tower))
            stale.push_back("杆塔" + InQuotes(tower.m_strName) + "的" + TerrainBasesStaleText(tower) +
                            "“杆塔明细表”按此打印；请在此杆塔的“杆塔信息”页点" +
                            InQuotes(kUpdateTerrainBasesCommand) + "。");
        if (!TowerEarthworkInStep(tower))
            stale.push_back("杆塔" + InQuotes(tower.m_strName) + "的" + TowerEarthworkStaleText(tower) +
                            CString(crt::Format("生成土石方表时按 %d 基计；", tower.m_nBaseCount)) +
                            "请在此杆塔的“土石方量”页点" + InQuotes(kUpdateTowerEarthworkCommand) +
                            "。");
    }
    for (int i = 0; i < doc.m_arrTsfb.GetSize(); ++i) {
        const tsfb& table = *doc.m_arrTsfb[i];
        const EarthworkTableCheck check = CheckEarthworkTable(table, doc);
        if (check.InStep())
            continue;
        stale.push_back("土石方表" + InQuotes(table.m_strName) + "与杆塔的土石方不符：" +
                        EarthworkDifference(check) + "。“土石方工程量计算表”按表中的数字打印；" +
                        (check.Updatable() ? "请在此表的视图中点" + InQuotes(kUpdateEarthworkCommand) + "。"
                                           : CString("请在此表中删去不在本预算中的杆塔的各行。")));
    }
    return stale;
}

CString StaleGeneratedTablesWarning(const std::vector<CString>& stale) {
    if (stale.empty())
        return CString();
    if (stale.size() == 1)
        return stale.front();
    std::string text = crt::Format("有 %zu 个表与生成它们的数据不符，报表按表中现有的数字打印：\n",
                                   stale.size());
    for (size_t i = 0; i < stale.size() && i < kStaleInFull; ++i)
        text += crt::Format("%zu. %s\n", i + 1, stale[i].c_str());
    if (stale.size() > kStaleInFull)
        text += crt::Format("另有 %zu 个表不符。\n", stale.size() - kStaleInFull);
    text.pop_back();
    return CString(std::move(text));
}

namespace generatedtables {

// The first kStaleInFull lines, one a line, then "另有 n <what>。".
std::string ListedLines(const std::vector<CString>& lines, const char* what) {
    std::string text;
    for (size_t i = 0; i < lines.size() && i < kStaleInFull; ++i)
        text += lines[i].str() + "\n";
    if (lines.size() > kStaleInFull)
        text += crt::Format("另有 %zu %s。\n", lines.size() - kStaleInFull, what);
    return text;
}

} // namespace generatedtables

CString GenerateAgainQuestion(const char* what, const char* part, const std::vector<CString>& held,
                              const std::vector<CString>& replaced) {
    using namespace generatedtables;
    std::string text = crt::Format("本表中已有下列%s的%s：\n", what, part) + ListedLines(held, "个");
    if (!replaced.empty())
        text += "\n替换将改写下列内容，其中可能有手工输入的：\n" + ListedLines(replaced, "处");
    text += crt::Format("\n“是”：替换它们原有的%s\n“否”：再追加一份（它们的%s将重复计算）\n“取消”：不生成",
                        part, part);
    return CString(std::move(text));
}

CString RegenerateQuestion(const std::vector<CString>& lost) {
    using namespace generatedtables;
    return CString("重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n" +
                   ListedLines(lost, "行") + "\n确实要重新生成吗？");
}

CString UpdateQuestion(const std::vector<CString>& replaced) {
    using namespace generatedtables;
    return CString("更新将改写下列内容，其中可能有手工输入的：\n" + ListedLines(replaced, "处") +
                   "\n确实要更新吗？");
}
