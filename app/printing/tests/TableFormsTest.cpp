// The calculation-table forms through the real data run: earthwork by pit-depth class (kind 8),
// weights and site transport (kinds 9 and 10), terrain coefficients (kind 11) and towers
// (kind 12), record by record.
#include "PrintingTestSupport.h"

using namespace printtest;

namespace {

using Records = std::vector<std::string>;

// Builds one heap-allocated earthwork row. The depth goes into m_fHeight and the surface volume
// into m_fPeakVolume. No volume is derived from another: the 坚土 row has 2 bases at 30 each but
// passes 20, and 20 is what its record must print.
tsf* Pit(const char* soil, const char* name, float length, float width, float depth, int bases,
         float volume, float surface) {
    tsf* item = new tsf;
    item->m_strSoil = soil;
    item->m_strName = name;
    item->m_fLength = length;
    item->m_fWidth = width;
    item->m_fHeight = depth;
    // These four values are the same for each row and must agree with the shared text in the first
    // test, which spells them out as 7.5, 0.5, 4 and 30.
    item->m_fPitVolume = 7.5f;
    item->m_fRampVolume = 0.5f;
    item->m_nPitsPerBase = 4;
    item->m_fBaseVolume = 30;
    item->m_nBaseCount = bases;
    item->m_fTotalVolume = volume;
    item->m_fPeakVolume = surface;
    return item;
}

// Covers one record per row plus the closing total record. The total adds up each depth class and
// the surface volumes separately: 1.25 + 0 + 0 + 2.5 gives 3.75.
TEST(EarthworkForm, VolumesByPitDepthClassAndATotalRecord) {
    CLombDoc doc;
    // The first constructor argument is the number that Selection picks the table by.
    tsfb* table = new tsfb(1, "土石方");
    // Each depth on a class limit belongs to that class; 4.01 is beyond 4 m.
    table->m_arrTsf.Add(Pit("普通土", "主柱坑", 2.46f, 0.8f, 2.0f, 3, 90, 1.25f));
    table->m_arrTsf.Add(Pit("坚土", "拉线坑", 1.5f, 1, 3.0f, 2, 20, 0));
    table->m_arrTsf.Add(Pit("松砂石", "主柱坑", 2, 2, 4.0f, 1, 40, 0));
    table->m_arrTsf.Add(Pit("岩石", "深坑", 2, 2, 4.01f, 1, 10, 2.5f));
    doc.m_arrTsfb.Add(table);
    doc.m_arrTsfb.Add(new tsfb(2, "空"));

    const char* const shared = "杆塔每坑方量=7.5 | 马道方量=0.5 | 每基坑数=4 | 每基方量=30";
    // Puts the shared middle part between the texts that differ from row to row, in the order the
    // fields print.
    const auto row = [&](const char* head, const char* tail) {
        return std::string(head) + " | " + shared + " | " + tail;
    };
    // Only the columns of the row's own depth class appear in its record. Length and width are
    // rounded to one decimal, so 2.46 prints as 2.5 and 1 as 1.0, while the depth prints without
    // padding.
    EXPECT_EQ(RunForm(doc, Selection(kEarthworkTable, 1, true)),
              (Records{row("土质=普通土 | 基础形式=主柱坑 | 长宽=2.5×0.8 | 坑深=2",
                           "2米内基数=3 | 2米内方量=90 | 基面方量=1.25"),
                       row("土质=坚土 | 基础形式=拉线坑 | 长宽=1.5×1.0 | 坑深=3",
                           "3米内基数=2 | 3米内方量=20 | 基面方量=0"),
                       row("土质=松砂石 | 基础形式=主柱坑 | 长宽=2.0×2.0 | 坑深=4",
                           "4米内基数=1 | 4米内方量=40 | 基面方量=0"),
                       row("土质=岩石 | 基础形式=深坑 | 长宽=2.0×2.0 | 坑深=4.01",
                           "4米上基数=1 | 4米上方量=10 | 基面方量=2.5"),
                       "基础形式=  合  计 | 2米内方量=90 | 3米内方量=20 | 4米内方量=40 | "
                       "4米上方量=10 | 基面方量=3.75"}));
    // An existing table without rows still gives one record with no text, whereas a number that no
    // table has gives no record at all.
    EXPECT_EQ(RunForm(doc, Selection(kEarthworkTable, 2, true)), Records{""});
    EXPECT_EQ(RunForm(doc, Selection(kEarthworkTable, 3, true)), Records{});
}

// A table generated from two towers: their caption rows print no size, their pits do.
TEST(EarthworkForm, TowerCaptionRowsHaveNoSize) {
    CLombDoc doc;
    auto* table = new tsfb(1, "土石方");
    for (const char* name : {"N1", "N2"}) {
        // Each tower goes out of scope before the form runs, so the table has to print from what
        // AddTowerEarthwork put into it.
        gt tower(0, name);
        tower.m_nBaseCount = 2;
        tower.m_arrTsf.Add(Pit("普通土", "坑", 1, 1, 1, 2, 4, 0));
        table->AddTowerEarthwork(tower, FALSE);
    }
    doc.m_arrTsfb.Add(table);
    const Records records = RunForm(doc, Selection(kEarthworkTable, 1, true));
    // Two towers give a caption and a pit row each, and the total record makes five. The captions
    // are therefore records 0 and 2, and record 1 is the first tower's pit.
    ASSERT_EQ(records.size(), 5u);
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_NE(records[i].find("===N"), std::string::npos) << records[i];
        EXPECT_EQ(records[i].find("×"), std::string::npos) << records[i];
    }
    EXPECT_NE(records[1].find("长宽=1.0×1.0"), std::string::npos) << records[1];
}

