// Checks the shipped sample estimate: every figure it stores that the program computes is the
// figure the program computes from the same inputs, so that opening the sample and editing it
// changes nothing the user did not touch.
#include "ContentLoading.h"

#include "app/model/EarthworkTables.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

} // namespace samplecontenttest
