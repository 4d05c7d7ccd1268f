// Where automatic copies go and which copies are offered back: only folders that are the user's
// alone, only the user's own regular files, and a copy only once its writer has ended.
#include "SampleDocument.h"

#include "app/model/AutoSaveCopies.h"

#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace autosavecopiestest {

namespace fs = std::filesystem;

// A user no test runs as: files handed to it stand for another user's.
constexpr uid_t kOtherUser = 65534;

// A program folder and a user's data folder of the test's own, named by LOMB_HOME and
// XDG_DATA_HOME while it lives.
class AutoSaveCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "autosavecopies.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(Program());
        fs::permissions(Program(), fs::perms(0755));
        for (const char* name : {"LOMB_HOME", "XDG_DATA_HOME"})
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        ::setenv("LOMB_HOME", Program().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("LOMB_HOME");
        ::unsetenv("XDG_DATA_HOME");
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path Program() const { return m_root / "program"; }
    fs::path InProgram() const { return Program() / "AuSave"; }
    fs::path InData() const { return m_root / "data/lomb/AuSave"; }

    static bool CanActForOthers() { return ::geteuid() == 0; }

    static mode_t ModeOf(const fs::path& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    // A copy holding a document of the project name, as an earlier version wrote it: its note
    // of origin beside it when one is given.
    static void WriteCopy(const fs::path& path, const char* projectName,
                          std::optional<std::string> origin = std::nullopt) {
        const Bytes image = ImageOf(projectName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        if (origin)
            std::ofstream(path.string() + ".from", std::ios::binary) << *origin;
    }
    // A copy as the program writes it: the document's image, then its note.
    static void WriteNotedCopy(const fs::path& path, const char* projectName,
                               const AutoSaveCopyNote& note) {
        Bytes bytes = ImageOf(projectName);
        const std::vector<BYTE> noted = AutoSaveCopyNoteBytes(note);
        bytes.insert(bytes.end(), noted.begin(), noted.end());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static Bytes ImageOf(const char* projectName) {
        CLombDoc document;
        document.m_docinfo.m_strProjectName = projectName;
        return StoreDocument(document);
    }

    static std::vector<std::string> FoundNames() {
        std::vector<std::string> names;
        for (const AutoSaveCopy& copy : FindAutoSaveCopies())
            names.push_back(GetFileNamePart(copy.path).str());
        return names;
    }

    fs::path m_root;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

// The program folder's "AuSave" holds copies only when it is the user's alone; one the user
// would expect there (the program folder has one, or is the user's) says why it cannot, so that
// the user is told where the copies went instead.
TEST_F(AutoSaveCopiesTest, TheProgramFoldersAuSaveIsUsedOnlyWhenItIsTheUsersAlone) {
    enum class Kind { missing, folder, link, othersFolder, othersProgram };
    struct Case {
        const char* name;
        Kind kind;
        int mode;             // of the folder, or of the one the link names
        int programMode;      // of the program folder
        std::string fault;    // why it cannot be used: empty when it is
        bool listed = true;   // among the copy folders, with its fault
    };
    const std::string program = Program().string();
    const Case cases[] = {
        {"missing: made for the user alone", Kind::missing, 0700, 0755, ""},
        {"the user's, others may read it", Kind::folder, 0755, 0755, ""},
        {"shared with everyone", Kind::folder, 01777, 0755, "其他用户也可以写入它"},
        {"its group may write it", Kind::folder, 0770, 0755, "其他用户也可以写入它"},
        {"a link to the user's own folder", Kind::link, 0700, 0755, "它是指向别处的链接"},
        {"in a program folder everyone may change", Kind::folder, 0700, 0777,
         "其他用户也可以改动程序文件夹 " + program},
        {"another user's", Kind::othersFolder, 0700, 0755, "它属于其他用户"},
        // An installation for everyone: no "AuSave", nothing to tell.
        {"none in another user's program folder", Kind::othersProgram, 0, 0755,
         "程序文件夹 " + program + " 属于其他用户", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.kind == Kind::othersFolder || c.kind == Kind::othersProgram) && !CanActForOthers())
            continue;
        fs::remove_all(Program());
        fs::remove_all(m_root / "data");
        fs::create_directories(Program());
        const fs::path made = c.kind == Kind::link ? Program() / "elsewhere" : InProgram();
        if (c.kind != Kind::missing && c.kind != Kind::othersProgram) {
            fs::create_directory(made);
            fs::permissions(made, fs::perms(c.mode));
        }
        if (c.kind == Kind::link)
            fs::create_directory_symlink("elsewhere", InProgram());
        if (c.kind == Kind::othersFolder) {
            ASSERT_EQ(::chown(made.c_str(), kOtherUser, kOtherUser), 0);
        }
        if (c.kind == Kind::othersProgram) {
            ASSERT_EQ(::chown(Program().c_str(), kOtherUser, kOtherUser), 0);
        }
        fs::permissions(Program(), fs::perms(c.programMode));

        const std::vector<AutoSaveFolder> folders = GetAutoSaveFolders(true);
        ASSERT_EQ(folders.size(), c.listed ? 2u : 1u);
        if (c.listed) {
            EXPECT_EQ(folders.front().path.str(), InProgram().string());
            EXPECT_EQ(folders.front().fault.str(), c.fault);
        }
        EXPECT_EQ(folders.back().path.str(), InData().string());
        EXPECT_EQ(folders.back().fault, "");
        EXPECT_EQ(ModeOf(InData()), 0700u);
        EXPECT_EQ(ModeOf(InData().parent_path()), 0700u);
        if (c.fault.empty()) {
            EXPECT_EQ(ModeOf(InProgram()), static_cast<mode_t>(c.mode));
        }
        fs::permissions(Program(), fs::perms(0755));
        ::chown(Program().c_str(), ::geteuid(), ::getegid());
    }
}

TEST_F(AutoSaveCopiesTest, TheUsersOwnFolderSaysWhyItCannotBeUsed) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* fault;
    };
    const Case cases[] = {
        {"others may write it",
         [&] {
             fs::create_directories(InData());
             fs::permissions(InData(), fs::perms(0777));
         },
         "其他用户也可以写入它"},
        {"a file stands in its way",
         [&] {
             fs::create_directories(InData().parent_path());
             std::ofstream(InData()) << "x";
         },
         "它不是文件夹"},
    };
    // The program folder's "AuSave" is shared with everyone, so the user's own is the only one
    // that could hold copies.
    fs::create_directory(InProgram());
    fs::permissions(InProgram(), fs::perms(01777));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_root / "data");
        c.prepare();
        const std::vector<AutoSaveFolder> folders = GetAutoSaveFolders(true);
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_FALSE(folders[0].fault.IsEmpty());
        EXPECT_EQ(folders[1].path.str(), InData().string());
        EXPECT_EQ(folders[1].fault, c.fault);
    }
}

