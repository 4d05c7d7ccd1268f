// The shipped document templates, read as the new-document dialog reads them, checked for what
// a new estimate relies on: the terrain rows the quota libraries refer to, fee tables whose
// formulas name only known variables and codes, and an estimate skeleton whose summary formulas
// name only objects calculated before them.
#include "data/tests/ContentLoading.h"

#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"

#include "platform/base/CrtFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using content::FormulaNames;
using content::Keys;

class ShippedTemplates : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    }
    static void TearDownTestSuite() { ClearSystemData(); }

    void SetUp() override { content::LoadImage(m_doc, "Templet", GetParam()); }

    static bool IsCode(const char* section, int code) {
        const SysSection& s = GetSysSection(SysFile::lombdata, section);
        return !LookupKeyByValue(s.keys, s.values, std::to_string(code).c_str()).IsEmpty();
    }

    CLombDoc m_doc;
};

TEST_P(ShippedTemplates, IsListedInTempletDat) {
    const SysSection& templates = GetSysSection(SysFile::templet, "Templet");
    EXPECT_TRUE(StringArrayContains(templates.values, GetParam()));
    EXPECT_TRUE(IsCode("文档类型", m_doc.m_nDocType));
    EXPECT_EQ(m_doc.m_strNotesText.Find("{\\rtf1"), 0);
    EXPECT_TRUE(m_doc.m_strPassword.IsEmpty());
}

TEST_P(ShippedTemplates, TerrainRowsAreTheBuiltInRowsNamedByTheSystemTable) {
    const SysSection& names = GetSysSection(SysFile::lombdata, "地形调整");
    ASSERT_EQ(m_doc.m_dxxsb.m_arrDxxs.GetSize(), 11);
    ASSERT_EQ(names.keys.GetSize(), 11);
    for (int i = 0; i < 11; ++i) {
        const dxxs* row = m_doc.m_dxxsb.m_arrDxxs[i];
        // Quota rows store positions, the table shows row numbers: they agree here.
        EXPECT_EQ(row->m_nId, i + 1);
        EXPECT_EQ(row->m_strName, names.keys[i]);
        EXPECT_EQ(names.values[i], std::to_string(i + 1).c_str());
    }
    EXPECT_EQ(m_doc.m_dxxsb.m_nNextId, 12);
}

// Whether some fee item's formula depends, through the codes of the table, on its own code: the
// look-ahead of the fee calculation resolves codes defined further down, but not a cycle.
bool HasCycle(const qfb& table) {
    std::map<std::string, std::vector<std::string>> uses;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i)
        uses[table.m_arrQf[i]->m_strCode.str()] =
            FormulaNames(table.m_arrQf[i]->m_strFormula.str());
    std::map<std::string, int> state; // 1 on the current path, 2 done
    std::function<bool(const std::string&)> visit = [&](const std::string& code) {
        if (!uses.count(code) || state[code] == 2)
            return false;
        if (state[code] == 1)
            return true;
        state[code] = 1;
        for (const std::string& used : uses[code]) {
            if (visit(used))
                return true;
        }
        state[code] = 2;
        return false;
    };
    for (const auto& entry : uses) {
        if (visit(entry.first))
            return true;
    }
    return false;
}

TEST_P(ShippedTemplates, FeeTablesHaveOneTotalAndFormulasOverKnownNames) {
    const std::set<std::string> variables = Keys(GetSysSection(SysFile::bl, "单位工程").keys);
    ASSERT_GT(m_doc.m_arrQfb.GetSize(), 0);
    std::set<int> ids;
    for (int t = 0; t < m_doc.m_arrQfb.GetSize(); ++t) {
        const qfb* table = m_doc.m_arrQfb[t];
        SCOPED_TRACE(table->m_strName.c_str());
        EXPECT_TRUE(ids.insert(table->m_nId).second);
        EXPECT_LT(table->m_nId, m_doc.m_nNextQfbId);
        std::set<std::string> codes;
        for (int i = 0; i < table->m_arrQf.GetSize(); ++i)
            codes.insert(table->m_arrQf[i]->m_strCode.str());
        EXPECT_EQ(codes.size(), static_cast<size_t>(table->m_arrQf.GetSize()));
        int totals = 0;
        for (int i = 0; i < table->m_arrQf.GetSize(); ++i) {
            const qf* item = table->m_arrQf[i];
            SCOPED_TRACE(item->m_strName.c_str());
            totals += item->m_bTotal;
            EXPECT_TRUE(IsCode("归类标记", item->m_nClassMark));
            if (item->m_bTotal) {
                EXPECT_EQ(item->m_nClassMark, 1); // what the fee view forces on the total
            }
            EXPECT_TRUE(item->m_fInstallRate > 0 && item->m_fInstallRate <= 100);
            EXPECT_TRUE(item->m_fEarthworkRate > 0 && item->m_fEarthworkRate <= 100);
            EXPECT_FALSE(item->m_strFormula.IsEmpty());
            for (const std::string& name : FormulaNames(item->m_strFormula.str())) {
                EXPECT_TRUE(variables.count(name) ||
                            (codes.count(name) && name != item->m_strCode.str()))
                    << name;
            }
        }
        EXPECT_EQ(totals, 1);
        EXPECT_FALSE(HasCycle(*table)) << "fee codes that depend on each other never resolve";
    }
}

