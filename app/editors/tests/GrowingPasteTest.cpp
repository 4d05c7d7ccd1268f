// A paste takes every line, through real keys and clicks in every grid that takes pasted lines:
// lines past the last row make rows for them, in the table and its grid (and the tree, for
// records that have nodes); a line refused there makes none, and the message names it by its
// place among the pasted lines; a grid that cannot grow says how many lines it left and why; a
// table without rows takes a paste from its first row. Rows made from text carry its cells only,
// and the outline's lists say so; the sub-projects' list tells when its last sub-project is
// another one.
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

using viewstest::NodeAt;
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
    // The sub-projects' list tells when its last sub-project is another one: after each paste,
    // the last one's caption then and before ("" for lists without that rule).
    std::string lastAfterFirst = {}, lastBeforeFirst = {}, lastAfterSecond = {};
};

// The notice of another last sub-project, after the paste's message.
std::string LastChangedNotice(const std::string& now, const std::string& before) {
    return now.empty() ? std::string() : "\n\n" + LastSubProjectNotice(now, before);
}

// The outline's lists: the record whose tree node holds the list's nodes, and the id of a row's
// record. Each record made gets its node at its place, none for a refused line's.
struct ListNodes {
    std::function<const CObject*()> parent;
    std::function<int(int row)> idAt;
};

class GrowingPasteTest : public EditorViewTest {
public:
    static std::string Note(const std::string& perRecord, int made) {
        if (perRecord.empty())
            return {};
        CString note;
        note.Format(perRecord.c_str(), made);
        return note.str();
    }

