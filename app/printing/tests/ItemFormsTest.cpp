// The budget table (kind 4) and fee form (kind 5) of project items through the real data run:
// the walk over a selected sub-project or item, the quota rows with their prices and amounts, the
// adjustment rows, the appended material table and fee items, record by record.
#include "PrintingTestSupport.h"

using namespace printtest;

namespace {

using Records = std::vector<std::string>;

de* QuotaRow(const char* mark, const char* number, const char* name, const char* unit,
             float quantity, float labour, float material, float machine) {
    de* row = new de(0, number, name);
    row->m_strMark = mark;
    row->m_strUnit = unit;
    row->m_fQuantity = quantity;
    row->m_fLabourPrice = labour;
    row->m_fMaterialPrice = material;
    row->m_fMachinePrice = machine;
    return row;
}

qf* Fee(const char* seq, const char* code, const char* name, const char* formula, float rate,
        int base, int amount, int costKind, int total = 0) {
    qf* fee = new qf;
    fee->m_strSeq = seq;
    fee->m_strCode = code;
    fee->m_strName = name;
    fee->m_strFormula = formula;
    fee->m_fInstallRate = rate;
    fee->m_nBase = base;
    fee->m_nAmount = amount;
    fee->m_nClassMark = costKind;
    fee->m_bTotal = total;
    return fee;
}

// 一 本体 (6000): 1 基础工程 (a leaf with quota rows, adjustments, a material table and fee
// items), 2 杆塔工程 (2.1 铁塔组立 with one quota row, 2.2 接地 without any), 3 附件 (a leaf
// without quota rows); 二 空 (6001) has no items. Totals are set as a calculation leaves them.
struct BudgetDocument {
    CLombDoc doc;

    BudgetDocument() {
        zxm& body = AddSubProject(doc, 6000, "一", "本体");
        xm& foundations = AddItem(body.m_xms, 1, "1", "基础工程");
        de* concrete = QuotaRow("", "YX3-1", "现浇基础", "m3", 2.5f, 118, 32, 41);
        concrete->m_fEquipmentPrice = 1234.9f;
        foundations.m_arrDe.Add(concrete);
        de* steel = QuotaRow("调", "YX3-11", "钢筋", "t", 0, 420, 0, 0);
        steel->m_fLabourCoef = 1.1f;
        steel->m_fEquipmentPrice = -0.5f;
        foundations.m_arrDe.Add(steel);
        CostTotals& t = foundations.m_totals;
        t.m_nQuotaLabour = 295;
        t.m_nQuotaMaterial = 80;
        t.m_nQuotaMachine = 103;
        t.m_nEquipment = 3087;
        t.m_nEquipmentFreight = 37;
        t.m_nEquipmentColumn = 3124;
        t.m_nTerrainLabour = 30;
        t.m_nPreFeeLabour = 12;
        t.m_nInstallMaterial = 4500;
        // The rate comes from the item's fee table: the item's copy is 0 in a document opened
        // and not calculated since.
        qfb* feeTable = new qfb(7, "基础取费");
        feeTable->m_fLabourAdjustRate = 3.5f;
        doc.m_arrQfb.Add(feeTable);
        foundations.m_nQfbId = 7;
        foundations.m_nClbId = 1;
        foundations.m_arrQf.Add(Fee("一", "ZJF", "直接费", "AZF", 100, 520, 520, 7));
        foundations.m_arrQf.Add(Fee("1", "RGF", "人工费", "RG", 100, 337, 337, 2));
        qf* winter = Fee("2", "DYJ", "冬雨季施工增加费", "RGF", 3.5f, 337, 12, 8);
        winter->m_strExplanation = "按人工费计";
        foundations.m_arrQf.Add(winter);
        foundations.m_arrQf.Add(Fee("3", "BD", "不打印", "RGF", 1, 337, 3, 0));
        foundations.m_arrQf.Add(Fee("六", "HJ", "合计", "ZJF+RGF", 99.5f, 1000, 995, 1, 1));

        clb* table = new clb(1, "基础装材");
        table->m_arrZzcl.Add(MaterialLine("水泥 P.O 42.5", 10, 5, 455));
        table->m_arrZzcl.Add(MaterialLine("钢筋", 0, 6, 4300));
        doc.m_arrClb.Add(table);

        xm& towers = AddItem(body.m_xms, 2, "2", "杆塔工程");
        xm& erection = AddItem(towers.m_xms, 3, "2.1", "铁塔组立");
        erection.m_arrDe.Add(QuotaRow("", "YX4-1", "角钢铁塔组立", "t", 10, 520, 18, 210));
        erection.m_totals.m_nQuotaLabour = 5200;
        erection.m_totals.m_nQuotaMaterial = 180;
        erection.m_totals.m_nQuotaMachine = 2100;
        AddItem(towers.m_xms, 4, "2.2", "接地");
        AddItem(body.m_xms, 5, "3", "附件");
        AddSubProject(doc, 6001, "二", "空");
    }

