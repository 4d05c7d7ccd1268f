// Work moved from the sample estimate into a second one whose tables stand elsewhere (fee tables
// swapped, material tables and terrain rows reversed, every link following its table), by the
// user's roads through the test driver: tree nodes, rows of the "子项目" grid, quota rows and a
// row copied and pasted. After "计算" the moved work has the figures it had at home and the
// target's own records keep theirs.
#include "ShellTestSupport.h"

#include "app/model/SystemData.h"
#include "app/model/TableLinks.h"
#include "app/model/tests/RearrangedTables.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/TreeDropTarget.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <map>
#include <string>
#include <vector>

using namespace shelltest;

namespace movedworktest {

// The figures an item's fee table, material table and terrain rows give it, its sub-items' after.
std::vector<int> Figures(const xm& item) {
    const CostTotals& t = item.m_totals;
    std::vector<int> figures = {t.m_nTotal, t.m_nInstallMaterial, t.m_nTerrainLabour,
                                t.m_nTerrainMachine, t.m_nRegionalLabour};
    for (int i = 0; i < item.m_xms.GetSize(); ++i) {
        const std::vector<int> below = Figures(*item.m_xms.GetAt(i));
        figures.insert(figures.end(), below.begin(), below.end());
    }
    return figures;
}

std::vector<int> Figures(const zxm& subProject) {
    std::vector<int> figures = {subProject.m_totals.m_nTotal};
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i) {
        const std::vector<int> below = Figures(*subProject.m_xms.GetAt(i));
        figures.insert(figures.end(), below.begin(), below.end());
    }
    return figures;
}

// The total of every sub-project and item of the estimate, by record.
std::map<const CObject*, int> Totals(const CLombDoc& doc) {
    std::map<const CObject*, int> totals;
    struct Walk {
        std::map<const CObject*, int>& totals;
        void Items(const xms& items) {
            for (int i = 0; i < items.GetSize(); ++i) {
                totals[items.GetAt(i)] = items.GetAt(i)->m_totals.m_nTotal;
                Items(items.GetAt(i)->m_xms);
            }
        }
    } walk{totals};
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        totals[doc.m_arrZxm[k]] = doc.m_arrZxm[k]->m_totals.m_nTotal;
        walk.Items(doc.m_arrZxm[k]->m_xms);
    }
    return totals;
}

const xm* ItemNamed(const xms& items, const char* name) {
    for (int i = 0; i < items.GetSize(); ++i) {
        if (items.GetAt(i)->m_strName == name)
            return items.GetAt(i);
        if (const xm* below = ItemNamed(items.GetAt(i)->m_xms, name))
            return below;
    }
    return nullptr;
}

xm* ItemNamed(CLombDoc* doc, const char* name) {
    for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k)
        if (const xm* found = ItemNamed(doc->m_arrZxm[k]->m_xms, name))
            return const_cast<xm*>(found);
    return nullptr;
}

const CString& TerrainName(const CLombDoc* doc, const de& row) {
    return doc->m_dxxsb.m_arrDxxs[row.m_nTerrainRow - 1]->m_strName;
}

template <class Table> CString NameOfId(const CTypedPtrArray<CObArray, Table*>& tables, int id) {
    for (int i = 0; i < tables.GetSize(); ++i)
        if (tables[i]->m_nId == id)
            return tables[i]->m_strName;
    return "(none)";
}

class MovedWorkTest : public SampleEstimateTest {
protected:
    void SetUp() override {
        SampleEstimateTest::SetUp();
        other = OpenSampleCopyBeside(rearranged::RearrangeTables);
        ASSERT_NE(other, nullptr);
        for (CLombDoc* each : {doc, other}) {
            HTreeView& tree = *TreeOf(each);
            tree.GetTreeCtrl().Expand(tree.m_hTowerGroup, TVE_COLLAPSE);
            tree.GetTreeCtrl().Expand(tree.m_hCalcList, TVE_COLLAPSE);
        }
        Calculate();
        before = Totals(*other);
        other->SetModifiedFlag(FALSE);
    }
    void TearDown() override {
        app.CloseAllDocuments(TRUE);
        SampleEstimateTest::TearDown();
    }

