// The terrain coefficient table: the cells typed and computed, the view's rows inserted and
// deleted only after the built-in ones (a deletion asks first) with the quota rows kept on their
// terrain row, "*.dxb"
// files of fewer rows than the built-in ones refused and the grid refilled after an import.
#include "EditorsTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/TerrainRules.h"
#include "app/model/ProjectStructure.h"
#include "app/model/TableLinks.h"
#include "app/model/TerrainTable.h"

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Printing.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace editorstest;

namespace {

TEST(TerrainRulesTest, TypedAndComputedCells) {
    const struct {
        int col;
        const char* typed;
        bool stored;
        const char* shown;
    } cases[] = {
        {3, "12.6", true, "13"},       {8, "1.26", true, "1.3"},   {4, "abc", false, ""},
        {5, "3000000000", false, ""},  {2, "平原", true, "平原"},  {13, "9", false, ""},
    };
    for (const auto& c : cases) {
        dxxs row;
        CString shown;
        EXPECT_EQ(StoreTerrainCell(row, c.col, c.typed, shown), c.stored) << c.col << c.typed;
        EXPECT_EQ(shown, c.shown) << c.col << c.typed;
    }
    // 丘陵 +40 % over 2.5 % of the line: 1.00 after the edit and after a filling alike; the total
    // kept to 2 decimals, and shown so.
    dxxs row;
    CString shown;
    ASSERT_TRUE(StoreTerrainCell(row, 3, "40", shown));
    ASSERT_TRUE(StoreTerrainCell(row, 8, "2.5", shown));
    ASSERT_TRUE(StoreTerrainCell(row, 4, "10", shown));
    ASSERT_TRUE(StoreTerrainCell(row, 9, "1.234", shown));
    EXPECT_EQ(TerrainComputedAfterEdit(row, 13), "1.00");
    EXPECT_EQ(TerrainCellText(row, 13), "1.00");
    EXPECT_EQ(TerrainComputedAfterEdit(row, 18), "1.12");
    EXPECT_FLOAT_EQ(row.m_fAdjustCoef, 1.12f);
    EXPECT_EQ(TerrainCellText(row, 18), "1.12");
    EXPECT_EQ(TerrainCellText(row, 10), "");
}

// The sample estimate's terrain rows hold the adjustment the terrain view computes from their
// increases and shares, so that editing a row changes only what was typed.
TEST(TerrainRulesTest, TheSampleHoldsTheAdjustmentsTheViewComputes) {
    viewstest::RegisterProgramResources();
    const std::unique_ptr<CLombDoc> sample = viewstest::LoadSample();
    const dxxsb& table = sample->m_dxxsb;
    ASSERT_GT(table.m_arrDxxs.GetSize(), 0);
    for (int r = 0; r < table.m_arrDxxs.GetSize(); ++r) {
        const dxxs& row = *table.m_arrDxxs[r];
        EXPECT_EQ(row.m_fAdjustCoef, float(std::atof(TerrainComputedAfterEdit(row, 18).c_str())))
            << row.m_strName.c_str();
    }
}

// What an import writes over or removes of the table's rows, the file's rows taken by name (each
// a table row of that name in turn): rows the file holds as they are are not named, nor rows
// holding nothing; a row without a name is named by its figures.
TEST(TerrainRulesTest, WhatAnImportWritesOverOrRemoves) {
    auto row = [](dxxsb& table, const char* no, const char* name, std::array<int, 5> increases,
                  std::array<float, 5> proportions = {}) {
        dxxs* added = table.AddRow(no, name, increases);
        added->m_fProportions = proportions;
        added->m_fAdjustCoef = float(std::atof(TerrainComputedAfterEdit(*added, 18).c_str()));
        return added;
    };
    dxxsb table;
    row(table, "一", "基础工程", {10, 20, 0, 0, 0}, {30, 5, 0, 0, 0});
    row(table, "二", "杆塔工程", {20, 70, 0, 0, 0});
    row(table, "", "自定义运输", {10, 0, 0, 0, 0});
    row(table, "", "", {0, 0, 0, 0, 0}, {12.5f, 0, 0, 0, 0});
    row(table, "", "", {});
    row(table, "九", "", {});
    row(table, "", " 架线工程 ", {15, 0, 0, 0, 0});
    row(table, "", "架线工程", {5, 0, 0, 0, 0});
    row(table, "", "附件工程", {5, 0, 0, 0, 0})->m_fAdjustCoef = 3;

    dxxsb file;
    row(file, "1", "杆塔工程", {20, 70, 0, 0, 0}, {35, 0, 0, 0, 0});
    row(file, "一", "基础工程", {10, 20, 0, 0, 0}, {30, 5, 0, 0, 0});
    row(file, "", "架线工程", {15, 0, 0, 0, 0});
    row(file, "", "附件工程", {5, 0, 0, 0, 0});
    EXPECT_EQ(TerrainImportLosses(table, file),
              (std::vector<CString>{"第 2 行“杆塔工程”：序号 “二” → “1”，丘陵地形比例 0.0 → 35.0",
                                    "第 3 行“自定义运输”将删去",
                                    "第 4 行（丘陵地形比例 12.5）将删去", "第 6 行（序号“九”）将删去",
                                    "第 8 行“架线工程”将删去",
                                    "第 9 行“附件工程”：地形调整系数 3.00 → 0.00"}));

    const std::vector<CString> removed{"第 3 行“自定义运输”将删去"};
    EXPECT_EQ(TerrainImportQuestion({}, removed),
              "导入的地形系数表将替换本文档的地形系数表，本表中下列内容将被改写或删去：\n"
              "第 3 行“自定义运输”将删去\n是否导入？");
    // With the quota rows' changes, and the first five rows of seven.
    const std::vector<CString> many(7, "第 3 行“自定义运输”将删去");
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += "第 3 行“自定义运输”将删去\n";
    EXPECT_EQ(TerrainImportQuestion({{"基础工程", 5, 20, true, 3}}, many).str(),
              "导入的地形系数表将替换本文档的地形系数表，下列定额的地形调整将改变：\n"
              "“基础工程”：5.00% → 20.00%（3条定额）\n本表中下列内容将被改写或删去：\n" +
                  five + "另有 2 行。\n是否导入？");
}

class TerrainViewTest : public EditorViewTest {
public:
    void Open() {
        dxxsb& table = doc->m_dxxsb;
        ASSERT_EQ(table.m_arrDxxs.GetSize(), kBuiltInTerrainRows);
        for (const char* name : {"十二", "十三", "十四"})
            table.AddRow(name, name, {10, 0, 0, 0, 0});
        view = dynamic_cast<DxxsView*>(OpenView(RUNTIME_CLASS(DxxsView)));
        ASSERT_NE(view, nullptr);
        doc->SetModifiedFlag(FALSE);
    }
    void Click(unsigned id) { ClickButton(driver, *view, id); }
    bool ClickWithFile(unsigned id, const std::string& path) {
        return editorstest::ClickWithFile(driver, *view, id, path);
    }
    std::string Cell(int row, int col) { return view->m_grid.GetItemText(row, col).c_str(); }
    int Rows() const { return doc->m_dxxsb.m_arrDxxs.GetSize(); }

