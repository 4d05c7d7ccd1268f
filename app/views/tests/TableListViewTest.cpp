// The calculation table lists on the sample estimate: each mode's tables in the grid, the record
// commands with the tree kept in step, renaming, a tower's foundations, side files, and every
// stored change marking the document.
#include "ViewsTestSupport.h"

#include "app/common/tests/PayloadSupport.h"
#include "app/model/EarthworkTables.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectStructure.h"
#include "app/model/TableLists.h"
#include "app/model/Towers.h"
#include "app/views/JsbView.h"
#include "app/views/ViewsIds.h"

#include "platform/base/tests/FileSizeLimit.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace viewstest;
using payloadtest::ImageOf;

namespace {

class TableListViewTest : public HostedViewTest {
protected:
    void Open(TableKind kind) {
        list = std::make_unique<TableList>(*doc, kind);
        frame = new CHostFrame;
        frame->selectedGroup = list->ListObject();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(JsbView);
        context.m_pCurrentDoc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600),
                                  nullptr, nullptr, 0, &context));
        frame->InitialUpdateFrame(doc.get(), TRUE);
        driver.Pump();
        view = dynamic_cast<JsbView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->GetKind().has_value());
        UseGrid(view->m_grid, *view, IDC_JSB_GRID, *view, "名称");
    }
    void Type(int row, const char* field, const char* text) {
        Notify(VGN_SETCELLTEXT, Column(field), row, text);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < list->Count(); ++i) {
            CString id;
            list->FieldText(i, "#", id);
            ids.push_back(IdOf(list->At(i)));
        }
        return ids;
    }
    static int IdOf(const CObject* table) {
        if (auto* t = dynamic_cast<const gt*>(table))
            return t->m_nId;
        if (auto* t = dynamic_cast<const clb*>(table))
            return t->m_nId;
        if (auto* t = dynamic_cast<const tsfb*>(table))
            return t->m_nId;
        if (auto* t = dynamic_cast<const qfb*>(table))
            return t->m_nId;
        if (auto* t = dynamic_cast<const zlyslb*>(table))
            return t->m_nId;
        return -1;
    }

    static constexpr TableKind kAllKinds[] = {TableKind::towers, TableKind::materialTables,
                                              TableKind::earthworkTables, TableKind::transportTables,
                                              TableKind::feeTables};

    std::unique_ptr<TableList> list;
    JsbView* view = nullptr;
};

// Every mode: the rows are the list's tables; new, insert, copy, delete and move keep the tree's
// nodes beside the right tables and mark the document.
TEST_F(TableListViewTest, EachModeEditsItsListAndKeepsTheTreeInStep) {
    for (TableKind kind : kAllKinds) {
        SCOPED_TRACE(InfoOf(kind).newName);
        Open(kind);
        const int count = list->Count();
        ASSERT_EQ(view->m_grid.GetRowCount(), count);
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        Command(ID_REC_APPEND);
        ASSERT_EQ(list->Count(), count + 1);
        EXPECT_EQ(Cell(count, "名称"), InfoOf(kind).newName);
        EXPECT_EQ(view->m_grid.GetFocusRow(), count);
        EXPECT_EQ(frame->Of("insert").back().parent, list->ListObject());
        EXPECT_TRUE(doc->IsModified());

        FocusRow(0);
        CObject* first = list->At(0);
        Command(ID_REC_INSERT_BEFORE);
        EXPECT_EQ(list->At(1), first);
        EXPECT_EQ(frame->Of("insert before").back().after, first);
        Command(ID_REC_COPY); // of the new table at row 0
        EXPECT_EQ(frame->Of("insert").back().after, list->At(0));
        EXPECT_NE(IdOf(list->At(1)), IdOf(list->At(0)));

        // A moved table keeps its id; its node goes with it.
        const int movedId = IdOf(list->At(0));
        FocusRow(0);
        Command(ID_REC_MOVEDOWN);
        EXPECT_EQ(IdOf(list->At(1)), movedId);
        EXPECT_EQ(view->m_grid.GetFocusRow(), 1);
        EXPECT_EQ(frame->Of("remove").back().record, list->At(1));
        Command(ID_REC_MOVEUP);
        EXPECT_EQ(IdOf(list->At(0)), movedId);

        doc->SetModifiedFlag(FALSE);
        driver.AnswerMessageBox(IDOK);
        FocusRow(0);
        Command(ID_REC_DELETE);
        EXPECT_EQ(list->Count(), count + 2);
        EXPECT_TRUE(doc->IsModified());
        driver.AnswerMessageBox(IDCANCEL);
        Command(ID_REC_DELETE);
        EXPECT_EQ(list->Count(), count + 2) << "cancel deletes nothing";

        doc->SetModifiedFlag(FALSE);
        Type(0, "名称", "改名");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(frame->Of("retitle").back().record, list->At(0));
        Type(0, "备注", "备注文字");
        EXPECT_EQ(Cell(0, "备注"), "备注文字");
        frame->DestroyWindow();
        frame = nullptr;
    }
}