// The copies offered: regular files of the user, of a process that has ended (or whose number a
// later process took), named as copies are; never a link, another user's file or a note.
TEST_F(AutoSaveCopiesTest, OnlyTheUsersOwnCopiesAreFoundAndKnownWhileTheirWriterRuns) {
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    const fs::path estimate = m_root / "own.tnd";
    WriteCopy(estimate, "自己的预算");
    WriteCopy(InData() / "~lo999999991-plantA", "留下的工作", "/home/u/线路.tnd");
    WriteCopy(InData() / "~lo999999992-newDoc", "新文档", "");
    WriteCopy(InData() / "~lo999999993-noNote", "没有记录");
    fs::create_symlink(estimate, InData() / "~lo999999994-linkBB");
    for (const char* name : {"~lo12-abc", "~lox-abcdef", "~lo-abcdef", "~lo999999995-abcdefg"})
        WriteCopy(InData() / name, "不是副本");
    WriteCopy(InData() / ("~lo" + std::to_string(::getpid()) + "-mine00"), "本进程的");
    if (CanActForOthers()) {
        WriteCopy(InData() / "~lo999999996-others", "别人的");
        ASSERT_EQ(::chown((InData() / "~lo999999996-others").c_str(), kOtherUser, kOtherUser), 0);
    }
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(InData() / "~lo999999991-plantA", now - std::chrono::seconds(30));
    fs::last_write_time(InData() / "~lo999999992-newDoc", now - std::chrono::seconds(20));
    fs::last_write_time(InData() / "~lo999999993-noNote", now - std::chrono::seconds(10));

    const std::vector<AutoSaveCopy> copies = FindAutoSaveCopies();
    ASSERT_EQ(FoundNames(), (std::vector<std::string>{"~lo999999991-plantA", "~lo999999992-newDoc",
                                                      "~lo999999993-noNote"}));
    EXPECT_EQ(copies[0].process, 999999991);
    EXPECT_FALSE(copies[0].writerRuns);
    EXPECT_EQ(copies[0].origin, std::optional<CString>("/home/u/线路.tnd"));
    EXPECT_EQ(copies[1].origin, std::optional<CString>(""));
    EXPECT_EQ(copies[2].origin, std::nullopt);

    const std::string described = DescribeAutoSaveCopy(copies[0]).str();
    EXPECT_NE(described.find("工程名称：留下的工作"), std::string::npos) << described;
    EXPECT_NE(described.find("原文件：/home/u/线路.tnd"), std::string::npos) << described;
    EXPECT_NE(described.find("副本时间：20"), std::string::npos) << described;
    EXPECT_NE(DescribeAutoSaveCopy(copies[1]).str().find("原文件：（未保存过的新文档）"),
              std::string::npos);
    EXPECT_EQ(DescribeAutoSaveCopy(copies[2]).str().find("原文件"), std::string::npos);
}

