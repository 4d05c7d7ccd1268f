// Documents open in MDI child frames of the main frame: the newest is active, a click activates
// another, commands go to the active document, and the menu bar shows the document's menu while
// a document is open.

#include "FrameworkTestSupport.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Keys.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace fwtest;

namespace {

class MdiTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        app.AddDocTemplate(new CTestTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CTestDoc),
                                             RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestView)));
        main = new CTestMainFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        main->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    }

    CTestDoc* NewDocument() {
        app.OnFileNew();
        CMDIChildWnd* child = main->MDIGetActive();
        return child ? dynamic_cast<CTestDoc*>(child->GetActiveDocument()) : nullptr;
    }

    static CView* ViewOf(CDocument* document) {
        POSITION position = document->GetFirstViewPosition();
        return document->GetNextView(position);
    }

    CString MenuTitle(int position) const {
        CString text;
        CMenu::FromHandle(::GetMenu(main->m_hWnd))->GetMenuString(position, text, MF_BYPOSITION);
        return text;
    }

    CTestMainFrame* main = nullptr;
};

TEST_F(MdiTest, TwoDocumentsOpenInChildFramesAndTheNewestIsActive) {
    EXPECT_EQ(MenuTitle(0), "文件(&F)");
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(main->m_hWnd)), 1);
    CTestDoc* first = NewDocument();
    CTestDoc* second = NewDocument();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(main->MDIGetActive(), ViewOf(second)->GetParentFrame());
    EXPECT_EQ(main->GetActiveDocument(), nullptr); // the main frame has no view of its own
    EXPECT_EQ(main->GetActiveFrame()->GetActiveDocument(), second);
    // The document's menu is shown while one is open.
    EXPECT_EQ(MenuTitle(1), "测试(&T)");
    main->SendMessage(WM_IDLEUPDATECMDUI);
    EXPECT_EQ(main->GetWindowTextString(), "测试程序 - Test2");
}

TEST_F(MdiTest, AClickActivatesADocumentWindowAndItsCommandsFollow) {
    CTestDoc* first = NewDocument();
    CTestDoc* second = NewDocument();
    ASSERT_TRUE(first && second);
    main->SendMessage(WM_COMMAND, ID_WHICH_DOCUMENT);
    // A corner of the first document's view that the second window does not cover.
    driver.Click(ViewOf(first)->m_hWnd, POINT{3, 3});
    EXPECT_EQ(main->MDIGetActive(), ViewOf(first)->GetParentFrame());
    main->SendMessage(WM_COMMAND, ID_WHICH_DOCUMENT);
    EXPECT_EQ(RouteLog(), (std::vector<std::string>{"which:Test2", "which:Test1"}));
    // The document's accelerators reach the active document's view.
    RouteLog().clear();
    driver.Press('R', ui::TestDriver::Ctrl);
    EXPECT_EQ(RouteLog(), std::vector<std::string>{"view:32800"});
    main->MDINext();
    EXPECT_EQ(main->MDIGetActive(), ViewOf(second)->GetParentFrame());
}

TEST_F(MdiTest, ClosingADocumentActivatesTheOtherAndTheLastRestoresTheMenu) {
    CTestDoc* first = NewDocument();
    CTestDoc* second = NewDocument();
    ASSERT_TRUE(first && second);
    CFrameWnd* secondFrame = ViewOf(second)->GetParentFrame();
    secondFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    EXPECT_EQ(main->MDIGetActive(), ViewOf(first)->GetParentFrame());
    main->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(main->m_hWnd)), 1);
}

TEST_F(MdiTest, AModifiedDocumentAsksBeforeItCloses) {
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag();
    CFrameWnd* frame = ViewOf(document)->GetParentFrame();
    driver.AnswerMessageBox(IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text, "是否保存对 Test1 的更改?");
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    driver.AnswerMessageBox(IDNO);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

TEST_F(MdiTest, DocumentsAreSavedAndOpenedThroughTheirArchive) {
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->m_strContent = "架空线路";
    const std::string path = Folder() + "/线路.tst";
    ASSERT_TRUE(document->DoSave(path.c_str()));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), "线路.tst");
    document->OnCloseDocument();
    auto* reopened = dynamic_cast<CTestDoc*>(app.OpenDocumentFile(path.c_str()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_strContent, "架空线路");
    // Opening the same file again brings the open document forward.
    EXPECT_EQ(app.OpenDocumentFile(path.c_str()), reopened);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
}

