// Compares the walk of the cost calculation with the plain recursion of ReferenceCalculation.h on
// one estimate: every total of every object, the document's total, and every fault with its text.
#pragma once

#include "ReferenceCalculation.h"

#include "app/model/CostFaults.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace reference {

inline void ExpectSameTotals(const CostTotals& walked, const CostTotals& computed,
                             const std::string& where) {
    EXPECT_EQ(walked.m_nTotal, computed.m_nTotal) << where;
    EXPECT_EQ(walked.m_nOther, computed.m_nOther) << where;
    EXPECT_EQ(walked.m_nInstall, computed.m_nInstall) << where;
    // Compares the whole struct byte by byte, so a field not named above counts too. This is
    // stricter than ==: padding bytes would count, and so would the sign of a floating-point zero.
    EXPECT_EQ(std::memcmp(&walked, &computed, sizeof walked), 0) << where << ": another figure";
}

// Goes down both trees in step, parent before children. The size is taken from the walked list
// alone, so both lists must have the same shape.
inline void ExpectSameItems(const xms& walked, const xms& computed, const std::string& where) {
    for (int i = 0; i < walked.GetSize(); ++i) {
        // The path grows by one name a level, as in "sub-project 0 丁 / 子一 / 子三".
        const std::string here = where + " / " + walked.GetAt(i)->m_strName.str();
        ExpectSameTotals(walked.GetAt(i)->m_totals, computed.GetAt(i)->m_totals, here);
        ExpectSameItems(walked.GetAt(i)->m_xms, computed.GetAt(i)->m_xms, here);
    }
}

// Calculates one estimate by the walk, and the same estimate made again by the reference.
inline void ExpectSameAsReference(const std::function<std::unique_ptr<CLombDoc>()>& make) {
    // Each calculation writes its totals into its own document, so make is called twice and must
    // build the same estimate each time.
    const std::unique_ptr<CLombDoc> walked = make();
    const std::unique_ptr<CLombDoc> computed = make();
    const CostFaults walkFaults = walked->CalculateCosts();
    const CostFaults referenceFaults = ReferenceCalculation(*computed).Run();

    EXPECT_EQ(walked->m_dTotalCost, computed->m_dTotalCost);
    for (int k = 0; k < walked->m_arrZxm.GetSize(); ++k) {
        const zxm& a = *walked->m_arrZxm[k];
        const zxm& b = *computed->m_arrZxm[k];
        // The index tells apart sub-projects of one name, such as "sub-project 0 丁" and
        // "sub-project 1 丁".
        const std::string where = "sub-project " + std::to_string(k) + " " + a.m_strName.str();
        ExpectSameTotals(a.m_totals, b.m_totals, where);
        ExpectSameItems(a.m_xms, b.m_xms, where);
    }
    EXPECT_EQ(walkFaults.Count(), referenceFaults.Count());
    EXPECT_EQ(CostFaultMessage(walkFaults).str(), CostFaultMessage(referenceFaults).str());
    // ASSERT leaves the function here on a mismatch, because the loop below indexes both lists by
    // the size of the first.
    ASSERT_EQ(walkFaults.Kept().size(), referenceFaults.Kept().size());
    for (size_t i = 0; i < walkFaults.Kept().size(); ++i) {
        EXPECT_EQ(CostFaultMessage(walkFaults.Kept()[i]).str(),
                  CostFaultMessage(referenceFaults.Kept()[i]).str());
        // get_if gives null for another kind of fault, so reasons are compared only where both
        // sides hold a failing formula.
        const auto* walkedFormula = std::get_if<FailingSummaryFormula>(&walkFaults.Kept()[i]);
        const auto* computedFormula =
            std::get_if<FailingSummaryFormula>(&referenceFaults.Kept()[i]);
        if (walkedFormula && computedFormula) {
            EXPECT_EQ(walkedFormula->reason.str(), computedFormula->reason.str());
        }
    }
}

} // namespace reference
