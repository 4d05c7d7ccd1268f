// The sample estimate of the program folder: generated already calculated, with plausible totals
// for its 110 kV line, and every form printing its figures through the shipped template.
#include "PrintingTestSupport.h"

#include "app/printing/PrintObjects.h"
#include "app/printing/ReportCatalogue.h"

#include "data/tests/ContentLoading.h"

#include "reuse/NumberFormat.h"

#include <functional>

using namespace printtest;

namespace {

struct SampleEstimate {
    CLombDoc doc;
    SampleEstimate() { content::LoadImage(doc, "Samples", "sample.tnd"); }
};

std::vector<int> SubProjectTotals(const CLombDoc& doc) {
    std::vector<int> totals;
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k)
        totals.push_back(doc.m_arrZxm[k]->m_totals.m_nTotal);
    return totals;
}

TEST(SampleEstimate, IsStoredCalculatedWithPlausibleTotals) {
    SampleEstimate sample;
    CLombDoc& doc = sample.doc;
    const std::vector<int> stored = SubProjectTotals(doc);
    const double storedTotal = doc.m_docinfo.m_fTotalCost;
    doc.CalculateCosts();
    EXPECT_EQ(SubProjectTotals(doc), stored);
    EXPECT_EQ(doc.m_docinfo.m_fTotalCost, storedTotal);

    // 一 本体, 二 辅助设施, 三 年价差, 四 其他费用, 五 基本预备费, 六 静态投资.
    ASSERT_EQ(stored.size(), 6u);
    const double total = doc.m_dTotalCost;
    EXPECT_EQ(total, stored[5]);
    EXPECT_EQ(stored[5], stored[0] + stored[1] + stored[2] + stored[3] + stored[4]);
    // A 110 kV single-circuit line of 18.6 km: some hundred thousand yuan a kilometre.
    const double perKilometre = total / doc.m_docinfo.m_fLineLength;
    EXPECT_GT(perKilometre, 250000);
    EXPECT_LT(perKilometre, 1500000);
    EXPECT_GT(stored[0], stored[1]);
    EXPECT_NEAR(stored[4], 0.03 * (stored[0] + stored[1] + stored[3]), 1);

    // The body's materials are in its total, and every item with quota rows is priced.
    EXPECT_GT(doc.m_arrZxm[0]->m_totals.m_nInstallMaterial, 0);
    const xms& body = doc.m_arrZxm[0]->m_xms;
    ASSERT_EQ(body.GetSize(), 6);
    EXPECT_EQ(body.GetAt(4)->m_xms.GetSize(), 3); // 架线工程 with its three parts
    for (int i = 0; i < body.GetSize(); ++i)
        EXPECT_GT(body.GetAt(i)->m_totals.m_nTotal, 0) << body.GetAt(i)->m_strName.c_str();
    EXPECT_EQ(doc.m_arrGt.GetSize(), 4);
    EXPECT_EQ(doc.m_arrClb.GetSize(), 4);
    EXPECT_EQ(doc.m_arrTsfb.GetSize(), 1);
    EXPECT_EQ(doc.m_arrZlyslb.GetSize(), 1);
}

TEST(SampleEstimate, EveryFormPrintsItsFiguresThroughTheShippedTemplate) {
    SampleEstimate sample;
    CLombDoc& doc = sample.doc;
    LoadProgramSystemData();
    for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
        const int kind = entry.m_nReportKind;
        for (const PrintSelection& selection : TopLevelPrintSelections(doc, kind)) {
            FormRun run;
            run.UseShippedTemplate(kind);
            run.Connect(doc, selection);
            std::string amountInWords, amountInFigures;
            const std::vector<std::string> records = run.Records([&] {
                amountInWords = run.DisplayText("合计大写");
                amountInFigures = run.DisplayText("合计小写");
            });
            EXPECT_TRUE(run.Messages().empty())
                << entry.m_strName.c_str() << " " << selection.m_nObjectId << ": "
                << run.Messages()[0].text;
            EXPECT_EQ(run.Parameter("工程名称"), "东岭—石湾110kV送电线路工程");
            if (kind == kCompilationNotes) {
                EXPECT_TRUE(records.empty());
                continue;
            }
            EXPECT_FALSE(records.empty())
                << entry.m_strName.c_str() << " " << selection.m_nObjectId;
            if (kind != kSubProjectSummary)
                continue;
            // The last row is the static investment, in ten-thousands; the footer gives it in
            // words.
            EXPECT_NE(records.back().find("名称=工程静态投资"), std::string::npos);
            EXPECT_NE(records.back().find("比例=100"), std::string::npos) << records.back();
            EXPECT_EQ(amountInWords, "工程总投资（大写）：" +
                                         FVReuse::FormatChineseMoney(doc.m_dTotalCost).str());
            FVReuse::CFVNumberFormat thousands;
            thousands.Parse("#,##0");
            EXPECT_EQ(amountInFigures,
                      "（小写）：" + thousands.Format(doc.m_dTotalCost).str() + "元");
        }
    }
}

// The cost breakdown's total row takes the figures a sub-project does not store from its items,
// so the sample as read prints the row a calculation gives.
TEST(SampleEstimate, TheCostBreakdownsTotalRowNeedsNoCalculationFirst) {
    SampleEstimate sample;
    CLombDoc& doc = sample.doc;
    const int body = doc.m_arrZxm[0]->m_nId;
    const PrintSelection selection = Selection(kSubProjectCostBreakdown, body, true);
    const std::vector<std::string> asRead = RunForm(doc, selection);
    ASSERT_FALSE(asRead.empty());
    doc.CalculateCosts();
    const std::vector<std::string> calculated = RunForm(doc, selection);
    ASSERT_FALSE(calculated.empty());
    EXPECT_EQ(asRead.back(), calculated.back());
    for (const char* field : {"装材=", "人工=", "材料=", "机械="}) {
        const size_t at = calculated.back().find(field);
        ASSERT_NE(at, std::string::npos) << field;
        EXPECT_NE(calculated.back().substr(at, std::string(field).size() + 2),
                  std::string(field) + "0 ")
            << field;
    }
}

} // namespace