    DxxsView* view = nullptr;
};

TEST_F(TerrainViewTest, BuiltInRowsStayAndQuotaRowsKeepTheirRow) {
    Open();
    EXPECT_EQ(Cell(1, 18), "合计");
    // The bands cover row 0 alone; the terrains below them show.
    EXPECT_TRUE(view->m_grid.GetCell(0, 4)->m_bCovered);
    EXPECT_FALSE(view->m_grid.GetCell(1, 3)->m_bCovered);
    EXPECT_TRUE(view->m_grid.GetCell(1, 0)->m_bCovered);
    EXPECT_EQ(Cell(14, 2), "十三");
    xm* item = viewstest::FindItem(doc->m_arrZxm[0]->m_xms, [](const xm& each) { return each.m_arrDe.GetSize() >= 3; });
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 3; ++i)
        item->m_arrDe[i]->m_nTerrainRow = 12 + i;
    const dxxs* fourteen = doc->m_dxxsb.m_arrDxxs[13];

    // The eleventh built-in row (grid row 12): neither inserted before nor deleted.
    const size_t told = driver.MessageBoxes().size();
    view->m_grid.SetFocusCell(12, 2);
    Click(IDC_DXXS_INSERT);
    Click(IDC_DXXS_DELETE);
    ASSERT_EQ(driver.MessageBoxes().size(), told + 2);
    EXPECT_EQ(driver.MessageBoxes()[told].text, "不能在系统预设的内置调整系数前插入记录!");
    EXPECT_EQ(driver.MessageBoxes()[told + 1].text, "不能删除系统预设的内置调整系数!");
    EXPECT_EQ(Rows(), 14);
    EXPECT_FALSE(doc->IsModified());

