// A paste takes every line, through real keys and clicks in every grid that takes pasted lines:
// lines past the last row make rows for them, in the table and its grid (and the tree, for
// records that have nodes); a line refused there makes none, and the message names it by its
// place among the pasted lines; a grid that cannot grow says how many lines it left and why; a
// table without rows takes a paste from its first row. Rows made from text carry its cells only,
// and the outline's lists say so.
#include "EditorsTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/GtEarthPage.h"
#include "app/editors/GtView.h"
#include "app/editors/TerrainRules.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZcbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/grid/GridCtrl.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/EarthworkTables.h"
#include "app/model/FeeTable.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectLists.h"
#include "app/model/ProjectStructure.h"
#include "app/model/QuotaRows.h"
#include "app/model/TableLists.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/views/DeRowRules.h"
#include "app/views/JsbView.h"
#include "app/views/OutlineRules.h"
#include "app/views/QfbView.h"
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

namespace growingpastetest {

using viewstest::NotLoss;
using viewstest::NotNumber;
using viewstest::NotWhole;

// One grid: its view opened on a list of records of its own, the grid row of the first, a
// free-text column that takes the lines "甲0", "甲1" ..., and a column that takes `good` and
// refuses `bad` for the reason `told`. The outline's lists note what the records made lack.
struct GrowCase {
    const char* grid;
    std::function<PasteGrid()> open;
    std::function<int()> records;
    int firstRow;
    int textCol;
    int numberCol;
    const char* good;
    const char* bad;
    std::string told;
    std::string notePerRecord; // with %d for the records made: "" for none
};

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "甲" + std::to_string(i) + "\n";
    return text;
}