    void Calculate() {
        doc->CalculateCosts();
        other->CalculateCosts();
    }
    // The records keep the totals they had before the move.
    void ExpectTotalsKept(const std::vector<const CObject*>& records) {
        const std::map<const CObject*, int> now = Totals(*other);
        for (const CObject* record : records)
            EXPECT_EQ(now.at(record), before.at(record)) << record;
    }
    // Every record of the target keeps the total it had before the move.
    void ExpectEveryTotalKept() {
        std::vector<const CObject*> everything;
        for (const auto& entry : before)
            everything.push_back(entry.first);
        ExpectTotalsKept(everything);
    }
    // The `count` sub-projects of the target from `at` are copies of the estimate's first ones:
    // under names of their own, with the figures they had at home.
    void ExpectSubProjectCopies(int at, int count) {
        for (int k = 0; k < count; ++k) {
            const zxm& copy = *other->m_arrZxm[at + k];
            EXPECT_EQ(copy.m_strName, doc->m_arrZxm[k]->m_strName + "(复制)");
            EXPECT_EQ(Figures(copy), Figures(*doc->m_arrZxm[k])) << k;
        }
    }
    // The `count` items of `there` from `at` are copies of home's from `from`: under names of
    // their own, with the fee and material tables of the same names and the figures they had.
    void ExpectItemCopies(const zxm& home, int from, const zxm& there, int at, int count) {
        for (int j = 0; j < count; ++j) {
            const xm& copy = *there.m_xms.GetAt(at + j);
            const xm& source = *home.m_xms.GetAt(from + j);
            SCOPED_TRACE(source.m_strName.str());
            EXPECT_EQ(copy.m_strName, source.m_strName + "(复制)");
            EXPECT_EQ(NameOfId(other->m_arrQfb, copy.m_nQfbId), NameOfId(doc->m_arrQfb, source.m_nQfbId));
            EXPECT_EQ(NameOfId(other->m_arrClb, copy.m_nClbId), NameOfId(doc->m_arrClb, source.m_nClbId));
            EXPECT_EQ(Figures(copy), Figures(source));
        }
    }
    // The items of the target's sub-project, all levels.
    std::vector<const CObject*> ItemsOf(int subProject) const {
        std::vector<const CObject*> items;
        const zxm& owner = *other->m_arrZxm[subProject];
        for (int i = 0; i < owner.m_xms.GetSize(); ++i) {
            const xm& item = *owner.m_xms.GetAt(i);
            items.push_back(&item);
            for (int j = 0; j < item.m_xms.GetSize(); ++j)
                items.push_back(item.m_xms.GetAt(j));
        }
        return items;
    }

