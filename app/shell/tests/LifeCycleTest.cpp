// The budget document's life cycle through the program's own dialogs: new documents from the
// shipped templates, open, save and save as, the password, the automatic copy, the recovery of
// copies an abnormal end left behind, the lost screen, and damaged files.

#include "AppTestSupport.h"

#include "app/views/ViewsIds.h"
#include "platform/ui/Controls/ComboBox.h"

#include "app/model/AutoSaveCopies.h"
#include "app/model/DocTimerList.h"
#include "app/shell/ShellIds.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/tests/FileSizeLimit.h"
#include "platform/base/tests/ReadOnlyDisk.h"
#include "platform/base/tests/ReadOnlyFolder.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace apptest;
namespace fs = std::filesystem;

namespace lifecycletest {

// The folder the file dialog shows.
std::string FolderShownIn(HWND dialog) {
    const HWND combo = ::GetDlgItem(dialog, IDC_FILE_FOLDER);
    const LRESULT index = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    char text[4096] = {};
    ::SendMessage(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace lifecycletest

using lifecycletest::FileBytes;
using lifecycletest::FolderShownIn;

namespace {

class LifeCycleTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // New estimates are saved into the user's documents folder: the test's own.
        fs::create_directory(Documents());
        ::setenv("XDG_DOCUMENTS_DIR", Documents().c_str(), 1);
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        ::unsetenv("XDG_DOCUMENTS_DIR");
        AppTest::TearDown();
    }

    std::string Documents() const { return Folder() + "/文档"; }

    // The document read back from a file, as the program would open it.
    static bool ReadBack(const std::string& path, CLombDoc& document) {
        return ReadEstimate(path, document);
    }
};

TEST_F(LifeCycleTest, ANewDocumentComesFromEachShippedTemplateOrTheDefaults) {
    struct Case {
        const char* key;
        bool fromTemplate; // the template's fee tables, else the default terrain rows alone
    };
    const Case cases[] = {
        {"送电线路工程", true},
        {"变电及电气安装工程", true},
        {"空白文档", false},
    };
    for (const Case& c : cases) {
        CLombDoc* document = NewDocument(c.key, "某线路工程", "预");
        ASSERT_TRUE(document) << c.key;
        EXPECT_EQ(document->m_dxxsb.m_arrDxxs.GetSize(), 11) << c.key;
        EXPECT_EQ(document->m_arrQfb.GetSize() > 0, c.fromTemplate) << c.key;
        // The dialog's values replace the template's.
        EXPECT_EQ(document->m_docinfo.m_strProjectName, "某线路工程") << c.key;
        EXPECT_EQ(document->m_docinfo.m_strCostType, "预") << c.key;
        EXPECT_EQ(document->m_strQuotaLib, "SDXL-YS") << c.key;
        EXPECT_EQ(document->m_strMaterialLib, "SDXL-ZC") << c.key;
        EXPECT_FALSE(document->IsModified()) << c.key;
    }
    EXPECT_TRUE(MessageTexts().empty());
    // The default rows, in order.
    CLombDoc* blank = OpenDocuments().back();
    EXPECT_EQ(blank->m_dxxsb.m_arrDxxs[0]->m_strName, "人力运输:线材及混凝土预制品（不含机械费）");
    EXPECT_EQ(blank->m_dxxsb.m_arrDxxs[10]->m_strNo, "八");
    EXPECT_EQ(blank->m_dxxsb.m_arrDxxs[10]->m_nIncreases, (std::array<int, 5>{5, 40, 80, 20, 5}));
}

TEST_F(LifeCycleTest, CancellingTheNewDocumentDialogMakesNoDocument) {
    AnswerDialog([](HWND dialog) { PressButton(dialog, IDCANCEL); });
    app.OnFileNew();
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(LifeCycleTest, ATemplateFileTheUserChoosesIsReadOrReported) {
    const std::string sample = Home() + "/Samples/sample.tnd";
    const std::string missing = Folder() + "/不存在.tmt";
    const std::string damaged = Folder() + "/损坏.tmt";
    std::ofstream(damaged, std::ios::binary) << std::string(7, '\x01');
    const struct {
        std::string path;
        bool made;
        int terrainRows; // -1: the template's own
        std::string message;
    } cases[] = {
        {sample, true, -1, ""},
        {missing, true, 11, "指定的模板文件[" + missing + "]不存在!\n系统自动建立空文档!"},
        {damaged, false, 0, ""},
    };
    for (const auto& c : cases) {
        const size_t messages = MessageTexts().size();
        AnswerFile(c.path); // the "其它模板文件..." entry asks for the file
        AnswerNewDocument("其它模板文件...", "套用的工程");
        app.OnFileNew();
        driver.Pump();
        const std::vector<CLombDoc*> documents = OpenDocuments();
        ASSERT_EQ(!documents.empty(), c.made) << c.path;
        const std::vector<std::string> all = MessageTexts();
        if (!c.made) {
            EXPECT_EQ(all.size(), messages + 1) << c.path; // the framework's archive message
            continue;
        }
        CLombDoc* document = documents.back();
        EXPECT_EQ(document->m_docinfo.m_strProjectName, "套用的工程");
        if (c.terrainRows >= 0) {
            EXPECT_EQ(document->m_dxxsb.m_arrDxxs.GetSize(), c.terrainRows);
        } else {
            EXPECT_GT(document->m_arrZxm.GetSize(), 0); // the sample's sub-projects
        }
        const std::vector<std::string> added(all.begin() + long(messages), all.end());
        EXPECT_EQ(added, c.message.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.message});
        app.CloseAllDocuments(FALSE);
    }
}

TEST_F(LifeCycleTest, OpenModifySaveCloseAndReopen) {
    const std::string path = SavedDocument("原样.tnd", "原工程");
    CLombDoc* document = Open(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->m_docinfo.m_strProjectName, "原工程");
    document->m_docinfo.m_strProjectName = "改后的工程";
    document->SetModifiedFlag();
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_FALSE(document->IsModified());
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    driver.Pump();
    EXPECT_TRUE(OpenDocuments().empty());
    CLombDoc* again = Open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_docinfo.m_strProjectName, "改后的工程");
    EXPECT_TRUE(driver.CommonDialogs().empty()); // saved under its own name, no question
}

TEST_F(LifeCycleTest, SaveAsProposesTheProjectNameWithTheCostType) {
    struct Case {
        const char* name;
        const char* costType;
        const char* proposal;
    };
    const Case cases[] = {{"某线路", "预", "某线路-预算"}, {"某线路", "", "某线路"}};
    for (const Case& c : cases) {
        CLombDoc* document = NewDocument("空白文档", c.name, c.costType);
        ASSERT_TRUE(document);
        document->m_docinfo.m_strCostType = c.costType; // none: its 工程信息 cleared
        std::string proposed;
        const std::string target = Folder() + "/" + c.proposal + ".tnd";
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
            proposed = ItemText(dialog, IDC_FILE_NAME);
            ui::AnswerFileDialog(dialog, target);
        });
        MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        EXPECT_EQ(proposed.substr(0, proposed.find(".tnd")), c.proposal);
        EXPECT_EQ(document->GetPathName(), target.c_str());
        EXPECT_TRUE(fs::exists(target));
    }
}

