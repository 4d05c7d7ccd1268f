// The shipped quota and materials libraries, read with the library classes from the files that
// dek.dat names, checked against the system data they refer to.
#include "data/tests/ContentLoading.h"

#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/SystemData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using content::Keys;

// Reads the first quota library and the first materials library listed in the system data and
// checks their records one by one. The system data is loaded once for the suite, and it has to be
// there before LibraryFile can turn a section name into a file name. Each test then loads its own
// copy of a library through content::LoadImage and walks its chapters or nodes. Ids and codes go
// into sets, whose insert result exposes a repeat, and records go into maps by code or name so
// that known samples can be compared at the end.
class ShippedLibraries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    }
    static void TearDownTestSuite() { ClearSystemData(); }

    // Takes the name from the first entry of the section. The size check keeps index 0 from being
    // read in an empty section, which gives an empty name instead.
    static CString LibraryFile(const char* section) {
        const SysSection& s = GetSysSection(SysFile::dek, section);
        return s.keys.GetSize() > 0 ? s.Field(2)[0] : CString();
    }
};

// Walks the chapters in list order and remembers the ids passed so far. A chapter whose parent is
// 5 passes only if chapter 5 came earlier; a parent of 0 marks a top-level chapter.
TEST_F(ShippedLibraries, QuotaChaptersFormOneTreeWithEveryQuotaReachable) {
    CDeglDoc library;
    content::LoadImage(library, "dek", LibraryFile("dek"));
    EXPECT_FALSE(library.m_strName.IsEmpty());
    EXPECT_FALSE(library.m_strText.IsEmpty()); // shown while the root is selected
    ASSERT_GT(library.m_arrDeml.GetSize(), 0);

    // The picker looks for a chapter's children only after it in the list.
    std::set<int> seen;
    // Shared by all chapters, so a quota number repeated in another chapter fails as well.
    std::set<std::string> codes;
    int quotas = 0;
    for (int i = 0; i < library.m_arrDeml.GetSize(); ++i) {
        const deml* chapter = library.m_arrDeml[i];
        // 0 stands for "no parent", so a chapter with that id could not be told from the top level
        // by its children.
        EXPECT_NE(chapter->m_nId, 0);
        EXPECT_NE(chapter->m_nId, chapter->m_nParentId);
        EXPECT_TRUE(chapter->m_nParentId == 0 || seen.count(chapter->m_nParentId))
            << chapter->m_strName.c_str();
        // The chapter's own id is added only after its parent was looked up. With unique ids,
        // parent links therefore point backwards in the list and cannot form a circle.
        EXPECT_TRUE(seen.insert(chapter->m_nId).second) << chapter->m_nId;
        for (int k = 0; k < chapter->m_arrDexm.GetSize(); ++k) {
            EXPECT_TRUE(codes.insert(chapter->m_arrDexm[k]->m_strQuotaNo.str()).second)
                << chapter->m_arrDexm[k]->m_strQuotaNo.c_str();
            ++quotas;
        }
    }
    EXPECT_GE(quotas, 40);
}

TEST_F(ShippedLibraries, QuotasUseTheSystemCodesAndAddUpTheirPrices) {
    CDeglDoc library;
    content::LoadImage(library, "dek", LibraryFile("dek"));
    const SysSection& terrain = GetSysSection(SysFile::lombdata, "地形调整");
    const SysSection& categories = GetSysSection(SysFile::lombdata, "定额类别");
    const std::set<std::string> units = Keys(GetSysSection(SysFile::lombdata, "计量单位").keys);
    // The pointers belong to the library above and stay usable only while it lives, which is to
    // the end of the test.
    std::map<std::string, const dexm*> byCode;
    int commissioning = 0;
    for (int i = 0; i < library.m_arrDeml.GetSize(); ++i) {
        for (int k = 0; k < library.m_arrDeml[i]->m_arrDexm.GetSize(); ++k) {
            const dexm* q = library.m_arrDeml[i]->m_arrDexm[k];
            SCOPED_TRACE(q->m_strQuotaNo.c_str());
            byCode[q->m_strQuotaNo.str()] = q;
            EXPECT_TRUE(units.count(q->m_strUnit.str())) << q->m_strUnit.c_str();
            // The picker shows the terrain adjustment and the options by name.
            if (q->m_nTerrainRow != 0) {
                // A reverse lookup: the number is turned into text and searched among the values,
                // and the key found is the name. Row 0 is left out because it stands for no
                // adjustment.
                EXPECT_FALSE(LookupKeyByValue(terrain.keys, terrain.values,
                                              std::to_string(q->m_nTerrainRow).c_str())
                                 .IsEmpty());
            }
            for (int flag : {q->m_bLabourTerrain, q->m_bMaterialTerrain, q->m_bMachineTerrain})
                EXPECT_FALSE(GetAdjustOptionName(flag).IsEmpty());
            // Unlike the terrain row, category 0 is a real code and must have a name too.
            EXPECT_FALSE(LookupKeyByValue(categories.keys, categories.values,
                                          std::to_string(q->m_nCategory).c_str())
                             .IsEmpty());
            // The comparison adds 1 for a quota of category 0 and 0 otherwise; the check after the
            // loops wants at least one such quota.
            commissioning += q->m_nCategory == 0;
            // A tolerance is needed because decimal prices are not exact in binary: 6.5 + 0 + 12.8
            // need not equal a stored 19.3 to the last bit. A difference of 0.001 still fails.
            EXPECT_NEAR(q->m_dBasePrice,
                        q->m_dLabourPrice + q->m_dMaterialPrice + q->m_dMachinePrice, 0.0005);
            EXPECT_GT(q->m_dLabourPrice, 0);
        }
    }
    EXPECT_GT(commissioning, 0);

    struct Sample {
        const char* code;
        double labour, material, machine;
    };
    const Sample samples[] = {
        {"YX1-4", 95.0, 0, 0},         {"YX1-21", 6.5, 0, 12.8},      {"YX2-1", 160.0, 12.0, 25.0},
        {"YX2-11", 28.5, 0, 0},        {"YX2-16", 210.0, 15.0, 0},    {"YX3-1", 118.0, 32.0, 41.0},
        {"YX3-11", 420.0, 35.0, 88.0}, {"YX4-1", 520.0, 18.0, 210.0}, {"YX5-1", 2800, 150, 3900},
        {"YX5-11", 900, 40, 1100},     {"YX5-21", 1200, 300, 600},    {"YX6-1", 38.0, 2.0, 0},
        {"YX6-3", 150.0, 6.0, 20.0},   {"YX6-11", 9.0, 0.5, 0},
    };
    for (const Sample& s : samples) {
        auto it = byCode.find(s.code);
        // Stops the test at a missing code, since the lines below dereference the iterator. It
        // also guarantees that the byCode[...] lookups after the loop, which use codes from this
        // table, find a record and do not insert a null pointer.
        ASSERT_NE(it, byCode.end()) << s.code;
        EXPECT_DOUBLE_EQ(it->second->m_dLabourPrice, s.labour) << s.code;
        EXPECT_DOUBLE_EQ(it->second->m_dMaterialPrice, s.material) << s.code;
        EXPECT_DOUBLE_EQ(it->second->m_dMachinePrice, s.machine) << s.code;
    }
    // Manpower transport carries no machine cost and so no machine terrain adjustment.
    EXPECT_EQ(byCode["YX1-4"]->m_bMachineTerrain, 0);
    EXPECT_EQ(byCode["YX4-1"]->m_nTerrainRow, 6); // 杆塔工程
}