    POINT NodePoint(CLombDoc* of, const CObject* record) {
        CTreeCtrl& tree = TreeOf(of)->GetTreeCtrl();
        HTREEITEM node = TreeOf(of)->FindRecordNode(record);
        EXPECT_NE(node, nullptr);
        tree.EnsureVisible(node);
        driver.Pump();
        RECT rect{};
        tree.GetItemRect(node, &rect, TRUE);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void ClickNode(CLombDoc* of, const CObject* record) {
        main->MDIActivate(FrameOf(of));
        driver.Pump();
        driver.Advance(1000);
        driver.Click(TreeOf(of)->m_hWnd, NodePoint(of, record));
        driver.Pump();
    }
    void DragNode(const CObject* record, const CObject* onto) {
        const POINT start = NodePoint(doc, record);
        const POINT end = NodePoint(other, onto);
        driver.Advance(1000);
        driver.Drag(TreeOf(doc)->m_hWnd, start, TreeOf(other)->m_hWnd, end, 1);
        driver.Pump();
    }

    void ClickBudgetList(CLombDoc* of) {
        main->MDIActivate(FrameOf(of));
        driver.Pump();
        HTreeView& tree = *TreeOf(of);
        tree.GetTreeCtrl().EnsureVisible(tree.m_hBudgetList);
        driver.Pump();
        RECT rect{};
        tree.GetTreeCtrl().GetItemRect(tree.m_hBudgetList, &rect, TRUE);
        driver.Advance(1000);
        driver.Click(tree.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        driver.Pump();
    }

    // A grid of the data view: the summary, the item list of a sub-project or the quota rows of
    // an item.
    static CVirtualGridCtrl& SummaryGrid(CLombDoc* of) {
        return dynamic_cast<ZbBrowForm&>(*FrameOf(of)->GetDataView()).m_grid;
    }
    static CVirtualGridCtrl& ItemGrid(CLombDoc* of) {
        return dynamic_cast<ZxmPropertyView&>(*FrameOf(of)->GetDataView()).m_xmListPage.m_grid;
    }
    static CVirtualGridCtrl& RowGrid(CLombDoc* of) {
        return dynamic_cast<XmPropertyView&>(*FrameOf(of)->GetDataView()).m_deRowsPage.m_grid;
    }
    // Rows `first` to `last` chosen by their numbers and dragged by their names onto row `onto`
    // of the other estimate's grid.
    void DragRows(CVirtualGridCtrl& from, const char* numbers, const char* names, int first,
                  int last, CVirtualGridCtrl& to, int onto) {
        DragRows(from, numbers, names, first, last, to.m_hWnd, GridCellPoint(to, names, onto));
    }
    // The same onto a point of a window.
    void DragRows(CVirtualGridCtrl& from, const char* numbers, const char* names, int first,
                  int last, HWND to, POINT at) {
        driver.Advance(1000);
        driver.Click(from.m_hWnd, GridCellPoint(from, numbers, first));
        driver.KeyDown(VK_SHIFT);
        driver.Click(from.m_hWnd, GridCellPoint(from, numbers, last));
        driver.KeyUp(VK_SHIFT);
        driver.Advance(1000);
        driver.Drag(from.m_hWnd, GridCellPoint(from, names, last), to, at);
        driver.Pump();
    }

    // The row `row` copied by its number and pasted onto row `onto` of the other grid.
    void CopyRowOnto(CVirtualGridCtrl& from, const char* numbers, int row, CVirtualGridCtrl& to,
                     int onto) {
        CopyRows(from, numbers, row, row);
        PasteOnto(to, numbers, onto);
    }
    // Rows `first` to `last` chosen by their numbers and copied with the keys.
    void CopyRows(CVirtualGridCtrl& from, const char* numbers, int first, int last) {
        driver.Advance(1000);
        driver.Click(from.m_hWnd, GridCellPoint(from, numbers, first));
        driver.KeyDown(VK_SHIFT);
        driver.Click(from.m_hWnd, GridCellPoint(from, numbers, last));
        driver.KeyUp(VK_SHIFT);
        driver.Press('C', ui::TestDriver::Ctrl);
        driver.Pump();
    }
    // The cells of row `row` from the column of `first` to that of `last` copied with the keys
    // (text alone; the block is chosen through the grid, being wider than the window), and pasted
    // from the column of `first` of row `onto` of the other grid.
    void CopyCellsOnto(CVirtualGridCtrl& from, int row, const char* first, const char* last,
                       CVirtualGridCtrl& to, int onto) {
        driver.Advance(1000);
        driver.Click(from.m_hWnd, GridCellPoint(from, first, row));
        from.SetSelection(CGridCoord(ColumnOf(from, first), row),
                          CGridCoord(ColumnOf(from, last), row));
        driver.Press('C', ui::TestDriver::Ctrl);
        PasteOnto(to, first, onto);
    }
    // A click on the row's cell of the field, then the keys' paste.
    void PasteOnto(CVirtualGridCtrl& to, const char* field, int onto) {
        driver.Advance(1000);
        driver.Click(to.m_hWnd, GridCellPoint(to, field, onto));
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
    }
    static int ColumnOf(CVirtualGridCtrl& grid, const char* field) {
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == field)
                return c;
        return 0;
    }
    // The quota rows of "基础工程" of both estimates shown, the sample's second row on a terrain
    // row of its own ("河网跨越"), which the other estimate does not have.
    void ShowFoundationRows(xm*& home, xm*& there) {
        home = ItemNamed(doc, "基础工程");
        there = ItemNamed(other, "基础工程");
        dxxs* own = doc->m_dxxsb.AddRow("", "河网跨越", {10, 20, 40, 40, 10});
        own->m_fAdjustCoef = 12.5f;
        home->m_arrDe[1]->m_nTerrainRow = doc->m_dxxsb.m_arrDxxs.GetSize();
        ClickNode(doc, home);
        ClickNode(other, there);
    }

    CLombDoc* other = nullptr;
    std::map<const CObject*, int> before;
};

// A message box shown while a drag still holds the mouse would take no click: the message of a
// drop waits until the drag is over.
class MessageAfterDrag {
public:
    MessageAfterDrag() {
        m_previous = ui::SetMessageBoxHook([this](HWND owner, const char* text,
                                                  const char* caption, UINT type) {
            duringDrag = duringDrag || GetCapture() != nullptr ||
                         TreeDragState::Get().hSourceTree != nullptr;
            return m_previous(owner, text, caption, type);
        });
    }
    ~MessageAfterDrag() { ui::SetMessageBoxHook(std::move(m_previous)); }
    MessageAfterDrag(const MessageAfterDrag&) = delete;
    MessageAfterDrag& operator=(const MessageAfterDrag&) = delete;

    bool duringDrag = false;

private:
    ui::MessageBoxHook m_previous;
};

// The fixture: every link follows its table, so the second estimate computes the sample's
// figures, while its tables stand under other numbers.
TEST_F(MovedWorkTest, TheRearrangedEstimateComputesTheSamplesFigures) {
    ASSERT_EQ(other->m_arrZxm.GetSize(), doc->m_arrZxm.GetSize());
    for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k)
        EXPECT_EQ(Figures(*other->m_arrZxm[k]), Figures(*doc->m_arrZxm[k])) << k;
    const xm& home = *ItemNamed(doc, "基础工程");
    const xm& there = *ItemNamed(other, "基础工程");
    EXPECT_NE(there.m_nQfbId, home.m_nQfbId);
    EXPECT_NE(there.m_nClbId, home.m_nClbId);
    EXPECT_NE(there.m_arrDe[0]->m_nTerrainRow, home.m_arrDe[0]->m_nTerrainRow);
    EXPECT_EQ(TerrainName(other, *there.m_arrDe[0]), TerrainName(doc, *home.m_arrDe[0]));
}

