// CArchive: the framework's binary archive over a file, in its persistent-object format. Scalars
// are little-endian; strings are a length prefix and GB18030 bytes (UTF-8 in memory); objects
// stored through pointers carry class tags and back-references, numbered per archive.
//
// Reading treats the bytes as hostile: every count and length is checked against the bytes that
// remain before anything is allocated, object references are checked for kind, class and cycles,
// and nesting is limited. Every failure is a CArchiveException (or the file's own exception).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Exception.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class CDocument;
class CFile;
class CObject;
struct CRuntimeClass;

class CArchiveException : public CException {
public:
    enum Cause {
        none,
        // With a detail: a stored value its reader refuses, said by the detail alone.
        genericException,
        readOnly,  // writing to an archive that is loading
        endOfFile, // the bytes end too early, or a count or length exceeds what remains
        writeOnly, // reading from an archive that is storing
        badIndex,  // an object reference that is unknown, of the wrong kind or a cycle
        badClass,  // an unknown class name, or a class other than the one expected
        badSchema, // a non-versionable class stored with another schema
    };

    explicit CArchiveException(int cause = none, const CString& archiveName = CString(),
                               const CString& detail = CString())
        : m_cause(cause), m_strFileName(archiveName), m_strDetail(detail) {}
    CString GetErrorMessage() const override;

    int m_cause;
    CString m_strFileName;
    CString m_strDetail; // what exactly was wrong, when known, in words the user reads
};

// Why a file could not be read, as the user is told, one text wherever it is said: a file that
// ends before what it holds does "文件不完整（存档意外结束）"; a stored value its reader refuses,
// its detail; other faults of the bytes "它的格式不对"; a file that could not be read at all, why
// ("路径不存在", "没有访问权限" ...).
CString GetReadCause(const CException& e);

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The file stays the caller's; it must outlive the archive. The buffer size has no effect on
    // the bytes; a large one saves calls to the file.
    CArchive(CFile* file, UINT mode, int bufferSize = 65536);
    // A storing archive that was not closed writes out its buffer, unless an exception is passing
    // (then the caller's file is abandoned anyway) or bNoFlushOnDelete was given. Call Close to
    // see write errors where they happen.
    ~CArchive() noexcept(false);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    bool IsBufferEmpty() const;
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes the buffer to the file. Loading: puts the file back at the archive's read
    // position.
    void Flush();
    // Flushes and detaches the file; the archive is unusable afterwards.
    void Close();
    // Detaches the file without writing the buffer.
    void Abort();

    // Raw blocks. Read returns fewer bytes at the end of the file; ReadExactly throws endOfFile.
    UINT Read(void* buffer, UINT count);
    void ReadExactly(void* buffer, size_t count) {
        // Most reads are small and lie in the buffer already.
        if (count == 0)
            return;
        if (count <= size_t(m_readEnd - m_readPos)) {
            std::memcpy(buffer, m_readPos, count);
            m_readPos += count;
            return;
        }
        ReadExactlySlow(buffer, count);
    }
    void Write(const void* buffer, UINT count) {
        // Most writes are small and fit the buffer.
        if (count == 0)
            return;
        if (count <= size_t(m_writeEnd - m_writePos)) {
            std::memcpy(m_writePos, buffer, count);
            m_writePos += count;
            return;
        }
        WriteSlow(buffer, count);
    }

    // Scalars: the host is little-endian, so a value's bytes are its archive bytes.
    CArchive& operator<<(BYTE value) { return PutScalar(value); }
    CArchive& operator<<(char value) { return PutScalar(value); }
    CArchive& operator<<(WORD value) { return PutScalar(value); }
    CArchive& operator<<(SHORT value) { return PutScalar(value); }
    CArchive& operator<<(int value) { return PutScalar(value); }      // also LONG and BOOL: 4 bytes
    CArchive& operator<<(unsigned value) { return PutScalar(value); } // DWORD and UINT: 4 bytes
    CArchive& operator<<(bool value) { return PutScalar(BYTE(value ? 1 : 0)); } // 1 byte, 0 or 1
    CArchive& operator<<(float value) { return PutScalar(value); }
    CArchive& operator<<(double value) { return PutScalar(value); }
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const char* text);
    CArchive& operator<<(const CObject* object) {
        WriteObject(object);
        return *this;
    }

    CArchive& operator>>(BYTE& value) { return GetScalar(value); }
    CArchive& operator>>(char& value) { return GetScalar(value); }
    CArchive& operator>>(WORD& value) { return GetScalar(value); }
    CArchive& operator>>(SHORT& value) { return GetScalar(value); }
    CArchive& operator>>(int& value) { return GetScalar(value); }
    CArchive& operator>>(unsigned& value) { return GetScalar(value); }
    CArchive& operator>>(bool& value) {
        BYTE byte = 0;
        GetScalar(byte);
        value = byte != 0;
        return *this;
    }
    CArchive& operator>>(float& value) { return GetScalar(value); }
    CArchive& operator>>(double& value) { return GetScalar(value); }
    CArchive& operator>>(CString& text);
    CArchive& operator>>(CObject*& object) {
        object = ReadObject(nullptr);
        return *this;
    }

    // Archive fields of `long` are 4 bytes, and `long` here is 64 bits (LONGLONG): say int or
    // LONG for a 4-byte field.
    CArchive& operator<<(long) = delete;
    CArchive& operator<<(unsigned long) = delete;
    CArchive& operator>>(long&) = delete;
    CArchive& operator>>(unsigned long&) = delete;

    // Element counts: 16 bits below 0xFFFF, else 0xFFFF and 32 bits. ReadCount fails with
    // endOfFile when the count exceeds the bytes that remain (every element takes at least one).
    void WriteCount(size_t count);
    DWORD ReadCount();

    // Object references with class information, numbered once per archive.
    void WriteObject(const CObject* object);
    // WriteObject for each of a run of objects in turn.
    void WriteObjects(const CObject* const* objects, size_t count);
    // Reads a reference; the object must be of `expected` or derived from it (nullptr accepts any
    // class). A new object belongs to the caller; a back-reference yields the object read earlier,
    // which someone else already holds, and *wasReference (when given) says which it was.
    CObject* ReadObject(const CRuntimeClass* expected, bool* wasReference = nullptr);
    // Reads a reference for an owner: a new object as read, and for a back-reference a copy of
    // the object read earlier, made from that object's own image, so that each object has one
    // owner. Null stays null. Copies are bounded (SetCopyLimits): beyond the bound the read fails
    // with badIndex.
    CObject* ReadOwnedObject(const CRuntimeClass* expected);

    // What copies of shared objects may add to one load: their images together at most
    // bytesPerFileByte times the bytes the archive had to read, and at most `objects` objects.
    // A file that names one object many times cannot make the reader build far more than the
    // file holds.
    struct CopyLimits {
        ULONGLONG bytesPerFileByte = 16;
        ULONGLONG objects = 1'000'000;
    };
    void SetCopyLimits(const CopyLimits& limits);
    // Whether the last completed ReadObject returned an object read earlier.
    bool LastObjectWasReference() const;

    // While an object read through ReadObject serializes itself: the schema the file holds for
    // its class. (UINT)-1 outside.
    UINT GetObjectSchema() const;
    void SetObjectSchema(UINT schema);

    // Loading: the bytes not yet read, buffered ones included.
    ULONGLONG GetRemainingBytes() const;
    // Loading: throws endOfFile unless count elements of bytesEach bytes can still follow. Call it
    // before allocating for any count a class reads itself.
    void RequireRemaining(ULONGLONG count, ULONGLONG bytesEach = 1) const {
        // What the buffer holds already needs no look further.
        ULONGLONG bytes = 0;
        if (m_readPos && !__builtin_mul_overflow(count, bytesEach, &bytes) &&
            bytes <= ULONGLONG(m_readEnd - m_readPos))
            return;
        RequireRemainingSlow(count, bytesEach);
    }

    // Throws a CArchiveException naming this archive's file; for classes that find their own
    // data inconsistent while loading (genericException, the detail saying what is wrong).
    [[noreturn]] void ThrowError(int cause, const CString& detail = CString()) const;

    // The document being loaded or saved, for classes that need it.
    CDocument* m_pDocument = nullptr;