// The recovery prompt quotes a long project name cut short: a prompt taller than the screen
// hides its buttons.
TEST_F(AutoSaveCopiesTest, TheDescriptionCutsALongProjectName) {
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    std::string name;
    for (int i = 0; i < 1000; ++i)
        name += "送电线路工程";
    WriteCopy(InData() / "~lo999999991-longNm", name.c_str(), "/home/u/线路.tnd");
    const std::vector<AutoSaveCopy> copies = FindAutoSaveCopies();
    ASSERT_EQ(copies.size(), 1u);
    const std::string described = DescribeAutoSaveCopy(copies[0]).str();
    EXPECT_NE(described.find("工程名称：送电线路工程"), std::string::npos) << described;
    EXPECT_NE(described.find("…\n原文件：/home/u/线路.tnd"), std::string::npos) << described;
    EXPECT_LT(described.size(), 400u);
}

// A copy says at its end which file its work came from and which typed texts it could not hold:
// what it says is offered, before anything an earlier version noted beside a copy of that name.
TEST_F(AutoSaveCopiesTest, ACopyNamesItsFileAndTheTypingItCouldNotHold) {
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    const auto now = fs::file_time_type::clock::now();
    WriteNotedCopy(InData() / "~lo999999991-saved0", "改过的工程",
                   {"/home/u/线路.tnd", {"企业管理费的安装费率中输入的“abc”"}});
    std::ofstream(InData() / "~lo999999991-saved0.from") << "/home/u/旧的.tnd";
    WriteNotedCopy(InData() / "~lo999999992-never0", "新工程", {"", {}});
    fs::last_write_time(InData() / "~lo999999991-saved0", now - std::chrono::seconds(20));
    fs::last_write_time(InData() / "~lo999999992-never0", now - std::chrono::seconds(10));

    const std::vector<AutoSaveCopy> copies = FindAutoSaveCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].origin, std::optional<CString>("/home/u/线路.tnd"));
    EXPECT_EQ(copies[0].typingLeftOut, std::vector<CString>{"企业管理费的安装费率中输入的“abc”"});
    const std::string described = DescribeAutoSaveCopy(copies[0]).str();
    EXPECT_NE(described.find("工程名称：改过的工程\n原文件：/home/u/线路.tnd\n副本时间："),
              std::string::npos)
        << described;
    EXPECT_NE(
        described.find(
            "\n未保留的输入：企业管理费的安装费率中输入的“abc”（未被接受，副本中仍是原来的值）"),
        std::string::npos)
        << described;
    EXPECT_EQ(copies[1].origin, std::optional<CString>(""));
    EXPECT_NE(DescribeAutoSaveCopy(copies[1]).str().find("原文件：（未保存过的新文档）"),
              std::string::npos);
}