    // Row 13 (grid row 14): deleting asks first, saying how many quota rows lose their
    // adjustment; Cancel keeps the row.
    view->m_grid.SetFocusCell(14, 2);
    driver.AnswerMessageBox(IDCANCEL);
    Click(IDC_DXXS_DELETE);
    ASSERT_EQ(driver.MessageBoxes().size(), told + 3);
    EXPECT_EQ(driver.MessageBoxes()[told + 2].text,
              "有1条定额的地形调整类型是这一行，删除后改为不调整。\n请确认：真的删除当前行吗？");
    EXPECT_EQ(Rows(), 14);
    EXPECT_EQ(item->m_arrDe[1]->m_nTerrainRow, 13);
    EXPECT_FALSE(doc->IsModified());

    // Deleted: the quota rows name 12, none and 13, the same rows as before.
    driver.AnswerMessageBox(IDOK);
    Click(IDC_DXXS_DELETE);
    EXPECT_EQ(Rows(), 13);
    EXPECT_EQ(item->m_arrDe[0]->m_nTerrainRow, 12);
    EXPECT_EQ(item->m_arrDe[1]->m_nTerrainRow, 0);
    EXPECT_EQ(item->m_arrDe[2]->m_nTerrainRow, 13);
    EXPECT_EQ(doc->m_dxxsb.m_arrDxxs[12], fourteen);
    ASSERT_EQ(driver.MessageBoxes().size(), told + 5); // asked, then told
    EXPECT_EQ(driver.MessageBoxes()[told + 4].text, "有1条定额的地形调整类型是删除的行，已改为不调整。");
    EXPECT_EQ(Cell(14, 0), "13");
    EXPECT_TRUE(doc->IsModified());

    // A row inserted before row 12 (grid row 13): they keep their rows.
    view->m_grid.SetFocusCell(13, 2);
    Click(IDC_DXXS_INSERT);
    EXPECT_EQ(Rows(), 14);
    EXPECT_EQ(item->m_arrDe[0]->m_nTerrainRow, 13);
    EXPECT_EQ(item->m_arrDe[2]->m_nTerrainRow, 14);
    EXPECT_EQ(doc->m_dxxsb.m_arrDxxs[13], fourteen);

    // "新增" appends a row with the next id.
    const int next = doc->m_dxxsb.m_nNextId;
    Click(IDC_DXXS_NEW);
    EXPECT_EQ(Rows(), 15);
    EXPECT_EQ(doc->m_dxxsb.m_arrDxxs[14]->m_nId, next);
    EXPECT_EQ(Cell(16, 0), "15");

    // A row no quota row names asks the plain question, and nothing is told after.
    view->m_grid.SetFocusCell(16, 2);
    const size_t asked = driver.MessageBoxes().size();
    driver.AnswerMessageBox(IDOK);
    Click(IDC_DXXS_DELETE);
    EXPECT_EQ(Rows(), 14);
    ASSERT_EQ(driver.MessageBoxes().size(), asked + 1);
    EXPECT_EQ(driver.MessageBoxes()[asked].text, "请确认：真的删除当前行吗？");
}

