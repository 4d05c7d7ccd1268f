// The earthwork table view on the sample estimate: tables generated from ticked towers hold
// copies (an edit of a tower is seen after generating again), the items' ownership through every
// operation on towers and tables (the sanitizer's leak and use checks see the rest), the
// commands and which of them mark the document.
#include "EditorsTestSupport.h"

#include "app/editors/EarthworkRules.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/TsfbView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/SideFiles.h"
#include "app/model/TableLists.h"
#include "app/model/Towers.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

using namespace editorstest;

namespace {

class EarthworkTableViewTest : public EditorViewTest {
public:
    void Open() {
        table = static_cast<tsfb*>(TableList(*doc, TableKind::earthworkTables).InsertNew(-1));
        doc->m_pCurTsfb = table;
        view = dynamic_cast<TsfbView*>(OpenView(RUNTIME_CLASS(TsfbView)));
        ASSERT_NE(view, nullptr);
        doc->SetModifiedFlag(FALSE);
    }
    int IndexOf(const gt* tower) const { return TableList(*doc, TableKind::towers).IndexOf(tower); }
    // "生成土石方量表" with the towers ticked.
    void Generate(std::vector<const gt*> ticked, int mode) {
        std::vector<int> indexes;
        for (const gt* tower : ticked)
            indexes.push_back(IndexOf(tower));
        AnswerChoiceDialog(driver, "土石方量表生成", indexes, mode);
        Click(IDC_TSFB_GENERATE);
    }
    void Click(unsigned id) { ClickButton(driver, *view, id); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; table && i < table->m_arrTsf.GetSize(); ++i)
            names.push_back(table->m_arrTsf[i]->m_strName.c_str());
        return names;
    }
    std::string Cell(int row, int col) { return view->m_grid.GetItemText(row, col).c_str(); }
    bool AnyTowerMarked() const {
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i)
            if (doc->m_arrGt[i]->m_bSelected)
                return true;
        return false;
    }

    TsfbView* view = nullptr;
    tsfb* table = nullptr;
};

TEST_F(EarthworkTableViewTest, GeneratedFromTickedTowersAsCopies) {
    gt* n12 = MakeEarthTower(*doc, "N12", 3, 2);
    gt* n13 = MakeEarthTower(*doc, "N13", 1, 1);
    Open();
    Generate({n12, n13}, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"===N12[3基]的土石方量===", "N12-1", "N12-2",
                                                 "===N13[1基]的土石方量===", "N13-1"}));
    EXPECT_NE(table->m_arrTsf[1], n12->m_arrTsf[0]);
    EXPECT_EQ(Cell(2, 1), "N12-1");
    EXPECT_EQ(Cell(2, 13), "3.00");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(AnyTowerMarked());

    // A tower's item edited: seen in the table once it is generated again.
    n12->m_arrTsf[0]->m_nBaseCount = 5;
    RecalcEarthworkVolumes(*n12->m_arrTsf[0]);
    EXPECT_EQ(Cell(2, 13), "3.00");
    Answer(IDOK); // the question names N13's block, which goes
    Generate({n12}, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"===N12[3基]的土石方量===", "N12-1", "N12-2"}));
    EXPECT_EQ(Cell(2, 13), "5.00");
    // Appending a tower the table holds asks first, naming it: "取消" changes nothing, "是"
    // makes its block again in place (the same rows), "否" lists it twice; a tower the table does
    // not hold is appended unasked either way.
    const std::string question = "本表中已有下列杆塔的土石方量：\n杆塔“N12”（第 1 行起）\n\n"
                                 "“是”：替换它们原有的土石方量\n“否”：再追加一份（它们的土石方量将重复计算）\n"
                                 "“取消”：不生成";
    const struct {
        int answer;
        std::vector<std::string> names;
    } answers[] = {
        {IDCANCEL, {"===N12[3基]的土石方量===", "N12-1", "N12-2"}},
        {IDYES, {"===N12[3基]的土石方量===", "N12-1", "N12-2", "===N13[1基]的土石方量===", "N13-1"}},
        {IDNO, {"===N12[3基]的土石方量===", "N12-1", "N12-2", "===N13[1基]的土石方量===", "N13-1",
                "===N12[3基]的土石方量===", "N12-1", "N12-2"}},
    };
    for (const auto& c : answers) {
        Answer(c.answer);
        Generate({c.answer == IDNO ? n12 : n13, n12}, 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, question) << c.answer;
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
        EXPECT_EQ(Names(), c.names) << c.answer;
        EXPECT_FALSE(AnyTowerMarked());
    }

    // Nothing ticked is refused, and nothing changes.
    const size_t told = driver.MessageBoxes().size();
    Generate({}, 0);
    ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, "请选择需要生成土石方量的杆塔");
    EXPECT_EQ(table->m_arrTsf.GetSize(), 8);
    EXPECT_FALSE(AnyTowerMarked());
}