// Every change a list stores marks the document, in every mode: typed fields (only those the
// mode has), each record command and an import; what stores nothing leaves the flag clear.
TEST_F(TableListViewTest, EveryStoredChangeMarksTheDocument) {
    for (TableKind kind : kAllKinds) {
        SCOPED_TRACE(InfoOf(kind).newName);
        Open(kind);
        const std::string path = PathOf((std::string("marked.") + InfoOf(kind).extension).c_str());
        Command(ID_REC_APPEND);
        Command(ID_REC_APPEND);
        ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, path)); // the new last table
        const struct {
            const char* kind;
            std::function<void()> edit;
            bool applies;
        } cases[] = {
            {"name typed", [&] { Type(0, "名称", "另名"); }, true},
            {"remark typed", [&] { Type(0, "备注", "另注"); }, true},
            {"foundations typed", [&] { Type(0, "数量", "7"); }, kind == TableKind::towers},
            {"type chosen", [&] { Type(0, "类型", "铁塔"); }, kind == TableKind::materialTables},
            {"inserted before", [&] { FocusRow(1); Command(ID_REC_INSERT_BEFORE); }, true},
            {"inserted after", [&] { FocusRow(1); Command(ID_REC_INSERT_AFTER); }, true},
            {"copied", [&] { FocusRow(1); Command(ID_REC_COPY); }, true},
            {"moved down", [&] { FocusRow(0); Command(ID_REC_MOVEDOWN); }, true},
            {"moved up", [&] { FocusRow(1); Command(ID_REC_MOVEUP); }, true},
            {"deleted", [&] { FocusRow(1); driver.AnswerMessageBox(IDOK); Command(ID_REC_DELETE); }, true},
            {"imported",
             [&] {
                 // The exported table comes back under a new id with its stored name.
                 const std::vector<int> ids = Ids();
                 const int count = list->Count();
                 ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, path));
                 ASSERT_EQ(list->Count(), count + 1);
                 EXPECT_EQ(std::count(ids.begin(), ids.end(), IdOf(list->At(count))), 0);
                 EXPECT_EQ(Cell(count, "名称"), InfoOf(kind).newName);
             },
             true},
            {"appended", [&] { Command(ID_REC_APPEND); }, true},
            {"all deleted", [&] { driver.AnswerMessageBox(IDOK); Command(ID_REC_CLEAR); }, true},
        };
        for (const auto& c : cases) {
            if (!c.applies)
                continue;
            doc->SetModifiedFlag(FALSE);
            c.edit();
            EXPECT_TRUE(doc->IsModified()) << c.kind;
        }
        // The list is empty now: delete all changes nothing, export is off, insert appends.
        ASSERT_EQ(list->Count(), 0);
        EXPECT_EQ(view->m_grid.GetFocusRow(), -1);
        doc->SetModifiedFlag(FALSE);
        driver.AnswerMessageBox(IDOK);
        Command(ID_REC_CLEAR);
        Command(ID_REC_EXPORT);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(view->IsRecordCommandEnabled(ID_REC_EXPORT));
        Command(ID_REC_INSERT_BEFORE);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(Cell(0, "名称"), InfoOf(kind).newName);
        EXPECT_EQ(view->m_grid.GetFocusRow(), 0);
        frame->DestroyWindow();
        frame = nullptr;
    }
}

// A tower's foundations ("数量", headed "基数") are typed as a whole number: a number is stored and
// retitles the tower's node, an emptied cell is 0; other text, and a number the field cannot hold,
// is refused with a message naming the column, and the tower keeps its foundations.
TEST_F(TableListViewTest, ATowersFoundationsAreTypedAsAWholeNumber) {
    Open(TableKind::towers);
    ASSERT_GT(list->Count(), 0);
    const gt& tower = *static_cast<gt*>(list->At(0));
    const struct {
        const char *typed, *shown;
        int held;
        std::string told; // empty: taken
    } cases[] = {
        {"7", "7", 7, ""},
        {"12abc", "7", 7, NotWhole("基数")},
        {"abc", "7", 7, NotWhole("基数")},
        {"2.5", "7", 7, NotWhole("基数")},
        {"3e9", "7", 7, BeyondRange("基数")},
        {"12 ", "12", 12, ""},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        frame->requests.clear();
        doc->SetModifiedFlag(FALSE);
        EXPECT_EQ(TypeCellTold(0, "数量", c.typed), c.told);
        EXPECT_EQ(Cell(0, "数量"), c.shown);
        EXPECT_EQ(tower.m_nBaseCount, c.held);
        EXPECT_EQ(bool(doc->IsModified()), c.told.empty());
        EXPECT_EQ(frame->Of("retitle").size(), c.told.empty() ? 1u : 0u);
    }
}

