// The budget document's life cycle through the program's own dialogs: new documents from the
// shipped templates, open, save and save as, the password, the automatic copy, the recovery of
// copies an abnormal end left behind, the lost screen, and damaged files.

#include "AppTestSupport.h"

#include "app/views/ViewsIds.h"
#include "platform/ui/Controls/ComboBox.h"

#include "app/model/DocTimerList.h"
#include "app/shell/ShellIds.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/CommonDialogs.h"

#include <filesystem>
#include <fstream>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

class LifeCycleTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
    }

    // The document read back from a file, as the program would open it.
    static bool ReadBack(const std::string& path, CLombDoc& document) {
        try {
            CFile file(path.c_str(), CFile::modeRead);
            CArchive ar(&file, CArchive::load);
            document.Serialize(ar);
            return true;
        } catch (const CException&) {
            return false;
        }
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
          "你第3次密码输入错误!文件打印失败!"}},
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
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rfind("~lo", 0), 0u);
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
    ASSERT_EQ(copies.size(), 1u);
    CLombDoc copy;
    ASSERT_TRUE(ReadBack(AutoSaveFolder() + "/" + copies[0], copy));
    EXPECT_EQ(copy.m_docinfo.m_strProjectName, "改过的");
    // The program ends; the copy stays for the recovery.
    app.CloseAllDocuments(TRUE);
    EXPECT_EQ(FilesIn(AutoSaveFolder()), copies);
    EXPECT_EQ(g_docTimerList.m_nTimerId, 0u);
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
    const struct {
        const char* name;
        std::string content;
    } damaged[] = {
        {"截断.tnd", bytes.substr(0, bytes.size() / 2)},
        {"空.tnd", ""},
        {"巨大计数.tnd", std::string(8, '\xff') + bytes},
    };
    for (const auto& d : damaged) {
        const std::string path = Folder() + "/" + d.name;
        std::ofstream(path, std::ios::binary) << d.content;
        const size_t before = MessageTexts().size();
        EXPECT_FALSE(Open(path)) << d.name;
        EXPECT_EQ(MessageTexts().size(), before + 1) << d.name;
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

class AutoSaveFolderTest : public AppTest {};

// "AuSave" in the program folder when it can be had, else under the user's data folder; when
// neither can be had the copy fails with the message and the document stays as it was.
TEST_F(AutoSaveFolderTest, TheCopyGoesWhereItCanBeWritten) {
    std::ofstream(AutoSaveFolder()) << "not a folder";
    ASSERT_TRUE(Start());
    CLombDoc* document = NewDocument();
    ASSERT_TRUE(document);
    document->SetModifiedFlag();
    driver.Advance(60 * 1000);
    const std::string userFolder = Folder() + "/data/lomb/AuSave";
    EXPECT_EQ(FilesIn(userFolder).size(), 1u);
    EXPECT_TRUE(MessageTexts().empty());

    CLombDoc* another = NewDocument();
    another->SetModifiedFlag();
    ::setenv("XDG_DATA_HOME", (Folder() + "/data/lomb/AuSave/" + FilesIn(userFolder)[0]).c_str(), 1);
    driver.Advance(60 * 1000);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"预算文档自动存盘时发生异常!"});
    EXPECT_TRUE(another->IsModified());
}

} // namespace

namespace {

class RecoveryTest : public AppTest {};

TEST_F(RecoveryTest, CopiesLeftByAnAbnormalEndAreOfferedAtStartUp) {
    // The copies of a run that ended abnormally: their process no longer runs.
    fs::create_directories(AutoSaveFolder());
    const std::string recovered = AutoSaveFolder() + "/~lo999999999-abcdef";
    const std::string discarded = AutoSaveFolder() + "/~lo999999998-abcdef";
    const std::string kept = AutoSaveFolder() + "/~lo999999997-abcdef";
    fs::copy_file(SavedDocument("甲.tnd", "未保存的工作"), recovered);
    fs::copy_file(SavedDocument("乙.tnd", "不要了"), discarded);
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
    ASSERT_EQ(MessageTexts().size(), 3u);
    EXPECT_NE(MessageTexts()[0].find("~lo999999999-abcdef"), std::string::npos);
    EXPECT_FALSE(fs::exists(discarded));
    EXPECT_TRUE(fs::exists(kept));
    ASSERT_TRUE(fs::exists(recovered)); // until the recovered document is saved or closed

    ASSERT_EQ(OpenDocuments().size(), 1u);
    CLombDoc* document = OpenDocuments()[0];
    EXPECT_EQ(document->m_docinfo.m_strProjectName, "未保存的工作");
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetPathName().IsEmpty());
    EXPECT_EQ(document->GetTitle(), "未保存的工作(恢复)");
    // Its automatic copies go on into the recovered file.
    document->m_docinfo.m_strProjectName = "接着改";
    driver.Advance(60 * 1000);
    EXPECT_EQ(FilesIn(AutoSaveFolder()).size(), 2u);
    const std::string saved = Folder() + "/恢复.tnd";
    AnswerFile(saved);
    EXPECT_TRUE(document->DoSave(nullptr));
    EXPECT_FALSE(fs::exists(recovered));
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(FilesIn(AutoSaveFolder()), std::vector<std::string>{"~lo999999997-abcdef"});
}

} // namespace
