// The calculations of material, transport, earthwork and terrain tables, and of towers.
#include "SampleDocument.h"

#include "app/model/tests/ListedTransportLookups.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The loss is a percentage, so 5 multiplies the quantity by 1.05. A negative category makes an
// equipment line. The other figures keep the defaults of the constructor, and callers hand the
// pointer to a table or component list.
zzcl* Line(float quantity, float loss, int category, float budgetPrice) {
    zzcl* line = new zzcl;
    line->m_fQuantity = quantity;
    line->m_fLoss = loss;
    line->m_nTransportCategory = category;
    line->m_fBudgetPrice = budgetPrice;
    return line;
}

// Value i of a column belongs to line i of the table. The list may be shorter than the lines.
djl* Column(float baseCount, std::vector<float> values) {
    djl* column = new djl;
    column->m_fBaseCount = baseCount;
    for (float value : values)
        column->m_arrValues.Add(value);
    return column;
}

// Copies the values out so that a whole column can be compared, its length included.
std::vector<float> Values(const djl& column) {
    return std::vector<float>(column.m_arrValues.GetData(),
                              column.m_arrValues.GetData() + column.m_arrValues.GetSize());
}

TEST(MaterialLine, AmountsRoundHalvesAwayFromZero) {
    zzcl line;
    line.m_fQuantity = 10;
    line.m_fLoss = 5;
    line.m_nTransportCategory = -1;
    line.m_fBudgetPrice = 2.5f;
    line.m_fUnitWeight = 2;
    EXPECT_EQ(line.GetAmount(), 0);           // an equipment line
    EXPECT_EQ(line.GetEquipmentAmount(), 26); // 10 x 1.05 x 2.5 = 26.25
    // The loss counts in the weight as well: 10 x 1.05 x 2 = 21. The call also stores the result
    // in m_nWeight, which the next check reads.
    EXPECT_EQ(line.GetWeight(), 21);
    EXPECT_EQ(line.m_nWeight, 21);
    EXPECT_EQ(line.GetOwnerSuppliedAmount(), 0);
    line.m_bOwnerSupplied = 1;
    EXPECT_EQ(line.GetOwnerSuppliedAmount(), 26); // whatever the category

    line.m_nTransportCategory = 3;
    line.m_fQuantity = 1;
    line.m_fLoss = 0;
    EXPECT_EQ(line.GetAmount(), 3); // 2.5
    EXPECT_EQ(line.GetEquipmentAmount(), 0);
    line.m_fMarketPrice = 7.5f;
    line.m_fPlanPrice = 2;
    EXPECT_EQ(line.GetPriceDifference(), 0); // no price-difference flag
    line.m_bPriceDiff = 1;
    EXPECT_EQ(line.GetPriceDifference(), 6); // 5.5
    // 1 x (-3.5 - 2) = -5.5 goes to -6, away from zero, where rounding half up would give -5.
    line.m_fMarketPrice = -3.5f;
    EXPECT_EQ(line.GetPriceDifference(), -6);
}

// Products are taken on the figures as typed: 0.35f is 0.3499999940 in binary, and the binary
// product 10 x 0.35 would round down to 3.
TEST(MaterialLine, AmountsDecideOnTheTypedFigures) {
    zzcl line;
    line.m_nTransportCategory = 3;
    line.m_fQuantity = 10;
    line.m_fBudgetPrice = 0.35f;
    EXPECT_EQ(line.GetAmount(), 4);
    // The same product with the fraction moved from the price to the coefficient, so every factor
    // has to be taken as typed, not just the price.
    line.m_fBudgetPrice = 1;
    line.m_fCoef = 0.35f;
    EXPECT_EQ(line.GetAmount(), 4);
    line.m_fCoef = 1;
    line.m_fQuantity = 1;
    // 14.175 lies well below the half and gives 14, which shows that the decimal handling does not
    // push every product up.
    line.m_fLoss = 35; // 1 x 1.35 x 10.5 = 14.175
    line.m_fBudgetPrice = 10.5f;
    EXPECT_EQ(line.GetAmount(), 14);
    line.m_fUnitWeight = 0.5f; // 1.35 x 0.5 = 0.675
    EXPECT_EQ(line.GetWeight(), 1);
    line.m_bPriceDiff = 1;
    line.m_fQuantity = 10;
    line.m_fLoss = 0;
    // The difference of the prices must also be taken in decimal: 3.5 is exactly a half, and the
    // smallest binary error below it would give 3.
    line.m_fMarketPrice = 2.15f; // 10 x (2.15 - 1.8) = 3.5
    line.m_fPlanPrice = 1.8f;
    EXPECT_EQ(line.GetPriceDifference(), 4);
}