// Save As proposes the project name made a file name, in the estimate's own folder or, for a new
// estimate, the user's documents folder: Enter saves there, whatever the name holds.
TEST_F(LifeCycleTest, TheProjectNameNeverChoosesWhereSaveAsWrites) {
    const std::string documents = Documents();
    std::string chinese86; // 86 characters, 258 bytes
    for (int i = 0; i < 86; ++i)
        chinese86 += "线";
    struct Case {
        std::string projectName;
        const char* costType;
        std::string proposal;
    };
    // Folders a project name could steer to, inside the test's folder: one beside the documents
    // folder, and one named by an absolute path.
    const std::string elsewhere = Folder() + "/elsewhere";
    const std::string systemFolder = Folder() + "/system";
    fs::create_directory(elsewhere);
    fs::create_directory(systemFolder);
    std::string flattened = systemFolder + "/passwd";
    std::replace(flattened.begin(), flattened.end(), '/', '_');
    const Case cases[] = {
        {"../elsewhere/evil", "预", "_elsewhere_evil-预算.tnd"},
        {systemFolder + "/passwd", "", flattened + ".tnd"},
        {chinese86, "", chinese86.substr(0, 83 * 3) + ".tnd"},
        {std::string(10000, 'x'), "概", std::string(251, 'x') + ".tnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposal.substr(0, 40));
        CLombDoc* document = NewDocument("空白文档", "", c.costType);
        ASSERT_TRUE(document);
        document->m_docinfo.m_strCostType = c.costType; // none: its 工程信息 cleared
        document->m_docinfo.m_strProjectName = c.projectName.c_str();
        document->SetModifiedFlag();
        std::string proposed, shownFolder;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
            proposed = ItemText(dialog, IDC_FILE_NAME);
            shownFolder = FolderShownIn(dialog);
            driver.WhenStalled([&] { driver.Press(VK_RETURN); });
        });
        driver.Idle();
        driver.Press('S', ui::TestDriver::Ctrl);
        EXPECT_EQ(proposed, c.proposal);
        EXPECT_EQ(shownFolder, documents);
        EXPECT_EQ(document->GetPathName(), (documents + "/" + c.proposal).c_str());
        EXPECT_FALSE(document->IsModified());
        EXPECT_TRUE(fs::is_regular_file(documents + "/" + c.proposal));
        document->OnCloseDocument();
    }
    EXPECT_EQ(FilesIn(documents).size(), std::size(cases));
    EXPECT_TRUE(FilesIn(elsewhere).empty());
    EXPECT_TRUE(FilesIn(systemFolder).empty());
    EXPECT_TRUE(MessageTexts().empty());
}

// Every save that fails says "无法保存" with the file and why; the estimate stays open, modified
// and under its name, and the file on disk stays as it was.
TEST_F(LifeCycleTest, AFailedSaveSaysTheFileAndWhyAndLosesNothing) {
    struct Case {
        const char* name;
        // Saves (with `save`) in the condition that makes the save fail; false when the
        // condition cannot be made here.
        std::function<bool(const std::string& folder, const std::function<void()>& save)> run;
        std::function<std::string(const std::string& folder)> cause;
    };
    const Case cases[] = {
        {"folder gone",
         [](const std::string& folder, const std::function<void()>& save) {
             fs::rename(folder, folder + "-moved");
             save();
             fs::rename(folder + "-moved", folder);
             return true;
         },
         [](const std::string& folder) { return "文件夹 " + folder + " 不存在"; }},
        {"no permission",
         [](const std::string& folder, const std::function<void()>& save) {
             filetest::ReadOnlyFolder locked(folder, true);
             if (!locked.Locked())
                 return false;
             save();
             return true;
         },
         // The file may be written: the folder refuses to take its new version.
         [](const std::string& folder) { return "没有写入文件夹 " + folder + " 的权限"; }},
        {"disk full",
         [](const std::string&, const std::function<void()>& save) {
             filetest::FileSizeLimit full(64);
             save();
             return true;
         },
         [](const std::string&) { return std::string("磁盘已满"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder() + "/" + c.name;
        fs::create_directory(folder);
        const std::string path = SavedDocument(std::string(c.name) + "/预算.tnd", "原来的工程");
        const std::string old = FileBytes(path);
        CLombDoc* document = Open(path);
        ASSERT_TRUE(document);
        document->m_docinfo.m_strProjectName = "改过的工程";
        document->SetModifiedFlag();
        driver.Idle();
        const size_t before = MessageTexts().size();
        if (!c.run(folder, [&] { driver.Press('S', ui::TestDriver::Ctrl); })) {
            document->OnCloseDocument();
            continue;
        }
        const std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), before + 1);
        EXPECT_EQ(told.back(), "无法保存 " + path + "：" + c.cause(folder) + "。");
        ASSERT_EQ(OpenDocuments().size(), 1u);
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->GetPathName(), path.c_str());
        EXPECT_EQ(FileBytes(path), old);
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"预算.tnd"});
        EXPECT_TRUE(driver.CommonDialogs().empty());
        document->OnCloseDocument();
    }
}

