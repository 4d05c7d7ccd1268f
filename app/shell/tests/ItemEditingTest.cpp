// Editing a project item of the sample estimate as a user does, by clicks and keys through the
// test driver: a quantity formula typed into the quota-row grid with the quota editor shown,
// the quota editor toggled from the main window, quota rows dragged from one estimate's grid to
// another's, and a material table chosen on the item page shown below the item.

#include "ShellTestSupport.h"
#include "TreeClickSupport.h"

#include "app/model/SystemData.h"
#include "app/shell/ChildFrameIds.h"
#include "app/views/DeRowRules.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/base/Paths.h"
#include "platform/ui/Keys.h"

#include <filesystem>
#include <string>

using namespace nav;
using namespace shelltest;

namespace {

class ItemEditingTest : public SampleEstimateTest {
protected:
    // The first leaf item with quota rows, its node clicked in the tree.
    xm* ClickLeafItemWithRows(CLombDoc* of) {
        xm* item = shelltest::ClickLeafItemWithRows(driver, *TreeOf(of));
        EXPECT_NE(item, nullptr);
        return item;
    }
    static XmPropertyView* ItemView(CLombDoc* of) {
        return dynamic_cast<XmPropertyView*>(FrameOf(of)->GetDataView());
    }
    static CVirtualGridCtrl& Grid(CLombDoc* of) { return ItemView(of)->m_deRowsPage.m_grid; }
    static int Column(CLombDoc* of, const char* field) {
        CVirtualGridCtrl& grid = Grid(of);
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == field)
                return c;
        ADD_FAILURE() << field;
        return 0;
    }
    static POINT CellPoint(CLombDoc* of, const char* field, int row) {
        CVirtualGridCtrl& grid = Grid(of);
        const CGridCoord cell(Column(of, field), row);
        const RECT rect = grid.GetCellRect(cell);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static std::string Cell(CLombDoc* of, const char* field, int row) {
        return Grid(of).CellText(CGridCoord(Column(of, field), row)).str();
    }
    // The first leaf item with quota rows of this estimate and of a copy of it opened beside it,
    // each shown by a click on its node; the copy, or null when either item cannot be shown.
    CLombDoc* ClickItemsOfTwoEstimates(xm*& from, xm*& to) {
        CLombDoc* other = OpenSampleCopyBeside();
        if (!other)
            return nullptr;
        from = ClickLeafItemWithRows(doc);
        to = ClickLeafItemWithRows(other);
        return from && to ? other : nullptr;
    }
    std::string PaneValue(const char* caption) {
        CXTPPropertyGridItem* item = FrameOf(doc)->GetQuotaEditor().FindItem(caption);
        return item ? item->GetValue().str() : "(none)";
    }
};

// The quantity and the amounts follow a formula typed into its cell, in the grid and in the
// quota editor.
TEST_F(ItemEditingTest, AFormulaTypedInTheGridShowsItsQuantityAndTotalsInGridAndEditor) {
    xm* item = ClickLeafItemWithRows(doc);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(doc->m_pCurXm, item);
    ASSERT_NE(ItemView(doc), nullptr);
    ASSERT_EQ(ItemView(doc)->GetActiveIndex(), kXmQuotaRowTab);
    Command(doc, ID_VIEW_QUOTA_EDITOR);
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "公式", 1));
    EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[1]);
    EXPECT_EQ(PaneValue("定额号"), item->m_arrDe[1]->m_strQuotaNo.str());
    doc->SetModifiedFlag(FALSE);
    driver.Type("3*4.5");
    driver.Press(VK_RETURN);
    driver.Pump();

    const de& row = *item->m_arrDe[1];
    EXPECT_EQ(row.m_strQuantityFormula, CString("3*4.5"));
    EXPECT_FLOAT_EQ(row.m_fQuantity, 13.5f);
    EXPECT_TRUE(doc->IsModified());
    CString total;
    total.Format("%d", row.GetDirectCost());
    EXPECT_EQ(Cell(doc, "数量", 1), "13.500");
    EXPECT_EQ(PaneValue("数量"), "13.500");
    EXPECT_EQ(PaneValue("计算公式"), "3*4.5");
    EXPECT_EQ(Cell(doc, "合计", 1), total.str());
    EXPECT_EQ(PaneValue("合计"), total.str());

    // A formula that does not compute is refused where it is typed.
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "公式", 1));
    driver.Type("3*");
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(row.m_strQuantityFormula, CString("3*4.5"));
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_NE(driver.MessageBoxes().back().text.find("计算公式有误"), std::string::npos);
}

