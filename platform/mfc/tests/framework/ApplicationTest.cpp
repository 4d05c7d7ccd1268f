// The application's services: the profile, the standard command line, the hand-over of files
// from a second start to the instance that runs, and the desktop entry of its file types.

#include "FrameworkTestSupport.h"

#include "platform/base/File.h"
#include "platform/mfc/InstanceChannel.h"
#include "platform/mfc/Profile.h"
#include "platform/mfc/ShellRegistration.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

// Binary mode keeps line ends as they are on disk, so a test can tell "\r\n" from "\n". A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ApplicationTest : public FrameworkTest {};

TEST_F(ApplicationTest, TheProfileIsAnIniFileInTheUsersConfigurationFolder) {
    EXPECT_TRUE(app.WriteProfileString("CommandBars", "Theme", "Office 2003"));
    EXPECT_TRUE(app.WriteProfileInt("CommandBars", "Rows", 2));
    // An entry takes one line of the file, so the line break inside this value is expected back as
    // a space.
    EXPECT_TRUE(app.WriteProfileString("窗口", "标题", "电气安装\n概预算"));
    const std::string path = Folder() + "/config/lombtest/lombtest.ini";
    EXPECT_EQ(ReadAll(path),
              "[CommandBars]\nTheme=Office 2003\nRows=2\n[窗口]\n标题=电气安装 概预算\n");
    // Another reader of the file sees the same, without regard to the case of names.
    CProfile profile(path.c_str());
    EXPECT_EQ(profile.GetString("commandbars", "THEME", ""), "Office 2003");
    EXPECT_EQ(profile.GetInt("CommandBars", "Rows", 0), 2);
    // A name that is not there gives the caller's default, here 7.
    EXPECT_EQ(profile.GetInt("CommandBars", "Missing", 7), 7);
    // Removing entries and sections.
    EXPECT_TRUE(app.WriteProfileString("CommandBars", "Rows", nullptr));
    // A null value, as above, removes one entry; a null name removes the section with its heading.
    EXPECT_TRUE(app.WriteProfileString("窗口", nullptr, nullptr));
    EXPECT_EQ(ReadAll(path), "[CommandBars]\nTheme=Office 2003\n");
}

TEST_F(ApplicationTest, TheProfileKeepsLinesItDoesNotKnowAndTheFirstOfRepeatedNames) {
    // The odd file has CRLF line ends, blanks around a value, a name given twice, a line without
    // "=" and a second section whose name differs from the first only in case.
    const std::string path = WriteFile("odd.ini", "; a comment\r\n[A]\r\nkey = one \r\nkey=two\r\n"
                                                  "garbage line\r\n[a]\r\nother=x\r\n");
    CProfile profile(path.c_str());
    EXPECT_EQ(profile.GetString("A", "key", ""), "one");
    // Names ignore case, so [A] and [a] are the same section to a lookup, and the first one
    // answers. "other" stands only in the second, hence the default.
    EXPECT_EQ(profile.GetString("A", "other", "none"), "none");
    EXPECT_TRUE(profile.WriteString("A", "added", "3"));
    // Writing one entry rewrites the whole file: line ends become "\n" and the blanks around "one"
    // go, while the comment, the repeated name and the garbage line stay. The new entry follows
    // the last entry of the first [A], ahead of the garbage line.
    EXPECT_EQ(ReadAll(path),
              "; a comment\n[A]\nkey=one\nkey=two\nadded=3\ngarbage line\n[a]\nother=x\n");
}

// A profile the user cannot read keeps what it holds: this run's values are not written over it.
TEST_F(ApplicationTest, AProfileThatCannotBeReadIsNotWrittenOver) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file can be read with root's rights";
    const std::string path = WriteFile("locked.ini", "[Layout]\nBar=1,2,3\n");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0); // writable, not readable
    CProfile profile(path.c_str());
    EXPECT_EQ(profile.GetString("Layout", "Bar", "none"), "none");
    // The file itself could be written, so the refusal has to come from the failed read before it.
    EXPECT_FALSE(profile.WriteString("Layout", "Other", "4"));
    // Reading is allowed again before the comparison; otherwise ReadAll would return an empty
    // string.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(path), "[Layout]\nBar=1,2,3\n");
}