// A name longer than a file name may be is said in the file dialog, which stays open for
// another name: pasted into the name box, or typed.
TEST_F(LifeCycleTest, ANameTooLongForAFileIsSaidBeforeTheDialogCloses) {
    CLombDoc* document = NewDocument();
    ASSERT_TRUE(document);
    document->SetModifiedFlag();
    const std::string title = document->GetTitle().str();
    for (const std::string& name : {std::string(300, 'x'), std::string(10000, 'y')}) {
        SCOPED_TRACE(name.size());
        const size_t before = MessageTexts().size();
        std::string shownFolder;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
            shownFolder = FolderShownIn(dialog);
            SetItemText(dialog, IDC_FILE_NAME, name);
            driver.WhenStalled([&] { driver.Press(VK_RETURN); });
            driver.WhenStalled([&] { driver.Press(VK_ESCAPE); });
        });
        driver.Idle();
        driver.Press('S', ui::TestDriver::Ctrl);
        const std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), before + 1);
        EXPECT_EQ(told.back(), "无法保存 " + shownFolder + "/" + name.substr(0, 60) +
                                   "…：文件名超过 255 字节（一个汉字占 3 个字节）。\n"
                                   "请改用较短的名称。");
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->GetTitle(), title.c_str());
        EXPECT_TRUE(document->GetPathName().IsEmpty());
    }
}

// Saving onto an estimate that cannot be replaced says why (the file is marked read-only, or the
// disk it is on can only be read), then Save As asks where a new file can be made: the estimate's
// folder, or else the user's documents folder, saying why; the file is never replaced.
TEST_F(LifeCycleTest, SavingOntoAReadOnlyEstimateSaysWhyAndAsksWhereItCanBeSaved) {
    struct Case {
        const char* name;
        // Makes the estimate at the path one that cannot be replaced; false when that cannot be
        // made here.
        std::function<bool(const std::string& path)> lock;
        const char* cause;
        bool folderRefused; // no new file can be made in the estimate's folder either
    };
    std::unique_ptr<filetest::ReadOnlyDisk> disk;
    const Case cases[] = {
        {"只读",
         [](const std::string& path) {
             fs::permissions(path, fs::perms(0444));
             return true;
         },
         "文件是只读的", false},
        {"只读磁盘",
         [&](const std::string& path) {
             const std::string bytes = FileBytes(path);
             disk = std::make_unique<filetest::ReadOnlyDisk>(GetFolderPart(path.c_str()).str());
             if (!disk->Mounted())
                 return false;
             std::ofstream(path, std::ios::binary) << bytes;
             return disk->MakeReadOnly();
         },
         "所在的磁盘只能读不能写", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder() + "/" + c.name;
        fs::create_directory(folder);
        const std::string path = SavedDocument(std::string(c.name) + "/预算.tnd", "只读的工程");
        if (!c.lock(path))
            continue;
        const std::string old = FileBytes(path);
        CLombDoc* document = Open(path);
        ASSERT_TRUE(document);
        document->m_docinfo.m_strCostType = "预";
        document->SetModifiedFlag();
        std::string proposed, shownFolder;
        const std::string copy = Folder() + "/另存-" + c.name + ".tnd";
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
            proposed = ItemText(dialog, IDC_FILE_NAME);
            shownFolder = FolderShownIn(dialog);
            // The name typed over the proposal, then Enter.
            driver.WhenStalled([&] {
                driver.Type(copy.c_str());
                driver.Press(VK_RETURN);
            });
        });
        driver.Idle();
        const size_t before = MessageTexts().size();
        driver.Press('S', ui::TestDriver::Ctrl);
        const std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), before + 1);
        std::string advice = "\n请另存为其他文件。";
        if (c.folderRefused)
            advice += "\n文件夹 " + folder + " 所在的磁盘只能读不能写，另存为改从文件夹 " +
                      Documents() + " 开始。";
        EXPECT_EQ(told.back(), "无法保存 " + path + "：" + c.cause + "。" + advice);
        EXPECT_EQ(shownFolder, c.folderRefused ? Documents() : folder);
        EXPECT_EQ(proposed, "只读的工程-预算.tnd");
        EXPECT_EQ(document->GetPathName(), copy.c_str());
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(FileBytes(path), old);
        CLombDoc saved;
        ASSERT_TRUE(ReadBack(copy, saved));
        EXPECT_EQ(saved.m_docinfo.m_strCostType, "预");
        document->OnCloseDocument();
    }
}

