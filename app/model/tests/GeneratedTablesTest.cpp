// Generated tables against what they are made from: weight-and-transport tables against the
// material tables (the sources read from the weights themselves), a tower's bases per terrain
// against its base count, earthwork tables against the towers' earthwork; what each update
// writes over and keeps, what regenerating an earthwork table throws away, and the sentences the
// calculation, the desk and lombprint give.
#include "app/model/GeneratedTables.h"
#include "app/model/GeneratedEarthworkTables.h"
#include "app/model/GeneratedTowerFigures.h"
#include "app/model/GeneratedWeightTables.h"

#include "app/model/EarthworkTables.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/model/tests/ListedTransportLookups.h"

#include "data/tests/ContentLoading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace generatedtablestest {

// Three transport categories; 基础工程 and 杆塔工程 select the weight columns 2 and 3.
class Lookups : public ListedTransportLookups {
public:
    Lookups()
        : ListedTransportLookups({{"塔材", 45}, {"金具", 41}, {"水泥", 61}}, 41, 1.1f,
                                 [](const CString& type) {
                                     return type == "基础工程" ? 2 : type == "杆塔工程" ? 3 : 0;
                                 }) {}
};

// A material table of lines (transport category code, weight in kg: a quantity of that many
// units of 1 kg).
clb* AddMaterialTable(CLombDoc& doc, const char* name, const char* category,
                      std::vector<std::pair<int, float>> lines) {
    clb* table = new clb(doc.m_arrClb.GetSize() + 1, name);
    table->m_strCategory = category;
    for (const auto& [code, kilograms] : lines) {
        zzcl* line = new zzcl;
        line->m_nTransportCategory = code;
        line->m_fQuantity = kilograms;
        line->m_fUnitWeight = 1;
        table->m_arrZzcl.Add(line);
    }
    doc.m_arrClb.Add(table);
    return table;
}

// "生成重量计算表" in its regenerating mode from the tables.
zlyslb* Generate(CLombDoc& doc, std::vector<clb*> tables) {
    const Lookups lookups;
    zlyslb* weights = new zlyslb(doc.m_arrZlyslb.GetSize() + 1, "全线材料重量及运输量");
    weights->ResetLines(lookups);
    for (clb* table : tables)
        weights->AddMaterialTable(*table, lookups);
    weights->ArrangeLines(lookups);
    doc.m_arrZlyslb.Add(weights);
    return weights;
}

ysl* LineOf(zlyslb& table, const char* category) {
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        if (table.m_arrYsl[i]->m_strCategory == category)
            return table.m_arrYsl[i];
    return nullptr;
}

std::vector<std::string> Texts(const std::vector<CString>& texts) {
    std::vector<std::string> out;
    for (const CString& text : texts)
        out.push_back(text.str());
    return out;
}

TEST(WeightTableCheck, AChangedMaterialLineIsNamedAndTheUpdateKeepsDistances) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}, {41, 200}});
    clb* footing = AddMaterialTable(doc, "基础材料", "基础工程", {{61, 5000}});
    zlyslb& table = *Generate(doc, {towers, footing});
    ysl& steel = *LineOf(table, "塔材");
    steel.m_strStation = "石湾材料站";
    steel.m_fTruckDistance = 15;
    steel.m_fPackingCoef = 1.05f;
    steel.CalcWeight();
    // The distance dialog gives the group rows their distances with every line.
    ysl& group = *LineOf(table, "    金具、绝缘子、零星钢材");
    group.m_fTruckDistance = 15;
    ASSERT_TRUE(IsGroupRow(group));

    WeightTableCheck check = CheckWeightTable(table, doc, lookups);
    EXPECT_TRUE(check.InStep());
    EXPECT_EQ(check.sources, (std::vector<clb*>{towers, footing}));
    EXPECT_EQ(WeightTableStaleText(check), "");

    towers->m_arrZzcl[0]->m_fQuantity = 3400;
    check = CheckWeightTable(table, doc, lookups);
    ASSERT_EQ(check.differences.size(), 1u);
    EXPECT_EQ(check.differences[0].category, "塔材");
    EXPECT_EQ(check.differences[0].column, 2);
    EXPECT_EQ(check.differences[0].stored, 3000);
    EXPECT_EQ(check.differences[0].fromSources, 3400);
    EXPECT_EQ(WeightTableStaleText(check),
              "本表与材料表不符：塔材的杆塔工程重量表中是 3000 kg，按材料表是 3400 kg。");
    EXPECT_EQ(Texts(WeightTableReplacements(table, check, lookups)),
              std::vector<std::string>{"塔材的杆塔工程重量 3000 kg → 3400 kg"});

    UpdateWeightTable(table, check, lookups);
    EXPECT_TRUE(CheckWeightTable(table, doc, lookups).InStep());
    const ysl& updated = *LineOf(table, "塔材");
    EXPECT_EQ(updated.m_nWeights[2], 3400);
    EXPECT_EQ(updated.m_strStation, "石湾材料站");
    EXPECT_EQ(updated.m_fTruckDistance, 15.0f);
    EXPECT_EQ(updated.m_fPackingCoef, 1.05f);
    EXPECT_EQ(updated.m_nTotalWeight, 3400);
    EXPECT_EQ(updated.m_fTransportWeight, 3.57f);
    EXPECT_EQ(LineOf(table, "金具")->m_fPackingCoef, 1.1f) << "a category's own packing";
    // The group row is made again, neither named as going nor without its distance.
    EXPECT_EQ(LineOf(table, "    金具、绝缘子、零星钢材")->m_fTruckDistance, 15.0f);
}

// Two tables of one component type, one weight table for each: each is in step with its own, a
// change of the other table leaves it so, and its update takes its own table alone.
TEST(WeightTableCheck, TheSourcesAreReadFromTheWeights) {
    CLombDoc doc;
    const Lookups lookups;
    clb* east = AddMaterialTable(doc, "东段塔材", "杆塔工程", {{45, 1000}});
    clb* west = AddMaterialTable(doc, "西段塔材", "杆塔工程", {{45, 700}, {41, 40}});
    zlyslb& eastWeights = *Generate(doc, {east});
    zlyslb& both = *Generate(doc, {east, west});
    EXPECT_TRUE(CheckWeightTable(eastWeights, doc, lookups).InStep());
    EXPECT_TRUE(CheckWeightTable(both, doc, lookups).InStep());

    west->m_arrZzcl[0]->m_fQuantity = 900;
    const WeightTableCheck eastCheck = CheckWeightTable(eastWeights, doc, lookups);
    EXPECT_TRUE(eastCheck.InStep());
    EXPECT_EQ(eastCheck.sources, std::vector<clb*>{east});
    const WeightTableCheck bothCheck = CheckWeightTable(both, doc, lookups);
    ASSERT_FALSE(bothCheck.InStep());
    EXPECT_EQ(bothCheck.sources, (std::vector<clb*>{east, west}));
    UpdateWeightTable(both, bothCheck, lookups);
    EXPECT_EQ(LineOf(both, "塔材")->m_nWeights[2], 1900);
}

