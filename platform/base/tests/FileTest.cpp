/*
 * Checks file classes whose writers work on a temporary file beside the target and put it in place
 * only on commit. Close or a normal destructor commits; Abort, a failed write or an exception
 * leaving the writer's scope keeps the old content. The fixture gives each of its tests an empty
 * folder, and comparing that folder's listing shows whether a temporary file was left. Later tests
 * cover error causes, line reading and writing with GB18030 on disk, the single position shared by
 * buffered calls, and the in-memory file.
 */
#include "platform/base/File.h"
#include "platform/base/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, so that stray temporary files show up in its listing.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "filetest.XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the pattern holds the real
        // folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // Hidden names are included, which is what makes leftover temporary files visible. The order
    // of a directory listing is unspecified, so it is sorted to be comparable.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Binary mode keeps CR and LF as they are on disk. A missing file reads as an empty string, so
    // an empty result alone does not prove that the file exists.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of this statement, so the bytes have left its
        // buffer before the function returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_folder;
};

constexpr UINT kCreate = CFile::modeCreate | CFile::modeWrite;

// Opens `path` for writing while the stack unwinds; the write belongs to the unwinding code and
// is committed.
struct WriterDuringUnwind {
    std::string path;
    // The outer exception is already in flight when this file is opened and still is when it is
    // destroyed. A commit rule that only asked whether some exception is active would discard this
    // write; what counts is whether a new one has arisen since the file was opened.
    ~WriterDuringUnwind() {
        CFile file(path.c_str(), kCreate);
        file.Write("new", 3);
    }
};

using filetest::FileSizeLimit;

TEST_F(FileTest, TargetChangesOnlyWhenTheWriteIsCommitted) {
    struct Case {
        const char* name;
        std::function<void(const char* path)> write;
        const char* expected;
    };
    const Case cases[] = {
        {"Close commits",
         [](const char* path) {
             CFile file(path, kCreate);
             file.Write("new", 3);
             file.Close();
         },
         "new"},
        {"destructor commits",
         [](const char* path) {
             CFile file(path, kCreate);
             file.Write("new", 3);
         },
         "new"},
        {"buffered text is committed by the destructor",
         [](const char* path) {
             CStdioFile file(path, kCreate);
             file.WriteString("new\n");
         },
         "new\r\n"},
        {"Abort keeps the old file",
         [](const char* path) {
             CFile file(path, kCreate);
             file.Write("new", 3);
             file.Abort();
         },
         "old"},
        {"a writer left by an exception keeps the old file",
         [](const char* path) {
             try {
                 CFile file(path, kCreate);
                 file.Write("ne", 2);
                 throw std::runtime_error("failed half-way");
             } catch (const std::runtime_error&) {
             }
         },
         "old"},
        {"a text writer left by an exception keeps the old file",
         [](const char* path) {
             try {
                 CStdioFile file(path, kCreate);
                 // The text is long so that the case also holds when a smaller buffer has already
                 // passed part of it on to the file.
                 file.WriteString(std::string(100000, 'x').c_str());
                 throw std::runtime_error("failed half-way");
             } catch (const std::runtime_error&) {
             }
         },
         "old"},
        {"a writer whose write failed keeps the old file, though the failure was caught",
         [](const char* path) {
             CFile file(path, kCreate);
             {
                 // Three bytes do not fit under a limit of two, so the write fails. The limit ends
                 // with this block, before Close, so that the error from Close can come only from
                 // the remembered failure and not from a fresh one.
                 FileSizeLimit full(2);
                 EXPECT_THROW(file.Write("new", 3), CFileException);
             }
             // Catching the first error does not make the file whole again: Close must refuse to
             // commit a file that lacks bytes.
             EXPECT_THROW(file.Close(), CFileException);
         },
         "old"},
        {"a writer opened while unwinding commits",
         [](const char* path) {
             try {
                 // The writer opens its file only in its destructor, which runs while the
                 // exception below is unwinding this block.
                 WriterDuringUnwind writer{path};
                 throw std::runtime_error("unwinding");
             } catch (const std::runtime_error&) {
             }
         },
         "new"},
    };
    const std::string path = PathOf("target.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is reset for each case, so a case that expects the old content cannot pass on
        // what an earlier one left.
        WriteBytes(path, "old");
        c.write(path.c_str());
        EXPECT_EQ(ReadBytes(path), c.expected);
        // Holds for committed and abandoned writes alike: no temporary file may stay behind.
        EXPECT_EQ(Entries(), std::vector<std::string>{"target.dat"});
    }
}