// 另存为 of an estimate on a disk that can only be read asks in the user's documents folder, and
// says why the first time.
TEST_F(LifeCycleTest, SaveAsOfAnEstimateOnAReadOnlyDiskAsksInTheDocumentsFolder) {
    const std::string folder = Folder() + "/光盘";
    fs::create_directory(folder);
    const std::string bytes = FileBytes(SavedDocument("原件.tnd", "光盘上的工程"));
    filetest::ReadOnlyDisk disk(folder);
    if (!disk.Mounted())
        GTEST_SKIP() << "no disk can be mounted here";
    const std::string path = folder + "/预算.tnd";
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_TRUE(disk.MakeReadOnly());
    CLombDoc* document = Open(path);
    ASSERT_TRUE(document);
    const std::string note = "文件夹 " + folder + " 所在的磁盘只能读不能写，另存为改从文件夹 " +
                             Documents() + " 开始。";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::string shownFolder;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
            shownFolder = FolderShownIn(dialog);
            driver.WhenStalled([&] { driver.Press(VK_ESCAPE); });
        });
        driver.Idle();
        driver.WhenStalled([&] { driver.Type("a"); }); // 另存为(&A)
        driver.Press('F', ui::TestDriver::Alt);
        driver.Pump();
        EXPECT_EQ(shownFolder, Documents());
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{note}); // said the first time only
    }
    EXPECT_EQ(document->GetPathName(), path.c_str());
}

TEST_F(LifeCycleTest, APasswordAllowsThreeAttempts) {
    const std::string path = SavedDocument("加密.tnd", "加密工程");
    CLombDoc* document = Open(path);
    ASSERT_TRUE(document);
    // Setting it: two different entries keep the dialog open, then agreeing entries set it.
    AnswerDialog([](HWND dialog) {
        SetItemText(dialog, IDC_PASSWORD, "口令1");
        SetItemText(dialog, IDC_PASSWORD_CONFIRM, "口令2");
        PressButton(dialog, IDOK);
        SetItemText(dialog, IDC_PASSWORD_CONFIRM, "口令1");
        PressButton(dialog, IDOK);
    });
    MainFrame()->SendMessage(WM_COMMAND, ID_SET_PASSWORD);
    EXPECT_EQ(document->m_strPassword, "口令1");
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"两次密码输入的不一致,请重新输入确认密码!"});
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    driver.Pump();

    struct Case {
        std::vector<std::string> entries;
        bool opens;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{"错1", "错2", "口令1"}, true,
         {"你第1次密码输入错误!请重新输入!", "你第2次密码输入错误!请重新输入!"}},
        {{"错1", "错2", "错3"}, false,
         {"你第1次密码输入错误!请重新输入!", "你第2次密码输入错误!请重新输入!",
          "你第3次密码输入错误!文件打开失败!"}},
        {{"口令1"}, true, {}},
    };
    for (const Case& c : cases) {
        const size_t before = MessageTexts().size();
        for (const std::string& entry : c.entries)
            AnswerPassword(entry);
        CLombDoc* opened = Open(path);
        EXPECT_EQ(opened != nullptr, c.opens) << c.entries.back();
        const std::vector<std::string> all = MessageTexts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.messages);
        EXPECT_EQ(OpenDocuments().size(), c.opens ? 1u : 0u);
        app.CloseAllDocuments(FALSE);
    }
    // The password shows nowhere: the prompt masks what is typed.
    AnswerDialog([](HWND dialog) {
        EXPECT_TRUE(::GetWindowLongPtr(::GetDlgItem(dialog, IDC_PASSWORD), GWL_STYLE) &
                    ES_PASSWORD);
        PressButton(dialog, IDCANCEL);
    });
    EXPECT_FALSE(Open(path));
}

TEST_F(LifeCycleTest, ClearRemovesThePasswordWhateverWasTyped) {
    AnswerPassword("旧口令");
    CLombDoc* document = Open(SavedDocument("清除.tnd", "工程", "旧口令"));
    ASSERT_TRUE(document);
    AnswerDialog([](HWND dialog) {
        SetItemText(dialog, IDC_PASSWORD, "新");
        PressButton(dialog, IDC_PASSWORD_CLEAR);
    });
    MainFrame()->SendMessage(WM_COMMAND, ID_SET_PASSWORD);
    EXPECT_EQ(document->m_strPassword, "");
    EXPECT_TRUE(document->IsModified());
}

