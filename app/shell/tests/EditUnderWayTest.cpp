// What the user is typing is part of the estimate: a value left in its cell editor (or in a box
// that stores on leaving) is stored before a command saves, closes, prints or calculates the
// estimate, or before another node, page or estimate is shown. A text its cell refuses keeps the
// command from running, with the cell's message, and waits in the cell to be mended. Driven as a
// user does, by clicks and keys on a copy of the sample estimate.

#include "AppTestSupport.h"

#include "app/common/tests/FakeDesktopOpener.h"
#include "app/editors/DxxsView.h"
#include "app/grid/VirtualGridEditor.h"
#include "app/model/FeeTable.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/TerrainTable.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/DocTabBar.h"
#include "app/shell/HTreeView.h"
#include "app/views/DeEditorPane.h"
#include "app/views/FyBrowView.h"
#include "app/views/QfbView.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/kit/CommandBars.h"
#include "platform/kit/PropertyGrid.h"
#include "platform/kit/TabClient.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

using Driver = ui::TestDriver;

// Pop-up menus: a frame of 3 pixels, items 19 high, separators 7.
constexpr int kMenuFrame = 3;
constexpr int kMenuItem = 19;
constexpr int kMenuSeparator = 7;

class EditUnderWayTest : public SampleAppTest {
protected:
    std::string StartPath() override {
        fs::copy_file(Home() + "/Samples/sample.tnd", Path(), fs::copy_options::overwrite_existing);
        return Path();
    }
    std::string Path() const { return Folder() + "/预算.tnd"; }

