// Every command the program offers either does something or says that it cannot: each command of
// the main frame's menus (with no document and with one), of its toolbars and of the document
// window is chosen in turn, and something must change (the windows, the picture, the documents,
// a file, the theme) or a dialog, a message or the desktop's opener must show. A greyed command
// cannot be chosen and needs no more. Also the help page, Ctrl+P and the recent-file list.

#include "AppTestSupport.h"

#include "app/common/tests/FakeDesktopOpener.h"

#include "app/model/CostFaults.h"
#include "app/model/FeeTable.h"
#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/FrameCommandIds.h"
#include "app/shell/HTreeView.h"
#include "app/shell/ShellIds.h"
#include "app/views/FirstPropertyView.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/base/File.h"
#include "platform/gdi/Image.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace apptest;
using fakeopener::FakeDesktopOpener;
namespace fs = std::filesystem;

namespace {

class MenuCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        opener = std::make_unique<FakeDesktopOpener>(Folder(), 0);
    }
    void TearDown() override {
        opener.reset();
        AppTest::TearDown();
    }

    // The sample as a file of the test's own, which saving may change.
    std::string SampleCopy(const std::string& name) {
        const std::string path = Folder() + "/" + name;
        fs::copy_file(Home() + "/Samples/sample.tnd", path, fs::copy_options::overwrite_existing);
        return path;
    }

    // A click on the calculation's toolbar button.
    void ClickCalculate() {
        CXTPToolBar* bar = MainFrame()->GetCommonBar();
        const int button = bar->CommandToIndex(ID_CALC_PROJECT_COSTS);
        ASSERT_GE(button, 0);
        RECT rect{};
        bar->GetItemRect(button, &rect);
        driver.Advance(600); // not a double click
        driver.Click(bar->m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        driver.Idle();
    }

    // The commands of a menu and its sub-menus in order, each once, as the menu shows them when
    // it opens (the recent-file entries in place of their placeholder).
    std::vector<UINT> MenuCommands(HMENU handle) {
        std::vector<UINT> ids;
        CMenu* menu = CMenu::FromHandle(handle);
        MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), 0);
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            const UINT id = menu->GetMenuItemID(i);
            std::vector<UINT> more;
            if (id == UINT(-1))
                more = MenuCommands(menu->GetSubMenu(i)->m_hMenu);
            else if (id != 0)
                more = {id};
            for (UINT command : more)
                if (std::find(ids.begin(), ids.end(), command) == ids.end())
                    ids.push_back(command);
        }
        return ids;
    }

    bool Enabled(UINT id) {
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(MainFrame(), TRUE);
        return state.m_bEnabled != FALSE;
    }

    // What a person could see change: the windows with their places, the frame's picture, the
    // documents with their contents, titles and files, and the theme.
    std::string Signature() {
        std::string text = std::to_string(int(CXTPPaintManager::GetCurrentTheme())) + "\n";
        text += Windows(MainFrame()->m_hWnd);
        if (auto picture = ui::RenderWindow(MainFrame()->m_hWnd)) {
            unsigned long long hash = 1469598103934665603ull;
            for (int y = 0; y < picture->Height(); y += 3)
                for (int x = 0; x < picture->Width(); x += 3)
                    hash = (hash ^ picture->Pixel(x, y)) * 1099511628211ull;
            text += std::to_string(hash) + "\n";
        }
        for (CLombDoc* doc : OpenDocuments()) {
            CMemFile file;
            CArchive ar(&file, CArchive::store);
            ar.m_pDocument = doc;
            doc->Serialize(ar);
            ar.Close();
            const std::vector<BYTE> bytes = file.Bytes();
            text += doc->GetTitle().str() + (doc->IsModified() ? " *" : "") + " " +
                    std::string(bytes.begin(), bytes.end()) + "\n";
            std::error_code error;
            const auto written = fs::last_write_time(doc->GetPathName().str(), error);
            if (!error)
                text += std::to_string(written.time_since_epoch().count()) + "\n";
        }
        return text;
    }
    static std::string Windows(HWND parent) {
        std::string text;
        for (HWND child = ::GetWindow(parent, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT rect;
            ::GetWindowRect(child, &rect);
            text += std::to_string(::GetDlgCtrlID(child)) + (::IsWindowVisible(child) ? "+" : "-") +
                    std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                    std::to_string(rect.right) + "," + std::to_string(rect.bottom) + " " +
                    Windows(child);
        }
        return text;
    }

    // Whether the command is the recent file of the document the main window shows: choosing it
    // shows that document, which is in front already.
    bool ShowsTheActiveDocument(UINT id) {
        CRecentFileList* recent = AfxGetApp()->GetRecentFileList();
        const int index = int(id) - int(ID_FILE_MRU_FILE1);
        if (!recent || id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_LAST || index >= recent->GetCount())
            return false;
        CFrameWnd* active = MainFrame()->GetActiveFrame();
        CDocument* shown = active ? active->GetActiveDocument() : nullptr;
        return shown && shown->GetPathName() == (*recent)[index];
    }

    // Chooses each command that is enabled as a menu would (WM_COMMAND to the main frame) and
    // expects it to answer; dialogs that open are noted and cancelled. Returns the commands that
    // were enabled.
    std::vector<UINT> ChooseEach(const std::vector<UINT>& ids,
                                 const std::map<UINT, std::function<void()>>& prepare = {}) {
        std::vector<UINT> chosen;
        EXPECT_EQ(Signature(), Signature()); // nothing changes by itself
        for (UINT id : ids) {
            if (id == ID_APP_EXIT) // ends the program: the program test quits through the menu
                continue;
            if (auto it = prepare.find(id); it != prepare.end())
                it->second();
            if (!Enabled(id))
                continue;
            chosen.push_back(id);
            const std::string before = Signature();
            const size_t boxes = driver.MessageBoxes().size();
            const size_t commonDialogs = driver.CommonDialogs().size();
            const size_t opens = opener->Targets().size();
            const bool showsItsDocument = ShowsTheActiveDocument(id);
            dialogs.clear();
            if (driver.PendingSteps() == 0)
                driver.WhenStalled([this] {
                    const HWND dialog = ::GetActiveWindow();
                    dialogs.push_back(ui::GetWindowText(dialog).str());
                    PressButton(dialog, IDCANCEL);
                });
            MainFrame()->SendMessage(WM_COMMAND, id);
            driver.Idle();
            // The opener runs on its own: it is waited for only when nothing else answered.
            const bool answered = !dialogs.empty() || driver.MessageBoxes().size() > boxes ||
                                  driver.CommonDialogs().size() > commonDialogs ||
                                  Signature() != before || showsItsDocument ||
                                  opener->Targets(opens + 1).size() > opens;
            EXPECT_TRUE(answered) << "command " << id << " did nothing";
        }
        return chosen;
    }

    CChildFrame* FrameOf(CDocument* doc) const {
        POSITION position = doc->GetFirstViewPosition();
        return dynamic_cast<CChildFrame*>(doc->GetNextView(position)->GetParentFrame());
    }
    // Shows the quota rows of the sample's first leaf item, as a click on its node would.
    void ShowQuotaRows(CLombDoc* doc) {
        CChildFrame* frame = FrameOf(doc);
        CTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
        HTREEITEM node = tree.GetChildItem(frame->GetTreeView()->m_hBudgetList);
        while (tree.GetChildItem(node))
            node = tree.GetChildItem(node);
        tree.SelectItem(node);
        driver.Pump();
        auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->SetActivePage(kXmQuotaRowTab));
        frame->SetActiveView(view);
        driver.Idle();
    }

    std::unique_ptr<FakeDesktopOpener> opener; // notes what the desktop was asked to open
    std::vector<std::string> dialogs; // captions of the modal dialogs the last command showed
};