// The note is read from the end of the copy as outside bytes: only a whole note of this format
// counts, whatever its lengths claim; a copy cut anywhere inside its note has none.
TEST_F(AutoSaveCopiesTest, OnlyAWholeNoteAtTheCopysEndIsRead) {
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    const Bytes image = ImageOf("工程");
    const std::vector<BYTE> note = AutoSaveCopyNoteBytes({"/home/u/线路.tnd", {"甲", "乙"}});
    const fs::path copy = InData() / "~lo999999991-noted0";
    auto write = [&](const std::vector<BYTE>& tail) {
        Bytes bytes = image;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        std::ofstream(copy, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(note);
    const std::optional<AutoSaveCopyNote> read = ReadAutoSaveCopyNote(copy.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->origin.str(), "/home/u/线路.tnd");
    EXPECT_EQ(read->typingLeftOut, (std::vector<CString>{"甲", "乙"}));

    for (size_t kept = 0; kept < note.size(); ++kept) {
        write(std::vector<BYTE>(note.begin(), note.begin() + static_cast<long>(kept)));
        EXPECT_FALSE(ReadAutoSaveCopyNote(copy.c_str())) << "cut after " << kept << " bytes";
    }
    // Each field made to lie, in a note that still ends with its marks.
    auto set32 = [](std::vector<BYTE> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
        return bytes;
    };
    const size_t lengthAt = note.size() - 12;
    const size_t originAt = 12;
    const size_t countAt = originAt + 4 + std::string("/home/u/线路.tnd").size();
    struct Lie {
        const char* what;
        std::vector<BYTE> note;
    };
    const Lie lies[] = {
        {"a length past the file", set32(note, lengthAt, 0x7FFFFFF0)},
        {"a length past the note's start",
         set32(note, lengthAt, static_cast<uint32_t>(note.size() + 1))},
        {"another format", set32(note, 8, 2)},
        {"an origin past the note", set32(note, originAt, 5000)},
        {"eleven texts", set32(note, countAt, 11)},
        {"a text past the note", set32(note, countAt + 4, 5000)},
        {"more than it holds", set32(note, countAt, 1)},
    };
    for (const Lie& lie : lies) {
        write(lie.note);
        EXPECT_FALSE(ReadAutoSaveCopyNote(copy.c_str())) << lie.what;
    }
}

// A copy that moved to another folder keeps its name there; the one left behind in a folder that
// could not delete it is the older copy of the same estimate: only the newest is offered, and the
// one left behind goes once the folder can be written.
TEST_F(AutoSaveCopiesTest, EachEstimatesNewestCopyIsOfferedOnceAndTheOneLeftBehindGoes) {
    fs::create_directories(InProgram());
    fs::permissions(InProgram(), fs::perms(0700));
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    const auto now = fs::file_time_type::clock::now();
    const fs::path behind = InProgram() / "~lo999999991-moved0";
    const fs::path moved = InData() / "~lo999999991-moved0";
    WriteCopy(behind, "搬走之前", "/home/u/线路.tnd");
    WriteCopy(moved, "搬走之后", "/home/u/线路.tnd");
    WriteCopy(InProgram() / "~lo999999991-other0", "同一进程的另一个", "");
    fs::last_write_time(behind, now - std::chrono::seconds(120));
    fs::last_write_time(moved, now - std::chrono::seconds(60));
    fs::last_write_time(InProgram() / "~lo999999991-other0", now - std::chrono::seconds(90));

    const std::vector<AutoSaveCopy> copies = FindAutoSaveCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].path.str(), (InProgram() / "~lo999999991-other0").string());
    EXPECT_EQ(copies[1].path.str(), moved.string());
    EXPECT_NE(DescribeAutoSaveCopy(copies[1]).str().find("搬走之后"), std::string::npos);
    EXPECT_FALSE(fs::exists(behind));
    EXPECT_FALSE(fs::exists(behind.string() + ".from"));
    EXPECT_TRUE(fs::exists(moved));

    // A new copy's name is this process's and only a name: the copy appears once written whole.
    const CString mine = NewAutoSaveCopyName(InProgram().c_str());
    ASSERT_FALSE(mine.IsEmpty());
    EXPECT_EQ(GetFileNamePart(mine).str().rfind("~lo" + std::to_string(::getpid()) + "-", 0), 0u);
    EXPECT_FALSE(fs::exists(mine.str()));
    // A new copy taking over from one in another folder takes its name there.
    const CString taking = NewAutoSaveCopyName(InData().c_str(), nullptr, mine);
    EXPECT_EQ(taking.str(), (InData() / GetFileNamePart(mine).str()).string());
    // Where that name is taken, another.
    WriteCopy(taking.str(), "已有");
    const CString again = NewAutoSaveCopyName(InData().c_str(), nullptr, mine);
    ASSERT_FALSE(again.IsEmpty());
    EXPECT_NE(GetFileNamePart(again), GetFileNamePart(mine));
}

