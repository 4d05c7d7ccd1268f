/*
 * Builds model objects in memory with fixed values, turns whole documents into bytes and back
 * through CLombDoc::Serialize, and writes raw bytes one value at a time for images no object
 * produced. Small makers each return one new record, and the caller puts it into an owning list;
 * MakeSampleItem and MakeSampleDocument combine them into a tree. Ids come from the document's own
 * next-id counters, so the order of the calls decides which record gets which id. The figures are
 * mostly assigned by hand, not calculated. The two earthwork images put one object into two lists
 * and must undo that before the document is destroyed.
 */
#include "SampleDocument.h"

#include "platform/base/Gb18030.h"

#include <cstring>
#include <string>

namespace {

tzxs* MakeCoefficient(const char* name, float value) {
    tzxs* coefficient = new tzxs;
    coefficient->m_strName = name;
    coefficient->m_fValue = value;
    coefficient->m_strNote = "人工费调整";
    coefficient->m_nKind = 2;
    coefficient->m_strText = "x";
    return coefficient;
}

// Only the sequence, name, code and class mark vary; fee items made here are otherwise equal,
// whether they go into a fee table or into a project item's results.
qf* MakeFeeItem(const char* seq, const char* name, const char* code, int classMark) {
    qf* item = new qf;
    item->m_strSeq = seq;
    item->m_strName = name;
    item->m_strRemark = "备注";
    item->m_strFormula = "DERG+DECL+DEJX";
    item->m_fInstallRate = 12.5f;
    item->m_fEarthworkRate = 7.25f;
    item->m_strExplanation = "说明";
    item->m_nReserved = 3;
    item->m_strCode = code;
    item->m_bTotal = 0;
    item->m_bAnnualPriceDiff = 1;
    item->m_nBase = 1000;
    // Agrees with the fields above: 12.5 percent of the base of 1000 is 125. Nothing calculates it
    // here, so a change of the rate or the base has to be carried over by hand.
    item->m_nAmount = 125;
    item->m_nClassMark = classMark;
    item->m_strNote = "not stored";
    return item;
}

zzcl* MakeMaterialLine(const char* code, const char* name, float quantity, int category) {
    zzcl* line = new zzcl;
    // The id is the same for every line made here, so lines must be told apart by code or
    // position.
    line->m_nId = 9;
    line->m_strCode = code;
    line->m_strName = name;
    line->m_strUnit = "kg";
    line->m_fQuantity = quantity;
    line->m_fLoss = 2.5f;
    line->m_nTransportCategory = category;
    line->m_fBudgetPrice = 4.5f;
    line->m_fPlanPrice = 4.0f;
    line->m_fMarketPrice = 5.0f;
    line->m_fUnitWeight = 1.25f;
    line->m_nSingleBaseQty = 2;
    line->m_bPriceDiff = 1;
    line->m_fExtraQuantity = 0.5f;
    line->m_bOwnerSupplied = 1;
    line->m_fCoef = 1.1f;
    line->m_fReserved = 0.75f;
    line->m_nReserved = 4;
    line->m_nWeight = 13;
    return line;
}

// The volumes fit together: 2.5 x 2.0 x 1.5 gives the pit volume 7.5, four pits per base give 30,
// and three bases give 90. The ramp volume 0.5 and the peak volume 1.25 are not part of these
// products.
tsf* MakeEarthwork(const char* name) {
    tsf* item = new tsf;
    item->m_strCalcType = "方形坑";
    item->m_strVolumeType = "坑方";
    item->m_nReserved = 5;
    item->m_strName = name;
    item->m_strSoil = "普通土";
    item->m_fLength = 2.5f;
    item->m_fWidth = 2.0f;
    item->m_fHeight = 1.5f;
    item->m_fPitVolume = 7.5f;
    item->m_fRampVolume = 0.5f;
    item->m_nPitsPerBase = 4;
    item->m_fBaseVolume = 30.0f;
    item->m_fPeakVolume = 1.25f;
    item->m_nBaseCount = 3;
    item->m_fTotalVolume = 90.0f;
    return item;
}

gt* MakeTower(int id, const char* name) {
    gt* tower = new gt(id, name);
    tower->m_strNo = "N1";
    tower->m_strType = "直线塔";
    tower->m_strNature = "耐张";
    tower->m_nBaseCount = 3;
    // The counts add up to the tower's three bases (1 + 2), the same number of bases its earthwork
    // items carry.
    tower->m_nTerrainBaseCounts = {1, 2, 0, 0, 0, 0};
    tower->m_fBaseWeight = 2.75f;
    tower->m_fSpan = 350.0f;
    tower->m_fHeight = 24.0f;
    tower->m_strRemark = "备注";
    tower->m_strTerrain = "山地";
    tower->m_strGeology = "坚土";
    tower->m_bSelected = 0;
    // Two components that differ only in their type, each with its own pair of material lines; no
    // line object is shared between them.
    for (const char* type : {"基础工程", "杆塔工程"}) {
        gj* component = new gj;
        component->m_strType = type;
        component->m_strName = "ZM-24";
        component->m_strUnit = "基";
        component->m_fQuantity = 2.0f;
        component->m_strRemark = "图纸";
        component->m_arrZzcl.Add(MakeMaterialLine("C01", "角钢", 120.0f, 41));
        component->m_arrZzcl.Add(MakeMaterialLine("C02", "螺栓", 8.0f, 42));
        tower->m_arrGj.Add(component);
    }
    // SharedEarthworkImage takes both of these by index and RepeatedEarthworkImage takes the
    // first, so a tower must keep at least two earthwork items.
    tower->m_arrTsf.Add(MakeEarthwork("基坑"));
    tower->m_arrTsf.Add(MakeEarthwork("拉线坑"));
    return tower;
}

clb* MakeMaterialTable(int id) {
    clb* table = new clb(id, "杆塔装材表");
    table->m_strCategory = "杆塔工程";
    table->m_nReserved = 6;
    table->m_strRemark = "备注";
    table->m_fCoef = 1.05f;
    table->m_arrZzcl.Add(MakeMaterialLine("A1", "钢芯铝绞线 LGJ-240/30", 1500.0f, 31));
    table->m_arrZzcl.Add(MakeMaterialLine("A2", "设备", 2.0f, -1));
    table->m_arrZzcl.Add(MakeMaterialLine("A3", "水泥", 12.0f, 61));
    for (const char* name : {"直线塔", "耐张塔"}) {
        djl* column = new djl;
        column->m_strName = name;
        column->m_strText = "基";
        column->m_fBaseCount = 4.0f;
        // Three values, as many as the table has material lines; adding a line above calls for
        // another value in each column.
        column->m_arrValues.Add(100.0f);
        column->m_arrValues.Add(0.5f);
        column->m_arrValues.Add(1.0f);
        table->m_arrDjl.Add(column);
    }
    // Totals set by hand, not summed from the lines above.
    table->m_nInstallMaterialTotal = 7000;
    table->m_nPriceDiffTotal = 800;
    table->m_nOwnerSuppliedTotal = 900;
    table->m_nWeightTotal = 2000;
    return table;
}

} // namespace