// "新增" clicked once: the new row shows at once, below the others, with the focus in it and
// the keyboard in the grid, so that what is typed next goes into the row.
TEST_F(TerrainViewTest, ANewRowShowsAtOnceWithTheFocusInIt) {
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1400, 700, SWP_NOMOVE | SWP_NOZORDER);
    CGridCtrl& grid = view->m_grid;
    driver.Pump();
    const int rows = grid.GetRowCount();
    driver.Click(view->GetDlgItem(int(IDC_DXXS_NEW))->GetSafeHwnd());
    driver.Pump();
    ASSERT_EQ(grid.GetRowCount(), rows + 1);
    EXPECT_EQ(Rows(), kBuiltInTerrainRows + 4);
    EXPECT_EQ(grid.GetFocusCell().row, rows);
    RECT cell, client;
    ASSERT_TRUE(grid.GetCellRect(rows, 2, &cell));
    ::GetClientRect(grid.GetSafeHwnd(), &client);
    ASSERT_LE(cell.bottom, client.bottom) << "the new row lies in the grid's window";
    EXPECT_EQ(RowPixelsNotOnScreen(grid, rows), 0);
    EXPECT_EQ(GetFocus(), grid.GetSafeHwnd());
    driver.Type("九");
    driver.Press(VK_TAB);
    driver.Type("平原");
    driver.Press(VK_RETURN);
    const dxxs& added = *doc->m_dxxsb.m_arrDxxs[Rows() - 1];
    EXPECT_EQ(added.m_strNo, "九");
    EXPECT_EQ(added.m_strName, "平原");
}

// The view names each figure as the printed form does: the increase coefficients of the terrains
// (丘陵 +40 %, 山地 +150 % ...) under "地形增加系数", the line's shares of them under "地形比例". A
// share typed under "地形比例" is the line's share; the row's coefficients stay as they were.
TEST_F(TerrainViewTest, EachFigureStandsUnderWhatItIs) {
    dxxs& row = *doc->m_dxxsb.m_arrDxxs[0];
    ASSERT_EQ(row.m_nIncreases, (std::array<int, 5>{40, 150, 300, 70, 0}));
    row.m_fProportions = {35, 25, 0, 0, 0};
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1600, 700, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Cell(0, 3), "地形增加系数");
    EXPECT_EQ(Cell(0, 8), "地形比例");
    EXPECT_EQ(Cell(0, 13), "地形调整系数");
    for (int band : {3, 8, 13})
        EXPECT_EQ(Cell(1, band), "丘陵") << band;
    const std::vector<std::string> firstRow = {Cell(2, 3), Cell(2, 4), Cell(2, 5), Cell(2, 6),
                                               Cell(2, 8), Cell(2, 9), Cell(2, 10)};
    EXPECT_EQ(firstRow, (std::vector<std::string>{"40", "150", "300", "70", "35.0", "25.0", ""}));

    CGridCtrl& grid = view->m_grid;
    RECT cell;
    ASSERT_TRUE(grid.GetCellRect(2, 8, &cell));
    driver.Click(grid.GetSafeHwnd(),
                 POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Type("30");
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_FLOAT_EQ(row.m_fProportions[0], 30.0f);
    EXPECT_EQ(row.m_nIncreases, (std::array<int, 5>{40, 150, 300, 70, 0}));
    // 40 × 30 × 0.01 + 150 × 25 × 0.01.
    EXPECT_EQ(Cell(2, 13), "12.00");
    EXPECT_FLOAT_EQ(row.m_fAdjustCoef, 49.5f);
    EXPECT_TRUE(doc->IsModified());
}

// A click on the current cell, then typing: the typed figure replaces the cell's, as in every
// other grid (42 becomes 40, not 4240).
TEST_F(TerrainViewTest, TypingIntoTheClickedCurrentCellReplacesIt) {
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1600, 700, SWP_NOMOVE | SWP_NOZORDER);
    CGridCtrl& grid = view->m_grid;
    dxxs& row = *doc->m_dxxsb.m_arrDxxs[kBuiltInTerrainRows];
    RECT cell;
    ASSERT_TRUE(grid.GetCellRect(kBuiltInTerrainRows + 2, 3, &cell));
    const POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    driver.Click(grid.GetSafeHwnd(), centre);
    driver.Type("42");
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_EQ(row.m_nIncreases[0], 42);
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "a click on the current cell" : "Enter on it");
        driver.Advance(1000); // no double click
        if (byClick)
            driver.Click(grid.GetSafeHwnd(), centre);
        else
            driver.Press(VK_RETURN);
        driver.Type(byClick ? "40" : "41");
        driver.Press(VK_RETURN);
        driver.Pump();
        EXPECT_EQ(row.m_nIncreases[0], byClick ? 40 : 41);
    }
}

