// The blocks of a running calculation: what each publishes of its object's totals, what a
// formula's name reads, and the questions the look-ahead memory asks of the blocks.
#include "app/model/CalcVariables.h"

#include "app/model/ProjectStructure.h"
#include "app/model/WalkOrder.h"

#include <algorithm>

namespace calc {

// The order of the values is the slot order: Find reads values[slot], with slot 0 the total and
// the others numbered by SummaryKindSlot, so a value moved here would silently give formulas
// another figure.
std::array<double, kBlockSize> BlockValues(const CostTotals& t, BlockKind kind) {
    const bool ahead = kind != BlockKind::kMain;
    // Summed in 64 bits, since several int totals together can pass the int range. With 100, 20
    // and 5 and a regional 10, the main block gets 135 and one ahead 125.
    const int64_t labour = int64_t{t.m_nQuotaLabour} + t.m_nTerrainLabour + t.m_nPreFeeLabour +
                           (ahead ? 0 : t.m_nRegionalLabour);
    // Calculate sets a sub-project's column to equipment plus freight before defining its block;
    // SubProjectAhead does not, so there the two can differ.
    const int64_t equipmentPurchase =
        ahead ? t.m_nEquipmentColumn : int64_t{t.m_nEquipment} + t.m_nEquipmentFreight;
    std::array<double, kBlockSize> values = {
        double(t.m_nTotal),
        double(equipmentPurchase),
        double(t.m_nBuilding),
        double(t.m_nInstall),
        double(t.m_nOther),
        double(t.m_nElectrical),
        double(t.m_nLine),
        double(t.m_nCommissioning),
        double(t.m_nPriceDifference),
        double(t.m_nInstallMaterial),
        double(t.m_nQuotaLabour),
        double(t.m_nQuotaMaterial),
        double(t.m_nQuotaMachine),
        double(labour),
        double(int64_t{t.m_nQuotaMaterial} + t.m_nTerrainMaterial + t.m_nPreFeeMaterial),
        double(int64_t{t.m_nQuotaMachine} + t.m_nTerrainMachine + t.m_nPreFeeMachine),
        double(t.m_nEquipment),
        double(t.m_nEquipmentFreight),
        double(t.m_nOwnerSupplied),
        double(t.m_nAnnualPriceDifference),
        double(t.m_nMainEquipment),
        double(t.m_nOtherEquipment),
        double(t.m_nImportedEquipment),
        double(t.m_nNewEquipment),
        double(t.m_nMainEquipmentFreight),
        double(t.m_nOtherEquipmentFreight),
        double(t.m_nImportedEquipmentFreight),
        double(t.m_nNewEquipmentFreight),
        double(int64_t{t.m_nMainEquipment} + t.m_nMainEquipmentFreight),
        double(int64_t{t.m_nOtherEquipment} + t.m_nOtherEquipmentFreight),
        double(int64_t{t.m_nImportedEquipment} + t.m_nImportedEquipmentFreight),
        double(int64_t{t.m_nNewEquipment} + t.m_nNewEquipmentFreight),
        double(t.m_fLabourDays),
        double(t.m_fCommissioningDays),
    };
    // ItemAhead also copies the total into m_nOther; clearing from slot 1 on keeps that copy from
    // being read.
    if (kind == BlockKind::kAheadResult)
        std::fill(values.begin() + 1, values.end(), 0.0);
    return values;
}

std::optional<ReadKey> ReadKeyOf(const WalkOrder& walk, const CObject& reader,
                                 std::string_view name) {
    const WalkOrder::Entry* meant = walk.Meant(name, reader);
    if (!meant)
        return std::nullopt;
    // The object's name alone, or its name, a point and a kind.
    const int slot = name == meant->name ? 0 : SummaryKindSlot(name.substr(meant->name.size() + 1));
    // The equality test must come first: for the bare name, size() + 1 lies past its end and
    // substr would throw. For "A.x" meaning "A", substr(2) leaves "x".
    return ReadKey{walk.IndexOf(*meant->object), slot};
}

bool CalcVariables::DefinedIn(int walk, int first, int end) const {
    // The table stays empty until the first block is defined inside a computation ahead.
    if (size_t(walk) >= m_blocksOf.size())
        return false;
    const std::vector<int>& blocks = m_blocksOf[size_t(walk)];
    // Define appends rising indices, so the list is sorted. With blocks 4 and 9, the range 5 to 9
    // finds 9 and gives false; 5 to 10 gives true.
    const auto at = std::lower_bound(blocks.begin(), blocks.end(), first);
    return at != blocks.end() && *at < end;
}

bool CalcVariables::Unchanged(const Reads& reads) const {
    if (!reads.undefined.empty()) {
        // The test for -1 comes first because Latest would index with it.
        return std::any_of(reads.undefined.begin(), reads.undefined.end(), [&](const auto& each) {
            return each.second < 0 || Latest(each.second) < 0;
        });
    }
    for (const Read& read : reads.values) {
        // Lookup's comparison passes over the block number, so a later block giving the same
        // value, object and cause counts as unchanged. With no reads at all the answer is true,
        // and LookAhead skips the retry.
        if (!(Find(read.key) == read.found))
            return false;
    }
    return true;
}

bool CalcVariables::AnyUndefined(const std::vector<int>& walks) const {
    return std::any_of(walks.begin(), walks.end(),
                       [&](int walk) { return walk < 0 || Latest(walk) < 0; });
}

} // namespace calc
