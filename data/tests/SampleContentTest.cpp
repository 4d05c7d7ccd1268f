// Checks the shipped sample estimate: every figure it stores that the program computes is the
// figure the program computes from the same inputs, so that opening the sample and editing it
// changes nothing the user did not touch.
#include "ContentLoading.h"

#include "app/model/EarthworkTables.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace samplecontenttest {

class ShippedSample : public ::testing::Test {
protected:
    void SetUp() override {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(),
                       [](const CString& message) { ADD_FAILURE() << message.c_str(); });
        content::LoadImage(sample, "Samples", "sample.tnd");
    }
    void TearDown() override { ClearSystemData(); }

    // The item's volumes as stored and as the earthwork grid computes them: per pit, per
    // foundation, total.
    static void ExpectComputedVolumes(const tsf& stored, const std::string& where) {
        tsf computed(stored);
        ASSERT_TRUE(ComputeEarthworkVolumes(computed, SystemEarthworkLookups())) << where;
        EXPECT_EQ(stored.m_fPitVolume, computed.m_fPitVolume) << where;
        EXPECT_EQ(stored.m_fBaseVolume, computed.m_fBaseVolume) << where;
        EXPECT_EQ(stored.m_fTotalVolume, computed.m_fTotalVolume) << where;
    }
    static std::string ImageOf(CObject& object) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
        const auto bytes = file.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }

    CLombDoc sample;
};

// The towers' earthwork items and the earthwork tables generated from them.
TEST_F(ShippedSample, EarthworkHoldsTheVolumesOfItsFormulas) {
    ASSERT_GT(sample.m_arrGt.GetSize(), 0);
    int items = 0;
    for (int t = 0; t < sample.m_arrGt.GetSize(); ++t) {
        const gt& tower = *sample.m_arrGt[t];
        for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i, ++items)
            ExpectComputedVolumes(*tower.m_arrTsf[i], std::string(tower.m_strName.c_str()) + " " +
                                                          tower.m_arrTsf[i]->m_strName.c_str());
    }
    EXPECT_GT(items, 0);
    for (int t = 0; t < sample.m_arrTsfb.GetSize(); ++t) {
        const tsfb& table = *sample.m_arrTsfb[t];
        for (int i = 0; i < table.m_arrTsf.GetSize(); ++i)
            ExpectComputedVolumes(*table.m_arrTsf[i], std::string(table.m_strName.c_str()) + " " +
                                                          table.m_arrTsf[i]->m_strName.c_str());
    }
}

// The weight lines' totals and transport weights (group caption lines hold the sums of their
// group and no weights of their own), and the material tables' totals.
TEST_F(ShippedSample, WeightLinesAndMaterialTablesHoldTheirTotals) {
    for (int t = 0; t < sample.m_arrZlyslb.GetSize(); ++t) {
        const zlyslb& table = *sample.m_arrZlyslb[t];
        for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
            const ysl& stored = *table.m_arrYsl[i];
            ysl computed(stored.m_strCategory, stored.m_fPackingCoef);
            computed.m_nWeights = stored.m_nWeights;
            computed.CalcWeight();
            if (computed.m_nTotalWeight == 0)
                continue;
            EXPECT_EQ(stored.m_nTotalWeight, computed.m_nTotalWeight) << stored.m_strCategory.c_str();
            EXPECT_EQ(stored.m_fTransportWeight, computed.m_fTransportWeight) << stored.m_strCategory.c_str();
        }
    }
    for (int t = 0; t < sample.m_arrClb.GetSize(); ++t) {
        const clb& stored = *sample.m_arrClb[t];
        clb computed(stored.m_nId, stored);
        computed.CalcTotals();
        EXPECT_EQ(stored.m_nInstallMaterialTotal, computed.m_nInstallMaterialTotal) << stored.m_strName.c_str();
        EXPECT_EQ(stored.m_nPriceDiffTotal, computed.m_nPriceDiffTotal) << stored.m_strName.c_str();
        EXPECT_EQ(stored.m_nOwnerSuppliedTotal, computed.m_nOwnerSuppliedTotal) << stored.m_strName.c_str();
        EXPECT_EQ(stored.m_nWeightTotal, computed.m_nWeightTotal) << stored.m_strName.c_str();
    }
}