TEST_F(LifeCycleTest, AModifiedDocumentIsCopiedEverySixtyTicks) {
    CLombDoc* document = NewDocument();
    ASSERT_TRUE(document);
    driver.Advance(60 * 1000);
    EXPECT_TRUE(FilesIn(AutoSaveFolder()).empty()); // not modified: no copy

    document->m_docinfo.m_strProjectName = "自动存盘";
    document->SetModifiedFlag();
    driver.Advance(59 * 1000);
    EXPECT_TRUE(FilesIn(AutoSaveFolder()).empty());
    driver.Advance(1000);
    const std::vector<std::string> copies = FilesIn(AutoSaveFolder());
    ASSERT_EQ(copies.size(), 1u); // the copy, which notes in itself where it came from
    EXPECT_EQ(copies[0].rfind("~lo", 0), 0u);
    const std::optional<AutoSaveCopyNote> note =
        ReadAutoSaveCopyNote((AutoSaveFolder() + "/" + copies[0]).c_str());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->origin, "");           // never saved
    for (const std::string& file : copies) // the user's alone
        EXPECT_EQ(fs::status(AutoSaveFolder() + "/" + file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << file;
    CLombDoc copy;
    ASSERT_TRUE(ReadBack(AutoSaveFolder() + "/" + copies[0], copy));
    EXPECT_EQ(copy.m_docinfo.m_strProjectName, "自动存盘");
    EXPECT_TRUE(document->IsModified()); // the copy is not a save

    // The next copy replaces the first; closing without saving removes it.
    document->m_docinfo.m_strProjectName = "第二次";
    driver.Advance(60 * 1000);
    ASSERT_EQ(FilesIn(AutoSaveFolder()), copies);
    ASSERT_TRUE(ReadBack(AutoSaveFolder() + "/" + copies[0], copy));
    EXPECT_EQ(copy.m_docinfo.m_strProjectName, "第二次");
    driver.AnswerMessageBox(IDNO); // do not save
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    driver.Pump();
    EXPECT_TRUE(FilesIn(AutoSaveFolder()).empty());
}

TEST_F(LifeCycleTest, SavingTheDocumentRemovesItsCopy) {
    CLombDoc* document = NewDocument();
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    ASSERT_EQ(FilesIn(AutoSaveFolder()).size(), 1u);
    EXPECT_TRUE(document->DoSave((Folder() + "/已存.tnd").c_str()));
    EXPECT_TRUE(FilesIn(AutoSaveFolder()).empty());
}

TEST_F(LifeCycleTest, ALostScreenSavesEveryModifiedDocumentsCopyForTheNextStart) {
    CLombDoc* modified = NewDocument("空白文档", "改过的");
    NewDocument("空白文档", "没改的");
    modified->SetModifiedFlag();
    app.OnScreenLost();
    const std::vector<std::string> copies = FilesIn(AutoSaveFolder());
    ASSERT_EQ(copies.size(), 1u); // the modified one's alone
    CLombDoc copy;
    ASSERT_TRUE(ReadBack(AutoSaveFolder() + "/" + copies[0], copy));
    EXPECT_EQ(copy.m_docinfo.m_strProjectName, "改过的");
    // The program ends; the copy stays for the recovery.
    app.CloseAllDocuments(TRUE);
    EXPECT_EQ(FilesIn(AutoSaveFolder()), copies);
    EXPECT_EQ(g_docTimerList.m_nTimerId, 0u);
}

// The disk is full when the program ends: the end's copy cannot be written in any folder, and the
// copy written a minute before stays, whole, for the next start instead of going with the
// document.
TEST_F(LifeCycleTest, AnEndOnAFullDiskKeepsTheCopyWrittenBefore) {
    CLombDoc* document = NewDocument("空白文档", "一分钟前");
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    const std::vector<std::string> copies = FilesIn(AutoSaveFolder());
    ASSERT_EQ(copies.size(), 1u);
    document->m_docinfo.m_strProjectName = "写不下的";
    {
        filetest::FileSizeLimit full(64);
        app.OnScreenLost();
    }
    app.CloseAllDocuments(TRUE);
    EXPECT_EQ(FilesIn(AutoSaveFolder()), copies);
    CLombDoc copy;
    ASSERT_TRUE(ReadBack(AutoSaveFolder() + "/" + copies[0], copy));
    EXPECT_EQ(copy.m_docinfo.m_strProjectName, "一分钟前");
}

TEST_F(LifeCycleTest, ADamagedDocumentGivesTheMessageAndLeavesTheOpenOnes) {
    CLombDoc* open = Open(SavedDocument("好的.tnd", "好的工程"));
    ASSERT_TRUE(open);
    open->m_docinfo.m_strProjectName = "编辑中";
    open->SetModifiedFlag();
    const std::string good = SavedDocument("源.tnd", "源");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A file cut short says so, as lombprint says it.
    constexpr const char* kCutShort = "文件不完整（存档意外结束）";
    const struct {
        const char* name;
        std::string content;
        const char* cause;
    } damaged[] = {
        {"截断.tnd", bytes.substr(0, bytes.size() / 2), kCutShort},
        {"空.tnd", "", kCutShort},
        {"巨大计数.tnd", std::string(8, '\xff') + bytes, "它的格式不对"},
    };
    for (const auto& d : damaged) {
        const std::string path = Folder() + "/" + d.name;
        std::ofstream(path, std::ios::binary) << d.content;
        const size_t before = MessageTexts().size();
        EXPECT_FALSE(Open(path)) << d.name;
        ASSERT_EQ(MessageTexts().size(), before + 1) << d.name;
        EXPECT_EQ(MessageTexts().back(),
                  std::string("无法读取文件 ") + d.name + "：" + d.cause + "。");
        ASSERT_EQ(OpenDocuments().size(), 1u) << d.name;
        EXPECT_EQ(OpenDocuments()[0], open);
        EXPECT_EQ(open->m_docinfo.m_strProjectName, "编辑中");
        EXPECT_TRUE(open->IsModified());
    }
}

// The libraries are stored with the document: OK on the libraries it has changes nothing, another
// library is an edit. The dialog preselects the document's library by its exact name.
TEST_F(LifeCycleTest, TheDefaultLibraryCommandMarksOnlyAChangedChoice) {
    CLombDoc* document = NewDocument();
    std::string shown;
    AnswerDialog([&](HWND dialog) {
        shown = ui::GetWindowText(GetDlgItem(dialog, int(IDC_DEFAULT_QUOTA_LIB))).str();
        PressButton(dialog, IDOK);
    });
    MainFrame()->SendMessage(WM_COMMAND, ID_DEFAULT_LIBRARY);
    EXPECT_EQ(shown, "送电线路工程预算定额(样例)");
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->m_strQuotaLib, "SDXL-YS");

    document->m_strQuotaLib = "其它定额";
    document->m_strEquipmentLib = "设备库";
    AnswerDialog([](HWND dialog) {
        HWND combo = GetDlgItem(dialog, int(IDC_DEFAULT_QUOTA_LIB));
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        PressButton(dialog, IDOK);
    });
    MainFrame()->SendMessage(WM_COMMAND, ID_DEFAULT_LIBRARY);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->m_strQuotaLib, "SDXL-YS");
    EXPECT_EQ(document->m_strEquipmentLib, "设备库");
}

} // namespace