// A table written to its side file comes back as a new table with a new id and its stored name,
// told when the estimate holds that name already; a "*.zcb" whose tower-group columns do not hold one value per line adds nothing.
TEST_F(TableListViewTest, SideFilesExportAndImportTables) {
    Open(TableKind::materialTables);
    ASSERT_GT(list->Count(), 0);
    const std::string path = PathOf("table.zcb");
    FocusRow(0);
    ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, path));
    EXPECT_EQ(FileBytes(path), ImageOf(*list->At(0)));
    const int count = list->Count();
    const int nextId = doc->m_nNextClbId;
    ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, path));
    ASSERT_EQ(list->Count(), count + 1);
    EXPECT_EQ(IdOf(list->At(count)), nextId);
    CString name, stored;
    list->FieldText(count, "名称", name);
    list->FieldText(0, "名称", stored);
    EXPECT_EQ(name, stored);
    // The estimate held that name: the user is told, since the list and the tree show two tables
    // under it. A name no other table has is taken in silently.
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "本工程已有名为“" + std::string(name.c_str()) + "”的装材表，导入的装材表与它同名，请改名以便区分。");
    Type(0, "名称", "改名一");
    Type(count, "名称", "改名二");
    const size_t told = driver.MessageBoxes().size();
    ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, path));
    ASSERT_EQ(list->Count(), count + 2);
    EXPECT_EQ(driver.MessageBoxes().size(), told);

    clb damaged(1, "坏表");
    damaged.m_arrZzcl.Add(new zzcl);
    damaged.m_arrZzcl.Add(new zzcl);
    auto* column = new djl;
    column->m_arrValues.Add(1.0f); // one value for two lines
    damaged.m_arrDjl.Add(column);
    WriteFileBytes(PathOf("bad.zcb"), ImageOf(damaged));
    const size_t boxes = driver.MessageBoxes().size();
    ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, PathOf("bad.zcb")));
    EXPECT_EQ(list->Count(), count + 2);
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);

    // A write that fails keeps the file that was there.
    WriteFileBytes(path, "old contents");
    {
        filetest::FileSizeLimit limit(32);
        driver.AnswerMessageBox(IDYES);
        ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, path));
    }
    EXPECT_EQ(FileBytes(path), "old contents");
}

// Every project item of the estimate with its fee-table and material-table links and the total
// it gets from its own rows and tables (0 for an item computed by a formula or from its
// sub-items: those read other items' figures).
struct ItemTableLinks {
    const xm* item;
    int feeTable;
    int materialTable;
    int total;
    bool operator==(const ItemTableLinks&) const = default;
};
void CollectItemTableLinks(const xms& items, std::vector<ItemTableLinks>& links) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        const bool own = item.IsLeaf() && item.m_strFormula.IsEmpty();
        links.push_back({&item, item.m_nQfbId, item.m_nClbId, own ? item.m_totals.m_nTotal : 0});
        CollectItemTableLinks(item.m_xms, links);
    }
}
std::vector<ItemTableLinks> ItemTableLinksOf(CLombDoc& doc) {
    EXPECT_FALSE(doc.CalculateCosts());
    std::vector<ItemTableLinks> links;
    for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
        CollectItemTableLinks(doc.m_arrZxm[i]->m_xms, links);
    return links;
}

