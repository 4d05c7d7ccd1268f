// One estimate, one window: an estimate's file reached by another path (relative, "." and "..",
// a link, a hard link) from the command line, 文件→打开, the recent files or a second start is
// the window already open, with everything typed into it. Driven as the user drives the program:
// typing into the estimate, the keys of the menus and the file dialog, a second start in a
// process of its own.

#include "AppTestSupport.h"

#include "app/views/FirstPropertyView.h"

#include "platform/mfc/Mdi.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace samefiletest {

class SameFileTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fs::create_directory(Folder() + "/docs");
        estimate = Folder() + "/docs/f.tnd";
        fs::copy_file(Home() + "/Samples/sample.tnd", estimate);
        fs::create_symlink("docs/f.tnd", Folder() + "/link.tnd");
        fs::create_hard_link(estimate, Folder() + "/hard.tnd");
        previousFolder = fs::current_path();
        fs::current_path(Folder());
    }
    void TearDown() override {
        fs::current_path(previousFolder);
        AppTest::TearDown();
    }

    // Ctrl+O, the path typed into the file dialog, Enter.
    void OpenWithTheKeys(const std::string& path) {
        driver.AnswerCommonDialog([this, path](ui::CommonDialogKind, HWND) {
            driver.WhenStalled([this, path] {
                driver.Type(path);
                driver.Press(VK_RETURN);
            });
        });
        driver.Idle();
        driver.Press('O', ui::TestDriver::Ctrl);
        driver.Pump();
    }

    // Alt+F opens the file menu; the item of the mnemonic is chosen.
    void ChooseFromFileMenu(const char* mnemonic) {
        driver.Idle();
        driver.WhenStalled([this, mnemonic] { driver.Type(mnemonic); });
        driver.Press('F', ui::TestDriver::Alt);
        driver.Pump();
    }

    // A second start of the program with these arguments, in a process of its own, run from the
    // test's folder; true when it handed its files to this instance and ended.
    bool SecondStart(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "lomb");
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            app.m_argc = static_cast<int>(arguments.size());
            app.m_argv = argv.data();
            ::_exit(app.EnableShellOpen() ? 1 : 0);
        }
        return WaitFor(child) == 0;
    }

    // Runs this instance's message loop until the child has ended; its exit code.
    int WaitFor(pid_t child) {
        for (int i = 0; i < 500; ++i) {
            driver.Advance(50);
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ::usleep(10000);
        }
        return -1;
    }

    // The notes of the estimate's cover, clicked into at their end, and the text typed there.
    HWND TypeIntoNotes(CLombDoc* document, const std::string& text) {
        CChildFrame* frame = FrameOfDocument(document);
        auto* cover = frame ? dynamic_cast<FirstPropertyView*>(frame->GetDataView()) : nullptr;
        if (!cover) {
            ADD_FAILURE() << "the estimate opens on its cover";
            return nullptr;
        }
        CTabCtrl& tabs = cover->GetTabControl();
        RECT tab{};
        tabs.GetItemRect(1, &tab);
        driver.Click(tabs.m_hWnd, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        const HWND notes = cover->m_notesPage.m_notes.GetSafeHwnd();
        driver.Click(notes);
        driver.Press(VK_END, ui::TestDriver::Ctrl);
        driver.Type(text);
        driver.Pump();
        return notes;
    }

    static std::string TextOf(HWND window) { return ui::GetWindowText(window).str(); }

    void Activate(CDocument* document) {
        MainFrame()->MDIActivate(FrameOfDocument(document));
        driver.Pump();
    }
    CFrameWnd* ActiveFrame() const { return MainFrame()->MDIGetActive(); }

    std::string estimate;
    fs::path previousFolder;
};

TEST_F(SameFileTest, AnEstimateReachedAnotherWayIsTheWindowAlreadyOpen) {
    // The command line names it three ways: one window.
    ASSERT_TRUE(Start({"docs/../docs/./f.tnd", "link.tnd", "hard.tnd"}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* document = OpenDocuments().front();
    EXPECT_EQ(document->GetPathName(), estimate.c_str());
    const HWND notes = TypeIntoNotes(document, "只在这个窗口里打的字");
    ASSERT_TRUE(notes);
    const std::string typed = TextOf(notes);
    ASSERT_TRUE(document->IsModified());

    const std::string otherPath = SavedDocument("other.tnd", "另一个工程");
    OpenWithTheKeys(otherPath);
    ASSERT_EQ(OpenDocuments().size(), 2u);
    CLombDoc* other = OpenDocuments().back();
    ASSERT_EQ(other->GetPathName(), otherPath.c_str());

    struct Road {
        const char* name;
        std::function<void()> open;
    };
    const Road roads[] = {
        {"文件→打开 with . and ..", [&] { OpenWithTheKeys(Folder() + "/docs/./../docs/f.tnd"); }},
        {"文件→打开 through the link", [&] { OpenWithTheKeys(Folder() + "/link.tnd"); }},
        {"文件→打开 by the hard link", [&] { OpenWithTheKeys(Folder() + "/hard.tnd"); }},
        // The recent files: the other estimate, then this one.
        {"最近的文件", [&] { ChooseFromFileMenu("2"); }},
        {"a second start through the link", [&] { EXPECT_TRUE(SecondStart({"link.tnd"})); }},
        {"a second start by the hard link, with ..",
         [&] { EXPECT_TRUE(SecondStart({"docs/../hard.tnd"})); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Activate(other);
        road.open();
        EXPECT_EQ(OpenDocuments().size(), 2u);
        EXPECT_EQ(ActiveFrame(), FrameOfDocument(document));
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(TextOf(notes), typed);
    }
    // The recent files name each estimate once.
    ASSERT_EQ(app.GetRecentFileList()->GetCount(), 2);
    EXPECT_EQ((*app.GetRecentFileList())[1], estimate.c_str());
    EXPECT_TRUE(MessageTexts().empty());

    // Saved as the open estimate's file, the other estimate would be a second window on it: the
    // name is refused and asked again.
    Activate(other);
    const size_t asked = driver.CommonDialogs().size();
    driver.AnswerCommonDialog([this](ui::CommonDialogKind, HWND) {
        driver.WhenStalled([this] {
            driver.Type(Folder() + "/link.tnd");
            driver.Press(VK_RETURN);
        });
    });
    driver.AnswerMessageBox(IDYES); // replace the existing file: asked by the file dialog
    ChooseFromFileMenu("a");        // 另存为(&A); the name asked again is cancelled
    EXPECT_EQ(MessageTexts().back(), Folder() + "/link.tnd 已在另一个窗口中打开，不能保存为它。\n"
                                                "请另选文件名，或先关闭那个窗口。");
    EXPECT_EQ(driver.CommonDialogs().size(), asked + 2);
    EXPECT_EQ(other->GetPathName(), otherPath.c_str());
    EXPECT_TRUE(fs::is_symlink(Folder() + "/link.tnd"));
    EXPECT_EQ(TextOf(notes), typed);
}

} // namespace samefiletest