TEST_F(FileTest, OpenModesKeepOrTruncateTheExistingContent) {
    struct Case {
        UINT flags;
        const char* expected; // after writing "XY" at the start of "abcd"
    };
    // Only modeCreate without modeNoTruncate empties the file. In the other modes the two new
    // bytes overwrite ab and leave cd, so the writer has to start from a copy of the old content.
    const Case cases[] = {
        {CFile::modeCreate | CFile::modeWrite, "XY"},
        {CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, "XYcd"},
        {CFile::modeWrite, "XYcd"},
        {CFile::modeReadWrite, "XYcd"},
    };
    const std::string path = PathOf("target.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        WriteBytes(path, "abcd");
        CFile file(path.c_str(), c.flags);
        file.Write("XY", 2);
        file.Close();
        EXPECT_EQ(ReadBytes(path), c.expected);
    }
}

TEST_F(FileTest, ReadWriteSeesItsOwnWritesAndReadsShortAtTheEnd) {
    const std::string path = PathOf("target.dat");
    WriteBytes(path, "abcd");
    CFile file(path.c_str(), CFile::modeReadWrite);
    EXPECT_EQ(file.SeekToEnd(), 4u);
    file.Write("ef", 2);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(ReadBytes(path), "abcd") << "the target changes only on Close";

    file.SeekToBegin();
    char buffer[16] = {};
    // Asking for 16 bytes where 6 are left is not an error: the count says how many came, and 0
    // marks the end.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);

    file.SetLength(3);
    // The file is now 3 bytes long, so one back from the end is position 2. Going back 10 more
    // would be position -8, which throws.
    EXPECT_EQ(file.Seek(-1, CFile::end), 2u);
    EXPECT_THROW(file.Seek(-10, CFile::current), CFileException);
    // A refused seek is not a failed write, so the file still commits, at the shortened length.
    file.Close();
    EXPECT_EQ(ReadBytes(path), "abc");
}

TEST_F(FileTest, CommittedFileKeepsTheTargetsModeOrFollowsTheUmask) {
    const std::string existing = PathOf("existing.dat");
    WriteBytes(existing, "old");
    ::chmod(existing.c_str(), 0604);
    // The unnamed file is destroyed at the end of this statement, and that commits it. The mode
    // 0604 is not one a usual umask would produce, so finding it afterwards shows that it was
    // taken over from the old file.
    CFile(existing.c_str(), kCreate).Write("new", 3);
    EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0604));

    // A new file gets 0666 without the umask bits: 0666 with 027 removed is 0640. The umask
    // belongs to the whole process, so it is put back before the check, where a failure could not
    // skip it.
    const mode_t saved = ::umask(027);
    const std::string created = PathOf("created.dat");
    CFile(created.c_str(), kCreate).Close();
    ::umask(saved);
    EXPECT_EQ(fs::status(created).permissions(), fs::perms(0640));
}

// A document saved through a link lands in the file the link names, beside it, and the link
// stays a link.
TEST_F(FileTest, SavingThroughALinkUpdatesTheLinkedFile) {
    fs::create_directory(m_folder / "real");
    const std::string real = PathOf("real/doc.tnd");
    const std::string link = PathOf("link.tnd");
    WriteBytes(real, "old");
    // The link text is relative, so it has to be resolved against the folder that holds the link,
    // not against the current directory.
    fs::create_symlink("real/doc.tnd", link);

    CFile file(link.c_str(), kCreate);
    file.Write("new", 3);
    file.Close();

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    // The listing of the link's own folder shows that nothing was left next to the link.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.tnd", "real"}));
    EXPECT_EQ(fs::directory_iterator(m_folder / "real")->path().filename(), "doc.tnd");
}

