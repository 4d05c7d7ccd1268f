// One estimate, one window, and no file written over without a word: an estimate's file reached
// by another path (relative, "." and "..", a link, a hard link) from the command line, 文件→打开,
// the recent files or a second start is the window already open; a save over a file another
// program or user changed since asks first; the automatic copy never writes an estimate's file.
// Driven as the user drives the program: typing into the estimate, the keys of the menus and the
// file dialog, a second start in a process of its own.

#include "AppTestSupport.h"


#include "platform/mfc/Archive.h"
#include "platform/mfc/Mdi.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace samefiletest {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The notes of an estimate read from its file, as RTF.
std::string NotesInFile(const std::string& path) {
    CLombDoc document;
    try {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        document.Serialize(ar);
    } catch (const CException&) {
        return "(unreadable)";
    }
    return document.m_strNotesText.str();
}

// When the file was last written, as the program says it.
std::string ModifiedText(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "(missing)";
    std::tm local{};
    char text[32] = {};
    ::localtime_r(&st.st_mtim.tv_sec, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string ChangedQuestion(const std::string& path) {
    return "文件 " + path + " 在本窗口打开或上次保存之后，已于 " + ModifiedText(path) +
           " 被其他程序或其他用户修改。\n保存将用本窗口中的内容覆盖那些修改。\n\n"
           "[是] 仍然保存，覆盖该文件；[否] 另存为其他文件；[取消] 暂不保存。";
}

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

    // Another user's lomb saves the file, in a process of its own: an estimate of its own.
    bool AnotherLombSaves(const std::string& path) {
        const pid_t child = ::fork();
        if (child == 0) {
            CLombDoc theirs;
            theirs.m_docinfo.m_strProjectName = "别人的工程";
            theirs.AddDefaultTerrainRows();
            ::_exit(theirs.CDocument::OnSaveDocument(path.c_str()) ? 0 : 1);
        }
        return WaitFor(child) == 0;
    }

    // The notes of the estimate's cover, clicked into at their end, and the text typed there.
    HWND TypeIntoNotes(CLombDoc* document, const std::string& text) {
        const HWND notes = ClickIntoNotes(FrameOfDocument(document));
        if (!notes)
            return nullptr;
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

// Whatever changed the file since the estimate was read or saved, 保存 says so and when, and asks:
// 取消 writes nothing, 是 saves over it, and the next save asks nothing.
TEST_F(SameFileTest, ASaveOverAFileChangedSinceAsksFirst) {
    ASSERT_TRUE(Start({"docs/f.tnd"}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* document = OpenDocuments().front();
    struct Change {
        const char* how;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"another program writes into it",
         [&] { std::ofstream(estimate, std::ios::binary | std::ios::app) << "written by another"; }},
        {"another program puts another file in its place",
         [&] {
             std::ofstream(estimate + ".new", std::ios::binary) << "another file";
             fs::rename(estimate + ".new", estimate);
         }},
        {"another user's lomb saves it", [&] { ASSERT_TRUE(AnotherLombSaves(estimate)); }},
    };
    int round = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        const std::string marker = "typed-" + std::to_string(++round);
        const HWND notes = TypeIntoNotes(document, marker);
        ASSERT_TRUE(notes);
        const std::string typed = TextOf(notes);
        change.make();
        const std::string theirs = FileBytes(estimate);
        const std::string question = ChangedQuestion(estimate);
        const size_t told = MessageTexts().size();

        driver.AnswerMessageBox(IDCANCEL);
        driver.Press('S', ui::TestDriver::Ctrl);
        ASSERT_EQ(MessageTexts().size(), told + 1);
        EXPECT_EQ(MessageTexts().back(), question);
        EXPECT_EQ(FileBytes(estimate), theirs);
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(TextOf(notes), typed);

        driver.AnswerMessageBox(IDYES);
        driver.Press('S', ui::TestDriver::Ctrl);
        ASSERT_EQ(MessageTexts().size(), told + 2);
        EXPECT_EQ(MessageTexts().back(), question);
        EXPECT_FALSE(document->IsModified());
        EXPECT_NE(NotesInFile(estimate).find(marker), std::string::npos);

        // The file is as this window wrote it: nothing to ask.
        driver.Press('S', ui::TestDriver::Ctrl);
        EXPECT_EQ(MessageTexts().size(), told + 2);
        EXPECT_TRUE(driver.CommonDialogs().empty());
    }
}

// Their work stays theirs: 否 saves this window's work under another name; closing the window asks
// to save and then about the change, and 取消 keeps the window with everything typed. The file
// named on the command line through a link, changed by another lomb and handed over again by a
// second start, is the same window, unchanged.
TEST_F(SameFileTest, AChangedFileIsLeftToItsChangesUnlessTheUserSavesOverIt) {
    ASSERT_TRUE(Start({"link.tnd"}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* document = OpenDocuments().front();
    const HWND notes = TypeIntoNotes(document, "mine-1");
    ASSERT_TRUE(notes);
    const std::string typed = TextOf(notes);
    ASSERT_TRUE(AnotherLombSaves(estimate));
    const std::string theirs = FileBytes(estimate);
    ASSERT_EQ(NotesInFile(estimate), "");

    const std::string otherPath = SavedDocument("other.tnd", "另一个工程");
    OpenWithTheKeys(otherPath);
    ASSERT_EQ(OpenDocuments().size(), 2u);
    EXPECT_TRUE(SecondStart({"./docs/f.tnd"}));
    EXPECT_EQ(OpenDocuments().size(), 2u);
    EXPECT_EQ(ActiveFrame(), FrameOfDocument(document));
    EXPECT_EQ(TextOf(notes), typed);

    // 关闭(&C): save? 是; then the change: 取消.
    const std::string question = ChangedQuestion(Folder() + "/link.tnd");
    driver.AnswerMessageBox(IDYES);
    driver.AnswerMessageBox(IDCANCEL);
    ChooseFromFileMenu("c");
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"是否保存对 link.tnd 的更改?", question}));
    ASSERT_EQ(OpenDocuments().size(), 2u);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(TextOf(notes), typed);
    EXPECT_EQ(FileBytes(estimate), theirs);

    // 否: saved under another name, typed into the file dialog.
    const std::string mine = Folder() + "/docs/mine.tnd";
    driver.AnswerMessageBox(IDNO);
    driver.AnswerCommonDialog([this, mine](ui::CommonDialogKind, HWND) {
        driver.WhenStalled([this, mine] {
            driver.Type(mine);
            driver.Press(VK_RETURN);
        });
    });
    driver.Press('S', ui::TestDriver::Ctrl);
    EXPECT_EQ(MessageTexts().back(), question);
    EXPECT_EQ(document->GetPathName(), mine.c_str());
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(NotesInFile(mine).find("mine-1"), std::string::npos);
    EXPECT_EQ(FileBytes(estimate), theirs);
}

// The automatic copy goes to its own file, never into the file of an estimate: a copy opened as
// an estimate is that estimate's file, which the copies of the estimate it came from leave alone,
// and which closing that estimate does not delete.
TEST_F(SameFileTest, TheAutomaticCopyNeverWritesAnEstimatesFile) {
    ASSERT_TRUE(Start({"docs/f.tnd"}));
    CLombDoc* document = OpenDocuments().front();
    struct Step {
        const char* what; // what the estimate the copy came from does next
        std::function<void()> run;
    };
    const Step steps[] = {
        {"its next copy", [&] {
             ASSERT_TRUE(TypeIntoNotes(document, "more"));
             driver.Advance(60 * 1000);
         }},
        {"保存", [&] { driver.Press('S', ui::TestDriver::Ctrl); }},
        {"关闭 without saving", [&] {
             driver.AnswerMessageBox(IDNO);
             ChooseFromFileMenu("c");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(TypeIntoNotes(document, step.what));
        driver.Advance(60 * 1000);
        const std::string copy = document->m_strAutoSavePath.str();
        ASSERT_FALSE(copy.empty());
        // The copy, opened as an estimate (named to a second start), is that estimate's file.
        EXPECT_TRUE(SecondStart({copy}));
        CLombDoc* opened = OpenDocuments().back();
        ASSERT_EQ(opened->GetPathName(), copy.c_str());
        const std::string copyBytes = FileBytes(copy);
        Activate(document);
        step.run();
        EXPECT_EQ(FileBytes(copy), copyBytes);
        const std::vector<CLombDoc*> open = OpenDocuments();
        if (std::find(open.begin(), open.end(), document) != open.end()) {
            EXPECT_NE(document->m_strAutoSavePath.str(), copy);
        }
    }
    EXPECT_EQ(OpenDocuments().size(), 3u); // the three copies
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"是否保存对 f.tnd 的更改?"});
}

} // namespace samefiletest