// Two rounding rules meet here. Each line is rounded to a whole amount first, then the sum is
// multiplied by the table's coefficient and cut, so 108.9 gives 108 and not 109.
TEST(MaterialTable, TotalsTruncateAfterTheCoefficient) {
    clb table;
    table.m_fCoef = 1.1f;
    table.m_arrZzcl.Add(Line(1, 0, 1, 90));
    table.m_arrZzcl.Add(Line(1, 0, 1, 9));
    table.m_arrZzcl.Add(Line(2, 0, -1, 10)); // equipment
    table.m_arrZzcl[0]->m_bOwnerSupplied = 1;
    table.m_arrZzcl[0]->m_fUnitWeight = 2.5f;
    table.m_arrZzcl[1]->m_bPriceDiff = 1;
    table.m_arrZzcl[1]->m_fMarketPrice = 4;
    table.CalcTotals();
    EXPECT_EQ(table.m_nInstallMaterialTotal, 108); // 99 x 1.1 = 108.9
    EXPECT_EQ(table.m_nOwnerSuppliedTotal, 99);    // 90 x 1.1
    EXPECT_EQ(table.m_nPriceDiffTotal, 4);
    EXPECT_EQ(table.m_nWeightTotal, 3); // 2.5 rounds up
    EXPECT_EQ(table.m_arrZzcl[0]->m_nWeight, 3);
    // 2 x 10 = 20. The table's coefficient is not applied to equipment, or this would be 22.
    EXPECT_EQ(table.m_nEquipmentTotal, 20);
}

// Lines are summed wide and clamped once: a total that fits is right whatever the order of large
// lines of both signs.
TEST(MaterialTable, TotalsOfLargeLinesOfBothSigns) {
    struct Case {
        std::vector<float> prices;
        float coef;
        int total;
    };
    // Clamping after each line would turn 2e9 + 2e9 - 2e9 into 2147483647 - 2000000000 =
    // 147483647. The case with coefficient 0.5 shows that the clamp also has to wait for the
    // coefficient: 4e9 is too large, but its half fits.
    const Case cases[] = {
        {{2e9f, 2e9f, -2e9f}, 1, 2000000000},
        {{-2e9f, -2e9f, 2e9f}, 1, -2000000000},
        {{2e9f, 2e9f}, 0.5f, 2000000000},
        {{2e9f, 2e9f}, 1, INT_MAX},
    };
    for (const Case& c : cases) {
        clb table;
        table.m_fCoef = c.coef;
        for (float price : c.prices)
            table.m_arrZzcl.Add(Line(1, 0, 1, price));
        table.CalcTotals();
        EXPECT_EQ(table.m_nInstallMaterialTotal, c.total) << c.prices.size() << " at " << c.coef;
    }
}

TEST(MaterialTable, QuantitiesFromColumns) {
    clb table;
    table.m_arrZzcl.Add(Line(0, 0, 1, 0));
    table.m_arrZzcl.Add(Line(0, 0, 1, 0));
    table.m_arrZzcl[1]->m_fExtraQuantity = 0.5f;
    table.m_arrDjl.Add(Column(4, {1.5f, 2}));
    table.m_arrDjl.Add(Column(2, {0.25f})); // shorter than the lines: its missing value is 0
    table.CalcQuantity(1);
    EXPECT_EQ(table.m_arrZzcl[0]->m_fQuantity, 0.0f);
    EXPECT_EQ(table.m_arrZzcl[1]->m_fQuantity, 8.5f);
    table.CalcQuantity(-1);
    EXPECT_EQ(table.m_arrZzcl[0]->m_fQuantity, 6.5f);

    table.m_arrZzcl[0]->m_fQuantity = 10;
    // The reverse calculation: the extra quantity is what the columns leave of the quantity, 10 -
    // 6.5 = 3.5 and 8.5 - 8 = 0.5. Computing the quantities again must therefore give back the
    // same figures.
    table.CalcExtraQuantity(-1);
    EXPECT_EQ(table.m_arrZzcl[0]->m_fExtraQuantity, 3.5f);
    EXPECT_EQ(table.m_arrZzcl[1]->m_fExtraQuantity, 0.5f);
    table.CalcQuantity(-1);
    EXPECT_EQ(table.m_arrZzcl[0]->m_fQuantity, 10.0f);
    EXPECT_EQ(table.m_arrZzcl[1]->m_fQuantity, 8.5f);
}