// What the material tables no longer give: the weights of a deleted table, a line typed by hand
// with its station. The update says it leaves the line out, and a line typed without weight;
// the unit typed on a line stays.
TEST(WeightTableCheck, WeightsNoTableGivesAreStale) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}});
    zlyslb& table = *Generate(doc, {towers});
    ysl* typed = new ysl("砂石", 1.0f);
    typed->m_nWeights[1] = 800;
    typed->m_strStation = "东岭砂石场";
    table.m_arrYsl.Add(typed);
    ysl* bare = new ysl;
    bare->m_strCategory = "钢材";
    table.m_arrYsl.Add(bare);
    table.m_arrYsl.Add(new ysl); // nothing typed into it
    LineOf(table, "塔材")->m_strUnit = "吨";
    WeightTableCheck check = CheckWeightTable(table, doc, lookups);
    ASSERT_EQ(check.differences.size(), 1u);
    EXPECT_EQ(WeightTableStaleText(check),
              "本表与材料表不符：砂石的基础工程重量表中是 800 kg，材料表中没有。");
    EXPECT_EQ(Texts(WeightTableReplacements(table, check, lookups)),
              (std::vector<std::string>{"“砂石”一行（材料表没有这一类材料）将删去",
                                        "第 4 行“钢材”（没有重量）将删去"}));
    UpdateWeightTable(table, check, lookups);
    EXPECT_EQ(LineOf(table, "砂石"), nullptr);
    EXPECT_EQ(LineOf(table, "钢材"), nullptr);
    EXPECT_EQ(LineOf(table, "塔材")->m_strUnit, "吨");

    delete doc.m_arrClb[0];
    doc.m_arrClb.RemoveAll();
    check = CheckWeightTable(table, doc, lookups);
    EXPECT_TRUE(check.sources.empty());
    EXPECT_EQ(WeightTableStaleText(check),
              "本表与材料表不符：塔材的杆塔工程重量表中是 3000 kg，材料表中没有。");

    zlyslb empty;
    EXPECT_TRUE(CheckWeightTable(empty, doc, lookups).InStep());
    // Without the system tables' transport categories nothing is made again, nor said.
    const ListedTransportLookups noCategories({}, 0, 1, [](const CString&) { return 3; });
    EXPECT_TRUE(CheckWeightTable(table, doc, noCategories).InStep());
}

// "生成重量计算表" choosing tables the weights already hold: they are named, and replacing them
// makes their columns again (keeping the lines' stations and distances) where appending would
// count them twice; a table the weights do not hold is added either way.
TEST(WeightTableCheck, ChosenTablesTheWeightsHoldAreReplacedNotCountedTwice) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}, {41, 200}});
    clb* footing = AddMaterialTable(doc, "基础材料", "基础工程", {{61, 5000}});
    clb* more = AddMaterialTable(doc, "基础加固", "基础工程", {{61, 400}});
    zlyslb& table = *Generate(doc, {towers, footing});
    LineOf(table, "塔材")->m_strStation = "石湾材料站";
    LineOf(table, "塔材")->m_fTruckDistance = 15;
    const WeightTableCheck check = CheckWeightTable(table, doc, lookups);
    EXPECT_EQ(HeldMaterialTables(check, {towers, more}), std::vector<clb*>{towers});

    // In step: replacing writes over nothing and changes nothing of the held table.
    EXPECT_TRUE(MaterialTablesReplacements(table, check, {towers}, lookups).empty());
    zlyslb same(0, table);
    ReplaceMaterialTables(same, check, {towers}, lookups);
    EXPECT_EQ(LineOf(same, "塔材")->m_nWeights[2], 3000);
    EXPECT_TRUE(CheckWeightTable(same, doc, lookups).InStep());

    // 塔材 changed since: the replacement names the weight it writes over; the table added
    // alongside goes to its column; the station and distance stay.
    towers->m_arrZzcl[0]->m_fQuantity = 3400;
    EXPECT_EQ(Texts(MaterialTablesReplacements(table, check, {towers, more}, lookups)),
              std::vector<std::string>{"塔材的杆塔工程重量 3000 kg → 3400 kg"});
    ReplaceMaterialTables(table, check, {towers, more}, lookups);
    const ysl& steel = *LineOf(table, "塔材");
    EXPECT_EQ(steel.m_nWeights[2], 3400);
    EXPECT_EQ(steel.m_strStation, "石湾材料站");
    EXPECT_EQ(steel.m_fTruckDistance, 15.0f);
    EXPECT_EQ(LineOf(table, "水泥")->m_nWeights[1], 5400);
    const WeightTableCheck after = CheckWeightTable(table, doc, lookups);
    EXPECT_TRUE(after.InStep());
    EXPECT_EQ(after.sources, (std::vector<clb*>{towers, footing, more}));
}

// A station and a distance typed on the group row of 金具: appending a table and arranging again
// keeps them on the group's row made again, and a line typed without weight stays. Once 塔材's
// lines are of 水泥, replacing 塔材 and the update leave the group without lines: each names the
// group row before it goes, and the lines the replacement leaves without weight go.
TEST(GroupRows, AGroupRowKeepsItsTypingWhileItsGroupHasLines) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}, {41, 200}});
    clb* footing = AddMaterialTable(doc, "基础材料", "基础工程", {{61, 5000}});
    zlyslb& table = *Generate(doc, {towers});
    const char* const fittings = "    金具、绝缘子、零星钢材";
    LineOf(table, fittings)->m_strStation = "石湾材料站";
    LineOf(table, fittings)->m_fManpowerDistance = 0.7f;
    ysl* handMade = new ysl;
    handMade->m_strStation = "东岭砂石场";
    table.m_arrYsl.Add(handMade);

    table.AddMaterialTable(*footing, lookups);
    table.ArrangeLines(lookups);
    std::vector<std::string> arranged;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        arranged.clear();
        for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
            arranged.push_back(table.m_arrYsl[i]->m_strCategory.str());
        EXPECT_EQ(arranged,
                  (std::vector<std::string>{fittings, "塔材", "金具", "",
                                            "    砖、砂、石、土、水、水泥、石灰", "水泥"}));
        const ysl& group = *LineOf(table, fittings);
        EXPECT_EQ(group.m_strStation, "石湾材料站");
        EXPECT_FLOAT_EQ(group.m_fManpowerDistance, 0.7f);
        EXPECT_FLOAT_EQ(float(group.GetManpowerLoad()), 3.22f * 0.7f); // 金具 packed at 1.1
        EXPECT_EQ(LineOf(table, "")->m_strStation, "东岭砂石场");
        EXPECT_EQ(LineOf(table, "    砖、砂、石、土、水、水泥、石灰")->m_strStation, "");
        table.ArrangeLines(lookups);
    }

    const WeightTableCheck check = CheckWeightTable(table, doc, lookups);
    ASSERT_EQ(check.sources, (std::vector<clb*>{towers, footing}));
    for (int i = 0; i < towers->m_arrZzcl.GetSize(); ++i)
        towers->m_arrZzcl[i]->m_nTransportCategory = 61;
    const std::string groupGoes = "分组行“金具、绝缘子、零星钢材”（材料表没有这一组材料）将删去";
    const std::vector<CString> replaced =
        MaterialTablesReplacements(table, check, {towers}, lookups);
    EXPECT_EQ(Texts(replaced),
              (std::vector<std::string>{"塔材的杆塔工程重量 3000 kg → 0 kg",
                                        "金具的杆塔工程重量 200 kg → 0 kg", groupGoes}));
    const std::vector<CString> updated =
        WeightTableReplacements(table, CheckWeightTable(table, doc, lookups), lookups);
    EXPECT_EQ(Texts(updated).back(), groupGoes);
    ReplaceMaterialTables(table, check, {towers}, lookups);
    arranged.clear();
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        arranged.push_back(table.m_arrYsl[i]->m_strCategory.str());
    EXPECT_EQ(arranged,
              (std::vector<std::string>{"", "    砖、砂、石、土、水、水泥、石灰", "水泥"}));
    EXPECT_EQ(LineOf(table, "水泥")->m_nTotalWeight, 8200);
}

