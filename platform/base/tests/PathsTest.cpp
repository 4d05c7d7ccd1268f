#include "platform/base/Paths.h"

#include "platform/base/tests/ReadOnlyDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Paths, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"a/b/c.txt", "a/b", "c.txt", ".txt"},
        {"/c.tar.gz", "/", "c.tar.gz", ".gz"},
        {"c", "", "c", ""},
        {"a.d/c", "a.d", "c", ""},
        {"a/b/", "a/b", "", ""},
        {"sysdata/.hidden", "sysdata", ".hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFolderPart(c.path), c.folder);
        EXPECT_EQ(GetFileNamePart(c.path), c.name);
        EXPECT_EQ(GetExtensionPart(c.path), c.extension);
    }

    EXPECT_EQ(JoinPath("a", "b"), "a/b");
    EXPECT_EQ(JoinPath("a//", "/b"), "a/b");
    EXPECT_EQ(JoinPath("/", "b"), "/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
    EXPECT_EQ(JoinPath("a", ""), "a");
    EXPECT_EQ(NormalizePath("report\\定额\\a.rpt"), "report/定额/a.rpt");
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(Paths, ProgramFolderIsLombHomeOrTheExecutablesFolder) {
    {
        ScopedEnv env("LOMB_HOME", "/opt/lomb/");
        EXPECT_EQ(GetProgramFolder(), "/opt/lomb");
        EXPECT_EQ(GetProgramSubFolder("sysdata"), "/opt/lomb/sysdata");
    }
    const std::string exeFolder = fs::read_symlink("/proc/self/exe").parent_path().string();
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv env("LOMB_HOME", unset);
        EXPECT_EQ(GetProgramFolder(), exeFolder.c_str());
    }
}

