// Texts typed into the number cells of the table editors' grids with the keyboard, as a user types
// them (typing opens the cell's editor, Enter ends it): a number is stored, an emptied cell is 0
// and blanks after a number are allowed; text that is no number is refused with a message naming
// the field, and the record keeps its value and the cell its text.
#include "EditorsTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/GtView.h"
#include "app/editors/MaterialLineRules.h"
#include "app/editors/TerrainRules.h"
#include "app/editors/TowerRules.h"
#include "app/editors/TransportRules.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZcbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/MaterialTables.h"
#include "app/model/TableLists.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/ui/Keys.h"

#include <functional>
#include <initializer_list>
#include <string>

using namespace editorstest;

namespace typednumberstest {

using viewstest::NotLoss;
using viewstest::NotNumber;
using viewstest::NotWhole;

// One number cell of an editor just opened: where the keys go and what it shows.
struct NumberCell {
    HWND grid = nullptr;
    std::function<void()> focus;         // puts the grid's focus cell on it
    std::function<std::string()> shown; // the cell's text
    std::function<std::string()> held;  // the record's field, as a fill of the grid shows it
    std::function<void()> cleanup;      // takes away what the editor was opened on, if needed
};

struct TypedCase {
    int col; // the grid's column
    const char* typed;
    const char* shown; // the cell afterwards
    std::string told;  // the message, empty for none
};

class TypedNumbersTest : public EditorViewTest {
public:
    // Each case opens the editor anew on its record, types the text into the cell and ends the
    // edit with Enter.
    void Run(const std::function<NumberCell(int col)>& open, std::initializer_list<TypedCase> cases) {
        for (const TypedCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.col) + " \"" + c.typed + "\"");
            if (frame) {
                frame->DestroyWindow();
                frame = nullptr;
                driver.Pump();
            }
            NumberCell cell = open(c.col);
            driver.Pump();
            doc->SetModifiedFlag(FALSE);
            const std::string held = cell.held();
            const size_t before = driver.MessageBoxes().size();
            cell.focus();
            ::SetFocus(cell.grid);
            // An emptied cell: a key opens the editor, Backspace takes its text away.
            driver.Type(*c.typed ? c.typed : "x");
            if (!*c.typed)
                driver.Press(VK_BACK);
            EXPECT_NE(::GetFocus(), cell.grid) << "typing opens the cell's editor";
            driver.Press(VK_RETURN);
            driver.Pump();
            const std::string told =
                driver.MessageBoxes().size() > before ? driver.MessageBoxes().back().text : "";
            EXPECT_EQ(told, c.told);
            EXPECT_EQ(cell.shown(), c.shown);
            if (c.told.empty()) {
                EXPECT_TRUE(doc->IsModified());
            } else {
                EXPECT_EQ(cell.held(), held) << "the record keeps its value";
                EXPECT_FALSE(doc->IsModified());
            }
            if (cell.cleanup)
                cell.cleanup();
        }
    }

    // A cell of a cell grid (CGridCtrl).
    NumberCell GridCell(CGridCtrl& grid, int row, int col, std::function<std::string()> held) {
        NumberCell cell;
        cell.grid = grid.m_hWnd;
        cell.focus = [&grid, row, col] { grid.SetFocusCell(row, col); };
        cell.shown = [&grid, row, col] { return std::string(grid.GetItemText(row, col).c_str()); };
        cell.held = std::move(held);
        return cell;
    }
};

