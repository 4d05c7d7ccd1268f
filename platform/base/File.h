// Files with the framework's interface. Every file opened for writing is written to a temporary
// file in the target's folder and renamed over the target when it is closed, so a failed write
// never destroys the previous file. A writer destroyed while an exception is in flight, aborted,
// or one of whose writes failed, leaves the target as it was. Writing through a symbolic link
// replaces the file the link names, unless the writer is opened with modeNoFollow. A writer holds
// a lock on its temporary file, so that what a killed write left beside a file is known as such
// and removed by the next write of that file.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exception.h"
#include "platform/base/Types.h"

#include <cstdlib>
#include <memory>
#include <vector>

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(int cause = none, int osError = 0, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    CString GetErrorMessage() const override;
    static int OsErrorToCause(int osError);
    [[noreturn]] static void ThrowOsError(int osError, const CString& fileName = CString());
    // Why the file could not be written, as the user is told ("磁盘已满", "文件夹 /a 不存在",
    // "没有写入文件夹 /a 的权限", "文件名超过 255 字节 ...").
    CString GetWriteCause() const;

    int m_cause;
    int m_lOsError;
    CString m_strFileName;
    // The folder that refused the write (a new file or a rename in it) when it was the folder, not
    // the file, that refused; empty otherwise.
    CString m_strRefusingFolder;
};

// Which file a path leads to and what it held at one moment: its device and inode, its length
// and the time it was last written. A file written again, or replaced by another file of the
// same name, has another stamp. No file: Exists() is false.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedSeconds = 0; // since 1970, UTC
    long modifiedNanoseconds = 0;

    bool Exists() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // A writer that replaces a symbolic link of the target's name instead of the file it
        // names, for files in folders that must never lead elsewhere.
        modeNoFollow = 0x100000,
        // A writer whose new file is the user's alone (read and write for the user only); a file
        // it replaces keeps its mode.
        modePrivate = 0x200000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens or throws CFileException.
    CFile(const char* path, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Returns FALSE and fills *error (when given) on failure.
    virtual BOOL Open(const char* path, UINT openFlags, CFileException* error = nullptr);
    // Commits a write (rename over the target); throws CFileException when that fails, and
    // discards the write when one of its writes failed before.
    virtual void Close();
    // Closes without committing a write; never throws.
    virtual void Abort();

    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();

    bool IsOpen() const { return m_fd >= 0; }
    // The stamp of the file read; for a writer, after Close committed it, of the file written.
    FileStamp GetStamp() const;
    CString GetFilePath() const { return m_strPath; }
    CString GetFileName() const;
    UINT GetOpenFlags() const { return m_openFlags; }

    static void Remove(const char* path);
    // Fails (accessDenied) when newPath exists, as the framework's rename did.
    static void Rename(const char* oldPath, const char* newPath);
    // True for an existing entry that is not a folder.
    static bool Exists(const char* path);
    // The stamp of the file the path leads to (following links).
    static FileStamp GetStamp(const char* path);
    // Removes the temporary files that writes of path killed midway left beside it: hidden
    // files of the writer's naming, of this user, that no living writer holds.
    static void RemoveAbandonedWrites(const char* path);
    struct AbandonedWrite {
        CString path;   // the temporary file
        CString target; // the file it was to replace
    };
    // The temporary files that killed writes left in the folder, as RemoveAbandonedWrites knows
    // them, whose target's name is whole in theirs.
    static std::vector<AbandonedWrite> FindAbandonedWrites(const char* folder);

protected:
    bool IsWriter() const { return !m_strTempPath.IsEmpty(); }
    // Throws unless the file is open for writing.
    void CheckWritable() const;
    // For destructors: commits like Close(), or discards like Abort() when an exception thrown
    // after the open is unwinding the stack. Each class with its own Close calls it from its own
    // destructor, so that its Close is the one that runs.
    void CloseOnDestroy() noexcept;

    int m_fd = -1;
    UINT m_openFlags = 0;
    CString m_strPath;       // the target
    CString m_strTempPath;   // the file written, for a writer; renamed over the target on Close
    CString m_strCommitPath; // what a writer replaces: the target, or the file it links to
    int m_uncaughtAtOpen = 0;
    int m_writeError = 0; // the first failed write of a writer: Close then keeps the target
    FileStamp m_written;  // what the last write committed
};

// Text lines over a file. Lines end with LF or CR LF (the end is not part of the text). Text is
// GB18030 in the file and UTF-8 in memory unless the encoding is set to raw. Unless the file is
// opened with typeBinary, a line break written is CR LF, as on the system the files come from.
class CStdioFile : public CFile {
public:
    enum Encoding { gb18030, raw };

    CStdioFile() = default;
    CStdioFile(const char* path, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(const char* path, UINT openFlags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG length) override;
    void Flush() override;

    void SetEncoding(Encoding encoding) { m_encoding = encoding; }

    // Reads the next line without its end; FALSE at the end of the file.
    BOOL ReadString(CString& line);
    // Writes text; each "\n" becomes CR LF in text mode.
    void WriteString(const char* text);

private:
    bool FillBuffer();
    void FlushWriteBuffer();
    void DropReadAhead();
    size_t Unread() const { return m_readBuffer.size() - m_readPos; }

    Encoding m_encoding = gb18030;
    std::vector<char> m_readBuffer;
    size_t m_readPos = 0;
    std::string m_writeBuffer;
};

// A file in memory. Reads past the end return fewer bytes; writes grow the buffer. The buffer
// grows geometrically (to twice its room, and by growBytes at least), so writing n bytes in
// small pieces costs O(n); large buffers are moved by the allocator, not copied.
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024);
    CMemFile(const BYTE* data, UINT size);
    ~CMemFile() override;

    BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
    void Close() override;
    void Abort() override { Close(); }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_size; }
    void SetLength(ULONGLONG length) override;
    void Flush() override {}

    // Attach copies the bytes; Detach hands a copy over and empties the file.
    void Attach(const BYTE* data, UINT size);
    std::vector<BYTE> Detach();
    const BYTE* GetData() const { return m_data.get(); }
    // A copy of the file's bytes.
    std::vector<BYTE> Bytes() const { return {GetData(), GetData() + m_size}; }

private:
    // Makes room for `size` bytes; the bytes beyond the old length are not set.
    void Reserve(ULONGLONG size);

    struct FreeBlock {
        void operator()(BYTE* block) const { std::free(block); }
    };
    // A block from malloc, so that growing a large one remaps its pages instead of copying them.
    std::unique_ptr<BYTE, FreeBlock> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_growBytes;
    ULONGLONG m_position = 0;
};
