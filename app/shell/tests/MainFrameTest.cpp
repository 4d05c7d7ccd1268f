// The program's start-up and main frame: the bars (shown, hidden and painted), the command line,
// the themes, the tab-group commands, the document switch bar, the document clock and the
// rich-edit stream callbacks.

#include "AppTestSupport.h"

#include "app/model/DocTimerList.h"
#include "app/shell/FrameCommandIds.h"
#include "app/shell/ShellIds.h"
#include "app/shell/SplashDlg.h"
#include "app/views/RecordCommands.h"
#include "app/views/ViewsIds.h"

#include "platform/base/Gb18030.h"
#include "platform/gdi/Image.h"
#include "platform/kit/HyperLink.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Menu.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/View.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Painting.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

class MainFrameTest : public AppTest {
protected:
    // Enabled and checked as the frame's command-UI handlers answer.
    std::pair<bool, bool> State(UINT id) {
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(MainFrame(), TRUE);
        return {state.m_bEnabled != FALSE, state.m_nCheck == 1};
    }
    static CView* ViewOf(CDocument* document) {
        POSITION position = document->GetFirstViewPosition();
        return document->GetNextView(position);
    }
    std::string SamplePath() const { return Home() + "/Samples/sample.tnd"; }
};

TEST_F(MainFrameTest, StartUpShowsTheFrameWithItsBarsAndNoDocument) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = MainFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(frame->GetCommonBar()->GetTitle(), "常用工具栏(&N)");
    EXPECT_EQ(frame->GetMaintenanceBar()->GetTitle(), "维护工具栏(&E)");
    // The maintenance toolbar shares the common toolbar's row, to its right.
    CRect common, maintenance;
    frame->GetCommonBar()->GetWindowRect(&common);
    frame->GetMaintenanceBar()->GetWindowRect(&maintenance);
    EXPECT_EQ(common.top, maintenance.top);
    EXPECT_GE(maintenance.left, common.right);
    // Every button has its picture.
    for (CXTPToolBar* bar : {frame->GetCommonBar(), frame->GetMaintenanceBar()}) {
        auto images = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETIMAGELIST));
        ASSERT_TRUE(images) << bar->GetTitle();
        int commands = 0;
        for (int i = 0; i < bar->GetCount(); ++i)
            commands += bar->GetItemID(i) != 0;
        EXPECT_EQ(ImageList_GetImageCount(images), commands) << bar->GetTitle();
    }
    CXTPStatusBar& status = frame->GetStatusBar();
    ASSERT_EQ(status.GetCount(), 4);
    EXPECT_EQ(status.GetItemID(1), ID_INDICATOR_CAPS);
    CString text;
    frame->GetDocTabBar().GetWindowText(text);
    EXPECT_EQ(text, "文件切换");
    // The theme starts as Office 2003.
    EXPECT_EQ(CXTPPaintManager::GetCurrentTheme(), xtpThemeOffice2003);
    EXPECT_EQ(State(ID_THEME_OFFICE2003), std::make_pair(true, true));
    EXPECT_EQ(State(ID_THEME_OFFICEXP), std::make_pair(true, false));
    EXPECT_TRUE(MessageTexts().empty()); // every system data file was there
}

// The window system tells the windows that the input method stopped answering or answers again;
// the status bar says so.
TEST_F(MainFrameTest, TheStatusBarSaysWhenTheInputMethodStopsAndAnswersAgain) {
    ASSERT_TRUE(Start());
    driver.Idle();
    auto status = [this] { return MainFrame()->GetStatusBar().GetPaneText(0).str(); };
    MainFrame()->PostMessage(WM_INPUTMETHODNOTICE, INPUTMETHOD_NOTANSWERING);
    driver.Pump();
    EXPECT_EQ(status(), "输入法没有响应，按键暂按原样输入");
    MainFrame()->PostMessage(WM_INPUTMETHODNOTICE, INPUTMETHOD_ANSWERS);
    driver.Pump();
    EXPECT_EQ(status(), "输入法又有响应了，按键重新交给输入法");
}

