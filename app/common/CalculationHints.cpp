/*
 * Runs the document's cost calculation between two looks at the four stored totals of its material
 * tables, then sends the views a record-changed hint for each table whose totals differ.
 */
#include "app/common/CalculationHints.h"

#include "app/common/UpdateHints.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"

#include <array>
#include <vector>

namespace {

using StoredMaterialTotals = std::array<int, 4>;

StoredMaterialTotals TotalsOf(const clb& table) {
    return {table.m_nInstallMaterialTotal, table.m_nPriceDiffTotal, table.m_nOwnerSuppliedTotal,
            table.m_nWeightTotal};
}

} // namespace

CostFaults CalculateCostsAndTellViews(CLombDoc& doc) {
    std::vector<StoredMaterialTotals> before;
    before.reserve(size_t(doc.m_arrClb.GetSize()));
    // The totals are copied by value, as the calculation overwrites them in the tables themselves.
    for (int i = 0; i < doc.m_arrClb.GetSize(); ++i)
        before.push_back(TotalsOf(*doc.m_arrClb[i]));
    CostFaults faults = doc.CalculateCosts();
    // The calculation adds and removes no table.
    for (int i = 0; i < doc.m_arrClb.GetSize() && size_t(i) < before.size(); ++i)
        if (TotalsOf(*doc.m_arrClb[i]) != before[size_t(i)])
            doc.UpdateAllViews(nullptr, kHintRecordChanged, doc.m_arrClb[i]);
    return faults;
}