TEST_F(ApplicationTest, TheStandardCommandLine) {
    // Files whose names begin as flags do, in the folder the start runs in.
    WriteFile("-某线路 工程.tnd", "");
    // The current folder belongs to the whole process, so it is kept here and put back after the
    // loop. The checks in between are EXPECTs, which do not leave the test early.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(Folder());
    // A case gives the arguments after the program's name and what the parser should make of them.
    // The file name and the count of files are separate results: a print command names its file
    // and still has 0 files to open.
    struct Case {
        std::vector<const char*> arguments;
        CCommandLineInfo::ShellCommand command;
        const char* file;
        size_t files; // opened
        std::vector<const char*> unknown = {};
    };
    // A leading "-" is settled by looking for the file: "-某线路 工程.tnd" was written above and is
    // opened, while "-missing.tnd" does not exist and ends among the unknown options, leaving
    // FileNew. After "--" the next argument is a file even though no "-odd.tnd" exists. "/nologo"
    // is taken silently, being neither a file nor an unknown option.
    const Case cases[] = {
        {{"-某线路 工程.tnd"}, CCommandLineInfo::FileOpen, "-某线路 工程.tnd", 1},
        {{"-某线路 工程.tnd", "-x"}, CCommandLineInfo::FileOpen, "-某线路 工程.tnd", 1, {"-x"}},
        {{"--frob", "/nologo", "a.tnd"}, CCommandLineInfo::FileOpen, "a.tnd", 1, {"--frob"}},
        {{"-P", "a.tnd"}, CCommandLineInfo::FilePrint, "a.tnd", 0}, // flags ignore case
        {{"/unknown"}, CCommandLineInfo::FileOpen, "/unknown", 1}, // a path, not a flag
        {{"-missing.tnd"}, CCommandLineInfo::FileNew, "", 0, {"-missing.tnd"}},
        {{}, CCommandLineInfo::FileNew, "", 0},
        {{"估算.tnd"}, CCommandLineInfo::FileOpen, "估算.tnd", 1},
        {{"/home/user/a.tnd"}, CCommandLineInfo::FileOpen, "/home/user/a.tnd", 1},
        {{"a.tnd", "b.tnd", "c.tnd"}, CCommandLineInfo::FileOpen, "a.tnd", 3},
        {{"--shell-open", "a.tnd", "b.tnd"}, CCommandLineInfo::FileDDE, "a.tnd", 2},
        {{"/dde"}, CCommandLineInfo::FileDDE, "", 0},
        {{"--print", "a.tnd"}, CCommandLineInfo::FilePrint, "a.tnd", 0},
        {{"--print-to", "a.tnd", "打印机"}, CCommandLineInfo::FilePrintTo, "a.tnd", 0},
        {{"--register"}, CCommandLineInfo::AppRegister, "", 0},
        {{"--", "-odd.tnd"}, CCommandLineInfo::FileOpen, "-odd.tnd", 1},
    };
    for (const Case& c : cases) {
        // The first element stands for the program's name, so the case without arguments still
        // passes an argc of 1.
        std::vector<char*> argv{const_cast<char*>("lomb")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        CCommandLineInfo info;
        AfxParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
        // Names the case by its first argument when a check below fails.
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_fileNames.size(), c.files);
        EXPECT_EQ(info.m_unknownOptions, std::vector<CString>(c.unknown.begin(), c.unknown.end()));
    }
    std::filesystem::current_path(previousFolder);
}

class ShellOpenTest : public FrameworkTest {
protected:
    // The template lets the application open the .tst files the tests save. The channel lies in
    // the test's own folder, so one test's instance cannot be reached from another's, and it is
    // set before any fork so that parent and child use the same path.
    void SetUp() override {
        FrameworkTest::SetUp();
        app.AddDocTemplate(new CTestTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CTestDoc),
                                             RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        app.m_strInstanceChannel = (Folder() + "/instance.sock").c_str();
    }

    // A second start of the program with these arguments, in a process of its own; its exit code
    // is 0 when it handed its files over (and would end), 1 when it would run on its own.
    pid_t StartSecond(std::vector<const char*> arguments) {
        // The child works on a copy of the fixture, with the same channel path and templates. It
        // leaves through _exit, which runs no destructors and no TearDown; a normal return would
        // carry on with the test in the child and remove the folder the parent still uses.
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char*> argv{const_cast<char*>("lomb")};
            for (const char* argument : arguments)
                argv.push_back(const_cast<char*>(argument));
            argv.push_back(nullptr);
            // The closing null is in the vector but not in the count: two arguments make four
            // elements and an argc of 3.
            app.m_argc = static_cast<int>(argv.size()) - 1;
            app.m_argv = argv.data();
            ::_exit(app.EnableShellOpen() ? 1 : 0);
        }
        return child;
    }

    // Runs the running instance's message loop until the second start has ended.
    int WaitFor(pid_t child) {
        // At most 500 rounds with a pause of 10 ms, so about five seconds of sleeping before
        // giving up. WNOHANG keeps waitpid from blocking, since the loop has to go on turning to
        // take what the child sends. A child that was killed and one that never ended both give
        // -1, which is neither of the exit codes StartSecond describes.
        for (int i = 0; i < 500; ++i) {
            driver.Advance(250);
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ::usleep(10000);
        }
        return -1;
    }

    // The document is a local one that no template knows, so saving it leaves the application's
    // count of open documents at 0.
    std::string SavedDocument(const char* name, const char* content) {
        CTestDoc document;
        document.m_strContent = content;
        const std::string path = Folder() + "/" + name;
        EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
        return path;
    }
};

