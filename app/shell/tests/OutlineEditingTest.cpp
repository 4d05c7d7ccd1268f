// Editing the estimate's outline in the child frame on the sample estimate, through the test
// driver and the frame's real tree: the item list of a sub-project and of an item, and the
// nodes it keeps in step.
#include "ShellTestSupport.h"

#include "app/common/NodeLook.h"
#include "app/model/SystemData.h"
#include "app/shell/ChildFrameIds.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/base/Paths.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace nav;
using namespace shelltest;

namespace {

class OutlineEditingTest : public SampleEstimateTest {
protected:
    CTreeCtrl& Nodes(CLombDoc* of) { return TreeOf(of)->GetTreeCtrl(); }
    HTREEITEM NodeOf(CLombDoc* of, const CObject* record) {
        return TreeOf(of)->FindRecordNode(record);
    }
    // Clicks the record's node in the tree, as the user selects it.
    void ClickNode(CLombDoc* of, const CObject* record) {
        HTREEITEM node = NodeOf(of, record);
        ASSERT_NE(node, nullptr);
        Nodes(of).EnsureVisible(node);
        driver.Pump();
        RECT rect{};
        Nodes(of).GetItemRect(node, &rect, TRUE);
        driver.Click(TreeOf(of)->m_hWnd,
                     POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    // The captions of the node's children, and those the list's records give, in order.
    std::vector<std::string> ChildCaptions(CLombDoc* of, HTREEITEM node) {
        std::vector<std::string> captions;
        for (HTREEITEM child = Nodes(of).GetChildItem(node); child;
             child = Nodes(of).GetNextSiblingItem(child))
            captions.push_back(Nodes(of).GetItemText(child).str());
        return captions;
    }
    static std::vector<std::string> Captions(const xms& items) {
        std::vector<std::string> captions;
        for (int i = 0; i < items.GetSize(); ++i)
            captions.push_back(ItemCaption(*items.GetAt(i)).str());
        return captions;
    }
    // The outline below the node as "caption (image)" lines, indented by level, and the same
    // as the document's records have it.
    std::string NodeOutline(CLombDoc* of, HTREEITEM node, int level = 0) {
        std::string text;
        for (HTREEITEM child = Nodes(of).GetChildItem(node); child;
             child = Nodes(of).GetNextSiblingItem(child)) {
            int image = 0, selected = 0;
            Nodes(of).GetItemImage(child, image, selected);
            text += std::string(2 * level, ' ') + Nodes(of).GetItemText(child).str() + " (" +
                    std::to_string(image) + ")\n" + NodeOutline(of, child, level + 1);
        }
        return text;
    }
    static std::string RecordOutline(const xms& items, int level) {
        std::string text;
        for (int i = 0; i < items.GetSize(); ++i) {
            const xm& item = *items.GetAt(i);
            text += std::string(2 * level, ' ') + ItemCaption(item).str() + " (" +
                    std::to_string(ItemImage(item)) + ")\n" + RecordOutline(item.m_xms, level + 1);
        }
        return text;
    }
    static std::string RecordOutline(const CLombDoc& of) {
        std::string text;
        for (int k = 0; k < of.m_arrZxm.GetSize(); ++k) {
            const zxm& subProject = *of.m_arrZxm[k];
            text += SubProjectCaption(subProject).str() + " (" +
                    std::to_string(SubProjectImage(subProject)) + ")\n" +
                    RecordOutline(subProject.m_xms, 1);
        }
        return text;
    }
    // The item list of the data view.
    XmListPage& ItemList(CLombDoc* of) {
        CView* view = FrameOf(of)->GetDataView();
        if (auto* subProjectView = dynamic_cast<ZxmPropertyView*>(view))
            return subProjectView->m_xmListPage;
        return dynamic_cast<XmPropertyView&>(*view).m_xmListPage;
    }
    int Column(CLombDoc* of, const char* field) {
        CVirtualGridCtrl& grid = ItemList(of).m_grid;
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == field)
                return c;
        ADD_FAILURE() << field;
        return 0;
    }
    void FocusListRow(CLombDoc* of, int row) {
        ItemList(of).m_grid.SetFocusCell(CGridCoord(Column(of, "名称"), row));
        driver.Pump();
    }
    void TypeListCell(CLombDoc* of, int row, const char* field, const char* text) {
        CVirtualGridCtrl& grid = ItemList(of).m_grid;
        grid.SetFocusCell(CGridCoord(Column(of, field), row));
        SetFocus(grid.GetSafeHwnd());
        driver.Type(text);
        ASSERT_TRUE(grid.IsEditing()) << field;
        driver.Press(VK_RETURN);
        driver.Pump();
    }
    void MDIActivate(CLombDoc* of) {
        main->MDIActivate(FrameOf(of));
        driver.Pump();
    }
    ZbBrowForm& Summary(CLombDoc* of) {
        return dynamic_cast<ZbBrowForm&>(*FrameOf(of)->GetDataView());
    }
    void ClickBudgetList(CLombDoc* of) {
        HTreeView& tree = *TreeOf(of);
        tree.GetTreeCtrl().EnsureVisible(tree.m_hBudgetList);
        driver.Pump();
        RECT rect{};
        tree.GetTreeCtrl().GetItemRect(tree.m_hBudgetList, &rect, TRUE);
        driver.Click(tree.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    // A record command from the main window's menu, which the active data view receives.
    void MenuCommand(UINT id) {
        main->SendMessage(WM_COMMAND, id);
        driver.Pump();
    }
};

// A node made by the list reads as the tree's own rule has it, and retyping the name unchanged
// leaves it as it was: the "[∑]" marker follows the formula, not the formula-calculation flag.
TEST_F(OutlineEditingTest, ACopiedItemsNodeReadsTheSameBeforeAndAfterItsNameIsRetyped) {
    zxm& subProject = *doc->m_arrZxm[0];
    xm& source = *subProject.m_xms.GetAt(0);
    source.m_strFormula = "1+1";
    source.m_bFormula = 0;
    FrameOf(doc)->RetitleNode(&source);
    ClickNode(doc, &subProject);
    ASSERT_EQ(&ItemList(doc), &dynamic_cast<ZxmPropertyView*>(FrameOf(doc)->GetDataView())->m_xmListPage);
    FocusListRow(doc, 0);
    MenuCommand(ID_REC_COPY);
    ASSERT_EQ(subProject.m_xms.GetSize(), 7);
    const xm& copy = *subProject.m_xms.GetAt(1);
    HTREEITEM node = NodeOf(doc, &copy);
    ASSERT_NE(node, nullptr);
    const std::string made = Nodes(doc).GetItemText(node).str();
    EXPECT_EQ(made, ItemCaption(copy).str());
    EXPECT_NE(made.find("[∑]"), std::string::npos);
    TypeListCell(doc, 1, "名称", copy.m_strName.c_str());
    EXPECT_EQ(Nodes(doc).GetItemText(node).str(), made);
    EXPECT_EQ(ChildCaptions(doc, NodeOf(doc, &subProject)), Captions(subProject.m_xms));
}

// The summary node shows the summary with every sub-project; whatever the summary does, the
// budget list's nodes show the sub-projects with their items in the grid's order.
TEST_F(OutlineEditingTest, TheBudgetListFollowsTheSummaryGrid) {
    ClickBudgetList(doc);
    ZbBrowForm& summary = Summary(doc);
    EXPECT_EQ(summary.m_grid.GetRowCount(), doc->m_arrZxm.GetSize());
    HTREEITEM budgetList = TreeOf(doc)->m_hBudgetList;
    ASSERT_EQ(NodeOutline(doc, budgetList), RecordOutline(*doc));
    auto focus = [&](int row) {
        summary.m_grid.SetFocusCell(CGridCoord(2, row));
        driver.Pump();
    };
    const struct {
        const char* name;
        int row;
        UINT command;
    } steps[] = {
        {"insert before", 1, ID_REC_INSERT_BEFORE}, {"copy", 0, ID_REC_COPY},
        {"move down", 1, ID_REC_MOVEDOWN},         {"move up", 4, ID_REC_MOVEUP},
        {"insert after", 7, ID_REC_INSERT_AFTER},   {"delete", 2, ID_REC_DELETE},
        {"new", 0, ID_REC_APPEND},
    };
    for (const auto& s : steps) {
        focus(s.row);
        doc->SetModifiedFlag(FALSE);
        if (s.command == ID_REC_DELETE)
            driver.AnswerMessageBox(IDOK);
        MenuCommand(s.command);
        EXPECT_TRUE(doc->IsModified()) << s.name;
        EXPECT_EQ(summary.m_grid.GetRowCount(), doc->m_arrZxm.GetSize()) << s.name;
        EXPECT_EQ(NodeOutline(doc, budgetList), RecordOutline(*doc)) << s.name;
    }
    // Excluding a sub-project in the grid switches its node's image.
    int excludedColumn = 0;
    for (int c = 0; c < summary.m_grid.GetColumns()->GetCount(); ++c)
        if (summary.m_grid.GetColumn(c)->GetFieldName() == "不计算")
            excludedColumn = c;
    summary.m_grid.SetFocusCell(CGridCoord(excludedColumn, 3));
    SetFocus(summary.m_grid.GetSafeHwnd());
    driver.Press(VK_SPACE);
    EXPECT_EQ(doc->m_arrZxm[3]->m_bExcluded, 1);
    EXPECT_EQ(NodeOutline(doc, budgetList), RecordOutline(*doc));
}

// 维护→复制 of one sub-project, again and again: each copy takes a name no record holds, as
// copies dragged or pasted in do, and its node reads so.
TEST_F(OutlineEditingTest, RepeatedCopiesOfASubProjectEachTakeANameOfTheirOwn) {
    ClickBudgetList(doc);
    ZbBrowForm& summary = Summary(doc);
    const CString name = doc->m_arrZxm[0]->m_strName;
    for (int i = 0; i < 3; ++i) {
        summary.m_grid.SetFocusCell(CGridCoord(2, 0));
        driver.Pump();
        MenuCommand(ID_REC_COPY);
    }
    ASSERT_GE(doc->m_arrZxm.GetSize(), 4);
    // Each copy goes right below the source: the latest first.
    EXPECT_EQ(doc->m_arrZxm[1]->m_strName, name + "(复制3)");
    EXPECT_EQ(doc->m_arrZxm[2]->m_strName, name + "(复制2)");
    EXPECT_EQ(doc->m_arrZxm[3]->m_strName, name + "(复制)");
    EXPECT_EQ(NodeOutline(doc, TreeOf(doc)->m_hBudgetList), RecordOutline(*doc));
}

// On a sub-project and on an item with sub-items, the item list's commands keep the nodes in the
// list's order, and on the item the quota-row tab is open exactly while it has no sub-items.
TEST_F(OutlineEditingTest, TheItemListKeepsTheNodesAndTheQuotaRowTabInStep) {
    zxm& subProject = *doc->m_arrZxm[1];
    ClickNode(doc, &subProject);
    HTREEITEM subProjectNode = NodeOf(doc, &subProject);
    const struct {
        const char* name;
        int row;
        UINT command;
    } steps[] = {
        {"new", 0, ID_REC_APPEND},          {"insert before", 0, ID_REC_INSERT_BEFORE},
        {"copy", 1, ID_REC_COPY},           {"move down", 0, ID_REC_MOVEDOWN},
        {"insert after", 5, ID_REC_INSERT_AFTER}, {"delete", 2, ID_REC_DELETE},
    };
    for (const auto& step : steps) {
        FocusListRow(doc, step.row);
        if (step.command == ID_REC_DELETE)
            driver.AnswerMessageBox(IDOK);
        MenuCommand(step.command);
        EXPECT_EQ(NodeOutline(doc, subProjectNode), RecordOutline(subProject.m_xms, 0))
            << step.name;
        EXPECT_EQ(ItemList(doc).m_grid.GetRowCount(), subProject.m_xms.GetSize()) << step.name;
    }

    // An item with sub-items: its list, and the quota-row tab as they come and go.
    xm& parent = *doc->m_arrZxm[0]->m_xms.GetAt(4);
    ASSERT_EQ(parent.m_xms.GetSize(), 3);
    ClickNode(doc, &parent);
    auto* itemView = dynamic_cast<XmPropertyView*>(FrameOf(doc)->GetDataView());
    ASSERT_NE(itemView, nullptr);
    EXPECT_EQ(itemView->GetActiveIndex(), kXmSubItemTab);
    CPropertyTabCtrl& tabs = itemView->GetTabControl();
    EXPECT_FALSE(tabs.IsTabEnabled(kXmQuotaRowTab));
    driver.AnswerMessageBox(IDOK);
    MenuCommand(ID_REC_CLEAR);
    EXPECT_EQ(parent.m_xms.GetSize(), 0);
    EXPECT_TRUE(tabs.IsTabEnabled(kXmQuotaRowTab));
    EXPECT_EQ(Nodes(doc).GetChildItem(NodeOf(doc, &parent)), nullptr);
    MenuCommand(ID_REC_APPEND);
    EXPECT_FALSE(tabs.IsTabEnabled(kXmQuotaRowTab));
    EXPECT_EQ(NodeOutline(doc, NodeOf(doc, &parent)), RecordOutline(parent.m_xms, 0));
    EXPECT_EQ(NodeOutline(doc, TreeOf(doc)->m_hBudgetList), RecordOutline(*doc));
}

// Lines pasted from the last row on make their items, each with its node in the list's order and
// its caption; the row pasted over shows its new name in its node; a refused line makes neither.
// The summary's sub-projects alike.
TEST_F(OutlineEditingTest, APasteThatMakesRowsKeepsTheNodesInStep) {
    zxm& subProject = *doc->m_arrZxm[1];
    ClickNode(doc, &subProject);
    const int before = subProject.m_xms.GetSize();
    FocusListRow(doc, before - 1);
    SetFocus(ItemList(doc).m_grid.GetSafeHwnd());
    const size_t told = driver.MessageBoxes().size();
    ui::SetClipboardText(nullptr, "改过的名\n新甲\n新乙\t没有的类别\n新丙\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    ASSERT_EQ(subProject.m_xms.GetSize(), before + 2);
    EXPECT_EQ(subProject.m_xms.GetAt(before - 1)->m_strName, "改过的名");
    EXPECT_EQ(subProject.m_xms.GetAt(before + 1)->m_strName, "新丙");
    EXPECT_EQ(NodeOutline(doc, NodeOf(doc, &subProject)), RecordOutline(subProject.m_xms, 0));
    EXPECT_EQ(driver.MessageBoxes().size(), told + 1);

    ClickBudgetList(doc);
    ZbBrowForm& summary = Summary(doc);
    const int subProjects = doc->m_arrZxm.GetSize();
    summary.m_grid.SetFocusCell(CGridCoord(2, subProjects - 1));
    SetFocus(summary.m_grid.GetSafeHwnd());
    ui::SetClipboardText(nullptr, "总计\n新子项目甲\n新子项目乙\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    ASSERT_EQ(doc->m_arrZxm.GetSize(), subProjects + 2);
    EXPECT_EQ(NodeOutline(doc, TreeOf(doc)->m_hBudgetList), RecordOutline(*doc));
}

// Where an item list's 序号 number the items by their places (the body's 1 to 6), every edit
// numbers them so again, in the grid and in the nodes: a row copied by its number and pasted after
// the last, a new item from the "维护" menu, a move, lines pasted past the last row and taken back
// with Ctrl+Z, and a deletion.
TEST_F(OutlineEditingTest, ItemCodesFollowTheirPlaces) {
    zxm& subProject = *doc->m_arrZxm[0];
    ClickNode(doc, &subProject);
    CVirtualGridCtrl& grid = ItemList(doc).m_grid;
    auto shown = [&] {
        std::vector<std::string> codes;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            codes.push_back(grid.CellText(CGridCoord(Column(doc, "序号"), row)).str() + " " +
                            grid.CellText(CGridCoord(Column(doc, "名称"), row)).str());
        return codes;
    };
    auto expectShown = [&](const char* step, const std::vector<std::string>& codes) {
        SCOPED_TRACE(step);
        EXPECT_EQ(shown(), codes);
        EXPECT_EQ(NodeOutline(doc, NodeOf(doc, &subProject)), RecordOutline(subProject.m_xms, 0));
    };
    expectShown("as shipped", {"1 工地运输", "2 土石方工程", "3 基础工程", "4 杆塔工程", "5 架线工程",
                               "6 附件安装工程"});

    driver.Advance(1000);
    driver.Click(grid.m_hWnd, GridCellPoint(grid, "#", 3));
    driver.Press('C', ui::TestDriver::Ctrl);
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, GridCellPoint(grid, "名称", 5));
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    expectShown("pasted after the last", {"1 工地运输", "2 土石方工程", "3 基础工程", "4 杆塔工程",
                                          "5 架线工程", "6 附件安装工程", "7 杆塔工程(复制)"});

    MenuCommand(ID_REC_APPEND);
    FocusListRow(doc, 0);
    MenuCommand(ID_REC_MOVEDOWN);
    const std::vector<std::string> moved = {"1 土石方工程", "2 工地运输", "3 基础工程",
                                            "4 杆塔工程", "5 架线工程", "6 附件安装工程",
                                            "7 杆塔工程(复制)", "8 新建单位工程"};
    expectShown("a new one, and the first moved down", moved);

    FocusListRow(doc, 7);
    SetFocus(grid.GetSafeHwnd());
    ui::SetClipboardText(nullptr, "新建单位工程\n新甲\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    std::vector<std::string> pasted = moved;
    pasted.push_back("9 新甲");
    expectShown("lines pasted past the last row", pasted);
    driver.Press('Z', ui::TestDriver::Ctrl);
    driver.Pump();
    expectShown("the paste taken back", moved);

    FocusListRow(doc, 0);
    driver.AnswerMessageBox(IDOK);
    MenuCommand(ID_REC_DELETE);
    expectShown("the first deleted", {"1 工地运输", "2 基础工程", "3 杆塔工程", "4 架线工程",
                                      "5 附件安装工程", "6 杆塔工程(复制)", "7 新建单位工程"});
}

// The item last shown, deleted from its sub-project's list: the document lets go of it, and
// every record command afterwards works on what is there.
TEST_F(OutlineEditingTest, TheShownItemDeletedFromTheListThenEveryRecordCommand) {
    zxm& subProject = *doc->m_arrZxm[0];
    xm* shown = subProject.m_xms.GetAt(0);
    ASSERT_GT(shown->m_arrDe.GetSize(), 0);
    ClickNode(doc, shown);
    ASSERT_EQ(doc->m_pCurXm, shown);
    Command(doc, ID_VIEW_QUOTA_EDITOR);
    ASSERT_NE(doc->m_pCurDe, nullptr);
    ClickNode(doc, &subProject);
    FocusListRow(doc, 0);
    driver.AnswerMessageBox(IDOK);
    MenuCommand(ID_REC_DELETE);
    EXPECT_EQ(doc->m_pCurXm, nullptr);
    EXPECT_EQ(doc->m_pCurDe, nullptr);
    EXPECT_EQ(NodeOf(doc, shown), nullptr);

    for (UINT command : {ID_REC_FIRST, ID_REC_NEXT, ID_REC_LAST, ID_REC_PREV, ID_REC_MOVEUP,
                         ID_REC_MOVEDOWN, ID_REC_INSERT_BEFORE, ID_REC_INSERT_AFTER,
                         ID_REC_APPEND, ID_REC_COPY, ID_REC_DELETE, ID_REC_CLEAR}) {
        if (command == ID_REC_DELETE || command == ID_REC_CLEAR)
            driver.AnswerMessageBox(IDOK);
        MenuCommand(command);
        EXPECT_EQ(NodeOutline(doc, NodeOf(doc, &subProject)), RecordOutline(subProject.m_xms, 0))
            << command;
    }
    EXPECT_EQ(subProject.m_xms.GetSize(), 0);
    MenuCommand(ID_REC_APPEND);
    ClickNode(doc, subProject.m_xms.GetAt(0));
    auto* itemView = dynamic_cast<XmPropertyView*>(FrameOf(doc)->GetDataView());
    ASSERT_NE(itemView, nullptr);
    EXPECT_EQ(itemView->m_xmPage.m_pItem, subProject.m_xms.GetAt(0));
}

// A formula typed over one too long for its cell (the title tip shows it whole, and the click
// that starts the edit lands on the tip) and ended with Enter or Tab: the next click, on a node of
// the tree, acts at once. Both outline grids: the summary and a sub-project's item list.
TEST_F(OutlineEditingTest, TheFirstClickAfterAFormulaIsTypedActs) {
    zxm& subProject = *doc->m_arrZxm[0];
    subProject.m_xms.GetAt(1)->m_strFormula = "(架空线路本体工程+辅助设施工程+其他费用)*0.02";
    const struct {
        const char* list;
        std::function<CVirtualGridCtrl&()> show;
        int row;
        UINT key;
        std::function<CString()> stored;
    } cases[] = {
        {"summary",
         [&]() -> CVirtualGridCtrl& {
             ClickBudgetList(doc);
             return Summary(doc).m_grid;
         },
         4, VK_RETURN, [&] { return doc->m_arrZxm[4]->m_strFormula; }},
        {"item list",
         [&]() -> CVirtualGridCtrl& {
             ClickNode(doc, &subProject);
             return ItemList(doc).m_grid;
         },
         1, VK_TAB, [&] { return subProject.m_xms.GetAt(1)->m_strFormula; }},
    };
    const char* typed = "(架空线路本体工程+辅助设施工程+其他费用)*0.04";
    for (const auto& each : cases) {
        SCOPED_TRACE(each.list);
        CVirtualGridCtrl& grid = each.show();
        int col = 0;
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == "公式")
                col = c;
        const RECT rect = grid.GetCellRect(CGridCoord(col, each.row));
        const POINT cell{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        driver.MouseMove(grid.m_hWnd, cell);
        driver.Click(grid.m_hWnd, cell);
        driver.Type(typed);
        driver.Press(each.key);
        ASSERT_EQ(each.stored(), typed);
        // The first click after the edit shows another sub-project.
        ClickNode(doc, doc->m_arrZxm[2]);
        EXPECT_EQ(FrameOf(doc)->GetDataViewKind(), NodeView::ZxmProperty);
        EXPECT_EQ(doc->m_pCurZxm, doc->m_arrZxm[2]);
    }
}

// Two sub-projects dragged from one estimate's summary to another's: copies with new ids in the
// target, under names of their own there, whose budget list follows; the source keeps them.
TEST_F(OutlineEditingTest, TwoSubProjectsDraggedBetweenTwoEstimatesAreCopied) {
    CLombDoc* other = OpenSampleCopyBeside();
    ASSERT_NE(other, nullptr);
    for (CLombDoc* each : {doc, other}) {
        MDIActivate(each);
        ClickBudgetList(each);
        ASSERT_NE(dynamic_cast<ZbBrowForm*>(FrameOf(each)->GetDataView()), nullptr);
    }
    auto cellPoint = [&](CLombDoc* of, const char* field, int row) {
        return GridCellPoint(Summary(of).m_grid, field, row);
    };
    const std::string sourceOutline = RecordOutline(*doc);
    const int before = other->m_arrZxm.GetSize();
    const int nextId = other->m_nNextZxmId;
    other->SetModifiedFlag(FALSE);

    CVirtualGridCtrl& from = Summary(doc).m_grid;
    driver.Advance(1000);
    driver.Click(from.m_hWnd, cellPoint(doc, "#", 1));
    driver.KeyDown(VK_SHIFT);
    driver.Click(from.m_hWnd, cellPoint(doc, "#", 2));
    driver.KeyUp(VK_SHIFT);
    driver.Advance(1000);
    driver.Drag(from.m_hWnd, cellPoint(doc, "名称", 2), Summary(other).m_grid.m_hWnd,
                cellPoint(other, "名称", 0));
    driver.Pump();

    ASSERT_EQ(other->m_arrZxm.GetSize(), before + 2);
    EXPECT_EQ(other->m_arrZxm[0]->m_strName, doc->m_arrZxm[1]->m_strName + "(复制)");
    EXPECT_EQ(other->m_arrZxm[1]->m_strName, doc->m_arrZxm[2]->m_strName + "(复制)");
    EXPECT_EQ(other->m_arrZxm[0]->m_nId, nextId);
    EXPECT_EQ(other->m_arrZxm[1]->m_nId, nextId + 1);
    EXPECT_TRUE(other->IsModified());
    EXPECT_EQ(Summary(other).m_grid.GetRowCount(), before + 2);
    EXPECT_EQ(NodeOutline(other, TreeOf(other)->m_hBudgetList), RecordOutline(*other));
    EXPECT_EQ(RecordOutline(*doc), sourceOutline);
    EXPECT_EQ(NodeOutline(doc, TreeOf(doc)->m_hBudgetList), sourceOutline);

    app.CloseAllDocuments(TRUE);
}

} // namespace
