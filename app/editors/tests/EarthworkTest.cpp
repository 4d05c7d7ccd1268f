// The earthwork grid's rules (the five volume formulas with the working margin and slope of the
// soil, the defaults of every volume kind with and without a tower, what each column stores) and
// the tower's earthwork page on the sample estimate: items made, inserted, deleted, edited,
// travelling through "*.tfb" files, and following the tower's base count.
#include "EditorsTestSupport.h"

#include "app/common/tests/PayloadSupport.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/SideFiles.h"
#include "app/model/Towers.h"

#include "platform/base/File.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace editorstest;
using viewstest::FileBytes;
using viewstest::WriteFileBytes;

namespace {

class EarthworkRulesTest : public ::testing::Test {
protected:
    void SetUp() override { viewstest::RegisterProgramResources(); }
};

// 普通土 has the margin 0.2 and the slopes 0.5, 0.6 and 0.75; a soil outside the table has 0.
TEST_F(EarthworkRulesTest, VolumesByFormula) {
    const struct {
        const char* soil;
        const char* formula;
        float a, b, h, ramp;
        int pits, bases;
        const char *pit, *base, *total;
    } cases[] = {
        {"普通土", "直槽", 2.0f, 1.5f, 1.2f, 0.6f, 2, 3, "3.60", "8.40", "25.20"},
        {"", "放坡基坑", 2.0f, 1.5f, 1.2f, 0, 1, 1, "3.60", "3.60", "3.60"}, // a·b·h
        {"普通土", "放坡基坑", 1.0f, 1.0f, 2.0f, 0, 1, 1, "12.19", "12.19", "12.19"}, // 放坡系数1
        {"普通土", "放坡基坑", 1.0f, 1.0f, 2.1f, 0, 1, 1, "15.97", "15.97", "15.97"}, // 放坡系数2
        {"普通土", "放坡基坑", 1.0f, 1.0f, 3.5f, 0, 1, 1, "48.02", "48.02", "48.02"}, // 放坡系数2
        {"普通土", "放坡基坑", 1.0f, 1.0f, 3.6f, 0, 1, 1, "69.26", "69.26", "69.26"}, // 放坡系数3
        {"普通土", "不放坡基坑", 1.0f, 1.0f, 1.0f, 0, 1, 2, "1.96", "1.96", "3.92"},
        {"普通土", "圆柱坑", 1.0f, 0, 1.0f, 0, 1, 1, "3.14", "3.14", "3.14"},
        {"普通土", "圆台坑", 1.0f, 0.5f, 1.0f, 0, 1, 1, "1.83", "1.83", "1.83"},
        {"普通土", "手工输入", 9, 9, 9, 1, 2, 1, "5.00", "12.00", "12.00"}, // typed volume kept
        {"普通土", "", 9, 9, 9, 0, 1, 1, "5.00", "5.00", "5.00"},          // unknown: code 6
    };
    for (const auto& c : cases) {
        tsf item;
        item.m_strSoil = c.soil;
        item.m_strCalcType = c.formula;
        item.m_fLength = c.a;
        item.m_fWidth = c.b;
        item.m_fHeight = c.h;
        item.m_fRampVolume = c.ramp;
        item.m_nPitsPerBase = c.pits;
        item.m_nBaseCount = c.bases;
        item.m_fPitVolume = 5;
        ASSERT_TRUE(RecalcEarthworkVolumes(item)) << c.formula << c.h;
        EXPECT_EQ(EarthworkCellText(item, kEarthPitVolume), c.pit) << c.formula << c.h;
        EXPECT_EQ(EarthworkCellText(item, kEarthBaseVolume), c.base) << c.formula << c.h;
        EXPECT_EQ(EarthworkCellText(item, kEarthTotalVolume), c.total) << c.formula << c.h;
    }
}

// Every volume kind on a table and on towers of type code 4 (双杆(带拉线)) and 8 (拉线铁塔). The
// item starts with 3 × 3 × 1.5, ramp 0.9, 9 pits and 5 foundations, so a kept field shows.
TEST_F(EarthworkRulesTest, VolumeKindDefaults) {
    const struct {
        const char* kind;
        const char* towerType; // null: a table
        const char *length, *width, *height, *ramp, *pits, *bases, *formula;
    } cases[] = {
        {"电杆坑", nullptr, "0.8", "0.8", "1.5", "0.60", "2", "5", "放坡基坑"},
        {"电杆坑", "双杆(带拉线)", "0.8", "0.8", "1.5", "0.60", "2", "5", "放坡基坑"},
        {"电杆坑", "拉线铁塔", "0.8", "0.8", "1.5", "0.60", "9", "5", "放坡基坑"},
        {"带底盘电杆坑", nullptr, "1.0", "1.0", "1.5", "0.60", "2", "5", "放坡基坑"},
        {"带底盘电杆坑", "双杆(带拉线)", "1.0", "1.0", "1.5", "0.60", "2", "5", "放坡基坑"},
        {"带底盘电杆坑", "拉线铁塔", "1.0", "1.0", "1.5", "0.60", "9", "5", "放坡基坑"},
        {"其它基坑", nullptr, "3.0", "3.0", "1.5", "0.00", "9", "5", "放坡基坑"},
        {"其它基坑", "双杆(带拉线)", "3.0", "3.0", "1.5", "0.00", "9", "5", "放坡基坑"},
        {"铁塔基坑", nullptr, "3.0", "3.0", "1.5", "0.00", "4", "5", "放坡基坑"},
        {"铁塔基坑", "双杆(带拉线)", "3.0", "3.0", "1.5", "0.00", "9", "5", "放坡基坑"},
        {"铁塔基坑", "自立式铁塔", "3.0", "3.0", "1.5", "0.00", "4", "5", "放坡基坑"},
        {"接地槽", nullptr, "3.0", "0.4", "0.8", "0.00", "1", "5", "直槽"},
        {"接地槽", "拉线铁塔", "3.0", "0.4", "0.8", "0.00", "1", "5", "直槽"},
        {"排水沟", nullptr, "3.0", "0.4", "1.5", "0.00", "1", "1", "直槽"},
        {"排水沟", "双杆(带拉线)", "3.0", "0.4", "1.5", "0.00", "1", "1", "直槽"},
        {"拉线坑", nullptr, "0.8", "0.8", "1.5", "0.60", "1", "5", "直槽"},
        {"拉线坑", "双杆(带拉线)", "0.8", "0.8", "1.5", "0.60", "2", "5", "直槽"},
        {"拉线坑", "拉线铁塔", "0.8", "0.8", "1.5", "0.60", "9", "5", "直槽"},
    };
    for (const auto& c : cases) {
        tsf item;
        item.m_strSoil = "普通土";
        item.m_strVolumeType = c.kind;
        item.m_fLength = item.m_fWidth = 3;
        item.m_fHeight = 1.5f;
        item.m_fRampVolume = 0.9f;
        item.m_nPitsPerBase = 9;
        item.m_nBaseCount = 5;
        gt tower;
        tower.m_strType = c.towerType ? c.towerType : "";
        ASSERT_TRUE(ApplyVolumeTypeDefaults(item, c.towerType ? &tower : nullptr)) << c.kind;
        const std::vector<std::string> shown = {
            EarthworkCellText(item, kEarthLength).c_str(),     EarthworkCellText(item, kEarthWidth).c_str(),
            EarthworkCellText(item, kEarthHeight).c_str(),     EarthworkCellText(item, kEarthRampVolume).c_str(),
            EarthworkCellText(item, kEarthPitsPerBase).c_str(), EarthworkCellText(item, kEarthBaseCount).c_str(),
            EarthworkCellText(item, kEarthCalcKind).c_str()};
        EXPECT_EQ(shown, (std::vector<std::string>{c.length, c.width, c.height, c.ramp, c.pits, c.bases,
                                                   c.formula}))
            << c.kind << " " << (c.towerType ? c.towerType : "table");
        tsf recomputed(item);
        RecalcEarthworkVolumes(recomputed);
        EXPECT_EQ(recomputed.m_fTotalVolume, item.m_fTotalVolume) << c.kind;
    }
    tsf unknown;
    unknown.m_strVolumeType = "X";
    unknown.m_fLength = 3;
    EXPECT_FALSE(ApplyVolumeTypeDefaults(unknown, nullptr));
    EXPECT_EQ(unknown.m_fLength, 3);
}

// Each column's store: what the cell shows, what the item holds, and text that is no number or a
// number that does not fit its field refused with the item unchanged.
TEST_F(EarthworkRulesTest, EndOfEditByColumn) {
    const struct {
        int col;
        const char* typed;
        const char* formula;
        bool stored;
        const char* shown;
        const char* total; // the item's total afterwards
    } cases[] = {
        {kEarthName, "坑", "直槽", true, "坑", "24.00"},
        {kEarthSoil, "泥水", "不放坡基坑", true, "泥水", "37.44"},
        {kEarthCalcKind, "圆柱坑", "直槽", true, "圆柱坑", "50.24"},
        {kEarthLength, "4.04", "直槽", true, "4.0", "48.00"},
        {kEarthWidth, "abc", "直槽", false, "3.0", "24.00"}, // no number
        {kEarthHeight, "1e39", "直槽", false, "2.0", "24.00"},
        {kEarthPitVolume, "5.1234", "手工输入", true, "5.123", "10.25"},
        {kEarthPitVolume, "5.1234", "直槽", true, "5.123", "24.00"},
        {kEarthRampVolume, "1.004", "直槽", true, "1.00", "26.00"},
        {kEarthPitsPerBase, "3000000000", "直槽", false, "1", "24.00"},
        {kEarthPitsPerBase, "3", "直槽", true, "3", "72.00"},
        {kEarthBaseVolume, "99", "直槽", true, "99.00", "24.00"},
        {kEarthBaseCount, "-3000000000", "直槽", false, "2", "24.00"},
        {kEarthBaseCount, "3x", "直槽", false, "2", "24.00"},
        {kEarthTotalVolume, "7", "直槽", false, "7", "24.00"},
        {kEarthPeakVolume, "1.234", "直槽", true, "1.23", "24.00"},
    };
    for (const auto& c : cases) {
        tsf item;
        item.m_strSoil = "普通土";
        item.m_strCalcType = c.formula;
        item.m_fLength = 2;
        item.m_fWidth = 3;
        item.m_fHeight = 2;
        item.m_nPitsPerBase = 1;
        item.m_nBaseCount = 2;
        item.m_fPitVolume = 5;
        ASSERT_TRUE(RecalcEarthworkVolumes(item));
        const std::string total = EarthworkCellText(item, kEarthTotalVolume).c_str();
        const EarthworkEdit edit = StoreEarthworkCell(item, c.col, c.typed, nullptr);
        EXPECT_EQ(edit.stored, c.stored) << c.col << " " << c.typed;
        EXPECT_EQ(edit.shown, c.shown) << c.col << " " << c.typed;
        EXPECT_EQ(EarthworkCellText(item, kEarthTotalVolume), c.total) << c.col << " " << c.typed;
        if (!c.stored) {
            EXPECT_EQ(EarthworkCellText(item, kEarthTotalVolume), total) << c.col;
        }
    }
    // A volume that would not be finite is refused.
    tsf huge;
    huge.m_strCalcType = "直槽";
    huge.m_fLength = huge.m_fWidth = 1e30f;
    huge.m_fHeight = 1;
    huge.m_nPitsPerBase = 1;
    EXPECT_TRUE(StoreEarthworkCell(huge, kEarthHeight, "2", nullptr).refused);
    EXPECT_EQ(huge.m_fHeight, 1);
}

class TowerEarthPageTest : public EditorViewTest {
public:
    void Open(gt* shown) {
        tower = shown;
        doc->m_pCurGt = tower;
        view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
        ASSERT_NE(view, nullptr);
        view->SetActivePage(GtView::kEarthTab);
        driver.Pump();
        doc->SetModifiedFlag(FALSE);
    }
    gt* MakeTower(const char* name, int foundations, int items) {
        return MakeEarthTower(*doc, name, foundations, items);
    }
    CGtEarthPage& Page() { return view->m_earthPage; }
    CGridCtrl& Grid() { return Page().m_grid; }
    std::string Cell(int row, int col) { return Grid().GetItemText(row, col).c_str(); }
    void Edit(int row, int col, const char* text) {
        Grid().SetFocusCell(row, col);
        EndCellEdit(Page(), Grid(), IDC_GT_EARTH_GRID, row, col, text);
    }
    void Click(unsigned id) { ClickButton(driver, Page(), id); }
    bool ClickWithFile(unsigned id, const std::string& path) {
        return editorstest::ClickWithFile(driver, Page(), id, path);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < tower->m_arrTsf.GetSize(); ++i)
            names.push_back(tower->m_arrTsf[i]->m_strName.c_str());
        return names;
    }