// Every operation over towers and a generated table; each item is freed once, and the table
// never reads a tower's freed item.
TEST_F(EarthworkTableViewTest, TablesOwnTheirItemsThroughEveryOperation) {
    gt* n12 = MakeEarthTower(*doc, "N12", 3, 2);
    gt* n13 = MakeEarthTower(*doc, "N13", 1, 1);
    Open();
    const struct {
        const char* operation;
        std::function<void()> run;
        int items; // the table's items afterwards
    } steps[] = {
        {"generate", [&] { Generate({n12, n13}, 1); }, 5},
        {"delete a tower item", [&] {
             delete n12->m_arrTsf[0];
             n12->m_arrTsf.RemoveAt(0);
         }, 5},
        {"move the tower", [&] { TableList(*doc, TableKind::towers).Move(IndexOf(n13), 0); }, 5},
        {"delete the tower", [&] { TableList(*doc, TableKind::towers).DeleteAt(IndexOf(n13)); }, 5},
        {"regenerate", [&] {
             Answer(IDOK); // the question names N13's block and the row N12 no longer gives
             Generate({n12}, 0);
         }, 2},
        {"delete a typed item", [&] {
             view->m_grid.SetFocusCell(2, 1);
             Answer(IDOK);
             Click(IDC_TSFB_DELETE);
         }, 1},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(table->m_arrTsf.GetSize(), step.items) << step.operation;
        EXPECT_EQ(Names().size(), size_t(step.items)) << step.operation; // reads every item
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"===N12[3基]的土石方量==="}));
    frame->DestroyWindow();
    frame = nullptr;
    driver.Pump();
    EXPECT_TRUE(TableList(*doc, TableKind::earthworkTables).DeleteAt(
        TableList(*doc, TableKind::earthworkTables).IndexOf(table)));
    table = nullptr;
}

// A length typed over a row the table holds of a tower: the view says the table no longer
// matches the tower, and "按杆塔更新" names the row before it writes the tower's item over it;
// Cancel keeps the typed length. A tower deleted since is said, with no update offered.
TEST_F(EarthworkTableViewTest, ARowTypedOverIsNamedBeforeTheUpdateWritesOverIt) {
    gt* n12 = MakeEarthTower(*doc, "N12", 3, 2);
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1400, 700, SWP_NOMOVE | SWP_NOZORDER);
    Generate({n12}, 0);
    HWND text = view->GetDlgItem(int(IDC_TSFB_STALE_TEXT))->GetSafeHwnd();
    HWND update = view->GetDlgItem(int(IDC_TSFB_STALE_UPDATE))->GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(text));
    EXPECT_FALSE(IsWindowVisible(update));

    RECT cell;
    ASSERT_TRUE(view->m_grid.GetCellRect(2, kEarthLength, &cell));
    driver.Click(view->m_grid.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Type("2.5");
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_EQ(table->m_arrTsf[1]->m_fLength, 2.5f);
    EXPECT_TRUE(IsWindowVisible(update));
    EXPECT_EQ(ui::GetWindowText(text).str(), "本表与杆塔的土石方不符：杆塔“N12”有 1 项土石方与表中不同。");

    const std::string question = "更新将改写下列内容，其中可能有手工输入的：\n"
                                 "第 2 行“N12-1” 将按杆塔“N12”的土石方改写\n\n确实要更新吗？";
    Answer(IDCANCEL);
    driver.Click(update);
    ASSERT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(table->m_arrTsf[1]->m_fLength, 2.5f);
    EXPECT_TRUE(IsWindowVisible(update));
    Answer(IDOK);
    driver.Click(update);
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(table->m_arrTsf[1]->m_fLength, 1.0f);
    EXPECT_EQ(Cell(2, kEarthLength), "1.0");
    EXPECT_FALSE(IsWindowVisible(update));

    // The tower deleted: the table is said to hold its block, and nothing is offered to update it
    // from.
    ASSERT_TRUE(TableList(*doc, TableKind::towers).DeleteAt(IndexOf(n12)));
    view->Refresh();
    EXPECT_TRUE(IsWindowVisible(text));
    EXPECT_EQ(ui::GetWindowText(text).str(), "本表与杆塔的土石方不符：杆塔“N12”已不在本预算中。");
    EXPECT_FALSE(IsWindowVisible(update));
}