TEST_F(MenuCommandsTest, EveryCommandWithoutADocumentAnswers) {
    ASSERT_TRUE(Start());
    driver.Idle();
    const std::vector<UINT> ids = MenuCommands(::GetMenu(MainFrame()->m_hWnd));
    EXPECT_GE(ids.size(), 14u);
    const std::vector<UINT> chosen = ChooseEach(ids);
    EXPECT_GE(chosen.size(), 12u);
    // The help page is the program folder's, shown by the desktop's browser.
    const std::vector<std::string> opened = opener->Targets();
    EXPECT_NE(std::find(opened.begin(), opened.end(), Home() + "/manual/index.html"),
              opened.end());
}

TEST_F(MenuCommandsTest, EveryCommandOfADocumentWindowAnswers) {
    // Two estimates were opened and one closed again: the recent-file list offers both.
    const std::string other = SampleCopy("另一个.tnd");
    const std::string sample = SampleCopy("工程.tnd");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(sample));
    CLombDoc* closing = Open(other);
    ASSERT_TRUE(closing);
    closing->OnCloseDocument();
    driver.Idle();
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* doc = OpenDocuments()[0];
    ShowQuotaRows(doc);

    // The toolbars' and the document window's own commands, the menus but "文件(&F)", then that
    // menu, which opens and closes documents, its "关闭(&C)" last.
    std::vector<UINT> ids;
    for (CXTPToolBar* bar : {MainFrame()->GetCommonBar(), MainFrame()->GetMaintenanceBar()})
        for (int i = 0; i < bar->GetCount(); ++i)
            if (bar->GetItemID(i))
                ids.push_back(bar->GetItemID(i));
    ids.push_back(ID_REPORT_GENERATOR);
    ids.push_back(ID_VIEW_COVER_AND_NOTES);
    CMenu* menu = CMenu::FromHandle(::GetMenu(MainFrame()->m_hWnd));
    ASSERT_GE(menu->GetMenuItemCount(), 5);
    for (int i = 1; i <= menu->GetMenuItemCount(); ++i) {
        for (UINT id : MenuCommands(menu->GetSubMenu(i % menu->GetMenuItemCount())->m_hMenu))
            if (id != ID_FILE_CLOSE)
                ids.push_back(id);
    }
    ids.push_back(ID_FILE_CLOSE);
    EXPECT_NE(std::find(ids.begin(), ids.end(), ID_FILE_MRU_FILE1 + 1), ids.end());

    // The calculation is chosen on totals that it has to put right again.
    const std::map<UINT, std::function<void()>> prepare{
        {ID_CALC_PROJECT_COSTS, [&] { doc->m_arrZxm[0]->m_totals.m_nTotal = 0; }},
        // The quota rows again, after the commands that showed other views.
        {ID_REC_FIRST, [&] { ShowQuotaRows(doc); }},
    };
    const std::vector<UINT> chosen = ChooseEach(ids, prepare);
    for (UINT id : {UINT(ID_FILE_PRINT_REPORT), UINT(ID_CALC_PROJECT_COSTS), UINT(ID_REC_NEXT),
                    UINT(ID_FILE_MRU_FILE1), UINT(ID_FILE_SAVE), UINT(ID_FILE_CLOSE)})
        EXPECT_NE(std::find(chosen.begin(), chosen.end(), id), chosen.end()) << id;
}

