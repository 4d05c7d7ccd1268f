// Deep copies: fresh ids from the document's counters, kept ids for moves, and nothing lost.
// A copy that keeps the source's ids must store the same image as the source.
#include "SampleDocument.h"

#include <gtest/gtest.h>

namespace {

void CollectIds(const xm& item, std::vector<int>& itemIds, std::vector<int>& rowIds) {
    itemIds.push_back(item.m_nId);
    for (int i = 0; i < item.m_arrDe.GetSize(); ++i)
        rowIds.push_back(item.m_arrDe[i]->m_nId);
    for (int i = 0; i < item.m_xms.GetSize(); ++i)
        CollectIds(*item.m_xms.GetAt(i), itemIds, rowIds);
}

// A sub-project and a project item with children and grandchildren; its items carry notes, fee
// results with classification marks other than 1, and the sub-project a note.
TEST(Copy, SubProjectWithNegativeCountersKeepsEverything) {
    auto doc = MakeSampleDocument();
    const zxm& source = *doc->m_arrZxm[1];
    int counters[3] = {-1, -1, -1};
    zxm copy(&counters[0], &counters[1], &counters[2], &source);
    EXPECT_EQ(ImageOf(copy), ImageOf(source));
    EXPECT_EQ(copy.m_strNote, "子项目说明");
    EXPECT_EQ(copy.m_xms.GetAt(0)->m_arrQf[0]->m_nClassMark, 4);
    EXPECT_EQ(counters[0], -1);
    EXPECT_EQ(counters[1], -1);
    EXPECT_EQ(counters[2], -1);
}

TEST(Copy, SubProjectWithCountersTakesFreshIds) {
    auto doc = MakeSampleDocument();
    const zxm& source = *doc->m_arrZxm[0];
    int nextZxm = 50, nextXm = 100, nextDe = 1000;
    zxm copy(&nextZxm, &nextXm, &nextDe, &source);
    EXPECT_EQ(copy.m_nId, 50);
    EXPECT_EQ(nextZxm, 51);

    // Items in depth-first order; each item's rows before its children's.
    std::vector<int> itemIds, rowIds;
    for (int i = 0; i < copy.m_xms.GetSize(); ++i)
        CollectIds(*copy.m_xms.GetAt(i), itemIds, rowIds);
    EXPECT_EQ(itemIds, (std::vector<int>{100, 101, 102, 103}));
    EXPECT_EQ(rowIds, (std::vector<int>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(nextXm, 104);
    EXPECT_EQ(nextDe, 1004);
}

TEST(Copy, MissingSourcesAreMarkedByName) {
    int next = 7, rows = 3;
    xm item(&next, &rows, nullptr);
    EXPECT_EQ(item.m_nId, 7);
    EXPECT_EQ(next, 8);
    EXPECT_EQ(item.m_strName, "复制失败，指针为空");
    de row(5, static_cast<const de*>(nullptr));
    EXPECT_EQ(row.m_nId, 5);
    EXPECT_EQ(row.m_strName, "(复制失败)");
    EXPECT_EQ(row.m_fLabourCoef, 1.0f);
    zxm sub(&next, &next, &rows, nullptr);
    EXPECT_EQ(sub.m_nId, 8);
    EXPECT_EQ(sub.m_strName, "new zxm");
}

// A quota row copied onto another keeps the source's id and lines, and its own lines go.
TEST(Copy, QuotaRowCopyFrom) {
    de* source = MakeSampleQuotaRow(12);
    de target(3, "X", "Y");
    target.m_arrRcj.Add(new rcj);
    target.CopyFrom(source);
    EXPECT_EQ(ImageOf(target), ImageOf(*source));
    target.CopyFrom(nullptr);
    EXPECT_EQ(target.m_nId, 0);
    EXPECT_EQ(target.m_strName, "(复制失败)");
    EXPECT_EQ(target.m_arrRcj.GetSize(), 0);
    de copy(40, source);
    EXPECT_EQ(copy.m_nId, 40);
    EXPECT_EQ(copy.m_arrRcj[2]->m_nId, 102);
    copy.m_nId = 12;
    EXPECT_EQ(ImageOf(copy), ImageOf(*source));
    delete source;
}

// Table copies under a new id: each class's rule for what is not copied.
TEST(Copy, TablesUnderANewId) {
    auto doc = MakeSampleDocument();

    qfb& fees = *doc->m_arrQfb[0];
    qfb feesCopy(9, fees);
    EXPECT_EQ(feesCopy.m_arrQf[1]->m_nClassMark, 3); // marks are kept
    EXPECT_EQ(feesCopy.m_arrQf[0]->m_strNote, "not stored");
    feesCopy.m_nId = fees.m_nId;
    EXPECT_EQ(ImageOf(feesCopy), ImageOf(fees));

    clb& materials = *doc->m_arrClb[0];
    materials.m_bSelected = 1;
    clb materialsCopy(9, materials);
    EXPECT_EQ(materialsCopy.m_nId, 9);
    EXPECT_EQ(materialsCopy.m_nReserved, 0); // not copied
    EXPECT_EQ(materialsCopy.m_bSelected, 1);
    materialsCopy.m_nId = materials.m_nId;
    materialsCopy.m_nReserved = materials.m_nReserved;
    EXPECT_EQ(ImageOf(materialsCopy), ImageOf(materials));

    zlyslb& transport = *doc->m_arrZlyslb[0];
    zlyslb transportCopy(9, transport);
    transportCopy.m_nId = transport.m_nId;
    EXPECT_EQ(ImageOf(transportCopy), ImageOf(transport));

    tsfb& earthwork = *doc->m_arrTsfb[0];
    tsfb earthworkCopy(9, earthwork);
    EXPECT_EQ(earthworkCopy.m_arrTsftj.GetSize(), 0);
    EXPECT_EQ(earthworkCopy.m_nReserved, 0);
    ASSERT_EQ(earthworkCopy.m_arrTsf.GetSize(), earthwork.m_arrTsf.GetSize());
    for (int i = 0; i < earthwork.m_arrTsf.GetSize(); ++i)
        EXPECT_EQ(ImageOf(*earthworkCopy.m_arrTsf[i]), ImageOf(*earthwork.m_arrTsf[i]));
}

// A tower copy is selected, and its material lines start unsupplied with coefficient 1, as
// lines taken into a component do; everything else is kept.
TEST(Copy, TowerCopy) {
    auto doc = MakeSampleDocument();
    gt& source = *doc->m_arrGt[0];
    gt copy(9, source);
    EXPECT_EQ(copy.m_nId, 9);
    EXPECT_EQ(copy.m_bSelected, 1);
    const zzcl& line = *copy.m_arrGj[1]->m_arrZzcl[0];
    EXPECT_EQ(line.m_bOwnerSupplied, 0);
    EXPECT_EQ(line.m_fCoef, 1.0f);
    for (int c = 0; c < source.m_arrGj.GetSize(); ++c) {
        for (int i = 0; i < source.m_arrGj[c]->m_arrZzcl.GetSize(); ++i) {
            source.m_arrGj[c]->m_arrZzcl[i]->m_bOwnerSupplied = 0;
            source.m_arrGj[c]->m_arrZzcl[i]->m_fCoef = 1.0f;
        }
    }
    copy.m_nId = source.m_nId;
    EXPECT_EQ(ImageOf(copy), ImageOf(source));

    // CopyFrom appends behind what the tower holds, and keeps its id.
    gt target(4, "T");
    target.m_arrTsf.Add(new tsf);
    target.CopyFrom(source);
    EXPECT_EQ(target.m_nId, 4);
    EXPECT_EQ(target.m_strName, source.m_strName);
    EXPECT_EQ(target.m_arrTsf.GetSize(), 1 + source.m_arrTsf.GetSize());
}

TEST(Copy, SubProjectListKeepsIds) {
    auto doc = MakeSampleDocument();
    zxmArray list;
    for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i)
        list.AddCopy(doc->m_arrZxm[i]);
    const Bytes image = ImageOf(list);
    zxmArray read;
    Loaded(image, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_EQ(read.m_arrZxm.GetSize(), 2);
    EXPECT_EQ(ImageOf(*read.m_arrZxm[1]), ImageOf(*doc->m_arrZxm[1]));
}

} // namespace
