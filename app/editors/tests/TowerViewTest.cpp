// The tower view on the sample estimate, with towers built in code: the particulars stored by
// the control that changed (numbers that do not parse keep their value and are told once, when
// their box loses the focus), values outside the lists kept however long they were looked at;
// the component and material grids with their commands, the concrete and mortar lines, "*.gjk"
// files and lines appended from "*.zcb" and "*.gjk" files by their extension in any case.
#include "EditorsTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/UpdateHints.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/editors/TowerRules.h"
#include "app/model/MaterialTables.h"
#include "app/model/Towers.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/Controls/Button.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace editorstest;
using payloadtest::ImageOf;
using viewstest::FileBytes;
using viewstest::WriteFileBytes;

namespace {

TEST(TowerRulesTest, TypedParticularsAreStoredByTheirKind) {
    const struct {
        unsigned id;
        const char* typed;
        TowerEdit result;
        const char* shown;
    } cases[] = {
        {IDC_GT_NAME, "N12", TowerEdit::stored, "N12"},
        {IDC_GT_NUMBER, "N12-1", TowerEdit::stored, "N12-1"},
        {IDC_GT_FOUNDATIONS, "12", TowerEdit::stored, "12"},
        {IDC_GT_FOUNDATIONS, " 7 ", TowerEdit::stored, "7"},
        {IDC_GT_FOUNDATIONS, "3", TowerEdit::unchanged, "3"},
        {IDC_GT_FOUNDATIONS, "", TowerEdit::notNumber, "3"},
        {IDC_GT_FOUNDATIONS, "1.5", TowerEdit::notNumber, "3"},
        {IDC_GT_FOUNDATIONS, "12a", TowerEdit::notNumber, "3"},
        {IDC_GT_HEIGHT, "12.345", TowerEdit::stored, "12.3"},
        {IDC_GT_HEIGHT, "-", TowerEdit::notNumber, "0.0"},
        {IDC_GT_SPAN, "80.5", TowerEdit::stored, "80.5"},
        {IDC_GT_SPAN, "x", TowerEdit::notNumber, "0"},
        {IDC_GT_BASE_WEIGHT, "9.5004", TowerEdit::stored, "9.5"},
        {IDC_GT_BASE_WEIGHT, "1e39", TowerEdit::beyondRange, "0"},
        {IDC_GT_TYPE, "双杆", TowerEdit::stored, "双杆"},
        {IDC_GT_REMARK, "注", TowerEdit::stored, "注"},
    };
    for (const auto& c : cases) {
        gt tower;
        tower.m_nBaseCount = 3;
        EXPECT_EQ(StoreTowerField(tower, c.id, c.typed), c.result) << c.id << c.typed;
        EXPECT_EQ(TowerFieldText(tower, c.id), c.shown) << c.id << c.typed;
    }
}

TEST(TowerRulesTest, ConcreteAndMortarLines) {
    ConcreteMortarFigures figures;
    figures.concreteVolume = 2;
    figures.concreteCement = 0.6;
    figures.concreteSand = 0.9;
    figures.concreteStone = 1.7;
    figures.concreteWater = 0.4;
    figures.haulWater = true;
    gj component;
    EXPECT_EQ(AppendConcreteMortarLines(component, figures), 6);
    const struct {
        const char* code;
        float quantity, loss;
        int category;
        float unitWeight;
    } expected[] = {{"jcfl", 2, 0, 0, 0},       {"jcsn", 600, 5, 66, 1},    {"jczs", 0.9f, 15, 62, 1550},
                    {"jcss", 1.7f, 10, 63, 1600}, {"jcs", 400, 0, 65, 1}, {"cyjys", 1000, 0, 70, 1}};
    for (int i = 0; i < 6; ++i) {
        const zzcl& line = *component.m_arrZzcl[i];
        EXPECT_EQ(line.m_strCode, expected[i].code);
        EXPECT_FLOAT_EQ(line.m_fQuantity, expected[i].quantity) << expected[i].code;
        EXPECT_FLOAT_EQ(line.m_fLoss, expected[i].loss) << expected[i].code;
        EXPECT_EQ(line.m_nTransportCategory, expected[i].category) << expected[i].code;
        EXPECT_FLOAT_EQ(line.m_fUnitWeight, expected[i].unitWeight) << expected[i].code;
    }
    // Mortar alone, without the water of the haul distance.
    ConcreteMortarFigures mortar;
    mortar.mortarVolume = 1;
    mortar.mortarCement = 0.5;
    gj other;
    EXPECT_EQ(AppendConcreteMortarLines(other, mortar), 4);
    EXPECT_EQ(other.m_arrZzcl[1]->m_strName, " 425#水泥");
    EXPECT_FLOAT_EQ(other.m_arrZzcl[1]->m_fQuantity, 500);
    EXPECT_EQ(AppendConcreteMortarLines(other, ConcreteMortarFigures()), 0);
}

TEST(TowerRulesTest, AppendFilesByExtensionInAnyCase) {
    const struct {
        const char* path;
        AppendFile kind;
    } cases[] = {{"/d/A.ZCB", AppendFile::materialTable}, {"a.zcb", AppendFile::materialTable},
                 {"b.Gjk", AppendFile::component},     {"a.txt", AppendFile::none},
                 {"/d.zcb/a", AppendFile::none},       {"zcb", AppendFile::none}};
    for (const auto& c : cases)
        EXPECT_EQ(AppendFileOf(c.path), c.kind) << c.path;
}

class TowerViewTest : public EditorViewTest {
public:
    gt* MakeTower(const char* name, int foundations) {
        auto* tower = new gt(doc->m_nNextGtId++, name);
        tower->m_nBaseCount = foundations;
        doc->m_arrGt.Add(tower);
        return tower;
    }
    // A tower N12 of 3 foundations with two components, the second with two lines.
    void Open(gt* shown = nullptr) {
        if (!shown) {
            shown = MakeTower("N12", 3);
            for (const char* name : {"基础", "横担"}) {
                auto* component = new gj;
                component->m_strName = name;
                component->m_strType = "基础工程";
                shown->m_arrGj.Add(component);
            }
            shown->m_arrGj[1]->m_arrZzcl.Add(MakeLine("M1", 2));
            shown->m_arrGj[1]->m_arrZzcl.Add(MakeLine("M2", 3));
        }
        tower = shown;
        doc->m_pCurGt = tower;
        view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
        ASSERT_NE(view, nullptr);
        doc->SetModifiedFlag(FALSE);
    }
    void Close() {
        frame->DestroyWindow();
        frame = nullptr;
        driver.Pump();
    }
    CGtInfoPage& Info() { return view->m_infoPage; }
    // The text a drop-down list shows: its chosen item's.
    std::string ListText(unsigned id) {
        HWND box = Info().GetDlgItem(int(id))->GetSafeHwnd();
        const LRESULT index = ::SendMessage(box, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR)
            return std::string();
        std::string text(size_t(::SendMessage(box, CB_GETLBTEXTLEN, WPARAM(index), 0)) + 1, '\0');
        ::SendMessage(box, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
        return text.c_str();
    }
    CGtPartsPage& Parts() { return view->m_partsPage; }
    void ShowParts() {
        view->SetActivePage(GtView::kPartsTab);
        driver.Pump();
    }
    // Types over the box's text.
    void TypeInto(unsigned id, const char* text) {
        ::SetFocus(Info().GetDlgItem(int(id))->GetSafeHwnd());
        ::SendMessage(Info().GetDlgItem(int(id))->GetSafeHwnd(), EM_SETSEL, 0, -1);
        driver.Type(text);
        driver.Pump();
    }
    void Clear(unsigned id) {
        ::SetFocus(Info().GetDlgItem(int(id))->GetSafeHwnd());
        ::SendMessage(Info().GetDlgItem(int(id))->GetSafeHwnd(), EM_SETSEL, 0, -1);
        driver.Press(VK_BACK);
        driver.Pump();
    }
    // The component grid's row focused, as a click does.
    void FocusComponent(int row) {
        Parts().m_gjGrid.SetFocusCell(row, 2);
        driver.Pump();
    }
    // A finished in-place edit of the cell.
    void Edit(CGridCtrl& grid, unsigned id, int row, int col, const char* text) {
        EndCellEdit(Parts(), grid, id, row, col, text);
    }
    std::string Cell(CGridCtrl& grid, int row, int col) { return grid.GetItemText(row, col).c_str(); }
    void Click(unsigned id) { ClickButton(driver, Parts(), id); }
    bool ClickWithFile(unsigned id, const std::string& path) {
        return editorstest::ClickWithFile(driver, Parts(), id, path);
    }
    std::vector<std::string> Column0(CGridCtrl& grid) {
        std::vector<std::string> numbers;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            numbers.push_back(Cell(grid, row, 0));
        return numbers;
    }

    GtView* view = nullptr;
    gt* tower = nullptr;
};

TEST_F(TowerViewTest, ParticularsAreStoredAsTheyAreTyped) {
    Open();
    TypeInto(IDC_GT_NAME, "N13");
    EXPECT_EQ(tower->m_strName, "N13");
    ASSERT_FALSE(frame->Of("retitle").empty());
    EXPECT_EQ(frame->Of("retitle").back().record, tower);
    EXPECT_TRUE(doc->IsModified());
    TypeInto(IDC_GT_HEIGHT, "12.345");
    EXPECT_FLOAT_EQ(tower->m_fHeight, 12.3f);
    TypeInto(IDC_GT_REMARK, "备注");
    EXPECT_EQ(tower->m_strRemark, "备注");
    HWND types = Info().GetDlgItem(int(IDC_GT_TYPE))->GetSafeHwnd();
    ::SendMessage(types, CB_SETCURSEL, 2, 0);
    Info().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GT_TYPE, CBN_SELCHANGE), LPARAM(types));
    EXPECT_EQ(tower->m_strType, "双杆");
    view->Refresh();
    CString height;
    Info().GetDlgItemText(int(IDC_GT_HEIGHT), height);
    EXPECT_EQ(height, "12.3");
}