// The same transport line is printed by two forms. The weights add up to 1250 + 36000 = 37250 kg,
// which at packing factor 1 is a transport weight of 37.25.
TEST(WeightAndTransportForms, OneRecordPerTransportLine) {
    CLombDoc doc;
    zlyslb* table = new zlyslb(1, "运输量");
    ysl* steel = new ysl("钢材", 1.0f);
    steel->m_strStation = "中心站";
    // The seven slots follow the order of the printed work categories, so 1250 belongs to 基础工程 and
    // 36000 to 杆塔工程.
    steel->m_nWeights = {0, 1250, 36000, 0, 0, 0, 0};
    // Called once the weights are in place. The distances are set only afterwards, so the
    // quantities printed below may not depend on it having seen them.
    steel->CalcWeight();
    steel->m_fManpowerDistance = 0.5f;
    steel->m_fTruckDistance = 12;
    table->m_arrYsl.Add(steel);
    doc.m_arrZlyslb.Add(table);
    doc.m_arrZlyslb.Add(new zlyslb(2, "空"));

    EXPECT_EQ(RunForm(doc, Selection(kWeightTable, 1, true)),
              Records{"材料类别=钢材 | 单位=kg | 土石方工程=0 | 基础工程=1250 | 杆塔工程=36000 | "
                      "架线工程=0 | 附件工程=0 | 电缆工程=0 | 光缆工程=0 | 合计=37250 | 包装系数=1 | "
                      "运输重量=37.25"});
    // Each quantity is the transport weight times its distance: 37.25 × 0.5 = 18.625 by hand and
    // 37.25 × 12 = 447 by truck. Distances left unset print as 0.
    EXPECT_EQ(RunForm(doc, Selection(kTransportTable, 1, true)),
              Records{"材料站=中心站 | 项目名称=钢材 | 运输重量=37.25 | 人力运距=0.5 | "
                      "人力运量=18.625 | 汽车运距=12 | 汽车运量=447 | 拖拉机运距=0 | 拖拉机运量=0 | "
                      "船舶运距=0 | 船舶运量=0"});
    for (int kind : {kWeightTable, kTransportTable}) {
        EXPECT_EQ(RunForm(doc, Selection(kind, 2, true)), Records{""}) << kind;
        EXPECT_EQ(RunForm(doc, Selection(kind, 3, true)), Records{}) << kind;
    }
}