namespace {

class AutoSaveFolderTest : public AppTest {
protected:
    std::string UserFolder() const { return Folder() + "/data/lomb/AuSave"; }
};

// "AuSave" in the program folder when it can be had, else the user's own folder; a folder that
// cannot be written is said once, with why and where the copies went, and the document stays as
// it was.
TEST_F(AutoSaveFolderTest, TheCopyGoesWhereItCanBeWritten) {
    std::ofstream(AutoSaveFolder()) << "not a folder";
    ASSERT_TRUE(Start());
    CLombDoc* document = NewDocument();
    ASSERT_TRUE(document);
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    EXPECT_EQ(FilesIn(UserFolder()).size(), 1u);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"预算文档自动存盘时发生异常!\n自动存盘副本无法写入文件夹 " +
                                       AutoSaveFolder() + "：它不是文件夹。\n副本改存到文件夹 " +
                                       UserFolder() + "。"});

    CLombDoc* another = NewDocument();
    another->SetModifiedFlag();
    const std::string blocked = Folder() + "/blocked";
    std::ofstream(blocked) << "a file where the user's data folder should be";
    ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    driver.Advance(60 * 1000);
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(MessageTexts().back(),
              "预算文档自动存盘时发生异常!\n自动存盘副本无法写入文件夹 " + blocked +
                  "/lomb/AuSave：" + blocked +
                  " 是一个文件，不是文件夹。\n修改过的文档暂时没有自动存盘副本。");
    EXPECT_TRUE(another->IsModified());
    driver.Advance(60 * 1000);
    EXPECT_EQ(MessageTexts().size(), 2u); // said once
}

// A copy folder that stops taking copies is said once, naming it and why, and the copies go on
// in the next folder at once, under the same name. The copy the folder kept goes as soon as the
// folder lets it.
TEST_F(AutoSaveFolderTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheNextIsTaken) {
    ASSERT_TRUE(Start());
    CLombDoc* document = NewDocument("空白文档", "锁住之前");
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    const std::vector<std::string> copy = FilesIn(AutoSaveFolder());
    ASSERT_EQ(copy.size(), 1u);
    auto locked = std::make_optional<filetest::ReadOnlyFolder>(AutoSaveFolder(), true);
    if (!locked->Locked())
        GTEST_SKIP() << "the folder cannot be locked here";
    driver.Advance(60 * 1000);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"预算文档自动存盘时发生异常!\n自动存盘副本无法写入文件夹 " +
                                       AutoSaveFolder() + "：没有访问权限。\n副本改存到文件夹 " +
                                       UserFolder() + "。"});
    EXPECT_EQ(FilesIn(UserFolder()), copy);
    EXPECT_EQ(FilesIn(AutoSaveFolder()), copy); // kept by the folder
    NewDocument("空白文档", "另一个")->SetModifiedFlag();
    driver.Advance(60 * 1000);
    EXPECT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(FilesIn(UserFolder()).size(), 2u);
    locked.reset();
    driver.Advance(60 * 1000);
    EXPECT_TRUE(FilesIn(AutoSaveFolder()).empty());
    EXPECT_EQ(FilesIn(UserFolder()).size(), 2u);
}

// An "AuSave" that others may write (an installation shared by everyone) is never used, and
// nothing planted there is offered: neither another user's estimate nor a link to the user's own.
TEST_F(AutoSaveFolderTest, ASharedProgramFolderIsNeitherUsedNorRecoveredFrom) {
    const std::string own = SavedDocument("自己的.tnd", "自己的预算");
    const std::string ownBytes = FileBytes(own);
    fs::create_directories(AutoSaveFolder());
    fs::permissions(AutoSaveFolder(), fs::perms(01777));
    fs::copy_file(SavedDocument("别人的.tnd", "别人放的"), AutoSaveFolder() + "/~lo99991-plantA");
    fs::create_symlink(own, AutoSaveFolder() + "/~lo99992-linkB");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(OpenDocuments().empty());

    CLombDoc* document = Open(own);
    ASSERT_TRUE(document);
    document->m_docinfo.m_strProjectName = "正在改";
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    EXPECT_EQ(FilesIn(AutoSaveFolder()),
              (std::vector<std::string>{"~lo99991-plantA", "~lo99992-linkB"}));
    EXPECT_EQ(FileBytes(own), ownBytes);
    EXPECT_EQ(FilesIn(UserFolder()).size(), 1u);
    EXPECT_EQ(fs::status(UserFolder()).permissions(), fs::perms(0700));
    for (const std::string& name : FilesIn(UserFolder()))
        EXPECT_EQ(fs::status(UserFolder() + "/" + name).permissions(), fs::perms(0600)) << name;
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"预算文档自动存盘时发生异常!\n自动存盘副本无法写入文件夹 " +
                                       AutoSaveFolder() + "：其他用户也可以写入它。\n副本改存到文件夹 " +
                                       UserFolder() + "。"});
}

