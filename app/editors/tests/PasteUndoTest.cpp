// A paste is taken back at once, through real keys (Ctrl+V, then Ctrl+Z) in every grid that can
// take it back: the rows it overwrote hold again what they held, the rows it made go, and the
// document is as modified as it was before the paste, or still modified when it was saved in
// between. A paste is taken back once, and not after another edit: the user is told why, and
// nothing changes.
#include "EditorsTestSupport.h"

#include "app/editors/ZcbView.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectStructure.h"
#include "app/model/QuotaRows.h"
#include "app/views/DeRowRules.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

#include <functional>
#include <string>
#include <vector>

using namespace editorstest;

namespace pasteundotest {

const char* const kNothingToUndo = "没有可以撤消的粘贴：表格中只能撤消刚做的粘贴（Ctrl+Z）。";
const char* const kEditedSince = "粘贴之后预算又有了别的修改，那次粘贴已不能撤消。";

// One grid: its view opened on a list of two records of its own, the grid row of the first, and
// a free-text column.
struct UndoCase {
    const char* grid;
    std::function<PasteGrid()> open;
    std::function<int()> records;
    int firstRow;
    int textCol;
};

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "乙" + std::to_string(i) + "\n";
    return text;
}

class PasteUndoTest : public EditorViewTest {
public:
    void ClickCell(const PasteGrid& grid, int row, int col) {
        driver.Advance(1000); // never a double click with the click before
        grid.reveal(row, col);
        driver.Pump();
        const RECT cell = grid.cellRect(row, col);
        driver.Click(grid.window, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }
    // The text of the message the keys bring up; empty when none.
    std::string Press(char key) {
        const size_t told = driver.MessageBoxes().size();
        driver.Press(key, ui::TestDriver::Ctrl);
        driver.Pump();
        return driver.MessageBoxes().size() > told ? driver.MessageBoxes().back().text : std::string();
    }
    std::string Paste(const std::string& text) {
        ui::SetClipboardText(nullptr, text);
        return Press('V');
    }
    void CloseFrame() {
        if (frame) {
            frame->DestroyWindow();
            frame = nullptr;
            driver.Pump();
        }
    }
    std::vector<std::string> Texts(const UndoCase& c, const PasteGrid& grid) {
        std::vector<std::string> texts;
        for (int i = 0; i < c.records(); ++i)
            texts.push_back(grid.text(c.firstRow + i, c.textCol));
        return texts;
    }

    void Run(const UndoCase& c) {
        SCOPED_TRACE(c.grid);
        CloseFrame();
        const PasteGrid grid = c.open();
        ASSERT_NE(grid.window, nullptr);
        driver.Pump();
        ASSERT_EQ(c.records(), 2);
        const std::vector<std::string> before = Texts(c, grid);
        doc->SetModifiedFlag(FALSE);

        // Nothing pasted yet: nothing to take back.
        ClickCell(grid, c.firstRow + 1, c.textCol);
        ClickCell(grid, c.firstRow, c.textCol);
        EXPECT_EQ(Press('Z'), kNothingToUndo);

        // Five lines from the first row: two rows overwritten, three made, all taken back.
        Paste(Lines(5));
        ASSERT_EQ(c.records(), 5);
        EXPECT_EQ(grid.text(c.firstRow + 1, c.textCol), "乙1");
        EXPECT_EQ(Press('Z'), "");
        EXPECT_EQ(c.records(), 2);
        EXPECT_EQ(Texts(c, grid), before);
        EXPECT_FALSE(doc->IsModified()) << "as it was before the paste";
        EXPECT_EQ(Press('Z'), kNothingToUndo) << "a paste is taken back once";
        EXPECT_EQ(Texts(c, grid), before);

        // Saved between the paste and its undo: the file holds the paste, the document stays
        // modified.
        ClickCell(grid, c.firstRow + 1, c.textCol);
        Paste(Lines(3));
        ASSERT_EQ(c.records(), 4);
        doc->SetModifiedFlag(FALSE); // as saving leaves it
        EXPECT_EQ(Press('Z'), "");
        EXPECT_EQ(c.records(), 2);
        EXPECT_EQ(Texts(c, grid), before);
        EXPECT_TRUE(doc->IsModified());

        // Another edit after the paste (a cell cleared): the paste stays, and the user is told.
        ClickCell(grid, c.firstRow, c.textCol);
        Paste(Lines(4));
        ASSERT_EQ(c.records(), 4);
        ClickCell(grid, c.firstRow + 3, c.textCol);
        driver.Press(VK_DELETE);
        driver.Pump();
        const std::vector<std::string> edited = Texts(c, grid);
        ASSERT_EQ(edited[3], "") << "the cell was cleared";
        EXPECT_EQ(Press('Z'), kEditedSince);
        EXPECT_EQ(c.records(), 4);
        EXPECT_EQ(Texts(c, grid), edited);
        EXPECT_EQ(Press('Z'), kNothingToUndo);
    }
};

TEST_F(PasteUndoTest, CtrlZTakesTheLastPasteBackInEveryGridThatCanUndoIt) {
    Run({"material lines",
         [this] {
             clb* table = MakeTable({"A", "B"}, 2);
             table->m_nId = doc->m_nNextClbId++;
             doc->m_arrClb.Add(table);
             doc->m_pCurClb = table;
             auto* view = dynamic_cast<ZcbView*>(OpenView(RUNTIME_CLASS(ZcbView)));
             view->SetActivePage(ZcbView::kSummaryTab);
             return OfGrid(view->m_sumPage.m_grid);
         },
         [this] {
             const clb& table = *doc->m_pCurClb;
             EXPECT_TRUE(ColumnsParallel(table)) << "a value in every tower-group column";
             return int(table.m_arrZzcl.GetSize());
         },
         0, 2});
    xm* item = ItemWithRows();
    ASSERT_NE(item, nullptr);
    Run({"quota rows",
         [this, item] {
             while (item->m_arrDe.GetSize() > 2)
                 DeleteQuotaRow(*item, item->m_arrDe.GetSize() - 1);
             doc->m_pCurXm = item;
             auto* view = dynamic_cast<XmPropertyView*>(OpenView(RUNTIME_CLASS(XmPropertyView), "项目"));
             view->SetActivePage(kXmQuotaRowTab);
             return OfGrid(view->m_deRowsPage.m_grid);
         },
         [item] { return int(item->m_arrDe.GetSize()); }, 0, 2});
}

} // namespace pasteundotest
