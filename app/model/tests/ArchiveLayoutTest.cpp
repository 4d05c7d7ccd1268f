// The stored bytes of the document and of each data class, built by hand from the file format.
#include "SampleDocument.h"

#include "app/model/QuotaLibrary.h"

#include <gtest/gtest.h>

namespace {

// Builds the bytes that the information block of a new document takes up, and EmptyDocument puts
// them between the counters and the lists. The defaults are not all blank: the second string
// already holds a placeholder title and the int near the end is 1, so a changed default has to be
// changed here too.
ImageBuilder EmptyDocInfo() {
    ImageBuilder b;
    b.String("").String("XXXXXX送电线路工程").Float(0).Float(0);
    for (int i = 0; i < 12; ++i)
        b.String("");
    return b.Int(1).Float(0);
}

// Pins what a default-constructed document stores. Several starting values are not zero, such as
// the five counters at 1 and the named terrain table, so a field added, moved or given another
// default shows up as a difference in the bytes.
TEST(ArchiveLayout, EmptyDocument) {
    CLombDoc doc;
    ImageBuilder expected;
    expected.Int(0);
    for (int i = 0; i < 8; ++i)
        expected.String("");
    expected.Int(0);                             // reserved
    expected.Int(1).Int(1).Int(1).Int(1).Int(1); // towers ... fee tables
    expected.Int(0).Int(0).Int(0);               // sub-projects, items, quota rows
    expected.Append(EmptyDocInfo().bytes);
    // An empty list is stored as its 16-bit element count alone, so each of these is two bytes
    // with no class name after it.
    for (int i = 0; i < 5; ++i)
        expected.Word(0);
    // The terrain table is stored even without rows. Its int is 1 here and becomes 2 in
    // TransportAndTerrainTables, where one row numbered 1 has been added.
    expected.String("地形系数").String("").Int(1).Word(0); // terrain table
    expected.Word(0).Word(0).Word(0);
    expected.Int(1).Int(1).Int(0); // continuous-print settings
    EXPECT_EQ(ImageOf(doc), expected.bytes);
}

// Two fee items in a fee table: the coefficients' count first, the first item with its class
// name, the second with the short tag; the installation rate is the first rate stored.
TEST(ArchiveLayout, FeeTableAndItems) {
    qfb table(7, "取费");
    table.m_strRemark = "r";
    // The six rates get six different values, 1 to 6, so that two of them exchanged in the stored
    // order cannot go unnoticed.
    table.m_fLabourAdjustRate = 1;
    table.m_fMaterialAdjustRate = 2;
    table.m_fMachineAdjustRate = 3;
    table.m_fReservedRate1 = 4;
    table.m_fReservedRate2 = 5;
    table.m_fRegionalLabourRate = 6;
    for (int i = 0; i < 2; ++i) {
        qf* item = new qf;
        item->m_strSeq = "1";
        item->m_strName = "直接费";
        item->m_strRemark = "b";
        item->m_strFormula = "DERG";
        item->m_fInstallRate = 12.5f;
        item->m_fEarthworkRate = 7.25f;
        item->m_strExplanation = "s";
        item->m_nReserved = 8;
        item->m_strCode = "ZJF";
        item->m_bTotal = 1;
        item->m_bAnnualPriceDiff = 1;
        item->m_nBase = 300;
        item->m_nAmount = 40;
        item->m_nClassMark = 5;
        // The expected image has no place for this text. If the field were stored, the item would
        // grow by a string and everything after it would shift.
        item->m_strNote = "never stored";
        table.m_arrQf.Add(item);
    }
    auto itemImage = [](ImageBuilder& b) {
        b.String("1").String("直接费").String("b").String("DERG").Float(12.5f).Float(7.25f);
        // The stored order is not the order in which the item is filled above: the code comes
        // before the figures, and the amount (40) before the base (300).
        b.String("s").Int(8).String("ZJF").Int(40).Int(300).Int(1).Int(1).Int(5);
    };
    ImageBuilder expected;
    expected.Int(7).String("取费").String("r");
    expected.Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
    expected.Word(0);                // coefficients
    expected.Word(2).NewClass("qf"); // class 1, the item number 2
    itemImage(expected);
    // Classes and objects share one numbering within an archive. The class took 1 and the first
    // item 2, so the second item only refers back to class 1 and does not repeat the name.
    expected.ClassTag(1); // number 3
    itemImage(expected);
    EXPECT_EQ(ImageOf(table), expected.bytes);
}

// The not-calculated flag comes before the three terrain flags.
TEST(ArchiveLayout, QuotaRowWithLines) {
    // The expected values below repeat what this helper fills in, with its argument 5 as the
    // leading int. A change to the sample row must be matched here.
    de* row = MakeSampleQuotaRow(5);
    ImageBuilder expected;
    expected.Int(5).String("YX3-45").String("导线架设 LGJ-240").String("km").Float(12.345f);
    expected.Float(1200.5f).Float(300.25f).Float(850.75f).Float(1.1f).Float(1.2f).Float(1.3f);
    expected.Int(1).Int(0).Int(1).Int(0).Int(4); // not calculated; terrain flags; terrain row
    expected.String("变压器").Float(5000).Int(2).Float(3.5f).Int(2).String("2*6.1725");
    expected.Float(45.5f).Float(1.5f).Float(0.9f).Float(0.85f).Float(6.5f);
    expected.String("人工×1.1").String("备注").String("调");
    expected.Word(3).NewClass("rcj");
    for (int i = 0; i < 3; ++i) {
        // The first line follows the class name written just before the loop. The lines for i = 1
        // and 2 each need the short tag in front of their fields.
        if (i > 0)
            expected.ClassTag(1);
        // The fields vary with i so that the lines can be told apart: the ids run 100, 101, 102
        // and the first float 1.5, 2.5, 3.5.
        expected.Int(100 + i)
            .String("R01")
            .String("综合工日")
            .Float(1.5f + i)
            .Float(42)
            .Int(i)
            .Int(7);
    }
    // EXPECT_EQ lets the test go on after a mismatch, so the row is deleted in either case; an
    // ASSERT here would return first and leak it.
    EXPECT_EQ(ImageOf(*row), expected.bytes);
    delete row;
}

// The regional labour adjustment is the last int, after 甲供; the lists follow in the order
// coefficients, quota rows, fee results, children.
TEST(ArchiveLayout, ProjectItemAndSubProject) {
    zxm sub(6000, "一", "本体", 0, "");
    sub.m_nReserved = 2;
    sub.m_strNote = "n";
    // A sub-project and an item both keep their figures in a CostTotals, but each stores its own
    // selection of them. Each gets a 99 in a field it leaves out, and no 99 occurs in the expected
    // image.
    CostTotals& s = sub.m_totals;
    s.m_nTotal = 10, s.m_nBuilding = 11, s.m_nEquipmentColumn = 12, s.m_nInstall = 13;
    s.m_nOther = 14, s.m_nElectrical = 15, s.m_nLine = 16, s.m_nCommissioning = 17;
    s.m_nQuotaLabour = 99; // not stored in a sub-project
    xm* item = new xm(3, "线路");
    sub.m_xms.Add(item);
    item->m_nReserved1 = 1;
    item->m_strSeq = "1";
    item->m_strNote = "n";
    item->m_nQfbId = 2;
    item->m_nRateScheme = 1;
    item->m_nClbId = 4;
    item->m_strFormula = "f";
    item->m_nReserved2 = 5;
    item->m_bFormula = 1;
    item->m_bNoRollUp = 1;
    item->m_fReserved = 0.5f;
    item->m_strReserved = "x";
    CostTotals& t = item->m_totals;
    t.m_nInstallMaterial = 20, t.m_nTotal = 21, t.m_nQuotaLabour = 22, t.m_nQuotaMaterial = 23;
    t.m_nQuotaMachine = 24, t.m_nTerrainLabour = 25, t.m_nTerrainMaterial = 26;
    t.m_nTerrainMachine = 27, t.m_nPreFeeLabour = 28, t.m_nPreFeeMaterial = 29;
    t.m_nPreFeeMachine = 30, t.m_nPriceDifference = 31, t.m_nEquipment = 32;
    t.m_nEquipmentFreight = 33, t.m_nCommissioning = 34, t.m_nOwnerSupplied = 35;
    t.m_nRegionalLabour = 36;
    t.m_nBuilding = 99; // not stored in an item

    ImageBuilder expected;
    // The total (10) stands apart from the other figures, directly after the name. The figures 11
    // to 17 follow on the next line, behind two ints that this test leaves at their defaults.
    expected.Int(6000).Int(2).String("一").String("本体").Int(10).String("").String("n");
    expected.Int(0).Int(0).Int(11).Int(12).Int(13).Int(14).Int(15).Int(16).Int(17);
    expected.Word(1).NewClass("xm");
    expected.Int(3).Int(1).String("1").String("线路").String("n").Int(2).Int(1).Int(4);
    // The third 1 after the reserved 5, and the 2 after the float, come from no assignment above.
    // They are what a fresh item stores, and the image in SchemaOfItemsAndSubProjects has the same
    // values in the same places.
    expected.Int(20).Int(21).String("f").Int(5).Int(1).Int(1).Int(1).Float(0.5f).Int(2);
    expected.Int(22).Int(23).Int(24).Int(25).Int(26).Int(27).Int(28).Int(29).Int(30);
    // The 2 between the price difference (31) and the equipment figure (32) is the item's kind,
    // left at its default. It splits the run of totals, so they cannot be written as one block.
    expected.String("x").Int(31).Int(2).Int(32).Int(33).Int(34).Int(35).Int(36);
    // These four counts belong to the item, not the sub-project: the item image in
    // SchemaOfItemsAndSubProjects ends with the same four. The sub-project stores nothing after
    // its items.
    expected.Word(0).Word(0).Word(0).Word(0);
    EXPECT_EQ(ImageOf(sub), expected.bytes);
}

// The earthwork items come before the components; the earthwork item stores the ramp volume
// and pits per base before the volume per pit.
TEST(ArchiveLayout, TowerComponentsAndEarthwork) {
    gt tower(2, "ZM1");
    tower.m_strNo = "N1";
    tower.m_strType = "t";
    tower.m_strNature = "n";
    tower.m_nBaseCount = 3;
    tower.m_strRemark = "r";
    tower.m_fSpan = 350;
    tower.m_strTerrain = "山地";
    tower.m_strGeology = "g";
    tower.m_fHeight = 24;
    // The six counts add up to 21 while the tower has 3 bases. The figures are stored as they
    // stand, without being reconciled, so a test can use any numbers that are easy to recognise.
    tower.m_nTerrainBaseCounts = {1, 2, 3, 4, 5, 6};
    tower.m_fBaseWeight = 2.5f;
    tsf* pit = new tsf;
    tower.m_arrTsf.Add(pit);
    pit->m_strCalcType = "c";
    pit->m_strVolumeType = "v";
    pit->m_nReserved = 1;
    pit->m_strName = "基坑";
    pit->m_strSoil = "s";
    pit->m_fLength = 2, pit->m_fWidth = 3, pit->m_fHeight = 4, pit->m_fPitVolume = 5;
    pit->m_fRampVolume = 6, pit->m_nPitsPerBase = 7, pit->m_fBaseVolume = 8;
    pit->m_fPeakVolume = 9, pit->m_nBaseCount = 10, pit->m_fTotalVolume = 11;
    gj* component = new gj;
    tower.m_arrGj.Add(component);
    component->m_strType = "杆塔工程";
    component->m_strName = "n";
    component->m_strUnit = "基";
    component->m_fQuantity = 2;
    component->m_strRemark = "r";

    ImageBuilder expected;
    expected.Int(2).String("N1").String("ZM1").String("t").String("n").Int(3).String("r");
    expected.Float(350).String("山地").String("g").Float(24);
    expected.Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Float(2.5f);
    expected.Word(1).NewClass("tsf").String("c").String("v").Int(1).String("基坑").String("s");
    // The values are numbered in the order they were set, which makes the displaced one easy to
    // see: 5, the volume per pit, appears only after 6 and 7.
    expected.Float(2).Float(3).Float(4).Float(6).Int(7).Float(5).Float(8).Float(9).Int(10);
    expected.Float(11);
    // The component's unit is set before its quantity and remark but stored after both, which is
    // why it opens the next line.
    expected.Word(1).NewClass("gj").String("杆塔工程").String("n").Float(2).String("r");
    expected.String("基").Word(0);
    EXPECT_EQ(ImageOf(tower), expected.bytes);
}

// Covers a material table with one line and one column. Both lists are written inside the table's
// own image, each as a count followed by the class name and the fields of its element.
TEST(ArchiveLayout, MaterialTableLinesAndColumns) {
    clb table(3, "装材");
    table.m_nReserved = 9;
    table.m_strRemark = "r";
    table.m_strCategory = "杆塔工程";
    table.m_fCoef = 1.5f;
    table.m_nInstallMaterialTotal = 1, table.m_nPriceDiffTotal = 2;
    // The first four totals are stored, in the order 1 to 4. The equipment total is not, and its
    // 99 would stand out if it were.
    table.m_nOwnerSuppliedTotal = 3, table.m_nWeightTotal = 4, table.m_nEquipmentTotal = 99;
    table.m_arrZzcl.Add(new zzcl);
    zzcl& line = *table.m_arrZzcl[0];
    line.m_nId = 1, line.m_strCode = "c", line.m_strName = "角钢", line.m_strUnit = "t";
    line.m_fQuantity = 2, line.m_fLoss = 3, line.m_nTransportCategory = -4;
    line.m_fBudgetPrice = 5, line.m_fPlanPrice = 6, line.m_fMarketPrice = 7;
    line.m_fUnitWeight = 8, line.m_nSingleBaseQty = 9, line.m_bPriceDiff = 1;
    line.m_fExtraQuantity = 10, line.m_bOwnerSupplied = 1, line.m_fCoef = 11;
    line.m_fReserved = 12, line.m_nReserved = 13, line.m_nWeight = 14;
    djl* column = new djl;
    table.m_arrDjl.Add(column);
    column->m_strName = "直线塔";
    column->m_strText = "基";
    column->m_fBaseCount = 4;
    column->m_arrValues.Add(1.5f);

    ImageBuilder expected;
    expected.Int(3).String("装材").Int(9).String("r").String("杆塔工程").Float(1.5f);
    expected.Int(1).Int(2).Int(3).Int(4);
    expected.Word(1).NewClass("zzcl").Int(1).String("c").String("角钢").String("t").Float(2);
    expected.Float(3).Int(-4).Float(5).Float(6).Float(7).Float(8).Int(9).Int(1).Float(10);
    expected.Int(1).Float(11).Float(12).Int(13).Int(14);
    // The column's base count is stored ahead of its text. Its values are plain floats, so the
    // array is a count and then the bare number, with no class tag.
    expected.Word(1).NewClass("djl").String("直线塔").Float(4).String("基").Word(1).Float(1.5f);
    EXPECT_EQ(ImageOf(table), expected.bytes);
}

// Checks two unrelated records, each against its own image. The distances and the terrain figures
// all differ, so their order can be read off the numbers.
TEST(ArchiveLayout, TransportAndTerrainTables) {
    ysl line("线材", 1.05f);
    line.m_strStation = "st";
    line.m_nWeights = {1, 2, 3, 4, 5, 6, 7};
    line.m_nTotalWeight = 28;
    line.m_fTransportWeight = 0.029f;
    line.m_fManpowerDistance = 1, line.m_fTruckDistance = 2, line.m_fTractorDistance = 3;
    line.m_fShipDistance = 4;
    ImageBuilder expected;
    // The distances are stored as 1, 3, 2, 4: the tractor's comes before the truck's, although
    // they are set the other way round.
    expected.String("st").String("线材").Float(0.029f).Float(1).Float(3).Float(2).Float(4);
    expected.String("kg").Int(1).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Float(1.05f).Int(28);
    EXPECT_EQ(ImageOf(line), expected.bytes);

    dxxsb terrain;
    terrain.m_strText = "t";
    dxxs* row = terrain.AddRow("一", "人力运输", {40, 150, 300, 70, 0});
    row->m_fProportions = {1, 2, 3, 4, 5};
    row->m_fAdjustCoef = 6;
    ImageBuilder table;
    // The int after the table's text is 2 although there is one row, and the row itself carries 1.
    // It is therefore not the row count, which is the 16-bit value that follows.
    table.String("地形系数").String("t").Int(2).Word(1).NewClass("dxxs").Int(1).String("一");
    table.String("人力运输").Int(40).Int(150).Int(300).Int(70).Int(0);
    table.Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
    EXPECT_EQ(ImageOf(terrain), table.bytes);
}

TEST(ArchiveLayout, PrintRecords) {
    PrintList entry;
    entry.m_nReportKind = 4;
    entry.m_nObjectId = 9;
    entry.m_strName = "表";
    entry.m_strTemplate = "T";
    entry.m_bAppendClb = 1;
    entry.m_strObjectCaption = "c";
    ImageBuilder list;
    // The first 0, the 1 after the report kind and the two zeros before the caption are defaults
    // of a new entry; the test sets the rest.
    list.Int(0).Int(4).Int(1).Int(9).String("表").String("T").Int(1).Int(0).Int(0).String("c");
    EXPECT_EQ(ImageOf(entry), list.bytes);

    // The page header starts with its 16-bit value; the items follow without class tags.
    auto printOb = [](ImageBuilder& b, const char* text) {
        b.String(text).String("宋体").Int(10).Int(0).Int(0).Int(0).Int(0);
    };
    // Gives the image of a page band in its default state: the leading values, then three print
    // items with empty text. The header test and the report setup share it, so a change to the
    // band's format is made once.
    auto band = [&](ImageBuilder& b) {
        b.Word(1).Int(0).Int(2).Int(1).Int(0).Int(1);
        for (int i = 0; i < 3; ++i)
            printOb(b, "");
    };
    PageH header;
    ImageBuilder headerImage;
    band(headerImage);
    EXPECT_EQ(ImageOf(header), headerImage.bytes);

    ReportSetupInfo setup;
    ImageBuilder setupImage;
    for (int value : {2, 2, 0, 0, 1, 8, 10, 0, 0, 2, 3})
        setupImage.Int(value);
    setupImage.Int(15).Int(15).Int(15).Int(15).Int(1).Int(1);
    for (int i = 0; i < 5; ++i)
        setupImage.Int(0);
    // The setup holds two bands by value, so they follow each other directly, with neither a count
    // nor a class tag between them.
    band(setupImage);
    band(setupImage);
    for (const char* text : {"标题", "表头", "表体", "表眉", "表注脚"})
        printOb(setupImage, text);
    EXPECT_EQ(ImageOf(setup), setupImage.bytes);
}

// A dwys in an array is its class tag alone, and reads back with its defaults.
TEST(ArchiveLayout, EmptyRecordIsItsTagAlone) {
    CObArray array;
    dwys record;
    record.m_nValue1 = 5; // not stored
    // CObArray keeps bare pointers and does not delete what they point to, so the address of a
    // local object can be stored in it.
    array.Add(&record);
    const Bytes image = Stored([&](CArchive& ar) { array.Serialize(ar); });
    EXPECT_EQ(image, ImageBuilder().Word(1).NewClass("dwys").bytes);

    CObArray read;
    // Reading creates the object on the heap from the class name in the image. The array does not
    // free it, which is why the test deletes it at the end.
    Loaded(image, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_EQ(read.GetSize(), 1);
    auto* loaded = dynamic_cast<dwys*>(read[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nValue1, 0);
    delete loaded;
}

// Items are versionable: an item stored with another schema reads; a sub-project must carry its
// own schema.
TEST(ArchiveLayout, SchemaOfItemsAndSubProjects) {
    auto itemImage = [](WORD schema) {
        ImageBuilder b;
        b.Word(1).NewClass("xm", schema).Int(4).Int(0).String("").String("项").String("");
        b.Int(0).Int(0).Int(0).Int(0).Int(0).String(""); // tables, scheme, 装材, total; formula
        b.Int(0).Int(0).Int(0).Int(1).Float(0).Int(2);
        for (int i = 0; i < 9; ++i) // quota, terrain and pre-fee figures
            b.Int(0);
        b.String("");
        for (int i = 0; i < 7; ++i) // 材差, kind, 设备, 设备运杂费, 调试费, 甲供, regional labour
            b.Int(0);
        // The lambda's deduced return type is a value, so the caller gets a copy of the builder
        // and not a reference to the local b.
        return b.Word(0).Word(0).Word(0).Word(0);
    };
    xms items;
    Loaded(itemImage(3).bytes, [&](CArchive& ar) { items.Serialize(ar); });
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_EQ(items.GetAt(0)->m_strName, "项");
    // The round trip returns every field unchanged, but the schema goes in as 3 and comes out as
    // 0: the class's own schema is written, not the one that was read.
    EXPECT_EQ(Stored([&](CArchive& ar) { items.Serialize(ar); }), itemImage(0).bytes);

    zxmArray subs;
    ImageBuilder sub;
    // The image stops after the class record, with no fields. The schema must be refused before
    // any field is read, since reading on would end in an end-of-file error instead.
    sub.Word(1).NewClass("zxm", 1);
    try {
        Loaded(sub.bytes, [&](CArchive& ar) { subs.Serialize(ar); });
        FAIL() << "a sub-project of schema 1 was read";
    } catch (const CArchiveException& e) {
        // Running out of bytes throws the same exception type, so the cause has to be checked to
        // show that the schema was what stopped the read.
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
}

} // namespace