// A table that project items use is deleted only once the question has named them (the first
// five, the rest as "……"); Cancel keeps it. Deleted, its items name no table, which they are
// told, and every other item keeps its table and its figures: items name tables by id, so the
// tables after the deleted one are still theirs.
TEST_F(TableListViewTest, DeletingATableItemsUseNamesThemFirstAndLeavesThemWithoutIt) {
    const std::string rows = "架空线路本体工程/工地运输\n架空线路本体工程/土石方工程\n"
                             "架空线路本体工程/基础工程\n架空线路本体工程/杆塔工程\n"
                             "架空线路本体工程/架线工程/导线架设\n……\n";
    const struct {
        TableKind kind;
        const char* table; // null: all the list's tables
        std::string question;
        std::string told;
    } cases[] = {
        {TableKind::materialTables, "塔材",
         "装材表“塔材”正被1个项目使用：\n架空线路本体工程/杆塔工程\n"
         "删除后这些项目不再使用装材表。\n请确认：真的删除当前行吗？",
         "已删除装材表“塔材”，1个项目已改为不使用装材表，请重新计算。"},
        {TableKind::feeTables, "辅助设施工程取费",
         "取费方案“辅助设施工程取费”正被4个项目使用：\n辅助设施工程/尖峰及基面开方\n"
         "辅助设施工程/护坡及挡土墙\n辅助设施工程/排水沟\n辅助设施工程/防雷接地\n"
         "删除后这些项目不再使用取费方案。\n请确认：真的删除当前行吗？",
         "已删除取费方案“辅助设施工程取费”，4个项目已改为不使用取费方案，请重新计算。"},
        {TableKind::feeTables, nullptr,
         "有12个项目使用这些取费方案：\n" + rows + "删除后这些项目不再使用取费方案。\n请确认：真的删除全部记录吗?",
         "已删除全部取费方案，12个项目已改为不使用取费方案，请重新计算。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        doc = LoadSample();
        doc->m_bAutoDelete = FALSE; // the test owns it
        Open(c.kind);
        int index = -1;
        for (int i = 0; c.table && i < list->Count(); ++i)
            if (Cell(i, "名称") == c.table)
                index = i;
        ASSERT_TRUE(!c.table || index >= 0);
        const std::vector<ItemTableLinks> before = ItemTableLinksOf(*doc);
        const int count = list->Count();
        const int id = c.table ? IdOf(list->At(index)) : 0;
        const unsigned command = c.table ? ID_REC_DELETE : ID_REC_CLEAR;
        FocusRow(std::max(index, 0));

        const size_t told = driver.MessageBoxes().size();
        driver.AnswerMessageBox(IDCANCEL);
        Command(command);
        ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
        EXPECT_EQ(driver.MessageBoxes()[told].text, c.question);
        EXPECT_EQ(list->Count(), count);
        EXPECT_EQ(ItemTableLinksOf(*doc), before);

        driver.AnswerMessageBox(IDOK);
        Command(command);
        ASSERT_EQ(driver.MessageBoxes().size(), told + 3);
        EXPECT_EQ(driver.MessageBoxes()[told + 1].text, c.question);
        EXPECT_EQ(driver.MessageBoxes()[told + 2].text, c.told);
        EXPECT_EQ(list->Count(), c.table ? count - 1 : 0);
        // The items that used the deleted tables are figured anew without them.
        std::vector<ItemTableLinks> expected = before;
        for (ItemTableLinks& each : expected) {
            int& link = c.kind == TableKind::feeTables ? each.feeTable : each.materialTable;
            if (c.table ? link == id : link != 0) {
                link = 0;
                each.total = -1;
            }
        }
        std::vector<ItemTableLinks> after = ItemTableLinksOf(*doc);
        ASSERT_EQ(after.size(), expected.size());
        for (size_t i = 0; i < after.size(); ++i)
            if (expected[i].total == -1)
                after[i].total = -1;
        EXPECT_EQ(after, expected);
        frame->DestroyWindow();
        frame = nullptr;
    }
}

// Towers and earthwork tables share no items: a table generated from a tower holds copies, so
// deleting the tower and then the table frees each item once.
TEST_F(TableListViewTest, DeletingATowerLeavesItsEarthworkTableWhole) {
    ASSERT_GT(doc->m_arrGt.GetSize(), 0);
    gt& tower = *doc->m_arrGt[0];
    ASSERT_GT(tower.m_arrTsf.GetSize(), 0);
    auto* table = new tsfb(doc->m_nNextTsfbId++, "由杆塔生成");
    table->AddTowerEarthwork(tower, FALSE);
    doc->m_arrTsfb.Add(table);
    const int items = table->m_arrTsf.GetSize();
    Open(TableKind::towers);
    FocusRow(0);
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_DELETE);
    frame->DestroyWindow();
    frame = nullptr;
    ASSERT_EQ(table->m_arrTsf.GetSize(), items);
    // The table's items are alive (AddressSanitizer reads each).
    for (int i = 1; i < items; ++i)
        EXPECT_EQ(table->m_arrTsf[i]->m_strName.IsEmpty(), false) << i;
    Open(TableKind::earthworkTables);
    FocusRow(list->IndexOf(table));
    driver.AnswerMessageBox(IDOK);
    Command(ID_REC_DELETE);
    EXPECT_EQ(list->IndexOf(table), -1);
}

} // namespace