    std::string FileBytes() const {
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The estimate as its file holds it now.
    std::unique_ptr<CLombDoc> Saved() {
        auto saved = std::make_unique<CLombDoc>();
        CFile file(Path().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        saved->Serialize(ar);
        return saved;
    }

    XmPropertyView* ItemView() const { return dynamic_cast<XmPropertyView*>(frame->GetDataView()); }
    CVirtualGridCtrl& RowsGrid() const { return ItemView()->m_deRowsPage.m_grid; }
    static int Column(CVirtualGridCtrl& grid, const char* field) {
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == field)
                return c;
        ADD_FAILURE() << field;
        return 0;
    }
    static POINT CellPoint(CVirtualGridCtrl& grid, const char* field, int row) {
        const RECT rect = grid.GetCellRect(CGridCoord(Column(grid, field), row));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void ClickTab(CPropertyView& tabbed, int index) {
        driver.Advance(1000); // not a double click
        CRect rect;
        tabbed.GetTabControl().GetItemRect(index, &rect);
        driver.Click(tabbed.GetTabControl().GetSafeHwnd(), rect.CenterPoint());
        driver.Pump();
    }
    // The quota row YX3-3 of item 3 基础工程, its 计算公式 cell clicked and the text typed into it
    // without Enter.
    de* TypeIntoQuotaFormula(const char* text) {
        xm* item = ItemNamed("基础工程");
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        ClickNode(item);
        if (ItemView()->GetActiveIndex() != kXmQuotaRowTab)
            ClickTab(*ItemView(), kXmQuotaRowTab);
        EXPECT_EQ(ItemView()->GetActiveIndex(), kXmQuotaRowTab);
        int row = 0;
        while (row < item->m_arrDe.GetSize() && item->m_arrDe[row]->m_strQuotaNo != "YX3-3")
            ++row;
        EXPECT_LT(row, item->m_arrDe.GetSize());
        driver.Click(RowsGrid().m_hWnd, CellPoint(RowsGrid(), "公式", row));
        driver.Type(text);
        driver.Pump();
        EXPECT_TRUE(RowsGrid().IsEditing());
        return item->m_arrDe[row];
    }
    static de* QuotaRow(CLombDoc& estimate, const char* quotaNo) {
        for (int s = 0; s < estimate.m_arrZxm.GetSize(); ++s)
            for (int i = 0; i < estimate.m_arrZxm[s]->m_xms.GetSize(); ++i) {
                xm* item = estimate.m_arrZxm[s]->m_xms.GetAt(i);
                for (int r = 0; r < item->m_arrDe.GetSize(); ++r)
                    if (item->m_arrDe[r]->m_strQuotaNo == quotaNo)
                        return item->m_arrDe[r];
            }
        return nullptr;
    }

    HWND FormulaBox() const { return ::GetDlgItem(ItemView()->m_xmPage.m_hWnd, int(IDC_XM_FORMULA)); }
    std::string SelectedNodeText() const {
        CTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
        return tree.GetItemText(tree.GetSelectedItem()).str();
    }

    // The centre of the command's item in the pop-up menu.
    static POINT ItemPoint(HMENU popup, UINT id) {
        int y = kMenuFrame;
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
            const UINT item = ::GetMenuItemID(popup, i);
            if (item == id)
                return POINT{40, y + kMenuItem / 2};
            y += item == 0 ? kMenuSeparator : kMenuItem;
        }
        ADD_FAILURE() << "no command " << id;
        return POINT{0, 0};
    }
    // 文件 opened with a click on the menu bar, and the command clicked in it.
    void ChooseFromFileMenuWithTheMouse(UINT id) {
        driver.Idle();
        HWND main = MainFrame()->m_hWnd;
        HMENU file = ::GetSubMenu(::GetMenu(main), 0);
        driver.WhenStalled([this, file, id] { driver.Click(ui::ShownMenuWindow(), ItemPoint(file, id)); });
        POINT bar{15, -::GetSystemMetrics(SM_CYMENU) / 2};
        ::ClientToScreen(main, &bar);
        driver.ScreenMouse(bar, true);
        driver.ScreenMouse(bar, false);
        driver.Pump();
    }
};

// Each road of a command that saves, prints or closes the estimate, taken with a value still in
// its cell editor: the value is in the estimate first. Closing then asks to save it, and "是"
// does.
TEST_F(EditUnderWayTest, EveryRoadThatSavesPrintsOrClosesTakesTheTypedValue) {
    const double sampleTotal = doc->m_dTotalCost;
    double printedTotal = 0;
    const struct {
        const char* name;
        const char* typed;
        std::function<void()> take;
    } roads[] = {
        {"Ctrl+S", "99", [&] { driver.Press('S', Driver::Ctrl); }},
        {"文件→保存 with the mouse", "98", [&] { ChooseFromFileMenuWithTheMouse(ID_FILE_SAVE); }},
        {"the toolbar's 保存", "97", [&] { ClickToolbar(ID_FILE_SAVE); }},
        {"Ctrl+P, the printing desk cancelled, Ctrl+S", "90",
         [&] {
             driver.WhenStalled([&] {
                 printedTotal = doc->m_dTotalCost;
                 PressButton(::GetActiveWindow(), IDCANCEL);
             });
             driver.Press('P', Driver::Ctrl);
             driver.Press('S', Driver::Ctrl);
         }},
        {"文件→关闭 with the mouse, asked and answered 是", "96",
         [&] {
             driver.AnswerMessageBox(IDYES);
             ChooseFromFileMenuWithTheMouse(ID_FILE_CLOSE);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        de* row = TypeIntoQuotaFormula(road.typed);
        ASSERT_NE(row, nullptr);
        const bool closes = &road == &roads[std::size(roads) - 1];
        const size_t boxes = driver.MessageBoxes().size();
        road.take();
        driver.Pump();
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (closes ? 1 : 0));
        if (!closes) {
            EXPECT_EQ(row->m_strQuantityFormula, road.typed);
            EXPECT_FALSE(RowsGrid().IsEditing());
            EXPECT_FALSE(doc->IsModified());
        }
        const std::unique_ptr<CLombDoc> file = Saved();
        const de* saved = QuotaRow(*file, "YX3-3");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->m_strQuantityFormula, road.typed);
        EXPECT_FLOAT_EQ(saved->m_fQuantity, float(std::atof(road.typed)));
    }
    EXPECT_TRUE(OpenDocuments().empty());
    // The desk printed the estimate with 90 m3, not the sample's 24.
    EXPECT_NE(printedTotal, sampleTotal);
    EXPECT_GT(printedTotal, 0);
}

// Ctrl+F4 closes the estimate's window as its close box does: the value still in its cell is in
// the estimate first, closing asks to save it, and "是" does.
TEST_F(EditUnderWayTest, CtrlF4ClosesTheWindowWithTheTypedValue) {
    ASSERT_NE(TypeIntoQuotaFormula("95"), nullptr);
    const size_t boxes = driver.MessageBoxes().size();
    driver.AnswerMessageBox(IDYES);
    driver.Press(VK_F4, Driver::Ctrl);
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_EQ(QuotaRow(*Saved(), "YX3-3")->m_strQuantityFormula, "95");
}

// Ending the program, by its menu or its close box, asks about the value still in its cell.
class EndingTheProgramTest : public EditUnderWayTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(EndingTheProgramTest, AsksAboutTheTypedValue) {
    ASSERT_NE(TypeIntoQuotaFormula("91"), nullptr);
    const size_t boxes = driver.MessageBoxes().size();
    driver.AnswerMessageBox(IDYES);
    if (std::string(GetParam()) == "文件→退出") {
        driver.WhenStalled([&] { driver.Type("x"); });
        driver.Press('F', Driver::Alt);
    } else {
        driver.Press(VK_F4, Driver::Alt);
    }
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_EQ(QuotaRow(*Saved(), "YX3-3")->m_strQuantityFormula, "91");
}

INSTANTIATE_TEST_SUITE_P(Roads, EndingTheProgramTest,
                         ::testing::Values("文件→退出", "Alt+F4, as the close box"));

// A fee rate typed and not yet entered is what the grid shows and the file holds after Ctrl+S.
TEST_F(EditUnderWayTest, AFeeRateStillInItsCellIsSaved) {
    qfb* table = doc->m_arrQfb[0];
    ClickNode(table);
    auto* view = dynamic_cast<QfbView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    int row = 0;
    while (row < table->m_arrQf.GetSize() && table->m_arrQf[row]->m_strName != "企业管理费")
        ++row;
    ASSERT_LT(row, table->m_arrQf.GetSize());
    ASSERT_FLOAT_EQ(table->m_arrQf[row]->m_fInstallRate, 58.f);
    driver.Click(view->m_grid.m_hWnd, CellPoint(view->m_grid, "安装费率", row));
    driver.Type("60");
    driver.Press('S', Driver::Ctrl);
    driver.Pump();
    EXPECT_EQ(view->m_grid.CellText(CGridCoord(Column(view->m_grid, "安装费率"), row)), "60.000");
    const std::unique_ptr<CLombDoc> file = Saved();
    EXPECT_FLOAT_EQ(file->m_arrQfb[0]->m_arrQf[row]->m_fInstallRate, 60.f);
}

// A value its cell refuses keeps Ctrl+S, the printing desk, the calculation and closing from
// running: the cell's message is shown, and the text stays in the open cell to be mended, also
// when the keyboard goes on to another pane meanwhile.
TEST_F(EditUnderWayTest, AValueTheCellRefusesHoldsTheCommandBack) {
    const std::string file = FileBytes();
    ClickNode(ItemNamed("基础工程"));
    ClickToolbar(ID_VIEW_SIDE_FEES); // the item's fees below it
    ASSERT_NE(frame->GetLowerSplit(), nullptr);
    auto* fees = dynamic_cast<FyBrowView*>(frame->GetLowerSplit()->GetPane(1, 0));
    ASSERT_NE(fees, nullptr);
    de* row = TypeIntoQuotaFormula("3*");
    ASSERT_NE(row, nullptr);
    const CString formula = row->m_strQuantityFormula;
    const auto expectTheTextWaits = [&] {
        EXPECT_EQ(OpenDocuments().size(), 1u);
        EXPECT_EQ(row->m_strQuantityFormula, formula);
        EXPECT_TRUE(RowsGrid().IsEditing());
        EXPECT_EQ(RowsGrid().GetEditor()->GetText(), "3*");
    };
    const struct {
        const char* name;
        std::function<void()> take;
    } roads[] = {
        {"Ctrl+S", [&] { driver.Press('S', Driver::Ctrl); }},
        {"Ctrl+P", [&] { driver.Press('P', Driver::Ctrl); }},
        {"the toolbar's 计算", [&] { ClickToolbar(ID_CALC_PROJECT_COSTS); }},
        {"文件→关闭 with the mouse", [&] { ChooseFromFileMenuWithTheMouse(ID_FILE_CLOSE); }},
        {"Alt+F4", [&] { driver.Press(VK_F4, Driver::Alt); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const size_t boxes = driver.MessageBoxes().size();
        road.take();
        driver.Pump();
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_NE(driver.MessageBoxes().back().text.find("计算公式有误"), std::string::npos)
            << driver.MessageBoxes().back().text;
        expectTheTextWaits();
        EXPECT_EQ(::GetFocus(), RowsGrid().GetEditor()->m_hWnd);
    }
    EXPECT_EQ(FileBytes(), file);
    // A click into the fees below: the cell is left as it was, without a word.
    const size_t boxes = driver.MessageBoxes().size();
    driver.Click(fees->m_grid.m_hWnd);
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().size(), boxes);
    expectTheTextWaits();
    // Mended, the next Ctrl+S saves it.
    driver.Press('S', Driver::Ctrl);
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
    driver.Type("4");
    driver.Press('S', Driver::Ctrl);
    driver.Pump();
    EXPECT_EQ(row->m_strQuantityFormula, "3*4");
    EXPECT_EQ(QuotaRow(*Saved(), "YX3-3")->m_strQuantityFormula, "3*4");
}

// A formula half typed into an item's box never becomes its formula: the tree, the page's tabs
// and the commands hold back while the box holds one the calculation cannot compute, and say so,
// naming the formula that stays; the item and the estimate's figures stay as they were.
TEST_F(EditUnderWayTest, AFormulaHalfTypedNeverBecomesTheItemsFormula) {
    xm* item = ItemNamed("基础工程");
    xm* transport = ItemNamed("工地运输");
    ASSERT_TRUE(item && transport);
    ASSERT_EQ(item->m_strFormula, "");
    const int total = item->m_totals.m_nTotal;
    ClickNode(item);
    ClickTab(*ItemView(), kXmItemTab);
    const std::string node = SelectedNodeText();
    EXPECT_EQ(node, "3 基础工程");
    driver.Click(FormulaBox());
    driver.Type("1/0");
    driver.Pump();
    EXPECT_EQ(item->m_strFormula, "") << "nothing is stored while the formula is typed";
    EXPECT_EQ(SelectedNodeText(), node);

    const std::string file = FileBytes();
    const std::string told = "计算公式有误: 除数为零(第2个字符处)\n“基础工程”仍没有计算公式。";
    struct Road {
        const char* name;
        std::function<void()> leave;
    };
    const Road roads[] = {
        {"a click on another node", [&] { ClickNode(transport); }},
        {"a click on another tab", [&] { ClickTab(*ItemView(), kXmQuotaRowTab); }},
        {"the toolbar's 计算", [&] { ClickToolbar(ID_CALC_PROJECT_COSTS); }},
        {"Ctrl+S", [&] { driver.Press('S', Driver::Ctrl); driver.Pump(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const size_t boxes = driver.MessageBoxes().size();
        road.leave();
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, told);
        EXPECT_EQ(ItemView()->GetActiveIndex(), kXmItemTab);
        EXPECT_EQ(doc->m_pCurXm, item);
        EXPECT_EQ(SelectedNodeText(), node);
        EXPECT_EQ(ui::GetWindowText(FormulaBox()).str(), "1/0");
        EXPECT_EQ(::GetFocus(), FormulaBox());
        EXPECT_EQ(item->m_strFormula, "");
        EXPECT_EQ(item->m_totals.m_nTotal, total);
    }
    EXPECT_EQ(FileBytes(), file) << "Ctrl+S wrote nothing";

    // Mended (the box emptied), the calculation runs and gives the item's figures as before.
    driver.Press(VK_HOME);
    driver.Press(VK_END, Driver::Shift);
    driver.Press(VK_DELETE);
    const size_t boxes = driver.MessageBoxes().size();
    item->m_totals.m_nTotal = 0;
    ClickToolbar(ID_CALC_PROJECT_COSTS);
    EXPECT_EQ(driver.MessageBoxes().size(), boxes);
    EXPECT_EQ(item->m_strFormula, "");
    EXPECT_EQ(item->m_totals.m_nTotal, total);
    EXPECT_EQ(total, 1253620);
}

// Another node, page or estimate is shown only once the value waiting in a cell is in the
// estimate; a value the cell refuses keeps what is shown, says why, and waits in the cell.
TEST_F(EditUnderWayTest, AnotherNodePageOrEstimateShowsOnlyOnceTheTypedValueIsIn) {
    const std::string otherPath = Folder() + "/另一个.tnd";
    fs::copy_file(Path(), otherPath);
    CLombDoc* other = Open(otherPath);
    ASSERT_NE(other, nullptr);
    CChildFrame* otherFrame = FrameOfDocument(other);
    CDocTabBar& bar = MainFrame()->GetDocTabBar();
    ASSERT_EQ(bar.GetButtonCount(), 2);
    xm* transport = ItemNamed("工地运输");
    ASSERT_NE(transport, nullptr);
    const auto activeFrame = [&] { return MainFrame()->MDIGetActive(); };
    struct Road {
        const char* name;
        std::function<void()> take;
        std::function<bool()> shown; // the other node, page or estimate is shown
    };
    const Road roads[] = {
        {"a click on another node", [&] { ClickNode(transport); },
         [&] { return doc->m_pCurXm == transport; }},
        {"a click on another tab", [&] { ClickTab(*ItemView(), kXmItemTab); },
         [&] { return ItemView()->GetActiveIndex() == kXmItemTab; }},
        {"the other estimate's button in the switch bar",
         [&] {
             driver.Click(bar.GetButton(1)->m_hWnd);
             driver.Advance(20);
         },
         [&] { return activeFrame() == otherFrame; }},
        {"Ctrl+F6", [&] { driver.Press(VK_F6, Driver::Ctrl); },
         [&] { return activeFrame() == otherFrame; }},
        {"the other estimate's tab in the workspace",
         [&] {
             CXTPTabClientWnd& workspace = MainFrame()->GetWorkspace();
             const std::vector<CRect> tabs = workspace.GetTabRects(0);
             ASSERT_EQ(tabs.size(), 2u);
             driver.Click(workspace.m_hWnd, tabs[1].CenterPoint());
         },
         [&] { return activeFrame() == otherFrame; }},
    };
    for (const bool refused : {false, true}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + (refused ? ", refused" : ""));
            frame->MDIActivate();
            driver.Idle();
            driver.Advance(20); // the switch bar follows the window with the keyboard
            ASSERT_EQ(activeFrame(), frame);
            const char* typed = refused ? "3*" : "77";
            de* row = TypeIntoQuotaFormula(typed);
            ASSERT_NE(row, nullptr);
            ASSERT_FALSE(road.shown());
            const size_t boxes = driver.MessageBoxes().size();
            road.take();
            driver.Pump();
            if (!refused) {
                EXPECT_TRUE(road.shown());
                EXPECT_EQ(row->m_strQuantityFormula, typed);
                EXPECT_EQ(driver.MessageBoxes().size(), boxes);
                continue;
            }
            EXPECT_FALSE(road.shown());
            ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
            EXPECT_NE(driver.MessageBoxes().back().text.find("计算公式有误"), std::string::npos);
            EXPECT_EQ(row->m_strQuantityFormula, "77");
            EXPECT_TRUE(RowsGrid().IsEditing());
            EXPECT_EQ(RowsGrid().GetEditor()->GetText(), typed);
            driver.Press(VK_ESCAPE); // given up: the cell shows the formula kept
            EXPECT_FALSE(RowsGrid().IsEditing());
        }
    }
}

// Every command of the main window's menus and toolbars, chosen as a menu chooses it while a value
// typed into a cell editor of each kind of grid waits there (the quota rows' owner-data grid, the
// terrain table's cell grid, the quota editor's property grid): after the command, whatever it
// did, the record holds the value. Dialogs the commands open are cancelled and their questions
// answered the cautious way (取消, 否), so nothing is deleted or closed. 退出 ends the program:
// EndingTheProgramTest takes that road.
TEST_F(EditUnderWayTest, EveryCommandTakesTheValueTypedIntoEachKindOfGrid) {
    fakeopener::FakeDesktopOpener opener(Folder(), 0);
    std::vector<UINT> commands;
    const auto add = [&commands](UINT id) {
        if (id != 0 && id != ID_APP_EXIT &&
            std::find(commands.begin(), commands.end(), id) == commands.end())
            commands.push_back(id);
    };
    const std::function<void(HMENU)> addMenu = [&](HMENU menu) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            if (HMENU sub = ::GetSubMenu(menu, i))
                addMenu(sub);
            else
                add(::GetMenuItemID(menu, i));
        }
    };
    addMenu(::GetMenu(MainFrame()->m_hWnd));
    for (CXTPToolBar* bar : {MainFrame()->GetCommonBar(), MainFrame()->GetMaintenanceBar()})
        for (int i = 0; i < bar->GetCount(); ++i)
            add(bar->GetItemID(i));
    ASSERT_GT(commands.size(), 40u);