// The grids' context menu shows each record command with its maintenance toolbar button's picture,
// pixel for pixel.
TEST_F(MainFrameTest, TheGridContextMenuShowsTheMaintenanceBarsPictures) {
    ASSERT_TRUE(Start());
    CXTPToolBar* bar = MainFrame()->GetMaintenanceBar();
    auto images = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETIMAGELIST));
    ASSERT_TRUE(images);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_GRID_RCLICK));
    CMenu& popup = *menu.GetSubMenu(0);
    PrepareGridContextMenu(popup, 1);
    int shown = 0;
    for (int i = 0; i < bar->GetCount(); ++i) {
        TBBUTTON button;
        bar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (button.idCommand == 0)
            continue;
        const auto picture = ui::MenuItemPicture(popup, UINT(button.idCommand), MF_BYCOMMAND);
        const auto image = ui::ImageListImage(images, button.iBitmap);
        ASSERT_TRUE(picture && image) << button.idCommand;
        ASSERT_EQ(picture->Width(), image->Width());
        ASSERT_EQ(picture->Height(), image->Height());
        int differing = 0;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                differing += picture->Pixel(x, y) != image->Pixel(x, y) ||
                             picture->Alpha(x, y) != image->Alpha(x, y);
        EXPECT_EQ(differing, 0) << button.idCommand;
        ++shown;
    }
    // Every command of the menu has its button.
    int commands = 0;
    for (int i = 0; i < popup.GetMenuItemCount(); ++i)
        commands += popup.GetMenuItemID(i) != 0;
    EXPECT_EQ(shown, commands);
}

TEST_F(MainFrameTest, TheThemeCommandsSelectTheirThemes) {
    ASSERT_TRUE(Start());
    const struct {
        UINT command;
        XTPPaintTheme theme;
    } cases[] = {{ID_THEME_OFFICE2000, xtpThemeOffice2000},
                 {ID_THEME_OFFICEXP, xtpThemeOfficeXP},
                 {ID_THEME_NATIVEXP, xtpThemeNativeWinXP},
                 {ID_THEME_OFFICE2003, xtpThemeOffice2003}};
    for (const auto& c : cases) {
        MainFrame()->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(CXTPPaintManager::GetCurrentTheme(), c.theme);
        for (const auto& other : cases)
            EXPECT_EQ(State(other.command).second, other.command == c.command);
    }
}

TEST_F(MainFrameTest, ADocumentNamedOnTheCommandLineOpens) {
    ASSERT_TRUE(Start({SamplePath()}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_EQ(OpenDocuments()[0]->GetPathName(), SamplePath().c_str());
    EXPECT_GT(OpenDocuments()[0]->m_arrZxm.GetSize(), 0);
    EXPECT_FALSE(OpenDocuments()[0]->IsModified());
}

// "lomb a.tnd b.tnd c.tnd" opens every file named, in order; one that is missing is said and
// the others open all the same.
TEST_F(MainFrameTest, EveryDocumentNamedOnTheCommandLineOpens) {
    std::vector<std::string> paths;
    for (const char* name : {"/甲.tnd", "/乙.tnd", "/丙.tnd"}) {
        paths.push_back(Folder() + name);
        std::filesystem::copy_file(SamplePath(), paths.back());
    }
    const std::string missing = Folder() + "/没有这个文件.tnd";
    ASSERT_TRUE(Start({paths[0], missing, paths[1], paths[2]}));
    std::vector<std::string> opened;
    for (CLombDoc* document : OpenDocuments())
        opened.push_back(document->GetPathName().str());
    EXPECT_EQ(opened, paths);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("没有这个文件.tnd"), std::string::npos);
}

TEST_F(MainFrameTest, AMissingDocumentOnTheCommandLineIsReportedAndTheProgramRuns) {
    ASSERT_TRUE(Start({Folder() + "/没有这个文件.tnd"}));
    EXPECT_TRUE(OpenDocuments().empty());
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("没有这个文件.tnd"), std::string::npos);
    EXPECT_TRUE(MainFrame()->IsWindowVisible());
}