// The costs stored are those of a calculation: calculating again stores the same document.
TEST_F(ShippedSample, CostsAreThoseOfACalculation) {
    const std::string stored = ImageOf(sample);
    sample.CalculateCosts();
    EXPECT_TRUE(ImageOf(sample) == stored) << "the sample's costs differ from a calculation";
}

// The figures of each sub-project, by its name: its own, then its items' depth first.
using Figures = std::map<std::string, std::vector<CostTotals>>;

void CollectFigures(const xms& items, std::vector<CostTotals>& figures) {
    for (int i = 0; i < items.GetSize(); ++i) {
        figures.push_back(items.GetAt(i)->m_totals);
        CollectFigures(items.GetAt(i)->m_xms, figures);
    }
}

Figures FiguresOf(const CLombDoc& doc) {
    Figures figures;
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        std::vector<CostTotals>& own = figures[doc.m_arrZxm[k]->m_strName.str()];
        own.push_back(doc.m_arrZxm[k]->m_totals);
        CollectFigures(doc.m_arrZxm[k]->m_xms, own);
    }
    return figures;
}

// Every figure of `expected` is the same sub-project's or item's in `doc`, bit for bit.
void ExpectFigures(const Figures& expected, const CLombDoc& doc, const std::string& where) {
    const Figures now = FiguresOf(doc);
    for (const auto& [name, figures] : expected) {
        const auto found = now.find(name);
        ASSERT_NE(found, now.end()) << where << ": " << name;
        ASSERT_EQ(found->second.size(), figures.size()) << where << ": " << name;
        for (size_t i = 0; i < figures.size(); ++i) {
            EXPECT_EQ(found->second[i].m_nTotal, figures[i].m_nTotal)
                << where << ": " << name << " #" << i;
            EXPECT_TRUE(std::memcmp(&found->second[i], &figures[i], sizeof(CostTotals)) == 0)
                << where << ": " << name << " #" << i;
        }
    }
}

zxm* SubProjectNamed(const CLombDoc& doc, const char* name) {
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        if (doc.m_arrZxm[k]->m_strName == name)
            return doc.m_arrZxm[k];
    }
    ADD_FAILURE() << "no sub-project " << name;
    return nullptr;
}

// Puts the document's sub-projects in the order given.
void Reorder(CLombDoc& doc, const std::vector<zxm*>& order) {
    ASSERT_EQ(order.size(), size_t(doc.m_arrZxm.GetSize()));
    for (size_t k = 0; k < order.size(); ++k)
        doc.m_arrZxm.SetAt(int(k), order[k]);
}

// The order of the sub-projects changes no figure: in every order of the sample's six, each
// sub-project and item has the figures of the sample's own order, and the calculation names no
// fault. (The document's total is the last sub-project's.) The other costs' items name the body
// and the auxiliary works, which some orders place after them.
TEST_F(ShippedSample, EveryOrderOfTheSubProjectsGivesTheSameFigures) {
    ASSERT_FALSE(sample.CalculateCosts());
    const Figures expected = FiguresOf(sample);
    std::vector<zxm*> order;
    for (int k = 0; k < sample.m_arrZxm.GetSize(); ++k)
        order.push_back(sample.m_arrZxm[k]);
    ASSERT_EQ(order.size(), 6u);
    std::sort(order.begin(), order.end());
    int orders = 0;
    do {
        Reorder(sample, order);
        std::string names;
        for (const zxm* subProject : order)
            names += std::string(subProject->m_strName.c_str()) + " ";
        const CostFaults faults = sample.CalculateCosts();
        EXPECT_FALSE(faults) << names << CostFaultMessage(faults).c_str();
        ExpectFigures(expected, sample, names);
        EXPECT_EQ(sample.m_dTotalCost, order.back()->m_totals.m_nTotal);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()) && !HasFailure());
    EXPECT_EQ(orders, 720);
}