// Emptying "基数" to retype it tells nothing and stores 12; a box left without a number keeps
// the value and tells it once, when it loses the focus, and never while the view closes.
TEST_F(TowerViewTest, NumbersAreToldOnlyWhenTheBoxIsLeft) {
    Open();
    Clear(IDC_GT_FOUNDATIONS);
    EXPECT_EQ(tower->m_nBaseCount, 3);
    TypeInto(IDC_GT_FOUNDATIONS, "12");
    EXPECT_EQ(tower->m_nBaseCount, 12);
    EXPECT_TRUE(driver.MessageBoxes().empty());

    Clear(IDC_GT_FOUNDATIONS);
    TypeInto(IDC_GT_SPAN, "8"); // the focus moves on
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(tower->m_nBaseCount, 12);
    EXPECT_FLOAT_EQ(tower->m_fSpan, 8);

    Clear(IDC_GT_SPAN);
    Close();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_FLOAT_EQ(tower->m_fSpan, 8);
    EXPECT_EQ(tower->m_nBaseCount, 12);
}

// A tower of type "Y", outside the configured types, shows "Y" and keeps it after its view
// closes; so do its nature, terrain and geology.
TEST_F(TowerViewTest, LookingAtATowerChangesNothing) {
    gt* odd = MakeTower("T1", 1);
    odd->m_strType = "Y";
    odd->m_strNature = "N";
    odd->m_strTerrain = "平地";
    odd->m_strGeology = "G";
    Open(odd);
    EXPECT_EQ(ListText(IDC_GT_TYPE), "Y");
    EXPECT_EQ(ListText(IDC_GT_TERRAIN), "平地");
    EXPECT_EQ(::SendMessage(Info().GetDlgItem(int(IDC_GT_TERRAIN))->GetSafeHwnd(), CB_GETCURSEL, 0, 0), 0)
        << "a key is chosen where it stands among the keys";
    ShowParts();
    Close();
    EXPECT_EQ(odd->m_strType, "Y");
    EXPECT_EQ(odd->m_strNature, "N");
    EXPECT_EQ(odd->m_strTerrain, "平地");
    EXPECT_EQ(odd->m_strGeology, "G");
    EXPECT_FALSE(doc->IsModified());
}

