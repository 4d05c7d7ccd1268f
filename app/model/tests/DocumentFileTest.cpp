// Reading and writing whole budget documents: round trips, objects that stored documents name
// twice, and hostile images (truncated, corrupted, copying without end) that must fail cleanly.
#include "SampleDocument.h"

#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

TEST(DocumentFile, WriteReadWriteGivesEqualBytes) {
    auto doc = MakeSampleDocument();
    const Bytes image = StoreDocument(*doc);

    CLombDoc read;
    LoadDocument(image, read);
    EXPECT_EQ(StoreDocument(read), image);
    ASSERT_EQ(read.m_arrZxm.GetSize(), 2);
    const xm* grandchild = read.m_arrZxm[0]->m_xms.GetAt(0)->m_xms.GetAt(0)->m_xms.GetAt(0);
    EXPECT_EQ(grandchild->m_arrDe[0]->m_strName, "导线架设 LGJ-240");
    EXPECT_EQ(read.m_arrPrintList[0]->m_strTemplate.GetLength(), 70012);
    EXPECT_EQ(read.m_docinfo.m_strProjectName, "某220KV送电线路工程");
}

// Loading replaces what the document held and clears the selection that pointed into it.
TEST(DocumentFile, LoadingReplacesTheContents) {
    auto doc = MakeSampleDocument();
    doc->m_pCurXm = doc->m_arrZxm[0]->m_xms.GetAt(0);
    doc->m_pCurGt = doc->m_arrGt[0];
    CLombDoc empty;
    LoadDocument(StoreDocument(empty), *doc);
    EXPECT_EQ(doc->m_arrZxm.GetSize(), 0);
    EXPECT_EQ(doc->m_arrGt.GetSize(), 0);
    EXPECT_EQ(doc->m_dxxsb.m_arrDxxs.GetSize(), 0);
    EXPECT_EQ(doc->m_pCurXm, nullptr);
    EXPECT_EQ(doc->m_pCurGt, nullptr);
    EXPECT_EQ(StoreDocument(*doc), StoreDocument(empty));
}