// An "AuSave" in the program folder that cannot hold copies is named, with why, and the folder
// the copies went to instead; a program folder of another's without one is the usual place of an
// installation for everyone, and nothing is said.
TEST_F(AutoSaveFolderTest, AProgramCopyFolderThatCannotBeUsedIsNamedWithTheFolderUsed) {
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        // Sets up the program folder and its "AuSave".
        std::function<void(const std::string& program)> make;
        // Why, as the message says it; empty when nothing is said.
        std::function<std::string(const std::string& program)> why;
    };
    const Case cases[] = {
        {"a link",
         [&](const std::string& program) {
             fs::create_directory(program + "/elsewhere");
             fs::create_directory_symlink(program + "/elsewhere", program + "/AuSave");
         },
         [](const std::string&) { return std::string("它是指向别处的链接"); }},
        {"another user's",
         [](const std::string& program) {
             fs::create_directory(program + "/AuSave");
             fs::permissions(program + "/AuSave", fs::perms(0700));
             ASSERT_EQ(::chown((program + "/AuSave").c_str(), 65534, 65534), 0);
         },
         [](const std::string&) { return std::string("它属于其他用户"); }},
        {"others may write it",
         [](const std::string& program) {
             fs::create_directory(program + "/AuSave");
             fs::permissions(program + "/AuSave", fs::perms(0777));
         },
         [](const std::string&) { return std::string("其他用户也可以写入它"); }},
        {"others may change the program folder",
         [](const std::string& program) { fs::permissions(program, fs::perms(0777)); },
         [](const std::string& program) { return "其他用户也可以改动程序文件夹 " + program; }},
        {"another user's program folder, without one",
         [](const std::string& program) { ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0); },
         [](const std::string&) { return std::string(); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (::geteuid() != 0 && std::string(c.name).find("another user") != std::string::npos)
            continue; // only the superuser gives a folder away
        const std::string program = Folder() + "/program-" + std::to_string(++number);
        fs::create_directory(program);
        fs::permissions(program, fs::perms(0755));
        c.make(program);
        ::setenv("LOMB_HOME", program.c_str(), 1);
        const size_t before = MessageTexts().size();
        CLombDoc* document = NewDocument();
        ASSERT_TRUE(document);
        document->SetModifiedFlag();
        driver.Advance(60 * 1000);
        EXPECT_EQ(GetFolderPart(document->m_strAutoSavePath).str(), UserFolder());
        const std::string why = c.why(program);
        if (why.empty()) {
            EXPECT_EQ(MessageTexts().size(), before);
        } else {
            ASSERT_EQ(MessageTexts().size(), before + 1);
            EXPECT_EQ(MessageTexts().back(),
                      "预算文档自动存盘时发生异常!\n自动存盘副本无法写入文件夹 " + program +
                          "/AuSave：" + why + "。\n副本改存到文件夹 " + UserFolder() + "。");
        }
        document->OnCloseDocument();
    }
}

// A link put where the document's copy was is replaced by the next copy, never written through.
TEST_F(AutoSaveFolderTest, ACopyIsNeverWrittenThroughALink) {
    const std::string other = SavedDocument("另一个.tnd", "另一个预算");
    const std::string otherBytes = FileBytes(other);
    ASSERT_TRUE(Start());
    CLombDoc* document = NewDocument();
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    const std::string copy = document->m_strAutoSavePath.str();
    ASSERT_FALSE(copy.empty());
    fs::remove(copy);
    fs::create_symlink(other, copy);
    driver.Advance(60 * 1000);
    EXPECT_EQ(FileBytes(other), otherBytes);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
}

} // namespace

namespace {

class RecoveryTest : public AppTest {};

// The session ends (a logout, a lost screen) while start-up asks about the first of two copies,
// before the main loop runs: the start stops there and the program ends, the second copy is not
// asked about, both stay for the next start, and a later start opens its files itself instead
// of handing them to the ending program.
TEST_F(RecoveryTest, AnEndUnderTheStartsQuestionStopsTheStartAndKeepsEveryCopy) {
    fs::create_directories(AutoSaveFolder());
    for (const char* copy : {"/~lo999999999-abcdef", "/~lo999999998-abcdef"})
        fs::copy_file(SavedDocument("甲.tnd", "未保存的工作"), AutoSaveFolder() + copy);
    const std::vector<std::string> copies = FilesIn(AutoSaveFolder());
    int questions = 0;
    // The question shows and waits in its own loop, as it does for the user.
    ui::MessageBoxHook answers = ui::SetMessageBoxHook([&](HWND, const char*, const char*, UINT) {
        ++questions;
        return 0;
    });
    driver.WhenStalled([this] { app.EndWithCopies("SIGTERM"); });

    EXPECT_FALSE(Start());
    ui::SetMessageBoxHook(std::move(answers));

    EXPECT_EQ(questions, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(FilesIn(AutoSaveFolder()), copies);
    EXPECT_FALSE(SecondStart({}));
}

TEST_F(RecoveryTest, CopiesLeftByAnAbnormalEndAreOfferedAtStartUp) {
    // The copies of a run that ended abnormally: their process no longer runs.
    fs::create_directories(AutoSaveFolder());
    const std::string recovered = AutoSaveFolder() + "/~lo999999999-abcdef";
    const std::string discarded = AutoSaveFolder() + "/~lo999999998-abcdef";
    const std::string kept = AutoSaveFolder() + "/~lo999999997-abcdef";
    fs::create_directory(Folder() + "/工程");
    fs::copy_file(SavedDocument("工程/甲.tnd", "110kV/35kV 未保存的工作"), recovered);
    std::ofstream(recovered + ".from") << Folder() + "/工程/甲.tnd";
    fs::copy_file(SavedDocument("乙.tnd", "不要了"), discarded);
    std::ofstream(discarded + ".from") << "";
    fs::copy_file(SavedDocument("丙.tnd", "以后再说"), kept);
    // Oldest first.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(recovered, now - std::chrono::seconds(30));
    fs::last_write_time(discarded, now - std::chrono::seconds(20));
    fs::last_write_time(kept, now - std::chrono::seconds(10));
    driver.AnswerMessageBox(IDYES);    // open as a new document
    driver.AnswerMessageBox(IDNO);     // discard
    driver.AnswerMessageBox(IDCANCEL); // keep for the next start
    ASSERT_TRUE(Start());
    const std::vector<std::string> offers = MessageTexts();
    ASSERT_EQ(offers.size(), 3u);
    // Each copy is named by its estimate, the file it came from and its time, never by the
    // copy's own name.
    struct Expected {
        const char* project;
        std::string origin; // empty: no line
    };
    const Expected expected[] = {{"110kV/35kV 未保存的工作", "原文件：" + Folder() + "/工程/甲.tnd"},
                                 {"不要了", "原文件：（未保存过的新文档）"},
                                 {"以后再说", ""}};
    for (size_t i = 0; i < offers.size(); ++i) {
        SCOPED_TRACE(offers[i]);
        EXPECT_NE(offers[i].find(std::string("工程名称：") + expected[i].project + "\n"),
                  std::string::npos);
        if (expected[i].origin.empty()) {
            EXPECT_EQ(offers[i].find("原文件"), std::string::npos);
        } else {
            EXPECT_NE(offers[i].find(expected[i].origin), std::string::npos);
        }
        EXPECT_NE(offers[i].find("副本时间："), std::string::npos);
        EXPECT_EQ(offers[i].find("~lo"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(discarded));
    EXPECT_FALSE(fs::exists(discarded + ".from"));
    EXPECT_TRUE(fs::exists(kept));

    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* document = OpenDocuments()[0];
    EXPECT_EQ(document->m_docinfo.m_strProjectName, "110kV/35kV 未保存的工作");
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetPathName().IsEmpty());
    EXPECT_EQ(document->GetTitle(), "甲.tnd(恢复)");
    // The copy is the document's own now, under this run's name, until it is saved or closed.
    EXPECT_FALSE(fs::exists(recovered));
    ASSERT_EQ(FilesIn(AutoSaveFolder()).size(), 3u); // the copy, its note and the kept one
    document->m_docinfo.m_strProjectName = "接着改";
    driver.Advance(60 * 1000);
    // Written again, the copy holds its note itself, naming the file the estimate came from.
    std::vector<std::string> files = FilesIn(AutoSaveFolder());
    ASSERT_EQ(files.size(), 2u);
    std::erase(files, "~lo999999997-abcdef");
    ASSERT_EQ(files.size(), 1u);
    const std::string ownCopy = AutoSaveFolder() + "/" + files[0];
    const std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(ownCopy.c_str());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->origin.str(), Folder() + "/工程/甲.tnd");
    // Saving asks in the folder the estimate came from.
    std::string shownFolder;
    const std::string saved = Folder() + "/工程/恢复.tnd";
    driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND dialog) {
        shownFolder = FolderShownIn(dialog);
        ui::AnswerFileDialog(dialog, saved);
    });
    EXPECT_TRUE(document->DoSave(nullptr));
    EXPECT_EQ(shownFolder, Folder() + "/工程");
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(FilesIn(AutoSaveFolder()), std::vector<std::string>{"~lo999999997-abcdef"});
}