de* MakeSampleQuotaRow(int id) {
    de* row = new de(id, "YX3-45", "导线架设 LGJ-240");
    row->m_strUnit = "km";
    row->m_fQuantity = 12.345f;
    row->m_fLabourPrice = 1200.5f;
    row->m_fMaterialPrice = 300.25f;
    row->m_fMachinePrice = 850.75f;
    row->m_fLabourCoef = 1.1f;
    row->m_fMaterialCoef = 1.2f;
    row->m_fMachineCoef = 1.3f;
    // The three terrain flags are not all alike, just as the prices and coefficients differ, so a
    // mix-up between labour, material and machine can show in a comparison.
    row->m_bLabourTerrain = 0;
    row->m_bMaterialTerrain = 1;
    row->m_bMachineTerrain = 0;
    row->m_bNotCalculated = 1;
    row->m_nTerrainRow = 4;
    row->m_strEquipmentName = "变压器";
    row->m_fEquipmentPrice = 5000.0f;
    row->m_nEquipmentKind = 2;
    row->m_fFreightRate = 3.5f;
    row->m_nCategory = 2;
    // The formula gives the quantity set above: 2 x 6.1725 = 12.345. Change both together.
    row->m_strQuantityFormula = "2*6.1725";
    row->m_fInstallMaterialPrice = 45.5f;
    row->m_fInstallMaterialLoss = 1.5f;
    row->m_fInstallMaterialCoef = 0.9f;
    row->m_fUnitWeight = 0.85f;
    row->m_fLabourDays = 6.5f;
    row->m_strAdjustNote = "人工×1.1";
    row->m_strRemark = "备注";
    row->m_strMark = "调";
    // Ids run 100, 101, 102 and the first value 1.5, 2.5, 3.5, so the order of the lines can be
    // checked too.
    for (int i = 0; i < 3; ++i) {
        rcj* line = new rcj;
        line->m_nId = 100 + i;
        line->m_strText1 = "R01";
        line->m_strText2 = "综合工日";
        line->m_fValue1 = 1.5f + i;
        line->m_fValue2 = 42.0f;
        line->m_nValue1 = i;
        line->m_nValue2 = 7;
        row->m_arrRcj.Add(line);
    }
    return row;
}