// An earthwork table that referred back to its tower's items reads as a table of copies: each
// object has one owner, and the copies equal the tower's items.
TEST(DocumentFile, EarthworkBackReferencesBecomeCopies) {
    const Bytes image = SharedEarthworkImage();
    CLombDoc doc;
    LoadDocument(image, doc);
    const gt& tower = *doc.m_arrGt[0];
    const tsfb& table = *doc.m_arrTsfb[0];
    ASSERT_EQ(table.m_arrTsf.GetSize(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(table.m_arrTsf[i], tower.m_arrTsf[i]);
        EXPECT_EQ(ImageOf(*table.m_arrTsf[i]), ImageOf(*tower.m_arrTsf[i]));
    }
    table.m_arrTsf[0]->m_nBaseCount = 99;
    EXPECT_EQ(tower.m_arrTsf[0]->m_nBaseCount, 3);

    // Written again, the copies are stored in full, so the file grows and reads the same.
    const Bytes rewritten = StoreDocument(doc);
    EXPECT_GT(rewritten.size(), image.size());
    CLombDoc again;
    LoadDocument(rewritten, again);
    EXPECT_EQ(StoreDocument(again), rewritten);
}

// An object that two owning slots name (a report entry in both report lists, a material table
// listed twice) reads as two equal objects, each with one owner.
TEST(DocumentFile, SharedObjectsReadAsEqualCopies) {
    auto doc = MakeSmallSampleDocument();
    PrintList* entry = doc->m_arrPrintList[0];
    clb* table = doc->m_arrClb[0];
    doc->m_arrPrintTask.Add(entry);
    doc->m_arrClb.Add(table);
    const Bytes image = StoreDocument(*doc);
    doc->m_arrPrintTask.RemoveAt(doc->m_arrPrintTask.GetUpperBound());
    doc->m_arrClb.RemoveAt(doc->m_arrClb.GetUpperBound());

    CLombDoc read;
    LoadDocument(image, read);
    const PrintList* task = read.m_arrPrintTask[read.m_arrPrintTask.GetUpperBound()];
    const clb* second = read.m_arrClb[read.m_arrClb.GetUpperBound()];
    EXPECT_NE(task, read.m_arrPrintList[0]);
    EXPECT_EQ(ImageOf(*task), ImageOf(*entry));
    EXPECT_NE(second, read.m_arrClb[0]);
    EXPECT_EQ(ImageOf(*second), ImageOf(*table));
}

// A document that names one long earthwork item over and over would make the reader copy far
// more than the file holds: it fails with the archive error and keeps none of its objects.
TEST(DocumentFile, CopiesOfSharedItemsAreBoundedByTheFile) {
    for (const int references : {3, 20000}) {
        CLombDoc doc;
        const Bytes image = RepeatedEarthworkImage(references, 4000);
        int cause = CArchiveException::none;
        try {
            LoadDocument(image, doc);
        } catch (const CArchiveException& e) {
            cause = e.m_cause;
        }
        if (references == 3) {
            EXPECT_EQ(cause, CArchiveException::none);
            ASSERT_EQ(doc.m_arrTsfb.GetSize(), 1);
            EXPECT_EQ(doc.m_arrTsfb[0]->m_arrTsf.GetSize(), references);
            continue;
        }
        EXPECT_EQ(cause, CArchiveException::badIndex);
        EXPECT_EQ(doc.m_arrGt.GetSize(), 0);
        EXPECT_EQ(doc.m_arrTsfb.GetSize(), 0);
        EXPECT_EQ(doc.m_dxxsb.m_arrDxxs.GetSize(), 0);
    }
}

// A side file or clipboard payload is one object's image with no tag in front, read into a new
// object of the class.
template <class T> void ExpectSideFileRoundTrip(const T& object, const char* name) {
    const Bytes image = ImageOf(object);
    ASSERT_GE(image.size(), 2u) << name;
    EXPECT_FALSE(image[0] == 0xFF && image[1] == 0xFF) << name;
    T read;
    Loaded(image, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(ImageOf(read), image) << name;
}

TEST(DocumentFile, SideFilesAndPayloads) {
    auto doc = MakeSampleDocument();
    ExpectSideFileRoundTrip(*doc->m_arrQfb[0], "qfb");
    ExpectSideFileRoundTrip(*doc->m_arrGt[0], "gt");
    ExpectSideFileRoundTrip(*doc->m_arrGt[0]->m_arrGj[0], "gj");
    ExpectSideFileRoundTrip(*doc->m_arrClb[0], "clb");
    ExpectSideFileRoundTrip(*doc->m_arrTsfb[0], "tsfb");
    ExpectSideFileRoundTrip(*doc->m_arrZlyslb[0], "zlyslb");
    ExpectSideFileRoundTrip(*doc->m_arrZxm[0], "zxm");
    ExpectSideFileRoundTrip(*doc->m_arrZxm[0]->m_xms.GetAt(0), "xm");

    // The terrain file holds the rows alone; reading it replaces the rows.
    const Bytes rows = Stored([&](CArchive& ar) { doc->m_dxxsb.SerializeRows(ar); });
    dxxsb terrain;
    terrain.AddRow("", "old", {});
    Loaded(rows, [&](CArchive& ar) { terrain.SerializeRows(ar); });
    ASSERT_EQ(terrain.m_arrDxxs.GetSize(), 2);
    EXPECT_EQ(terrain.m_arrDxxs[1]->m_fAdjustCoef, 12.5f);
}

int CauseOfLoading(const Bytes& image) {
    try {
        CLombDoc doc;
        LoadDocument(image, doc);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

// Every cut of a document fails with the archive's exception, whatever it cuts through, and
// frees what was read (the sanitizers check that). The shared earthwork image also cuts after
// back-references were copied.
TEST(DocumentFile, EveryPrefixFailsCleanly) {
    auto doc = MakeSmallSampleDocument();
    for (const Bytes& image : {StoreDocument(*doc), SharedEarthworkImage()}) {
        for (size_t length = 0; length < image.size(); ++length) {
            const Bytes prefix(image.begin(), image.begin() + static_cast<long>(length));
            ASSERT_EQ(CauseOfLoading(prefix), CArchiveException::endOfFile) << "at " << length;
        }
    }
}

// A document image with the given arrays in place of the empty ones.
struct DocumentParts {
    Bytes towers = {0, 0};
    Bytes materialTables = {0, 0};
    Bytes earthworkTables = {0, 0};
    Bytes subProjects = {0, 0};
};

Bytes DocumentImage(const DocumentParts& parts) {
    CLombDoc empty;
    const Bytes emptyImage = StoreDocument(empty);
    // What follows the header record in an empty document: five arrays, the terrain table,
    // three arrays and three ints.
    const size_t tail = 5 * 2 + 16 + 3 * 2 + 12;
    ImageBuilder b;
    b.bytes.assign(emptyImage.begin(), emptyImage.end() - tail);
    b.Append(parts.towers).Append(parts.materialTables).Append(parts.earthworkTables);
    b.Word(0).Word(0); // transport and fee tables
    b.String("地形系数").String("").Int(1).Word(0);
    b.Append(parts.subProjects).Word(0).Word(0).Int(1).Int(1).Int(0);
    return b.bytes;
}

Bytes EmptyTower() {
    gt tower;
    return ImageOf(tower);
}

Bytes EmptyMaterialTable() {
    clb table;
    return ImageOf(table);
}

Bytes EarthworkTableHead() {
    return ImageBuilder().Int(1).String("t").Int(0).String("").bytes;
}

TEST(DocumentFile, CorruptedImagesFailWithTheirCause) {
    using E = CArchiveException;
    const Bytes tower = EmptyTower();
    const Bytes table = EmptyMaterialTable();
    struct Case {
        const char* name;
        DocumentParts parts;
        int cause;
    };
    const Case cases[] = {
        {"a material table among the towers",
         {.towers = ImageBuilder().Word(1).NewClass("clb").Append(table).bytes},
         E::badClass},
        {"an empty slot among the towers",
         {.towers = ImageBuilder().Word(1).Word(0).bytes},
         E::badIndex},
        {"a count far beyond the bytes",
         {.subProjects = ImageBuilder().Word(0xFFFF).Int(0x7FFFFFFF).bytes},
         E::endOfFile},
        {"an unknown class", {.towers = ImageBuilder().Word(1).NewClass("gtx").bytes}, E::badClass},
        {"a tower stored with another schema",
         {.towers = ImageBuilder().Word(1).NewClass("gt", 2).Append(tower).bytes},
         E::badSchema},
        {"an earthwork item that refers back to a tower",
         {.towers = ImageBuilder().Word(1).NewClass("gt").Append(tower).bytes,
          .earthworkTables = ImageBuilder()
                                 .Word(1)
                                 .NewClass("tsfb")
                                 .Append(EarthworkTableHead())
                                 .Word(1)
                                 .Word(2) // the tower
                                 .bytes},
         E::badClass},
        {"an earthwork item that refers to a class",
         {.earthworkTables = ImageBuilder()
                                 .Word(1)
                                 .NewClass("tsfb")
                                 .Append(EarthworkTableHead())
                                 .Word(1)
                                 .Word(1) // the class tsfb
                                 .bytes},
         E::badIndex},
        {"an earthwork item that refers to its own table",
         {.earthworkTables = ImageBuilder()
                                 .Word(1)
                                 .NewClass("tsfb")
                                 .Append(EarthworkTableHead())
                                 .Word(1)
                                 .Word(2) // the table being read
                                 .bytes},
         E::badIndex},
        {"a sub-project that holds itself",
         {.subProjects = ImageBuilder()
                             .Word(1)
                             .NewClass("zxm")
                             .Int(0)
                             .Int(0)
                             .String("")
                             .String("s")
                             .Int(0)
                             .String("")
                             .String("")
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Int(0)
                             .Word(1)
                             .Word(2) // the sub-project being read
                             .bytes},
         E::badIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CauseOfLoading(DocumentImage(c.parts)), c.cause) << c.name;
}

// A quota library of two chapters, the second holding two quotas.
Bytes QuotaLibrarySeed() {
    CDeglDoc library;
    library.m_strName = "送电线路定额";
    for (int c = 0; c < 2; ++c) {
        deml* chapter = new deml;
        chapter->m_nId = c + 1;
        chapter->m_strName = "第一章";
        library.m_arrDeml.Add(chapter);
    }
    for (int q = 0; q < 2; ++q) {
        dexm* quota = new dexm;
        quota->m_nId = q;
        quota->m_strQuotaNo = "YX1-1";
        quota->m_strName = "人工挖坑";
        quota->m_dLabourPrice = 12.5;
        library.m_arrDeml[1]->m_arrDexm.Add(quota);
    }
    return ImageOf(library);
}

// A materials library of a node with a child node, and two entries.
Bytes MaterialsLibrarySeed() {
    CZcglDoc library;
    library.m_strName = "装材库";
    for (int n = 0; n < 2; ++n) {
        zcml* node = new zcml;
        node->m_nId = n + 1;
        node->m_nParentId = n;
        node->m_strName = "线材";
        library.m_arrZcml.Add(node);
    }
    for (int e = 0; e < 2; ++e) {
        zcjg* entry = new zcjg;
        entry->m_nId = e;
        entry->m_strName = "钢绞线";
        entry->m_fBudgetPrice = 4.5f;
        library.m_arrZcml[1]->m_arrZcjg.Add(entry);
    }
    return ImageOf(library);
}

// The seed corpus of the document fuzz target, which reads documents and libraries, is
// generated from the fixtures; it must follow the formats. LOMB_WRITE_SEEDS=1 rewrites it.
TEST(DocumentFile, FuzzSeedsAreCurrent) {
    namespace fs = std::filesystem;
    CLombDoc empty;
    auto small = MakeSmallSampleDocument();
    CLombDoc one;
    one.m_arrZxm.Add(new zxm(0, "一", "本体", 0, ""));
    one.m_arrZxm[0]->m_xms.Add(MakeSampleItem(&one.m_nNextXmId, &one.m_nNextDeId, 1));
    const std::pair<const char*, Bytes> seeds[] = {
        {"empty.tnd", StoreDocument(empty)},
        {"sample.tnd", StoreDocument(*small)},
        {"one-item.tnd", StoreDocument(one)},
        {"shared-earthwork.tnd", SharedEarthworkImage()},
        {"repeated-earthwork.tnd", RepeatedEarthworkImage(3, 40)},
        {"quota-library.dek", QuotaLibrarySeed()},
        {"materials-library.zck", MaterialsLibrarySeed()},
    };
    const fs::path folder = LOMB_DOCUMENT_SEEDS;
    const bool write = std::getenv("LOMB_WRITE_SEEDS") != nullptr;
    for (const auto& [name, image] : seeds) {
        if (write) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(image.size()));
            continue;
        }
        std::ifstream in(folder / name, std::ios::binary);
        const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(stored == image) << name << " is stale: run with LOMB_WRITE_SEEDS=1";
    }
}

} // namespace
