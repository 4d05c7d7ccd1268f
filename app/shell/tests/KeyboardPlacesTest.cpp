// Keys go where the user sees them go, on the sample estimate in the program's main window,
// driven by clicks and keys: the window with the keyboard shows it (a caret in a box, a grid's
// current cell in the active colours) and every other window shows its place as inactive; the
// keyboard comes back to a view where the user left it.

#include "AppTestSupport.h"
#include "ShellTestSupport.h"
#include "TreeClickSupport.h"

#include "app/grid/VirtualGrid.h"
#include "app/grid/VirtualGridEditor.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/QfbView.h"
#include "app/views/QuotaSelectDlg.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"

#include "platform/gdi/SystemColors.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <utility>

using namespace apptest;

namespace keyboardplacestest {

// Whether the grid paints its current cell in the active colours (a point left of the cell's
// text, inside its background).
bool CurrentCellActive(const ui::TestDriver& driver, CVirtualGridCtrl& grid) {
    const RECT cell = grid.GetCellRect(grid.GetFocusCell());
    return driver.ShownAt(grid.m_hWnd, POINT{cell.left + 3, cell.top + 3}) ==
           GetSysColor(COLOR_HIGHLIGHT);
}

class KeyboardPlacesTest : public SampleAppTest {
protected:
    qfb* FeeTableNamed(const char* name) const {
        for (int i = 0; i < doc->m_arrQfb.GetSize(); ++i)
            if (doc->m_arrQfb[i]->m_strName == name)
                return doc->m_arrQfb[i];
        return nullptr;
    }
    HWND Tree() const { return frame->GetTreeView()->GetTreeCtrl().m_hWnd; }
};

// The fee table's node chosen in the tree, then Enter: the keyboard is in the table's name box,
// which shows its caret at once, and the fee grid paints its current cell as inactive. Once the
// user has worked in the grid, Enter on the node brings the keyboard back to the grid: a rate
// typed there is the rate's, the table keeps its name.
TEST_F(KeyboardPlacesTest, EnterOnAFeeTableNodeTakesTheKeysWhereTheViewShowsThem) {
    qfb* table = FeeTableNamed("送电线路安装工程取费");
    ASSERT_NE(table, nullptr);
    ClickNode(table);
    auto* view = dynamic_cast<QfbView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    CVirtualGridCtrl& grid = view->m_grid;
    const HWND name = ::GetDlgItem(view->m_hWnd, 1099);
    driver.Press(VK_F6, ui::TestDriver::Shift);
    ASSERT_EQ(::GetFocus(), Tree());

    driver.Press(VK_RETURN);
    EXPECT_EQ(::GetFocus(), name);
    EXPECT_EQ(ui::CaretOwner(), name);
    EXPECT_TRUE(ui::IsCaretDrawn());
    EXPECT_FALSE(CurrentCellActive(driver, grid)) << "the grid shows its current cell as inactive";

    // Into the third item's rate, back to the tree, Enter: the grid has the keys again.
    driver.Click(grid.m_hWnd, shelltest::GridCellPoint(grid, "安装费率", 2));
    ASSERT_EQ(::GetFocus(), grid.m_hWnd);
    EXPECT_TRUE(CurrentCellActive(driver, grid));
    driver.Press(VK_F6, ui::TestDriver::Shift);
    ASSERT_EQ(::GetFocus(), Tree());
    EXPECT_FALSE(CurrentCellActive(driver, grid));
    driver.Press(VK_RETURN);
    EXPECT_EQ(::GetFocus(), grid.m_hWnd);
    EXPECT_TRUE(CurrentCellActive(driver, grid));
    EXPECT_FALSE(ui::IsCaretDrawn()) << "no box shows a caret the keys do not reach";
    driver.Type("4");
    driver.Press(VK_RETURN);
    EXPECT_EQ(table->m_strName, CString("送电线路安装工程取费"));
    EXPECT_FLOAT_EQ(table->m_arrQf[2]->m_fInstallRate, 4.0f);

    // A list cell of the grid opens its list with Alt+Down and F4 in the program's window too.
    int classification = -1;
    for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
        if (grid.GetColumn(c)->GetFieldName() == "归类标记")
            classification = c;
    ASSERT_GE(classification, 0);
    for (UINT key : {UINT(VK_DOWN), UINT(VK_F4)}) {
        SCOPED_TRACE(key);
        grid.SetFocusCell(CGridCoord(classification, 3));
        ASSERT_EQ(::GetFocus(), grid.m_hWnd);
        driver.Press(key, key == VK_DOWN ? ui::TestDriver::Alt : ui::TestDriver::None);
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_TRUE(grid.GetEditor()->IsDropped());
        driver.Press(VK_ESCAPE);
        EXPECT_FALSE(grid.IsEditing());
    }
}

// The compilation notes given the keyboard back, by Ctrl+Tab round the cover's pages and after a
// message box (the tree's right click), keep the caret and the selection the user left: the next
// key replaces what the user selected, not the whole notes.
TEST_F(KeyboardPlacesTest, TheNotesKeepTheirSelectionWhenTheKeyboardComesBack) {
    const HWND notes = ClickIntoNotes(frame);
    ASSERT_NE(notes, nullptr);
    auto selection = [notes] {
        DWORD start = 0, end = 0;
        ::SendMessage(notes, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>(start, end);
    };
    CTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    RECT root{};
    tree.GetItemRect(tree.GetRootItem(), &root, TRUE);
    const struct {
        const char* how;
        std::function<void()> away;
    } roads[] = {
        {"Ctrl+Tab twice", [&] {
             driver.Press(VK_TAB, ui::TestDriver::Ctrl);
             EXPECT_NE(::GetFocus(), notes);
             driver.Press(VK_TAB, ui::TestDriver::Ctrl);
         }},
        {"a message box closed", [&] {
             const POINT node{(root.left + root.right) / 2, (root.top + root.bottom) / 2};
             driver.Click(tree.m_hWnd, node, 1);
             EXPECT_EQ(driver.MessageBoxes().size(), 1u);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.how);
        driver.Press(VK_LEFT, ui::TestDriver::Shift);
        driver.Press(VK_LEFT, ui::TestDriver::Shift);
        const auto left = selection();
        ASSERT_EQ(left.second - left.first, 2u);
        const size_t before = ui::GetWindowText(notes).str().size();
        road.away();
        ASSERT_EQ(::GetFocus(), notes);
        EXPECT_EQ(selection(), left);
        driver.Type("乙");
        EXPECT_EQ(selection(), std::make_pair(left.first + 1, left.first + 1))
            << "the key took the place of the selection";
        EXPECT_GT(ui::GetWindowText(notes).str().size(), before / 2)
            << "one key replaced the whole notes";
    }
}

// With the library pickers docked below a project item's quota rows, F6 goes round the tree, the
// item's view and the picker shown, and Shift+F6 back; inside a picker Tab goes from the catalogue
// to its entries, and Enter on a list entry chosen by the keys inserts it as a double-click does:
// the quota rows grow and take the keyboard.
TEST_F(KeyboardPlacesTest, F6ReachesTheDockedPickersAndEnterInTheirListsInserts) {
    xm* item = shelltest::ClickLeafItemWithRows(driver, *frame->GetTreeView());
    ASSERT_NE(item, nullptr);
    auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    const HWND rows = view->m_deRowsPage.m_grid.m_hWnd;
    ASSERT_TRUE(::IsWindowVisible(rows));
    const struct {
        const char* name;
        UINT command;
        CLibraryPicker& picker;
        // From the picker's catalogue root to a node that lists entries.
        std::vector<UINT> toEntries;
    } pickers[] = {
        {"quotas", ID_APPLY_QUOTA, frame->GetQuotaPicker(), {VK_DOWN, VK_RIGHT, VK_DOWN}},
        {"materials", ID_SELECT_MATERIAL, frame->GetMaterialPicker(), {VK_DOWN, VK_RIGHT, VK_DOWN}},
    };
    for (const auto& each : pickers) {
        SCOPED_TRACE(each.name);
        ClickToolbar(each.command);
        CLibraryPicker& picker = each.picker;
        ASSERT_TRUE(picker.GetSafeHwnd() && picker.IsWindowVisible());
        auto where = [&]() -> std::string {
            const HWND focus = ::GetFocus();
            if (focus == Tree())
                return "tree";
            if (focus == view->m_hWnd || ::IsChild(view->m_hWnd, focus))
                return "view";
            if (::IsChild(picker.m_hWnd, focus))
                return "picker";
            return "elsewhere";
        };
        ::SetFocus(Tree());
        std::vector<std::string> round;
        for (int i = 0; i < 3; ++i) {
            driver.Press(VK_F6);
            round.push_back(where());
        }
        EXPECT_EQ(round, (std::vector<std::string>{"view", "picker", "tree"}));
        driver.Press(VK_F6, ui::TestDriver::Shift);
        ASSERT_EQ(where(), "picker");
        EXPECT_EQ(frame->GetActiveView(), view) << "the record commands stay with the view";

        // To the catalogue, down to a node with entries, on to the list, the first entry.
        ::SetFocus(picker.m_tree.m_hWnd);
        driver.Pump();
        picker.m_tree.SelectItem(picker.m_tree.GetRootItem());
        for (UINT key : each.toEntries)
            driver.Press(key);
        ASSERT_GT(picker.m_list.GetItemCount(), 0);
        // One Tab: the library chooser under the catalogue is often below the docked pane's edge.
        driver.Press(VK_TAB);
        ASSERT_EQ(::GetFocus(), picker.m_list.m_hWnd) << "Tab from the catalogue reaches the list";
        driver.Press(VK_DOWN);
        const int before = item->m_arrDe.GetSize();
        driver.Press(VK_RETURN);
        EXPECT_EQ(item->m_arrDe.GetSize(), before + 1);
        EXPECT_EQ(::GetFocus(), rows) << "the quota rows take the keyboard";
    }
}

// A docked picker lower than its form keeps the library chooser and the notes in sight: the
// catalogue and the entries give up the room, the entries keeping a few rows.
TEST_F(KeyboardPlacesTest, ADockedPickerKeepsItsChooserAndNotesInSight) {
    ASSERT_NE(shelltest::ClickLeafItemWithRows(driver, *frame->GetTreeView()), nullptr);
    const struct {
        const char* name;
        UINT command;
        CLibraryPicker& picker;
        unsigned chooser, notes, list;
    } pickers[] = {
        {"quotas", ID_APPLY_QUOTA, frame->GetQuotaPicker(), IDC_QS_LIBRARY, IDC_QS_NOTES, IDC_QS_LIST},
        {"materials", ID_SELECT_MATERIAL, frame->GetMaterialPicker(), IDC_MS_LIBRARY, IDC_MS_NOTES,
         IDC_MS_LIST},
    };
    for (const auto& each : pickers) {
        SCOPED_TRACE(each.name);
        ClickToolbar(each.command);
        CLibraryPicker& picker = each.picker;
        ASSERT_TRUE(picker.GetSafeHwnd() && picker.IsWindowVisible());
        RECT client{};
        ::GetClientRect(picker.m_hWnd, &client);
        for (const unsigned id : {each.chooser, each.notes}) {
            const RECT placed = ui::GetWindowPlacementRect(::GetDlgItem(picker.m_hWnd, int(id)));
            EXPECT_LE(placed.bottom, client.bottom) << id << " below the pane's edge";
        }
        const RECT list = ui::GetWindowPlacementRect(::GetDlgItem(picker.m_hWnd, int(each.list)));
        EXPECT_GE(list.bottom - list.top, 50) << "the entries keep a few rows";
        ClickToolbar(each.command);
    }
}

} // namespace keyboardplacestest
