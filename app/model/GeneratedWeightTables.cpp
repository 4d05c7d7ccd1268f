// Each material table is weighed as the generation adds it: its lines' weights per transport
// category, in the column of its component type. A column's sources are the subset of that
// type's tables whose weights come closest to the stored ones, tried over every subset up to
// kMostWeightSources tables. The updates make the lines again through the table's own generation
// (zlyslb::AddMaterialTable, ArrangeLines) and put back what each category's line held that no
// material table gives; what a replacement writes over is read from a copy it is made on. Group
// rows are compared with the sums of their lines (GroupRowSums).
#include "app/model/GeneratedWeightTables.h"

#include "app/model/GeneratedTablesSupport.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/MoneyMath.h"
#include "app/model/TransportTables.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace generatedtables {

using model::AddClamped;

// ---- Weights

constexpr int kWorkTypes = 7;
constexpr const char* kWorkTypeNames[kWorkTypes] = {
    "土石方工程", "基础工程", "杆塔工程", "架线工程", "附件工程", "电缆工程", "光缆工程"};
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

// The group rows of `before` holding a station or a distance of which `after` has no row: the
// arrangement makes no caption for a group without lines.
void AddDroppedGroupRows(const zlyslb& before, const zlyslb& after, std::vector<CString>& lines) {
    for (int i = 0; i < before.m_arrYsl.GetSize(); ++i) {
        const ysl& row = *before.m_arrYsl[i];
        if (!IsGroupRow(row) || !HoldsStationOrDistance(row))
            continue;
        bool made = false;
        for (int j = 0; j < after.m_arrYsl.GetSize() && !made; ++j)
            made = IsGroupRow(*after.m_arrYsl[j]) &&
                   after.m_arrYsl[j]->m_strCategory == row.m_strCategory;
        if (!made)
            lines.push_back("分组行" + InQuotes(GroupRowName(row)) +
                            "（材料表没有这一组材料）将删去");
    }
}

// A line a person made that holds no weight and neither a station nor a distance: an arrangement
// drops it. A line holding nothing at all was never typed into.
bool WeightlessTypedLine(const ysl& line) {
    if (IsGroupRow(line) || HoldsStationOrDistance(line))
        return false;
    ysl weighed(line);
    weighed.CalcWeight();
    return weighed.m_nTotalWeight == 0 &&
           (!line.m_strCategory.IsEmpty() || !line.m_strUnit.IsEmpty() ||
            AnyWeight(line.m_nWeights) || line.m_fPackingCoef != 1.0f);
}

// "第 3 行“钢材”（没有重量）": such a line by its place and its category.
CString WeightlessLineText(const ysl& line, int index) {
    CString text(crt::Format("第 %d 行", index + 1));
    if (!line.m_strCategory.IsEmpty())
        text += InQuotes(line.m_strCategory);
    return text + (AnyWeight(line.m_nWeights) ? "（重量合计为 0）" : "（没有重量）");
}

// What the sources give, as a generation makes it of them.
CategoryWeights SourcesWeights(const WeightTableCheck& check,
                               const TransportTableLookups& lookups) {
    std::vector<TableWeights> weighed;
    weighed.reserve(check.sources.size());
    for (clb* source : check.sources)
        weighed.push_back(WeighTable(*source, lookups));
    std::vector<const TableWeights*> sources;
    for (const TableWeights& each : weighed)
        sources.push_back(&each);
    return GeneratedWeights(sources, lookups);
}

// The weights of line `index` that its category's lines hold otherwise than the sources give:
// "杆塔工程重量 400000 kg（按材料表是 332655 kg）". `foreign` is set when the sources give no
// weight of its category at all.
std::vector<std::string> WeightsNotGiven(const zlyslb& table, int index,
                                         const CategoryWeights& stored,
                                         const CategoryWeights& made, bool& foreign) {
    const ysl& line = *table.m_arrYsl[index];
    const Weights* held = FindWeights(stored, line.m_strCategory);
    const Weights* given = FindWeights(made, line.m_strCategory);
    std::vector<std::string> parts;
    for (int c = 0; c < kWorkTypes; ++c) {
        const int weight = line.m_nWeights[size_t(c)];
        const int sum = held ? (*held)[size_t(c)] : 0;
        const int from = given ? (*given)[size_t(c)] : 0;
        if (weight == 0 || sum == from)
            continue;
        std::string part = crt::Format("%s重量 %d kg", kWorkTypeNames[c], weight);
        if (!given)
            foreign = true;
        else if (from == 0)
            part += "（材料表中没有）";
        else if (sum == weight)
            part += crt::Format("（按材料表是 %d kg）", from);
        else
            part += crt::Format("（这一类各行合计 %d kg，按材料表是 %d kg）", sum, from);
        parts.push_back(std::move(part));
    }
    return parts;
}