TEST_F(MainFrameTest, TheWindowCommandsFollowTheTabGroups) {
    ASSERT_TRUE(Start());
    auto enabled = [&] {
        std::string states;
        for (UINT id : {ID_WINDOW_VERTICAL_GROUP, ID_WINDOW_HORIZONTAL_GROUP,
                        ID_WINDOW_MERGE_GROUPS})
            states += State(id).first ? '1' : '0';
        return states;
    };
    NewDocument();
    EXPECT_EQ(enabled(), "000"); // one group of one tab
    NewDocument();
    EXPECT_EQ(enabled(), "110");
    MainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_VERTICAL_GROUP);
    EXPECT_EQ(MainFrame()->GetWorkspace().GetGroupCount(), 2);
    EXPECT_EQ(enabled(), "001");
    MainFrame()->SendMessage(WM_COMMAND, ID_WINDOW_MERGE_GROUPS);
    EXPECT_EQ(MainFrame()->GetWorkspace().GetGroupCount(), 1);
    EXPECT_EQ(enabled(), "110");
    // The buttons without a handler stay disabled.
    EXPECT_FALSE(State(ID_VIEW_SIDE_EARTHWORK).first);
    EXPECT_FALSE(State(ID_VIEW_SIDE_TRANSPORT).first);
}

TEST_F(MainFrameTest, TwoDocumentsInTheirWindowsWithTheSwitchBar) {
    ASSERT_TRUE(Start({SamplePath()}));
    CLombDoc* second = NewDocument("空白文档", "第二个工程");
    ASSERT_EQ(OpenDocuments().size(), 2u);
    CLombDoc* sample = OpenDocuments()[0];
    CDocTabBar& bar = MainFrame()->GetDocTabBar();
    // The documents' tree views registered their windows as they came up.
    ASSERT_EQ(bar.GetButtonCount(), 2);
    CString caption;
    bar.GetButton(0)->GetWindowText(caption);
    EXPECT_EQ(caption, "sample.tnd");
    bar.GetButton(1)->GetWindowText(caption);
    EXPECT_EQ(caption, second->GetTitle());
    EXPECT_EQ(MainFrame()->GetWorkspace().GetGroupWindows(0).size(), 2u);

    // A click on the first button brings the sample's window to the front; the focus follows.
    driver.Click(bar.GetButton(0)->m_hWnd);
    driver.Advance(20);
    EXPECT_EQ(MainFrame()->MDIGetActive(), ViewOf(sample)->GetParentFrame());
    EXPECT_EQ(bar.GetActiveIndex(), 0);
    EXPECT_EQ(bar.GetButton(0)->GetState(), CSwitcherButton::active);
    EXPECT_EQ(bar.GetButton(1)->GetState(), CSwitcherButton::normal);
    // Released outside the button: nothing happens.
    driver.MouseDown(bar.GetButton(1)->m_hWnd, CPoint(5, 5));
    driver.MouseUp(bar.GetButton(1)->m_hWnd, CPoint(-50, 5));
    driver.Advance(20);
    EXPECT_EQ(MainFrame()->MDIGetActive(), ViewOf(sample)->GetParentFrame());

    // Saved under a name, the document shows it once its window has the focus again.
    ASSERT_TRUE(second->DoSave((Folder() + "/第二个.tnd").c_str()));
    MainFrame()->MDIActivate(ViewOf(second)->GetParentFrame());
    driver.Idle(); // the bar follows the focus when the messages are done
    bar.GetButton(1)->GetWindowText(caption);
    EXPECT_EQ(caption, "第二个.tnd");
    EXPECT_EQ(bar.GetActiveIndex(), 1);

    EXPECT_TRUE(bar.RemoveButton(ViewOf(second)));
    EXPECT_FALSE(bar.RemoveButton(ViewOf(second)));
    EXPECT_EQ(bar.GetButtonCount(), 1);
    EXPECT_TRUE(bar.RemoveButton(ViewOf(sample)));
}