// The quantity is its formula's result: typing on its cell changes nothing and says where a
// quantity is typed; the grid keeps the keyboard.
TEST_F(ItemEditingTest, TypingOnTheQuantitySaysItComesFromTheFormula) {
    xm* item = ClickLeafItemWithRows(doc);
    ASSERT_NE(item, nullptr);
    const float quantity = item->m_arrDe[1]->m_fQuantity;
    doc->SetModifiedFlag(FALSE);
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "数量", 1));
    const size_t before = driver.MessageBoxes().size();
    driver.Type("77");
    driver.Pump();
    ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "“数量”由“计算公式”算出，不能直接输入：请在“计算公式”一栏输入数量或它的算式，"
              "如 12 或 3*4.5。");
    EXPECT_FLOAT_EQ(item->m_arrDe[1]->m_fQuantity, quantity);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(::GetFocus(), Grid(doc).m_hWnd);
}

// Command 32875 from the main window shows the quota editor and closes it again.
TEST_F(ItemEditingTest, TheQuotaEditorCommandTogglesItsPane) {
    ASSERT_NE(ClickLeafItemWithRows(doc), nullptr);
    CXTPDockingPaneManager& panes = FrameOf(doc)->GetDockingPaneManager();
    ASSERT_TRUE(panes.IsPaneClosed(IDP_QUOTA_EDITOR));
    for (bool open : {true, false, true}) {
        main->SendMessage(WM_COMMAND, 32875);
        driver.Pump();
        EXPECT_EQ(!panes.IsPaneClosed(IDP_QUOTA_EDITOR), open);
        EXPECT_EQ(StateOf(doc, 32875).checked, open ? 1 : 0);
    }
    EXPECT_TRUE(IsWindowVisible(FrameOf(doc)->GetQuotaEditor().m_hWnd));
}

// Rows dragged from one estimate's grid to another's are copied there with new ids; the first
// estimate keeps its rows.
TEST_F(ItemEditingTest, RowsDraggedBetweenTwoEstimatesAreCopied) {
    xm* from = nullptr;
    xm* to = nullptr;
    CLombDoc* other = ClickItemsOfTwoEstimates(from, to);
    ASSERT_NE(other, nullptr);
    const int sourceRows = from->m_arrDe.GetSize();
    const int targetRows = to->m_arrDe.GetSize();
    const int nextId = other->m_nNextDeId;
    other->SetModifiedFlag(FALSE);

    // Rows 1 and 2 chosen by their numbers (Shift extends the choice), then dragged onto the
    // other grid's first row.
    driver.Advance(1000);
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "序号", 1));
    driver.KeyDown(VK_SHIFT);
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "序号", 2));
    driver.KeyUp(VK_SHIFT);
    driver.Advance(1000);
    driver.Drag(Grid(doc).m_hWnd, CellPoint(doc, "定额名称", 2), Grid(other).m_hWnd,
                CellPoint(other, "定额名称", 0));
    driver.Pump();

    ASSERT_EQ(to->m_arrDe.GetSize(), targetRows + 2);
    EXPECT_EQ(from->m_arrDe.GetSize(), sourceRows);
    EXPECT_EQ(to->m_arrDe[0]->m_strQuotaNo, from->m_arrDe[1]->m_strQuotaNo);
    EXPECT_EQ(to->m_arrDe[1]->m_strQuotaNo, from->m_arrDe[2]->m_strQuotaNo);
    EXPECT_EQ(to->m_arrDe[0]->m_nId, nextId);
    EXPECT_EQ(to->m_arrDe[1]->m_nId, nextId + 1);
    EXPECT_TRUE(other->IsModified());
    EXPECT_EQ(Grid(other).GetRowCount(), targetRows + 2);

    app.CloseAllDocuments(TRUE);
}

