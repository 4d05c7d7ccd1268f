#include "CalcFixtures.h"

#include "app/model/FormulaEvaluator.h"
#include "app/model/MoneyMath.h"

#include "platform/base/CrtFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A float is read as the shortest decimal that gives it back: the text a user typed.
TEST(TypedDecimal, IsTheShortestTextOfTheFloat) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        float value;
        if (i % 2) {
            // Any float from 1e-6 to 1e9.
            const uint32_t bits = 0x358637BDu + random() % (0x4E6E6B28u - 0x358637BDu);
            std::memcpy(&value, &bits, sizeof value);
        } else {
            const int places = int(random() % 5);
            value = float(double(random() % 100000000) / std::pow(10.0, places));
        }
        char text[64];
        char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
        const std::string shortest(text, end);
        const size_t point = shortest.find('.');
        const int places = point == std::string::npos ? 0 : int(shortest.size() - point - 1);
        ASSERT_EQ(model::Decimal::Typed(value).Fixed(places), shortest) << value;
    }
    EXPECT_EQ(model::Decimal::Typed(0.7f).Fixed(2), "0.70");
    EXPECT_EQ((model::Decimal(1000) * model::Decimal::Typed(0.7f)).Truncate(), 700);
    EXPECT_EQ((model::Decimal::Typed(3.48f) * model::Decimal::Hundredth()).Fixed(5), "0.03480");
    EXPECT_EQ((model::Decimal::Typed(0.0125f) * model::Decimal::Hundredth()).Fixed(5), "0.00013");
    EXPECT_EQ(model::Decimal::Typed(-2.5f).Round(), -3);
    EXPECT_EQ(model::Decimal::Typed(1e30f).Round(), 2147483647);
}

// A loss of a tiny fraction of a percent makes (1 + loss x 0.01) a long decimal: the products
// below reach 38 digits, or outgrow 128 bits and are computed in double precision.
TEST(TypedDecimal, ProductsOfFiguresOfExtremeMagnitude) {
    using model::Decimal;
    struct Case {
        float loss, a, b, c;
        int rounded;
    } cases[] = {
        // 1.00000012345678 x 0.99999994^3 = 0.99999994..., in 38 digits under 10^-38
        {1.2345678e-5f, 0.99999994f, 0.99999994f, 0.99999994f, 1},
        {1.2345678e-5f, -0.99999994f, 0.99999994f, 0.99999994f, -1},
        // (1 + 1e-32) x 0.7 x 123456792 = 86419754.4: past 128 bits, still on the typed 0.7
        {1e-30f, 0.7f, 123456792, 1, 86419754},
        {1e-30f, -0.7f, 123456792, 1, -86419754},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loss << " " << c.a << " " << c.b << " " << c.c);
        const Decimal withLoss = Decimal(1) + Decimal::Typed(c.loss) * Decimal::Hundredth();
        EXPECT_EQ(
            (withLoss * Decimal::Typed(c.a) * Decimal::Typed(c.b) * Decimal::Typed(c.c)).Round(),
            c.rounded);
    }
}