// The recent-file entry of a file whose name is as long as a file's may be leaves out the middle,
// so that the file menu is no wider than the longest entry shown whole (64 columns, a Chinese
// character two) makes it.
TEST_F(MainFrameTest, ALongRecentFileLeavesOutItsMiddleAndTheFileMenuStaysNarrow) {
    std::string longName;
    for (int i = 0; i < 8; ++i)
        longName += "东岭石湾送电线路工程";
    longName += ".tnd"; // 84 characters, 244 bytes
    // A path of 64 columns exactly.
    const size_t room = 64 - (Folder().size() + 1) - 4;
    std::string fittingName(room % 2, 'a');
    for (size_t i = 0; i < room / 2; ++i)
        fittingName += "线";
    fittingName += ".tnd";
    const std::string longPath = SavedDocument(longName, "长名称的工程");
    const std::string fittingPath = SavedDocument(fittingName, "正好放得下的工程");
    ASSERT_TRUE(Start());
    // The width the file menu opened with Alt+F takes with the path as its only recent file.
    auto fileMenuWidth = [&](const std::string& path) {
        CRecentFileList* recent = app.GetRecentFileList();
        while (recent->GetCount() > 0)
            recent->Remove(0);
        CDocument* document = app.OpenDocumentFile(path.c_str());
        EXPECT_TRUE(document);
        if (!document)
            return 0;
        document->OnCloseDocument();
        driver.Idle();
        int width = 0;
        driver.WhenStalled([&] {
            RECT rect{};
            ::GetWindowRect(ui::ShownMenuWindow(), &rect);
            width = rect.right - rect.left;
            driver.Press(VK_ESCAPE);
            driver.Press(VK_ESCAPE);
        });
        driver.Press('F', ui::TestDriver::Alt);
        driver.Idle();
        return width;
    };
    const int fitting = fileMenuWidth(fittingPath);
    const std::string whole = app.GetRecentFileList()->MenuText(0).str();
    EXPECT_EQ(whole, "&1 " + fittingPath);
    const int cut = fileMenuWidth(longPath);
    ASSERT_GT(fitting, 0);
    EXPECT_LE(cut, fitting);
    const std::string entry = app.GetRecentFileList()->MenuText(0).str();
    EXPECT_NE(entry.find("…"), std::string::npos) << entry;
    EXPECT_EQ(entry.rfind(".tnd"), entry.size() - 4) << entry;
}

// The command line: a file whose name begins with "-" opens as any file does; an option the
// program does not know is said on standard error and in a message naming it, and the start goes
// on.
TEST_F(MainFrameTest, TheCommandLineOpensFilesNamedLikeOptionsAndSaysWhatItDoesNotKnow) {
    const fs::path previousFolder = fs::current_path();
    fs::current_path(Folder());
    fs::copy_file(Home() + "/Samples/sample.tnd", "-某线路 工程.tnd");
    testing::internal::CaptureStderr();
    const BOOL started = Start({"-某线路 工程.tnd", "--frob"});
    const std::string errors = testing::internal::GetCapturedStderr();
    fs::current_path(previousFolder);
    ASSERT_TRUE(started);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_EQ(OpenDocuments()[0]->GetPathName(), (Folder() + "/-某线路 工程.tnd").c_str());
    EXPECT_NE(errors.find("unknown option --frob"), std::string::npos) << errors;
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("“--frob”"), std::string::npos) << MessageTexts()[0];
}