// A quota row copied by its number in one estimate and pasted onto row 7's number in another
// reads there as it did at home, every column but the number; nothing else of the target item
// changes, and the source estimate stays as it was.
TEST_F(ItemEditingTest, ARowCopiedByItsNumberPastesIntoTheSameColumnsOfAnotherEstimate) {
    xm* from = nullptr;
    xm* to = nullptr;
    CLombDoc* other = ClickItemsOfTwoEstimates(from, to);
    ASSERT_NE(other, nullptr);
    ASSERT_GE(to->m_arrDe.GetSize(), 7);
    from->m_arrDe[0]->m_strRemark = "甲方复核";
    from->m_arrDe[0]->m_strQuantityFormula = "2*12.4";
    auto rowTexts = [](CLombDoc* of, int row) {
        std::vector<std::string> texts;
        CVirtualGridCtrl& grid = Grid(of);
        for (int col = 0; col < grid.GetColumns()->GetCount(); ++col)
            if (grid.GetColumn(col)->GetFieldName() != "序号")
                texts.push_back(grid.CellText(CGridCoord(col, row)).str());
        return texts;
    };
    auto neighbours = [&] { // the rows around the target
        std::vector<std::string> texts = rowTexts(other, 5);
        for (const std::string& text : rowTexts(other, 7))
            texts.push_back(text);
        return texts;
    };
    const std::vector<std::string> others = neighbours();
    const std::vector<std::string> copied = rowTexts(doc, 0);
    doc->SetModifiedFlag(FALSE);
    other->SetModifiedFlag(FALSE);

    driver.Advance(1000);
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "序号", 0));
    driver.Press('C', ui::TestDriver::Ctrl);
    driver.Advance(1000);
    driver.Click(Grid(other).m_hWnd, CellPoint(other, "序号", 6));
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();

    EXPECT_EQ(rowTexts(other, 6), copied);
    EXPECT_EQ(Cell(other, "序号", 6), "7");
    EXPECT_EQ(to->m_arrDe[6]->m_strQuotaNo, from->m_arrDe[0]->m_strQuotaNo);
    EXPECT_EQ(to->m_arrDe[6]->m_strQuantityFormula, CString("2*12.4"));
    EXPECT_EQ(neighbours(), others);
    EXPECT_TRUE(other->IsModified());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(driver.MessageBoxes().empty());

    app.CloseAllDocuments(TRUE);
}

