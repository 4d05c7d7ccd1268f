// The shell's test fixture: the test driver, the application object started as the program
// starts it (without the splash pause), a private program folder that links the built data
// folders and has its own "AuSave", private user folders, and helpers that answer the modal
// dialogs as a person would.
#pragma once

#include "app/model/LombDoc.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/LombApp.h"
#include "app/shell/MainFrm.h"

#include "platform/ui/TestDriver.h"

class CObject;
class CPropertyView;
class CVirtualGridCtrl;
class CXTPToolBar;
class xm;

#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace apptest {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the application's start-up with these command-line arguments; FALSE when it ended.
    BOOL Start(std::vector<std::string> arguments = {});
    CMainFrame* MainFrame() const;

    // The program folder of the test and its automatic-save folder.
    std::string Home() const { return m_folder + "/home"; }
    std::string AutoSaveFolder() const { return Home() + "/AuSave"; }
    std::string Folder() const { return m_folder; }
    std::vector<std::string> FilesIn(const std::string& folder) const;

    // The next modal dialog the program runs gets this answer (a function of its window).
    void AnswerDialog(std::function<void(HWND dialog)> answer);
    // The new-document dialog: choose the template list's entry, set the fields, press OK. Empty
    // fields are left as the dialog shows them.
    void AnswerNewDocument(const std::string& templateKey, const std::string& projectName = "",
                           const std::string& costType = "");
    // The password prompt: type the entry, press OK.
    void AnswerPassword(const std::string& entry);
    // The file dialog: take this path.
    void AnswerFile(const std::string& path);

    CLombDoc* NewDocument(const std::string& templateKey = "空白文档",
                          const std::string& projectName = "", const std::string& costType = "");
    CLombDoc* Open(const std::string& path);
    std::vector<CLombDoc*> OpenDocuments() const;
    // The frame that shows the document: its first view's child frame; null for none.
    static CChildFrame* FrameOfDocument(CDocument* document);
    // The notes of the cover the frame shows, their tab and then they clicked, the caret moved to
    // their end (Ctrl+End); null, with a failure, when the frame does not show the cover.
    HWND ClickIntoNotes(CChildFrame* frame);
    std::vector<std::string> MessageTexts() const;
    // A budget document saved in the test folder.
    std::string SavedDocument(const std::string& name, const std::string& projectName,
                              const std::string& password = "");
    // Alt+F opens the file menu; the item of the mnemonic is chosen. The steps then run where
    // the command waits (the dialogs and questions it shows), in order.
    void ChooseFromFileMenu(const char* mnemonic, std::vector<std::function<void()>> then = {});
    // The command of the document window's "文件" menu chosen with the keyboard, for an item
    // without a mnemonic: Alt+F opens the menu on its first item, the arrows go down to the
    // command, Enter chooses it. The steps then run at the next stalls, in the command's dialog.
    void ChooseFromFileMenu(UINT command, std::vector<std::function<void()>> then);
    // In the report generator's dialog, the title's centre part of the report open in it chosen
    // and the text typed there.
    void TypeOwnReportTitle(HWND generator, const std::string& title);
    // A second start of the program with these arguments, in a process of its own, run from the
    // current folder; true when it handed its files to this instance and ended. This instance's
    // loop runs meanwhile (WaitFor), also inside a modal loop's step.
    bool SecondStart(std::vector<std::string> arguments);
    // Runs this instance's message loop until the child process has ended; its exit code.
    int WaitFor(pid_t child);

    ui::TestDriver driver;
    CLombApp app;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;

private:
    std::string m_folder;
    std::string m_builtHome;
};

// The program started on the sample estimate, its one window found, with the clicks the tests of
// the estimate's views make as a person would.
class SampleAppTest : public AppTest {
protected:
    void SetUp() override;
    // The estimate the program starts on: the shipped sample itself, which no test may write.
    virtual std::string StartPath() { return Home() + "/Samples/sample.tnd"; }

    // The node, made visible, clicked; the record's node (of the navigation tree of `doc`).
    void ClickNode(HTREEITEM node);
    void ClickNode(const CObject* record);
    // A button of the toolbar (the common toolbar by default) as the idle update leaves it.
    void ClickToolbar(UINT id, CXTPToolBar* bar = nullptr);
    // The tab of a tabbed view clicked.
    void ClickTab(CPropertyView& view, int tab);
    // Where a click on the rectangle lands; a grid's cell of the column of the field.
    static POINT Centre(const RECT& rect);
    static RECT CellOf(CVirtualGridCtrl& grid, const char* field, int row);
    // Row `from` of the grid chosen by its number and dragged with Ctrl onto row `onto`: a copy.
    void CopyRowByDrag(CVirtualGridCtrl& grid, int from, int onto);
    // The first project item of the estimate, depth first, that the test accepts; of that name.
    xm* FindItem(const std::function<bool(const xm&)>& wanted) const;
    xm* ItemNamed(const char* name) const;

    CLombDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
};

// Questions shown as the user sees them, to be answered by keys and clicks, while this lives;
// their texts kept, in order.
class ShownQuestions {
public:
    ShownQuestions();
    ~ShownQuestions();
    ShownQuestions(const ShownQuestions&) = delete;
    ShownQuestions& operator=(const ShownQuestions&) = delete;

    std::vector<std::string> texts;

private:
    std::function<int(HWND, const char*, const char*, UINT)> m_previous;
};

// An estimate read back from its file (a save, an automatic copy); false when it does not read.
bool ReadEstimate(const std::string& path, CLombDoc& document);

// The text of a dialog's control.
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
void PressButton(HWND dialog, int id);

} // namespace apptest