// A figure computed in double precision with its error bound rounds as the exact product of the
// typed decimals, or leaves the decision open: over typed decimals whose products fall on and
// near halves, floats of any magnitude, and the ends of the float range.
TEST(BoundedFigure, RoundsAsTheTypedDecimalsOrLeavesTheDecisionOpen) {
    using model::Bounded;
    using model::Decimal;
    std::mt19937 random(11);
    auto figure = [&]() -> float {
        switch (random() % 8) {
        case 0: { // any float
            const uint32_t bits = uint32_t(random());
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 1:
            return float(double(int(random() % 2000001) - 1000000) / 1000);
        case 2:
            return float(random() % 100) / 100;
        case 3:
            return float(random() % 10000) / 4;
        default: // a price or quantity as typed, with up to three places
            return float(double(random() % 100000) / std::pow(10.0, double(random() % 4)));
        }
    };
    int decided = 0;
    const int rounds = 200000;
    for (int i = 0; i < rounds; ++i) {
        const float a = figure(), b = figure(), c = figure(), loss = figure();
        const long long amount = (long long)(random() % 2000000) - 1000000;
        auto each = [&](const auto& product) {
            const std::optional<int> quick = product.template operator()<Bounded>().Round();
            const int exact = product.template operator()<Decimal>().Round();
            if (!quick)
                return;
            ++decided;
            ASSERT_EQ(*quick, exact) << a << " " << b << " " << c << " " << loss << " " << amount;
        };
        each([&]<class N>() { return N::Typed(a) * N::Typed(b); });
        each([&]<class N>() { return N::Typed(a) * N::Typed(b) * N::Typed(c) * N::Hundredth(); });
        each([&]<class N>() {
            return (N::Typed(loss) * N::Hundredth() + N(1)) * N::Typed(a) * N::Typed(b) *
                   N::Typed(c);
        });
        each([&]<class N>() { return N(amount) * N::Typed(a) * N::Hundredth(); });
    }
    EXPECT_GT(decided, rounds * 2); // most figures need no exact product

    // On a half of the typed figures the decimals decide: 10 x 0.35 is 3.5, not 3.4999999.
    EXPECT_FALSE((Bounded(10) * Bounded::Typed(0.35f)).Round());
    EXPECT_EQ(model::RoundFigure([]<class N>() { return N(10) * N::Typed(0.35f); }), 4);
    EXPECT_EQ((Bounded::Typed(2.5f) * Bounded::Typed(520.75f)).Round(), 1302); // 1301.875
    // The float nearest 1e15 is typed as 1e15, not as the whole number 999999986991104 it holds:
    // 5 x 10^15 x 10^-16 is 0.5 and rounds up.
    EXPECT_EQ(model::RoundFigure([]<class N>() {
                  const N tenThousandth = N::Hundredth() * N::Hundredth();
                  const N tenTo16th = tenThousandth * tenThousandth * tenThousandth * tenThousandth;
                  return N(5) * N::Typed(1e15f) * tenTo16th;
              }),
              1);
}

// Quota row money: each product rounded to the unit, halves away from zero, on the figures as
// they were typed.
TEST(QuotaRowMoney, RoundsProductsOfTheTypedFigures) {
    struct Case {
        float quantity, price, coef;
        int cost;
    } cases[] = {
        {3, 10.5f, 1, 32},     // 31.5
        {3, 10.5f, 0.5f, 16},  // 15.75
        {-3, 10.5f, 1, -32},   // -31.5: away from zero
        {10, 0.35f, 1, 4},     // 3.5, though 0.35f is 0.3499999940 in binary
        {100, 2.675f, 1, 268}, // 267.5
        {1000, 1, 0.7f, 700},  // not 699.99998
        {3, 1.15f, 1, 3},      // 3.45
        {16777216, 1, 1, 16777216},
        {2345678, 1000, 1, 2147483647}, // beyond the 32-bit range: held at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " x " << c.price << " x " << c.coef);
        std::unique_ptr<de> row(QuotaRow(c.quantity, c.price, c.price, c.price));
        row->m_fLabourCoef = row->m_fMaterialCoef = row->m_fMachineCoef = c.coef;
        EXPECT_EQ(row->GetLabourCost(), c.cost);
        EXPECT_EQ(row->GetMaterialCost(), c.cost);
        EXPECT_EQ(row->GetMachineCost(), c.cost);
    }
}

TEST(QuotaRowMoney, DirectCostSumsTheRoundedParts) {
    std::unique_ptr<de> row(QuotaRow(1, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(row->GetDirectCost(), 3); // 1 + 1 + 1, not round(1.5)
    row.reset(QuotaRow(2, 1200.5f, 300.25f, 850.75f));
    EXPECT_EQ(row->GetUnitPrice(), 2351.5);
    EXPECT_EQ(row->GetDirectCost(), 2401 + 601 + 1702);
    // A coefficient at the float range's end gives a unit price past it: still a number.
    row.reset(QuotaRow(1, 10));
    row->m_fLabourCoef = 3.4e38f;
    EXPECT_DOUBLE_EQ(row->GetUnitPrice(), 3.4e39);
}

TEST(QuotaRowMoney, EquipmentInstallationMaterialAndLabourDays) {
    std::unique_ptr<de> row(QuotaRow(2, 0));
    row->m_fEquipmentPrice = 1000;
    row->m_fFreightRate = 3.5f;
    row->m_nEquipmentKind = 2;
    EXPECT_EQ(row->GetEquipmentCost(), 2000);
    EXPECT_EQ(row->GetEquipmentFreight(), 70);
    EXPECT_EQ(row->GetEquipmentCostOfKind(2), 2000);
    EXPECT_EQ(row->GetEquipmentFreightOfKind(2), 70);
    EXPECT_EQ(row->GetEquipmentCostOfKind(0), 0);
    EXPECT_EQ(row->GetEquipmentFreightOfKind(0), 0);

    row->m_fQuantity = 10;
    row->m_fInstallMaterialPrice = 45.5f;
    row->m_fInstallMaterialLoss = 1.5f;
    row->m_fUnitWeight = 0.85f;
    row->m_fLabourDays = 6.5f;
    EXPECT_EQ(row->GetInstallMaterialCost(), 462); // 1.015 x 45.5 x 10 = 461.825
    EXPECT_EQ(row->GetInstallMaterialWeight(), 9); // 1.015 x 0.85 x 10 = 8.6275
    row->m_fInstallMaterialCoef = 0.5f;
    EXPECT_EQ(row->GetInstallMaterialCost(), 231); // 230.9125
    EXPECT_FLOAT_EQ(row->GetLabourDays(), 65.0f);
}

TEST(ProjectItemMoney, DerivedTotalsAndReset) {
    xm item;
    CostTotals& t = item.m_totals;
    t.m_nQuotaLabour = 100, t.m_nQuotaMaterial = 200, t.m_nQuotaMachine = 300;
    t.m_nTerrainLabour = 10, t.m_nTerrainMaterial = 20, t.m_nTerrainMachine = 30;
    t.m_nPreFeeLabour = 1, t.m_nPreFeeMaterial = 2, t.m_nPreFeeMachine = 3;
    t.m_nRegionalLabour = 5;
    t.m_nInstallMaterial = 1000;
    EXPECT_EQ(item.GetQuotaCost(), 600);
    EXPECT_EQ(item.GetTerrainAdjustCost(), 60);
    EXPECT_EQ(item.GetOtherAdjustCost(), 6);
    EXPECT_EQ(item.GetInstallFee(), 60 + 600 + 6 + 5 + 1000);
    EXPECT_EQ(item.GetLabourCost(), 116);
    EXPECT_EQ(item.GetMaterialCost(), 222);
    EXPECT_EQ(item.GetMachineCost(), 333);
    EXPECT_EQ(item.GetInstallCost(), 671);

    item.m_fLabourAdjustRate = 10;
    t.m_fLabourDays = 3;
    item.ResetTotals();
    EXPECT_EQ(item.GetInstallFee(), 0);
    EXPECT_EQ(item.m_fLabourAdjustRate, 0);
    EXPECT_EQ(t.m_fLabourDays, 0);
}

TEST(ProjectItemMoney, MovingQuotaRowsExchangesTheirContents) {
    xm item;
    for (int id = 1; id <= 3; ++id)
        item.m_arrDe.Add(new de(id, "YX" + std::to_string(id), "row"));
    de* first = item.m_arrDe[0];
    EXPECT_FALSE(item.MoveDeUp(0));
    EXPECT_FALSE(item.MoveDeUp(3));
    EXPECT_FALSE(item.MoveDeDown(2));
    EXPECT_TRUE(item.MoveDeDown(0));
    EXPECT_EQ(item.m_arrDe[0], first); // the objects stay in place
    EXPECT_EQ(item.m_arrDe[0]->m_nId, 2);
    EXPECT_EQ(item.m_arrDe[1]->m_nId, 1);
    EXPECT_TRUE(item.MoveDeUp(2));
    EXPECT_EQ(item.m_arrDe[1]->m_strQuotaNo, "YX3");
    EXPECT_EQ(item.m_arrDe[2]->m_nId, 1);
}

// A leaf item with a material table, a terrain table, a commissioning row, an excluded row, an
// equipment row and a fee table whose indirect cost names two fee items after it.
class FeeCalculationTest : public ::testing::Test {
protected:
    FeeCalculationTest() {
        doc.m_dxxsb.AddRow("一", "基础工程", {10, 20, 40, 40, 10})->m_fAdjustCoef = 12.5f;

        clb* table = new clb(7, "装材表");
        zzcl* line = new zzcl;
        line->m_fQuantity = 10;
        line->m_fBudgetPrice = 20;
        line->m_bOwnerSupplied = 1;
        line->m_bPriceDiff = 1;
        line->m_fPlanPrice = 20;
        line->m_fMarketPrice = 22;
        table->m_arrZzcl.Add(line);
        zzcl* equipmentLine = new zzcl;
        equipmentLine->m_nTransportCategory = -1;
        equipmentLine->m_fQuantity = 1;
        equipmentLine->m_fBudgetPrice = 500;
        table->m_arrZzcl.Add(equipmentLine);
        doc.m_arrClb.Add(table);

        fees = new qfb(3, "送电线路安装工程取费");
        fees->m_fLabourAdjustRate = 10;
        fees->m_fRegionalLabourRate = 5;
        FeeItem(*fees, "ZJF", "AZF");
        FeeItem(*fees, "RGF", "RG");
        FeeItem(*fees, "DYJ", "RGF", 3.5f);
        FeeItem(*fees, "JJF", "GF+QYGL");
        FeeItem(*fees, "GF", "RGF", 33);
        FeeItem(*fees, "QYGL", "RGF", 58);
        FeeItem(*fees, "LR", "ZJF+DYJ+JJF", 6.5f);
        FeeItem(*fees, "SJ", "ZJF+DYJ+JJF+LR", 3.48f);
        FeeItem(*fees, "HJ", "ZJF+DYJ+JJF+LR+SJ", 100, 1);
        FeeItem(*fees, "NJC", "RG", 6.8f)->m_bAnnualPriceDiff = 1;
        doc.m_arrQfb.Add(fees);

        de* body = QuotaRow(2, 160, 12, 25); // labour 320, material 24, machine 50
        body->m_nTerrainRow = 1;             // labour and machine take the 12.5 %
        body->m_fInstallMaterialPrice = 45.5f;
        body->m_fInstallMaterialLoss = 1.5f; // 1.015 x 45.5 x 2 = 92.365
        body->m_fLabourDays = 3.5f;
        de* commissioning = QuotaRow(1, 100, 10);
        commissioning->m_nCategory = 0;
        commissioning->m_fLabourDays = 2;
        de* excluded = QuotaRow(5, 1000);
        excluded->m_bNotCalculated = 1;
        de* equipment = QuotaRow(2, 0);
        equipment->m_nCategory = 3;
        equipment->m_fEquipmentPrice = 1000;
        equipment->m_fFreightRate = 3.5f;
        equipment->m_nEquipmentKind = 2;
        item.reset(LeafItem("架线工程", 1, {body, commissioning, excluded, equipment}, 3));
        item->m_nClbId = 7;
    }

    int Compute() { return item->ComputeFeeVariables(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb); }

    const qf& Result(int i) const { return *item->m_arrQf[i]; }

    CLombDoc doc;
    qfb* fees = nullptr;
    std::unique_ptr<xm> item;
};

TEST_F(FeeCalculationTest, SumsTheRowsAndTheMaterialTable) {
    Compute();
    const CostTotals& t = item->m_totals;
    EXPECT_EQ(t.m_nQuotaLabour, 320);
    EXPECT_EQ(t.m_nQuotaMaterial, 24);
    EXPECT_EQ(t.m_nQuotaMachine, 50);
    EXPECT_EQ(t.m_nTerrainLabour, 40);  // 320 x 12.5 %
    EXPECT_EQ(t.m_nTerrainMaterial, 0); // the row's material flag is clear
    EXPECT_EQ(t.m_nTerrainMachine, 6);  // 6.25
    EXPECT_EQ(t.m_nCommissioning, 110); // the commissioning row's direct cost
    EXPECT_FLOAT_EQ(t.m_fCommissioningDays, 2);
    EXPECT_FLOAT_EQ(t.m_fLabourDays, 7);
    EXPECT_EQ(t.m_nInstallMaterial, 200 + 92); // the table's amount and the row's
    EXPECT_EQ(t.m_nPriceDifference, 20);       // 10 x (22 - 20)
    EXPECT_EQ(t.m_nOwnerSupplied, 200);
    EXPECT_EQ(t.m_nEquipment, 500 + 2000); // the table's equipment line and the row
    EXPECT_EQ(t.m_nOtherEquipment, 500);
    EXPECT_EQ(t.m_nImportedEquipment, 2000);
    EXPECT_EQ(t.m_nMainEquipment, 0);
    EXPECT_EQ(t.m_nEquipmentFreight, 70);
    EXPECT_EQ(t.m_nImportedEquipmentFreight, 70);
    EXPECT_EQ(t.m_nEquipmentColumn, 2570);
}

TEST_F(FeeCalculationTest, EvaluatesTheFeeTableWithLookAhead) {
    // QTRG = round((320 + 40) x 10 %) = 36; DQTRG = round((36 + 40 + 320) x 5 %) = round(19.8)
    // = 20; RG = 320 + 40 + 36 + 20 = 416; AZF = DXAZ 46 + DEAZ 394 + QTAZ 36 + 20 + ZC 292 = 788.
    // ZJF 788, RGF 416, DYJ 416 x 3.5 % = 14.56 -> 15; JJF fails until the look-ahead has
    // published GF = 416 x 33 % = 137.28 -> 137 and QYGL = 416 x 58 % = 241.28 -> 241: 378.
    // LR = (788 + 15 + 378) x 6.5 % = 76.765 -> 77; SJ = 1258 x 3.48 % = 43.7784 -> 44;
    // HJ = 1181 + 77 + 44 = 1302, the total. NJC = 416 x 6.8 % = 28.288 -> 28, the annual
    // price difference.
    EXPECT_EQ(Compute(), 1302);
    const CostTotals& t = item->m_totals;
    EXPECT_EQ(t.m_nPreFeeLabour, 36);
    EXPECT_EQ(t.m_nRegionalLabour, 20);
    EXPECT_EQ(item->GetInstallFee(), 788);
    EXPECT_EQ(t.m_nTotal, 1302);
    EXPECT_EQ(t.m_nLine, 1302); // a line item books its total as line and installation
    EXPECT_EQ(t.m_nInstall, 1302);
    EXPECT_EQ(t.m_nBuilding, 0);
    EXPECT_EQ(t.m_nAnnualPriceDifference, 28);
    EXPECT_EQ(item->m_fLabourAdjustRate, 10);

    ASSERT_EQ(item->m_arrQf.GetSize(), 10);
    const int amounts[] = {788, 416, 15, 378, 137, 241, 77, 44, 1302, 28};
    const int bases[] = {788, 416, 416, 378, 416, 416, 1181, 1258, 1302, 416};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(Result(i).m_strCode.c_str());
        EXPECT_EQ(Result(i).m_nAmount, amounts[i]);
        EXPECT_EQ(Result(i).m_nBase, bases[i]);
    }
    EXPECT_FLOAT_EQ(Result(2).m_fInstallRate, 3.5f);
    // A second calculation replaces the results.
    Compute();
    EXPECT_EQ(item->m_arrQf.GetSize(), 10);
}

TEST_F(FeeCalculationTest, TheRateSchemeSelectsTheSecondRate) {
    for (int i = 0; i < fees->m_arrQf.GetSize(); ++i)
        fees->m_arrQf[i]->m_fEarthworkRate = 50;
    item->m_nRateScheme = 1;
    // Every fee at half its base: ZJF 394, RGF 208, DYJ 104, GF 104, QYGL 104, JJF 104,
    // LR (394 + 104 + 104) / 2 = 301, SJ (602 + 301) / 2 = 451.5 -> 452, HJ (903 + 452) / 2 =
    // 677.5 -> 678.
    EXPECT_EQ(Compute(), 678);
    EXPECT_FLOAT_EQ(Result(0).m_fInstallRate, 50);
}

TEST(FeeCalculation, WithoutAFeeTableTheTotalIsTheInstallationFeeAndCommissioning) {
    CLombDoc doc;
    de* commissioning = QuotaRow(1, 100);
    commissioning->m_nCategory = 0;
    std::unique_ptr<xm> item(LeafItem("基础工程", 0, {QuotaRow(2, 50), commissioning}, 99));
    EXPECT_EQ(item->ComputeFeeVariables(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb), 100 + 100);
    EXPECT_EQ(item->m_totals.m_nBuilding, 200);
    EXPECT_EQ(item->m_totals.m_nInstall, 0);

    doc.m_arrQfb.Add(new qfb(99, "空取费表")); // a table without items
    item->ResetTotals();
    EXPECT_EQ(item->ComputeFeeVariables(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb), 200);
}

// Builds a leaf item with DERG = 1000 and the given fee table.
struct FeeTableItem {
    FeeTableItem() : table(new qfb(1, "取费")) {
        doc.m_arrQfb.Add(table);
        item.reset(LeafItem("电气设备安装", 2, {QuotaRow(1, 1000)}, 1));
    }
    int Compute() { return item->ComputeFeeVariables(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb); }
    const qf& Result(int i) const { return *item->m_arrQf[i]; }

    CLombDoc doc;
    qfb* table;
    std::unique_ptr<xm> item;
};

TEST(FeeCalculation, ALaterCodeIsResolvedAndTheLastAmountIsTheTotal) {
    FeeTableItem f;
    FeeItem(*f.table, "A", "B*2");
    FeeItem(*f.table, "B", "DERG");
    EXPECT_EQ(f.Compute(), 1000); // no total row: the last item's amount
    EXPECT_EQ(f.Result(0).m_nAmount, 2000);
    EXPECT_EQ(f.Result(0).m_nBase, 2000);
    EXPECT_EQ(f.Result(1).m_nAmount, 1000);
    EXPECT_EQ(f.item->m_totals.m_nElectrical, 1000);
}

TEST(FeeCalculation, CodesAreFoundWithoutRegardToCaseOrSurroundingBlanks) {
    FeeTableItem f;
    FeeItem(*f.table, "A", "rgf*2");
    FeeItem(*f.table, " rgf ", "derg", 50);
    FeeItem(*f.table, "C", "RGF+A", 100, 1);
    EXPECT_EQ(f.Compute(), 1500);
    EXPECT_EQ(f.Result(0).m_nAmount, 1000);
    EXPECT_EQ(f.Result(1).m_nAmount, 500);
}

TEST(FeeCalculation, AnUnresolvedFormulaShowsItsBaseAndFailsItsUsers) {
    FeeTableItem f;
    FeeItem(*f.table, "", "DERG", 50);    // amount 500, published under no name
    FeeItem(*f.table, "", "NOPE+1");      // fails, and so does its base
    FeeItem(*f.table, "X", "DERG+NOPE");  // fails
    FeeItem(*f.table, "Y", "X+1");        // fails, for X is never published
    FeeItem(*f.table, "Z", "DERG/2", 10); // base 500, amount 50
    FeeItem(*f.table, "", "");            // no formula: amount 0
    f.Compute();
    EXPECT_EQ(f.Result(0).m_nAmount, 500);
    EXPECT_EQ(f.Result(1).m_nBase, -1);
    EXPECT_EQ(f.Result(1).m_nAmount, 0); // not the 500 of the item before it
    EXPECT_EQ(f.Result(2).m_nAmount, 0);
    EXPECT_EQ(f.Result(3).m_nBase, -1);
    EXPECT_EQ(f.Result(4).m_nBase, 500);
    EXPECT_EQ(f.Result(4).m_nAmount, 50);
    EXPECT_EQ(f.Result(5).m_nBase, -1);
    EXPECT_EQ(f.Result(5).m_nAmount, 0);
    EXPECT_EQ(f.item->m_totals.m_nTotal, 0);
}

// Thirty fee items whose formulas never resolve, each naming the next: a look-ahead that
// computed afresh each time would go through about 2^30 evaluations here.
TEST(FeeCalculation, ManyUnresolvedFormulasAreCheap) {
    FeeTableItem f;
    for (int i = 0; i < 30; ++i) {
        const std::string next = "F" + std::to_string(i + 1);
        FeeItem(*f.table, ("F" + std::to_string(i)).c_str(), (next + "+NOPE").c_str());
    }
    FeeItem(*f.table, "OK", "DERG", 100, 1);
    EXPECT_EQ(f.Compute(), 1000);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(f.Result(i).m_nBase, -1);
}

// The look-ahead that computes afresh each time, without memory: the oracle for the fee
// calculation on tables whose codes are distinct, not empty and without blanks.
class RecomputingFeeCalculation {
public:
    struct Result {
        int base, amount;
    };

    explicit RecomputingFeeCalculation(int scheme) : m_scheme(scheme) {}

    std::vector<Result> Run(const qfb& table, double derg) {
        m_evaluator.SetVariable(derg, "DERG");
        std::vector<Result> results;
        for (int i = 0; i < table.m_arrQf.GetSize(); ++i) {
            const qf& item = *table.m_arrQf[i];
            if (item.m_strFormula.IsEmpty()) {
                m_evaluator.SetVariable(0, item.m_strCode);
            } else {
                m_evaluator.m_strExpr = Rated(item);
                m_evaluator.Evaluate();
                if (!m_evaluator.m_bFailed)
                    Publish(item.m_strCode);
                else
                    EvaluateFees(i, table, m_evaluator.m_strExpr, item.m_strCode);
            }
            m_evaluator.m_strExpr = item.m_strFormula;
            m_evaluator.Evaluate();
            const bool failed = m_evaluator.m_bFailed;
            double value = failed ? 0 : m_evaluator.m_dResult;
            m_evaluator.GetVariable(item.m_strCode, &value);
            results.push_back(
                {failed ? -1 : crt::RoundToInt(m_evaluator.m_dResult), crt::RoundToInt(value)});
        }
        return results;
    }

private:
    CString Rated(const qf& item) const {
        const float rate = m_scheme == 0 ? item.m_fInstallRate : item.m_fEarthworkRate;
        return "(" + item.m_strFormula + ")*" + CString(crt::FormatFixed(rate * 0.01, 5));
    }

    void Publish(const CString& code) {
        m_evaluator.SetVariable(crt::RoundTo(m_evaluator.m_dResult, 0), code);
    }

    void EvaluateFees(int index, const qfb& table, CString pending, CString pendingCode) {
        for (int j = index + 1; j < table.m_arrQf.GetSize(); ++j) {
            const qf& item = *table.m_arrQf[j];
            if (item.m_strFormula.IsEmpty()) {
                m_evaluator.SetVariable(0, item.m_strCode);
                continue;
            }
            m_evaluator.m_strExpr = Rated(item);
            m_evaluator.Evaluate();
            if (m_evaluator.m_bFailed) {
                EvaluateFees(j, table, m_evaluator.m_strExpr, item.m_strCode);
                continue;
            }
            Publish(item.m_strCode);
            m_evaluator.m_strExpr = pending;
            m_evaluator.Evaluate();
            if (!m_evaluator.m_bFailed) {
                Publish(pendingCode);
                return;
            }
        }
    }

    int m_scheme;
    CFormulaEvaluator m_evaluator;
};

// Random tables of forward and backward references, cycles, self-references, undefined codes
// and empty formulas: the look-ahead with memory gives what computing afresh gives.
TEST(FeeCalculation, LookAheadGivesTheResultsOfComputingAfresh) {
    std::mt19937 random(20240607);
    const char* terms[] = {"DERG", "NOPE", "3", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"};
    const float rates[] = {100, 50, 3.5f, 12};
    for (int round = 0; round < 1000; ++round) {
        FeeTableItem f;
        const int count = 1 + int(random() % 8);
        for (int i = 0; i < count; ++i) {
            std::string formula;
            const int termCount = int(random() % 4);
            for (int t = 0; t < termCount; ++t) {
                if (t > 0)
                    formula += random() % 3 == 0 ? "*" : "+";
                formula += terms[random() % std::size(terms)];
            }
            FeeItem(*f.table, ("C" + std::to_string(i)).c_str(), formula.c_str(),
                    rates[random() % 4], random() % 4 == 0);
        }
        f.item->m_nRateScheme = int(random() % 2);
        f.Compute();
        const auto expected = RecomputingFeeCalculation(f.item->m_nRateScheme).Run(*f.table, 1000);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", item " << i << ": "
                                            << f.table->m_arrQf[i]->m_strFormula.c_str());
            EXPECT_EQ(f.Result(i).m_nBase, expected[size_t(i)].base);
            EXPECT_EQ(f.Result(i).m_nAmount, expected[size_t(i)].amount);
        }
    }
}

} // namespace