// Values that no list holds, as the sample stores them ("平地、丘陵"), show in their lists. A key the
// keyboard chooses in place of one replaces it only once the question is answered with 确定:
// 取消 shows the tower's value again, and the tower keeps it.
TEST_F(TowerViewTest, ValuesNoListHoldsShowAndAreReplacedOnlyWhenAsked) {
    gt* mixed = MakeTower("ZM1-24", 38);
    mixed->m_strTerrain = "平地、丘陵";
    mixed->m_strGeology = "普通土、坚土";
    Open(mixed);
    HWND terrain = Info().GetDlgItem(int(IDC_GT_TERRAIN))->GetSafeHwnd();
    EXPECT_EQ(ListText(IDC_GT_TERRAIN), "平地、丘陵");
    EXPECT_EQ(ListText(IDC_GT_GEOLOGY), "普通土、坚土");

    // Down chooses the first key, 平地.
    ::SetFocus(terrain);
    Answer(IDCANCEL);
    driver.Press(VK_DOWN);
    driver.Pump();
    const std::string question = "杆塔“ZM1-24”的地形为“平地、丘陵”，不是列表中的一项。\n请确认：换成“平地”吗？";
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, question);
    EXPECT_EQ(mixed->m_strTerrain, "平地、丘陵");
    EXPECT_EQ(ListText(IDC_GT_TERRAIN), "平地、丘陵");
    EXPECT_FALSE(doc->IsModified());

    Answer(IDOK);
    driver.Press(VK_DOWN);
    driver.Pump();
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[1].text, question);
    EXPECT_EQ(mixed->m_strTerrain, "平地");
    EXPECT_EQ(ListText(IDC_GT_TERRAIN), "平地");
    EXPECT_TRUE(doc->IsModified());
    // A key replaced by another asks nothing.
    driver.Press(VK_DOWN);
    driver.Pump();
    EXPECT_EQ(mixed->m_strTerrain, "丘陵");
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    Close();
    EXPECT_EQ(mixed->m_strTerrain, "丘陵");
    EXPECT_EQ(mixed->m_strGeology, "普通土、坚土");
}