    // Each kind of grid: its cell editor opened on a record's field and the text typed over what
    // it holds; the field as stored, the record found again (moving rows moves their contents).
    xm* item = ItemNamed("基础工程");
    ASSERT_NE(item, nullptr);
    const auto showTree = [&] {
        int width = 0, minimum = 0;
        frame->GetMainSplitter().GetColumnInfo(0, width, minimum);
        if (width == 0)
            MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_TOGGLE_TREE);
        driver.Pump();
    };
    const auto typeOver = [&](const std::string& typed) {
        driver.Press(VK_HOME);
        driver.Press(VK_END, Driver::Shift);
        driver.Type(typed);
        driver.Pump();
    };
    const auto quotaRow = [&]() -> de* { return QuotaRow(*doc, "YX3-3"); };
    const auto firstTerrainRow = [&]() -> dxxs* {
        for (int i = 0; i < doc->m_dxxsb.m_arrDxxs.GetSize(); ++i)
            if (doc->m_dxxsb.m_arrDxxs[i]->m_strNo == "一")
                return doc->m_dxxsb.m_arrDxxs[i];
        return nullptr;
    };
    struct Kind {
        const char* name;
        std::function<bool(const std::string& typed)> type; // FALSE: the editor did not open
        std::function<CString()> stored;
    };
    const Kind kinds[] = {
        {"the quota rows' owner-data grid",
         [&](const std::string& typed) { return TypeIntoQuotaFormula(typed.c_str()) != nullptr; },
         [&] { return quotaRow() ? quotaRow()->m_strQuantityFormula : CString(); }},
        {"the terrain table's cell grid",
         [&](const std::string& typed) {
             showTree();
             ClickNode(frame->GetTreeView()->m_hTerrain);
             auto* view = dynamic_cast<DxxsView*>(frame->GetDataView());
             dxxs* row = firstTerrainRow();
             if (!view || !row)
                 return false;
             int index = 0;
             while (doc->m_dxxsb.m_arrDxxs[index] != row)
                 ++index;
             RECT cell{};
             view->m_grid.GetCellRect(2 + index, 2, &cell); // the row's 名称
             driver.Advance(1000); // not a double click
             driver.Click(view->m_grid.m_hWnd,
                          POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
             if (view->m_grid.GetEditorWindow())
                 typeOver(typed); // a click on the focused cell opened the editor
             else
                 driver.Type(typed);
             driver.Pump();
             return view->m_grid.GetEditorWindow() != nullptr;
         },
         [&] { return firstTerrainRow() ? firstTerrainRow()->m_strName : CString(); }},
        {"the quota editor's property grid",
         [&](const std::string& typed) {
             showTree();
             if (doc->m_pCurXm != item || !ItemView())
                 ClickNode(item);
             ClickTab(*ItemView(), kXmQuotaRowTab);
             int index = 0;
             while (index < item->m_arrDe.GetSize() && item->m_arrDe[index] != quotaRow())
                 ++index;
             driver.Click(RowsGrid().m_hWnd, CellPoint(RowsGrid(), "定额号", index));
             if (frame->GetDockingPaneManager().IsPaneClosed(IDP_QUOTA_EDITOR))
                 MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_QUOTA_EDITOR);
             driver.Pump();
             CDeEditorPane& pane = frame->GetQuotaEditor();
             CXTPPropertyGridItem* name = pane.FindItem("定额名称");
             if (doc->m_pCurDe != quotaRow() || !name || !pane.m_hWnd)
                 return false;
             CXTPPropertyGridView& list = pane.m_grid.GetGridView();
             CRect rect;
             list.GetItemRect(list.RowOf(name), &rect);
             const CPoint value(list.GetDividerPos() + 20, rect.CenterPoint().y);
             for (int click = 0; click < 2 && !::IsChild(list.m_hWnd, ::GetFocus()); ++click) {
                 driver.Advance(1000);
                 driver.Click(list.m_hWnd, value);
             }
             typeOver(typed);
             return ::IsChild(list.m_hWnd, ::GetFocus()) != FALSE;
         },
         [&] { return quotaRow() ? quotaRow()->m_strName : CString(); }},
    };

    // Message boxes answered the cautious way: 取消 where there is one, else 否, else the default.
    const ui::MessageBoxHook driverHook =
        ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT type) {
            switch (type & MB_TYPEMASK) {
            case MB_OKCANCEL:
            case MB_YESNOCANCEL:
            case MB_RETRYCANCEL:
                return IDCANCEL;
            case MB_YESNO:
                return IDNO;
            default:
                return IDOK;
            }
        });
    int typedCount = 0;
    for (const Kind& kind : kinds) {
        for (UINT id : commands) {
            SCOPED_TRACE(std::string(kind.name) + ", command " + std::to_string(id));
            ASSERT_EQ(OpenDocuments().size(), 1u);
            const std::string typed = "1" + std::to_string(++typedCount);
            ASSERT_TRUE(kind.type(typed));
            ASSERT_NE(kind.stored(), typed.c_str()) << "typed, not yet stored";
            CTestCmdUI state;
            state.m_nID = id;
            state.DoUpdate(MainFrame(), TRUE);
            if (!state.m_bEnabled) { // greyed: it cannot be chosen, the edit goes on
                driver.Press(VK_RETURN);
                driver.Pump();
                continue;
            }
            // A dialog the command opens is cancelled (a step no dialog took waits for the next).
            if (driver.PendingSteps() == 0)
                driver.WhenStalled([] { PressButton(::GetActiveWindow(), IDCANCEL); });
            MainFrame()->SendMessage(WM_COMMAND, id);
            driver.Pump();
            EXPECT_EQ(kind.stored(), typed.c_str());
        }
    }
    ui::SetMessageBoxHook(driverHook);
}

} // namespace