    GtView* view = nullptr;
    gt* tower = nullptr;
};

TEST_F(TowerEarthPageTest, ItemsAreMadeEditedAndDeleted) {
    Open(MakeTower("N12", 3, 2));
    ASSERT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(Cell(0, 14), "尖峰及施工基面开挖的土石方量");
    EXPECT_EQ(Cell(2, 1), "N12-2");
    EXPECT_EQ(Cell(2, 13), "3.00");

    // "新建": the tower's geology and foundations, volumes 0.00.
    Click(IDC_GT_EARTH_NEW);
    ASSERT_EQ(tower->m_arrTsf.GetSize(), 3);
    EXPECT_EQ(tower->m_arrTsf[2]->m_strSoil, "坚土");
    EXPECT_EQ(Cell(3, 0), "3");
    EXPECT_EQ(Cell(3, 2), "坚土");
    EXPECT_EQ(Cell(3, 12), "3");
    EXPECT_EQ(Cell(3, 13), "0.00");
    EXPECT_TRUE(doc->IsModified());

    // The volume kind's defaults by the tower's type (code 4: 2 pits), shown at once.
    Edit(3, kEarthVolumeKind, "电杆坑");
    EXPECT_EQ(tower->m_arrTsf[2]->m_nPitsPerBase, 2);
    EXPECT_EQ(Cell(3, kEarthPitsPerBase), "2");
    EXPECT_EQ(Cell(3, kEarthCalcKind), "放坡基坑");
    EXPECT_EQ(Cell(3, kEarthTotalVolume), EarthworkCellText(*tower->m_arrTsf[2], kEarthTotalVolume));
    EXPECT_NE(Cell(3, kEarthTotalVolume), "0.00");
    // A count that does not fit is refused.
    Edit(1, kEarthBaseCount, "3000000000");
    EXPECT_EQ(tower->m_arrTsf[0]->m_nBaseCount, 3);
    EXPECT_EQ(Cell(1, kEarthBaseCount), "3");

    // "插入" before row 2, "删除" of row 1 asked.
    Grid().SetFocusCell(2, 1);
    Click(IDC_GT_EARTH_INSERT);
    ASSERT_EQ(tower->m_arrTsf.GetSize(), 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"N12-1", "", "N12-2", ""}));
    EXPECT_EQ(Cell(4, 0), "4");
    Grid().SetFocusCell(1, 1);
    Answer(IDCANCEL);
    Click(IDC_GT_EARTH_DELETE);
    EXPECT_EQ(tower->m_arrTsf.GetSize(), 4);
    Answer(IDOK);
    Click(IDC_GT_EARTH_DELETE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "N12-2", ""}));
    EXPECT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Cell(3, 0), "3");
}