TEST(Paths, FoldersAndTemporaryFiles) {
    std::string pattern = (fs::temp_directory_path() / "pathstest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const CString root = pattern.c_str();

    const CString deep = JoinPath(root, "a/b/c");
    EXPECT_TRUE(CreateFolder(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_TRUE(CreateFolder(deep)) << "an existing folder is fine";

    const CString first = CreateTempFile(deep, "save");
    const CString second = CreateTempFile(deep, "save");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(GetFolderPart(first), deep);
    EXPECT_EQ(GetFileNamePart(first).Left(4), "save");
    EXPECT_TRUE(FileExists(first));
    EXPECT_EQ(fs::file_size(first.c_str()), 0u);
    EXPECT_FALSE(FolderExists(first));
    EXPECT_FALSE(CreateFolder(JoinPath(first, "sub"))) << "a file is in the way";

    EXPECT_TRUE(DeleteFile(first));
    EXPECT_FALSE(FileExists(first));
    EXPECT_FALSE(DeleteFile(first));
    EXPECT_TRUE(CreateTempFile(JoinPath(root, "missing"), "x").IsEmpty());

    fs::remove_all(pattern);
}

} // namespace

namespace pathstest {

// A title from a document never names a folder or a hidden file, and always fits a file name with
// the extension the caller adds.
TEST(Paths, FileNameFromTitle) {
    std::string chinese86; // 86 characters, 258 bytes
    for (int i = 0; i < 86; ++i)
        chinese86 += "工";
    struct Case {
        std::string title;
        size_t reserved;
        std::string name;
    };
    const Case cases[] = {
        {"某线路-预算", 4, "某线路-预算"},
        {"../../../../../elsewhere/evil-预算", 4, "_.._.._.._.._elsewhere_evil-预算"},
        {"/etc/passwd-预算", 4, "_etc_passwd-预算"},
        {"a\\b\tc\x7f"
         "d\ne",
         0, "a_b_c_d_e"},
        {" ..隐藏", 0, "隐藏"},
        {"...", 0, ""},
        // 86 characters of 3 bytes are 258: cut to 83 so that ".tnd" fits in 255 bytes.
        {chinese86, 4, chinese86.substr(0, 83 * 3)},
        {std::string(10000, 'x'), 4, std::string(251, 'x')},
        {std::string(300, 'x'), 300, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.substr(0, 40));
        EXPECT_EQ(FileNameFromTitle(c.title.c_str(), c.reserved).str(), c.name);
    }
    // A message shows a name too long for a file by its beginning.
    EXPECT_EQ(PathForMessage(("/a/" + chinese86).c_str()).str(),
              "/a/" + chinese86.substr(0, 20 * 3) + "…");
    EXPECT_EQ(PathForMessage("/a/b.tnd"), "/a/b.tnd");
}

// One file however its path is written: relative, with "." and "..", through a link to it or a
// linked folder, or by another hard link; a path is made absolute without its dots, and keeps
// the user's spelling but where a ".." would lead elsewhere than the system goes.
TEST(Paths, OneFileHoweverItsPathIsWritten) {
    std::string pattern = (fs::temp_directory_path() / "samefile.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string root = fs::canonical(pattern).string();
    fs::create_directories(root + "/docs/sub");
    std::ofstream(root + "/docs/f.tnd") << "f";
    std::ofstream(root + "/docs/g.tnd") << "g";
    fs::create_symlink("docs/f.tnd", root + "/link.tnd");
    fs::create_hard_link(root + "/docs/f.tnd", root + "/hard.tnd");
    fs::create_directory_symlink(root + "/docs/sub", root + "/into-sub");
    const fs::path current = fs::current_path();
    fs::current_path(root);

    const std::string file = root + "/docs/f.tnd";
    struct Case {
        std::string path;
        bool same;        // the same file as docs/f.tnd
        std::string absolute;
    };
    const Case cases[] = {
        {"docs/f.tnd", true, file},
        {"docs/../docs/./f.tnd", true, file},
        {".//docs/sub/../f.tnd", true, file},
        {root + "/docs/./f.tnd", true, file},
        {"link.tnd", true, root + "/link.tnd"},
        {"hard.tnd", true, root + "/hard.tnd"},
        // "into-sub/.." is docs, where the link leads, not the folder the link is in.
        {"into-sub/../f.tnd", true, file},
        {"docs/g.tnd", false, root + "/docs/g.tnd"},
        {"docs/missing.tnd", false, root + "/docs/missing.tnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsSameFile(c.path.c_str(), file.c_str()), c.same);
        EXPECT_EQ(IsSameFile(file.c_str(), c.path.c_str()), c.same);
        EXPECT_EQ(AbsoluteFilePath(c.path.c_str()).str(), c.absolute);
    }
    // Two paths to a file that does not exist (yet) agree when they lead to one place.
    EXPECT_TRUE(IsSameFile("docs/./new.tnd", (root + "/docs/sub/../new.tnd").c_str()));
    EXPECT_FALSE(IsSameFile("docs/new.tnd", "docs/other.tnd"));
    EXPECT_FALSE(IsSameFile("", "docs/f.tnd"));
    fs::current_path(current);
    fs::remove_all(root);
}

// A file marked read-only and a file on a disk that can only be read are told apart.
TEST(Paths, FilesThatCannotBeWrittenSayWhy) {
    std::string pattern = (fs::temp_directory_path() / "readonly.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path writable = folder / "a.tnd";
    const fs::path readOnly = folder / "b.tnd";
    for (const fs::path& file : {writable, readOnly})
        std::ofstream(file) << "x";
    fs::permissions(readOnly, fs::perms(0444));
    EXPECT_EQ(FileWriteRefusal(writable.c_str()), 0);
    EXPECT_EQ(FileWriteRefusal(readOnly.c_str()), EACCES); // for the superuser too
    EXPECT_EQ(FileWriteRefusal((folder / "missing.tnd").c_str()), 0);
    EXPECT_EQ(FileWriteRefusal(folder.c_str()), 0);
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    EXPECT_EQ(FolderWriteRefusal(folder.c_str()), 0);
    EXPECT_EQ(FolderWriteRefusal((folder / "missing").c_str()), 0);
    const fs::path documents = folder / "文档";
    fs::create_directory(documents);
    ScopedEnv env("XDG_DOCUMENTS_DIR", documents.c_str());
    CString passedOver = "stale";
    EXPECT_EQ(ChooseSaveFolder(folder.c_str(), &passedOver), folder.c_str());
    EXPECT_TRUE(passedOver.IsEmpty());
    EXPECT_EQ(ChooseSaveFolder((folder / "missing").c_str(), &passedOver), documents.c_str());
    EXPECT_TRUE(passedOver.IsEmpty());
    if (filetest::ReadOnlyDisk mounted(disk.string()); mounted.Mounted()) {
        std::ofstream(disk / "c.tnd") << "x";
        ASSERT_TRUE(mounted.MakeReadOnly());
        EXPECT_EQ(FileWriteRefusal((disk / "c.tnd").c_str()), EROFS);
        // Save As asks elsewhere, saying why.
        EXPECT_EQ(FolderWriteRefusal(disk.c_str()), EROFS);
        EXPECT_EQ(ChooseSaveFolder(disk.c_str(), &passedOver), documents.c_str());
        EXPECT_EQ(passedOver, ("文件夹 " + disk.string() + " 所在的磁盘只能读不能写").c_str());
    }
    fs::remove_all(folder);
}

} // namespace pathstest