// A sub-project and a project item dragged in the tree: a copy under a name of its own, with the
// tables it had; after "计算" it has its figures, and the target's records keep theirs (a copy
// named as the target's own sub-project would take its place in the summary formulas). A table
// the target does not have is cleared and named; a table dragged in whose name the target holds
// is told. The sub-project dropped on the last one lands after it and is the last now, whose
// total the forms print: that is told.
TEST_F(MovedWorkTest, ATreeNodeDraggedIntoAnotherEstimateKeepsItsTablesAndFigures) {
    const zxm* subProject = doc->m_arrZxm[1];
    const int subProjects = other->m_arrZxm.GetSize();
    DragNode(subProject, other->m_arrZxm[subProjects - 1]);
    ASSERT_EQ(other->m_arrZxm.GetSize(), subProjects + 1);
    const zxm& subProjectCopy = *other->m_arrZxm[subProjects];
    EXPECT_EQ(subProjectCopy.m_strName, subProject->m_strName + "(复制)");
    EXPECT_TRUE(other->IsModified());
    Calculate();
    EXPECT_EQ(Figures(subProjectCopy), Figures(*subProject));
    ExpectEveryTotalKept();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "最后一个子项目现在是“七、辅助设施工程(复制)”，报表中的工程总投资（及各子项目所占的比例）"
              "取自最后一个子项目，因此现在取自它，不再取自“六、工程静态投资”。");

    // A fee table the target holds by name is told, once the drag is over.
    {
        MessageAfterDrag message;
        HTreeView& tree = *TreeOf(other);
        tree.GetTreeCtrl().EnsureVisible(tree.m_hFeeGroup);
        DragNode(doc->m_arrQfb[0], other->m_arrQfb[other->m_arrQfb.GetSize() - 1]);
        ASSERT_EQ(driver.MessageBoxes().size(), 2u);
        EXPECT_EQ(driver.MessageBoxes()[1].text.find("本工程已有名为“" +
                                                     doc->m_arrQfb[0]->m_strName.str() + "”"),
                  0u);
        EXPECT_FALSE(message.duringDrag);
    }

    // The target has no "导线": the item's sub-item loses its material table, and one message,
    // shown once the drag is over, says so.
    for (int i = 0; i < other->m_arrClb.GetSize(); ++i)
        if (other->m_arrClb[i]->m_strName == "导线")
            other->m_arrClb[i]->m_strName = "导线(LGJ)";
    const xm* item = ItemNamed(doc, "架线工程");
    zxm* line = other->m_arrZxm[0];
    const int items = line->m_xms.GetSize();
    const std::vector<const CObject*> own[] = {ItemsOf(0), ItemsOf(1)};
    MessageAfterDrag message;
    DragNode(item, line);
    ASSERT_EQ(line->m_xms.GetSize(), items + 1);
    const xm& itemCopy = *line->m_xms.GetAt(items);
    EXPECT_EQ(itemCopy.m_strName, item->m_strName + "(复制)");
    ASSERT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_EQ(driver.MessageBoxes()[2].text,
              "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，计算时不再计入，"
              "请重新选择：\n装材表“导线”：项目“导线架设”");
    EXPECT_FALSE(message.duringDrag);
    // Its figures but for the material table's.
    Calculate();
    for (int i = 0; i < item->m_xms.GetSize(); ++i) {
        const xm& source = *item->m_xms.GetAt(i);
        const xm& copy = *itemCopy.m_xms.GetAt(i);
        if (source.m_nClbId > 0)
            EXPECT_EQ(copy.m_nClbId, -1);
        else
            EXPECT_EQ(Figures(copy), Figures(source)) << source.m_strName.str();
    }
    for (const auto& records : own)
        ExpectTotalsKept(records);
}