// A folder that must never lead elsewhere: its writer replaces a link of the target's name and
// leaves the file the link named as it was.
TEST_F(FileTest, AWriterThatFollowsNoLinkReplacesTheLinkItself) {
    fs::create_directory(m_folder / "real");
    const std::string real = PathOf("real/doc.tnd");
    const std::string link = PathOf("copy");
    WriteBytes(real, "old");
    fs::create_symlink(real, link);

    // With modeNoFollow the commit puts a regular file at the link's own name, so the old target
    // is neither written nor removed.
    CFile file(link.c_str(), kCreate | CFile::modeNoFollow);
    file.Write("new", 3);
    file.Close();

    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link), "new");
    EXPECT_EQ(ReadBytes(real), "old");
}

// A save killed before it committed leaves its hidden temporary file; the next write of that file
// removes it, and leaves what only looks like one, or what a living writer holds.
TEST_F(FileTest, WhatAKilledWriteLeftIsRemovedByTheNextWrite) {
    const std::string path = PathOf("huge.tnd");
    WriteBytes(path, "old");
    // A separate process is needed because SIGKILL runs no destructor, so the temporary file stays
    // as it would after a crash. The child never gets past the raise, so it cannot go on to run
    // the rest of the tests.
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        CFile file(path.c_str(), kCreate);
        file.Write("half", 4);
        ::raise(SIGKILL);
    }
    ASSERT_EQ(::waitpid(saver, nullptr, 0), saver);
    ASSERT_EQ(Entries().size(), 2u);
    // A dot sorts before a letter, so the hidden temporary file comes first in the sorted listing,
    // ahead of huge.tnd.
    const std::string killed = Entries()[0];
    EXPECT_EQ(killed.rfind(".huge.tnd.", 0), 0u) << killed;

    // This writer stays open while the next one works on the same target. Its temporary file has
    // the same kind of name as the killed one, so the name alone cannot tell the cleaner what to
    // remove.
    CFile living(path.c_str(), kCreate);
    WriteBytes(PathOf(".huge.tnd.bak"), "kept");
    // The look-alikes differ in one respect each: a short ending, being a link instead of a file,
    // and the name of another target. A cleaner that matched only the beginning of the name would
    // remove the first two.
    fs::create_symlink("huge.tnd", PathOf(".huge.tnd.Link00"));
    WriteBytes(PathOf(".other.tnd.abcdef"), "kept");
    CFile next(path.c_str(), kCreate);
    next.Write("new", 3);
    next.Close();

    EXPECT_EQ(ReadBytes(path), "new");
    const std::vector<std::string> left = Entries();
    EXPECT_EQ(std::count(left.begin(), left.end(), killed), 0);
    EXPECT_EQ(left.size(), 5u); // the living writer's file, the three look-alikes and the file
    // Abort takes away the living writer's temporary file, so the listing below holds the target
    // and the look-alikes alone. A capital L sorts before a small b, hence Link00 before bak.
    living.Abort();
    EXPECT_EQ(Entries(), (std::vector<std::string>{".huge.tnd.Link00", ".huge.tnd.bak",
                                                   ".other.tnd.abcdef", "huge.tnd"}));
}