TEST(MaterialTable, AppendTableAndComponent) {
    clb table;
    for (int i = 0; i < 3; ++i)
        table.m_arrZzcl.Add(Line(1, 0, 1, 1));
    table.m_arrDjl.Add(Column(1, {1, 2, 3}));
    table.m_arrDjl.Add(Column(2, {4, 5, 6}));
    clb other;
    other.m_arrZzcl.Add(Line(1, 0, 1, 1));
    other.m_arrZzcl.Add(Line(1, 0, 1, 1));
    other.m_arrDjl.Add(Column(3, {7, 8}));
    other.m_arrDjl[0]->m_strName = "耐张塔";

    // Lines and columns must stay aligned. The old columns get zeros for the two new lines, and
    // the new column gets zeros in front for the three old ones.
    table.AppendTable(other);
    ASSERT_EQ(table.m_arrZzcl.GetSize(), 5);
    ASSERT_EQ(table.m_arrDjl.GetSize(), 3);
    EXPECT_EQ(Values(*table.m_arrDjl[0]), (std::vector<float>{1, 2, 3, 0, 0}));
    EXPECT_EQ(Values(*table.m_arrDjl[2]), (std::vector<float>{0, 0, 0, 7, 8}));
    EXPECT_EQ(table.m_arrDjl[2]->m_strName, "耐张塔");
    EXPECT_EQ(table.m_arrDjl[2]->m_fBaseCount, 3.0f);
    EXPECT_EQ(table.m_arrZzcl[3]->m_fQuantity, 21.0f); // 7 x 3, quantities recomputed
    EXPECT_EQ(table.m_arrZzcl[0]->m_fQuantity, 9.0f);  // 1 + 4 x 2

    // Source and target are the same lists here, so their sizes must be fixed before anything is
    // added. Column 5 is the copy of column 2, moved down by the five lines that were there.
    table.AppendTable(table); // from itself: its lines twice
    EXPECT_EQ(table.m_arrZzcl.GetSize(), 10);
    EXPECT_EQ(table.m_arrDjl.GetSize(), 6);
    EXPECT_EQ(Values(*table.m_arrDjl[5]), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 7, 8}));

    gj component;
    component.m_strName = "ZM-24";
    component.m_strUnit = "基";
    component.m_arrZzcl.Add(Line(2.5f, 0, 1, 1));
    clb small;
    small.m_arrZzcl.Add(Line(1, 0, 1, 1));
    small.m_arrDjl.Add(Column(1, {1}));
    // A component comes in as a single column for one base: its name and unit go to the column,
    // its line quantities become the values, and the existing column gets a zero for the new line.
    small.AppendComponent(component);
    ASSERT_EQ(small.m_arrDjl.GetSize(), 2);
    EXPECT_EQ(small.m_arrDjl[1]->m_strName, "ZM-24");
    EXPECT_EQ(small.m_arrDjl[1]->m_strText, "基");
    EXPECT_EQ(small.m_arrDjl[1]->m_fBaseCount, 1.0f);
    EXPECT_EQ(Values(*small.m_arrDjl[1]), (std::vector<float>{0, 2.5f}));
    EXPECT_EQ(Values(*small.m_arrDjl[0]), (std::vector<float>{1, 0}));
}