// Rows of the summary dragged onto the other estimate's: sub-projects under names of their own,
// with the tables they had, ahead of the target's own, whose figures stay.
TEST_F(MovedWorkTest, SubProjectRowsDraggedIntoAnotherEstimateKeepTheirTablesAndFigures) {
    ClickBudgetList(doc);
    ClickBudgetList(other);
    const int subProjects = other->m_arrZxm.GetSize();
    DragRows(SummaryGrid(doc), "#", "名称", 0, 1, SummaryGrid(other), 0);
    ASSERT_EQ(other->m_arrZxm.GetSize(), subProjects + 2);
    Calculate();
    ExpectSubProjectCopies(0, 2);
    ExpectEveryTotalKept();
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// A sub-project row dragged below the last row of the other estimate's summary stands before
// 工程静态投资, which sums the others, and the 序号 follow the places: after "计算" the estimate's
// total is 工程静态投资's as before, 9,336,847. No formula reads the copy, so that total leaves it
// out: the drop says so once the program is idle, and "计算" again. Moved down below it, the copy
// is the last one, whose total the forms print: that is told, and told again when it moves back
// up.
TEST_F(MovedWorkTest, ASubProjectDroppedBelowTheLastRowStandsBeforeTheTotal) {
    ClickBudgetList(doc);
    ClickBudgetList(other);
    CVirtualGridCtrl& target = SummaryGrid(other);
    const int subProjects = other->m_arrZxm.GetSize();
    const RECT first = target.GetCellRect(CGridCoord(0, 0));
    POINT below = GridCellPoint(target, "名称", subProjects - 1);
    below.y += 3 * (first.bottom - first.top);
    DragRows(SummaryGrid(doc), "#", "名称", 1, 1, target.m_hWnd, below);
    ASSERT_EQ(other->m_arrZxm.GetSize(), subProjects + 1);
    const zxm& copy = *other->m_arrZxm[subProjects - 1];
    const zxm& total = *other->m_arrZxm[subProjects];
    EXPECT_EQ(copy.m_strName, CString("辅助设施工程(复制)"));
    EXPECT_EQ(total.m_strName, CString("工程静态投资"));
    std::vector<std::string> codes;
    for (int k = 0; k < other->m_arrZxm.GetSize(); ++k)
        codes.push_back(other->m_arrZxm[k]->m_strSeq.str());
    EXPECT_EQ(codes, (std::vector<std::string>{"一", "二", "三", "四", "五", "六", "七"}));
    EXPECT_EQ(TreeOf(other)->GetTreeCtrl().GetItemText(TreeOf(other)->FindRecordNode(&total)),
              CString("七、[∑]工程静态投资"));
    EXPECT_TRUE(driver.MessageBoxes().empty());
    const std::string leftOut =
        "子项目“六、辅助设施工程(复制)”没有计入工程总投资：没有计算公式把它算进最后一个子项目"
        "“七、工程静态投资”，而报表中的工程总投资取自最后一个子项目，因此不含它。要计入，请在最后一个"
        "子项目的计算公式中用到它；不应计入的子项目，请勾选它的“此项不参与计算”。";
    driver.Idle();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "这样改动后，" + leftOut);

    Command(other, ID_CALC_PROJECT_COSTS);
    driver.Pump();
    EXPECT_EQ(total.m_totals.m_nTotal, 9336847);
    EXPECT_EQ(total.m_totals.m_nTotal, before.at(&total));
    EXPECT_EQ(other->m_docinfo.m_fTotalCost, 9336847.0f);
    EXPECT_EQ(copy.m_totals.m_nTotal, doc->m_arrZxm[1]->m_totals.m_nTotal);
    EXPECT_EQ(target.CellText(CGridCoord(ColumnOf(target, "合计"), subProjects)).str(), "9336847");

    const std::string toCopy =
        "最后一个子项目现在是“七、辅助设施工程(复制)”，报表中的工程总投资（及各子项目所占的比例）"
        "取自最后一个子项目，因此现在取自它，不再取自“七、工程静态投资”。";
    const std::string back =
        "最后一个子项目现在是“七、工程静态投资”，报表中的工程总投资（及各子项目所占的比例）"
        "取自最后一个子项目，因此现在取自它，不再取自“七、辅助设施工程(复制)”。";
    for (const UINT command : {UINT(ID_REC_MOVEDOWN), UINT(ID_REC_MOVEUP)}) {
        driver.Advance(1000);
        driver.Click(target.m_hWnd, GridCellPoint(target, "名称", command == ID_REC_MOVEDOWN
                                                                      ? subProjects - 1
                                                                      : subProjects));
        Command(other, command);
        driver.Pump();
    }
    ASSERT_EQ(driver.MessageBoxes().size(), 4u);
    EXPECT_EQ(driver.MessageBoxes()[1].text, leftOut);
    EXPECT_EQ(driver.MessageBoxes()[2].text, toCopy);
    EXPECT_EQ(driver.MessageBoxes()[3].text, back);
    EXPECT_EQ(other->m_arrZxm[subProjects], &total);
}