// What a failed write is told with: the cause, naming the folder that is missing, or the file
// that stands where the path needs a folder.
TEST_F(FileTest, TheWriteCauseSaysWhyTheFileWasNotWritten) {
    // One byte more than the 255 that a file name may have.
    const std::string longName(256, 'x');
    WriteBytes(PathOf("plain"), "x");
    struct Case {
        int osError;
        std::string path;
        std::string cause;
    };
    // The error number alone does not settle the text. ENOTDIR names a missing folder or a plain
    // file in the way, depending on what is found on disk, and for plain/sub/x.tnd it names plain,
    // not the nearer sub. ENAMETOOLONG blames the name only if the last part is over the limit,
    // otherwise the path. The cases under /a expect that no such folder exists on the machine.
    const Case cases[] = {
        {ENOENT, "/a/gone/x.tnd", "文件夹 /a/gone 不存在"},
        {ENOTDIR, "/a/file/x.tnd", "文件夹 /a/file 不存在"},
        {ENOTDIR, PathOf("plain") + "/x.tnd", PathOf("plain") + " 是一个文件，不是文件夹"},
        {ENOTDIR, PathOf("plain") + "/sub/x.tnd", PathOf("plain") + " 是一个文件，不是文件夹"},
        {ENAMETOOLONG, "/a/" + longName, "文件名超过 255 字节（一个汉字占 3 个字节）"},
        {ENAMETOOLONG, "/a/x.tnd", "路径太长"},
        {EACCES, "/a/x.tnd", "没有访问权限"},
        {EROFS, "/a/x.tnd", "所在的磁盘只能读不能写"},
        {ENOSPC, "/a/x.tnd", "磁盘已满"},
        {EFBIG, "/a/x.tnd", "磁盘已满"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // The exception is built by hand from the error number, so causes such as a full or
        // read-only disk need no real failure.
        EXPECT_EQ(
            CFileException(CFileException::OsErrorToCause(c.osError), c.osError, c.path.c_str())
                .GetWriteCause()
                .str(),
            c.cause);
    }
}

TEST_F(FileTest, FailedOpensReportTheCauseAndLeaveNothingBehind) {
    fs::create_directory(m_folder / "folder");
    WriteBytes(PathOf("present.dat"), "x");
    // Opening a pipe for writing normally waits until a reader comes, so a writer that simply
    // opened it would hang here instead of failing.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        UINT flags;
        int cause;
    };
    // A missing last part is fileNotFound, while a missing folder, or a file used as one, is
    // badPath. Folders and pipes exist but cannot be written as files, so they give accessDenied,
    // with or without modeCreate.
    const Case cases[] = {
        {"missing.dat", CFile::modeRead, CFileException::fileNotFound},
        {"missing.dat", CFile::modeWrite, CFileException::fileNotFound},
        {"missing.dat", CFile::modeReadWrite, CFileException::fileNotFound},
        {"nofolder/new.dat", kCreate, CFileException::badPath},
        {"present.dat/new.dat", kCreate, CFileException::badPath},
        {"folder", CFile::modeRead, CFileException::accessDenied},
        {"folder", kCreate, CFileException::accessDenied},
        {"pipe", kCreate, CFileException::accessDenied},
        {"pipe", CFile::modeWrite, CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        const std::string path = PathOf(c.name);
        CFile file;
        CFileException error;
        // Open reports through its result and the error object. The constructor has no result to
        // return, so further down it throws instead.
        EXPECT_FALSE(file.Open(path.c_str(), c.flags, &error));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_strFileName, path.c_str());
        EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "pipe", "present.dat"}));
    }
    EXPECT_TRUE(fs::is_fifo(m_folder / "pipe")) << "a pipe is never replaced by a file";

    const std::string missing = PathOf("missing.dat");
    try {
        CStdioFile file(missing.c_str(), CFile::modeRead);
        ADD_FAILURE() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST_F(FileTest, ReaderRefusesToWrite) {
    const std::string path = PathOf("target.dat");
    WriteBytes(path, "abc");
    CStdioFile file(path.c_str(), CFile::modeRead);
    try {
        file.WriteString("x");
        ADD_FAILURE() << "wrote through a reader";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    // The refused write does not count against the reader: Close returns normally here, unlike
    // after a failed write on a writer.
    file.Close();
    EXPECT_EQ(ReadBytes(path), "abc");
}

TEST_F(FileTest, RenameRefusesToReplaceAndRemoveReportsMissingFiles) {
    const std::string a = PathOf("a.dat");
    const std::string b = PathOf("b.dat");
    const std::string c = PathOf("c.dat");
    WriteBytes(a, "A");
    WriteBytes(b, "B");
    try {
        // The system's rename call replaces an existing target silently, so the refusal has to be
        // added by Rename itself.
        CFile::Rename(a.c_str(), b.c_str());
        ADD_FAILURE() << "renamed over an existing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    EXPECT_EQ(ReadBytes(b), "B");

    // This works only if the refused rename above left a.dat in place.
    CFile::Rename(a.c_str(), c.c_str());
    EXPECT_FALSE(CFile::Exists(a.c_str()));
    EXPECT_EQ(ReadBytes(c), "A");

    CFile::Remove(c.c_str());
    EXPECT_FALSE(CFile::Exists(c.c_str()));
    try {
        CFile::Remove(c.c_str());
        ADD_FAILURE() << "removed a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

// Reads from the current position until ReadString returns false. A last line without a line end
// is still returned, and a line end at the very end of the file adds no empty line after it.
std::vector<std::string> ReadLines(CStdioFile& file) {
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line.str());
    return lines;
}

TEST_F(FileTest, ReadStringSplitsLinesAtLfAndCrLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A CR belongs to the line end only when an LF follows it directly: a\rb stays one line with
    // its CR. Blank lines come back as empty strings, and an empty file gives no lines, not one
    // empty line.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},       {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nlast", {"a", "last"}}, {"\n\nx\r\n\r\n", {"", "", "x", ""}},
        {"a\rb\r\n", {"a\rb"}},       {"", {}},
    };
    const std::string path = PathOf("lines.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        WriteBytes(path, c.bytes);
        CStdioFile file(path.c_str(), CFile::modeRead);
        file.SetEncoding(CStdioFile::raw);
        EXPECT_EQ(ReadLines(file), c.lines);
    }
}

TEST_F(FileTest, ReadStringJoinsLinesAcrossBufferRefills) {
    // Each line ends with its CR as the last byte of a power-of-two block, wherever the reader's
    // buffer boundary falls.
    const std::string path = PathOf("long.txt");
    // With 4095 letters the first CR is byte 4096 and its LF is byte 4097. A reader with a
    // 4096-byte buffer then sees the CR before it knows what follows, and must neither keep it in
    // the line nor take the LF for a second line end.
    for (size_t length : {4095u, 8191u, 16383u, 32767u, 65535u, 131071u}) {
        SCOPED_TRACE(length);
        const std::string longLine(length, 'a');
        WriteBytes(path, longLine + "\r\n" + longLine + "\r\nb");
        CStdioFile file(path.c_str(), CFile::modeRead);
        EXPECT_EQ(ReadLines(file), (std::vector<std::string>{longLine, longLine, "b"}));
    }
}

TEST_F(FileTest, TextIsGb18030OnDiskAndUtf8InMemory) {
    const std::string path = PathOf("gb.txt");
    {
        // The inner block destroys the writer and so commits the file before its bytes are read.
        CStdioFile file(path.c_str(), kCreate);
        file.WriteString("预算\n第二行");
    }
    // The two characters of the first line take two bytes each on disk, and the LF in memory has
    // become CR LF.
    EXPECT_EQ(ReadBytes(path), "\xD4\xA4\xCB\xE3\r\n\xB5\xDA\xB6\xFE\xD0\xD0");

    CStdioFile file(path.c_str(), CFile::modeRead);
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"预算", "第二行"}));
}