// A write of a copy is made aside (".<copy>.XXXXXX") and renamed over the copy. What a write
// killed midway left is taken in at the next look for copies once its writer has ended: a whole
// copy written after the copy of its name takes that copy's place, a torn one goes; an empty copy
// (its writer ended before writing it) is never offered; a write a living writer holds stays.
TEST_F(AutoSaveCopiesTest, WhatAKilledWriteLeftIsTakenInOrRemovedAndNoEmptyCopyIsOffered) {
    enum class Content { none, empty, older, newer, torn, noted, cutInNote };
    struct Case {
        const char* name;
        Content copy;
        Content write;       // left beside the copy
        bool writeHeld;      // a living writer holds it
        const char* offered; // the project name offered, none: nothing offered
    };
    const Case cases[] = {
        {"an empty copy and its whole write", Content::empty, Content::newer, false, "新的工作"},
        {"an empty copy and its torn write", Content::empty, Content::torn, false, nullptr},
        {"an empty copy alone", Content::empty, Content::none, false, nullptr},
        {"a whole write and no copy", Content::none, Content::newer, false, "新的工作"},
        {"a copy and its newer whole write", Content::older, Content::newer, false, "新的工作"},
        {"a copy and an older whole write", Content::newer, Content::older, false, "新的工作"},
        {"a copy and its torn write", Content::older, Content::torn, false, "旧的工作"},
        {"a copy and a write still held", Content::older, Content::newer, true, "旧的工作"},
        {"a write with its note and no copy", Content::none, Content::noted, false, "新的工作"},
        {"a copy and its write with its note", Content::older, Content::noted, false, "新的工作"},
        {"a copy and its write cut in its note", Content::older, Content::cutInNote, false,
         "旧的工作"},
    };
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    const auto now = fs::file_time_type::clock::now();
    auto write = [&](const fs::path& path, Content content, int ageSeconds) {
        if (content == Content::none)
            return;
        if (content == Content::empty) {
            std::ofstream{path};
        } else if (content == Content::noted || content == Content::cutInNote) {
            WriteNotedCopy(path, "新的工作", {"/home/u/新.tnd", {}});
            if (content == Content::cutInNote)
                fs::resize_file(path, fs::file_size(path) - 9);
        } else {
            WriteCopy(path, content == Content::older ? "旧的工作" : "新的工作");
            if (content == Content::torn)
                fs::resize_file(path, fs::file_size(path) / 2);
        }
        fs::last_write_time(path, now - std::chrono::seconds(ageSeconds));
    };
    std::vector<int> heldWrites;
    int process = 999999980;
    for (const Case& c : cases) {
        const std::string name = "~lo" + std::to_string(++process) + "-killed";
        const bool writeIsNewer = c.copy != Content::newer;
        write(InData() / name, c.copy, writeIsNewer ? 60 : 30);
        const fs::path aside = InData() / ("." + name + ".a1B2c3");
        write(aside, c.write, writeIsNewer ? 30 : 60);
        if (c.writeHeld) {
            heldWrites.push_back(::open(aside.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(heldWrites.back(), LOCK_EX | LOCK_NB), 0);
        }
    }
    // A note's write cut short is no help: it goes.
    std::ofstream(InData() / ".~lo999999981-killed.from.d4E5f6") << "/home/u/半";

    std::map<std::string, std::string> offered;
    for (const AutoSaveCopy& copy : FindAutoSaveCopies())
        offered[GetFileNamePart(copy.path).str()] = DescribeAutoSaveCopy(copy).str();
    process = 999999980;
    std::set<std::string> expectedFiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "~lo" + std::to_string(++process) + "-killed";
        if (c.writeHeld)
            expectedFiles.insert("." + name + ".a1B2c3");
        if (!c.offered) {
            EXPECT_EQ(offered.count(name), 0u);
            continue;
        }
        expectedFiles.insert(name);
        ASSERT_EQ(offered.count(name), 1u);
        EXPECT_NE(offered[name].find(std::string("工程名称：") + c.offered), std::string::npos)
            << offered[name];
        // What the write said of itself came in with it.
        if (c.write == Content::noted) {
            EXPECT_NE(offered[name].find("原文件：/home/u/新.tnd"), std::string::npos)
                << offered[name];
        }
    }
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(InData()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, expectedFiles);
    for (int held : heldWrites)
        ::close(held);
}