// Formula sub-projects added among the sample's, in orders where a look-ahead over the list
// meets them before what they name: each takes the figures its formula gives over the sample's
// own, and the sample's sub-projects and items keep theirs.
TEST_F(ShippedSample, AddedFormulaSubProjectsTakeTheFiguresTheyName) {
    ASSERT_FALSE(sample.CalculateCosts());
    const Figures expected = FiguresOf(sample);
    struct Added {
        const char* name;
        const char* formula;
        int total;
    };
    const struct {
        const char* what;
        std::vector<const char*> order; // the sample's sub-projects and the added ones
        std::vector<Added> added;
    } cases[] = {
        {"F0 before the other costs and the auxiliary works they name",
         {"架空线路本体工程", "F0", "其他费用", "辅助设施工程", "F1", "编制年价差", "基本预备费",
          "工程静态投资"},
         {{"F0", "(辅助设施工程+架空线路本体工程+其他费用)/4", 2247340},
          {"F1", "(F0+架空线路本体工程)/3", 3357184}}},
        {"F2 naming F1 after it, which names F0 before it; the other costs last",
         {"架空线路本体工程", "辅助设施工程", "F0", "F2", "F1", "编制年价差", "基本预备费",
          "工程静态投资", "其他费用"},
         {{"F0", "(辅助设施工程+其他费用+架空线路本体工程)/4", 2247340},
          {"F2", "(F0+F1)/3", 1608199},
          {"F1", "(辅助设施工程+架空线路本体工程+F0)/4", 2577256}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        content::LoadImage(doc, "Samples", "sample.tnd");
        std::vector<zxm*> added;
        for (const Added& a : c.added) {
            added.push_back(new zxm(doc.m_nNextZxmId++, "", a.name, 0, a.formula));
            doc.m_arrZxm.Add(added.back());
        }
        std::vector<zxm*> order;
        for (const char* name : c.order)
            order.push_back(SubProjectNamed(doc, name));
        Reorder(doc, order);
        const CostFaults faults = doc.CalculateCosts();
        EXPECT_FALSE(faults) << CostFaultMessage(faults).c_str();
        for (size_t a = 0; a < added.size(); ++a)
            EXPECT_EQ(added[a]->m_totals.m_nTotal, c.added[a].total) << c.added[a].name;
        ExpectFigures(expected, doc, c.what);
    }
}

// Formula sub-projects that name the sample's and one another without a circle, placed among
// the sample's in a random order: each takes what its formula gives over the figures it names,
// whatever stands where, and the calculation names no fault.
TEST_F(ShippedSample, FormulaSubProjectsInAnyOrderTakeTheFiguresTheyName) {
    ASSERT_FALSE(sample.CalculateCosts());
    std::vector<std::string> sampleNames;
    std::map<std::string, int> figures;
    for (int k = 0; k < sample.m_arrZxm.GetSize(); ++k) {
        sampleNames.push_back(sample.m_arrZxm[k]->m_strName.str());
        figures[sampleNames.back()] = sample.m_arrZxm[k]->m_totals.m_nTotal;
    }
    std::mt19937 random(1121);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    for (int set = 0; set < 60 && !HasFailure(); ++set) {
        SCOPED_TRACE(testing::Message() << "set " << set);
        CLombDoc doc;
        content::LoadImage(doc, "Samples", "sample.tnd");
        // Each names sample sub-projects and formula sub-projects made before it.
        std::vector<std::string> names;
        std::map<std::string, int> expected = figures;
        const size_t count = 2 + pick(11);
        for (size_t f = 0; f < count; ++f) {
            std::string formula = "(";
            const size_t terms = 1 + pick(3);
            for (size_t t = 0; t < terms; ++t) {
                formula += t ? "+" : "";
                formula += f > 0 && pick(2) ? names[pick(f)] : sampleNames[pick(sampleNames.size())];
            }
            formula += ")/" + std::to_string(1 + pick(5));
            CExprEvaluator evaluator(formula.c_str());
            for (const auto& [name, value] : expected)
                evaluator.SetVariable(value, name.c_str());
            names.push_back("公式" + std::to_string(f));
            expected[names.back()] = crt::RoundToInt(evaluator.Evaluate());
            doc.m_arrZxm.Add(new zxm(doc.m_nNextZxmId++, "", names.back().c_str(), 0, formula.c_str()));
        }
        std::vector<zxm*> order;
        for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k)
            order.push_back(doc.m_arrZxm[k]);
        std::shuffle(order.begin(), order.end(), random);
        Reorder(doc, order);
        const CostFaults faults = doc.CalculateCosts();
        EXPECT_FALSE(faults) << CostFaultMessage(faults).c_str();
        for (const zxm* subProject : order)
            EXPECT_EQ(subProject->m_totals.m_nTotal, expected.at(subProject->m_strName.str()))
                << subProject->m_strName.c_str() << " = " << subProject->m_strFormula.c_str();
    }
}

} // namespace samplecontenttest