TEST_F(FileTest, WriteStringEndsLinesWithCrLfUnlessBinary) {
    struct Case {
        UINT type;
        const char* expected;
    };
    // Passing no type behaves like typeText. An existing CR LF stays as it is instead of becoming
    // CR CR LF, and only a bare LF gains a CR; typeBinary writes the text with its line ends
    // unchanged.
    const Case cases[] = {
        {CFile::typeText, "a\r\nb\r\n\r\nc"},
        {0, "a\r\nb\r\n\r\nc"},
        {CFile::typeBinary, "a\nb\r\n\nc"},
    };
    const std::string path = PathOf("out.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CStdioFile file(path.c_str(), kCreate | c.type);
        file.WriteString("a\nb\r\n\nc");
        file.Close();
        EXPECT_EQ(ReadBytes(path), c.expected);
    }
}

TEST_F(FileTest, BufferedReadsWritesAndSeeksShareOnePosition) {
    const std::string path = PathOf("mixed.txt");
    WriteBytes(path, "one\r\ntwo\r\nthree\r\n");
    CStdioFile file(path.c_str(), CFile::modeReadWrite);
    CString line;

    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "one");
    // A buffered reader may have taken in much more than one line, but the position reported is
    // that of the line just returned: three letters and CR LF make 5.
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Write("TWO", 3);
    EXPECT_EQ(file.GetPosition(), 8u);
    // The write ended at 8, just before the CR LF of the second line, so the rest of that line is
    // empty.
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "three");

    file.WriteString("four\n");
    // The first 17 bytes plus four letters and CR LF make 23; the LF given to WriteString counts
    // as two bytes.
    EXPECT_EQ(file.GetLength(), 23u);
    EXPECT_EQ(file.Seek(-6, CFile::current), 17u);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "four");
    EXPECT_FALSE(file.ReadString(line));

    file.SeekToBegin();
    char head[5] = {};
    // A plain Read takes its 5 bytes from the same position, so the ReadString after it goes on
    // with the second line.
    EXPECT_EQ(file.Read(head, 5), 5u);
    EXPECT_EQ(std::string(head, 5), "one\r\n");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "TWO");
    file.Close();
    EXPECT_EQ(ReadBytes(path), "one\r\nTWO\r\nthree\r\nfour\r\n");
}