// In a GB18030 locale an estimate whose file is named in GB18030 shows its name as the user
// wrote it (window, switch bar, recent files, the save question) and saves under the same bytes.
TEST_F(MainFrameTest, AFileNamedInTheLocalesCharacterSetShowsItsNameAndKeepsItsBytes) {
    struct Locale {
        explicit Locale(const char* name) : saved(std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "") {
            ::setenv("LC_ALL", name, 1);
        }
        ~Locale() { ::setenv("LC_ALL", saved.c_str(), 1); }
        std::string saved;
    } locale("zh_CN.GB18030");
    const std::string name = gb::FromUtf8("架空线路gb.tnd");
    const std::string path = Folder() + "/" + name;
    fs::copy_file(Home() + "/Samples/sample.tnd", path);
    ASSERT_TRUE(Start({path}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* document = OpenDocuments()[0];
    EXPECT_EQ(document->GetTitle(), "架空线路gb.tnd");
    EXPECT_NE(ui::GetWindowText(MainFrame()->m_hWnd).str().find("架空线路gb.tnd"), std::string::npos);
    ASSERT_EQ(MainFrame()->GetDocTabBar().GetButtonCount(), 1);
    EXPECT_EQ(ui::GetWindowText(MainFrame()->GetDocTabBar().GetButton(0)->m_hWnd).str(),
              "架空线路gb.tnd");
    EXPECT_EQ(app.GetRecentFileList()->MenuText(0).str(), "&1 " + Folder() + "/架空线路gb.tnd");

    // Typed into, saved with Ctrl+S: the same file, and no other.
    const auto before = FilesIn(Folder());
    const auto written = fs::last_write_time(path);
    driver.Type("甲");
    driver.Press(VK_TAB);
    ASSERT_TRUE(document->IsModified());
    driver.Press('S', ui::TestDriver::Ctrl);
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(fs::last_write_time(path), written);
    EXPECT_EQ(FilesIn(Folder()), before);
    // Modified again, the quit's question names it so too.
    driver.Type("乙");
    driver.Press(VK_TAB);
    driver.AnswerMessageBox(IDCANCEL);
    MainFrame()->SendMessage(WM_CLOSE);
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().text, "是否保存对 架空线路gb.tnd 的更改?");
}

TEST_F(MainFrameTest, TheSwitchBarSharesItsWidthAmongTheButtons) {
    ASSERT_TRUE(Start());
    CDocTabBar& bar = MainFrame()->GetDocTabBar();
    // A bar whose client area is 600 pixels wide.
    CRect window, client;
    bar.GetWindowRect(&window);
    bar.GetClientRect(&client);
    bar.SetWindowPos(nullptr, 0, 0, 600 + window.Width() - client.Width(), window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER);
    // Each document's tree view adds its window's button as it comes up.
    std::vector<CLombDoc*> documents;
    for (int i = 0; i < 5; ++i) {
        documents.push_back(NewDocument());
        ASSERT_TRUE(documents.back());
    }
    EXPECT_EQ(bar.GetButtonWidth(), 110);
    EXPECT_EQ(bar.GetNextX(), 557);
    EXPECT_EQ(bar.GetVisibleCount(), 5);
    documents.push_back(NewDocument());
    ASSERT_TRUE(documents.back());
    ASSERT_EQ(bar.GetButtonCount(), 6);
    EXPECT_EQ(bar.GetButtonWidth(), 97);
    EXPECT_EQ(bar.GetVisibleCount(), 5); // the sixth hides behind the drop-down button
    EXPECT_FALSE(bar.GetButton(5)->IsWindowVisible());
    EXPECT_TRUE(bar.GetDropDownButton().IsWindowVisible());
    // The drop-down lists the hidden button; choosing it activates its window, and the button
    // stays hidden.
    MainFrame()->MDIActivate(ViewOf(documents[0])->GetParentFrame());
    driver.Idle(); // the bar follows the focus
    EXPECT_EQ(bar.GetActiveIndex(), 0);
    driver.WhenStalled([&] {
        EXPECT_TRUE(ui::ShownMenuWindow());
        driver.Press(VK_DOWN);
        driver.Press(VK_RETURN);
    });
    bar.SendMessage(WM_SWITCHER_SHOWLIST);
    EXPECT_EQ(MainFrame()->MDIGetActive(), ViewOf(documents[5])->GetParentFrame());
    EXPECT_EQ(bar.GetActiveIndex(), 5);
    EXPECT_FALSE(bar.GetButton(5)->IsWindowVisible());
    bar.SendMessage(WM_SIZE, 0, MAKELPARAM(600, 22));
    EXPECT_EQ(bar.GetButtonWidth(), 96);
    EXPECT_EQ(bar.GetVisibleCount(), 6);
    EXPECT_FALSE(bar.GetDropDownButton().IsWindowVisible());
}

// On a desktop at 200 % the switch bar's button is as wide, for the screen, as on a 96-dot one:
// made once the scale is known, it holds the document's name instead of cutting it short.
TEST_F(MainFrameTest, OnAScaledScreenTheSwitchBarsButtonTakesItsScaledWidth) {
    struct ScaleForTheTest {
        ScaleForTheTest() { gdi::SetDisplayDpi(192); }
        ~ScaleForTheTest() { gdi::SetDisplayDpi(gdi::kScreenDpi); }
    } scale;
    ASSERT_TRUE(Start({SamplePath()}));
    CDocTabBar& bar = MainFrame()->GetDocTabBar();
    ASSERT_EQ(bar.GetButtonCount(), 1);
    EXPECT_EQ(bar.GetButtonWidth(), 220);
    CRect button;
    bar.GetButton(0)->GetWindowRect(&button);
    EXPECT_EQ(button.Width(), 220);
}

// A command target that records the ticks it receives.
class CTickTarget : public CCmdTarget {
public:
    explicit CTickTarget(std::vector<int>* log, int number) : m_log(log), m_number(number) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override {
        if (nID == ID_AUTOSAVE_TICK && nCode == CN_COMMAND)
            m_log->push_back(m_number);
        return FALSE; // no handler: still counted
    }

private:
    std::vector<int>* m_log;
    int m_number;
};

TEST(DocTimerListTest, EveryTickReachesEachDocumentOnceNewestFirst) {
    CDocTimerList list;
    EXPECT_EQ(list.SendCommandToAll(ID_AUTOSAVE_TICK), 0);
    std::vector<int> log;
    CTickTarget first(&log, 1), second(&log, 2), third(&log, 3);
    for (CTickTarget* target : {&first, &second, &third})
        list.AddHead(target);
    list.AddHead(static_cast<void*>(nullptr)); // skipped, not counted
    EXPECT_EQ(list.SendCommandToAll(ID_AUTOSAVE_TICK), 3);
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    list.Leave(&second);
    log.clear();
    EXPECT_EQ(list.SendCommandToAll(ID_AUTOSAVE_TICK), 2);
    EXPECT_EQ(log, (std::vector<int>{3, 1}));
}

TEST(DocTimerListTest, ADocumentLeavesTheListWhenItIsDestroyed) {
    const int before = g_docTimerList.GetCount();
    {
        CLombDoc document;
        EXPECT_EQ(g_docTimerList.GetCount(), before + 1);
        EXPECT_EQ(g_docTimerList.GetHead(), &document);
    }
    EXPECT_EQ(g_docTimerList.GetCount(), before);
}

TEST(StreamCallbackTest, TextMovesThroughTheRichEditCallbacksByteForByte) {
    CString text("0123456789");
    BYTE buffer[4096];
    LONG done = -1;
    EXPECT_EQ(StreamInCallback(reinterpret_cast<DWORD_PTR>(&text), buffer, 4096, &done), 0u);
    EXPECT_EQ(done, 10);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(StreamInCallback(reinterpret_cast<DWORD_PTR>(&text), buffer, 4096, &done), 0u);
    EXPECT_EQ(done, 0);

    // In pieces: each call hands the front of what is left.
    CString rtf("{\\rtf1 \\'b5\\'e7}");
    CString out;
    while (true) {
        EXPECT_EQ(StreamInCallback(reinterpret_cast<DWORD_PTR>(&rtf), buffer, 4, &done), 0u);
        if (done == 0)
            break;
        EXPECT_EQ(StreamOutCallback(reinterpret_cast<DWORD_PTR>(&out), buffer, done, &done), 0u);
    }
    EXPECT_EQ(out, "{\\rtf1 \\'b5\\'e7}");
    const BYTE zero[3] = {'a', 0, 'b'};
    StreamOutCallback(reinterpret_cast<DWORD_PTR>(&out), const_cast<BYTE*>(zero), 3, &done);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(out.GetLength(), 19);
}

} // namespace