private:
    struct State;

    template <class T> CArchive& PutScalar(T value) {
        if (sizeof value <= size_t(m_writeEnd - m_writePos)) {
            std::memcpy(m_writePos, &value, sizeof value);
            m_writePos += sizeof value;
            return *this;
        }
        WriteSlow(&value, sizeof value);
        return *this;
    }
    template <class T> CArchive& GetScalar(T& value) {
        if (sizeof value <= size_t(m_readEnd - m_readPos)) {
            std::memcpy(&value, m_readPos, sizeof value);
            m_readPos += sizeof value;
            return *this;
        }
        ReadExactlySlow(&value, sizeof value);
        return *this;
    }

    void ReadExactlySlow(void* buffer, size_t count);
    void RequireRemainingSlow(ULONGLONG count, ULONGLONG bytesEach) const;
    void WriteSlow(const void* buffer, UINT count);
    void RequireLoading() const;
    void RequireStoring() const;
    void FlushBuffer();
    void DetachBuffer();
    void WriteStringBytes(std::string_view bytes);
    ULONGLONG ReadStringLength(bool& wide);
    void WriteClass(const CRuntimeClass* runtimeClass);
    void WriteReferenceTag(DWORD number, bool isClass);
    const CRuntimeClass* ReadNewClass(UINT& schema);
    CObject* CopyOfLoaded(const CObject& object);

    // The buffer windows of the inline paths above. Loading: [m_readPos, m_readEnd) are the
    // buffered bytes not yet read; storing: [m_writePos, m_writeEnd) is the buffer's free room.
    // The other mode's window stays empty, and both are emptied when the file is detached, so
    // any misuse falls through to the checked paths.
    BYTE* m_readPos = nullptr;
    BYTE* m_readEnd = nullptr;
    BYTE* m_writePos = nullptr;
    BYTE* m_writeEnd = nullptr;
    CFile* m_pFile;
    UINT m_nMode;
    CString m_strFileName;
    std::unique_ptr<State> m_state;
};