// A group row stored apart from the sums of its lines (a packing coefficient, then a weight changed
// on a line, the group left as the arrangement made it) is named with the figures that differ;
// SumGroupRows brings the document's tables to the sums, and nothing is said then.
TEST(GroupRows, AGroupApartFromItsLinesIsNamed) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}, {41, 500}});
    zlyslb& table = *Generate(doc, {towers});
    EXPECT_EQ(GroupRowsStaleText(table, lookups), "");
    ysl& steel = *LineOf(table, "塔材");
    steel.m_fPackingCoef = 1.1f;
    steel.CalcWeight();
    EXPECT_EQ(GroupRowsStaleText(table, lookups),
              "分组行“金具、绝缘子、零星钢材”与其各行的合计不符：表中是 3.550 t，各行合计 3.850 t");
    steel.m_nWeights[2] = 3100;
    steel.CalcWeight();
    EXPECT_EQ(GroupRowsStaleText(table, lookups),
              "分组行“金具、绝缘子、零星钢材”与其各行的合计不符：表中是 3500 kg、3.550 t，各行合计 "
              "3600 kg、3.960 t");
    EXPECT_EQ(Texts(StaleGeneratedTables(doc, lookups)).front(),
              "重量运输量表“全线材料重量及运输量”的分组行“金具、绝缘子、零星钢材”与其各行的合计不符"
              "：表中是 "
              "3500 kg、3.550 t，各行合计 3600 kg、3.960 "
              "t。“材料重量计算表”和“工地运输量计算表”按各行的合计打印。");
    // Without the system's transport categories no line finds its group: nothing is said.
    const ListedTransportLookups none({}, 0, 1.0f, [](const CString&) { return 0; });
    EXPECT_EQ(GroupRowsStaleText(table, none), "");
    EXPECT_TRUE(SumGroupRows(doc, none).empty());
    EXPECT_EQ(SumGroupRows(doc, lookups), std::vector<zlyslb*>{&table});
    EXPECT_EQ(GroupRowsStaleText(table, lookups), "");
    EXPECT_TRUE(SumGroupRows(doc, lookups).empty());
}

// A material table appended again (or twice more) is named as held that many times, not by the
// first weight it doubles; a difference it does not explain is counted beside it, and a multiple
// that holds for only some of its weights is no repetition.
TEST(WeightTableCheck, ATableHeldTwiceIsNamed) {
    const struct {
        const char* change;
        int extraCopies;
        bool otherChange;
        bool oneLineOnly;
        std::string said;
    } cases[] = {
        {"twice", 1, false, false,
         "本表与材料表不符：材料表“塔材”的重量在表中有 2 份，重量重复计算。"},
        {"three times", 2, false, false,
         "本表与材料表不符：材料表“塔材”的重量在表中有 3 份，重量重复计算。"},
        {"twice and the footing changed", 1, true, false,
         "本表与材料表不符：材料表“塔材”的重量在表中有 2 份，重量重复计算（另有 1 处不同）。"},
        {"one line doubled", 0, false, true,
         "本表与材料表不符：塔材的杆塔工程重量表中是 6000 kg，按材料表是 3000 kg。"},
    };
    for (const auto& c : cases) {
        CLombDoc doc;
        const Lookups lookups;
        clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}, {41, 200}});
        clb* footing = AddMaterialTable(doc, "基础材料", "基础工程", {{61, 5000}});
        zlyslb& table = *Generate(doc, {towers, footing});
        for (int i = 0; i < c.extraCopies; ++i)
            table.AddMaterialTable(*towers, lookups);
        if (c.oneLineOnly)
            LineOf(table, "塔材")->m_nWeights[2] = 6000;
        if (c.otherChange)
            LineOf(table, "水泥")->m_nWeights[1] = 5100;
        table.ArrangeLines(lookups);
        const WeightTableCheck check = CheckWeightTable(table, doc, lookups);
        EXPECT_EQ(WeightTableStaleText(check), c.said) << c.change;
        UpdateWeightTable(table, check, lookups);
        EXPECT_TRUE(CheckWeightTable(table, doc, lookups).InStep()) << c.change;
    }
}

// What regenerating throws away: the weights the material tables do not give (a line typed
// whole, a weight typed over, a line of a category alone), a unit typed, each line's station,
// distances and a packing coefficient other than its category's, and a group row's station and
// distances, in the table's order; lines holding none of them are not named.
TEST(WeightTableCheck, TypedDataTheRegenerationLoses) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}, {41, 200}, {61, 10}});
    zlyslb& table = *Generate(doc, {towers});
    const auto typedData = [&] {
        return Texts(WeightTableTypedData(table, CheckWeightTable(table, doc, lookups), lookups));
    };
    EXPECT_TRUE(typedData().empty()) << "金具's own packing is no typing";
    ysl& steel = *LineOf(table, "塔材");
    steel.m_strStation = "石湾材料站";
    steel.m_fManpowerDistance = 0.6f;
    steel.m_fTruckDistance = 15;
    steel.m_nWeights[2] = 4000;
    ysl& cement = *LineOf(table, "水泥");
    cement.m_fPackingCoef = 1.2f;
    cement.m_strUnit = "t";
    LineOf(table, "    金具、绝缘子、零星钢材")->m_fManpowerDistance = 0.7f;
    ysl& masonry = *LineOf(table, "    砖、砂、石、土、水、水泥、石灰");
    masonry.m_strStation = "东岭砂石场";
    masonry.m_fPackingCoef = 1.2f; // not a group row's figure: not named
    ysl* handMade = new ysl;
    handMade->m_fShipDistance = 3;
    table.m_arrYsl.Add(handMade);
    ysl* steelBars = new ysl;
    steelBars->m_strCategory = "钢材";
    steelBars->m_nWeights = {1200, 300, 0, 0, 0, 0, 0};
    table.m_arrYsl.Add(steelBars);
    ysl* named = new ysl;
    named->m_strCategory = "钢材";
    table.m_arrYsl.Add(named);
    // A second line of 金具 holding 50 kg more than the material tables give.
    ysl* fittings = new ysl("金具", 1.1f);
    fittings->m_nWeights[2] = 50;
    table.m_arrYsl.Add(fittings);
    EXPECT_EQ(typedData(),
              (std::vector<std::string>{
                  "分组行“金具、绝缘子、零星钢材”：人力运距 0.70 km",
                  "塔材：杆塔工程重量 4000 kg（按材料表是 3000 kg），材料站“石湾材料站”，人力运距 "
                  "0.60 km，汽车运距 15.00 km",
                  "金具：杆塔工程重量 200 kg（这一类各行合计 250 kg，按材料表是 200 kg）",
                  "分组行“砖、砂、石、土、水、水泥、石灰”：材料站“东岭砂石场”",
                  "水泥：单位“t”，包装系数 1.20", "第 6 行：船舶运距 3.00 km",
                  "钢材（材料表没有这一类材料）：土石方工程重量 1200 kg，基础工程重量 300 kg",
                  "第 8 行“钢材”（没有重量）",
                  "金具：杆塔工程重量 50 kg（这一类各行合计 250 kg，按材料表是 200 kg）"}));
    std::vector<CString> lost;
    for (int i = 1; i <= 7; ++i)
        lost.push_back(CString(("线" + std::to_string(i)).c_str()));
    EXPECT_EQ(RegenerateQuestion(lost).str(),
              "重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n线1\n线2\n线3\n线4\n线5\n"
              "另有 2 行。\n\n确实要重新生成吗？");
}