// The objects a summary formula may name: those completed before it in the calculation's walk
// (items depth first, children before their parent, a sub-project after its items).
class FormulaScope {
public:
    explicit FormulaScope(const std::set<std::string>& costKinds) : m_costKinds(costKinds) {}

    void Expect(const CString& formula, const std::string& owner) const {
        for (const std::string& name : FormulaNames(formula.str())) {
            const size_t dot = name.find('.');
            const std::string object = name.substr(0, dot);
            EXPECT_TRUE(m_done.count(object)) << owner << ": " << name;
            if (dot != std::string::npos) {
                EXPECT_TRUE(m_costKinds.count(name.substr(dot + 1))) << owner << ": " << name;
            }
        }
    }
    void Complete(const CString& name) { m_done.insert(CString(name).Trim().str()); }

private:
    const std::set<std::string>& m_costKinds;
    std::set<std::string> m_done;
};

TEST_P(ShippedTemplates, EstimateSkeletonRefersToExistingTablesAndEarlierObjects) {
    const std::set<std::string> costKinds = Keys(GetSysSection(SysFile::bl, "工程项目").keys);
    std::set<int> tableIds;
    for (int t = 0; t < m_doc.m_arrQfb.GetSize(); ++t)
        tableIds.insert(m_doc.m_arrQfb[t]->m_nId);

    FormulaScope scope(costKinds);
    std::set<int> itemIds, projectIds;
    int leavesWithFees = 0;
    std::function<void(const xm*)> visit = [&](const xm* item) {
        SCOPED_TRACE(item->m_strName.c_str());
        EXPECT_TRUE(itemIds.insert(item->m_nId).second);
        EXPECT_LT(item->m_nId, m_doc.m_nNextXmId);
        EXPECT_TRUE(IsCode("项目属性", item->m_nKind));
        EXPECT_TRUE(IsCode("费率方案", item->m_nRateScheme));
        EXPECT_TRUE(item->m_nQfbId == 0 || tableIds.count(item->m_nQfbId));
        EXPECT_EQ(item->m_bFormula, item->m_strFormula.IsEmpty() ? 0 : 1);
        for (int i = 0; i < item->m_xms.GetSize(); ++i)
            visit(item->m_xms.GetAt(i));
        // A leaf without formula is priced by its quota rows and its fee table.
        if (item->IsLeaf() && item->m_strFormula.IsEmpty()) {
            EXPECT_NE(item->m_nQfbId, 0);
            ++leavesWithFees;
        }
        scope.Expect(item->m_strFormula, item->m_strName.str());
        scope.Complete(item->m_strName);
    };
    ASSERT_GT(m_doc.m_arrZxm.GetSize(), 0);
    for (int s = 0; s < m_doc.m_arrZxm.GetSize(); ++s) {
        const zxm* project = m_doc.m_arrZxm[s];
        SCOPED_TRACE(project->m_strName.c_str());
        EXPECT_TRUE(projectIds.insert(project->m_nId).second);
        EXPECT_LT(project->m_nId, m_doc.m_nNextZxmId);
        EXPECT_EQ(project->m_bFormula, project->m_strFormula.IsEmpty() ? 0 : 1);
        for (int i = 0; i < project->m_xms.GetSize(); ++i)
            visit(project->m_xms.GetAt(i));
        scope.Expect(project->m_strFormula, project->m_strName.str());
        scope.Complete(project->m_strName);
    }
    EXPECT_GT(leavesWithFees, 0);
    // The last sub-project gives the document's total cost: it sums the others.
    EXPECT_GE(FormulaNames(m_doc.m_arrZxm[m_doc.m_arrZxm.GetSize() - 1]->m_strFormula.str()).size(),
              3u);
}

INSTANTIATE_TEST_SUITE_P(Templet, ShippedTemplates, ::testing::Values("sdxl.tmt", "bdaz.tmt"));

TEST(ShippedTemplateKinds, LineTemplateIsALineDocumentWithEarthworkRates) {
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    CLombDoc line, substation;
    content::LoadImage(line, "Templet", "sdxl.tmt");
    content::LoadImage(substation, "Templet", "bdaz.tmt");
    EXPECT_EQ(line.m_nDocType, 0); // towers and calculation tables shown
    EXPECT_EQ(substation.m_nDocType, 1);
    // The earthwork item of the line body takes the fee items' earthwork rates.
    const xm* earthwork = line.m_arrZxm[0]->m_xms.GetAt(1);
    EXPECT_EQ(earthwork->m_strName, "土石方工程");
    EXPECT_EQ(earthwork->m_nRateScheme, 1);
    EXPECT_EQ(earthwork->m_nKind, 1); // 线路
    ClearSystemData();
}

} // namespace