// A file is one document however its path is written: opening it again by a relative path,
// with "." and "..", through a link or by a hard link brings its window forward, and the
// recent-file list holds it once. Save As never takes another open document's file.
TEST_F(MdiTest, AFileOpenAlreadyComesForwardHoweverItsPathIsWritten) {
    app.LoadStdProfileSettings(4);
    const std::string folder = Folder() + "/docs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/线路.tst";
    const std::string otherPath = Folder() + "/其他.tst";
    for (const std::string& file : {path, otherPath}) {
        CTestDoc document;
        ASSERT_TRUE(document.OnSaveDocument(file.c_str()));
    }
    ASSERT_EQ(::symlink(path.c_str(), (Folder() + "/链接.tst").c_str()), 0);
    ASSERT_EQ(::link(path.c_str(), (Folder() + "/硬链接.tst").c_str()), 0);
    // An earlier run opened it through the link.
    app.AddToRecentFileList((Folder() + "/链接.tst").c_str());
    char current[4096] = {};
    ASSERT_TRUE(::getcwd(current, sizeof current));
    ASSERT_EQ(::chdir(Folder().c_str()), 0);

    CDocument* document = app.OpenDocumentFile("docs/../docs/./线路.tst");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), path.c_str());
    CDocument* other = app.OpenDocumentFile(otherPath.c_str());
    ASSERT_NE(other, nullptr);
    for (const char* spelling : {"docs/线路.tst", "./docs//线路.tst", "链接.tst", "硬链接.tst"}) {
        SCOPED_TRACE(spelling);
        main->MDIActivate(ViewOf(other)->GetParentFrame());
        EXPECT_EQ(app.OpenDocumentFile(spelling), document);
        EXPECT_EQ(app.GetOpenDocumentCount(), 2);
        EXPECT_EQ(main->MDIGetActive(), ViewOf(document)->GetParentFrame());
    }
    const CRecentFileList& recent = *app.GetRecentFileList();
    ASSERT_EQ(recent.GetCount(), 2);
    EXPECT_EQ(recent[0], otherPath.c_str());
    EXPECT_EQ(recent[1], path.c_str());

    // Saved under another open document's file, each would later save over the other's work.
    EXPECT_FALSE(other->DoSave("链接.tst"));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "链接.tst 已在另一个窗口中打开，不能保存为它。\n请另选文件名，或先关闭那个窗口。");
    EXPECT_EQ(other->GetPathName(), otherPath.c_str());
    ASSERT_EQ(::chdir(current), 0);
}

TEST_F(MdiTest, AFileThatIsNotADocumentIsReportedAndNothingOpens) {
    const std::string path = WriteFile("broken.tst", std::string("\xFF\xFF\xFF", 3));
    EXPECT_EQ(app.OpenDocumentFile(path.c_str()), nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    // Its first string claims more bytes than the file holds.
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "无法读取文件 broken.tst：文件不完整（存档意外结束）。");
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

// Documents opened or saved join the recent-file list, newest first and once each, as many as the
// list holds; it is kept in the profile, and the file menu offers it in place of its placeholder.
TEST_F(MdiTest, OpenedDocumentsJoinTheRecentFileListThatTheMenuOffers) {
    app.LoadStdProfileSettings(3);
    std::vector<std::string> paths;
    for (const char* name : {"甲.tst", "乙.tst", "丙.tst", "丁.tst"}) {
        CTestDoc document;
        paths.push_back(Folder() + "/" + name);
        ASSERT_TRUE(document.OnSaveDocument(paths.back().c_str()));
    }
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "打开(&O)...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "最近的文件");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, "退出(&X)");
    // The menu as it shows: each item's text, "-" for a disabled one.
    const auto shown = [&] {
        main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
        std::vector<std::string> items;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            const bool grayed = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
            items.push_back((grayed ? "-" : "") + text.str());
        }
        return items;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"打开(&O)...", "-最近的文件", "", "退出(&X)"}));

    for (const std::string& path : paths)
        ASSERT_TRUE(app.OpenDocumentFile(path.c_str()));
    const std::vector<std::string> offered{"打开(&O)...", "&1 " + paths[3], "&2 " + paths[2],
                                           "&3 " + paths[1], "", "退出(&X)"};
    EXPECT_EQ(shown(), offered);
    EXPECT_EQ(shown(), offered); // updated again, each entry still once

    // The profile keeps the list for the next start; what cannot be a document's path is not
    // taken from it.
    CRecentFileList kept(ID_FILE_MRU_FILE1, "Recent File List", 3);
    kept.ReadList();
    ASSERT_EQ(kept.GetCount(), 3);
    EXPECT_EQ(kept[0], paths[3].c_str());
    app.WriteProfileString("Recent File List", "File2", "相对.tst");
    app.WriteProfileString("Recent File List", "File3", paths[3].c_str());
    kept.ReadList();
    ASSERT_EQ(kept.GetCount(), 1);

    // An entry opens its document; one whose file is gone says so and leaves the list.
    CDocument* second = app.OpenDocumentFile(paths[1].c_str());
    ASSERT_TRUE(second);
    second->OnCloseDocument();
    const int open = app.GetOpenDocumentCount();
    main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(app.GetOpenDocumentCount(), open + 1);
    EXPECT_EQ((*app.GetRecentFileList())[0], paths[1].c_str());
    CDocument* third = app.OpenDocumentFile(paths[2].c_str()); // open already
    ASSERT_TRUE(third);
    third->OnCloseDocument();
    ASSERT_EQ(std::remove(paths[2].c_str()), 0);
    EXPECT_EQ((*app.GetRecentFileList())[2], paths[2].c_str());
    main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(app.GetRecentFileList()->GetCount(), 2);
    for (int i = 0; i < app.GetRecentFileList()->GetCount(); ++i)
        EXPECT_NE((*app.GetRecentFileList())[i], paths[2].c_str());

    // A long path keeps the file's name whole in the menu.
    CRecentFileList list(ID_FILE_MRU_FILE1, "Other", 2);
    const std::string longPath = "/" + std::string(80, 'a') + "/工程&预算.tnd";
    list.Add(longPath.c_str());
    const std::string text = list.MenuText(0).str();
    EXPECT_EQ(text.rfind("&1 /aaaa", 0), 0u);
    EXPECT_NE(text.find("…/工程&&预算.tnd"), std::string::npos);
    EXPECT_LT(text.size(), longPath.size());
}

} // namespace
