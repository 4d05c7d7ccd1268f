// Figures the table editors cannot hold, typed into their grids and boxes: each is refused with a
// message naming the field (and the figure it would carry past the range), and the record keeps
// what it held; nothing is capped at the range's limit.
#include "EditorsTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/editors/DxxsView.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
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
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>

using namespace editorstest;

namespace figuresbeyondrangetest {

// Each test gives an editor one figure that is out of range, either by itself or through a value
// computed from it, then compares the message shown, the value kept and the document's modified
// flag. The first two tests run tables of cases through hosted views: one mostly reports finished
// edits straight to the grid's owner, the other types with the keyboard. Both close the previous
// frame, build fresh records, clear the modified flag after that set-up and count message boxes
// before the edit. The last test calls the weight rule on a bare line without a window, to pin the
// exact boundary.
class FiguresBeyondRangeTest : public EditorViewTest {
public:
    // Builds a new tower for the calling case and keeps it in `tower`, so the case can read the
    // record as well as the grid. The flag is cleared last because building the tower may mark the
    // document, which would hide whether the refused edit did.
    GtView* OpenTower(int tab) {
        GtView* view = OpenPartsTower(tab);
        tower = doc->m_pCurGt;
        doc->SetModifiedFlag(FALSE);
        return view;
    }
    // The case lambdas get the fixture as an argument, so they reach inherited members through
    // these public functions; a protected one could not be named through a reference to this class
    // from the test derived from it.
    CLombDoc& Doc() { return *doc; }
    ui::TestDriver& Driver() { return driver; }
    CView* Open(const CRuntimeClass* viewClass) { return OpenView(viewClass); }
    // The message shown since `before` messages, or "" when none.
    std::string Told(size_t before) {
        // Comparing counts keeps a message left by an earlier case from passing as this one's.
        // When several came up, the last is returned.
        return driver.MessageBoxes().size() > before ? driver.MessageBoxes().back().text : std::string();
    }