namespace {

class StartUpTest : public AppTest {};

TEST_F(StartUpTest, WithoutSystemDataEachMissingFileIsReportedAndTheProgramRuns) {
    std::filesystem::remove(Home() + "/sysdata");
    ASSERT_TRUE(Start());
    // Every file but "bl.dat", in the order they are read.
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"can not open the lombdata.dat", "can not open the jcpb.dat",
                                        "can not open the Grid.dat", "can not open the report.dat",
                                        "can not open the Templet.dat",
                                        "can not open the sysset.dat", "can not open the dek.dat"}));
    EXPECT_TRUE(MainFrame()->IsWindowVisible());
}

TEST_F(StartUpTest, TheWelcomeScreenAndTheAboutBoxRunModally) {
    ASSERT_TRUE(Start());
    // A click anywhere in the splash picture closes it. It welcomes: nothing is being read now.
    AnswerDialog([this](HWND splash) {
        EXPECT_EQ(ItemText(splash, IDC_SPLASH_STATUS), kSplashWelcome);
        driver.Click(splash, POINT{40, 40});
    });
    MainFrame()->SendMessage(WM_COMMAND, ID_HELP_WELCOME);
    EXPECT_EQ(driver.PendingSteps(), 0u);

    AnswerDialog([](HWND about) {
        for (int id : {IDC_MAIL_LINK, IDC_MAIL_LINK2, IDC_HOME_LINK}) {
            auto* link = dynamic_cast<CHyperLink*>(CWnd::FromHandlePermanent(::GetDlgItem(about, id)));
            ASSERT_TRUE(link) << id;
            EXPECT_TRUE(link->GetUnderline());
            EXPECT_FALSE(link->GetURL().IsEmpty());
        }
        PressButton(about, IDOK);
    });
    MainFrame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(driver.PendingSteps(), 0u);
}