// A recovered estimate's window and its button on the switch bar say which file it holds: two
// copies of one project from two files read apart; the copy of an estimate never saved reads its
// project name whole, a slash in it being no folder.
TEST_F(RecoveryTest, RecoveredCopiesSayWhichFileTheyCameFrom) {
    fs::create_directories(AutoSaveFolder());
    struct Copy {
        const char* name;
        std::string origin;
        const char* title;
    };
    const Copy copies[] = {
        {"~lo999999991-first0", Folder() + "/一标段.tnd", "一标段.tnd(恢复)"},
        {"~lo999999992-second", Folder() + "/二标段.tnd", "二标段.tnd(恢复)"},
        {"~lo999999993-never0", "", "110kV/35kV 线路工程(恢复)"},
    };
    std::vector<std::string> expected;
    for (const Copy& copy : copies) {
        const std::string path = AutoSaveFolder() + "/" + copy.name;
        fs::copy_file(SavedDocument(std::string(copy.name) + ".tnd", "110kV/35kV 线路工程"), path);
        std::ofstream(path + ".from") << copy.origin;
        expected.push_back(copy.title);
        driver.AnswerMessageBox(IDYES);
    }
    ASSERT_TRUE(Start());
    ASSERT_EQ(OpenDocuments().size(), std::size(copies));
    std::vector<std::string> titles, captions;
    for (CLombDoc* document : OpenDocuments())
        titles.push_back(document->GetTitle().str());
    CDocTabBar& tabs = MainFrame()->GetDocTabBar();
    for (int i = 0; i < tabs.GetButtonCount(); ++i) {
        CString caption;
        tabs.GetButton(i)->GetWindowText(caption);
        captions.push_back(caption.str());
    }
    std::sort(expected.begin(), expected.end());
    std::sort(titles.begin(), titles.end());
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(captions, expected);
}

// A start while the run that ended abnormally is still ending offers its copies once it has
// ended, without another start.
TEST_F(RecoveryTest, TheCopiesOfARunStillEndingAreOfferedOnceItHasEnded) {
    const pid_t ending = ::fork();
    ASSERT_GE(ending, 0);
    if (ending == 0) {
        ::pause();
        ::_exit(0);
    }
    ::usleep(20000); // the copy is written after its process started
    fs::create_directories(AutoSaveFolder());
    const std::string copy = AutoSaveFolder() + "/~lo" + std::to_string(ending) + "-abcdef";
    fs::copy_file(SavedDocument("丁.tnd", "结束时留下的"), copy);
    ASSERT_TRUE(Start());
    driver.Pump();
    EXPECT_TRUE(MessageTexts().empty());

    ::kill(ending, SIGKILL);
    driver.AnswerMessageBox(IDYES);
    for (int waited = 0; waited < 5000 && MessageTexts().empty(); waited += 10) {
        driver.Pump();
        ::usleep(10000);
    }
    ::waitpid(ending, nullptr, 0);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("工程名称：结束时留下的"), std::string::npos);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_EQ(OpenDocuments()[0]->m_docinfo.m_strProjectName, "结束时留下的");
}

} // namespace