class GrowingPasteTest : public EditorViewTest {
public:
    // Scrolled into sight first, as a person scrolls to it.
    void ClickCell(const PasteGrid& grid, int row, int col) {
        driver.Advance(1000); // never a double click with the click before
        grid.reveal(row, col);
        driver.Pump();
        const RECT cell = grid.cellRect(row, col);
        driver.Click(grid.window, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }
    // The text the paste's message holds; empty when it shows none.
    std::string PasteAndTell(const std::string& text) {
        const size_t told = driver.MessageBoxes().size();
        ui::SetClipboardText(nullptr, text);
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
        return driver.MessageBoxes().size() > told ? driver.MessageBoxes().back().text : std::string();
    }
    static std::string Note(const std::string& perRecord, int made) {
        if (perRecord.empty())
            return {};
        CString note;
        note.Format(perRecord.c_str(), made);
        return note.str();
    }
    void CloseFrame() {
        if (frame) {
            frame->DestroyWindow();
            frame = nullptr;
            driver.Pump();
        }
    }

    void Run(const GrowCase& c) {
        SCOPED_TRACE(c.grid);
        CloseFrame();
        const PasteGrid grid = c.open();
        ASSERT_NE(grid.window, nullptr);
        driver.Pump();
        const int before = c.records();
        ASSERT_EQ(before, 2);
        doc->SetModifiedFlag(FALSE);

        // Five lines from the first row: two rows overwritten, three made. (A click on the focus
        // cell of a cell grid opens its editor: the cell below is clicked first.)
        ClickCell(grid, c.firstRow + 1, c.textCol);
        ClickCell(grid, c.firstRow, c.textCol);
        EXPECT_EQ(PasteAndTell(Lines(5)), Note(c.notePerRecord, 3));
        ASSERT_EQ(c.records(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(grid.text(c.firstRow + i, c.textCol), "甲" + std::to_string(i)) << i;
        EXPECT_TRUE(doc->IsModified());

        // From the last row: a line taken, one refused, one taken; the refused one makes no row.
        ClickCell(grid, c.firstRow + 4, c.numberCol);
        const std::string told = PasteAndTell(std::string(c.good) + "\n" + c.bad + "\n" + c.good);
        std::string expected = c.told + "\n粘贴的第 2 行没有粘贴，也没有为它增加一行。";
        if (const std::string note = Note(c.notePerRecord, 1); !note.empty())
            expected += "\n\n" + note;
        EXPECT_EQ(told, expected);
        ASSERT_EQ(c.records(), 6);
        EXPECT_EQ(grid.text(c.firstRow + 4, c.textCol), "甲4");
        EXPECT_EQ(grid.text(c.firstRow + 5, c.numberCol), grid.text(c.firstRow + 4, c.numberCol))
            << "the row made for the third line holds it";
    }

    // A view of the class on the document, its grid's list node selected as the tree does.
    CView* OpenList(const CRuntimeClass* viewClass, const CObject* group) {
        frame = new viewstest::CHostFrame;
        frame->selectedGroup = group;
        CCreateContext context;
        context.m_pNewViewClass = viewClass;
        context.m_pCurrentDoc = doc.get();
        if (!frame->Create(nullptr, "列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600), nullptr,
                           nullptr, 0, &context))
            return nullptr;
        frame->InitialUpdateFrame(doc.get(), TRUE);
        driver.Pump();
        return frame->GetActiveView();
    }
    // The transport table of two lines, its view shown on the page.
    ZlyslbView* OpenTransport(int page) {
        auto* table = static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
        for (const char* category : {"塔材", "线材"}) {
            auto* line = new ysl(category, 1.2f);
            line->m_nWeights[0] = 100;
            line->CalcWeight();
            table->m_arrYsl.Add(line);
        }
        doc->m_pCurZlyslb = table;
        auto* view = dynamic_cast<ZlyslbView*>(OpenView(RUNTIME_CLASS(ZlyslbView)));
        view->ShowPage(page);
        driver.Pump();
        return view;
    }
};

TEST_F(GrowingPasteTest, LinesPastTheLastRowMakeRowsInEveryGridThatTakesLines) {
    Run({"material lines",
         [this] {
             clb* table = MakeTable({"A", "B"}, 1);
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
         0, 2, 5, "2", "abc", NotLoss("损耗(%)"), ""});
    Run({"component lines",
         [this] {
             GtView* view = OpenPartsTower(GtView::kPartsTab);
             doc->m_pCurGt->m_arrGj[0]->m_arrZzcl.Add(MakeLine("M2", 7));
             view->m_partsPage.Refresh();
             return OfGrid(view->m_partsPage.m_zzclGrid);
         },
         [this] { return int(doc->m_pCurGt->m_arrGj[0]->m_arrZzcl.GetSize()); }, 1, 2, 4, "2",
         "abc", NotNumber("未损数量"), ""});
}

// A table without rows takes a paste from its first row, with nothing focused: an owner-data grid
// (a new material table) and a cell grid (a component without lines).
TEST_F(GrowingPasteTest, ATableWithoutRowsTakesAPasteFromItsFirstRow) {
    clb* table = MakeTable({}, 0);
    table->m_nId = doc->m_nNextClbId++;
    doc->m_arrClb.Add(table);
    doc->m_pCurClb = table;
    auto* materials = dynamic_cast<ZcbView*>(OpenView(RUNTIME_CLASS(ZcbView)));
    materials->SetActivePage(ZcbView::kSummaryTab);
    CVirtualGridCtrl& lines = materials->m_sumPage.m_grid;
    driver.Pump();
    ASSERT_EQ(lines.GetRowCount(), 0);
    driver.Click(lines.GetSafeHwnd(), POINT{200, 200});
    EXPECT_EQ(PasteAndTell("ZC1\t钢芯铝绞线\nZC2\t镀锌钢绞线\n"), "");
    ASSERT_EQ(table->m_arrZzcl.GetSize(), 2);
    EXPECT_EQ(table->m_arrZzcl[1]->m_strName, "镀锌钢绞线");

    CloseFrame();
    GtView* tower = OpenPartsTower(GtView::kPartsTab);
    auto* empty = new gj;
    doc->m_pCurGt->m_arrGj.Add(empty);
    CGtPartsPage& parts = tower->m_partsPage;
    parts.Refresh();
    const PasteGrid components = OfGrid(parts.m_gjGrid);
    ClickCell(components, 2, 2); // the new component's lines show below
    ASSERT_EQ(parts.m_zzclGrid.GetRowCount(), 1) << "the caption row alone";
    ClickCell(OfGrid(parts.m_zzclGrid), 0, 2);
    EXPECT_EQ(PasteAndTell("ZC9\t角钢\nZC8\t螺栓"), "");
    ASSERT_EQ(empty->m_arrZzcl.GetSize(), 2);
    EXPECT_EQ(empty->m_arrZzcl[0]->m_strCode, "ZC9");
    EXPECT_EQ(parts.m_zzclGrid.GetItemText(2, 0), "2") << "numbered";
}

} // namespace growingpastetest