TEST(TerrainBases, SplitByTheTowerRowsProportions) {
    dxxsb terrain;
    terrain.AddRow("三", "基础工程", {});
    dxxs& towers = *terrain.AddRow("四", " 杆塔工程 ", {});
    towers.m_fProportions = {35, 25, 0, 0, 0};
    const struct {
        int bases;
        TerrainBases split;
    } cases[] = {
        {38, {15, 13, 10, 0, 0, 0}}, // 15.2, 13.3, 9.5: the one left over to 山地
        {40, {16, 14, 10, 0, 0, 0}},
        {1, {1, 0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0}},
        {-2, {-2, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitByTerrain(c.bases, terrain), c.split) << c.bases;

    towers.m_fProportions = {60, 60, 0, 0, -5}; // more than 100 %: shares of what is given
    EXPECT_EQ(SplitByTerrain(10, terrain), (TerrainBases{0, 5, 5, 0, 0, 0}));
    const dxxsb none;
    EXPECT_EQ(SplitByTerrain(7, none), (TerrainBases{7, 0, 0, 0, 0, 0}));
}

TEST(TerrainBases, InStepWhileTheyAddUpToTheBaseCount) {
    dxxsb terrain;
    terrain.AddRow("四", "杆塔工程", {})->m_fProportions = {35, 25, 0, 0, 0};
    gt tower(1, "ZM1-24");
    tower.m_nBaseCount = 38;
    tower.m_nTerrainBaseCounts = {16, 13, 9, 0, 0, 0};
    EXPECT_TRUE(TerrainBasesInStep(tower));
    EXPECT_EQ(TerrainBasesStaleText(tower), "");

    tower.m_nBaseCount = 40;
    EXPECT_FALSE(TerrainBasesInStep(tower));
    EXPECT_EQ(TerrainBasesStaleText(tower), "分地形基数（平地 16、丘陵 13、山地 9）合计 38 基，与基数 40 不符。");
    EXPECT_EQ(Texts(TerrainBasesReplacements(tower, terrain)),
              std::vector<std::string>{"杆塔“ZM1-24”的分地形基数 平地 16、丘陵 13、山地 9 → "
                                       "平地 16、丘陵 14、山地 10"});
    UpdateTerrainBases(tower, terrain);
    EXPECT_TRUE(TerrainBasesInStep(tower));
    EXPECT_EQ(tower.m_nTerrainBaseCounts, (std::array<int, 6>{16, 14, 10, 0, 0, 0}));

    // Never split: nothing to write over.
    tower.m_nTerrainBaseCounts = {};
    EXPECT_EQ(TerrainBasesStaleText(tower), "分地形基数（无）合计 0 基，与基数 40 不符。");
    EXPECT_TRUE(TerrainBasesReplacements(tower, terrain).empty());
}

// A tower of earthwork items named "<name>-<i>", each of the tower's base count.
gt* AddEarthTower(CLombDoc& doc, const char* name, int bases, int items) {
    gt* tower = new gt(doc.m_arrGt.GetSize() + 1, name);
    tower->m_nBaseCount = bases;
    for (int i = 0; i < items; ++i) {
        tsf* item = new tsf;
        item->m_strName = CString(name) + "-" + std::to_string(i).c_str();
        item->m_strSoil = "普通土";
        item->m_fLength = 2;
        item->m_nBaseCount = bases;
        tower->m_arrTsf.Add(item);
    }
    doc.m_arrGt.Add(tower);
    return tower;
}

tsfb* GenerateEarthwork(CLombDoc& doc, std::vector<gt*> towers) {
    tsfb* table = new tsfb(doc.m_arrTsfb.GetSize() + 1, "全线杆塔土石方量");
    for (gt* tower : towers)
        table->AddTowerEarthwork(*tower, FALSE);
    doc.m_arrTsfb.Add(table);
    return table;
}

std::vector<std::string> Rows(const tsfb& table) {
    std::vector<std::string> rows;
    for (int i = 0; i < table.m_arrTsf.GetSize(); ++i)
        rows.push_back(table.m_arrTsf[i]->m_strName.str() + "/" + table.m_arrTsf[i]->m_strSoil.str());
    return rows;
}

// The tower ZM1-24 of the sample: 主柱坑 4 pits of 25.13 m³ with 3.50 m³ of base face a base, and
// 接地槽 9.60 m³ a base, at 38 bases.
gt* AddSampleTower(CLombDoc& doc, int bases = 38) {
    gt* tower = new gt(doc.m_arrGt.GetSize() + 1, "ZM1-24");
    tower->m_nBaseCount = bases;
    const struct {
        const char* name;
        float perBase;
        float peakPerBase;
    } items[] = {{"主柱坑", 100.52f, 3.5f}, {"接地槽", 9.6f, 0}};
    for (const auto& each : items) {
        tsf* item = new tsf;
        item->m_strName = each.name;
        item->m_strSoil = "普通土";
        item->m_fBaseVolume = each.perBase;
        item->m_nBaseCount = bases;
        item->m_fTotalVolume = float(double(bases) * each.perBase);
        item->m_fPeakVolume = each.peakPerBase * float(bases);
        tower->m_arrTsf.Add(item);
    }
    doc.m_arrGt.Add(tower);
    return tower;
}

// The counts of a tower's rows that follow it, and the stale one when none follows.
TEST(TowerEarthwork, RowsOfAnotherCountAreStaleOnlyWhenNoneFollows) {
    const struct {
        int bases;
        std::vector<int> rows;
        int stale;
    } cases[] = {
        {38, {38, 38, 1}, 0},   // a ditch of the whole line at 1 base
        {38, {38, 20}, 0},      // a pit some bases have
        {40, {38, 38, 1}, 38},  // the count changed, the rows did not
        {40, {20, 38, 38}, 38}, // the commonest
        {40, {20, 38}, 20},     // the earlier on a tie
        {40, {1, 0, 1}, 0},     // lumps and empty rows follow no count
        {1, {38}, 38},
        {0, {38}, 38},
        {40, {}, 0},
    };
    for (const auto& c : cases) {
        gt tower(1, "T");
        tower.m_nBaseCount = c.bases;
        for (int count : c.rows) {
            tsf* item = new tsf;
            item->m_nBaseCount = count;
            tower.m_arrTsf.Add(item);
        }
        EXPECT_EQ(StaleEarthworkBases(tower), c.stale) << c.bases << " bases, " << c.rows.size() << " rows";
        EXPECT_EQ(TowerEarthworkInStep(tower), c.stale == 0);
    }
}

// A count typed digit by digit on the tower's page: the rows follow each count from what they were
// at 38 bases, so the base face comes to 140.00 at 40 whatever passed between, and the figures
// of 38 come back exactly; a row of another count, or one edited meanwhile, stays.
TEST(TowerEarthwork, RowsFollowACountTypedDigitByDigit) {
    CLombDoc doc;
    gt& tower = *AddSampleTower(doc);
    tsf* ditch = new tsf;
    ditch->m_strName = "排水沟";
    ditch->m_fBaseVolume = 12;
    ditch->m_nBaseCount = 1;
    ditch->m_fTotalVolume = 12;
    tower.m_arrTsf.Add(ditch);
    const tsf pit = *tower.m_arrTsf[0];

    EarthworkFollowingBases rows(tower);
    for (int count : {3, 0, 4, 40}) {
        tower.m_nBaseCount = count;
        EXPECT_TRUE(rows.Follow(tower)) << count;
    }
    const tsf& main = *tower.m_arrTsf[0];
    EXPECT_EQ(main.m_nBaseCount, 40);
    EXPECT_FLOAT_EQ(main.m_fTotalVolume, 4020.8f);
    EXPECT_EQ(main.m_fPeakVolume, 140.0f);
    EXPECT_EQ(tower.m_arrTsf[1]->m_nBaseCount, 40);
    EXPECT_FLOAT_EQ(tower.m_arrTsf[1]->m_fTotalVolume, 384.0f);
    EXPECT_EQ(ditch->m_nBaseCount, 1);
    EXPECT_EQ(ditch->m_fTotalVolume, 12.0f);
    EXPECT_TRUE(TowerEarthworkInStep(tower));

    tower.m_nBaseCount = 38;
    EXPECT_TRUE(rows.Follow(tower));
    EXPECT_EQ(main.m_fTotalVolume, pit.m_fTotalVolume);
    EXPECT_EQ(main.m_fPeakVolume, pit.m_fPeakVolume);

    // 接地槽 edited meanwhile: it keeps what it was given.
    tower.m_arrTsf[1]->m_nBaseCount = 30;
    tower.m_nBaseCount = 41;
    EXPECT_TRUE(rows.Follow(tower));
    EXPECT_EQ(main.m_nBaseCount, 41);
    EXPECT_EQ(tower.m_arrTsf[1]->m_nBaseCount, 30);
    tower.m_nBaseCount = 41;
    EXPECT_FALSE(rows.Follow(tower)) << "nothing moved";

    // The one-step setter of the tower list.
    EXPECT_TRUE(SetTowerBaseCount(tower, 38));
    EXPECT_EQ(main.m_nBaseCount, 38);
    EXPECT_EQ(main.m_fPeakVolume, 133.0f);
    EXPECT_FALSE(SetTowerBaseCount(tower, 38));
}

// The rows stand as a count typed left them until another edit changes one of them or the rows
// that follow the count: a count typed again then starts from the rows as they stand.
TEST(TowerEarthwork, RowsStandAsTheTypedCountLeftThemUntilAnotherEdit) {
    const struct {
        const char* edit;
        void (*change)(gt&);
        bool stands;
    } cases[] = {
        {"nothing", [](gt&) {}, true},
        {"a base face typed", [](gt& t) { t.m_arrTsf[0]->m_fPeakVolume = 50; }, false},
        {"a row's count typed", [](gt& t) { t.m_arrTsf[1]->m_nBaseCount = 3; }, false},
        {"a row of the count added",
         [](gt& t) {
             tsf* row = new tsf;
             row->m_nBaseCount = t.m_nBaseCount;
             t.m_arrTsf.Add(row);
         },
         false},
        {"a row of another count added",
         [](gt& t) {
             tsf* row = new tsf;
             row->m_nBaseCount = 1;
             t.m_arrTsf.Add(row);
         },
         true},
        {"the count set in the tower list", [](gt& t) { SetTowerBaseCount(t, 8); }, false},
    };
    for (const auto& c : cases) {
        CLombDoc doc;
        gt& tower = *AddSampleTower(doc);
        EarthworkFollowingBases rows(tower);
        tower.m_nBaseCount = 12;
        ASSERT_TRUE(rows.Follow(tower));
        c.change(tower);
        EXPECT_EQ(rows.StandsAsLeft(tower), c.stands) << c.edit;
    }
}

// A tower whose count changed without its rows (a document saved so): the page says so, and its
// update, asked first, brings the rows of the stale count to the tower's.
TEST(TowerEarthwork, AStaleCountIsSaidAndBroughtToTheTowersCount) {
    CLombDoc doc;
    gt& tower = *AddSampleTower(doc);
    EXPECT_EQ(TowerEarthworkStaleText(tower), "");
    EXPECT_TRUE(TowerEarthworkReplacements(tower).empty());
    tower.m_nBaseCount = 40;
    EXPECT_EQ(TowerEarthworkStaleText(tower), "土石方量按 38 基，与基数 40 不符。");
    EXPECT_EQ(Texts(TowerEarthworkReplacements(tower)),
              (std::vector<std::string>{
                  "第 1 行“主柱坑”：基数 38 → 40，总方量 3819.76 → 4020.80，施工基面方量 133.00 → 140.00",
                  "第 2 行“接地槽”：基数 38 → 40，总方量 364.80 → 384.00"}));
    UpdateTowerEarthwork(tower);
    EXPECT_TRUE(TowerEarthworkInStep(tower));
    EXPECT_EQ(tower.m_arrTsf[0]->m_fPeakVolume, 140.0f);

    // A count no figure of a single float holds leaves the row as it is.
    tsf huge = *tower.m_arrTsf[0];
    huge.m_fBaseVolume = 3e38f;
    EXPECT_FALSE(BringEarthworkToBases(huge, 40, 41, huge.m_fPeakVolume));
    EXPECT_EQ(huge.m_nBaseCount, 40);
}

// A new base count of a tower whose rows stayed at the old one: the table's block is stale, its
// update writes the rows at the tower's count (asked, naming the figures), and a generation
// makes the rows of the count the caption names.
TEST(EarthworkTableCheck, ANewBaseCountMakesTheRowsAgain) {
    CLombDoc doc;
    gt* first = AddSampleTower(doc);
    gt* second = AddEarthTower(doc, "JG1[A]", 8, 1);
    tsfb& table = *GenerateEarthwork(doc, {first, second});
    EarthworkTableCheck check = CheckEarthworkTable(table, doc);
    ASSERT_EQ(check.blocks.size(), 2u);
    EXPECT_EQ(check.blocks[1].towerName, "JG1[A]");
    EXPECT_EQ(check.blocks[1].tower, second);
    EXPECT_TRUE(check.InStep());

    first->m_nBaseCount = 40;
    check = CheckEarthworkTable(table, doc);
    EXPECT_EQ(EarthworkTableStaleText(check), "本表与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基。");
    EXPECT_EQ(Texts(EarthworkTableReplacements(table, check)),
              (std::vector<std::string>{
                  "第 2 行“主柱坑”：基数 38 → 40，总方量 3819.76 → 4020.80，施工基面方量 133.00 → 140.00",
                  "第 3 行“接地槽”：基数 38 → 40，总方量 364.80 → 384.00"}));
    UpdateEarthworkTable(table, check);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"===ZM1-24[40基]的土石方量===/", "主柱坑/普通土",
                                                     "接地槽/普通土", "===JG1[A][8基]的土石方量===/",
                                                     "JG1[A]-0/普通土"}));
    EXPECT_EQ(table.m_arrTsf[1]->m_nBaseCount, 40);
    EXPECT_EQ(table.m_arrTsf[1]->m_fPeakVolume, 140.0f);
    EXPECT_TRUE(CheckEarthworkTable(table, doc).InStep());
    EXPECT_EQ(first->m_arrTsf[0]->m_nBaseCount, 38) << "the tower's own rows are its page's to update";

    tsfb fresh(9, "新表");
    fresh.AddTowerEarthwork(*first, FALSE);
    EXPECT_EQ(fresh.m_arrTsf[1]->m_nBaseCount, 40);
    EXPECT_FLOAT_EQ(fresh.m_arrTsf[1]->m_fTotalVolume, 4020.8f);
}

