// A paste is taken back at once, through real keys (Ctrl+V, then Ctrl+Z) in every grid that can
// take it back: the rows it overwrote hold again what they held, the rows it made go, and the
// document is as modified as it was before the paste, or still modified when it was saved in
// between. A paste is taken back once, and not after another edit: the user is told why, and
// nothing changes.
#include "EditorsTestSupport.h"

#include "app/editors/EarthworkRules.h"
#include "app/editors/TerrainRules.h"
#include "app/editors/GtEarthPage.h"
#include "app/editors/GtView.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZcbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/EarthworkTables.h"
#include "app/model/FeeItems.h"
#include "app/model/FeeTable.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectLists.h"
#include "app/model/ProjectStructure.h"
#include "app/model/QuotaRows.h"
#include "app/model/SubProjectOrder.h"
#include "app/model/TableLists.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/views/DeRowRules.h"
#include "app/views/JsbView.h"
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

namespace pasteundotest {

const char* const kNothingToUndo = "没有可以撤消的粘贴：表格中只能撤消刚做的粘贴（Ctrl+Z）。";
const char* const kEditedSince = "粘贴之后预算又有了别的修改，那次粘贴已不能撤消。";

// One grid: its view opened on a list of two records of its own, the grid row of the first, and
// a free-text column. The sub-projects' list tells when its last sub-project is another one: the
// caption of its last.
struct UndoCase {
    const char* grid;
    std::function<PasteGrid()> open;
    std::function<int()> records;
    int firstRow;
    int textCol;
    std::function<std::string()> lastCaption = nullptr;
};

class PasteUndoTest : public EditorViewTest {
public:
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
        EXPECT_EQ(PressWithCtrl('Z'), kNothingToUndo);

        // Five lines from the first row: two rows overwritten, three made, all taken back.
        const std::string last = c.lastCaption ? c.lastCaption() : "";
        PasteText(NumberedLines("乙", 5));
        ASSERT_EQ(c.records(), 5);
        EXPECT_EQ(grid.text(c.firstRow + 1, c.textCol), "乙1");
        const std::string pastedLast = c.lastCaption ? c.lastCaption() : "";
        EXPECT_EQ(PressWithCtrl('Z'), c.lastCaption ? LastSubProjectNotice(last, pastedLast) : "");
        EXPECT_EQ(c.records(), 2);
        EXPECT_EQ(Texts(c, grid), before);
        EXPECT_FALSE(doc->IsModified()) << "as it was before the paste";
        EXPECT_EQ(PressWithCtrl('Z'), kNothingToUndo) << "a paste is taken back once";
        EXPECT_EQ(Texts(c, grid), before);

        // Saved between the paste and its undo: the file holds the paste, the document stays
        // modified.
        ClickCell(grid, c.firstRow + 1, c.textCol);
        PasteText(NumberedLines("乙", 3));
        ASSERT_EQ(c.records(), 4);
        doc->SetModifiedFlag(FALSE); // as saving leaves it
        const std::string savedLast = c.lastCaption ? c.lastCaption() : "";
        EXPECT_EQ(PressWithCtrl('Z'), c.lastCaption ? LastSubProjectNotice(last, savedLast) : "");
        EXPECT_EQ(c.records(), 2);
        EXPECT_EQ(Texts(c, grid), before);
        EXPECT_TRUE(doc->IsModified());

        // Another edit after the paste (a cell cleared): the paste stays, and the user is told.
        ClickCell(grid, c.firstRow, c.textCol);
        PasteText(NumberedLines("乙", 4));
        ASSERT_EQ(c.records(), 4);
        ClickCell(grid, c.firstRow + 3, c.textCol);
        driver.Press(VK_DELETE);
        driver.Pump();
        const std::vector<std::string> edited = Texts(c, grid);
        ASSERT_EQ(edited[3], "") << "the cell was cleared";
        EXPECT_EQ(PressWithCtrl('Z'), kEditedSince);
        EXPECT_EQ(c.records(), 4);
        EXPECT_EQ(Texts(c, grid), edited);
        EXPECT_EQ(PressWithCtrl('Z'), kNothingToUndo);
    }
};