// Regenerating the sample's table with ZM2-27 not ticked after a row was typed into it: the
// question names the tower's block and the typed row; Cancel keeps the table as it was, OK makes
// it from the ticked towers. Regenerated from all its towers, the table is made again unasked.
TEST_F(EarthworkTableViewTest, RegeneratingAsksBeforeItDropsWhatItDoesNotMakeAgain) {
    table = doc->m_arrTsfb[0];
    doc->m_pCurTsfb = table;
    view = dynamic_cast<TsfbView*>(OpenView(RUNTIME_CLASS(TsfbView)));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(table->m_arrTsf.GetSize(), 12);
    std::vector<const gt*> towers;
    for (const char* name : {"ZM1-24", "ZM2-27", "JG1-21", "JG2-24"}) {
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i)
            if (doc->m_arrGt[i]->m_strName == name)
                towers.push_back(doc->m_arrGt[i]);
    }
    ASSERT_EQ(towers.size(), 4u);
    const std::vector<std::string> generated = Names();

    // A row typed into the table: "新建", then its name typed into the cell.
    Click(IDC_TSFB_NEW);
    RECT cell;
    ASSERT_TRUE(view->m_grid.GetCellRect(13, 1, &cell));
    driver.Click(view->m_grid.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Type("施工便道");
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_EQ(table->m_arrTsf.GetSize(), 13);
    ASSERT_EQ(table->m_arrTsf[12]->m_strName, "施工便道");
    std::vector<std::string> typed = generated;
    typed.push_back("施工便道");

    const std::string question = "重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n"
                                 "杆塔“ZM2-27”的土石方量（第 4 行起）\n第 13 行“施工便道”\n\n确实要重新生成吗？";
    const size_t asked = driver.MessageBoxes().size();
    Answer(IDCANCEL);
    Generate({towers[0], towers[2], towers[3]}, 0);
    ASSERT_EQ(driver.MessageBoxes().size(), asked + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(driver.MessageBoxes().back().caption, "生成土石方量表");
    EXPECT_EQ(driver.MessageBoxes().back().type & MB_TYPEMASK, UINT(MB_OKCANCEL));
    EXPECT_EQ(Names(), typed);
    EXPECT_EQ(Cell(13, 1), "施工便道");
    EXPECT_FALSE(AnyTowerMarked());

    Answer(IDOK);
    Generate({towers[0], towers[2], towers[3]}, 0);
    ASSERT_EQ(driver.MessageBoxes().size(), asked + 2);
    EXPECT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(Names(), (std::vector<std::string>{"===ZM1-24[38基]的土石方量===", "主柱坑", "接地槽",
                                                 "===JG1-21[8基]的土石方量===", "主柱坑", "接地槽",
                                                 "===JG2-24[2基]的土石方量===", "主柱坑", "接地槽"}));
    EXPECT_EQ(Cell(4, 1), "===JG1-21[8基]的土石方量===");

    Generate(towers, 0);
    EXPECT_EQ(driver.MessageBoxes().size(), asked + 2) << driver.MessageBoxes().back().text;
    EXPECT_EQ(Names(), generated);
}

TEST_F(EarthworkTableViewTest, CommandsAndWhatMarksTheDocument) {
    Open();
    // "插入" on the first data row (or without rows) inserts nothing and marks nothing.
    Click(IDC_TSFB_NEW);
    EXPECT_EQ(table->m_arrTsf.GetSize(), 1);
    EXPECT_EQ(Cell(1, 0), "1");
    EXPECT_EQ(Cell(1, 13), "");
    doc->SetModifiedFlag(FALSE);
    view->m_grid.SetFocusCell(1, 1);
    Click(IDC_TSFB_INSERT);
    EXPECT_EQ(table->m_arrTsf.GetSize(), 1);
    EXPECT_FALSE(doc->IsModified());
    Click(IDC_TSFB_NEW);
    view->m_grid.SetFocusCell(2, 1);
    Click(IDC_TSFB_INSERT);
    EXPECT_EQ(table->m_arrTsf.GetSize(), 3);
    EXPECT_EQ(Cell(3, 0), "3");
    EXPECT_TRUE(doc->IsModified());

    // Deleting asks; Cancel keeps the item.
    view->m_grid.SetFocusCell(2, 1);
    const size_t asked = driver.MessageBoxes().size();
    Answer(IDCANCEL);
    Click(IDC_TSFB_DELETE);
    EXPECT_EQ(table->m_arrTsf.GetSize(), 3);
    ASSERT_EQ(driver.MessageBoxes().size(), asked + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, "请确认：真的删除当前行吗？");

    // A file's items are appended; the table keeps its name.
    gt* tower = MakeEarthTower(*doc, "N20", 2, 2);
    tsfb file(0, "file");
    file.AddTowerEarthwork(*tower, FALSE);
    const std::string path = PathOf("n20.tfb");
    WriteSideFile(path.c_str(), file);
    const CString name = table->m_strName;
    ASSERT_TRUE(ClickWithFile(driver, *view, IDC_TSFB_APPEND, path));
    EXPECT_EQ(table->m_arrTsf.GetSize(), 6);
    EXPECT_EQ(Cell(6, 1), "N20-2");
    EXPECT_EQ(table->m_strName, name);

    // The name retitles the node.
    view->SetDlgItemText(int(IDC_TSFB_NAME), "基础土方");
    driver.Pump();
    EXPECT_EQ(table->m_strName, "基础土方");
    ASSERT_FALSE(frame->Of("retitle").empty());
    EXPECT_EQ(frame->Of("retitle").back().record, table);
}

} // namespace
