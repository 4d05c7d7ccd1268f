// Summary budget exchange files ("*.zys") of the sub-project summary and the sub-project view on a
// small outline built in code: sub-projects written and taken in again with new ids after the
// focused row or beside the view's sub-project, an item of the sub-project view as a unit budget
// file, and files that do not read whole or cannot be written.
#include "ViewsTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/views/SummaryBudgetFile.h"
#include "app/views/UnitBudgetFile.h"
#include "app/views/ViewsIds.h"
#include "app/views/ZbBrowForm.h"

#include "platform/base/tests/FileSizeLimit.h"
#include "platform/base/tests/ReadOnlyFolder.h"
#include "platform/ui/CommonDialogs.h"

#include <sys/stat.h>

#include <set>
#include <string>

using namespace viewstest;
using payloadtest::ImageOf;

namespace {

// "Zxm", "V3.0" and the count, as the file begins.
std::string SummaryHeader(int count) {
    std::string header("\x03Zxm\x04V3.0", 9);
    header.append(reinterpret_cast<const char*>(&count), 4);
    return header;
}

void CollectItemIds(const xms& items, std::set<int>& ids, std::set<int>& rows) {
    for (int i = 0; i < items.GetSize(); ++i)
        CollectIds(*items.GetAt(i), ids, rows);
}

class SummaryBudgetExchangeTest : public HostedViewTest {
protected:
    std::unique_ptr<CLombDoc> MakeDocument() override { return SmallOutline(); }
    void OpenSummary() {
        summary = dynamic_cast<ZbBrowForm*>(OpenView(RUNTIME_CLASS(ZbBrowForm), "工程概预算列表"));
        ASSERT_NE(summary, nullptr);
        UseGrid(summary->m_grid, *summary, IDC_ZB_GRID, *summary, "名称");
    }
    void OpenSubProjectView(zxm* subProject) {
        doc->m_pCurZxm = subProject;
        subProjectView =
            dynamic_cast<ZxmPropertyView*>(OpenView(RUNTIME_CLASS(ZxmPropertyView), "子项目"));
        ASSERT_NE(subProjectView, nullptr);
        UseGrid(subProjectView->m_xmListPage.m_grid, subProjectView->m_xmListPage,
                IDC_XM_LIST_GRID, *subProjectView, "名称");
    }
    // The summary's import: its open-file dialog answered with the path.
    void ImportIntoSummary(const std::string& path) {
        driver.AnswerCommonDialog(
            [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
        summary->SendMessage(WM_COMMAND, ID_REC_IMPORT);
        driver.Pump();
    }
    // The header, then the records through one archive, as the file holds them.
    static std::string Image(const std::vector<zxm*>& subProjects) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        for (zxm* subProject : subProjects)
            subProject->Serialize(ar);
        ar.Close();
        const auto bytes = file.Bytes();
        return SummaryHeader(int(subProjects.size())) + std::string(bytes.begin(), bytes.end());
    }
    std::vector<zxm*> All() {
        std::vector<zxm*> all;
        for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i)
            all.push_back(doc->m_arrZxm[i]);
        return all;
    }

    ZbBrowForm* summary = nullptr;
    ZxmPropertyView* subProjectView = nullptr;
};

// All sub-projects written and taken in again after the focused row: copies with new ids for
// themselves, their items and quota rows, "(导入)" after their names, their nodes at their rows;
// taken in twice, two sets of different copies, the second "(导入2)" after their names, so that
// no two sub-projects share a name.
TEST_F(SummaryBudgetExchangeTest, TheSummaryWritesAllAndTakesThemInAfterTheFocusedRow) {
    OpenSummary();
    const std::string path = PathOf("all.zys");
    int preset = -2;
    Exchange(*summary, ID_REC_EXPORT, path, 0, &preset);
    EXPECT_EQ(preset, 0);
    const std::vector<zxm*> originals = All();
    ASSERT_EQ(FileBytes(path), Image(originals));
    EXPECT_EQ(FileBytes(path).substr(0, 9), std::string("\x03\x5A\x78\x6D\x04\x56\x33\x2E\x30", 9));
    EXPECT_FALSE(doc->IsModified()) << "writing a file changes nothing in the document";

    std::set<int> itemIds, rowIds;
    for (zxm* subProject : originals)
        CollectItemIds(subProject->m_xms, itemIds, rowIds);
    std::set<int> subProjectIds;
    for (int round = 0; round < 2; ++round) {
        FocusRow(1);
        frame->requests.clear();
        doc->SetModifiedFlag(FALSE);
        ImportIntoSummary(path);
        ASSERT_EQ(doc->m_arrZxm.GetSize(), int(originals.size()) * (round + 2));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Grid().GetRowCount(), doc->m_arrZxm.GetSize());
        const auto placed = frame->Of("insert at");
        ASSERT_EQ(placed.size(), originals.size());
        for (size_t j = 0; j < originals.size(); ++j) {
            const zxm& copy = *doc->m_arrZxm[2 + int(j)];
            EXPECT_EQ(copy.m_strName, originals[j]->m_strName + (round == 0 ? "(导入)" : "(导入2)"));
            EXPECT_TRUE(subProjectIds.insert(copy.m_nId).second) << copy.m_nId;
            EXPECT_EQ(placed[j].record, &copy);
            EXPECT_EQ(placed[j].parent, doc.get());
            EXPECT_EQ(placed[j].position, 2 + int(j));
            std::set<int> copyItems, copyRows;
            CollectItemIds(copy.m_xms, copyItems, copyRows);
            for (int id : copyItems)
                EXPECT_TRUE(itemIds.insert(id).second) << "item id " << id;
            for (int id : copyRows)
                EXPECT_TRUE(rowIds.insert(id).second) << "row id " << id;
        }
    }
    for (zxm* original : originals)
        EXPECT_EQ(subProjectIds.count(original->m_nId), 0u);
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // From the last row the records go where appended ones go: before the first sub-project that
    // sums the others, here the second round's copy of 工程静态投资, which sums the estimate's own.
    const int count = doc->m_arrZxm.GetSize();
    ASSERT_EQ(doc->m_arrZxm[7]->m_strName, originals[5]->m_strName + "(导入2)");
    FocusRow(count - 1);
    ImportIntoSummary(path);
    EXPECT_EQ(doc->m_arrZxm[7]->m_strName, originals[0]->m_strName + "(导入3)");
    EXPECT_EQ(doc->m_arrZxm[7 + int(originals.size())]->m_strName,
              originals[5]->m_strName + "(导入2)");
}