// "装材量汇总" of a material table: a line of 360 at 10, loss 2 %, unit weight 1.5, base price 8 and
// market price 9. The columns are those of the shipped layout "ZchzGrid".
TEST_F(TypedNumbersTest, MaterialTableLines) {
    zzcl* line = nullptr;
    auto open = [&](int col) {
        clb* table = MakeTable({"A"}, 0);
        line = table->m_arrZzcl[0];
        line->m_fQuantity = 360;
        line->m_fLoss = 2;
        line->m_fBudgetPrice = 10;
        line->m_fUnitWeight = 1.5f;
        line->m_fPlanPrice = 8;
        line->m_fMarketPrice = 9;
        table->m_nId = doc->m_nNextClbId++;
        doc->m_arrClb.Add(table);
        doc->m_pCurClb = table;
        auto* view = dynamic_cast<ZcbView*>(OpenView(RUNTIME_CLASS(ZcbView)));
        view->SetActivePage(ZcbView::kSummaryTab);
        CVirtualGridCtrl& grid = view->m_sumPage.m_grid;
        const CString field = grid.GetColumn(col)->GetFieldName();
        NumberCell cell;
        cell.grid = grid.m_hWnd;
        cell.focus = [&grid, col] { grid.SetFocusCell(CGridCoord(col, 0)); };
        cell.shown = [&grid, col] { return std::string(grid.CellText(CGridCoord(col, 0)).c_str()); };
        cell.held = [&line, field] { return std::string(MaterialLineCellText(*line, 0, field).c_str()); };
        return cell;
    };
    Run(open, {
                  {4, "abc", "360.000", NotNumber("未损数量")},
                  {4, "12a", "360.000", NotNumber("未损数量")},
                  {4, "", "", ""},
                  {4, "12.5  ", "12.500", ""},
                  {5, "abc", "2.000", NotLoss("损耗(%)")},
                  {5, "钢芯铝绞线", "0.800", ""},
                  {7, "1O", "10.000", NotNumber("预算单价")},
                  {9, "3 ", "3.000", ""},
                  {13, "九", "9.000", NotNumber("市场价")},
              });
}

// The tower's components and the lines of the focused one.
TEST_F(TypedNumbersTest, TowerComponentsAndTheirLines) {
    auto component = [&](int col) {
        CGtPartsPage& parts = OpenPartsTower(GtView::kPartsTab)->m_partsPage;
        const gj* made = doc->m_pCurGt->m_arrGj[0];
        return GridCell(parts.m_gjGrid, 1, col,
                        [made, col] { return std::string(ComponentCellText(*made, col).c_str()); });
    };
    Run(component, {
                       {3, "abc", "1.00", NotNumber("数量")},
                       {3, "", "0.00", ""},
                       {3, "2.5 ", "2.50", ""},
                   });
    auto line = [&](int col) {
        CGtPartsPage& parts = OpenPartsTower(GtView::kPartsTab)->m_partsPage;
        const zzcl* made = doc->m_pCurGt->m_arrGj[0]->m_arrZzcl[0];
        return GridCell(parts.m_zzclGrid, 1, col,
                        [made, col] { return std::string(ComponentLineCellText(*made, col).c_str()); });
    };
    Run(line, {
                  {4, "abc", "2.000", NotNumber("未损数量")},
                  {4, "", "0.000", ""},
                  {5, "abc", "0.00", NotLoss("损耗")},
                  {5, "金具", "1.00", ""},
                  {6, "10元", "10.00", NotNumber("预算单价")},
                  {9, "3 ", "3.00", ""},
              });
}

// An earthwork table's item: a straight pit 2 × 3 × 2, one per foundation, 2 foundations.
TEST_F(TypedNumbersTest, EarthworkItems) {
    auto open = [&](int col) {
        auto* table = static_cast<tsfb*>(TableList(*doc, TableKind::earthworkTables).InsertNew(-1));
        auto* item = new tsf;
        item->m_strSoil = "普通土";
        item->m_strCalcType = "直槽";
        item->m_fLength = 2;
        item->m_fWidth = 3;
        item->m_fHeight = 2;
        item->m_nPitsPerBase = 1;
        item->m_nBaseCount = 2;
        RecalcEarthworkVolumes(*item);
        table->m_arrTsf.Add(item);
        doc->m_pCurTsfb = table;
        auto* view = dynamic_cast<TsfbView*>(OpenView(RUNTIME_CLASS(TsfbView)));
        return GridCell(view->m_grid, 1, col,
                        [item, col] { return std::string(EarthworkCellText(*item, col).c_str()); });
    };
    Run(open, {
                  {kEarthLength, "abc", "2.0", NotNumber("长")},
                  {kEarthLength, "", "0.0", ""},
                  {kEarthRampVolume, "0.5  ", "0.50", ""},
                  {kEarthPitsPerBase, "2.5", "1", NotWhole("每基坑数")},
                  {kEarthBaseCount, "3x", "2", NotWhole("基数")},
                  {kEarthBaseCount, "3 ", "3", ""},
                  {kEarthPeakVolume, "x", "0.00", NotNumber("尖峰及施工基面开挖的土石方量")},
              });
}