// A figure wider than its column's heading (40 % of a share typed as 3727.8 gives 1491.12): its
// column widens to it on the screen, and the grid's own print draws every figure whole, inside its
// cell, never cut short by an ellipsis.
TEST_F(TerrainViewTest, NoFigureIsCutOnTheScreenOrInThePrint) {
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1600, 700, SWP_NOMOVE | SWP_NOZORDER);
    CGridCtrl& grid = view->m_grid;
    const int gridRow = kBuiltInTerrainRows + 2;
    for (const auto& [col, typed] : {std::pair{3, "40"}, std::pair{8, "3727.8"}}) {
        RECT cell;
        grid.EnsureVisible(gridRow, col);
        driver.Pump();
        ASSERT_TRUE(grid.GetCellRect(gridRow, col, &cell));
        driver.Advance(1000);
        driver.Click(grid.GetSafeHwnd(),
                     POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        driver.Type(typed);
        driver.Press(VK_RETURN);
        driver.Pump();
    }
    ASSERT_EQ(Cell(gridRow, 13), "1491.12");
    ASSERT_EQ(Cell(gridRow, 18), "1491.12");
    for (int col : {8, 13, 18}) {
        EXPECT_GT(grid.GetColumnWidth(col),
                  int(grid.GetTextExtent(grid.GetItemText(gridRow, col)).cx))
            << col;
        EXPECT_EQ(grid.GetItemFormat(gridRow, col) & DT_END_ELLIPSIS, 0u) << col;
    }

    app.m_pMainWnd = frame; // the preview takes the main window's view's place
    Click(IDC_DXXS_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(preview, nullptr);
    const std::vector<gdi::DrawingRecord>* records =
        gdi::MetafileRecords(preview->GetPageMetafile(1));
    ASSERT_NE(records, nullptr);
    int figures = 0;
    for (const gdi::DrawingRecord& record : *records) {
        const gdi::TextRecord* text = record.Text();
        if (!text)
            continue;
        EXPECT_EQ(text->text.find("..."), std::string::npos) << gdi::Describe(record);
        EXPECT_EQ(text->text.find("…"), std::string::npos) << gdi::Describe(record);
        if (text->text != "1491.12" && text->text != "3727.8")
            continue;
        ++figures;
        EXPECT_LE(text->x + text->width, record.ClipBounds().right + 0.5) << gdi::Describe(record);
    }
    EXPECT_EQ(figures, 3) << "3727.8 and 1491.12 twice";
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    driver.Pump();
    app.m_pMainWnd = nullptr;
}

TEST_F(TerrainViewTest, FilesOfFewerThanTheBuiltInRowsAreRefused) {
    Open();
    dxxsb ten;
    for (int i = 0; i < 10; ++i)
        ten.AddRow("", "十行", {});
    WriteTerrainRows(PathOf("ten.dxb").c_str(), ten);
    dxxsb fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.AddRow("", i == 14 ? "第十五" : "行", {});
    WriteTerrainRows(PathOf("fifteen.dxb").c_str(), fifteen);

    ASSERT_TRUE(ClickWithFile(IDC_DXXS_IMPORT, PathOf("ten.dxb")));
    EXPECT_EQ(Rows(), 14);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(ClickWithFile(IDC_DXXS_IMPORT, PathOf("fifteen.dxb")));
    EXPECT_EQ(Rows(), 15);
    EXPECT_EQ(view->m_grid.GetRowCount(), 17);
    EXPECT_EQ(Cell(16, 2), "第十五");
    EXPECT_TRUE(doc->IsModified());

    // Exported rows read back the same.
    ASSERT_TRUE(ClickWithFile(IDC_DXXS_EXPORT, PathOf("out.dxb")));
    EXPECT_EQ(viewstest::FileBytes(PathOf("out.dxb")), viewstest::FileBytes(PathOf("fifteen.dxb")));
}

// An imported table's rows are taken by their names: the quota rows keep the rows they had
// wherever the file has them, and figures stay as they were. A file that would adjust the quota
// rows otherwise, or holds no row of a used row's name, asks first, naming what it changes and
// the table's rows it writes over or leaves out.
TEST_F(TerrainViewTest, AnImportKeepsTheQuotaRowsOnTheirRowsAndAsksBeforeItChangesThem) {
    Open();
    dxxsb& table = doc->m_dxxsb;
    const int count = table.m_arrDxxs.GetSize();
    // The name of each quota row's terrain row, in the estimate's order.
    auto usedNow = [&] {
        std::vector<CString> now;
        for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k)
            viewstest::FindItem(doc->m_arrZxm[k]->m_xms, [&](const xm& item) {
                for (int r = 0; r < item.m_arrDe.GetSize(); ++r) {
                    const int row = item.m_arrDe[r]->m_nTerrainRow;
                    now.push_back(row > 0 ? table.m_arrDxxs[row - 1]->m_strName : CString());
                }
                return false;
            });
        return now;
    };
    const std::vector<CString> used = usedNow();
    doc->CalculateCosts();
    const int total = doc->m_arrZxm[0]->m_totals.m_nTotal;
    // The file's rows: the table's reversed.
    auto writeReversed = [&](const char* name, const std::function<void(dxxsb&)>& change) {
        dxxsb file;
        for (int r = count - 1; r >= 0; --r) {
            dxxs* row = file.AddRow("", "", {});
            row->CopyFrom(*table.m_arrDxxs[r]);
        }
        change(file);
        WriteTerrainRows(PathOf(name).c_str(), file);
    };

    writeReversed("reversed.dxb", [](dxxsb&) {});
    const size_t told = driver.MessageBoxes().size();
    ASSERT_TRUE(ClickWithFile(IDC_DXXS_IMPORT, PathOf("reversed.dxb")));
    EXPECT_EQ(driver.MessageBoxes().size(), told) << "nothing to ask";
    EXPECT_EQ(Cell(2, 2), "十四");
    EXPECT_EQ(usedNow(), used);
    doc->CalculateCosts();
    EXPECT_EQ(doc->m_arrZxm[0]->m_totals.m_nTotal, total);

    // 基础工程 adjusts by 20 % in the file, 杆塔工程 is not in it.
    const CString foundation = "基础工程";
    const CString towers = "杆塔工程";
    int foundationRows = 0, towerRows = 0;
    for (const CString& name : used) {
        foundationRows += name == foundation ? 1 : 0;
        towerRows += name == towers ? 1 : 0;
    }
    ASSERT_GT(foundationRows, 0);
    ASSERT_GT(towerRows, 0);
    float before = 0;
    writeReversed("changed.dxb", [&](dxxsb& file) {
        for (int r = 0; r < file.m_arrDxxs.GetSize(); ++r) {
            dxxs& row = *file.m_arrDxxs[r];
            if (row.m_strName == foundation) {
                before = row.m_fAdjustCoef;
                row.m_fAdjustCoef = 20;
            } else if (row.m_strName == towers) {
                row.m_strName = "铁塔工程";
            }
        }
    });
    doc->SetModifiedFlag(FALSE);
    // The rows in the order the estimate first uses them.
    CString changed[2];
    changed[0].Format("“基础工程”：%.2f%% → 20.00%%（%d条定额）", double(before), foundationRows);
    changed[1].Format("“杆塔工程”：导入的表中没有这一行，不再调整（%d条定额）", towerRows);
    const bool towersFirst = std::find(used.begin(), used.end(), towers) <
                             std::find(used.begin(), used.end(), foundation);
    // The table's own rows the file writes over or leaves out follow, in the table's (reversed)
    // order.
    const int foundationRow = TerrainRowNamed(table, foundation);
    const int towerRow = TerrainRowNamed(table, towers);
    CString rows[2];
    rows[0].Format("第 %d 行“基础工程”：地形调整系数 %.2f → 20.00", foundationRow, double(before));
    rows[1].Format("第 %d 行“杆塔工程”将删去", towerRow);
    const bool towerRowFirst = towerRow < foundationRow;
    const CString question = "导入的地形系数表将替换本文档的地形系数表，下列定额的地形调整将改变：\n" +
                             changed[towersFirst ? 1 : 0] + "\n" + changed[towersFirst ? 0 : 1] +
                             "\n本表中下列内容将被改写或删去：\n" + rows[towerRowFirst ? 1 : 0] +
                             "\n" + rows[towerRowFirst ? 0 : 1] + "\n是否导入？";
    Answer(IDNO);
    ASSERT_TRUE(ClickWithFile(IDC_DXXS_IMPORT, PathOf("changed.dxb")));
    ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, question.str());
    EXPECT_EQ(usedNow(), used) << "the answer No keeps the table";
    EXPECT_EQ(Cell(2, 2), "十四");
    EXPECT_FALSE(doc->IsModified());

    Answer(IDYES);
    ASSERT_TRUE(ClickWithFile(IDC_DXXS_IMPORT, PathOf("changed.dxb")));
    std::vector<CString> expected = used;
    for (CString& name : expected)
        if (name == towers)
            name.Empty();
    EXPECT_EQ(usedNow(), expected);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TerrainViewTest, EditedCellsAndFrozenColumns) {
    Open();
    CGridCtrl& grid = view->m_grid;
    auto edit = [&](int row, int col, const char* text) { EndCellEdit(*view, grid, IDC_DXXS_GRID, row, col, text); };
    edit(15, 3, "40");
    edit(15, 8, "2.5");
    EXPECT_EQ(Cell(15, 13), "1.00");
    EXPECT_EQ(Cell(15, 18), "1.00");
    EXPECT_TRUE(doc->IsModified());
    // Shown again from the document (a new estimate's rows as a stored estimate's): the same.
    view->Fill();
    EXPECT_EQ(Cell(15, 13), "1.00");
    EXPECT_EQ(Cell(15, 18), "1.00");

    view->SetDlgItemText(int(IDC_DXXS_FROZEN), "3");
    driver.Pump();
    EXPECT_EQ(grid.GetFixedColumnCount(), 3);
}