// The focused sub-project alone; without a focus row nothing is written and the user is told.
TEST_F(SummaryBudgetExchangeTest, TheSummaryWritesTheFocusedSubProject) {
    OpenSummary();
    const std::string path = PathOf("one.zys");
    FocusRow(2);
    Exchange(*summary, ID_REC_EXPORT, path, 1);
    EXPECT_EQ(FileBytes(path), Image({doc->m_arrZxm[2]}));

    const std::string none = PathOf("none.zys");
    Grid().SetFocusCell(CGridCoord(Column("名称"), -1));
    Exchange(*summary, ID_REC_EXPORT, none, 1);
    EXPECT_FALSE(CFile::Exists(none.c_str()));
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().text, "请先在表格中选定要导出的扩大单位工程。");
}

// A file is taken in whole or not at all; its header strings are not checked.
TEST_F(SummaryBudgetExchangeTest, AFileThatDoesNotReadWholeAddsNothing) {
    OpenSummary();
    std::vector<zxm*> three = {doc->m_arrZxm[0], doc->m_arrZxm[1], doc->m_arrZxm[3]};
    const std::string whole = Image(three);
    const size_t thirdStarts = Image({three[0], three[1]}).size();
    const struct {
        const char* name;
        std::string bytes;
        int added;
    } cases[] = {
        {"cut inside the third record", whole.substr(0, thirdStarts + 20), 0},
        {"a count beyond its records", SummaryHeader(4) + whole.substr(13), 0},
        {"a count beyond the file", SummaryHeader(0x7fffffff) + whole.substr(13), 0},
        {"a negative count", SummaryHeader(-1) + whole.substr(13), 0},
        {"no header", std::string(), 0},
        {"other header strings",
         std::string("\x03" "ABC" "\x02" "V9", 7) + whole.substr(9), 3},
        {"no records", SummaryHeader(0), 0},
    };
    for (const auto& c : cases) {
        const std::string path = PathOf("case.zys");
        WriteFileBytes(path, c.bytes);
        const int before = doc->m_arrZxm.GetSize();
        const int nextItem = doc->m_nNextXmId;
        const size_t boxes = driver.MessageBoxes().size();
        doc->SetModifiedFlag(FALSE);
        ImportIntoSummary(path);
        EXPECT_EQ(doc->m_arrZxm.GetSize(), before + c.added) << c.name;
        EXPECT_EQ(Grid().GetRowCount(), doc->m_arrZxm.GetSize()) << c.name;
        EXPECT_EQ(bool(doc->IsModified()), c.added > 0) << c.name;
        const bool failed = c.added == 0 && c.bytes != SummaryHeader(0);
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (failed ? 1 : 0)) << c.name;
        if (!c.added) {
            EXPECT_EQ(doc->m_nNextXmId, nextItem) << c.name;
        }
    }
    // A file that does not open.
    ImportIntoSummary(PathOf("missing.zys"));
    ASSERT_FALSE(driver.MessageBoxes().empty());
}