    // Set by OpenTower; cases that build a table instead leave it alone and must not read it.
    gt* tower = nullptr;
};

TEST_F(FiguresBeyondRangeTest, TypedFiguresPastTheRangeAreRefusedByName) {
    // `kept` is compared as text, so its digits follow whatever `edit` reads back: a cell gives
    // "2.000", std::to_string of a float gives "2.000000".
    const struct {
        const char* what;
        // Opens the editor, makes the edit; returns the field's value afterwards as text.
        std::function<std::string(FiguresBeyondRangeTest&)> edit;
        const char* message;
        const char* kept;
    } cases[] = {
        {"a tower line's quantity",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kPartsTab);
             CGtPartsPage& parts = view->m_partsPage;
             // The quantity 1e12 is acceptable by itself; at a price of 10 the total would be
             // 1e13, and it is the total that the message reports. The result joins the cell and
             // the record, so a cell put back over a changed record would still fail.
             EndCellEdit(parts, parts.m_zzclGrid, IDC_ZZCL_GRID, 1, 4, "1e12");
             return std::string(parts.m_zzclGrid.GetItemText(1, 4).c_str()) + " " +
                    std::to_string(t.tower->m_arrGj[0]->m_arrZzcl[0]->m_fQuantity);
         },
         "“未损数量”的数值使“总价”超出了可以保存的范围，未被采用。", "2.000 2.000000"},
        {"a tower line's price",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kPartsTab);
             CGtPartsPage& parts = view->m_partsPage;
             // A float ends near 3.4e38, so 1e39 fails by itself and the message names no second
             // field.
             EndCellEdit(parts, parts.m_zzclGrid, IDC_ZZCL_GRID, 1, 6, "1e39");
             return std::string(parts.m_zzclGrid.GetItemText(1, 6).c_str());
         },
         "“预算单价”的数值超出了可以保存的范围，未被采用。", "10.00"},
        {"a component's quantity",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kPartsTab);
             CGtPartsPage& parts = view->m_partsPage;
             EndCellEdit(parts, parts.m_gjGrid, IDC_GJ_GRID, 1, 3, "1e39");
             return std::string(parts.m_gjGrid.GetItemText(1, 3).c_str());
         },
         "“数量”的数值超出了可以保存的范围，未被采用。", "1.00"},
        {"a concrete conversion",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kPartsTab);
             // Set up before the click, because the dialog has to be filled in and closed while
             // the click is still being handled; the line count is read right after it.
             t.Driver().WhenStalled([] {
                 for (HWND window : ui::TopLevelWindows()) {
                     if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != "混凝土和砂浆换算")
                         continue;
                     SetDlgItemText(window, int(IDC_CM_CONCRETE_VOLUME), "2");
                     // 2 × 1e36 t is 2e39 kg, past a float, although both typed figures fit one.
                     // The refusal must leave the component with its single line.
                     SetDlgItemText(window, int(IDC_CM_CONCRETE_USAGE), "1e36"); // t of cement, in kg
                     PostMessage(window, WM_COMMAND, IDOK, 0);
                 }
             });
             ClickButton(t.Driver(), view->m_partsPage, IDC_ZZCL_CONCRETE);
             return std::to_string(t.tower->m_arrGj[0]->m_arrZzcl.GetSize());
         },
         "“水泥”的数值超出了可以保存的范围，未被采用。", "1"},
        {"a tower's earthwork foundations",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kEarthTab);
             CGridCtrl& grid = view->m_earthPage.m_grid;
             grid.SetFocusCell(1, kEarthBaseCount);
             // 3,000,000,000 is above 2,147,483,647, the largest 32-bit int.
             EndCellEdit(view->m_earthPage, grid, IDC_GT_EARTH_GRID, 1, kEarthBaseCount, "3000000000");
             return std::string(grid.GetItemText(1, kEarthBaseCount).c_str());
         },
         "“基数”的数值超出了可以保存的范围，未被采用。", "3"},
        {"a tower's earthwork dimension",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kEarthTab);
             CGridCtrl& grid = view->m_earthPage.m_grid;
             // Written straight into the record so that the length does the damage: 1e30 × 1e20 =
             // 1e50 overflows a float, while each factor fits.
             t.tower->m_arrTsf[0]->m_fWidth = 1e30f;
             grid.SetFocusCell(1, kEarthLength);
             EndCellEdit(view->m_earthPage, grid, IDC_GT_EARTH_GRID, 1, kEarthLength, "1e20");
             // Read from the record through the cell's formatter, so the check does not depend on
             // what the grid displays.
             return std::string(EarthworkCellText(*t.tower->m_arrTsf[0], kEarthLength).c_str());
         },
         "“长”的数值使“每坑方量”超出了可以保存的范围，未被采用。", "1.0"},
        {"an earthwork table's ramp volume",
         [](auto& t) {
             auto* table = static_cast<tsfb*>(TableList(t.Doc(), TableKind::earthworkTables).InsertNew(-1));
             auto* item = new tsf;
             // 1000 pits × 1000 foundations multiply the ramp volume by 1e6, so 1e33, which fits a
             // float, would give a total of 1e39, which does not.
             item->m_nPitsPerBase = 1000;
             item->m_nBaseCount = 1000;
             table->m_arrTsf.Add(item);
             t.Doc().m_pCurTsfb = table;
             auto* view = dynamic_cast<TsfbView*>(t.Open(RUNTIME_CLASS(TsfbView)));
             t.Doc().SetModifiedFlag(FALSE);
             view->m_grid.SetFocusCell(1, kEarthRampVolume);
             EndCellEdit(*view, view->m_grid, IDC_TSFB_GRID, 1, kEarthRampVolume, "1e33");
             return std::string(view->m_grid.GetItemText(1, kEarthRampVolume).c_str());
         },
         "“马道方量”的数值使“总方量”超出了可以保存的范围，未被采用。", "0.00"},
        {"a tower's foundations",
         [](auto& t) {
             GtView* view = t.OpenTower(GtView::kInfoTab);
             // This figure sits in an edit box, not a grid. Moving the focus to the name box ends
             // the edit as tabbing out would, and the pump lets any messages posted by that be
             // handled before the count is read.
             CWnd* box = view->m_infoPage.GetDlgItem(int(IDC_GT_FOUNDATIONS));
             ::SetFocus(box->GetSafeHwnd());
             ::SetWindowText(box->GetSafeHwnd(), "99999999999"); // pasted over the box's text
             ::SetFocus(view->m_infoPage.GetDlgItem(int(IDC_GT_NAME))->GetSafeHwnd());
             t.Driver().Pump();
             return std::to_string(t.tower->m_nBaseCount);
         },
         "“基数”的数值超出了可以保存的范围，未被采用。", "3"},
        {"a material table's quantity",
         [](auto& t) {
             clb* table = MakeTable({"A"}, 0);
             table->m_arrZzcl[0]->m_fBudgetPrice = 10;
             table->m_arrZzcl[0]->m_fQuantity = 2;
             // The id comes from the document's own counter, which moves on so that a later table
             // does not get the same one.
             table->m_nId = t.Doc().m_nNextClbId++;
             t.Doc().m_arrClb.Add(table);
             t.Doc().m_pCurClb = table;
             auto* view = dynamic_cast<ZcbView*>(t.Open(RUNTIME_CLASS(ZcbView)));
             view->SetActivePage(ZcbView::kSummaryTab);
             t.Driver().Pump();
             t.Doc().SetModifiedFlag(FALSE);
             CVirtualGridCtrl& grid = view->m_sumPage.m_grid;
             int col = 0;
             // Looked up by field name, so the test survives reordered columns; the grid must have
             // a column of this name for the loop to end.
             while (grid.GetColumn(col)->GetFieldName() != "数量")
                 ++col;
             // This grid counts data rows from 0, and the notification takes the column before the
             // row. The figures match the tower line's case: 1e12 × 10.
             viewstest::SendGridNotify(view->m_sumPage, grid, IDC_ZC_GRID, VGN_SETCELLTEXT, col, 0, "1e12");
             t.Driver().Pump();
             return std::string(grid.CellText(CGridCoord(col, 0)).c_str());
         },
         "“未损数量”的数值使“总价”超出了可以保存的范围，未被采用。", "2.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's view still shows that case's records, so it is closed, and its
        // pending messages handled, before the next one opens. Counting starts after this.
        if (frame) {
            frame->DestroyWindow();
            frame = nullptr;
            driver.Pump();
        }
        const size_t before = driver.MessageBoxes().size();
        const std::string kept = c.edit(*this);
        driver.Pump();
        EXPECT_EQ(Told(before), c.message);
        EXPECT_EQ(kept, c.kept);
        EXPECT_FALSE(doc->IsModified());
        // Clears the flag even after a failed check, so one faulty case does not make the
        // following ones fail too.
        doc->SetModifiedFlag(FALSE);
    }
}