TEST_F(ShellOpenTest, ASecondStartWithAFileHandsItToTheRunningInstance) {
    const std::string path = SavedDocument("转交.tst", "第二次启动");
    ASSERT_TRUE(app.EnableShellOpen()); // the first start runs on its own
    EXPECT_EQ(WaitFor(StartSecond({"--shell-open", path.c_str()})), 0);
    // One more turn of the loop after the child's end, so that a file received late is opened
    // before the count.
    driver.Advance(250);
    ASSERT_EQ(app.GetOpenDocumentCount(), 1);
    // Only one template is registered, so its first document is the one handed over.
    // GetNextDocTemplate and GetNextDoc both move the position on, which is why the variable is
    // set anew between them.
    POSITION position = app.GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app.GetNextDocTemplate(position);
    position = docTemplate->GetFirstDocPosition();
    auto* document = dynamic_cast<CTestDoc*>(docTemplate->GetNextDoc(position));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), path.c_str());
    EXPECT_EQ(document->m_strContent, "第二次启动");
}

// A start from a terminal names its file without the shell's flag: the running instance opens
// it. A start that prints does not hand over (it would end with nothing printed).
TEST_F(ShellOpenTest, APlainStartHandsItsFileOverAndAPrintingStartRunsOnItsOwn) {
    const std::string path = SavedDocument("终端.tst", "终端启动");
    ASSERT_TRUE(app.EnableShellOpen());
    // The printing start goes first and opens nothing here; the single document counted below is
    // therefore the plain start's.
    EXPECT_EQ(WaitFor(StartSecond({"-p", path.c_str()})), 1);
    EXPECT_EQ(WaitFor(StartSecond({path.c_str()})), 0);
    driver.Advance(250);
    ASSERT_EQ(app.GetOpenDocumentCount(), 1);
    POSITION position = app.GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app.GetNextDocTemplate(position);
    position = docTemplate->GetFirstDocPosition();
    EXPECT_EQ(docTemplate->GetNextDoc(position)->GetPathName(), path.c_str());
}

// A plain start naming several files hands every one of them over, in order.
TEST_F(ShellOpenTest, APlainStartHandsOverEveryFileItNames) {
    std::vector<std::string> paths;
    // Each document is saved with its file name as its content.
    for (const char* name : {"甲.tst", "乙.tst", "丙.tst"})
        paths.push_back(SavedDocument(name, name));
    ASSERT_TRUE(app.EnableShellOpen());
    EXPECT_EQ(WaitFor(StartSecond({paths[0].c_str(), paths[1].c_str(), paths[2].c_str()})), 0);
    driver.Advance(250);
    std::vector<std::string> opened;
    POSITION position = app.GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app.GetNextDocTemplate(position);
    // GetNextDoc moves the position on and leaves it null after the last document, which ends the
    // loop. Comparing whole vectors checks the order as well as the names.
    for (position = docTemplate->GetFirstDocPosition(); position;)
        opened.push_back(docTemplate->GetNextDoc(position)->GetPathName().str());
    EXPECT_EQ(opened, paths);
}

TEST_F(ShellOpenTest, TheFirstStartOpensItsOwnFilesOnceItRuns) {
    const std::string path = SavedDocument("首次.tst", "首次启动");
    // The application is given a pointer into this vector, so the vector and the path must outlive
    // the turn of the loop below, where the file is opened.
    std::vector<char*> argv{const_cast<char*>("lomb"), const_cast<char*>("--shell-open"),
                            const_cast<char*>(path.c_str()), nullptr};
    app.m_argc = 3;
    app.m_argv = argv.data();
    ASSERT_TRUE(app.EnableShellOpen());
    EXPECT_EQ(app.GetOpenDocumentCount(), 0); // not during the start-up
    // The opening waits for the message loop; this turn carries it out.
    driver.Advance(10);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
}