// A write that cannot be done says so and keeps the file that was there; a longer old file
// leaves no tail behind.
TEST_F(SummaryBudgetExchangeTest, AFailingWriteKeepsTheOldFile) {
    OpenSummary();
    const std::string path = PathOf("old.zys");
    WriteFileBytes(path, "old contents");
    {
        filetest::FileSizeLimit limit(64);
        Exchange(*summary, ID_REC_EXPORT, path, 0);
    }
    EXPECT_EQ(FileBytes(path), "old contents");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_FALSE(driver.MessageBoxes().back().text.empty());

    // A folder the program may not write to, where the system forbids it.
    const std::string folder = PathOf("locked");
    ::mkdir(folder.c_str(), 0755);
    const std::string locked = folder + "/old.zys";
    WriteFileBytes(locked, "old contents");
    if (filetest::ReadOnlyFolder readOnly(folder); readOnly.Locked()) {
        Exchange(*summary, ID_REC_EXPORT, locked, 0);
        EXPECT_EQ(FileBytes(locked), "old contents");
        ASSERT_EQ(driver.MessageBoxes().size(), 2u);
        EXPECT_FALSE(driver.MessageBoxes().back().text.empty());
    }

    WriteFileBytes(path, std::string(100000, 'x'));
    Exchange(*summary, ID_REC_EXPORT, path, 0);
    EXPECT_EQ(FileBytes(path), Image(All()));
}

// The sub-project view writes its sub-project as a summary file, or the focused item of its list
// as a unit budget file; from the sub-project tab only the first.
TEST_F(SummaryBudgetExchangeTest, TheSubProjectViewWritesItsSubProjectOrAnItem) {
    zxm* subProject = doc->m_arrZxm[0];
    OpenSubProjectView(subProject);
    const std::string summaryPath = PathOf("sub.zys");
    int preset = -2;
    Exchange(*subProjectView, ID_REC_EXPORT, summaryPath, 0, &preset);
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(FileBytes(summaryPath), Image({subProject}));

    FocusRow(4);
    const std::string itemPath = PathOf("item.dys");
    Exchange(*subProjectView, ID_REC_EXPORT, itemPath, 1);
    EXPECT_EQ(FileBytes(itemPath), ImageOf(*subProject->m_xms.GetAt(4)));

    // On the sub-project tab the item cannot be chosen: OK writes the sub-project.
    ASSERT_TRUE(subProjectView->SetActivePage(kZxmPageTab));
    const std::string fromPage = PathOf("page.zys");
    Exchange(*subProjectView, ID_REC_EXPORT, fromPage, 1);
    EXPECT_EQ(FileBytes(fromPage), Image({subProject}));
    EXPECT_FALSE(doc->IsModified());
}

// Taken in by the sub-project view: a summary file's sub-projects right after the view's
// sub-project, a unit budget file's item after the list's focused row.
TEST_F(SummaryBudgetExchangeTest, TheSubProjectViewTakesInBesideItsSubProjectOrIntoItsList) {
    const std::string summaryPath = PathOf("two.zys");
    WriteSummaryBudgetFile(summaryPath.c_str(), {doc->m_arrZxm[3], doc->m_arrZxm[4]});
    const std::string itemPath = PathOf("one.dys");
    WriteUnitBudgetFile(itemPath.c_str(), *doc->m_arrZxm[1]->m_xms.GetAt(0));
    zxm* subProject = doc->m_arrZxm[1];
    OpenSubProjectView(subProject);

    frame->requests.clear();
    Exchange(*subProjectView, ID_REC_IMPORT, summaryPath, 0);
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 8);
    EXPECT_EQ(doc->m_arrZxm[2]->m_strName, doc->m_arrZxm[5]->m_strName + "(导入)");
    EXPECT_EQ(doc->m_arrZxm[3]->m_strName, doc->m_arrZxm[6]->m_strName + "(导入)");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(frame->Of("insert at").size(), 2u);
    EXPECT_EQ(frame->Of("insert at")[0].position, 2);

    doc->SetModifiedFlag(FALSE);
    frame->requests.clear();
    FocusRow(1);
    const int items = subProject->m_xms.GetSize();
    Exchange(*subProjectView, ID_REC_IMPORT, itemPath, 1);
    ASSERT_EQ(subProject->m_xms.GetSize(), items + 1);
    const xm& imported = *subProject->m_xms.GetAt(2);
    EXPECT_EQ(imported.m_strName, subProject->m_xms.GetAt(0)->m_strName + "(导入)");
    EXPECT_NE(imported.m_nId, subProject->m_xms.GetAt(0)->m_nId);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Grid().GetRowCount(), items + 1);
    const auto placed = frame->Of("insert at");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].parent, subProject);
    EXPECT_EQ(placed[0].position, 2);
}

// The reader takes nothing but whole summary files: what it accepts stores as it read.
TEST_F(SummaryBudgetExchangeTest, TheReaderRefusesWhatIsNoSummaryFile) {
    const std::string image = Image({doc->m_arrZxm[0], doc->m_arrZxm[5]});
    SubProjectRecords read =
        ReadSummaryBudgetImage(reinterpret_cast<const BYTE*>(image.data()), image.size());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(Image({read[0].get(), read[1].get()}), image);
    for (size_t cut : {size_t(0), size_t(5), size_t(12), image.size() / 2, image.size() - 1})
        EXPECT_ANY_THROW(ReadSummaryBudgetImage(reinterpret_cast<const BYTE*>(image.data()), cut))
            << cut;
}

} // namespace