// Counts the nodes reached from the top and compares that with the length of the list, then checks
// each material under the nodes.
TEST_F(ShippedLibraries, MaterialCatalogueReachesEveryNodeAndUsesTheSystemCodes) {
    CZcglDoc library;
    content::LoadImage(library, "zck", LibraryFile("zck"));
    EXPECT_FALSE(library.m_strName.IsEmpty());

    int reached = 0;
    // A std::function held by name, so that the lambda can call itself through the reference
    // capture. It goes depth first and counts a node before descending into it.
    std::function<void(int)> walk = [&](int position) {
        for (int child : library.GetChildNodes(position)) {
            ++reached;
            walk(child);
        }
    };
    // Position -1 asks for the top-level nodes. A node that hangs on no reachable parent leaves
    // the count short, and one listed under two parents raises it.
    walk(-1);
    EXPECT_EQ(reached, library.m_arrZcml.GetSize());

    const SysSection& transport = GetSysSection(SysFile::lombdata, "运输类别");
    const std::set<std::string> units = Keys(GetSysSection(SysFile::lombdata, "计量单位").keys);
    std::map<std::string, const zcjg*> byName;
    std::set<std::string> codes;
    int equipment = 0;
    for (int i = 0; i < library.m_arrZcml.GetSize(); ++i) {
        for (int k = 0; k < library.m_arrZcml[i]->m_arrZcjg.GetSize(); ++k) {
            const zcjg* m = library.m_arrZcml[i]->m_arrZcjg[k];
            SCOPED_TRACE(m->m_strName.c_str());
            byName[m->m_strName.str()] = m;
            // Codes must be unique over the whole catalogue. Names are not checked for that:
            // byName keeps the last material of a name.
            EXPECT_TRUE(codes.insert(m->m_strCode.str()).second);
            EXPECT_TRUE(units.count(m->m_strUnit.str())) << m->m_strUnit.c_str();
            EXPECT_FALSE(GetTransportCategoryName(m->m_nTransportCategory).IsEmpty());
            // A negative category marks equipment. At least one such material is expected below.
            equipment += m->m_nTransportCategory < 0;
            EXPECT_GT(m->m_fUnitWeight, 0.0f);
            EXPECT_TRUE(m->m_fBasePrice > 0 && m->m_fBasePrice <= m->m_fBudgetPrice);
            // The loss is a percentage, held to the same range of 0 to 20 as the loss rates in the
            // system data.
            EXPECT_TRUE(m->m_fLoss >= 0 && m->m_fLoss <= 20);
        }
    }
    EXPECT_GT(equipment, 0);
    EXPECT_GT(transport.keys.GetSize(), 0);

    struct Weight {
        const char* name;
        float kilograms;
    };
    const Weight weights[] = {{"钢芯铝绞线 LGJ-240/30", 922},
                              {"镀锌钢绞线 GJ-50", 424},
                              {"悬式绝缘子 XP-70", 5.2f},
                              {"合成绝缘子 FXBW-110/100", 8},
                              {"防振锤 FD-4", 5.6f},
                              {"接地圆钢 Φ12", 0.888f},
                              {"中砂", 1550},
                              {"碎石", 1500}};
    for (const Weight& w : weights) {
        auto it = byName.find(w.name);
        ASSERT_NE(it, byName.end()) << w.name;
        // The stored weights are floats, so the expected ones are floats too: 5.2f compared with a
        // double 5.2 would differ in the low digits.
        EXPECT_FLOAT_EQ(it->second->m_fUnitWeight, w.kilograms) << w.name;
    }
    // Conductors go by drum weight, cement and sand into the group of the concrete conversion.
    EXPECT_EQ(byName["钢芯铝绞线 LGJ-240/30"]->m_nTransportCategory / 10, 3);
    EXPECT_EQ(byName["中砂"]->m_nTransportCategory, 62);
    EXPECT_EQ(byName["水泥 P.O 42.5"]->m_nTransportCategory, 66);
}

} // namespace