// Takes one id from the item counter and one per quota row from the other, leaving both counters
// at the next free id. With counters at 5 and 8 and two rows, the item gets 5, the rows get 8 and
// 9, and the counters end at 6 and 10. Zero rows leave the quota counter alone. Nested items are
// added by the caller.
xm* MakeSampleItem(int* pNextXmId, int* pNextDeId, int rows) {
    xm* item = new xm((*pNextXmId)++, "架线工程");
    item->m_nReserved1 = 11;
    item->m_strSeq = "一";
    item->m_strNote = "说明";
    // The links to the fee table and the material table are fixed numbers, so all items made here
    // name the same two tables, whatever the document holds.
    item->m_nQfbId = 1;
    item->m_nRateScheme = 1;
    item->m_nClbId = 1;
    item->m_strFormula = "";
    item->m_nReserved2 = 12;
    item->m_bFormula = 0;
    item->m_bNoRollUp = 1;
    item->m_nReserved3 = 13;
    item->m_fReserved = 1.5f;
    item->m_nReserved4 = 14;
    item->m_strReserved = "r";
    item->m_nKind = 1;
    CostTotals& t = item->m_totals;
    int value = 1000;
    // Gives each listed total its own number, from 1000 for the first to 1016 for the last, so two
    // swapped fields cannot pass as equal. The values follow the order of this list: inserting a
    // field shifts those after it.
    for (int* field :
         {&t.m_nInstallMaterial, &t.m_nTotal, &t.m_nQuotaLabour, &t.m_nQuotaMaterial,
          &t.m_nQuotaMachine, &t.m_nTerrainLabour, &t.m_nTerrainMaterial, &t.m_nTerrainMachine,
          &t.m_nPreFeeLabour, &t.m_nPreFeeMaterial, &t.m_nPreFeeMachine, &t.m_nPriceDifference,
          &t.m_nEquipment, &t.m_nEquipmentFreight, &t.m_nCommissioning, &t.m_nOwnerSupplied,
          &t.m_nRegionalLabour})
        *field = value++;
    item->m_arrTzxs.Add(MakeCoefficient("人工调整", 1.05f));
    for (int i = 0; i < rows; ++i)
        item->m_arrDe.Add(MakeSampleQuotaRow((*pNextDeId)++));
    item->m_arrQf.Add(MakeFeeItem("1", "直接费", "ZJF", 4));
    return item;
}