TEST(TerrainCoefficientForm, IncreasesProportionsAndTheirProducts) {
    CLombDoc doc;
    EXPECT_EQ(RunForm(doc, Selection(kTerrainTable)), Records{""});

    dxxs* row = doc.m_dxxsb.AddRow("二", "土石方工程", {20, 10, 0, 0, 0});
    row->m_fProportions = {0.5f, 0.25f, 0, 0, 0};
    // Set by hand to 20 × 0.5 + 10 × 0.25. The form prints this stored value as 合计.
    row->m_fAdjustCoef = 12.5f;
    // The products are floats: 0.1 and 0.025 within single precision.
    EXPECT_EQ(
        RunForm(doc, Selection(kTerrainTable)),
        Records{"序号=二 | 项目=土石方工程 | 丘陵(增加系数)=20 | 山地(增加系数)=10 | "
                "高山(增加系数)=0 | 泥沼(增加系数)=0 | 河网(增加系数)=0 | 丘陵(地形比例)=0.5 | "
                "山地(地形比例)=0.25 | 高山(地形比例)=0 | 泥沼(地形比例)=0 | "
                "河网(地形比例)=0 | 丘陵(综合系数)=0.099999994 | 山地(综合系数)=0.024999999 | "
                "高山(综合系数)=0 | 泥沼(综合系数)=0 | 河网(综合系数)=0 | 合计=12.5"});
}

// The combined coefficient is the float product with the float 0.01: at a tie of its second
// decimal it prints as that product does (45 × 2.9 × 0.01 is 1.3049999 in floats, 1.3050000 in
// doubles), through the shipped form's format.
TEST(TerrainCoefficientForm, CombinedCoefficientsPrintAsTheirFloatProductAtTies) {
    struct Case {
        int increase;
        float proportion;
        const char* printed;
    };
    // 3 × 3.5 and 1 × 0.5 are ties as well, at 0.105 and 0.005, and must print downwards. 20 × 0.5
    // is no tie and shows the plain case.
    const Case cases[] = {
        {45, 2.9f, "1.30"}, {3, 3.5f, "0.10"}, {1, 0.5f, "0.00"}, {20, 0.5f, "0.10"}};
    for (const Case& c : cases) {
        CLombDoc doc;
        dxxs* row = doc.m_dxxsb.AddRow("一", "人力运输", {c.increase, 0, 0, 0, 0});
        row->m_fProportions = {c.proportion, 0, 0, 0, 0};
        FormRun run;
        run.UseShippedTemplate(kTerrainTable);
        run.Connect(doc, Selection(kTerrainTable));
        std::string printed;
        // The text is read while the record is current, and through get_DisplayText so that the
        // template's number format applies. A failed ASSERT leaves only this callback; printed
        // then stays empty and the comparison below fails too.
        run.Records([&] {
            CComPtr<IFVField> field;
            run.Report()->FieldByName(CComBSTR("丘陵(综合系数)"), &field);
            ASSERT_TRUE(field);
            CComBSTR text;
            field->get_DisplayText(&text);
            printed = std::string(text.view());
        });
        EXPECT_EQ(printed, c.printed) << c.increase << " x " << c.proportion;
    }
}

// The six terrain counts print in the order 平地, 丘陵, 山地, 高山, 泥沼, 河网. A document without towers
// gives one record with no text.
TEST(TowerForm, NumberedTowersWithTheirBaseCountsPerTerrain) {
    CLombDoc doc;
    EXPECT_EQ(RunForm(doc, Selection(kTowerList)), Records{""});

    gt* straight = new gt(1, "ZM1-24");
    straight->m_fHeight = 24;
    straight->m_fBaseWeight = 5.625f;
    straight->m_nBaseCount = 10;
    // The counts add up to the 10 bases set above: 4 + 3 + 2 + 1.
    straight->m_nTerrainBaseCounts = {4, 3, 2, 1, 0, 0};
    straight->m_strRemark = "直线塔";
    doc.m_arrGt.Add(straight);
    gt* tension = new gt(2, "JG1-21");
    // The other members keep their defaults, which shows how unset values print: numbers appear as
    // 0, while the missing remark leaves out the 备注 entry altogether.
    tension->m_nBaseCount = 3;
    doc.m_arrGt.Add(tension);
    EXPECT_EQ(RunForm(doc, Selection(kTowerList)),
              (Records{"序号=1 | 杆塔形式=ZM1-24 | 高度=24 | 单基重量=5.625 | 全线基数=10 | 平地=4 | "
                       "丘陵=3 | 山地=2 | 高山=1 | 泥沼=0 | 河网=0 | 备注=直线塔",
                       "序号=2 | 杆塔形式=JG1-21 | 高度=0 | 单基重量=0 | 全线基数=3 | 平地=0 | "
                       "丘陵=0 | 山地=0 | 高山=0 | 泥沼=0 | 河网=0"}));
}

} // namespace