TEST_F(MenuCommandsTest, CtrlPOpensThePrintingDesk) {
    ASSERT_TRUE(Start({SampleCopy("工程.tnd")}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    driver.Idle();
    std::string seen;
    driver.WhenStalled([&] {
        seen = ui::GetWindowText(::GetActiveWindow()).str();
        PressButton(::GetActiveWindow(), IDCANCEL);
    });
    driver.Press('P', ui::TestDriver::Ctrl);
    EXPECT_EQ(seen, "报表打印");
}

// The calculation's toolbar button, clicked: over the sample nothing is said; once a sub-project's
// formula gives more than a total can hold, the message names it and says that the printed
// totals would be wrong, and the calculation has gone on. No formula reads that sub-project, so
// the total leaves it out: the next message says so.
TEST_F(MenuCommandsTest, TheCalculationNamesAFigureItCannotHold) {
    ASSERT_TRUE(Start({SampleCopy("工程.tnd")}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* doc = OpenDocuments()[0];
    driver.Idle();

    // The estimate opens on its cover and notes, whose text commands leave the calculation be.
    ASSERT_TRUE(FrameOf(doc)->GetActiveView()->IsKindOf(RUNTIME_CLASS(FirstPropertyView)));
    const zxm& last = *doc->m_arrZxm[doc->m_arrZxm.GetSize() - 1];
    doc->m_dTotalCost = 0;
    ClickCalculate();
    EXPECT_TRUE(driver.MessageBoxes().empty());
    const double sampleTotal = doc->m_dTotalCost;
    EXPECT_GT(sampleTotal, 0);
    EXPECT_EQ(sampleTotal, last.m_totals.m_nTotal);

    auto* beyond = new zxm(doc->m_nNextZxmId++, "", "超限", 0, "10000000000*10000000000");
    doc->m_arrZxm.InsertAt(0, beyond);
    doc->m_dTotalCost = 0;
    ClickCalculate();
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              CostRangeMessage({CostRecordKind::kSubProject, "超限", "费用合计"}).str());
    EXPECT_EQ(driver.MessageBoxes()[1].text.rfind("子项目“超限”没有计入工程总投资：", 0), 0u);
    EXPECT_EQ(beyond->m_totals.m_nTotal, 2147483647);
    EXPECT_EQ(doc->m_dTotalCost, sampleTotal);
}

// On the sample, formulas that give no figure, and the calculation's button clicked: a fee item's
// base that divides by the quota material, which an item without material has none of, and
// "基本预备费"'s formula that does not read, names no sub-project or divides by 0 (as an estimate
// stored before its formulas were checked may hold). Each is named with its reason, and the rest
// of the estimate is computed.
TEST_F(MenuCommandsTest, TheCalculationNamesAFormulaThatGivesNoFigure) {
    ASSERT_TRUE(Start({SampleCopy("工程.tnd")}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* doc = OpenDocuments()[0];
    driver.Idle();
    qf& winter = *doc->m_arrQfb[0]->m_arrQf[2];
    ASSERT_EQ(winter.m_strName, "冬雨季施工增加费");
    zxm& reserve = *doc->m_arrZxm[4];
    ASSERT_EQ(reserve.m_strName, "基本预备费");
    const struct {
        CString* formula;
        const char* typed;
        CostFault fault;
    } cases[] = {
        {&winter.m_strFormula, "RGF/DECL",
         FailingFeeFormula{"送电线路安装工程取费", "冬雨季施工增加费", "RGF/DECL", "工地运输",
                           "除数为零"}},
        {&reserve.m_strFormula, "((1+",
         FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费", "((1+",
                               "左括号没有对应的右括号"}},
        {&reserve.m_strFormula, "(架空线路本体工程+不存在工程)*0.03",
         FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费",
                               "(架空线路本体工程+不存在工程)*0.03",
                               "“不存在工程”不是子项目或项目的名称，也不是它们的费用"}},
        {&reserve.m_strFormula, "架空线路本体工程/0",
         FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费", "架空线路本体工程/0",
                               "除数为零"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const CString kept = *c.formula;
        *c.formula = c.typed;
        doc->m_dTotalCost = 0;
        const size_t before = driver.MessageBoxes().size();
        ClickCalculate();
        ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, CostFaultMessage(c.fault).str());
        EXPECT_GT(doc->m_dTotalCost, 0);
        *c.formula = kept;
    }
}

// On the sample, the calculation's button clicked after a second item holding 冬雨季施工增加费's
// code DYJ was stored into the fee table, after 规费 (GF) was deleted from it, and after the
// sub-project 二 was renamed: the shared code is named with its table, the formula reading GF with
// that name and the project items, and every formula naming the old name of 二 is named, and then
// 二, which no formula reads now; the rest of the estimate is computed.
TEST_F(MenuCommandsTest, TheCalculationNamesSharedCodesAndEveryFormulaWithoutAFigure) {
    ASSERT_TRUE(Start({SampleCopy("工程.tnd")}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* doc = OpenDocuments()[0];
    driver.Idle();
    qfb& fees = *doc->m_arrQfb[0];
    ASSERT_EQ(fees.m_arrQf[8]->m_strCode, CString("GF"));
    const auto told = [&](const std::function<void()>& change, const std::function<void()>& undo) {
        change();
        int& body = doc->m_arrZxm[0]->m_totals.m_nQuotaLabour;
        body = 0;
        const size_t before = driver.MessageBoxes().size();
        ClickCalculate();
        EXPECT_GT(body, 0);
        undo();
        std::vector<std::string> texts;
        for (size_t i = before; i < driver.MessageBoxes().size(); ++i)
            texts.push_back(driver.MessageBoxes()[i].text);
        return texts;
    };

    EXPECT_EQ(told([&] { fees.m_arrQf.Add(new qf(*fees.m_arrQf[2])); },
                   [&] {
                       delete fees.m_arrQf[15];
                       fees.m_arrQf.RemoveAt(15);
                   }),
              std::vector<std::string>{
                  CostFaultMessage(DuplicateFeeCode{"送电线路安装工程取费", "DYJ", {3, 16}}).str()});

    qf* charges = fees.m_arrQf[8];
    EXPECT_EQ(told([&] { fees.m_arrQf.RemoveAt(8); }, [&] { fees.m_arrQf.InsertAt(8, charges); }),
              std::vector<std::string>{
                  CostFaultMessage(
                      UnreadableFeeFormula{
                          "送电线路安装工程取费", "间接费", "GF+QYGL", "工地运输",
                          "“GF”不是项目的费用变量，也不是这个取费表中其它取费项目的编码", 7})
                      .str()});

    zxm& auxiliary = *doc->m_arrZxm[1];
    const CString name = auxiliary.m_strName;
    const std::vector<std::string> renamed =
        told([&] { auxiliary.m_strName = "辅助工程"; }, [&] { auxiliary.m_strName = name; });
    ASSERT_EQ(renamed.size(), 2u);
    EXPECT_EQ(renamed[0].find("这次计算中有 9 处错误"), 0u) << renamed[0];
    for (const char* named : {"1. 子项目“编制年价差”", "项目“生产准备费”", "子项目“基本预备费”",
                              "子项目“工程静态投资”"})
        EXPECT_NE(renamed[0].find(named), std::string::npos) << named;
    EXPECT_EQ(renamed[1].rfind("子项目“二、辅助工程”没有计入工程总投资：", 0), 0u) << renamed[1];

    ClickCalculate();
    EXPECT_EQ(driver.MessageBoxes().size(), 4u) << "the sample is computed whole again";
}

TEST_F(MenuCommandsTest, AMissingHelpPageIsReported) {
    fs::remove(Home() + "/manual");
    ASSERT_TRUE(Start());
    MainFrame()->SendMessage(WM_COMMAND, ID_HELP_MANUAL);
    EXPECT_TRUE(opener->Targets().empty());
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0], "找不到操作手册：" + Home() + "/manual/index.html");
}

// Where no browser is registered the opener gives up: the message then names the manual's file
// and the product page's address, so that the user can open them another way. Each is chosen
// from the "帮助" menu with the keyboard.
TEST_F(MenuCommandsTest, WithoutABrowserTheHelpNamesWhatItCouldNotOpen) {
    opener->SetStatus(3);
    ASSERT_TRUE(Start());
    driver.Idle();
    const struct {
        int downs; // from "操作手册", the first item
        std::string named;
    } entries[] = {
        {0, Home() + "/manual/index.html"},
        {1, "https://www.tarn-soft.example/"},
    };
    for (const auto& entry : entries) {
        const size_t boxes = driver.MessageBoxes().size();
        driver.WhenStalled([&] {
            for (int i = 0; i < entry.downs; ++i)
                driver.Press(VK_DOWN);
            driver.Press(VK_RETURN);
        });
        driver.Press('H', ui::TestDriver::Alt);
        ASSERT_TRUE(FakeDesktopOpener::PumpUntil(
            driver, [&] { return driver.MessageBoxes().size() > boxes; }))
            << entry.named;
        EXPECT_EQ(opener->Targets().back(), entry.named);
        const std::string text = driver.MessageBoxes().back().text;
        EXPECT_NE(text.find(entry.named), std::string::npos) << text;
        EXPECT_NE(text.find("没有可以显示它的浏览器"), std::string::npos) << text;
    }
}

} // namespace