std::unique_ptr<CLombDoc> MakeSampleDocument() {
    auto doc = std::make_unique<CLombDoc>();
    doc->m_nDocType = 0;
    doc->m_strQuotaLib = "DL2006";
    doc->m_strMaterialLib = "ZC2006";
    doc->m_strEquipmentLib = "SB";
    doc->m_strCoverText = "{\\rtf1\\ansi 封面}";
    // Long enough for the 16-bit length prefix.
    doc->m_strNotesText = "{\\rtf1 " + std::string(300, 'n') + "}";
    doc->m_strIndicatorsText = "{\\rtf1 经济技术指标}";
    doc->m_strPassword = "secret";
    doc->m_strReserved = "r";
    doc->m_nReserved1 = 7;
    doc->m_nReserved2 = 3;
    doc->m_nReserved3 = 40;
    doc->m_nReserved4 = 1;

    docinfo& info = doc->m_docinfo;
    info.m_strIndexNo = "2024-001";
    info.m_strProjectName = "某220KV送电线路工程";
    info.m_fCapacity = 31500.0f;
    info.m_fLineLength = 12.5f;
    info.m_strVoltage = "220KV";
    info.m_strCostType = "概";
    info.m_strOwnerOrg = "建设单位";
    info.m_strBuilderOrg = "施工单位";
    info.m_strDesignOrg = "设计单位";
    info.m_strCompilerOrg = "编制单位";
    info.m_strCompiler = "张三";
    info.m_strReviewer = "李四";
    info.m_strManager = "王五";
    info.m_strRemark = "备注";
    info.m_strCompileDate = "2024-05-01";
    info.m_strReserved = "r";
    info.m_nReserved = 2;
    info.m_fTotalCost = 123456.0f;

    // Towers come first because the earthwork table below reads the first one from the document's
    // list.
    doc->m_arrGt.Add(MakeTower(doc->m_nNextGtId++, "ZM1"));
    doc->m_arrGt.Add(MakeTower(doc->m_nNextGtId++, "JG2"));
    doc->m_arrClb.Add(MakeMaterialTable(doc->m_nNextClbId++));

    tsfb* earthwork = new tsfb(doc->m_nNextTsfbId++, "土石方表");
    earthwork->m_nReserved = 8;
    earthwork->m_strRemark = "备注";
    earthwork->AddTowerEarthwork(*doc->m_arrGt[0], FALSE);
    tsftj* summary = new tsftj;
    summary->m_strText1 = "合计";
    summary->m_strText2 = "m3";
    summary->m_fValues = {1.0f, 2.0f, 3.0f, 4.0f};
    earthwork->m_arrTsftj.Add(summary);
    doc->m_arrTsfb.Add(earthwork);

    zlyslb* transport = new zlyslb(doc->m_nNextZlyslbId++, "运输量表");
    transport->m_strRemark = "备注";
    clzl* category = new clzl;
    category->m_strName = "线材";
    category->m_arrValues.Add(1.5f);
    category->m_arrValues.Add(2.5f);
    transport->m_arrClzl.Add(category);
    ysl* line = new ysl("钢芯铝绞线", 1.05f);
    line->m_strStation = "材料站";
    line->m_nWeights = {100, 200, 300, 400, 500, 600, 700};
    // Called once the coefficient and the seven weights are in place; the distances are set
    // afterwards and so play no part in its result.
    line->CalcWeight();
    line->m_fManpowerDistance = 0.5f;
    line->m_fTruckDistance = 20.0f;
    line->m_fTractorDistance = 3.0f;
    line->m_fShipDistance = 0.0f;
    transport->m_arrYsl.Add(line);
    doc->m_arrZlyslb.Add(transport);

    qfb* fees = new qfb(doc->m_nNextQfbId++, "送电线路取费");
    fees->m_strRemark = "备注";
    fees->m_fLabourAdjustRate = 5.0f;
    fees->m_fMaterialAdjustRate = 6.0f;
    fees->m_fMachineAdjustRate = 7.0f;
    fees->m_fReservedRate1 = 8.0f;
    fees->m_fReservedRate2 = 9.0f;
    fees->m_fRegionalLabourRate = 10.0f;
    fees->m_arrQf.Add(MakeFeeItem("1", "直接费", "ZJF", 1));
    fees->m_arrQf.Add(MakeFeeItem("2", "间接费", "JJF", 3));
    fees->m_arrTzxs.Add(MakeCoefficient("海拔调整", 1.1f));
    doc->m_arrQfb.Add(fees);

    doc->m_dxxsb.m_strText = "t";
    doc->m_dxxsb.AddRow("一", "人力运输:线材及混凝土预制品（不含机械费）", {40, 150, 300, 70, 0});
    // AddRow hands back the row it added, which allows its proportions and coefficient to be
    // replaced in place; the row before it stays as AddRow made it.
    dxxs* row = doc->m_dxxsb.AddRow("二", "土石方工程(不含机械费)", {5, 10, 20, 10, 5});
    row->m_fProportions = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    row->m_fAdjustCoef = 12.5f;

    // The two sub-projects differ in formula and exclusion: the first has no formula and is not
    // excluded, the second has one and is.
    for (int s = 0; s < 2; ++s) {
        zxm* sub = new zxm(doc->m_nNextZxmId++, "一", "本体工程", 0, s == 0 ? "" : "本体工程*0.1");
        sub->m_nReserved = 5;
        sub->m_bExcluded = s;
        sub->m_strNote = "子项目说明";
        CostTotals& t = sub->m_totals;
        t.m_nTotal = 100;
        t.m_nBuilding = 1;
        t.m_nEquipmentColumn = 2;
        t.m_nInstall = 3;
        t.m_nOther = 4;
        t.m_nElectrical = 5;
        t.m_nLine = 6;
        t.m_nCommissioning = 7;
        // Each sub-project gets a parent with one quota row, a child with two, a grandchild with
        // one, and a second top-level item with none: four items and four rows, nested three deep.
        // Ids follow the order of these calls, so the second sub-project continues where the first
        // stopped.
        xm* parent = MakeSampleItem(&doc->m_nNextXmId, &doc->m_nNextDeId, 1);
        xm* child = MakeSampleItem(&doc->m_nNextXmId, &doc->m_nNextDeId, 2);
        child->m_xms.Add(MakeSampleItem(&doc->m_nNextXmId, &doc->m_nNextDeId, 1));
        parent->m_xms.Add(child);
        sub->m_xms.Add(parent);
        sub->m_xms.Add(MakeSampleItem(&doc->m_nNextXmId, &doc->m_nNextDeId, 0));
        doc->m_arrZxm.Add(sub);
    }

    // The first entry goes to the print list with report kind 4, the second to the print tasks
    // with kind 5.
    for (int i = 0; i < 2; ++i) {
        PrintList* entry = new PrintList;
        entry->m_nReserved = i;
        entry->m_nReportKind = 4 + i;
        entry->m_bChecked = 0;
        entry->m_nObjectId = 2;
        entry->m_strName = "单位工程概算表";
        entry->m_strTemplate = "Version=2.0\n" + std::string(70000, 't'); // 32-bit prefix
        entry->m_bAppendClb = 1;
        entry->m_bAppendQfb = 1;
        entry->m_bTopLevel = 1;
        entry->m_strObjectCaption = "本体工程";
        (i == 0 ? doc->m_arrPrintList : doc->m_arrPrintTask).Add(entry);
    }
    return doc;
}