TEST(MaterialTable, TowerMaterialsAndComponentLines) {
    auto doc = MakeSampleDocument();
    const gt& tower = *doc->m_arrGt[0];
    clb table;
    table.m_strCategory = "杆塔工程";
    table.AddTowerMaterials(tower);
    // Captions are ordinary lines of the list: one for the tower, one for the component, then the
    // materials. They carry no single-base quantity.
    ASSERT_EQ(table.m_arrZzcl.GetSize(), 4);
    EXPECT_EQ(table.m_arrZzcl[0]->m_strName, "=====杆塔：ZM1(3基)====");
    EXPECT_EQ(table.m_arrZzcl[0]->m_nSingleBaseQty, 0);
    EXPECT_EQ(table.m_arrZzcl[1]->m_strName, "--构件：ZM-24(2.000件)--");
    const zzcl& line = *table.m_arrZzcl[2];
    // The added line has id 0, yet it carries the owner-supplied flag and a coefficient of its
    // own. Lines taken into a component below have these two at their defaults.
    EXPECT_EQ(line.m_nId, 0);
    EXPECT_EQ(line.m_strName, "角钢");
    EXPECT_EQ(line.m_bOwnerSupplied, 1);
    EXPECT_EQ(line.m_fCoef, 1.1f);

    gj component;
    // Only what describes the material comes along, such as the unit weight. The extra quantity,
    // the owner-supplied flag and the coefficient belong to the use in a table and are reset.
    component.AppendTableMaterials(*doc->m_arrClb[0]);
    ASSERT_EQ(component.m_arrZzcl.GetSize(), 3);
    const zzcl& taken = *component.m_arrZzcl[0];
    EXPECT_EQ(taken.m_nId, 0);
    EXPECT_EQ(taken.m_fExtraQuantity, 0.0f);
    EXPECT_EQ(taken.m_bOwnerSupplied, 0);
    EXPECT_EQ(taken.m_fCoef, 1.0f);
    EXPECT_EQ(taken.m_fUnitWeight, 1.25f);
    EXPECT_EQ(taken.m_nWeight, 13);
    // Appending a component to itself must stop after the three lines it had at the start.
    component.AppendComponentMaterials(component);
    EXPECT_EQ(component.m_arrZzcl.GetSize(), 6);
}

// Transport categories of a system table for the tests.
class TestLookups : public ListedTransportLookups {
public:
    // Each name is listed with its category code. Code 31 gets the packing coefficient 1.2. The
    // function maps a component type to a weight column counted from 1, so 3 is m_nWeights[2], and
    // 0 means that the type has no column.
    TestLookups()
        : ListedTransportLookups({{"混凝土杆", 11}, {"线材400", 31}, {"线材4000", 35},
                                  {"线材8000以上", 37}, {"金具", 41}, {"水泥", 61}, {"其它", 91}},
                                 31, 1.2f,
                                 [](const CString& type) { return type == "杆塔工程" ? 3 : 0; }) {}
};

// Only the column weight is set. The total stays unset until CalcWeight or ArrangeLines runs, so a
// line added after the arrangement needs its own CalcWeight call.
ysl* Weighed(const char* category, int weight) {
    ysl* line = new ysl(category, 1.0f);
    line->m_nWeights[2] = weight;
    return line;
}

std::vector<std::string> Categories(const zlyslb& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        names.push_back(table.m_arrYsl[i]->m_strCategory.str());
    return names;
}

TEST(TransportTable, LineWeights) {
    ysl line("线材", 1.05f);
    line.m_nWeights[0] = 1200;
    line.m_nWeights[3] = 300;
    line.m_fTruckDistance = 20;
    line.CalcWeight();
    EXPECT_EQ(line.m_nTotalWeight, 1500);
    // 1500 kg x 1.05 packing / 1000 = 1.575 t. The loads multiply this by the distance, so the
    // ship load without a distance is 0.
    EXPECT_EQ(line.m_fTransportWeight, 1.575f);
    EXPECT_DOUBLE_EQ(line.GetTruckLoad(), double(1.575f) * 20);
    EXPECT_EQ(line.GetShipLoad(), 0.0);
}