std::string AsText(const std::vector<BYTE>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(MemFile, GrowsSeeksAndHandsItsBytesOver) {
    CMemFile file(16);
    file.Write("abc", 3);
    // Seeking past the end is allowed: 3 + 2 = 5. The file grows only with the next write, and the
    // gap is filled with zeros.
    EXPECT_EQ(file.Seek(2, CFile::current), 5u);
    file.Write("Z", 1);
    // The length 6 is given because the text holds zero bytes, at which a plain literal would end.
    EXPECT_EQ(AsText(file.Bytes()), std::string("abc\0\0Z", 6));

    const std::string large(5000, 'q');
    file.Write(large.data(), static_cast<UINT>(large.size()));
    EXPECT_EQ(file.GetLength(), 5006u);

    file.SeekToBegin();
    std::vector<char> buffer(6000);
    EXPECT_EQ(file.Read(buffer.data(), 6000), 5006u);
    EXPECT_EQ(std::string(buffer.data() + 6, 5000), large);
    EXPECT_EQ(file.Read(buffer.data(), 1), 0u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);

    file.SetLength(2);
    // Shortening pulls the position back from 5006 to the new end.
    EXPECT_EQ(file.GetPosition(), 2u);
    file.SetLength(4); // the new bytes are zeros
    EXPECT_EQ(AsText(file.Bytes()), std::string("ab\0\0", 4));
    file.SetLength(2);
    // Detach gives the bytes away and leaves the file empty at position 0.
    EXPECT_EQ(AsText(file.Detach()), "ab");
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST(MemFile, AttachCopiesTheBytes) {
    BYTE source[] = {'x', 'y', 'z'};
    CMemFile file;
    file.Attach(source, sizeof source);
    // Changing the source after Attach shows that the file holds its own copy, and the later write
    // shows the reverse: it does not reach the source.
    source[0] = '!';
    EXPECT_EQ(file.Seek(0, CFile::end), 3u);
    file.Write("w", 1);
    EXPECT_EQ(AsText(file.Bytes()), "xyzw");
    EXPECT_EQ(source[0], '!');
}

} // namespace