// A terrain row after the built-in ones: 丘陵 +10 % over 1.5 % of the line, 山地 +20 % over 2 %.
TEST_F(TypedNumbersTest, TerrainRows) {
    auto open = [&](int col) {
        dxxs* row = doc->m_dxxsb.AddRow("十二", "十二", {10, 20, 0, 0, 0});
        row->m_fProportions = {1.5f, 2, 0, 0, 0};
        auto* view = dynamic_cast<DxxsView*>(OpenView(RUNTIME_CLASS(DxxsView)));
        // Two caption rows above the first table row.
        NumberCell cell = GridCell(view->m_grid, doc->m_dxxsb.m_arrDxxs.GetSize() + 1, col,
                                   [row, col] { return std::string(TerrainCellText(*row, col).c_str()); });
        cell.cleanup = [this, row] {
            doc->m_dxxsb.m_arrDxxs.RemoveAt(doc->m_dxxsb.m_arrDxxs.GetSize() - 1);
            delete row;
        };
        return cell;
    };
    Run(open, {
                  {3, "abc", "10", NotNumber("丘陵地形增加系数")},
                  {3, "", "0", ""},
                  {8, "2.5 ", "2.5", ""},
                  {9, "2,5", "2.0", NotNumber("山地地形比例")},
              });
}

// A weight and transport table of one line: weights 1000 and 2000, packing 1.2, a truck
// distance of 12.5 km.
TEST_F(TypedNumbersTest, WeightsAndDistances) {
    auto open = [&](ZlyslbView::Page page, int col) {
        auto* table = static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
        ysl* line = new ysl("塔材", 1);
        line->m_nWeights[0] = 1000;
        line->m_nWeights[1] = 2000;
        line->m_fPackingCoef = 1.2f;
        line->m_fTruckDistance = 12.5f;
        line->CalcWeight();
        table->m_arrYsl.Add(line);
        doc->m_pCurZlyslb = table;
        auto* view = dynamic_cast<ZlyslbView*>(OpenView(RUNTIME_CLASS(ZlyslbView)));
        view->ShowPage(page);
        const bool weights = page == ZlyslbView::kWeightPage;
        // Two caption rows above the first line.
        return GridCell(weights ? view->m_weightGrid : view->m_transportGrid, 2, col, [line, col, weights] {
            return std::string((weights ? WeightCellText(*line, col) : TransportCellText(*line, col)).c_str());
        });
    };
    Run([&](int col) { return open(ZlyslbView::kWeightPage, col); },
        {
            {3, "abc", "1000", NotWhole("土石方工程")},
            {4, "2.5", "2000", NotWhole("基础工程")},
            {3, "", "0", ""},
            {4, "1500 ", "1500", ""},
            {11, "x", "1.20", NotNumber("包装系数")},
            {11, "1.5 ", "1.50", ""},
        });
    Run([&](int col) { return open(ZlyslbView::kTransportPage, col); },
        {
            {6, "abc", "12.50", NotNumber("汽车运距")},
            {6, "", "0.00", ""},
            {4, "8 ", "8.00", ""},
        });
}

} // namespace typednumberstest