// A tower generated twice: the second block is named, removed by the update (asked), and a
// generation choosing the tower again finds it held; two towers of one name are two blocks.
TEST(EarthworkTableCheck, ATowerTwiceIsNamedAndItsFurtherBlockGoes) {
    CLombDoc doc;
    gt* tower = AddSampleTower(doc);
    gt* other = AddEarthTower(doc, "JG1", 8, 1);
    gt* namesake = AddEarthTower(doc, "JG1", 8, 1);
    tsfb& table = *GenerateEarthwork(doc, {tower, other, namesake});
    EarthworkTableCheck check = CheckEarthworkTable(table, doc);
    EXPECT_TRUE(check.InStep());
    EXPECT_EQ(check.blocks[2].tower, namesake);
    EXPECT_EQ(HeldTowers(check, {namesake, tower}), (std::vector<const gt*>{tower, namesake}));
    EXPECT_EQ(HeldTowerText(check, *tower).str(), "杆塔“ZM1-24”（第 1 行起）");

    // The count changed and the tower generated again: the old block beside the new one.
    tower->m_nBaseCount = 40;
    table.AddTowerEarthwork(*tower, FALSE);
    check = CheckEarthworkTable(table, doc);
    ASSERT_EQ(check.blocks.size(), 4u);
    EXPECT_EQ(check.blocks[3].repeats, 0);
    EXPECT_EQ(EarthworkTableStaleText(check),
              "本表与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基；杆塔“ZM1-24”的土石方量在表中有 2 "
              "份（第 1、8 行起），方量重复计算。");
    EXPECT_EQ(Texts(EarthworkTableReplacements(table, check)),
              (std::vector<std::string>{
                  "第 2 行“主柱坑”：基数 38 → 40，总方量 3819.76 → 4020.80，施工基面方量 133.00 → 140.00",
                  "第 3 行“接地槽”：基数 38 → 40，总方量 364.80 → 384.00",
                  "第 8 行起杆塔“ZM1-24”的又一份土石方量（3 行）将删去"}));
    EXPECT_EQ(HeldTowerText(check, *tower).str(), "杆塔“ZM1-24”（第 1、8 行起）");

    // Remaking another tower's blocks leaves these as they are.
    RemakeTowerBlocks(table, check, {other});
    EXPECT_EQ(table.m_arrTsf.GetSize(), 10);
    RemakeTowerBlocks(table, check, {tower});
    EXPECT_EQ(table.m_arrTsf.GetSize(), 7);
    EXPECT_EQ(table.m_arrTsf[0]->m_strName, "===ZM1-24[40基]的土石方量===");
    EXPECT_TRUE(CheckEarthworkTable(table, doc).InStep());

    // Appended twice in step: only the repeat is said, and only it goes.
    table.AddTowerEarthwork(*other, FALSE);
    check = CheckEarthworkTable(table, doc);
    EXPECT_EQ(EarthworkTableStaleText(check),
              "本表与杆塔的土石方不符：杆塔“JG1”的土石方量在表中有 2 份（第 4、8 行起），方量重复计算。");
    EXPECT_EQ(TowerBlocksReplacements(table, check, {namesake}), std::vector<CString>{});
    UpdateEarthworkTable(table, check);
    EXPECT_EQ(table.m_arrTsf.GetSize(), 7);
    EXPECT_TRUE(CheckEarthworkTable(table, doc).InStep());
}