TEST(TransportTable, ArrangeWireClassesAndGroups) {
    TestLookups lookups;
    zlyslb table;
    table.m_arrYsl.Add(Weighed("线材4000", 500));
    table.m_arrYsl.Add(Weighed("其它", 10));
    table.m_arrYsl.Add(Weighed("线材8000以上", 1500));
    table.m_arrYsl.Add(Weighed("金具", 0)); // empty: dropped
    table.m_arrYsl.Add(Weighed("水泥", 40));
    // The lines keep their order; nothing is sorted. Each caption goes in above the first line of
    // its group, which is why 其它 stays between two wire classes.
    table.ArrangeLines(lookups);
    const std::vector<std::string> arranged = {
        "    线材",
        "   ---线材每件重2000KG以上---",
        "   ---线材每件重4000KG以内---",
        "线材4000",
        "其它",
        "   ---线材每件重8000KG以上---",
        "线材8000以上",
        "    砖、砂、石、土、水、水泥、石灰",
        "水泥",
    };
    EXPECT_EQ(Categories(table), arranged);
    const ysl& wire = *table.m_arrYsl[0];
    EXPECT_EQ(wire.m_nTotalWeight, 2000);
    EXPECT_EQ(wire.m_fTransportWeight, 2.0f);
    EXPECT_EQ(wire.m_fPackingCoef, 1.0f);
    EXPECT_EQ(table.m_arrYsl[1]->m_nTotalWeight, 2000); // above 2000: both classes
    EXPECT_EQ(table.m_arrYsl[2]->m_nTotalWeight, 500);

    // Arranging again must recognise the captions already there. Otherwise they would be doubled
    // or their sums counted as weights, so the stored bytes are compared.
    const Bytes once = ImageOf(table);
    table.ArrangeLines(lookups);
    EXPECT_EQ(ImageOf(table), once);
}

// A group row holds the sums of its lines as the arrangement made it; once a line's weight or
// packing coefficient changes it no longer does, and SumGroupRows brings it (and only it) to the
// new sums, the nested wire classes included. A line typed with a caption's name and a weight is
// no group row.
TEST(TransportTable, GroupRowsFollowTheirLines) {
    TestLookups lookups;
    zlyslb table;
    table.m_arrYsl.Add(Weighed("线材4000", 500));
    table.m_arrYsl.Add(Weighed("线材8000以上", 1500));
    table.m_arrYsl.Add(Weighed("金具", 300));
    table.m_arrYsl.Add(Weighed("水泥", 40));
    table.ArrangeLines(lookups);
    // Recomputes the sums from the lines and keys them by the bare caption name. A map is enough
    // because each caption stands once in this table.
    auto sums = [&] {
        std::map<std::string, std::pair<int, float>> held;
        for (const GroupRowSum& sum : GroupRowSums(table, lookups))
            held[GroupRowName(*table.m_arrYsl[sum.row]).str()] = {sum.totalWeight,
                                                                  sum.transportWeight};
        return held;
    };
    const std::map<std::string, std::pair<int, float>> arranged = {
        {"线材", {2000, 2.0f}},
        {"线材每件重2000KG以上", {2000, 2.0f}},
        {"线材每件重4000KG以内", {500, 0.5f}},
        {"线材每件重8000KG以上", {1500, 1.5f}},
        {"金具、绝缘子、零星钢材", {300, 0.3f}},
        {"砖、砂、石、土、水、水泥、石灰", {40, 0.04f}},
    };
    EXPECT_EQ(sums(), arranged);
    EXPECT_TRUE(table.SumGroupRows(lookups).empty());

    // Finds the first row whose text matches exactly, leading blanks included, so "    线材" means
    // the caption. A missing name fails the test and returns row 0, since a reference has to refer
    // to something.
    auto line = [&](const char* category) -> ysl& {
        for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
            if (table.m_arrYsl[i]->m_strCategory == category)
                return *table.m_arrYsl[i];
        ADD_FAILURE() << category;
        return *table.m_arrYsl[0];
    };
    // Only the packing changes, so the row's total weight stays 2000 while its transport weight
    // becomes 0.5 + 1500 x 1.1 / 1000 = 2.15. A change in either figure has to count as a changed
    // row.
    line("线材8000以上").m_fPackingCoef = 1.1f;
    line("线材8000以上").CalcWeight();
    line("金具").m_nWeights[2] = 400;
    line("金具").CalcWeight();
    // Returns the indexes of the rows it changed, in table order. The class up to 4000 is not
    // among them, because none of its lines changed.
    const std::vector<int> changed = table.SumGroupRows(lookups);
    std::vector<std::string> names;
    for (int row : changed)
        names.push_back(GroupRowName(*table.m_arrYsl[row]).str());
    EXPECT_EQ(names, (std::vector<std::string>{"线材", "线材每件重2000KG以上",
                                               "线材每件重8000KG以上", "金具、绝缘子、零星钢材"}));
    EXPECT_EQ(line("    线材").m_nTotalWeight, 2000);
    EXPECT_EQ(line("    线材").m_fTransportWeight, 0.5f + 1.65f);
    EXPECT_EQ(line("   ---线材每件重4000KG以内---").m_fTransportWeight, 0.5f);
    EXPECT_EQ(line("    金具、绝缘子、零星钢材").m_nTotalWeight, 400);
    EXPECT_EQ(line("    金具、绝缘子、零星钢材").m_fTransportWeight, 0.4f);
    EXPECT_TRUE(table.SumGroupRows(lookups).empty());

    // Shown and printed with its sums before it is brought to them.
    line("水泥").m_nWeights[2] = 60;
    line("水泥").CalcWeight();
    // Works on copies: the caption above the last line shows 60 here, while the table's own row
    // still holds 40.
    const std::vector<ysl> shown = LinesWithGroupSums(table, lookups);
    EXPECT_EQ(shown.back().m_strCategory, "水泥");
    EXPECT_EQ(shown[shown.size() - 2].m_nTotalWeight, 60);
    EXPECT_EQ(line("    砖、砂、石、土、水、水泥、石灰").m_nTotalWeight, 40);

    ysl* typed = Weighed("    线材", 7);
    typed->CalcWeight();
    table.m_arrYsl.Add(typed);
    EXPECT_FALSE(IsGroupRow(*typed));
    // The typed line has the same text but stands at the end, so the search still finds the
    // caption first.
    EXPECT_TRUE(IsGroupRow(line("    线材")));
    table.SumGroupRows(lookups);
    EXPECT_EQ(typed->m_nTotalWeight, 7);
}

