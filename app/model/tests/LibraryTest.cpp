// Quota and materials libraries: their files, read only.
#include "SampleDocument.h"

#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A library of one chapter with two quotas of the given schema.
Bytes QuotaLibraryImage(WORD schema) {
    ImageBuilder b;
    b.String("送电线路定额").String("2006").Word(1).NewClass("deml");
    b.Int(1).Int(0).String("第一章 土石方工程").String("").Word(2);
    for (int i = 0; i < 2; ++i) {
        if (i == 0)
            b.NewClass("dexm", schema);
        else
            b.ClassTag(3);
        b.Int(10 + i).String("YX1-1").String("人工挖坑").String("m3");
        b.Double(99.5).Double(12.345678).Double(2.5).Double(0.75);
        b.Int(0).Int(1).Int(3).Int(1).Int(0).Int(1);
        if (schema == 1)
            b.String("s").Int(0);
    }
    return b.bytes;
}

TEST(QuotaLibrary, ReadsBothSchemas) {
    for (WORD schema : {0, 1}) {
        CDeglDoc library;
        Loaded(QuotaLibraryImage(schema), [&](CArchive& ar) { library.Serialize(ar); });
        ASSERT_EQ(library.m_arrDeml.GetSize(), 1);
        const deml& chapter = *library.m_arrDeml[0];
        EXPECT_EQ(chapter.m_strName, "第一章 土石方工程");
        ASSERT_EQ(chapter.m_arrDexm.GetSize(), 2);
        const dexm& quota = *chapter.m_arrDexm[1];
        EXPECT_EQ(quota.m_nId, 11);
        EXPECT_EQ(quota.m_nTerrainRow, 3);
        // Schema 0 quotas keep the defaults of the fields they lack.
        EXPECT_EQ(quota.m_strText, schema == 1 ? "s" : "");
        EXPECT_EQ(quota.m_nCategory, schema == 1 ? 0 : 1);
    }
}

TEST(QuotaLibrary, OtherSchemasFail) {
    CDeglDoc library;
    try {
        Loaded(QuotaLibraryImage(2), [&](CArchive& ar) { library.Serialize(ar); });
        FAIL() << "a quota of schema 2 was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
}

// A library quota becomes a quota row under the next id: prices narrowed to float, never the
// first price; coefficients 1.
TEST(QuotaLibrary, QuotaBecomesAQuotaRow) {
    CDeglDoc library;
    Loaded(QuotaLibraryImage(0), [&](CArchive& ar) { library.Serialize(ar); });
    int nextDeId = 41;
    de* row = library.m_arrDeml[0]->m_arrDexm[0]->MakeQuotaRow(&nextDeId);
    EXPECT_EQ(row->m_nId, 41);
    EXPECT_EQ(nextDeId, 42);
    EXPECT_EQ(row->m_strQuotaNo, "YX1-1");
    EXPECT_EQ(row->m_strName, "人工挖坑");
    EXPECT_EQ(row->m_strUnit, "m3");
    EXPECT_EQ(row->m_fLabourPrice, 12.345678f);
    EXPECT_EQ(row->m_fMaterialPrice, 2.5f);
    EXPECT_EQ(row->m_fMachinePrice, 0.75f);
    EXPECT_EQ(row->m_fEquipmentPrice, 0.0f);
    EXPECT_EQ(row->m_fLabourCoef, 1.0f);
    EXPECT_EQ(row->m_nTerrainRow, 3);
    EXPECT_EQ(row->m_bLabourTerrain, 1);
    EXPECT_EQ(row->m_bMaterialTerrain, 0);
    EXPECT_EQ(row->m_bMachineTerrain, 1);
    EXPECT_EQ(row->m_nCategory, 1);
    delete row;

    CDeglDoc fresh;
    EXPECT_TRUE(fresh.OnNewDocument());
    EXPECT_EQ(fresh.m_strName, "new dek");
}

// One node with three entries: "zcml" named before the node, "zcjg" before the first entry, the
// other two with the short tag of class number 3.
TEST(MaterialsLibrary, ClassTagsOfTheFile) {
    CZcglDoc library;
    library.m_strName = "装材库";
    zcml* node = new zcml;
    library.m_arrZcml.Add(node);
    node->m_nId = 1;
    node->m_strName = "线材";
    for (int i = 0; i < 3; ++i) {
        zcjg* entry = new zcjg;
        entry->m_nId = i;
        entry->m_strName = "钢绞线";
        entry->m_fUnitWeight = 1.5f;
        entry->m_nTransportCategory = -1;
        node->m_arrZcjg.Add(entry);
    }
    ImageBuilder expected;
    expected.String("装材库").String("").Word(1).NewClass("zcml").Int(1).Int(0).String("线材");
    expected.String("").Word(3);
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            expected.NewClass("zcjg");
        else
            expected.Word(0x8003);
        expected.Int(i).String("").String("钢绞线").String("").Float(1.5f).Float(0).Float(0);
        expected.Float(0).Float(0).Int(-1).String("").Float(0).Float(0);
    }
    const Bytes image = ImageOf(library);
    EXPECT_EQ(image, expected.bytes);

    CZcglDoc read;
    Loaded(image, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(ImageOf(read), image);

    CZcglDoc fresh;
    EXPECT_TRUE(fresh.OnNewDocument());
    EXPECT_EQ(fresh.m_strName, "new zck");
}

// Appends catalogue nodes given as {id, parent id}.
void AddNodes(CZcglDoc& library, std::initializer_list<std::pair<int, int>> nodes) {
    for (const auto& [id, parent] : nodes) {
        zcml* node = new zcml;
        node->m_nId = id;
        node->m_nParentId = parent;
        library.m_arrZcml.Add(node);
    }
}

// Children are found only after their parent in the list.
TEST(MaterialsLibrary, CatalogueTree) {
    CZcglDoc library;
    AddNodes(library, {{1, 0}, {2, 1}, {3, 5}, {4, 1}, {5, 0}, {6, 2}});
    EXPECT_EQ(library.GetChildNodes(-1), (std::vector<int>{0, 4}));
    EXPECT_EQ(library.GetChildNodes(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(library.GetChildNodes(1), (std::vector<int>{5}));
    EXPECT_EQ(library.GetChildNodes(4), std::vector<int>{}); // node 3 comes before its parent
}

// Repeated ids (a damaged library) give every node one parent at most, so walking the tree stays
// linear instead of visiting a node once per path to it.
TEST(MaterialsLibrary, RepeatedIdsStillMakeATree) {
    CZcglDoc library;
    AddNodes(library, {{1, 0}, {1, 1}, {1, 1}, {0, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(library.GetChildNodes(-1), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(library.GetChildNodes(0), std::vector<int>{1});
    EXPECT_EQ(library.GetChildNodes(1), std::vector<int>{2});
    EXPECT_EQ(library.GetChildNodes(2), std::vector<int>{});
    EXPECT_EQ(library.GetChildNodes(3), std::vector<int>{}); // id 0 is the top's

    // A long chain of repeats: the walk visits each node once.
    CZcglDoc chain;
    AddNodes(chain, {{1, 0}});
    for (int i = 1; i < 200; ++i)
        AddNodes(chain, {{1, 1}});
    int visits = 0;
    std::vector<int> pending{-1};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (int child : chain.GetChildNodes(at)) {
            ++visits;
            pending.push_back(child);
        }
    }
    EXPECT_EQ(visits, 200);
}

} // namespace
