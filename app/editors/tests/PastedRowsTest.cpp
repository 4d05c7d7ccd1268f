// Every editable grid takes a pasted line as one edit of its row, through real keys: a row copied
// by its number cell (Ctrl+C) and pasted on another row (Ctrl+V, another cell of that row
// focused) reads there as it did at home in every column but the number (the outline's rows so
// copied carry their records, which a paste inserts: there the row's cells are copied, and
// pasted from the first of the other row's); a line of another
// program with one field its column refuses leaves the whole row as it was and the document
// unmodified, and the message names the column and the row.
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
#include "app/model/ProjectStructure.h"
#include "app/model/TableLists.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/views/JsbView.h"
#include "app/views/OutlineRules.h"
#include "app/views/QfbView.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

#include <functional>
#include <string>
#include <vector>

using namespace editorstest;

namespace pastedrowstest {

using viewstest::NotLoss;
using viewstest::NotNumber;
using viewstest::NotWhole;

// A grid of the outline, whose rows copied by their numbers are records.
PasteGrid OfOutlineGrid(CVirtualGridCtrl& grid) {
    PasteGrid pasted = OfGrid(grid);
    pasted.chooseCells = [&grid](int row) {
        grid.SetSelection(CGridCoord(1, row), CGridCoord(grid.GetColumns()->GetCount() - 1, row));
    };
    return pasted;
}

// One grid: its view opened on records of its own, two rows whose records differ, a cell of the
// target row that is not its first, and another program's line pasted from that cell whose first
// field is taken and whose second is refused.
struct PasteCase {
    const char* grid;
    int from, to;
    int number; // the number the target row shows
    int focusCol;
    const char* line;
    std::string told; // the refusal of the second field
};

class PastedRowsTest : public EditorViewTest {
public:
    // Every column of the row but its number.
    std::vector<std::string> RowTexts(const PasteGrid& grid, int row) {
        std::vector<std::string> texts;
        for (int col = 1; col < grid.columns; ++col)
            texts.push_back(std::to_string(col) + "=" + grid.text(row, col));
        return texts;
    }

    void Run(const std::function<PasteGrid()>& open, const PasteCase& c) {
        SCOPED_TRACE(c.grid);
        CloseFrame();
        const PasteGrid grid = open();
        ASSERT_NE(grid.window, nullptr);
        driver.Pump();
        const std::vector<std::string> copied = RowTexts(grid, c.from);
        const std::string number = grid.text(c.to, 0);
        ASSERT_NE(RowTexts(grid, c.to), copied) << "the rows differ before the paste";
        doc->SetModifiedFlag(FALSE);
        const size_t told = driver.MessageBoxes().size();

        driver.Advance(1000);
        ClickCell(grid, c.from, grid.chooseCells ? 1 : 0);
        if (grid.chooseCells)
            grid.chooseCells(c.from);
        driver.Press('C', ui::TestDriver::Ctrl);
        driver.Advance(1000);
        ClickCell(grid, c.to, grid.chooseCells ? 1 : c.focusCol);
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
        EXPECT_EQ(RowTexts(grid, c.to), copied);
        EXPECT_EQ(grid.text(c.to, 0), number) << "the row keeps its number";
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(driver.MessageBoxes().size(), told);

        // The same row pasted again changes nothing.
        doc->SetModifiedFlag(FALSE);
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
        EXPECT_FALSE(doc->IsModified()) << "a paste that changes nothing";

        // Another program's line: its first field would be taken, its second is refused.
        const std::vector<std::string> kept = RowTexts(grid, c.to);
        if (grid.chooseCells) {
            driver.Advance(1000);
            ClickCell(grid, c.to, c.focusCol);
        }
        ui::SetClipboardText(nullptr, c.line);
        driver.Press('V', ui::TestDriver::Ctrl);
        driver.Pump();
        EXPECT_EQ(RowTexts(grid, c.to), kept) << "the row as it was";
        EXPECT_FALSE(doc->IsModified());
        ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text,
                  c.told + "\n第 " + std::to_string(c.number) + " 行没有粘贴，保持原样。");
    }