// The frozen-column spin through its own arrows and the box's Up and Down keys: up freezes one
// column more, from 1 to 18, and neither end is passed or says anything.
TEST_F(TerrainViewTest, TheFrozenColumnSpinCountsUpWithinItsRange) {
    Open();
    HWND spin = view->GetDlgItem(int(IDC_DXXS_FROZEN_SPIN))->GetSafeHwnd();
    HWND box = view->GetDlgItem(int(IDC_DXXS_FROZEN))->GetSafeHwnd();
    RECT arrows;
    ::GetClientRect(spin, &arrows);
    const POINT up{arrows.right / 2, arrows.bottom / 4};
    const POINT down{arrows.right / 2, arrows.bottom * 3 / 4};
    auto clicks = [&](POINT at, int times) {
        return [&, at, times] {
            for (int i = 0; i < times; ++i) {
                driver.Advance(600); // apart: no double click
                driver.Click(spin, at);
            }
        };
    };
    const size_t told = driver.MessageBoxes().size();
    const struct {
        const char* what;
        std::function<void()> act;
        int frozen;
    } steps[] = {
        {"the up arrow", clicks(up, 1), 2},
        {"the down arrow", clicks(down, 1), 1},
        {"the lower end holds", clicks(down, 1), 1},
        {"Up in the box", [&] { driver.Press(VK_UP); }, 2},
        {"Down in the box", [&] { driver.Press(VK_DOWN); }, 1},
        {"up to the upper end", clicks(up, 17), 18},
        {"the upper end holds", clicks(up, 1), 18},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(ui::GetWindowText(box).str(), std::to_string(step.frozen)) << step.what;
        EXPECT_EQ(view->m_grid.GetFixedColumnCount(), step.frozen) << step.what;
    }
    EXPECT_EQ(driver.MessageBoxes().size(), told);
}

// The grid through its print preview (the preview's pages drawn by the grid), then printed to
// the built-in PDF printer.
TEST_F(TerrainViewTest, TheGridIsPreviewedAndPrinted) {
    gdi::SetCupsEnabled(false);
    const std::string folder = PathOf("print");
    std::filesystem::create_directories(folder);
    ::setenv("LOMB_PRINT_OUTPUT", folder.c_str(), 1);
    Open();
    app.m_pMainWnd = frame; // the preview takes the main window's view's place
    Click(IDC_DXXS_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->GetPageCount(), 1u);
    HENHMETAFILE first = preview->GetPageMetafile(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(gdi::MetafileRecords(first)->empty());
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    driver.Pump();

    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) { ui::AnswerPrintDialog(dialog, {}); });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    driver.Pump();
    bool printed = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        printed = printed || (entry.path().extension() == ".pdf" && entry.file_size() > 0);
    EXPECT_TRUE(printed);
    ::unsetenv("LOMB_PRINT_OUTPUT");
    gdi::SetCupsEnabled(true);
    app.m_pMainWnd = nullptr;
}

} // namespace