TEST_F(ShellOpenTest, WithoutARunningInstanceAStartRunsOnItsOwn) {
    // This process never called EnableShellOpen, so nothing listens on the channel and the child
    // reports 1. The file need not exist for that.
    EXPECT_EQ(WaitFor(StartSecond({"--shell-open", "/tmp/none.tst"})), 1);
}

TEST_F(ShellOpenTest, TheChannelTakesOnlyWellFormedAbsolutePaths) {
    std::vector<CString> received;
    // A socket apart from the application's own, so the callback sees exactly what the client
    // sends.
    CInstanceChannel listener((Folder() + "/raw.sock").c_str());
    ASSERT_TRUE(listener.Listen([&](const CString& path) { received.push_back(path); }));
    // A second listener on the same channel is refused while the first lives.
    CInstanceChannel second((Folder() + "/raw.sock").c_str());
    EXPECT_FALSE(second.Listen([](const CString&) {}));
    // The child holds copies of both listeners; _exit ends it without running their destructors.
    const pid_t child = ::fork();
    if (child == 0) {
        CInstanceChannel client((Folder() + "/raw.sock").c_str());
        ::_exit(client.HandOver({"relative.tnd", "/abs/a.tnd"}) ? 0 : 1);
    }
    EXPECT_EQ(WaitFor(child), 0);
    ASSERT_EQ(received.size(), 2u);
    // "/relative.tnd" has 13 characters. The part before it is the folder the test happens to run
    // in, so only the tail and the leading slash are compared.
    EXPECT_EQ(received[0].Right(13), "/relative.tnd"); // made absolute by the sender
    EXPECT_EQ(received[0][0], '/');
    EXPECT_EQ(received[1], "/abs/a.tnd");
}

TEST_F(ApplicationTest, TheDesktopEntryNamesTheProgramAndItsFileTypes) {
    auto* docTemplate = new CTestTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CTestDoc),
                                          RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView));
    // The type has to be set before RegisterShellFileTypes, which writes it into both files read
    // below.
    docTemplate->SetShellMimeType("application/x-lombtest");
    app.AddDocTemplate(docTemplate);
    app.RegisterShellFileTypes();
    // readlink adds no terminating null; the zeroed buffer and the size less one supply it. A
    // failure returns -1 and stops the test here.
    char program[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", program, sizeof(program) - 1), 0);
    // The files are named after the running program: "/a/b/prog" gives the id "prog".
    const std::string id = std::string(program).substr(std::string(program).rfind('/') + 1);
    const std::string desktop = ReadAll(Folder() + "/data/applications/" + id + ".desktop");
    EXPECT_NE(desktop.find("Exec=\"" + std::string(program) + "\" --shell-open %F\n"),
              std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-lombtest;\n"), std::string::npos);
    EXPECT_NE(desktop.find("Name=lombtest\n"), std::string::npos);
    const std::string mime = ReadAll(Folder() + "/data/mime/packages/" + id + ".xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-lombtest\">"), std::string::npos);
    // The pattern and the comment come from the document's resource string: its part ".tst"
    // becomes "*.tst", and its last part is the comment.
    EXPECT_NE(mime.find("<glob pattern=\"*.tst\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>测试文件</comment>"), std::string::npos);

    // A program folder whose name holds the entry format's special characters; texts in other
    // languages.
    DesktopEntry entry;
    entry.id = "lombtest";
    entry.name = "Lomb";
    entry.comment = "Estimates";
    // The second translation has no name, so the expected text goes from Name[zh_CN] straight to
    // Comment, without a Name[zh_TW] line.
    entry.translations = {{"zh_CN", "概预算", "工程概预算"}, {"zh_TW", "", "工程概預算"}};
    entry.program = "/opt/100%\"$lomb\"/lomb";
    EXPECT_NE(AfxDesktopFileText(entry).str().find(
                  "Name=Lomb\nName[zh_CN]=概预算\nComment=Estimates\n"
                  "Comment[zh_CN]=工程概预算\nComment[zh_TW]=工程概預算\n"),
              std::string::npos);
    // Two layers of escaping meet here. "%" is doubled because a single one starts a field code
    // such as %F. Quotes and "$" take a backslash within the quoted argument, and that backslash
    // is doubled again as part of a string value, so the file holds two backslashes before each of
    // them.
    EXPECT_NE(AfxDesktopFileText(entry).str().find(
                  "Exec=\"/opt/100%%\\\\\"\\\\$lomb\\\\\"/lomb\" --shell-open %F\n"),
              std::string::npos);
}

} // namespace