// A row typed below a block stays its own and the block in step; a tower's item edited since is
// written over after the question names the row; an item the tower gained comes in unasked.
TEST(EarthworkTableCheck, TheTablesOwnRowsStayAndChangedItemsAreNamed) {
    CLombDoc doc;
    gt* tower = AddEarthTower(doc, "ZM1-24", 38, 2);
    tsfb& table = *GenerateEarthwork(doc, {tower});
    tsf* own = new tsf;
    own->m_strName = "施工基面";
    table.m_arrTsf.Add(own);
    EXPECT_TRUE(CheckEarthworkTable(table, doc).InStep());

    tower->m_arrTsf[1]->m_strSoil = "坚土";
    tsf* gained = new tsf;
    gained->m_strName = "接地槽";
    tower->m_arrTsf.Add(gained);
    EarthworkTableCheck check = CheckEarthworkTable(table, doc);
    EXPECT_EQ(EarthworkTableStaleText(check), "本表与杆塔的土石方不符：杆塔“ZM1-24”有 2 项土石方与表中不同。");
    EXPECT_EQ(Texts(EarthworkTableReplacements(table, check)),
              std::vector<std::string>{"第 3 行“ZM1-24-1” 将按杆塔“ZM1-24”的土石方改写"});
    UpdateEarthworkTable(table, check);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"===ZM1-24[38基]的土石方量===/", "ZM1-24-0/普通土",
                                                     "ZM1-24-1/坚土", "接地槽/", "施工基面/"}));
    EXPECT_TRUE(CheckEarthworkTable(table, doc).InStep());
    EXPECT_EQ(table.m_arrTsf[4], own);
}

// A renamed tower is found by its items; a tower no longer in the estimate leaves its block as
// it is.
TEST(EarthworkTableCheck, RenamedAndDeletedTowers) {
    CLombDoc doc;
    gt* renamed = AddEarthTower(doc, "ZM1-24", 38, 1);
    gt* gone = AddEarthTower(doc, "JG2-24", 2, 1);
    tsfb& table = *GenerateEarthwork(doc, {renamed, gone});
    renamed->m_strName = "ZM1-24A";
    delete gone;
    doc.m_arrGt.RemoveAt(1);

    EarthworkTableCheck check = CheckEarthworkTable(table, doc);
    ASSERT_EQ(check.blocks.size(), 2u);
    EXPECT_EQ(check.blocks[0].tower, renamed);
    EXPECT_EQ(check.blocks[1].tower, nullptr);
    EXPECT_EQ(EarthworkTableStaleText(check),
              "本表与杆塔的土石方不符：杆塔“ZM1-24”已改名为“ZM1-24A”（另有 1 座杆塔不符）。");
    UpdateEarthworkTable(table, check);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"===ZM1-24A[38基]的土石方量===/", "ZM1-24-0/普通土",
                                                     "===JG2-24[2基]的土石方量===/", "JG2-24-0/普通土"}));
    EXPECT_EQ(EarthworkTableStaleText(CheckEarthworkTable(table, doc)),
              "本表与杆塔的土石方不符：杆塔“JG2-24”已不在本预算中。");
}

// A tower's item named like a caption (taken in from an exported table) stays in its block, and
// an update makes the block once.
TEST(EarthworkTableCheck, AnItemNamedLikeACaptionStaysInItsBlock) {
    CLombDoc doc;
    gt* tower = AddEarthTower(doc, "ZM1-24", 38, 1);
    tsf* caption = new tsf;
    caption->m_strName = "===JG1[8基]的土石方量===";
    tower->m_arrTsf.InsertAt(0, caption);
    tsfb& table = *GenerateEarthwork(doc, {tower});
    EarthworkTableCheck check = CheckEarthworkTable(table, doc);
    ASSERT_EQ(check.blocks.size(), 1u);
    EXPECT_TRUE(check.InStep());
    tower->m_nBaseCount = 40;
    check = CheckEarthworkTable(table, doc);
    UpdateEarthworkTable(table, check);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"===ZM1-24[40基]的土石方量===/", "===JG1[8基]的土石方量===/",
                                                     "ZM1-24-0/普通土"}));
    EXPECT_TRUE(CheckEarthworkTable(table, doc).InStep());
}

// The sample estimate as shipped: its earthwork table "全线杆塔土石方量" holds the blocks of
// ZM1-24, ZM2-27, JG1-21 and JG2-24 from rows 1, 4, 7 and 10, each a caption and two items.
std::unique_ptr<CLombDoc> LoadSampleEstimate() {
    auto doc = std::make_unique<CLombDoc>();
    content::LoadImage(*doc, "Samples", "sample.tnd");
    return doc;
}

int TowerIndex(const CLombDoc& doc, const char* name) {
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_strName == name)
            return i;
    return -1;
}

tsf* TypedRow(const char* name) {
    tsf* row = new tsf;
    row->m_strName = name;
    row->m_fLength = 3;
    return row;
}

