// Editing the estimate's outline in the child frame on the sample estimate, through the test
// driver and the frame's real tree: the item list of a sub-project and of an item, and the
// nodes it keeps in step.
#include "ShellTestSupport.h"

#include "app/common/NodeLook.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/base/Paths.h"
#include "platform/ui/Keys.h"

#include <string>
#include <vector>

using namespace nav;
using namespace shelltest;

namespace {

class OutlineEditingTest : public ShellTest {
protected:
    void SetUp() override {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        ShellTest::SetUp();
        doc = OpenSample();
        ASSERT_NE(doc, nullptr);
        main->MDIMaximize(FrameOf(doc));
        driver.Pump();
    }
    void TearDown() override {
        ShellTest::TearDown();
        ClearSystemData();
    }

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
    // A record command from the main window's menu, which the active data view receives.
    void MenuCommand(UINT id) {
        main->SendMessage(WM_COMMAND, id);
        driver.Pump();
    }

    CLombDoc* doc = nullptr;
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

} // namespace