// Rows of the "子项目" grid dragged onto the other estimate's: copies that keep their tables.
TEST_F(MovedWorkTest, ItemRowsDraggedIntoAnotherEstimateKeepTheirTablesAndFigures) {
    ClickNode(doc, doc->m_arrZxm[0]);
    ClickNode(other, other->m_arrZxm[1]);
    const zxm& home = *doc->m_arrZxm[0];
    zxm& there = *other->m_arrZxm[1];
    const int items = there.m_xms.GetSize();
    const std::vector<const CObject*> own[] = {ItemsOf(0), ItemsOf(1)};
    DragRows(ItemGrid(doc), "#", "名称", 2, 3, ItemGrid(other), 0);
    ASSERT_EQ(there.m_xms.GetSize(), items + 2);
    Calculate();
    ExpectItemCopies(home, 2, there, 0, 2);
    for (const auto& items : own)
        ExpectTotalsKept(items);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// Quota rows dragged onto another estimate's item, on its grid or its tree node, keep the terrain
// rows they had, by name; a row whose terrain row the target does not have loses it, and the
// message says which.
TEST_F(MovedWorkTest, QuotaRowsDraggedIntoAnotherEstimateKeepTheirTerrainRows) {
    xm* home = nullptr;
    xm* there = nullptr;
    ShowFoundationRows(home, there);
    for (const bool ontoNode : {false, true}) {
        const int rows = there->m_arrDe.GetSize();
        const size_t told = driver.MessageBoxes().size();
        if (ontoNode)
            DragRows(RowGrid(doc), "序号", "定额名称", 0, 2, TreeOf(other)->m_hWnd,
                     NodePoint(other, there));
        else
            DragRows(RowGrid(doc), "序号", "定额名称", 0, 2, RowGrid(other), 0);
        ASSERT_EQ(there->m_arrDe.GetSize(), rows + 3) << ontoNode;
        // Onto the grid's first row they come first; onto the node, after the item's rows.
        const int at = ontoNode ? rows : 0;
        for (int r : {0, 2}) {
            const de& copy = *there->m_arrDe[at + r];
            EXPECT_EQ(TerrainName(other, copy), TerrainName(doc, *home->m_arrDe[r])) << ontoNode;
            EXPECT_FLOAT_EQ(other->m_dxxsb.m_arrDxxs[copy.m_nTerrainRow - 1]->m_fAdjustCoef,
                            doc->m_dxxsb.m_arrDxxs[home->m_arrDe[r]->m_nTerrainRow - 1]->m_fAdjustCoef);
        }
        EXPECT_EQ(there->m_arrDe[at + 1]->m_nTerrainRow, 0) << ontoNode;
        ASSERT_EQ(driver.MessageBoxes().size(), told + 1) << ontoNode;
        EXPECT_EQ(driver.MessageBoxes().back().text,
                  "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，计算时不再计入，"
                  "请重新选择：\n地形调整类型“河网跨越”：1条定额，在项目“基础工程”");
    }
}

// A quota row copied by its number and pasted onto a row of the other estimate takes the terrain
// row of its name there; one the target does not have is named, and the row stays as it was.
TEST_F(MovedWorkTest, AQuotaRowPastedIntoAnotherEstimateTakesTheTerrainRowOfItsName) {
    xm* home = nullptr;
    xm* there = nullptr;
    ShowFoundationRows(home, there);
    there->m_arrDe[0]->m_nTerrainRow = 0;
    there->m_arrDe[1]->m_nTerrainRow = 0;
    CopyRowOnto(RowGrid(doc), "序号", 0, RowGrid(other), 0);
    ASSERT_GT(there->m_arrDe[0]->m_nTerrainRow, 0);
    EXPECT_EQ(TerrainName(other, *there->m_arrDe[0]), TerrainName(doc, *home->m_arrDe[0]));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    home->m_arrDe[1]->m_strRemark = "复核";
    there->m_arrDe[1]->m_strRemark = "原样";
    CopyRowOnto(RowGrid(doc), "序号", 1, RowGrid(other), 1);
    EXPECT_EQ(there->m_arrDe[1]->m_nTerrainRow, 0);
    EXPECT_EQ(there->m_arrDe[1]->m_strRemark, CString("原样"));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "“地形调整类型”：本文档的地形系数表中没有名为“河网跨越”的行。\n第 2 行没有粘贴，保持原样。");
}