// The weight per base is the tower's own: its 杆塔工程 components' lines without loss, times the
// components' quantities. The sample's typed weights are theirs; JG1-21's body line ZC1101 at 6.8 t
// in place of 6.2 makes 9.5 t, which is said, printed and taken by the update; the foundations and
// fittings of a tower weigh nothing here; a tower without body lines keeps its typed weight.
TEST(BaseWeight, TheTowersOwnComponentsGiveIt) {
    const Lookups lookups;
    auto bodyLine = [](gt& tower, const char* code) -> zzcl& {
        for (int c = 0; c < tower.m_arrGj.GetSize(); ++c)
            for (int l = 0; l < tower.m_arrGj[c]->m_arrZzcl.GetSize(); ++l)
                if (tower.m_arrGj[c]->m_strType == "杆塔工程" &&
                    tower.m_arrGj[c]->m_arrZzcl[l]->m_strCode == code)
                    return *tower.m_arrGj[c]->m_arrZzcl[l];
        ADD_FAILURE() << code;
        return *tower.m_arrGj[0]->m_arrZzcl[0];
    };
    const struct {
        const char* change;
        std::function<void(gt&)> make;
        double printed;
        std::string stale;
    } cases[] = {
        {"as shipped", [](gt&) {}, 8.9, ""},
        {"ZC1101 at 6.8 t", [&](gt& t) { bodyLine(t, "ZC1101").m_fQuantity = 6.8f; }, 9.5,
         "单基重量 8.9 t，与构件（杆塔工程）的合计 9.5 t 不符。"},
        {"the body twice", [](gt& t) { t.m_arrGj[0]->m_fQuantity = 2; }, 17.8,
         "单基重量 8.9 t，与构件（杆塔工程）的合计 17.8 t 不符。"},
        {"a heavier insulator string", [](gt& t) { t.m_arrGj[1]->m_arrZzcl[0]->m_fQuantity = 90; },
         8.9, ""},
        {"no body lines", [](gt& t) { t.m_arrGj[0]->m_strType = "基础工程"; }, 8.9, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CLombDoc> doc = LoadSampleEstimate();
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i)
            EXPECT_TRUE(BaseWeightInStep(*doc->m_arrGt[i], lookups))
                << doc->m_arrGt[i]->m_strName.str();
        gt& tower = *doc->m_arrGt[TowerIndex(*doc, "JG1-21")];
        ASSERT_EQ(tower.m_arrGj[0]->m_strType, "杆塔工程");
        ASSERT_EQ(tower.m_arrGj[1]->m_strType, "附件工程");
        c.make(tower);
        EXPECT_NEAR(PrintedBaseWeight(tower, lookups), c.printed, 1e-6) << c.change;
        EXPECT_EQ(BaseWeightStaleText(tower, lookups), c.stale) << c.change;
        // The sentences of the towers: the tables' stand on the system's transport categories.
        std::vector<CString> stale = StaleGeneratedTables(*doc, lookups);
        std::erase_if(stale, [](const CString& text) { return !text.str().starts_with("杆塔"); });
        EXPECT_EQ(stale.size(), c.stale.empty() ? 0u : 1u) << c.change;
        if (c.stale.empty())
            continue;
        EXPECT_EQ(stale.front(),
                  "杆塔“JG1-21”的" + c.stale +
                      "“杆塔明细表”按构件的合计打印；请在此杆塔的“杆塔信息”页点“按构件更新”。");
        EXPECT_EQ(Texts(BaseWeightReplacements(tower, lookups)),
                  std::vector<std::string>{"杆塔“JG1-21”的单基重量 8.9 t → " +
                                           TonnesText(c.printed).str()});
        UpdateBaseWeight(tower, lookups);
        EXPECT_FLOAT_EQ(tower.m_fBaseWeight, float(c.printed)) << c.change;
        EXPECT_TRUE(BaseWeightInStep(tower, lookups)) << c.change;
    }
}

// The earthwork table knows a tower by the id its caption holds: ZM2-27 renamed ZM2-30 and given
// 14 bases (its rows following) is said as renamed, and the update carries the new name, count
// and rows over. Without the ids (a table from another estimate, or made before captions held
// them) the same tower is no longer found, while a table in step stays so.
TEST(EarthworkTableCheck, ATowerIsFollowedByItsIdentity) {
    for (const bool ids : {true, false}) {
        SCOPED_TRACE(ids ? "ids held" : "ids forgotten");
        std::unique_ptr<CLombDoc> doc = LoadSampleEstimate();
        tsfb& table = *doc->m_arrTsfb[0];
        gt& tower = *doc->m_arrGt[TowerIndex(*doc, "ZM2-27")];
        EXPECT_EQ(table.m_arrTsf[3]->m_nReserved, tower.m_nId);
        if (!ids)
            table.ForgetTowerIds();
        EXPECT_EQ(table.m_arrTsf[3]->m_nReserved, ids ? tower.m_nId : 0);
        EXPECT_TRUE(CheckEarthworkTable(table, *doc).InStep());

        tower.m_strName = "ZM2-30";
        SetTowerBaseCount(tower, 14);
        EarthworkTableCheck check = CheckEarthworkTable(table, *doc);
        ASSERT_EQ(check.blocks.size(), 4u);
        if (!ids) {
            EXPECT_EQ(check.blocks[1].tower, nullptr);
            EXPECT_EQ(EarthworkTableStaleText(check),
                      "本表与杆塔的土石方不符：杆塔“ZM2-27”已不在本预算中。");
            continue;
        }
        EXPECT_EQ(check.blocks[1].tower, &tower);
        EXPECT_EQ(EarthworkTableStaleText(check),
                  "本表与杆塔的土石方不符：杆塔“ZM2-27”已改名为“ZM2-30”。");
        EXPECT_TRUE(check.Updatable());
        UpdateEarthworkTable(table, check);
        EXPECT_EQ(table.m_arrTsf[3]->m_strName, "===ZM2-30[14基]的土石方量===");
        EXPECT_EQ(table.m_arrTsf[3]->m_nReserved, tower.m_nId);
        EXPECT_EQ(table.m_arrTsf[4]->m_nBaseCount, 14);
        EXPECT_TRUE(CheckEarthworkTable(table, *doc).InStep());
    }
}