// The weight and transport grids and the terrain grid, typed into with the keyboard (the typing
// opens the cell's editor, Enter ends it): a figure they cannot hold is refused with the message
// the other editors give, and the line or row keeps its values and its cell its text.
TEST_F(FiguresBeyondRangeTest, TheWeightAndTerrainGridsRefuseByName) {
    enum Grid { kWeights, kDistances, kTerrain };
    // Cases naming one field exceed its own type: 3,000,000,000 an int, 1e39 a float. The others
    // fit but break a derived value: 2,000,000,000 + 200,000,000 passes the int limit, while
    // 1,000,000 × 1e38 and 2,000,000,000 × 1e37 pass a float's even if divided by 1000.
    const struct {
        const char* what;
        Grid grid;
        int col;
        // The values the line or row holds before the typing.
        std::function<void(ysl&, dxxs&)> before;
        const char* typed;
        const char* message;
    } cases[] = {
        {"a weight", kWeights, 3, [](ysl&, dxxs&) {}, "3000000000",
         "“土石方工程”的数值超出了可以保存的范围，未被采用。"},
        {"a weight past the total", kWeights, 4,
         [](ysl& line, dxxs&) { line.m_nWeights[0] = 2000000000; }, "200000000",
         "“基础工程”的数值使“合计”超出了可以保存的范围，未被采用。"},
        {"a packing coefficient past the transport weight", kWeights, 11,
         [](ysl& line, dxxs&) { line.m_nWeights[0] = 1000000; }, "1e38",
         "“包装系数”的数值使“运输重量(t)”超出了可以保存的范围，未被采用。"},
        {"a distance", kDistances, 6, [](ysl&, dxxs&) {}, "1e39",
         "“汽车运距”的数值超出了可以保存的范围，未被采用。"},
        {"a terrain increase", kTerrain, 3, [](ysl&, dxxs&) {}, "3000000000",
         "“丘陵地形增加系数”的数值超出了可以保存的范围，未被采用。"},
        {"a terrain share", kTerrain, 9, [](ysl&, dxxs&) {}, "1e39",
         "“山地地形比例”的数值超出了可以保存的范围，未被采用。"},
        {"a terrain share past the adjustment", kTerrain, 8,
         [](ysl&, dxxs& row) { row.m_nIncreases[0] = 2000000000; }, "1e37",
         "“丘陵地形比例”的数值使“地形调整系数合计”超出了可以保存的范围，未被采用。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (frame) {
            frame->DestroyWindow();
            frame = nullptr;
            driver.Pump();
        }
        // A weight table of one line, and a terrain row after the built-in ones.
        auto* table =
            static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
        // Both records are built in each case, whichever grid it uses, so that `before` and
        // `record` can take the pair.
        ysl* line = new ysl("塔材", 1);
        table->m_arrYsl.Add(line);
        dxxs* row = doc->m_dxxsb.AddRow("十二", "十二", {10, 20, 0, 0, 0});
        row->m_fProportions = {1.5f, 2, 0, 0, 0};
        c.before(*line, *row);
        // Brings the line's derived weights in step with what `before` set, ahead of the snapshot
        // and of the view that displays them.
        line->CalcWeight();
        // Puts the editable figures and the row's adjustment into one string, so a change to a
        // neighbouring field or to the derived coefficient shows up as well.
        auto record = [&] {
            CString text;
            text.Format("%d %d %g %g %d %d %g %g %g", line->m_nWeights[0], line->m_nWeights[1],
                        double(line->m_fPackingCoef), double(line->m_fTruckDistance),
                        row->m_nIncreases[0], row->m_nIncreases[1],
                        double(row->m_fProportions[0]), double(row->m_fProportions[1]),
                        double(row->m_fAdjustCoef));
            return std::string(text.c_str());
        };
        const std::string held = record();
        CGridCtrl* grid = nullptr;
        // The weight and transport grids have two rows above their first line. The terrain grid
        // has one, so its last row, the one added here, is at the row count plus 1.
        int gridRow = 2;
        if (c.grid == kTerrain) {
            auto* view = dynamic_cast<DxxsView*>(OpenView(RUNTIME_CLASS(DxxsView)));
            ASSERT_NE(view, nullptr);
            grid = &view->m_grid;
            gridRow = doc->m_dxxsb.m_arrDxxs.GetSize() + 1;
        } else {
            doc->m_pCurZlyslb = table;
            auto* view = dynamic_cast<ZlyslbView*>(OpenView(RUNTIME_CLASS(ZlyslbView)));
            ASSERT_NE(view, nullptr);
            view->ShowPage(c.grid == kWeights ? ZlyslbView::kWeightPage
                                              : ZlyslbView::kTransportPage);
            grid = c.grid == kWeights ? &view->m_weightGrid : &view->m_transportGrid;
        }
        driver.Pump();
        doc->SetModifiedFlag(FALSE);
        const std::string shown = grid->GetItemText(gridRow, c.col).str();
        const size_t before = driver.MessageBoxes().size();
        grid->SetFocusCell(gridRow, c.col);
        ::SetFocus(grid->m_hWnd);
        driver.Type(c.typed);
        // If the keys opened no editor, the unchanged-value checks below would pass without
        // anything having been tried.
        ASSERT_NE(::GetFocus(), grid->m_hWnd) << "typing opens the cell's editor";
        driver.Press(VK_RETURN);
        driver.Pump();
        EXPECT_EQ(Told(before), c.message);
        EXPECT_EQ(record(), held);
        EXPECT_EQ(grid->GetItemText(gridRow, c.col).str(), shown);
        EXPECT_FALSE(doc->IsModified());
        // Taken out of the array before it is deleted, since removing a pointer does not free its
        // object. The next case then again finds its own row last.
        doc->m_dxxsb.m_arrDxxs.RemoveAt(doc->m_dxxsb.m_arrDxxs.GetSize() - 1);
        delete row;
    }
}