TEST_F(TowerViewTest, ComponentsAndLinesAreEditedInTheirGrids) {
    Open();
    ShowParts();
    CGridCtrl& components = Parts().m_gjGrid;
    CGridCtrl& lines = Parts().m_zzclGrid;
    ASSERT_EQ(components.GetRowCount(), 3);
    EXPECT_EQ(Cell(components, 2, 2), "横担");
    EXPECT_EQ(Cell(components, 2, 3), "1.00");
    FocusComponent(2);
    ASSERT_EQ(lines.GetRowCount(), 3);
    EXPECT_EQ(Cell(lines, 0, 6), "预算单价");
    EXPECT_EQ(Cell(lines, 2, 1), "M2");
    EXPECT_EQ(Cell(lines, 2, 4), "3.000");

    // Component cells.
    Edit(components, IDC_GJ_GRID, 2, 3, "2.345");
    EXPECT_EQ(Cell(components, 2, 3), "2.35");
    EXPECT_FLOAT_EQ(tower->m_arrGj[1]->m_fQuantity, 2.35f);
    Edit(components, IDC_GJ_GRID, 2, 4, "套");
    EXPECT_EQ(tower->m_arrGj[1]->m_strUnit, "套");
    EXPECT_TRUE(doc->IsModified());
    // Line cells: rounded numbers shown in their cells' formats, loss kinds, transport
    // categories by name.
    const struct {
        int col;
        const char* typed;
        const char* shown;
        std::function<bool(const zzcl&)> stored;
    } cases[] = {
        {1, "GJ-9", "GJ-9", [](const zzcl& l) { return l.m_strCode == "GJ-9"; }},
        {4, "1.23456", "1.235", [](const zzcl& l) { return l.m_fQuantity == 1.235f; }},
        {4, "3.6", "3.600", [](const zzcl& l) { return l.m_fQuantity == 3.6f; }},
        {5, "钢芯铝绞线", "0.80", [](const zzcl& l) { return l.m_fLoss == 0.8f; }},
        {5, "3", "3.00", [](const zzcl& l) { return l.m_fLoss == 3.0f; }},
        {6, "12.3456", "12.35", [](const zzcl& l) { return l.m_fBudgetPrice == 12.346f; }},
        {10, "预应力混凝土杆", "预应力混凝土杆", [](const zzcl& l) { return l.m_nTransportCategory == 12; }},
    };
    for (const auto& c : cases) {
        Edit(lines, IDC_ZZCL_GRID, 1, c.col, c.typed);
        EXPECT_EQ(Cell(lines, 1, c.col), c.shown) << c.typed;
        EXPECT_TRUE(c.stored(*tower->m_arrGj[1]->m_arrZzcl[0])) << c.typed;
    }

    // Lines: new, insert before the focus, delete without asking, renumbered.
    Click(IDC_ZZCL_NEW);
    EXPECT_EQ(tower->m_arrGj[1]->m_arrZzcl.GetSize(), 3);
    lines.SetFocusCell(2, 1);
    Click(IDC_ZZCL_INSERT);
    ASSERT_EQ(tower->m_arrGj[1]->m_arrZzcl.GetSize(), 4);
    EXPECT_EQ(tower->m_arrGj[1]->m_arrZzcl[2]->m_strCode, "M2");
    EXPECT_EQ(Column0(lines), (std::vector<std::string>{"1", "2", "3", "4"}));
    lines.SetFocusCell(1, 1);
    Click(IDC_ZZCL_DELETE);
    EXPECT_EQ(tower->m_arrGj[1]->m_arrZzcl[0]->m_strCode, "");
    EXPECT_EQ(Column0(lines), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // Components: new shows quantity 1, insert, delete asks with the name.
    Click(IDC_GJ_NEW);
    ASSERT_EQ(tower->m_arrGj.GetSize(), 3);
    EXPECT_EQ(Cell(components, 3, 3), "1");
    FocusComponent(1);
    Click(IDC_GJ_INSERT);
    ASSERT_EQ(tower->m_arrGj.GetSize(), 4);
    EXPECT_EQ(tower->m_arrGj[1]->m_strName, "基础");
    EXPECT_EQ(Column0(components), (std::vector<std::string>{"1", "2", "3", "4"}));
    FocusComponent(3);
    Answer(IDCANCEL);
    Click(IDC_GJ_DELETE);
    EXPECT_EQ(tower->m_arrGj.GetSize(), 4);
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().text, "请确认：\n\n真的删除当前构件[横担]吗？\n");
    Answer(IDOK);
    Click(IDC_GJ_DELETE);
    ASSERT_EQ(tower->m_arrGj.GetSize(), 3);
    EXPECT_EQ(Column0(components), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(lines.GetRowCount(), 1);
}

TEST_F(TowerViewTest, ComponentsTravelAsFilesAndLinesAreAppended) {
    Open();
    ShowParts();
    FocusComponent(2);
    const std::string path = PathOf("横担.gjk");
    ASSERT_TRUE(ClickWithFile(IDC_GJ_EXPORT, path));
    EXPECT_EQ(FileBytes(path), ImageOf(*tower->m_arrGj[1]));
    EXPECT_FALSE(doc->IsModified());

    // Into another tower.
    gt* other = MakeTower("N13", 1);
    doc->m_pCurGt = other;
    view->Refresh();
    ASSERT_TRUE(ClickWithFile(IDC_GJ_IMPORT, path));
    ASSERT_EQ(other->m_arrGj.GetSize(), 1);
    EXPECT_EQ(other->m_arrGj[0]->m_strName, "横担");
    EXPECT_EQ(other->m_arrGj[0]->m_arrZzcl.GetSize(), 2);
    EXPECT_EQ(Cell(Parts().m_gjGrid, 1, 2), "横担");
    EXPECT_TRUE(doc->IsModified());

    // Appended by extension, in any case.
    clb table;
    table.m_arrZzcl.Add(MakeLine("Z1", 1));
    WriteFileBytes(PathOf("A.ZCB"), ImageOf(table));
    WriteFileBytes(PathOf("a.txt"), ImageOf(table));
    FocusComponent(1);
    ASSERT_TRUE(ClickWithFile(IDC_ZZCL_APPEND, PathOf("A.ZCB")));
    ASSERT_EQ(other->m_arrGj[0]->m_arrZzcl.GetSize(), 3);
    EXPECT_EQ(other->m_arrGj[0]->m_arrZzcl[2]->m_strCode, "Z1");
    EXPECT_EQ(Parts().m_zzclGrid.GetRowCount(), 4);
    ASSERT_TRUE(ClickWithFile(IDC_ZZCL_APPEND, path));
    EXPECT_EQ(other->m_arrGj[0]->m_arrZzcl.GetSize(), 5);
    doc->SetModifiedFlag(FALSE);
    const size_t boxes = driver.MessageBoxes().size();
    ASSERT_TRUE(ClickWithFile(IDC_ZZCL_APPEND, PathOf("a.txt")));
    EXPECT_EQ(other->m_arrGj[0]->m_arrZzcl.GetSize(), 5);
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_FALSE(doc->IsModified());
}

// Many lines pasted with Ctrl+V into a component's lines, and cells cut with Ctrl+X, are one
// change of the tower: the document announces it once, after the cells are stored, with the busy
// cursor shown meanwhile and gone after. A pasted line with a cell its column refuses stays as it
// was, alone, and is told; the grid shows what the lines hold.
TEST_F(TowerViewTest, APasteOrACutIsOneChangeUnderABusyCursor) {
    constexpr int kLines = 120;
    constexpr int kRefused = 60;
    Open();
    gj& component = *tower->m_arrGj[1];
    while (component.m_arrZzcl.GetSize() < kLines + 2)
        component.m_arrZzcl.Add(MakeLine("原", 1));
    ShowParts();
    FocusComponent(2);
    CGridCtrl& lines = Parts().m_zzclGrid;
    ASSERT_EQ(lines.GetRowCount(), kLines + 3);
    const auto click = [&](int row, int col) {
        RECT cell{};
        lines.GetCellRect(row, col, &cell);
        driver.Click(lines.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    };
    // The keys pressed with a view of the document watching what it announces.
    const auto watched = [&](const std::function<void()>& keys) {
        CursorWatch watch;
        doc->AddView(&watch);
        keys();
        driver.Pump();
        doc->RemoveView(&watch);
        EXPECT_NE(ui::CursorShape(::GetCursor()), WORD(32514));
        return std::make_pair(watch.updates, watch.shapes);
    };
    const std::pair<int, std::set<WORD>> once{1, {WORD(32514)}}; // IDC_WAIT

    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += "P" + std::to_string(i) + "\t角钢\tt\t" + (i == kRefused ? "abc" : "2.5") + "\n";
    ui::SetClipboardText(nullptr, text.c_str());
    click(1, 1);
    EXPECT_EQ(watched([&] { driver.Press('V', ui::TestDriver::Ctrl); }), once);
    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE(i);
        const bool refused = i == kRefused;
        EXPECT_EQ(component.m_arrZzcl[i]->m_strCode, refused ? "原" : "P" + std::to_string(i));
        EXPECT_FLOAT_EQ(component.m_arrZzcl[i]->m_fQuantity, refused ? 1.0f : 2.5f);
        EXPECT_EQ(Cell(lines, i + 1, 4), refused ? "1.000" : "2.500");
    }
    EXPECT_EQ(component.m_arrZzcl[kLines]->m_strCode, "原");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              viewstest::NotNumber("未损数量") + "\n第 61 行没有粘贴，保持原样。");

    // Codes and names of the first three lines, chosen with Shift held, cut.
    doc->SetModifiedFlag(FALSE);
    driver.Advance(1000);
    click(1, 1);
    driver.KeyDown(VK_SHIFT);
    click(3, 2);
    driver.KeyUp(VK_SHIFT);
    EXPECT_EQ(watched([&] { driver.Press('X', ui::TestDriver::Ctrl); }), once);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(component.m_arrZzcl[i]->m_strCode, "") << i;
        EXPECT_EQ(component.m_arrZzcl[i]->m_strName, "") << i;
    }
    EXPECT_EQ(component.m_arrZzcl[3]->m_strCode, "P3");
    EXPECT_TRUE(doc->IsModified());
}