// "lomb --register" gives the desktop the program's entry, with its Chinese name and what it is
// for; the desktop's own checker accepts it.
TEST_F(StartUpTest, TheDesktopEntryNamesTheProgramInChineseAndSaysWhatItIsFor) {
    EXPECT_FALSE(Start({"--register"})); // registers, and the program ends
    const fs::path folder = fs::path(Folder()) / "data/applications";
    ASSERT_TRUE(fs::exists(folder));
    fs::path entry;
    for (const auto& file : fs::directory_iterator(folder))
        if (file.path().extension() == ".desktop")
            entry = file.path();
    ASSERT_FALSE(entry.empty());
    std::ifstream in(entry);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"\nName=", "Name[zh_CN]=Tarn2005 电气安装概预算\n",
                             "Comment=Cost estimates of electrical-installation and power-line "
                             "projects\n",
                             "Comment[zh_CN]=电气安装工程与送电线路工程概预算编制\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        const std::string check = "desktop-file-validate '" + entry.string() + "' >/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
}

} // namespace

namespace {

// Hiding and showing a bar: the frame lays its windows out again and every one of them is painted
// as it now stands, whichever way the command came (the menu, the keyboard, a call).
class BarLayoutTest : public AppTest {
protected:
    // Every window of the frame, depth first: its id, class, whether it shows, and its
    // rectangle in the frame's client coordinates.
    std::string Layout(HWND parent = nullptr) const {
        if (!parent)
            parent = MainFrame()->m_hWnd;
        std::string text;
        for (HWND child = ::GetWindow(parent, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            CRect rect;
            ::GetWindowRect(child, &rect);
            MainFrame()->ScreenToClient(&rect);
            char line[200];
            std::snprintf(line, sizeof(line), "%d %s %s %d,%d,%d,%d\n", ::GetDlgCtrlID(child),
                          ui::GetClassName(child).c_str(),
                          ::IsWindowVisible(child) ? "shown" : "hidden", rect.left, rect.top,
                          rect.right, rect.bottom);
            text += line + Layout(child);
        }
        return text;
    }
    // Pixels where what the frame shows differs from the frame painted afresh.
    // The caret is left out: it blinks over the painted windows.
    int Unpainted() const {
        HWND caretOwner = ui::CaretOwner();
        if (caretOwner)
            ::HideCaret(caretOwner);
        const auto shown = ui::TopLevelSurface(MainFrame()->m_hWnd);
        const auto fresh = ui::RenderWindow(MainFrame()->m_hWnd);
        if (caretOwner)
            ::ShowCaret(caretOwner);
        if (!shown || !fresh || shown->Width() != fresh->Width())
            return -1;
        int differ = 0;
        for (int y = 0; y < fresh->Height(); ++y)
            for (int x = 0; x < fresh->Width(); ++x)
                differ += shown->Pixel(x, y) != fresh->Pixel(x, y);
        return differ;
    }
    // Chooses the entry of "查看(&V)" by its mnemonic, as the keyboard does.
    void ViewMenu(char key) {
        driver.WhenStalled([this, key] { driver.Press(UINT(key)); });
        driver.Press('V', ui::TestDriver::Alt);
        driver.Idle();
    }
    bool Checked(UINT id) {
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(MainFrame(), TRUE);
        return state.m_nCheck == 1;
    }
};

TEST_F(BarLayoutTest, HidingAndShowingEachBarBringsTheLayoutBack) {
    ASSERT_TRUE(Start({Home() + "/Samples/sample.tnd"}));
    driver.Idle();
    const std::string before = Layout();
    EXPECT_EQ(Unpainted(), 0);
    CMainFrame* frame = MainFrame();
    const struct {
        const char* name;
        CControlBar* bar;
        std::function<void()> toggle;
        UINT menuCommand; // 0: no menu entry
    } bars[] = {
        {"常用工具栏", frame->GetCommonBar(), [this] { ViewMenu('T'); }, AFX_IDW_TOOLBAR},
        {"状态栏", &frame->GetStatusBar(), [this] { ViewMenu('S'); }, ID_VIEW_STATUS_BAR},
        {"维护工具栏", frame->GetMaintenanceBar(),
         [this, frame] {
             frame->GetMaintenanceBar()->SetVisible(!frame->GetMaintenanceBar()->IsVisible());
             driver.Idle();
         },
         0},
        {"文件切换", &frame->GetDocTabBar(),
         [this, frame] {
             CControlBar* bar = &frame->GetDocTabBar();
             frame->ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
             driver.Idle();
         },
         0},
    };
    for (const auto& c : bars) {
        SCOPED_TRACE(c.name);
        c.toggle();
        EXPECT_FALSE(c.bar->IsWindowVisible());
        EXPECT_NE(Layout(), before);
        EXPECT_EQ(Unpainted(), 0);
        if (c.menuCommand) {
            EXPECT_FALSE(Checked(c.menuCommand));
        }
        c.toggle();
        EXPECT_TRUE(c.bar->IsWindowVisible());
        EXPECT_EQ(Layout(), before);
        EXPECT_EQ(Unpainted(), 0);
        if (c.menuCommand) {
            EXPECT_TRUE(Checked(c.menuCommand));
        }
    }
    // The frame resized keeps every window painted too.
    frame->SetWindowPos(nullptr, 0, 0, 900, 650, SWP_NOZORDER);
    driver.Idle();
    EXPECT_EQ(Unpainted(), 0);
}

} // namespace