// ---- Texts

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
    const CategoryWeights made = SourcesWeights(check, lookups);

    std::vector<CString> replaced;
    std::vector<CString> leaving;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        // A group row is made again with its lines.
        const bool held =
            (AnyWeight(line.m_nWeights) || HoldsStationOrDistance(line)) && !IsGroupRow(line);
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
    for (const CString& line : WeightlessTypedLines(table))
        replaced.push_back(line + "将删去");
    zlyslb updated(0, table);
    UpdateWeightTable(updated, check, lookups);
    AddDroppedGroupRows(table, updated, replaced);
    return replaced;
}

void UpdateWeightTable(zlyslb& table, const WeightTableCheck& check,
                       const TransportTableLookups& lookups) {
    using namespace generatedtables;
    // What each category's line holds that the material tables do not give.
    struct Kept {
        CString category;
        CString station;
        CString unit;
        float packing = 1.0f;
        std::array<float, 4> distances{};
    };
    std::vector<Kept> kept;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        const bool caption = !AnyWeight(line.m_nWeights) && !HoldsStationOrDistance(line);
        if (caption || std::any_of(kept.begin(), kept.end(),
                                   [&](const Kept& k) { return k.category == line.m_strCategory; }))
            continue;
        kept.push_back({line.m_strCategory,
                        line.m_strStation,
                        line.m_strUnit,
                        line.m_fPackingCoef,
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
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        if (const Kept* k = keptOf(*table.m_arrYsl[i])) {
            table.m_arrYsl[i]->m_fPackingCoef = k->packing;
            // A line made by hand holds no unit until one is typed.
            if (!k->unit.IsEmpty())
                table.m_arrYsl[i]->m_strUnit = k->unit;
        }
    }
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

std::vector<clb*> HeldMaterialTables(const WeightTableCheck& check,
                                     const std::vector<clb*>& chosen) {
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
    // The lines that held weights: one that holds none once the tables are added again is of a
    // category the material tables no longer give, and goes.
    std::vector<bool> weighed;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        weighed.push_back(AnyWeight(table.m_arrYsl[i]->m_nWeights));
        for (int c = 0; c < kWorkTypes; ++c)
            if (remade[size_t(c)])
                table.m_arrYsl[i]->m_nWeights[size_t(c)] = 0;
    }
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
    // The tables add lines at the end only: the first lines are those that were weighed.
    for (int i = int(weighed.size()) - 1; i >= 0; --i) {
        if (!weighed[size_t(i)] || AnyWeight(table.m_arrYsl[i]->m_nWeights))
            continue;
        delete table.m_arrYsl[i];
        table.m_arrYsl.RemoveAt(i);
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
        if (HoldsStationOrDistance(line) && AnyWeight(line.m_nWeights) &&
            !FindWeights(after, line.m_strCategory))
            lines.push_back(InQuotes(line.m_strCategory) + "一行（材料表没有这一类材料）将删去");
    }
    for (const CString& line : WeightlessTypedLines(table))
        lines.push_back(line + "将删去");
    AddDroppedGroupRows(table, replaced, lines);
    return lines;
}

std::vector<CString> WeightTableTypedData(const zlyslb& table, const WeightTableCheck& check,
                                          const TransportTableLookups& lookups) {
    using namespace generatedtables;
    // Without the system tables' transport categories nothing is made of the material tables:
    // no weight can be told from theirs.
    const bool weighable = lookups.GetTransportCategoryCount() > 0;
    const CategoryWeights made = weighable ? SourcesWeights(check, lookups) : CategoryWeights();
    const CategoryWeights stored = StoredWeights(table);
    std::vector<CString> typed;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        if (WeightlessTypedLine(line)) {
            typed.push_back(WeightlessLineText(line, i));
            continue;
        }
        // A group row's figures are the sums of its lines: its station and distances alone are
        // typed.
        const bool group = IsGroupRow(line);
        bool foreign = false;
        std::vector<std::string> parts;
        if (!group && weighable)
            parts = WeightsNotGiven(table, i, stored, made, foreign);
        if (!group && !line.m_strUnit.IsEmpty() && line.m_strUnit != "kg")
            parts.push_back(crt::Format("单位“%s”", line.m_strUnit.c_str()));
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
        if (!group && line.m_fPackingCoef != packing)
            parts.push_back(crt::Format("包装系数 %.2f", double(line.m_fPackingCoef)));
        if (parts.empty())
            continue;
        CString name = TransportLineName(line, i);
        if (foreign && !line.m_strCategory.IsEmpty())
            name += "（材料表没有这一类材料）";
        std::string text = name.str() + "：";
        for (size_t p = 0; p < parts.size(); ++p)
            text += (p ? "，" : "") + parts[p];
        typed.push_back(CString(std::move(text)));
    }
    return typed;
}

std::vector<CString> WeightlessTypedLines(const zlyslb& table) {
    using namespace generatedtables;
    std::vector<CString> lines;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        if (WeightlessTypedLine(line))
            lines.push_back(WeightlessLineText(line, i));
    }
    return lines;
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