// Deleting a row is said when it takes volumes of a tower in the estimate off the form: not for a
// caption, a row typed outside the blocks or a block whose tower is gone.
TEST(EarthworkTableCheck, DeletingATowersVolumesIsSaid) {
    std::unique_ptr<CLombDoc> doc = LoadSampleEstimate();
    tsfb& table = *doc->m_arrTsfb[0];
    table.m_arrTsf.InsertAt(0, TypedRow("施工便道"));
    table.m_arrTsf[0]->m_fTotalVolume = 30;
    const int gone = TowerIndex(*doc, "JG2-24");
    delete doc->m_arrGt[gone];
    doc->m_arrGt.RemoveAt(gone);
    const EarthworkTableCheck check = CheckEarthworkTable(table, *doc);
    const struct {
        int row;
        const char* said;
    } cases[] = {
        {0, ""},
        {1, ""},
        {2, "第 3 行“主柱坑”是杆塔“ZM1-24”（38 "
            "基）的土石方量，删去后“土石方工程量计算表”不再打印它的总方量 "
            "3819.76 m³、施工基面方量 133.00 m³"},
        {11, ""},
        {12, ""},
        {13, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EarthworkRowDeletionText(table, check, c.row), c.said) << c.row;
}

// What an update writes over, said by the figures that change: a base-face volume typed anew on
// the tower names that volume alone, not its unchanged count; a row whose figures differ past
// what the grid shows is no change to name.
TEST(EarthworkTableCheck, TheUpdateNamesOnlyFiguresThatChange) {
    std::unique_ptr<CLombDoc> doc = LoadSampleEstimate();
    tsfb& table = *doc->m_arrTsfb[0];
    gt& tower = *doc->m_arrGt[TowerIndex(*doc, "ZM1-24")];
    tower.m_arrTsf[0]->m_fPeakVolume = 140;
    tower.m_arrTsf[1]->m_fTotalVolume += 0.0001f;
    const EarthworkTableCheck check = CheckEarthworkTable(table, *doc);
    EXPECT_TRUE(check.Updatable());
    EXPECT_EQ(Texts(EarthworkTableReplacements(table, check)),
              std::vector<std::string>{"第 2 行“主柱坑”：施工基面方量 133.00 → 140.00"});
    UpdateEarthworkTable(table, check);
    EXPECT_TRUE(CheckEarthworkTable(table, *doc).InStep());
    EXPECT_EQ(table.m_arrTsf[1]->m_fPeakVolume, 140.0f);
}

// What "重量生成数据" throws away on the sample with some towers not ticked: the blocks of those
// towers (and of a tower gone), rows typed outside a block or into one, rows and captions typed
// over; nothing when every row is made again, a tower's new base count included.
TEST(EarthworkTableTypedData, WhatTheRegenerationDoesNotMakeAgainOnTheSample) {
    using Change = std::function<void(CLombDoc&, tsfb&)>;
    const struct {
        const char* change;
        Change make;
        std::vector<const char*> unticked;
        std::vector<std::string> lost;
    } cases[] = {
        {"as shipped", [](CLombDoc&, tsfb&) {}, {}, {}},
        {"ZM2-27 not ticked", [](CLombDoc&, tsfb&) {}, {"ZM2-27"}, {"杆塔“ZM2-27”的土石方量（第 4 行起）"}},
        {"a row typed below the last block",
         [](CLombDoc&, tsfb& table) { table.m_arrTsf.Add(TypedRow("施工便道")); }, {},
         {"第 13 行“施工便道”"}},
        {"an empty row", [](CLombDoc&, tsfb& table) { table.m_arrTsf.Add(new tsf); }, {}, {}},
        {"a length typed over", [](CLombDoc&, tsfb& table) { table.m_arrTsf[1]->m_fLength = 9; }, {},
         {"第 2 行“主柱坑”"}},
        {"a count typed over", [](CLombDoc&, tsfb& table) { table.m_arrTsf[4]->m_nBaseCount = 5; }, {},
         {"第 5 行“主柱坑”"}},
        {"a figure typed into a caption",
         [](CLombDoc&, tsfb& table) { table.m_arrTsf[3]->m_fTotalVolume = 5; }, {},
         {"第 4 行“===ZM2-27[12基]的土石方量===”"}},
        {"ZM1-24 at 40 bases, its rows following",
         [](CLombDoc& doc, tsfb&) { SetTowerBaseCount(*doc.m_arrGt[TowerIndex(doc, "ZM1-24")], 40); }, {},
         {}},
        {"JG2-24 no longer in the estimate",
         [](CLombDoc& doc, tsfb&) {
             const int at = TowerIndex(doc, "JG2-24");
             delete doc.m_arrGt[at];
             doc.m_arrGt.RemoveAt(at);
         },
         {}, {"杆塔“JG2-24”的土石方量（第 10 行起）"}},
        {"ZM1-24 twice, not ticked",
         [](CLombDoc& doc, tsfb& table) { table.AddTowerEarthwork(*doc.m_arrGt[TowerIndex(doc, "ZM1-24")], FALSE); },
         {"ZM1-24"}, {"杆塔“ZM1-24”的土石方量（第 1、13 行起）"}},
        {"rows above and below, JG1-21 not ticked",
         [](CLombDoc&, tsfb& table) {
             table.m_arrTsf.InsertAt(0, TypedRow("施工便道"));
             table.m_arrTsf.Add(TypedRow("排水沟"));
         },
         {"JG1-21"}, {"第 1 行“施工便道”", "杆塔“JG1-21”的土石方量（第 8 行起）", "第 14 行“排水沟”"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CLombDoc> doc = LoadSampleEstimate();
        ASSERT_EQ(doc->m_arrTsfb.GetSize(), 1);
        tsfb& table = *doc->m_arrTsfb[0];
        ASSERT_EQ(table.m_arrTsf.GetSize(), 12);
        c.make(*doc, table);
        std::vector<const gt*> ticked;
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i)
            if (std::find_if(c.unticked.begin(), c.unticked.end(), [&](const char* name) {
                    return doc->m_arrGt[i]->m_strName == name;
                }) == c.unticked.end())
                ticked.push_back(doc->m_arrGt[i]);
        const EarthworkTableCheck check = CheckEarthworkTable(table, *doc);
        EXPECT_EQ(Texts(EarthworkTableTypedData(table, check, ticked)), c.lost) << c.change;
    }
}

// The estimate's sentences, one for each table or tower out of step, and the message that
// gathers them.
TEST(StaleGeneratedTables, OneSentenceEachNamingTheFormAndTheCommand) {
    CLombDoc doc;
    const Lookups lookups;
    clb* towers = AddMaterialTable(doc, "塔材", "杆塔工程", {{45, 3000}});
    Generate(doc, {towers});
    gt* tower = AddEarthTower(doc, "ZM1-24", 38, 1);
    tower->m_nTerrainBaseCounts = {16, 13, 9, 0, 0, 0};
    GenerateEarthwork(doc, {tower});
    EXPECT_TRUE(StaleGeneratedTables(doc, lookups).empty());
    EXPECT_EQ(StaleGeneratedTablesWarning({}), "");

    towers->m_arrZzcl[0]->m_fQuantity = 3100;
    tower->m_nBaseCount = 40;
    const std::vector<CString> stale = StaleGeneratedTables(doc, lookups);
    const std::vector<std::string> expected = {
        "重量运输量表“全线材料重量及运输量”与材料表不符：塔材的杆塔工程重量表中是 3000 kg，按材料表是 "
        "3100 kg。“材料重量计算表”和“工地运输量计算表”按表中的重量打印；请在此表的视图中点“按材料表更新”。",
        "杆塔“ZM1-24”的分地形基数（平地 16、丘陵 13、山地 9）合计 38 基，与基数 40 不符。“杆塔明细表”按此打印；"
        "请在此杆塔的“杆塔信息”页点“按地形比例分配”。",
        "杆塔“ZM1-24”的土石方量按 38 基，与基数 40 不符。生成土石方表时按 40 基计；"
        "请在此杆塔的“土石方量”页点“按基数更新”。",
        "土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基。"
        "“土石方工程量计算表”按表中的数字打印；请在此表的视图中点“按杆塔更新”。",
    };
    EXPECT_EQ(Texts(stale), expected);
    EXPECT_EQ(StaleGeneratedTablesWarning({stale[1]}), stale[1]);
    EXPECT_EQ(StaleGeneratedTablesWarning(stale).str(),
              "有 4 个表与生成它们的数据不符，报表按表中现有的数字打印：\n1. " + expected[0] + "\n2. " +
                  expected[1] + "\n3. " + expected[2] + "\n4. " + expected[3]);
    const std::vector<CString> many(7, CString("甲"));
    EXPECT_EQ(StaleGeneratedTablesWarning(many).str(),
              "有 7 个表与生成它们的数据不符，报表按表中现有的数字打印：\n1. 甲\n2. 甲\n3. 甲\n4. 甲\n5. 甲\n"
              "另有 2 个表不符。");
    EXPECT_EQ(UpdateQuestion({"甲", "乙"}).str(), "更新将改写下列内容，其中可能有手工输入的：\n甲\n乙\n\n确实要更新吗？");
    EXPECT_EQ(GenerateAgainQuestion("杆塔", "土石方量", {"甲"}, {}).str(),
              "本表中已有下列杆塔的土石方量：\n甲\n\n“是”：替换它们原有的土石方量\n"
              "“否”：再追加一份（它们的土石方量将重复计算）\n“取消”：不生成");
    EXPECT_EQ(GenerateAgainQuestion("材料表", "重量", {"甲"}, {"乙"}).str(),
              "本表中已有下列材料表的重量：\n甲\n\n替换将改写下列内容，其中可能有手工输入的：\n乙\n\n"
              "“是”：替换它们原有的重量\n“否”：再追加一份（它们的重量将重复计算）\n“取消”：不生成");
}

} // namespace generatedtablestest