    ysl* MakeWeightLine(const char* category, int weight, float distance, const char* station) {
        auto* line = new ysl(category, 1.2f);
        line->m_strStation = station;
        line->m_nWeights[0] = weight;
        line->m_nWeights[3] = weight / 2;
        line->m_fTruckDistance = distance;
        line->CalcWeight();
        return line;
    }
};

TEST_F(PastedRowsTest, APastedLineIsOneEditOfItsRow) {
    const CString badFormula = [this] {
        zxm scratch;
        return StoreSubProjectCellText(scratch, "公式", "1+", *doc).refusal;
    }();
    ASSERT_FALSE(badFormula.IsEmpty());

    // Owner-data grids, laid out from "Grid.dat".
    Run([this] {
        doc->m_pCurQfb = doc->m_arrQfb[0];
        // A table's items hold different codes: the row copied has none, so it may stand twice.
        doc->m_pCurQfb->m_arrQf[0]->m_strCode.Empty();
        auto* view = dynamic_cast<QfbView*>(OpenView(RUNTIME_CLASS(QfbView)));
        return OfGrid(view->m_grid);
    }, {"fee items", 0, 2, 3, 5, "5\t12x", NotNumber("土石方费率(%)")});
    Run([this] {
        clb* table = MakeTable({"A", "B", "C"}, 0);
        table->m_arrZzcl[0]->m_strName = "钢芯铝绞线";
        table->m_arrZzcl[0]->m_fQuantity = 360;
        table->m_arrZzcl[0]->m_fBudgetPrice = 10;
        table->m_arrZzcl[0]->m_bOwnerSupplied = 1;
        return OpenMaterialLines(table);
    }, {"material lines", 0, 2, 3, 4, "5\tabc", NotLoss("损耗(%)")});
    const int towers = TableList(*doc, TableKind::towers).Count();
    Run([this, towers] {
        TableList list(*doc, TableKind::towers);
        for (int i = 0; i < 2; ++i)
            list.InsertNew(-1);
        static_cast<gt*>(list.At(towers))->m_nBaseCount = 7;
        static_cast<gt*>(list.At(towers))->m_strRemark = "转角";
        auto* view = dynamic_cast<JsbView*>(OpenList(RUNTIME_CLASS(JsbView), list.ListObject()));
        return OfGrid(view->m_grid);
    }, {"tower list", towers, towers + 1, towers + 2, 1, "N9\t3x", NotWhole("基数")});
    // The totals of the outline are the calculation's: the rows start from none.
    Run([this] {
        for (int i = 0; i < 2; ++i)
            doc->m_arrZxm[i]->m_totals = CostTotals();
        auto* view = dynamic_cast<ZbBrowForm*>(OpenView(RUNTIME_CLASS(ZbBrowForm)));
        return OfOutlineGrid(view->m_grid);
    }, {"sub-projects", 0, 1, 2, 2, "新名\t1+", badFormula.c_str()});
    Run([this] {
        doc->m_pCurZxm = doc->m_arrZxm[0];
        for (int i = 0; i < 2; ++i)
            doc->m_pCurZxm->m_xms.GetAt(i)->ResetTotals();
        auto* view = dynamic_cast<ZxmPropertyView*>(OpenView(RUNTIME_CLASS(ZxmPropertyView)));
        view->SetActivePage(kZxmItemListTab);
        return OfOutlineGrid(view->m_xmListPage.m_grid);
    }, {"project items", 0, 1, 2, 2, "新名\t建筑工程\t1+", badFormula.c_str()});

    // Cell grids, one row per record below their heading rows.
    Run([this] {
        for (const char* name : {"十二", "十三"})
            doc->m_dxxsb.AddRow(name, name, {10, 0, 0, 0, 0});
        dxxs& first = *doc->m_dxxsb.m_arrDxxs[kBuiltInTerrainRows];
        first.m_fProportions[0] = 40;
        first.m_fAdjustCoef = 4; // 10 × 40 × 0.01
        auto* view = dynamic_cast<DxxsView*>(OpenView(RUNTIME_CLASS(DxxsView)));
        return OfGrid(view->m_grid);
    }, {"terrain rows", 13, 14, 13, 2, "新名\t12x", NotNumber("丘陵地形增加系数")});
    auto openTransport = [this](int page) {
        return [this, page] {
            auto* table = static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
            // The weight grid's lines differ in their weights, the transport grid's in what it
            // shows of its own.
            const bool weights = page == ZlyslbView::kWeightPage;
            table->m_arrYsl.Add(MakeWeightLine("塔材", 1000, 12.5f, "甲站"));
            table->m_arrYsl.Add(weights ? MakeWeightLine("线材", 300, 12.5f, "甲站")
                                        : MakeWeightLine("塔材", 1000, 4, "乙站"));
            doc->m_pCurZlyslb = table;
            auto* view = dynamic_cast<ZlyslbView*>(OpenView(RUNTIME_CLASS(ZlyslbView)));
            view->ShowPage(page);
            return OfGrid(page == ZlyslbView::kWeightPage ? view->m_weightGrid : view->m_transportGrid);
        };
    };
    Run(openTransport(ZlyslbView::kWeightPage),
        {"weight lines", 2, 3, 2, 2, "t\t12x", NotWhole("土石方工程")});
    Run(openTransport(ZlyslbView::kTransportPage),
        {"transport lines", 2, 3, 2, 1, "站\t \t \t12x", NotNumber("人力运距")});
    Run([this] {
        GtView* view = OpenPartsTower(GtView::kPartsTab);
        auto* second = new gj;
        second->m_strName = "拉线";
        second->m_fQuantity = 4;
        doc->m_pCurGt->m_arrGj.Add(second);
        view->m_partsPage.Refresh();
        return OfGrid(view->m_partsPage.m_gjGrid);
    }, {"tower components", 1, 2, 2, 2, "新名\tabc", NotNumber("数量")});
    Run([this] {
        GtView* view = OpenPartsTower(GtView::kPartsTab);
        gj& component = *doc->m_pCurGt->m_arrGj[0];
        component.m_arrZzcl.Add(MakeLine("M2", 7));
        view->m_partsPage.Refresh();
        return OfGrid(view->m_partsPage.m_zzclGrid);
    }, {"component lines", 1, 2, 2, 2, "新名\t米\tabc", NotNumber("未损数量")});
    Run([this] {
        auto* table = static_cast<tsfb*>(TableList(*doc, TableKind::earthworkTables).InsertNew(-1));
        gt* tower = MakeEarthTower(*doc, "N30", 2, 2);
        for (int i = 0; i < 2; ++i) {
            table->m_arrTsf.Add(tower->m_arrTsf[0]);
            tower->m_arrTsf.RemoveAt(0);
        }
        table->m_arrTsf[0]->m_fLength = 3;
        RecalcEarthworkVolumes(*table->m_arrTsf[0]);
        doc->m_pCurTsfb = table;
        auto* view = dynamic_cast<TsfbView*>(OpenView(RUNTIME_CLASS(TsfbView)));
        return OfGrid(view->m_grid);
    }, {"earthwork items", 1, 2, 2, kEarthLength, "2.5\tabc", NotNumber("宽")});
    Run([this] {
        gt* tower = MakeEarthTower(*doc, "N31", 2, 2);
        tower->m_arrTsf[0]->m_strName = "主坑";
        doc->m_pCurGt = tower;
        auto* view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
        view->SetActivePage(GtView::kEarthTab);
        return OfGrid(view->m_earthPage.m_grid);
    }, {"tower earthwork", 1, 2, 2, kEarthLength, "2.5\tabc", NotNumber("宽")});
}

} // namespace pastedrowstest