// A material table chosen on the item page shows below the item; the empty entry hides it.
TEST_F(ItemEditingTest, AMaterialTableChosenOnTheItemPageShowsBelowTheItem) {
    xm* item = ClickLeafItemWithRows(doc);
    ASSERT_NE(item, nullptr);
    ASSERT_GE(doc->m_arrClb.GetSize(), 2);
    CChildFrame& frame = *FrameOf(doc);
    if (!doc->m_pCurClb)
        driver.AnswerMessageBox(IDOK); // the item gets a table of its own first
    Command(doc, ID_VIEW_SIDE_MATERIAL);
    ASSERT_FALSE(frame.GetLowerSplit()->IsPaneHidden(1));
    ASSERT_EQ(frame.GetLowerView(), NodeView::Zcb);

    XmPropertyView& view = *ItemView(doc);
    CPropertyTabCtrl& tabs = view.GetTabControl();
    RECT tab{};
    tabs.GetItemRect(kXmItemTab, &tab);
    driver.Click(tabs.m_hWnd, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    ASSERT_EQ(view.GetActiveIndex(), kXmItemTab);
    CComboBox& tables = view.m_xmPage.m_materialTableBox;
    const int chosen = tables.GetCurSel() == 0 ? 1 : 0;
    driver.Click(tables.m_hWnd);
    driver.Press(VK_HOME);
    for (int i = 0; i < chosen; ++i)
        driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(doc->m_pCurClb, doc->m_arrClb[chosen]);
    EXPECT_EQ(item->m_nClbId, doc->m_arrClb[chosen]->m_nId);
    EXPECT_FALSE(frame.GetLowerSplit()->IsPaneHidden(1));
    EXPECT_EQ(frame.GetLowerView(), NodeView::Zcb);

    // The empty last entry: no table, nothing below the item.
    driver.Click(tables.m_hWnd);
    driver.Press(VK_END);
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(doc->m_pCurClb, nullptr);
    EXPECT_EQ(item->m_nClbId, 0);
    EXPECT_TRUE(frame.GetLowerSplit()->IsPaneHidden(1));
}

// A formula refused where it is typed: the message box shows and Enter closes it, and the keyboard
// is back on the grid (its editor ended with the box): digits edit the cell, Enter stores them and
// Down moves the focus row.
TEST_F(ItemEditingTest, TheGridKeepsTheKeyboardAfterARefusedFormula) {
    xm* item = ClickLeafItemWithRows(doc);
    ASSERT_NE(item, nullptr);
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "公式", 1));
    driver.Type("abc");
    driver.AnswerMessageBox(0); // shown, as a person sees it
    driver.WhenStalled([&] { driver.Press(VK_RETURN); });
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_NE(driver.MessageBoxes().back().text.find("计算公式有误"), std::string::npos);
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the box was shown";
    EXPECT_EQ(GetFocus(), Grid(doc).m_hWnd);

    driver.Type("5");
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(item->m_arrDe[1]->m_strQuantityFormula, CString("5"));
    EXPECT_FLOAT_EQ(item->m_arrDe[1]->m_fQuantity, 5.0f);
    const int row = Grid(doc).GetFocusCell().row;
    driver.Press(VK_DOWN);
    EXPECT_EQ(Grid(doc).GetFocusCell().row, row + 1);
}

// The user's manual promises Ctrl+Z and Alt+Backspace for undo: in a grid's cell editor they undo
// the typing (a second undo redoes it), and Alt+Backspace never arms the menu bar, so the next
// digits still edit a cell.
TEST_F(ItemEditingTest, UndoKeysUndoTheTypingInACellAndLeaveTheMenusAlone) {
    xm* item = ClickLeafItemWithRows(doc);
    ASSERT_NE(item, nullptr);
    const CString formula = item->m_arrDe[1]->m_strQuantityFormula;
    driver.Click(Grid(doc).m_hWnd, CellPoint(doc, "公式", 1));
    driver.Type("3*4");
    ASSERT_TRUE(Grid(doc).IsEditing());
    HWND editor = GetFocus();
    ASSERT_EQ(ui::GetWindowText(editor).str(), "3*4");
    using Driver = ui::TestDriver;
    const struct {
        const char* what;
        UINT key;
        int modifiers;
        const char* text;
    } presses[] = {{"Ctrl+Z undoes", 'Z', Driver::Ctrl, ""},
                   {"Alt+Backspace redoes", VK_BACK, Driver::Alt, "3*4"},
                   {"Alt+Backspace undoes", VK_BACK, Driver::Alt, ""}};
    for (const auto& press : presses) {
        driver.Press(press.key, press.modifiers);
        ASSERT_TRUE(Grid(doc).IsEditing()) << press.what;
        EXPECT_EQ(ui::GetWindowText(editor).str(), press.text) << press.what;
    }
    driver.Press(VK_ESCAPE);
    EXPECT_EQ(item->m_arrDe[1]->m_strQuantityFormula, formula);

    // On the grid itself (no editor) Alt+Backspace does nothing, and the menu bar stays unarmed.
    driver.Press(VK_BACK, Driver::Alt);
    driver.Type("7");
    EXPECT_TRUE(Grid(doc).IsEditing());
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(item->m_arrDe[1]->m_strQuantityFormula, CString("7"));
}

} // namespace