// A weight table's line keeps weights whose total it can hold: a weight that would carry the
// total past the range, or a packing coefficient the transport weight past a float, is refused.
TEST(TransportRangeTest, WeightsWhoseTotalCannotBeHeldAreRefused) {
    // With 1,999,999,999 already held, adding 147,483,648 gives exactly 2,147,483,647 and is
    // refused, so the largest total accepted is one below the int limit. A coefficient of 1e36
    // fits a float, but its product with the weight, about 2e45, does not.
    const struct {
        int col;
        const char* typed;
        bool stored;
    } cases[] = {
        {4, "147483647", true}, // 2,147,483,647 - 1 with the first weight
        {4, "147483648", false},
        {5, "2000000000", false},
        {11, "1e36", false},
        {11, "1.5", true},
    };
    for (const auto& c : cases) {
        ysl line;
        line.m_nWeights[0] = 1999999999;
        CString shown;
        EXPECT_EQ(StoreWeightCell(line, c.col, c.typed, shown), c.stored) << c.col << " " << c.typed;
        if (!c.stored) {
            // Columns 4 and 5 fill the second and third weights, both 0 on a new line, so the sum
            // shows that neither was written.
            EXPECT_EQ(line.m_nWeights[1] + line.m_nWeights[2], 0) << c.typed;
            EXPECT_EQ(line.m_fPackingCoef, 1.0f) << c.typed;
            // On a refusal `shown` must carry the text of the value still held, not the typed one.
            EXPECT_EQ(shown, WeightCellText(line, c.col)) << c.typed;
        }
    }
}

} // namespace figuresbeyondrangetest