// The cells of a row of the "子项目" grid copied as text and pasted onto a row of the other
// estimate: its fee table and material table are the target's of the same names; a table the
// target does not have is named, and the row stays as it was.
TEST_F(MovedWorkTest, AnItemRowsCellsPastedIntoAnotherEstimateTakeTheTablesOfTheirNames) {
    // The target calls its tower material table otherwise.
    for (int i = 0; i < other->m_arrClb.GetSize(); ++i)
        if (other->m_arrClb[i]->m_strName == "塔材")
            other->m_arrClb[i]->m_strName = "铁塔材料";
    ClickNode(doc, doc->m_arrZxm[0]);
    ClickNode(other, other->m_arrZxm[0]);
    const xm& foundation = *doc->m_arrZxm[0]->m_xms.GetAt(2);
    const xm& target = *other->m_arrZxm[0]->m_xms.GetAt(0);
    const int items = other->m_arrZxm[0]->m_xms.GetSize();
    ASSERT_NE(target.m_nClbId, foundation.m_nClbId);
    CopyCellsOnto(ItemGrid(doc), 2, "序号", "说明", ItemGrid(other), 0);
    EXPECT_EQ(other->m_arrZxm[0]->m_xms.GetSize(), items);
    EXPECT_EQ(target.m_strName, foundation.m_strName);
    EXPECT_EQ(NameOfId(other->m_arrQfb, target.m_nQfbId), NameOfId(doc->m_arrQfb, foundation.m_nQfbId));
    EXPECT_EQ(NameOfId(other->m_arrClb, target.m_nClbId), CString("基础材料"));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // 杆塔工程 uses 塔材, which the target does not have.
    const xm& towers = *doc->m_arrZxm[0]->m_xms.GetAt(3);
    const xm& kept = *other->m_arrZxm[0]->m_xms.GetAt(1);
    const std::string keptImage = kept.m_strName.str() + "/" + std::to_string(kept.m_nClbId);
    CopyCellsOnto(ItemGrid(doc), 3, "序号", "说明", ItemGrid(other), 1);
    EXPECT_EQ(kept.m_strName.str() + "/" + std::to_string(kept.m_nClbId), keptImage);
    EXPECT_NE(kept.m_strName, towers.m_strName);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "“装材表”：本文档中没有名为“塔材”的装材表。\n第 2 行没有粘贴，保持原样。");
}

// Rows of the "子项目" grid copied by their numbers (Ctrl+C) and pasted (Ctrl+V) into the other
// estimate's arrive whole, as a drag brings them: after the focused row, with their sub-items and
// quota rows, the tables they had by name and names of their own; after "计算" they have the
// figures they had at home (杆塔工程 its 3,397,279), and the target's own records keep theirs.
TEST_F(MovedWorkTest, ItemRowsCopiedAndPastedIntoAnotherEstimateArriveWhole) {
    ClickNode(doc, doc->m_arrZxm[0]);
    ClickNode(other, other->m_arrZxm[0]);
    const zxm& home = *doc->m_arrZxm[0];
    zxm& there = *other->m_arrZxm[0];
    const int items = there.m_xms.GetSize();
    const std::vector<const CObject*> own[] = {ItemsOf(0), ItemsOf(1)};
    other->SetModifiedFlag(FALSE);
    CopyRows(ItemGrid(doc), "#", 2, 4);
    PasteOnto(ItemGrid(other), "名称", 0);
    ASSERT_EQ(there.m_xms.GetSize(), items + 3);
    EXPECT_TRUE(other->IsModified());
    EXPECT_EQ(ItemGrid(other).GetFocusRow(), 1);
    EXPECT_EQ(ItemGrid(other).GetRowCount(), items + 3);
    Calculate();
    ExpectItemCopies(home, 2, there, 1, 3);
    for (int j = 0; j < 3; ++j) {
        const xm& copy = *there.m_xms.GetAt(1 + j);
        const xm& source = *home.m_xms.GetAt(2 + j);
        EXPECT_EQ(copy.m_arrDe.GetSize(), source.m_arrDe.GetSize()) << j;
        EXPECT_EQ(copy.m_xms.GetSize(), source.m_xms.GetSize()) << j;
        EXPECT_NE(TreeOf(other)->FindRecordNode(&copy), nullptr) << j;
    }
    EXPECT_EQ(there.m_xms.GetAt(2)->m_totals.m_nTotal, 3397279);
    for (const auto& records : own)
        ExpectTotalsKept(records);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// Records copied keep the names of the tables they had when they were copied, even once that
// estimate is closed: pasted into an estimate without "塔材", the row's material table is cleared
// and the paste's message names it, as a drop's does.
TEST_F(MovedWorkTest, RecordsPastedAfterTheirEstimateClosedKeepTheirTablesByName) {
    for (int i = 0; i < other->m_arrClb.GetSize(); ++i)
        if (other->m_arrClb[i]->m_strName == "塔材")
            other->m_arrClb[i]->m_strName = "铁塔材料";
    ClickNode(doc, doc->m_arrZxm[0]);
    ClickNode(other, other->m_arrZxm[1]);
    const CString feeTable = NameOfId(doc->m_arrQfb, doc->m_arrZxm[0]->m_xms.GetAt(3)->m_nQfbId);
    CopyRows(ItemGrid(doc), "#", 3, 3);
    doc->OnCloseDocument();
    doc = nullptr;
    driver.Pump();
    main->MDIActivate(FrameOf(other));
    driver.Pump();
    zxm& there = *other->m_arrZxm[1];
    const int items = there.m_xms.GetSize();
    PasteOnto(ItemGrid(other), "名称", items - 1);
    ASSERT_EQ(there.m_xms.GetSize(), items + 1);
    const xm& copy = *there.m_xms.GetAt(items);
    EXPECT_EQ(copy.m_strName, CString("杆塔工程(复制)"));
    EXPECT_EQ(NameOfId(other->m_arrQfb, copy.m_nQfbId), feeTable);
    EXPECT_EQ(copy.m_nClbId, kNoTableLink);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，计算时不再计入，"
              "请重新选择：\n装材表“塔材”：项目“杆塔工程(复制)”");
}