Bytes StoreDocument(CLombDoc& doc) {
    return Stored([&](CArchive& ar) { doc.Serialize(ar); });
}

// Nothing is caught here: an exception from reading a damaged image reaches the caller, and the
// document may then be partly filled.
void LoadDocument(const Bytes& image, CLombDoc& doc) {
    Loaded(image, [&](CArchive& ar) { doc.Serialize(ar); });
}

// Builds the full sample, then replaces its longest texts; each template shrinks from 70012 bytes
// to 11. Index 0 is valid because the sample puts exactly one entry into each of the two print
// lists.
std::unique_ptr<CLombDoc> MakeSmallSampleDocument() {
    auto doc = MakeSampleDocument();
    doc->m_strNotesText = "{\\rtf1 编制说明}";
    doc->m_arrPrintList[0]->m_strTemplate = "Version=2.0";
    doc->m_arrPrintTask[0]->m_strTemplate = "Version=2.0";
    return doc;
}

Bytes SharedEarthworkImage() {
    CLombDoc doc;
    gt* tower = MakeTower(doc.m_nNextGtId++, "ZM1");
    doc.m_arrGt.Add(tower);
    tsfb* table = new tsfb(doc.m_nNextTsfbId++, "土石方表");
    doc.m_arrTsfb.Add(table);
    table->m_arrTsf.Add(tower->m_arrTsf[0]);
    table->m_arrTsf.Add(tower->m_arrTsf[1]);
    table->m_arrTsf.Add(MakeEarthwork("own"));
    // The image has to be taken while the table still holds the tower's items. They are then taken
    // out before the document is destroyed, since both lists would otherwise delete them; the
    // table's own item stays in it.
    const Bytes image = StoreDocument(doc);
    table->m_arrTsf.RemoveAt(0, 2); // the tower's own items go with the tower
    return image;
}