    static zzcl* MaterialLine(const char* name, float quantity, float loss, float price) {
        zzcl* line = new zzcl;
        line->m_strName = name;
        line->m_strUnit = "t";
        line->m_fQuantity = quantity;
        line->m_fLoss = loss;
        line->m_fBudgetPrice = price;
        line->m_fUnitWeight = 1000;
        return line;
    }
};

PrintSelection Budget(int id, bool topLevel, bool appendClb = false, bool appendQfb = false) {
    PrintSelection selection = Selection(kItemBudget, id, topLevel);
    selection.m_bAppendClb = appendClb;
    selection.m_bAppendQfb = appendQfb;
    return selection;
}

const char* const kConcreteRow = "deh=YX3-1 | dename=现浇基础 | dw=m3 | sl=2.5 | az=191 | rg=118 | "
                                 "cl=32 | jx=41 | zc=0 | sb=1234 | azh=478 | rgh=295 | clh=80 | "
                                 "jxh=103 | zch=0 | sbh=3087";
// Quantity 0: no "sl", zero amounts; the equipment price -0.5 is cut to 0.
const char* const kSteelRow = "deh=调YX3-11 | dename=钢筋 | dw=t | az=462 | rg=462 | cl=0 | jx=0 | "
                              "zc=0 | sb=0 | azh=0 | rgh=0 | clh=0 | jxh=0 | zch=0 | sbh=0";
const char* const kFoundationsQuotaPart[] = {
    kConcreteRow,
    kSteelRow,
    "dename=  设备运杂费 | dw=元 | sbh=37",
    "dename=  小  计 | dw=元 | azh=478 | rgh=295 | clh=80 | jxh=103 | zch=0 | sbh=3124",
    "dename=  地形系数调整 | azh=30 | rgh=30 | clh=0 | jxh=0",
    "dename=  人工系数调整 | dw=% | sl=3.5 | azh=12 | rgh=12",
};
const char* const kFoundationsTotal =
    "dename=  合  计 | dw=元 | azh=520 | rgh=337 | clh=80 | jxh=103 | zch=4500 | sbh=3124";
const char* const kErectionTable[] = {
    "deh=YX4-1 | dename=角钢铁塔组立 | dw=t | sl=10 | az=748 | rg=520 | cl=18 | jx=210 | zc=0 | "
    "sb=0 | azh=7480 | rgh=5200 | clh=180 | jxh=2100 | zch=0 | sbh=0",
    "dename=  小  计 | dw=元 | azh=7480 | rgh=5200 | clh=180 | jxh=2100 | zch=0 | sbh=0",
};
const char* const kEmptySubtotal =
    "dename=  小  计 | dw=元 | azh=0 | rgh=0 | clh=0 | jxh=0 | zch=0 | sbh=0";

TEST(ItemBudgetForm, SelectedLeafPrintsItsTableWithMaterialsAndFeesWithoutHeading) {
    BudgetDocument d;
    const Records quotaPart(std::begin(kFoundationsQuotaPart), std::end(kFoundationsQuotaPart));
    Records expected = quotaPart;
    expected.insert(expected.end(),
                    {"deh=1 | dename=水泥 P.O 42.5 | dw=t | sl=10.5 | zc=455 | zch=4778 | dz=1000 | "
                     "zz=10500",
                     "deh=2 | dename=钢筋 | dw=t | zc=4300 | zch=0 | dz=1000 | zz=0",
                     "dename=  装置性材料小计 | zch=4778 | zz=10500",
                     kFoundationsTotal,
                     // Cost kind 7 names no column, 2 the labour column; kind 0 is not printed;
                     // a rate of 100 shows no "%".
                     "deh=一 | dename=直接费 | az=520 | azh=520",
                     "deh=1 | dename=人工费 | az=337 | azh=337 | rgh=337",
                     "deh=2 | dename=冬雨季施工增加费 | dw=% | sl=3.5 | az=337 | azh=12",
                     "deh=六 | dename=合计 | dw=% | sl=99.5 | az=1000 | azh=995 | rgh=337 | "
                     "clh=80 | jxh=103 | zch=4500 | sbh=3124"});
    EXPECT_EQ(RunForm(d.doc, Budget(1, false, true, true)), expected);

    // Without the options the adjustment rows alone call for the total.
    Records plain = quotaPart;
    plain.push_back(kFoundationsTotal);
    EXPECT_EQ(RunForm(d.doc, Budget(1, false)), plain);
}

TEST(ItemBudgetForm, WalksTheSelectedObjectWithHeadingsAndSeparators) {
    BudgetDocument d;
    struct Case {
        const char* name;
        PrintSelection selection;
        Records expected;
    };
    Records subProject = {"deh=1 | dename=基础工程"};
    subProject.insert(subProject.end(), std::begin(kFoundationsQuotaPart),
                      std::end(kFoundationsQuotaPart));
    subProject.push_back(kFoundationsTotal);
    subProject.insert(subProject.end(), {"", "deh=2 | dename=杆塔工程", "deh=2.1 | dename=铁塔组立"});
    subProject.insert(subProject.end(), std::begin(kErectionTable), std::end(kErectionTable));
    // A leaf without adjustments or material lines has no total row.
    subProject.insert(subProject.end(), {"deh=2.2 | dename=接地", kEmptySubtotal, "",
                                         "deh=3 | dename=附件", kEmptySubtotal});

    Records children = {"deh=2.1 | dename=铁塔组立"};
    children.insert(children.end(), std::begin(kErectionTable), std::end(kErectionTable));
    children.insert(children.end(), {"", "deh=2.2 | dename=接地", kEmptySubtotal});

    const Case cases[] = {
        {"a sub-project: every item, an empty record between top-level items", Budget(6000, true),
         subProject},
        {"an item with children: its children, separated", Budget(2, false), children},
        {"a leaf without quota rows: an empty record first", Budget(4, false), {"", kEmptySubtotal}},
        {"a sub-project without items", Budget(6001, true), {""}},
        {"an id nothing has", Budget(6002, true), {}},
        {"an item id nothing has", Budget(99, false), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunForm(d.doc, c.selection), c.expected) << c.name;
}

TEST(ItemFeeForm, FeeRowsWithTheirCostColumnsUnderHeadings) {
    BudgetDocument d;
    const Records fees = {
        "序号=一 | 编码=ZJF | 名称=直接费 | 公式=AZF | 基数=520 | 金额=520",
        "序号=1 | 编码=RGF | 名称=人工费 | 公式=RG | 基数=337 | 金额=337 | 人工=337",
        "序号=2 | 编码=DYJ | 名称=冬雨季施工增加费 | 公式=RGF | 费率=3.5 | 基数=337 | 金额=12 | "
        "说明=按人工费计",
        // The total row shows the item's totals, the equipment with its freight.
        "序号=六 | 编码=HJ | 名称=合计 | 公式=ZJF+RGF | 费率=99.5 | 基数=1000 | 金额=995 | 人工=337 | "
        "装材=4500 | 设备=3124 | 材料=80 | 机械=103",
    };
    Records subProject = {"序号=1 | 名称=基础工程"};
    subProject.insert(subProject.end(), fees.begin(), fees.end());
    subProject.insert(subProject.end(), {"", "序号=2 | 名称=杆塔工程", "序号=2.1 | 名称=铁塔组立",
                                         "序号=2.2 | 名称=接地", "", "序号=3 | 名称=附件"});
    struct Case {
        const char* name;
        int id;
        bool topLevel;
        Records expected;
    };
    const Case cases[] = {
        {"a leaf with quota rows and fees: the fee rows alone", 1, false, fees},
        {"a sub-project", 6000, true, subProject},
        {"a leaf with quota rows and no fees: nothing", 3, false, {}},
        {"a leaf without quota rows: one empty record", 4, false, {""}},
        {"an id nothing has", 99, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunForm(d.doc, Selection(kItemFees, c.id, c.topLevel)), c.expected) << c.name;
}

// A fee item whose formula gave no figure keeps -1 as its base, as stored results hold it: the fee
// form and the budget table's fee rows print no base for it.
TEST(ItemFeeForm, ABaseWithoutAFigureIsPrintedEmpty) {
    BudgetDocument d;
    qf& winter = *d.doc.m_arrZxm[0]->m_xms.GetAt(0)->m_arrQf[2];
    winter.m_nBase = qf::kNoBase;
    winter.m_nAmount = 0;
    const Records fees = RunForm(d.doc, Selection(kItemFees, 1, false));
    ASSERT_EQ(fees.size(), 4u);
    EXPECT_EQ(fees[2], "序号=2 | 编码=DYJ | 名称=冬雨季施工增加费 | 公式=RGF | 费率=3.5 | 金额=0 | "
                       "说明=按人工费计");
    const Records budget = RunForm(d.doc, Budget(1, false, false, true));
    ASSERT_GE(budget.size(), 2u);
    EXPECT_EQ(budget[budget.size() - 2], "deh=2 | dename=冬雨季施工增加费 | dw=% | sl=3.5 | azh=0");
}

} // namespace