// Rows of the summary copied by their numbers and pasted into the other estimate's summary: the
// sub-projects arrive whole after the focused row, with their figures.
TEST_F(MovedWorkTest, SubProjectRowsCopiedAndPastedIntoAnotherEstimateArriveWhole) {
    ClickBudgetList(doc);
    ClickBudgetList(other);
    const int subProjects = other->m_arrZxm.GetSize();
    CopyRows(SummaryGrid(doc), "#", 0, 1);
    PasteOnto(SummaryGrid(other), "名称", 0);
    ASSERT_EQ(other->m_arrZxm.GetSize(), subProjects + 2);
    Calculate();
    ExpectSubProjectCopies(1, 2);
    ExpectEveryTotalKept();
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// Whole rows copied by their numbers and pasted (Ctrl+V) into the summary and into a sub-project's
// "子项目" grid of the same estimate: Ctrl+Z right after takes the paste back as one step, the
// rows, their nodes and the 序号 as before and, after "计算", every figure as before. After another
// edit the paste stays and the user is told why.
TEST_F(MovedWorkTest, WholeRowsPastedAreTakenBackAsOneStep) {
    struct Listed {
        std::vector<int> ids;
        std::vector<std::string> codes;
        bool operator==(const Listed&) const = default;
    };
    auto subProjects = [this] {
        Listed listed;
        for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i) {
            listed.ids.push_back(doc->m_arrZxm[i]->m_nId);
            listed.codes.push_back(doc->m_arrZxm[i]->m_strSeq.str());
        }
        return listed;
    };
    auto items = [this] {
        Listed listed;
        const xms& list = doc->m_arrZxm[0]->m_xms;
        for (int i = 0; i < list.GetSize(); ++i) {
            listed.ids.push_back(list.GetAt(i)->m_nId);
            listed.codes.push_back(list.GetAt(i)->m_strSeq.str());
        }
        return listed;
    };
    auto pressCtrlZ = [this] {
        driver.Advance(1000);
        driver.Press('Z', ui::TestDriver::Ctrl);
        driver.Pump();
    };
    Calculate();
    const std::map<const CObject*, int> totals = Totals(*doc);
    const size_t told = driver.MessageBoxes().size();

    ClickBudgetList(doc);
    const Listed summary = subProjects();
    const size_t nodes = TreeOf(doc)->GetTreeCtrl().GetCount();
    CopyRows(SummaryGrid(doc), "#", 0, 1);
    PasteOnto(SummaryGrid(doc), "名称", 1);
    ASSERT_EQ(doc->m_arrZxm.GetSize(), int(summary.ids.size()) + 2);
    pressCtrlZ();
    EXPECT_EQ(subProjects(), summary);
    EXPECT_EQ(SummaryGrid(doc).GetRowCount(), int(summary.ids.size()));
    EXPECT_EQ(TreeOf(doc)->GetTreeCtrl().GetCount(), nodes);
    EXPECT_EQ(driver.MessageBoxes().size(), told) << "nothing to say";

    ClickNode(doc, doc->m_arrZxm[0]);
    const Listed before = items();
    CopyRows(ItemGrid(doc), "#", 2, 3);
    PasteOnto(ItemGrid(doc), "名称", 0);
    ASSERT_EQ(doc->m_arrZxm[0]->m_xms.GetSize(), int(before.ids.size()) + 2);
    pressCtrlZ();
    EXPECT_EQ(items(), before);
    EXPECT_EQ(ItemGrid(doc).GetRowCount(), int(before.ids.size()));
    EXPECT_EQ(TreeOf(doc)->GetTreeCtrl().GetCount(), nodes);
    EXPECT_EQ(driver.MessageBoxes().size(), told);
    Calculate();
    EXPECT_EQ(Totals(*doc), totals);

    // Pasted, then another edit: the paste stays and Ctrl+Z says why.
    PasteOnto(ItemGrid(doc), "名称", 0);
    ASSERT_EQ(doc->m_arrZxm[0]->m_xms.GetSize(), int(before.ids.size()) + 2);
    driver.Advance(1000);
    driver.Click(ItemGrid(doc).m_hWnd, GridCellPoint(ItemGrid(doc), "序号", 0));
    driver.Type("x1");
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_EQ(doc->m_arrZxm[0]->m_xms.GetAt(0)->m_strSeq, "x1");
    pressCtrlZ();
    EXPECT_EQ(doc->m_arrZxm[0]->m_xms.GetSize(), int(before.ids.size()) + 2);
    ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "粘贴之后预算又有了别的修改，那次粘贴已不能撤消。");
}

} // namespace movedworktest