// Material tables add their lines' weights to the lines of their categories, in the weight
// column of the table's component type; a table without a column adds empty lines, which the
// arrangement drops.
TEST(TransportTable, FromMaterialTables) {
    TestLookups lookups;
    zlyslb table;
    // Makes one line for each listed category, in the order of the list, with its packing
    // coefficient and the unit kg.
    table.ResetLines(lookups);
    ASSERT_EQ(table.m_arrYsl.GetSize(), 7);
    EXPECT_EQ(table.m_arrYsl[1]->m_strCategory, "线材400");
    EXPECT_EQ(table.m_arrYsl[1]->m_fPackingCoef, 1.2f);
    EXPECT_EQ(table.m_arrYsl[1]->m_strUnit, "kg");

    clb materials;
    materials.m_strCategory = "杆塔工程";
    materials.m_arrZzcl.Add(Line(100, 0, 31, 1));
    materials.m_arrZzcl.Add(Line(10, 0, 99, 1)); // a category the table does not know
    materials.m_arrZzcl[0]->m_fUnitWeight = 2;
    materials.m_arrZzcl[1]->m_fUnitWeight = 3;
    table.AddMaterialTable(materials, lookups);
    EXPECT_EQ(table.m_arrYsl[1]->m_nWeights[2], 200);
    // The unknown category 99 is not lost: its 10 x 3 = 30 goes into a new line without a name,
    // which outlives the arrangement because it has a weight.
    ASSERT_EQ(table.m_arrYsl.GetSize(), 8);
    EXPECT_EQ(table.m_arrYsl[7]->m_strCategory, "");
    EXPECT_EQ(table.m_arrYsl[7]->m_nTotalWeight, 30);

    clb noColumn;
    noColumn.m_strCategory = "未知";
    noColumn.m_arrZzcl.Add(Line(5, 0, 61, 1));
    noColumn.m_arrZzcl[0]->m_fUnitWeight = 1;
    table.AddMaterialTable(noColumn, lookups);
    table.ArrangeLines(lookups);
    EXPECT_EQ(Categories(table), (std::vector<std::string>{
                                     "    线材", "   ---线材每件重400KG以内---", "线材400", ""}));
    // 200 kg x 1.2 / 1000 = 0.24 t.
    EXPECT_EQ(table.m_arrYsl[2]->m_fTransportWeight, 0.24f);
}