// "混凝土换算" on the Part's figures: concrete of 2 m³ taking 0.6 t of cement, 0.9 m³ of sand,
// 1.7 m³ of stone and 0.4 t of water, no mortar, the haul water asked: six lines.
TEST_F(TowerViewTest, ConcreteConversionAppendsItsLines) {
    Open();
    ShowParts();
    FocusComponent(1);
    bool shown = false;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows()) {
            if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != "混凝土和砂浆换算")
                continue;
            shown = true;
            SetDlgItemText(window, int(IDC_CM_CONCRETE_VOLUME), "2");
            const char* usages[] = {"0.6", "0.9", "1.7", "0.4"};
            for (int i = 0; i < 4; ++i)
                SetDlgItemText(window, int(IDC_CM_CONCRETE_USAGE) + i, usages[i]);
            CheckDlgButton(window, int(IDC_CM_ADD_WATER), BST_CHECKED);
            PostMessage(window, WM_COMMAND, IDOK, 0);
        }
    });
    Click(IDC_ZZCL_CONCRETE);
    ASSERT_TRUE(shown);
    const gj& component = *tower->m_arrGj[0];
    ASSERT_EQ(component.m_arrZzcl.GetSize(), 6);
    const struct {
        const char* code;
        float quantity;
    } expected[] = {{"jcfl", 2}, {"jcsn", 600}, {"jczs", 0.9f}, {"jcss", 1.7f}, {"jcs", 400}, {"cyjys", 1000}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(component.m_arrZzcl[i]->m_strCode, expected[i].code);
        EXPECT_FLOAT_EQ(component.m_arrZzcl[i]->m_fQuantity, expected[i].quantity) << expected[i].code;
    }
    EXPECT_EQ(Parts().m_zzclGrid.GetRowCount(), 7);
    EXPECT_TRUE(doc->IsModified());
}