TEST_F(PasteUndoTest, CtrlZTakesTheLastPasteBackInEveryGridThatCanUndoIt) {
    Run({"material lines",
         [this] { return OpenMaterialLines(MakeTable({"A", "B"}, 2)); },
         [this] {
             const clb& table = *doc->m_pCurClb;
             EXPECT_TRUE(ColumnsParallel(table)) << "a value in every tower-group column";
             return int(table.m_arrZzcl.GetSize());
         },
         0, 2});
    Run({"fee items",
         [this] { return OpenFeeItems(); },
         [this] { return int(doc->m_arrQfb[0]->m_arrQf.GetSize()); }, 0, 2});
    xm* item = ItemWithRows();
    ASSERT_NE(item, nullptr);
    Run({"quota rows",
         [this, item] { return OpenQuotaRows(item); },
         [item] { return int(item->m_arrDe.GetSize()); }, 0, 2});
    Run({"tower list",
         [this] { return OpenTowerList(); },
         [this] { return TableList(*doc, TableKind::towers).Count(); }, 0, 1});
    Run({"tower components",
         [this] { return OpenComponents(); },
         [this] { return int(doc->m_pCurGt->m_arrGj.GetSize()); }, 1, 2});
    Run({"component lines",
         [this] { return OpenComponentLines(); },
         [this] { return int(doc->m_pCurGt->m_arrGj[0]->m_arrZzcl.GetSize()); }, 1, 2});
    Run({"terrain rows", [this] { return OpenTerrainRows(); },
         [this] { return int(doc->m_dxxsb.m_arrDxxs.GetSize()) - kBuiltInTerrainRows; },
         2 + kBuiltInTerrainRows, 2});
    Run({"weight lines",
         [this] { return OfGrid(OpenTransport(ZlyslbView::kWeightPage)->m_weightGrid); },
         [this] { return int(doc->m_pCurZlyslb->m_arrYsl.GetSize()); }, 2, 1});
    Run({"earthwork items",
         [this] { return OpenEarthworkTable("N30"); },
         [this] { return int(doc->m_pCurTsfb->m_arrTsf.GetSize()); }, 1, kEarthName});
    Run({"tower earthwork",
         [this] { return OpenTowerEarthwork("N31"); },
         [this] { return int(doc->m_pCurGt->m_arrTsf.GetSize()); }, 1, kEarthName});
    Run({"sub-projects",
         [this] { return OpenSubProjects(); },
         [this] { return int(doc->m_arrZxm.GetSize()); }, 0, 2,
         [this] {
             const zxm& last = *doc->m_arrZxm[doc->m_arrZxm.GetSize() - 1];
             return (last.m_strSeq + "、" + last.m_strName).str();
         }});
    Run({"project items",
         [this] { return OpenProjectItems(); },
         [this] { return int(doc->m_arrZxm[0]->m_xms.GetSize()); }, 0, 2});
}

// Lines pasted past the last sub-project make sub-projects that stand before the one that sums
// the others (工程静态投资, the last), as dropped ones do, so that the printed total stays the
// total; the undo takes them out of there, and their nodes with them.
TEST_F(PasteUndoTest, SubProjectsMadeByAPasteStandBeforeTheTotallingOne) {
    auto* view = dynamic_cast<ZbBrowForm*>(OpenView(RUNTIME_CLASS(ZbBrowForm)));
    const PasteGrid grid = OfGrid(view->m_grid);
    driver.Pump();
    const std::vector<int> ids = viewstest::IdsOf(doc->m_arrZxm);
    ASSERT_EQ(ids.size(), 6u);
    zxm* total = doc->m_arrZxm[5];
    ASSERT_TRUE(SumsOtherSubProjects(*doc, *total));
    const CString totalNote = total->m_strNote;
    int noteCol = -1;
    for (int col = 0; col < view->m_grid.GetColumns()->GetCount(); ++col)
        if (view->m_grid.GetColumn(col)->GetFieldName() == "说明")
            noteCol = col;
    ASSERT_GE(noteCol, 0);
    ClickCell(grid, 4, noteCol);
    ClickCell(grid, 5, noteCol);
    frame->requests.clear();
    const int next = doc->m_nNextZxmId;
    EXPECT_EQ(PasteText("甲\n乙\n丙"), "新增的 2 个子项目只有粘贴的各列内容，没有项目和定额。")
        << "the last sub-project is the same: nothing more is told";
    EXPECT_EQ(viewstest::IdsOf(doc->m_arrZxm),
              (std::vector<int>{ids[0], ids[1], ids[2], ids[3], ids[4], next, next + 1, ids[5]}));
    EXPECT_EQ(total->m_strNote, CString("甲"));
    EXPECT_EQ(doc->m_arrZxm[6]->m_strNote, CString("丙"));
    EXPECT_EQ(grid.text(7, noteCol), "甲");
    EXPECT_EQ(frame->Placed(doc.get()),
              (std::vector<std::string>{viewstest::NodeAt(next, 5), viewstest::NodeAt(next + 1, 6),
                                        viewstest::NodeAt(ids[5], 7)}));

    frame->requests.clear();
    EXPECT_EQ(PressWithCtrl('Z'), "");
    EXPECT_EQ(viewstest::IdsOf(doc->m_arrZxm), ids);
    EXPECT_EQ(total->m_strNote, totalNote);
    EXPECT_EQ(frame->Of("remove").size(), 2u) << "the nodes of the sub-projects made";
}

} // namespace pasteundotest