// Exported items carry the file's name (no folders); imported into another tower they are
// appended and owned by it, and the loaded table lets them go (the leak check sees the rest).
TEST_F(TowerEarthPageTest, ItemsTravelThroughEarthworkFiles) {
    gt* other = MakeTower("N13", 1, 1);
    Open(MakeTower("N12", 3, 2));
    const std::string path = PathOf("N12土石方量表.tfb");
    ASSERT_TRUE(ClickWithFile(IDC_GT_EARTH_EXPORT, path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(tower->m_arrTsf.GetSize(), 2);
    {
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        auto table = ReadSideRecord<tsfb>(file);
        EXPECT_EQ(table->m_strName, "N12土石方量表");
        ASSERT_EQ(table->m_arrTsf.GetSize(), 2);
        EXPECT_EQ(table->m_arrTsf[1]->m_strName, "N12-2");
    }

    doc->m_pCurGt = other;
    view->Refresh();
    tower = other;
    ASSERT_TRUE(ClickWithFile(IDC_GT_EARTH_IMPORT, path));
    EXPECT_EQ(Names(), (std::vector<std::string>{"N13-1", "N12-1", "N12-2"}));
    EXPECT_EQ(Cell(3, 1), "N12-2");
    EXPECT_TRUE(doc->IsModified());

    // A file that is no table changes nothing; a write that cannot be made is told.
    WriteFileBytes(PathOf("bad.tfb"), "\x01\x02");
    const size_t told = driver.MessageBoxes().size();
    ASSERT_TRUE(ClickWithFile(IDC_GT_EARTH_IMPORT, PathOf("bad.tfb")));
    EXPECT_EQ(tower->m_arrTsf.GetSize(), 3);
    ASSERT_TRUE(ClickWithFile(IDC_GT_EARTH_EXPORT, PathOf("missing/folder/x.tfb")));
    EXPECT_EQ(driver.MessageBoxes().size(), told + 2);
}

// The base count typed on the information page key by key (38 → 3 → 4 → 40 on the way): the
// earthwork tab shows the rows of the old count at the new one, their totals and the base face of
// that many bases, while a row of its own count stays. A tower saved with its rows at another
// count says so on the tab, and "按基数更新" brings them after asking; Cancel keeps them.
TEST_F(TowerEarthPageTest, RowsFollowTheBaseCountTypedOnTheInformationPage) {
    gt* shown = MakeTower("ZM1-24", 38, 2);
    shown->m_arrTsf[0]->m_fPeakVolume = 133;
    shown->m_arrTsf[1]->m_nBaseCount = 1; // a ditch of the whole line
    shown->m_arrTsf[1]->m_fTotalVolume = 1;
    Open(shown);
    HWND text = Page().GetDlgItem(int(IDC_GT_EARTH_STALE_TEXT))->GetSafeHwnd();
    HWND update = Page().GetDlgItem(int(IDC_GT_EARTH_STALE_UPDATE))->GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(update));
    auto clickTab = [&](int index) {
        RECT item;
        view->GetTabControl().GetItemRect(index, &item);
        driver.Click(view->GetTabControl().GetSafeHwnd(),
                     POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        driver.Pump();
    };
    clickTab(GtView::kInfoTab);
    driver.Click(view->m_infoPage.GetDlgItem(int(IDC_GT_FOUNDATIONS))->GetSafeHwnd());
    driver.Press(VK_END);
    driver.Press(VK_BACK);
    driver.Press(VK_BACK);
    driver.Type("40");
    driver.Pump();
    ASSERT_EQ(tower->m_nBaseCount, 40);
    clickTab(GtView::kEarthTab);
    EXPECT_EQ(Cell(1, kEarthBaseCount), "40");
    EXPECT_EQ(Cell(1, kEarthTotalVolume), "40.00");
    EXPECT_EQ(Cell(1, kEarthPeakVolume), "140.00");
    EXPECT_EQ(Cell(2, kEarthBaseCount), "1");
    EXPECT_FALSE(IsWindowVisible(update));
    EXPECT_TRUE(doc->IsModified());

    // Saved so: the count moved without its rows.
    tower->m_nBaseCount = 12;
    view->Refresh();
    ASSERT_TRUE(IsWindowVisible(update));
    EXPECT_EQ(ui::GetWindowText(text).str(), "土石方量按 40 基，与基数 12 不符。");
    const std::string question = "更新将改写下列内容，其中可能有手工输入的：\n"
                                 "第 1 行“ZM1-24-1”：基数 40 → 12，总方量 40.00 → 12.00，施工基面方量 140.00 → 42.00"
                                 "\n\n确实要更新吗？";
    Answer(IDCANCEL);
    driver.Click(update);
    EXPECT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(tower->m_arrTsf[0]->m_nBaseCount, 40);
    Answer(IDOK);
    driver.Click(update);
    driver.Pump();
    EXPECT_EQ(tower->m_arrTsf[0]->m_nBaseCount, 12);
    EXPECT_EQ(Cell(1, kEarthPeakVolume), "42.00");
    EXPECT_FALSE(IsWindowVisible(update));
}

// The base count pasted into the tower list (Ctrl+V on its 基数 cell): the tower's earthwork rows
// of its count follow there too.
TEST_F(TowerEarthPageTest, RowsFollowTheBaseCountOfTheTowerList) {
    const PasteGrid grid = OpenTowerList();
    gt& listed = *doc->m_arrGt[0];
    listed.m_nBaseCount = 3;
    auto* pit = new tsf;
    pit->m_fBaseVolume = 2;
    pit->m_nBaseCount = 3;
    pit->m_fTotalVolume = 6;
    pit->m_fPeakVolume = 1.5f;
    listed.m_arrTsf.Add(pit);
    ::InvalidateRect(grid.window, nullptr, TRUE);
    driver.Pump();
    ASSERT_EQ(grid.text(0, 2), "3");
    ClickCell(grid, 0, 2);
    EXPECT_EQ(PasteText("5"), "");
    ASSERT_EQ(listed.m_nBaseCount, 5);
    EXPECT_EQ(pit->m_nBaseCount, 5);
    EXPECT_EQ(pit->m_fTotalVolume, 10.0f);
    EXPECT_EQ(pit->m_fPeakVolume, 2.5f);
}

} // namespace