    void Run(const GrowCase& c, const ListNodes& nodes = {}) {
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
        EXPECT_EQ(PasteText(NumberedLines("甲", 5)),
                  Note(c.notePerRecord, 3) + LastChangedNotice(c.lastAfterFirst, c.lastBeforeFirst));
        ASSERT_EQ(c.records(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(grid.text(c.firstRow + i, c.textCol), "甲" + std::to_string(i)) << i;
        EXPECT_TRUE(doc->IsModified());
        std::vector<std::string> placed;
        for (int row = 2; row < 5 && nodes.parent; ++row)
            placed.push_back(NodeAt(nodes.idAt(row), row));
        if (nodes.parent) {
            EXPECT_EQ(frame->Placed(nodes.parent()), placed);
        }

        // From the last row: a line taken, one refused, one taken; the refused one makes no row.
        ClickCell(grid, c.firstRow + 4, c.numberCol);
        const std::string told = PasteText(std::string(c.good) + "\n" + c.bad + "\n" + c.good);
        std::string expected = c.told + "\n粘贴的第 2 行没有粘贴，也没有为它增加一行。";
        if (const std::string note = Note(c.notePerRecord, 1); !note.empty())
            expected += "\n\n" + note;
        expected += LastChangedNotice(c.lastAfterSecond, c.lastAfterFirst);
        EXPECT_EQ(told, expected);
        ASSERT_EQ(c.records(), 6);
        EXPECT_EQ(grid.text(c.firstRow + 4, c.textCol), "甲4");
        EXPECT_EQ(grid.text(c.firstRow + 5, c.numberCol), grid.text(c.firstRow + 4, c.numberCol))
            << "the row made for the third line holds it";
        if (nodes.parent) {
            placed.push_back(NodeAt(nodes.idAt(5), 5));
            EXPECT_EQ(frame->Placed(nodes.parent()), placed);
        }
    }

};

TEST_F(GrowingPasteTest, LinesPastTheLastRowMakeRowsInEveryGridThatTakesLines) {
    const CString badFormula = [this] {
        zxm scratch;
        return StoreSubProjectCellText(scratch, "公式", "1+", *doc).refusal;
    }();
    const std::string itemsNote = "新增的 %d 个项目只有粘贴的各列内容，没有定额：定额要在各项目的“定额”页添加。";

    // Owner-data grids, laid out from "Grid.dat", one row per record.
    Run({"fee items",
         [this] { return OpenFeeItems(); },
         [this] { return int(doc->m_arrQfb[0]->m_arrQf.GetSize()); }, 0, 2, 5, "5", "12x",
         NotNumber("安装费率(%)"), ""});
    Run({"material lines",
         [this] { return OpenMaterialLines(MakeTable({"A", "B"}, 1)); },
         [this] {
             const clb& table = *doc->m_pCurClb;
             EXPECT_TRUE(ColumnsParallel(table)) << "a value in every tower-group column";
             return int(table.m_arrZzcl.GetSize());
         },
         0, 2, 5, "2", "abc", NotLoss("损耗(%)"), ""});
    const int towers = TableList(*doc, TableKind::towers).Count();
    Run({"tower list",
         [this] { return OpenTowerList(); },
         [this] { return TableList(*doc, TableKind::towers).Count(); }, 0, 1, 2, "3", "3x",
         NotWhole("基数"), ""});
    EXPECT_GT(towers, 0);
    Run({"sub-projects",
         [this] { return OpenSubProjects(); },
         [this] { return int(doc->m_arrZxm.GetSize()); }, 0, 2, 3, "1", "1+", badFormula.str(),
         "新增的 %d 个子项目只有粘贴的各列内容，没有项目和定额。", "五、甲4", "二、辅助设施工程",
         "六、新建扩大单位工程"},
        {[this] { return doc.get(); }, [this](int row) { return doc->m_arrZxm[row]->m_nId; }});
    Run({"project items",
         [this] { return OpenProjectItems(); },
         [this] { return int(doc->m_arrZxm[0]->m_xms.GetSize()); }, 0, 2, 4, "1", "1+",
         badFormula.str(), itemsNote},
        {[this] { return doc->m_arrZxm[0]; },
         [this](int row) { return doc->m_arrZxm[0]->m_xms.GetAt(row)->m_nId; }});
    xm* item = ItemWithRows();
    ASSERT_NE(item, nullptr);
    const std::string badQuantity = [this] {
        de scratch(0, "预:?", "名称:?");
        return StoreDeCellText(scratch, "公式", "2+", doc->m_dxxsb, "计算公式").refusal.str();
    }();
    Run({"quota rows",
         [this, item] { return OpenQuotaRows(item); },
         [item] { return int(item->m_arrDe.GetSize()); }, 0, 2, 4, "2", "2+", badQuantity, ""});

    // Cell grids, one row per record below their heading rows.
    Run({"terrain rows",
         [this] { return OpenTerrainRows(); },
         [this] { return int(doc->m_dxxsb.m_arrDxxs.GetSize()) - kBuiltInTerrainRows; },
         2 + kBuiltInTerrainRows, 2, 3, "10", "12x", NotNumber("丘陵地形增加系数"), ""});
    Run({"weight lines",
         [this] { return OfGrid(OpenTransport(ZlyslbView::kWeightPage)->m_weightGrid); },
         [this] { return int(doc->m_pCurZlyslb->m_arrYsl.GetSize()); }, 2, 1, 3, "5", "12x",
         NotWhole("土石方工程"), ""});
    Run({"tower components",
         [this] { return OpenComponents(); },
         [this] { return int(doc->m_pCurGt->m_arrGj.GetSize()); }, 1, 2, 3, "2", "abc",
         NotNumber("数量"), ""});
    Run({"component lines",
         [this] { return OpenComponentLines(); },
         [this] { return int(doc->m_pCurGt->m_arrGj[0]->m_arrZzcl.GetSize()); }, 1, 2, 4, "2",
         "abc", NotNumber("未损数量"), ""});
    Run({"earthwork items",
         [this] { return OpenEarthworkTable("N30"); },
         [this] { return int(doc->m_pCurTsfb->m_arrTsf.GetSize()); }, 1, kEarthName, kEarthWidth,
         "2.5", "abc", NotNumber("宽"), ""});
    Run({"tower earthwork",
         [this] { return OpenTowerEarthwork("N31"); },
         [this] { return int(doc->m_pCurGt->m_arrTsf.GetSize()); }, 1, kEarthName, kEarthWidth,
         "2.5", "abc", NotNumber("宽"), ""});
}

// The distances' page shows the lines of the weights' page and makes none of its own: the lines
// it has no row for are counted and the page that makes rows named; the lines stay as they were.
TEST_F(GrowingPasteTest, AGridThatCannotGrowSaysWhatItLeftAndWhy) {
    ZlyslbView* view = OpenTransport(ZlyslbView::kTransportPage);
    const PasteGrid grid = OfGrid(view->m_transportGrid);
    ClickCell(grid, 3, 1);
    EXPECT_EQ(PasteText(NumberedLines("甲", 5)),
              "粘贴的 5 行中只粘贴了前 1 行，其余 4 行没有粘贴：这里的各行就是“工地运输重量”页的各行，"
              "行要在那一页增加。");
    EXPECT_EQ(doc->m_pCurZlyslb->m_arrYsl.GetSize(), 2);
    EXPECT_EQ(grid.text(3, 1), "甲0");
    EXPECT_EQ(view->m_weightGrid.GetRowCount(), 4) << "both grids keep their rows";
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
    EXPECT_EQ(PasteText("ZC1\t钢芯铝绞线\nZC2\t镀锌钢绞线\n"), "");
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
    EXPECT_EQ(PasteText("ZC9\t角钢\nZC8\t螺栓"), "");
    ASSERT_EQ(empty->m_arrZzcl.GetSize(), 2);
    EXPECT_EQ(empty->m_arrZzcl[0]->m_strCode, "ZC9");
    EXPECT_EQ(parts.m_zzclGrid.GetItemText(2, 0), "2") << "numbered";
}

// Fields past a grid's last column are not pasted, and the paste says so as it says which lines
// it left: the first such line by its place among the pasted lines and how many of its fields
// were left, then how many lines more; blank fields carry nothing and count for none. Both kinds
// of grid.
TEST_F(GrowingPasteTest, FieldsPastTheLastColumnAreToldOf) {
    const struct {
        const char* grid;
        std::function<PasteGrid()> open;
        int row;
    } grids[] = {
        {"fee items", [this] { return OpenFeeItems(); }, 0},
        {"terrain rows", [this] { return OpenTerrainRows(); }, 1},
    };
    for (const auto& each : grids) {
        SCOPED_TRACE(each.grid);
        const PasteGrid grid = each.open();
        const int last = grid.columns - 1;
        ClickCell(grid, each.row, last);
        // The second line fits; the third has one field with text past the column, after a
        // blank one.
        const std::string told = PasteText("1\t2\t3\n1\n1\t\t9\t \n");
        EXPECT_EQ(told, "粘贴的第 1 行有 2 项内容在表格的最后一列之后，没有粘贴。\n"
                        "另有 1 行也有内容在最后一列之后，没有粘贴。");
        EXPECT_EQ(PasteText("1\t\t \n"), "") << "blank fields past the column carry nothing";
        CloseFrame();
    }
}

} // namespace growingpastetest