TEST(EarthworkTable, TowersAddCopiesOfTheirItems) {
    auto doc = MakeSampleDocument();
    gt* first = doc->m_arrGt[0];
    gt* second = new gt(7, *first);
    tsfb table(1, "t");
    // With FALSE the tower's items are added behind a caption, which makes three. They must be
    // copies: equal in their stored bytes but different objects, since tower and table each keep
    // their own.
    table.AddTowerEarthwork(*first, FALSE);
    ASSERT_EQ(table.m_arrTsf.GetSize(), 3);
    EXPECT_EQ(table.m_arrTsf[0]->m_strName, "===ZM1[3基]的土石方量===");
    EXPECT_NE(table.m_arrTsf[1], first->m_arrTsf[0]);
    EXPECT_EQ(ImageOf(*table.m_arrTsf[1]), ImageOf(*first->m_arrTsf[0]));

    // With TRUE equal items are merged and no caption is added, so the list stays at three. The
    // base count is summed on the table's copy, 3 + 3 = 6, while the tower's item keeps 3.
    table.AddTowerEarthwork(*second, TRUE);
    ASSERT_EQ(table.m_arrTsf.GetSize(), 3);
    EXPECT_EQ(table.m_arrTsf[1]->m_nBaseCount, 6);
    EXPECT_EQ(table.m_arrTsf[1]->m_fTotalVolume, 180.0f);
    EXPECT_EQ(table.m_arrTsf[1]->m_fPeakVolume, 2.5f);
    EXPECT_EQ(second->m_arrTsf[0]->m_nBaseCount, 3);
    delete second; // the table keeps its own items
    EXPECT_EQ(table.m_arrTsf[2]->m_strName, "拉线坑");

    second = new gt(8, *first);
    // One differing volume is enough to make another item, so this one is added as a fourth while
    // the tower's other item still merges.
    second->m_arrTsf[0]->m_fRampVolume = 0.75f; // no longer the same item
    table.AddTowerEarthwork(*second, TRUE);
    EXPECT_EQ(table.m_arrTsf.GetSize(), 4);
    delete second;

    table.DetachItems();
    EXPECT_EQ(table.m_arrTsf.GetSize(), 0);
}

// The counter starts at 1 and holds the next number to give, so after three rows it stands at 4.
TEST(TerrainTable, RowsAreNumberedFromTheCounter) {
    dxxsb terrain;
    for (int i = 0; i < 3; ++i)
        terrain.AddRow("", "row", {1, 2, 3, 4, 5});
    EXPECT_EQ(terrain.m_arrDxxs[0]->m_nId, 1);
    EXPECT_EQ(terrain.m_arrDxxs[2]->m_nId, 3);
    EXPECT_EQ(terrain.m_nNextId, 4);
    EXPECT_EQ(terrain.m_arrDxxs[2]->m_fAdjustCoef, 0.0f);
}

// The state is 0 for none selected, 1 for all and 2 for some. An empty type means components of
// every type. A tower without matching components gives 0, not 1, and new components start out
// selected.
TEST(Tower, ComponentCheckState) {
    gt tower;
    EXPECT_EQ(tower.GetComponentCheckState(""), 0);
    for (int i = 0; i < 3; ++i)
        tower.m_arrGj.Add(new gj);
    tower.m_arrGj[0]->m_strType = "基础工程";
    tower.m_arrGj[1]->m_strType = "基础工程";
    tower.m_arrGj[2]->m_strType = "杆塔工程";
    EXPECT_EQ(tower.GetComponentCheckState(""), 1);
    tower.m_arrGj[1]->m_bSelected = 0;
    EXPECT_EQ(tower.GetComponentCheckState("基础工程"), 2);
    EXPECT_EQ(tower.GetComponentCheckState("杆塔工程"), 1);
    tower.m_arrGj[0]->m_bSelected = 0;
    EXPECT_EQ(tower.GetComponentCheckState("基础工程"), 0);
    EXPECT_EQ(tower.GetComponentCheckState("架线工程"), 0);
}

// Towers and components read from a file are selected.
TEST(Tower, SelectionIsNotStored) {
    auto doc = MakeSampleDocument();
    gt& tower = *doc->m_arrGt[0];
    tower.m_arrGj[0]->m_bSelected = 0;
    gt read;
    Loaded(ImageOf(tower), [&](CArchive& ar) { read.Serialize(ar); });
    // The stored tower is itself unselected, so the 1 in the tower read back cannot have come from
    // its data.
    EXPECT_EQ(tower.m_bSelected, 0);
    EXPECT_EQ(read.m_bSelected, 1);
    EXPECT_EQ(read.m_arrGj[0]->m_bSelected, 1);
}

} // namespace