// The report generator's tables alike: a killed write of one that ends with its whole note was
// written whole and is taken in with what it says; one cut short goes.
TEST_F(AutoSaveCopiesTest, AWholeWriteOfATableIsTakenInWithItsNote) {
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    auto writeTable = [](const fs::path& path, size_t cut) {
        std::vector<BYTE> bytes(300, 0x5A);
        const std::vector<BYTE> note = AutoSaveCopyNoteBytes({"/home/u/工程量表.rep", {}});
        bytes.insert(bytes.end(), note.begin(), note.end() - static_cast<long>(cut));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    writeTable(InData() / ".~lr999999991-whole0.a1B2c3", 0);
    writeTable(InData() / ".~lr999999992-torn00.d4E5f6", 5);

    const std::vector<AutoSaveCopy> tables = FindAutoSaveCopies(AutoSaveKind::OwnReport);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(GetFileNamePart(tables[0].path).str(), "~lr999999991-whole0");
    EXPECT_EQ(tables[0].origin, std::optional<CString>("/home/u/工程量表.rep"));
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(InData()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"~lr999999991-whole0"});
}

TEST_F(AutoSaveCopiesTest, ACopyIsLeftOverOnceItsWriterHasEnded) {
    fs::create_directories(InData());
    fs::permissions(InData(), fs::perms(0700));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::pause();
        ::_exit(0);
    }
    ::usleep(20000);
    const fs::path copy = InData() / ("~lo" + std::to_string(writer) + "-abcdef");
    WriteCopy(copy, "还在写");
    auto writerRuns = [] {
        const std::vector<AutoSaveCopy> copies = FindAutoSaveCopies();
        return copies.size() == 1 && copies[0].writerRuns;
    };
    EXPECT_TRUE(writerRuns());
    // A copy older than the process of its number was written by an earlier one.
    const auto written = fs::last_write_time(copy);
    fs::last_write_time(copy, written - std::chrono::hours(1));
    EXPECT_FALSE(writerRuns());
    fs::last_write_time(copy, written);
    ::kill(writer, SIGKILL);
    for (int i = 0; i < 500 && writerRuns(); ++i) // ending: not yet reaped
        ::usleep(10000);
    EXPECT_FALSE(writerRuns());
    ::waitpid(writer, nullptr, 0);
    EXPECT_FALSE(writerRuns());
}

} // namespace autosavecopiestest
