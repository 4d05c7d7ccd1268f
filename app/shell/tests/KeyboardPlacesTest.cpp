// Keys go where the user sees them go, on the sample estimate in the program's main window,
// driven by clicks and keys: the window with the keyboard shows it (a caret in a box, a grid's
// current cell in the active colours) and every other window shows its place as inactive; the
// keyboard comes back to a view where the user left it.

#include "AppTestSupport.h"
#include "ShellTestSupport.h"

#include "app/grid/VirtualGrid.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/views/QfbView.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <utility>

using namespace apptest;

namespace keyboardplacestest {

// The colour on screen at a point of a window's client area, once the pending paints are done.
COLORREF ShownAt(HWND window, POINT client) {
    ui::UpdateAllWindows();
    const HWND top = GetAncestor(window, GA_ROOT);
    const std::shared_ptr<gdi::Image> image = ui::TopLevelSurface(top);
    RECT frame{};
    GetWindowRect(top, &frame);
    ClientToScreen(window, &client);
    return image ? image->Pixel(client.x - frame.left, client.y - frame.top) : CLR_INVALID;
}

// Whether the grid paints its current cell in the active colours (a point left of the cell's
// text, inside its background).
bool CurrentCellActive(CVirtualGridCtrl& grid) {
    const RECT cell = grid.GetCellRect(grid.GetFocusCell());
    return ShownAt(grid.m_hWnd, POINT{cell.left + 3, cell.top + 3}) == GetSysColor(COLOR_HIGHLIGHT);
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
    EXPECT_FALSE(CurrentCellActive(grid)) << "the grid shows its current cell as inactive";

    // Into the third item's rate, back to the tree, Enter: the grid has the keys again.
    driver.Click(grid.m_hWnd, shelltest::GridCellPoint(grid, "安装费率", 2));
    ASSERT_EQ(::GetFocus(), grid.m_hWnd);
    EXPECT_TRUE(CurrentCellActive(grid));
    driver.Press(VK_F6, ui::TestDriver::Shift);
    ASSERT_EQ(::GetFocus(), Tree());
    EXPECT_FALSE(CurrentCellActive(grid));
    driver.Press(VK_RETURN);
    EXPECT_EQ(::GetFocus(), grid.m_hWnd);
    EXPECT_TRUE(CurrentCellActive(grid));
    EXPECT_FALSE(ui::IsCaretDrawn()) << "no box shows a caret the keys do not reach";
    driver.Type("4");
    driver.Press(VK_RETURN);
    EXPECT_EQ(table->m_strName, CString("送电线路安装工程取费"));
    EXPECT_FLOAT_EQ(table->m_arrQf[2]->m_fInstallRate, 4.0f);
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

} // namespace keyboardplacestest