// The item stands once in the tower and `references` times in the table, all the same pointer;
// zero references leave the table empty. Neither argument may be negative: the name length is
// converted to size_t.
Bytes RepeatedEarthworkImage(int references, int nameLength) {
    CLombDoc doc;
    gt* tower = MakeTower(doc.m_nNextGtId++, "ZM1");
    doc.m_arrGt.Add(tower);
    tsf* item = tower->m_arrTsf[0];
    // A plain ASCII letter takes one byte in either encoding, so the character count is also the
    // byte count.
    item->m_strName = CString(std::string(size_t(nameLength), 'x'));
    tsfb* table = new tsfb(doc.m_nNextTsfbId++, "土石方表");
    doc.m_arrTsfb.Add(table);
    for (int i = 0; i < references; ++i)
        table->m_arrTsf.Add(item);
    const Bytes image = StoreDocument(doc);
    table->m_arrTsf.RemoveAll(); // the item goes with the tower
    return image;
}

// ImageBuilder

ImageBuilder& ImageBuilder::Byte(BYTE value) {
    // Returning the builder, as the other writers do too, lets a whole image be written as one
    // chain of calls.
    bytes.push_back(value);
    return *this;
}

// Low byte first: 0x1234 becomes 34 12.
ImageBuilder& ImageBuilder::Word(WORD value) {
    return Byte(BYTE(value)).Byte(BYTE(value >> 8));
}

// The cast to an unsigned type keeps the bit pattern of negative values, so -2 becomes FE FF FF
// FF, low word first.
ImageBuilder& ImageBuilder::Int(int value) {
    const auto v = static_cast<DWORD>(value);
    return Word(WORD(v)).Word(WORD(v >> 16));
}

// Copies the float's four bytes as they lie in memory, so the order is the machine's own; on a
// little-endian one 1.0f gives 00 00 80 3F.
ImageBuilder& ImageBuilder::Float(float value) {
    BYTE raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.insert(bytes.end(), raw, raw + sizeof raw);
    return *this;
}

ImageBuilder& ImageBuilder::Double(double value) {
    BYTE raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.insert(bytes.end(), raw, raw + sizeof raw);
    return *this;
}

// The prefix counts the converted bytes, not the UTF-8 ones: 基 is three bytes in UTF-8 but two in
// GB18030, so its prefix is 2.
ImageBuilder& ImageBuilder::String(std::string_view utf8) {
    const std::string gbBytes = gb::FromUtf8(utf8);
    // Up to 254 bytes the length fits in one byte; from 255 on, FF announces a 16-bit length, so
    // 300 bytes start with FF 2C 01. No 32-bit form is written, so longer texts than a WORD can
    // count do not belong here.
    if (gbBytes.size() >= 255)
        Byte(0xFF).Word(WORD(gbBytes.size()));
    else
        Byte(BYTE(gbBytes.size()));
    return Raw(gbBytes);
}

// Adds neither prefix nor conversion, so a caller can write a length that deliberately disagrees
// with the text.
ImageBuilder& ImageBuilder::Raw(std::string_view raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
}

// `more` must not be this builder's own bytes, because a vector cannot insert a range of itself.
ImageBuilder& ImageBuilder::Append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

// Introduces a class at its first object: the FFFF tag, the schema, a 16-bit name length and the
// name without a terminator. For "qfb" with schema 0 that is FF FF 00 00 03 00 71 66 62; the
// object's data follows. Later objects of the class use ClassTag instead.
ImageBuilder& ImageBuilder::NewClass(std::string_view name, WORD schema) {
    return Word(0xFFFF).Word(schema).Word(WORD(name.size())).Raw(name);
}