// Every stored change marks the document modified; what stores nothing leaves it.
TEST_F(TowerViewTest, EveryStoredChangeMarksTheDocument) {
    const struct {
        const char* what;
        std::function<void(TowerViewTest&)> edit;
        bool modified;
    } cases[] = {
        {"name typed", [](auto& t) { t.TypeInto(IDC_GT_NAME, "N20"); }, true},
        {"same name set", [](auto& t) { t.Info().SetDlgItemText(int(IDC_GT_NAME), "N12"); }, false},
        {"foundations emptied", [](auto& t) { t.Clear(IDC_GT_FOUNDATIONS); }, false},
        {"span typed", [](auto& t) { t.TypeInto(IDC_GT_SPAN, "320"); }, true},
        {"component cell", [](auto& t) { t.Edit(t.Parts().m_gjGrid, IDC_GJ_GRID, 1, 2, "新名"); }, true},
        {"line cell", [](auto& t) { t.Edit(t.Parts().m_zzclGrid, IDC_ZZCL_GRID, 1, 4, "7"); }, true},
        {"component added", [](auto& t) { t.Click(IDC_GJ_NEW); }, true},
        {"component inserted", [](auto& t) { t.Click(IDC_GJ_INSERT); }, true},
        {"component delete cancelled", [](auto& t) { t.Answer(IDCANCEL); t.Click(IDC_GJ_DELETE); }, false},
        {"line added", [](auto& t) { t.Click(IDC_ZZCL_NEW); }, true},
        {"line deleted", [](auto& t) { t.Parts().m_zzclGrid.SetFocusCell(1, 1); t.Click(IDC_ZZCL_DELETE); }, true},
        {"component exported", [](auto& t) { t.ClickWithFile(IDC_GJ_EXPORT, t.PathOf("c.gjk")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (frame)
            Close();
        Open();
        ShowParts();
        FocusComponent(2);
        c.edit(*this);
        EXPECT_EQ(bool(doc->IsModified()), c.modified);
    }
}

// The materials picker appends a library material to the focused component the active parts
// tab publishes and names it in a hint: the tab fills a new row with it.
TEST_F(TowerViewTest, PickedMaterialsGetTheirRow) {
    Open();
    FocusComponent(2);
    EXPECT_EQ(doc->m_pInsertTarget, nullptr);
    ShowParts();
    ASSERT_EQ(doc->m_pInsertTarget, tower->m_arrGj[1]);
    ASSERT_TRUE(PickMaterial("LGJ"));
    ASSERT_EQ(tower->m_arrGj[1]->m_arrZzcl.GetSize(), 3);
    const zzcl& line = *tower->m_arrGj[1]->m_arrZzcl[2];
    CGridCtrl& lines = Parts().m_zzclGrid;
    ASSERT_EQ(lines.GetRowCount(), 4);
    EXPECT_EQ(Cell(lines, 3, 0), "3");
    EXPECT_EQ(Cell(lines, 3, 1), line.m_strCode.c_str());
    EXPECT_EQ(Cell(lines, 3, 2), line.m_strName.c_str());
    EXPECT_EQ(Cell(lines, 3, 4), "0.000");
    EXPECT_TRUE(doc->IsModified());
    FocusComponent(1);
    EXPECT_EQ(doc->m_pInsertTarget, tower->m_arrGj[0]);
    view->SetActivePage(GtView::kInfoTab);
    driver.Pump();
    EXPECT_EQ(doc->m_pInsertTarget, nullptr);
}

// Column widths of both grids: each caption's text extent (the tests' metrics: 11 pixels a
// Chinese character, 6 any other, and the grid's cell margins of 6 on each side) plus its
// padding; in a fill the growing columns widen to their widest cell (plus a padding where given),
// the others keep their caption's width. Without a component the material grid keeps its caption
// row and widths.
TEST_F(TowerViewTest, ColumnWidthsFollowCaptionsAndCells) {
    gt* shown = MakeTower("N12", 3);
    auto* component = new gj;
    component->m_strName = "这是一个很长的构件名称用于加宽";
    component->m_fQuantity = 12345;
    component->m_strUnit = "kilogram-long";
    component->m_strRemark = "备注备注备注备注";
    zzcl* line = MakeLine("ABCDEFGHIJKLMNOP", 2);
    line->m_strUnit = "立方米每千克吨";
    line->m_fMarketPrice = 1234567;
    component->m_arrZzcl.Add(line);
    shown->m_arrGj.Add(component);
    Open(shown);
    ShowParts();
    const auto widths = [](CGridCtrl& grid) {
        std::vector<int> found;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            found.push_back(grid.GetColumnWidth(col));
        return found;
    };
    const auto captions = [](CGridCtrl& grid) {
        std::vector<std::string> found;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            found.push_back(grid.GetItemText(0, col).c_str());
        return found;
    };
    CGridCtrl& components = Parts().m_gjGrid;
    CGridCtrl& lines = Parts().m_zzclGrid;
    // 编号 34 + 8; 属性(类型) 68 + 20; the name grows to its cell (177 + 0); 数量 34 + 20 and its
    // cell "12345.00" 60 + 10; 单位 34 + 20 whatever the unit; the remark's caption 88 + 100.
    EXPECT_EQ(widths(components), (std::vector<int>{42, 88, 177, 70, 54, 188}));
    EXPECT_EQ(captions(lines), (std::vector<std::string>{"编号", "材料编号", "材料名称及规格",
                                                         "计量单位", "未损数量", "损耗", "单价",
                                                         "计划单价", "市场单价", "单重", "运输类别"}));
    EXPECT_EQ(widths(lines), (std::vector<int>{42, 66, 129, 66, 66, 44, 44, 66, 66, 44, 206}));

    FocusComponent(1);
    EXPECT_EQ(captions(lines), (std::vector<std::string>{"编号", "材料编号", "材料名称及规格",
                                                         "计量单位", "未损数量", "损耗", "预算单价",
                                                         "原价", "市场单价", "单重", "运输类别"}));
    // The code keeps 56 + 10 and the name grows to its cell (136 + 0); so does the unit (89 + 0);
    // the quantity "2.000" stays within 56 + 10; "0.00" takes 36 + 10 in the loss, base price
    // and weight; 预算单价 56 + 15; the market price "1234567.00" 72 + 10.
    const std::vector<int> filled{42, 66, 136, 89, 66, 46, 71, 46, 82, 46, 206};
    EXPECT_EQ(widths(lines), filled);

    Answer(IDOK);
    Click(IDC_GJ_DELETE);
    ASSERT_EQ(lines.GetRowCount(), 1);
    EXPECT_EQ(captions(lines)[6], "预算单价");
    EXPECT_EQ(widths(lines), filled);
}

} // namespace
