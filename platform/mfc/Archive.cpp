#include "platform/mfc/Archive.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/base/Utf16.h"
#include "platform/mfc/Object.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "scalars are copied as they lie: the archive format is little-endian");

namespace {

// Tags of object references.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigTag = 0x7FFF; // a 32-bit tag follows
constexpr DWORD kBigClassTag = 0x80000000;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

// String length prefixes.
constexpr BYTE kLongStringByte = 0xFF;
constexpr WORD kWideStringMarker = 0xFFFE;
constexpr WORD kLongerStringWord = 0xFFFF;
constexpr WORD kLongCountWord = 0xFFFF;
constexpr DWORD kLongestLength = 0xFFFFFFFE; // 0xFFFFFFFF announced a 64-bit length

// Deep enough for every real document, shallow enough for the stack under sanitizers.
constexpr int kMaxNesting = 256;

constexpr UINT kNoSchema = UINT(-1);

// Unpaired surrogates become U+FFFD, as everywhere text is converted.
std::string Utf16LeToUtf8(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(BYTE(bytes[2 * i]) | (BYTE(bytes[2 * i + 1]) << 8));
    return Utf16ToUtf8(units);
}

// Class names come from the file: keep what a message can show.
CString Printable(std::string_view name) {
    std::string text;
    for (char c : name.substr(0, 64))
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    return CString(std::move(text));
}

// Storing: the numbers of the classes and objects written so far. Open addressing over a
// power-of-two table, so that the lookup for every object written is one probe run in one block
// instead of a node allocation per object. Numbers start at 1; 0 marks a free slot.
class StoredNumbers {
public:
    // Where a key that is not present would go; valid for the next Insert of that key.
    struct Hint {
        size_t slot = 0;
        size_t generation = 0;
    };

    // The key's number, or 0 with *hint set for inserting the key.
    DWORD Find(const void* key, Hint* hint = nullptr) const {
        if (m_slots.empty())
            return 0;
        for (size_t i = Home(key);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.number != 0 && slot.key != key)
                continue;
            if (hint)
                *hint = {i, m_generation};
            return slot.number;
        }
    }

    // Starts loading the key's first slot into the cache, for a Find shortly after.
    void Prefetch(const void* key) const {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(key)]);
    }

    // The key must not be present yet. A hint from Find saves probing again: the table is the
    // same as long as it has not grown, and the hinted free slot is still where the key goes
    // unless another insert took it.
    void Insert(const void* key, DWORD number, const Hint* hint = nullptr) {
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        ++m_count;
        if (hint && hint->generation == m_generation && m_slots[hint->slot].number == 0) {
            m_slots[hint->slot] = {key, number};
            return;
        }
        Place(key, number);
    }

private:
    struct Slot {
        const void* key = nullptr;
        DWORD number = 0;
    };

    size_t Home(const void* key) const {
        // Fibonacci hashing of the address; the low bits are alignment and carry nothing.
        const auto bits = uint64_t(reinterpret_cast<uintptr_t>(key) >> 3);
        return size_t((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    void Place(const void* key, DWORD number) {
        size_t i = Home(key);
        while (m_slots[i].number != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = {key, number};
    }

    void Grow() {
        std::vector<Slot> old = std::exchange(m_slots, {});
        const size_t size = old.empty() ? 64 : 2 * old.size();
        m_slots.resize(size);
        m_mask = size - 1;
        m_shift = 64 - std::countr_zero(size);
        ++m_generation;
        for (const Slot& slot : old) {
            if (slot.number != 0)
                Place(slot.key, slot.number);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_generation = 0;
};

} // namespace

struct CArchive::State {
    // Left uninitialised: only bytes read from the file or written by the archive are looked at.
    struct Buffer {
        std::unique_ptr<BYTE[]> bytes;
        size_t length = 0;
        BYTE* data() const { return bytes.get(); }
        size_t size() const { return length; }
    } buffer;
    int uncaughtAtStart = 0;
    // Loading: bytes of the file not yet taken into the buffer. Known from the start, so that
    // bounding counts by the bytes that remain costs no file calls.
    ULONGLONG fileRemaining = 0;

    // Storing: classes and objects written so far and their numbers.
    StoredNumbers stored;
    DWORD storeCount = 1;
    ULONGLONG objectsStored = 0;
    std::string gbText; // storing: the GB18030 form of the string being written

    // Loading: what each number stands for; number 0 is the null reference.
    enum class Kind { null, cls, object, objectInProgress };
    struct Loaded {
        Kind kind;
        const CRuntimeClass* cls;
        CObject* object;
        UINT schema; // for classes: the schema the file holds
    };
    std::vector<Loaded> loaded{{Kind::null, nullptr, nullptr, 0}};
    // Loading: what copies of shared objects may still add. The archive that reads a copy's image
    // draws on the allowance of the archive the copy is made for.
    struct CopyAllowance {
        ULONGLONG bytes = 0;
        ULONGLONG objects = 0;
    };
    ULONGLONG bytesAtStart = 0;
    CopyAllowance ownAllowance;
    CopyAllowance* allowance = &ownAllowance;
    int nesting = 0;
    UINT objectSchema = kNoSchema;
    bool lastWasReference = false;
};

CString CArchiveException::GetErrorMessage() const {
    static const char* const kMessages[] = {
        "没有存档错误",
        "存档错误",
        "试图写入为读取而打开的存档",
        "存档意外结束",
        "试图读取为写入而打开的存档",
        "存档中的对象引用无效",
        "存档中有未知或意外的类",
        "存档中的类以另一版本存储",
    };
    // The cause comes first: the kind of fault, then what exactly was wrong; a fault of no kind
    // of its own (a stored value its reader refuses) is said by its detail alone.
    CString text = (m_cause >= 0 && m_cause <= badSchema) ? kMessages[m_cause] : kMessages[1];
    if (m_cause == genericException && !m_strDetail.IsEmpty())
        text = m_strDetail;
    else if (!m_strDetail.IsEmpty())
        text += ": " + m_strDetail;
    if (!m_strFileName.IsEmpty())
        text += " (" + m_strFileName + ")";
    return text;
}

CString GetReadCause(const CException& e) {
    constexpr const char* kCutShort = "文件不完整（存档意外结束）";
    if (const auto* archive = dynamic_cast<const CArchiveException*>(&e)) {
        if (archive->m_cause == CArchiveException::endOfFile)
            return kCutShort;
        if (archive->m_cause == CArchiveException::genericException &&
            !archive->m_strDetail.IsEmpty())
            return archive->m_strDetail;
        return "它的格式不对";
    }
    if (const auto* file = dynamic_cast<const CFileException*>(&e)) {
        switch (file->m_cause) {
        case CFileException::endOfFile:
            return kCutShort;
        case CFileException::fileNotFound:
        case CFileException::badPath:
            return "路径不存在";
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
            return "没有访问权限";
        default:
            return "读取时出错";
        }
    }
    return e.GetErrorMessage();
}

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode), m_state(std::make_unique<State>()) {
    if (!file)
        ThrowError(CArchiveException::genericException, "没有给存档的文件");
    m_strFileName = file->GetFilePath();
    State::Buffer& buffer = m_state->buffer;
    buffer.length = size_t(std::max(bufferSize, 512));
    buffer.bytes = std::make_unique_for_overwrite<BYTE[]>(buffer.length);
    m_state->uncaughtAtStart = std::uncaught_exceptions();
    if (IsLoading()) {
        ULONGLONG length = file->GetLength();
        ULONGLONG position = file->GetPosition();
        m_state->fileRemaining = length > position ? length - position : 0;
        m_state->bytesAtStart = m_state->fileRemaining;
        SetCopyLimits({});
        m_readPos = m_readEnd = buffer.data();
    } else {
        m_writePos = buffer.data();
        m_writeEnd = buffer.data() + buffer.size();
    }
}

CArchive::~CArchive() noexcept(false) {
    if (!m_pFile || IsLoading() || (m_nMode & bNoFlushOnDelete))
        return;
    if (std::uncaught_exceptions() > m_state->uncaughtAtStart)
        return;
    FlushBuffer();
}

void CArchive::ThrowError(int cause, const CString& detail) const {
    throw CArchiveException(cause, m_strFileName, detail);
}

void CArchive::RequireLoading() const {
    if (!m_pFile)
        ThrowError(CArchiveException::genericException, "存档已关闭");
    if (!IsLoading())
        ThrowError(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const {
    if (!m_pFile)
        ThrowError(CArchiveException::genericException, "存档已关闭");
    if (!IsStoring())
        ThrowError(CArchiveException::readOnly);
}

bool CArchive::IsBufferEmpty() const {
    if (IsLoading())
        return m_readPos == m_readEnd;
    return m_writePos == nullptr || m_writePos == m_state->buffer.data();
}

void CArchive::FlushBuffer() {
    BYTE* start = m_state->buffer.data();
    if (!m_writePos || m_writePos == start)
        return;
    UINT count = UINT(m_writePos - start);
    m_writePos = start;
    m_pFile->Write(start, count);
}

void CArchive::DetachBuffer() {
    m_pFile = nullptr;
    m_readPos = m_readEnd = m_writePos = m_writeEnd = nullptr;
}

void CArchive::Flush() {
    if (!m_pFile)
        return;
    if (IsStoring()) {
        FlushBuffer();
        return;
    }
    if (m_readEnd > m_readPos) {
        const size_t unread = size_t(m_readEnd - m_readPos);
        m_pFile->Seek(-LONGLONG(unread), CFile::current);
        m_state->fileRemaining += unread;
    }
    m_readPos = m_readEnd = m_state->buffer.data();
}

void CArchive::Close() {
    Flush();
    DetachBuffer();
}

void CArchive::Abort() {
    DetachBuffer();
}

UINT CArchive::Read(void* buffer, UINT count) {
    RequireLoading();
    State& s = *m_state;
    auto* dest = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_readPos < m_readEnd) {
            size_t n = std::min(size_t(count - done), size_t(m_readEnd - m_readPos));
            std::memcpy(dest + done, m_readPos, n);
            m_readPos += n;
            done += UINT(n);
            continue;
        }
        UINT wanted = count - done;
        if (wanted >= s.buffer.size()) {
            // Large blocks go straight from the file.
            UINT got = m_pFile->Read(dest + done, wanted);
            if (got == 0)
                break;
            done += got;
            s.fileRemaining -= std::min<ULONGLONG>(got, s.fileRemaining);
            continue;
        }
        UINT got = m_pFile->Read(s.buffer.data(), UINT(s.buffer.size()));
        m_readPos = s.buffer.data();
        m_readEnd = m_readPos + got;
        s.fileRemaining -= std::min<ULONGLONG>(got, s.fileRemaining);
        if (got == 0)
            break;
    }
    return done;
}

void CArchive::ReadExactlySlow(void* buffer, size_t count) {
    auto* dest = static_cast<BYTE*>(buffer);
    while (count > 0) {
        UINT chunk = UINT(std::min<size_t>(count, 0x40000000));
        if (Read(dest, chunk) != chunk)
            ThrowError(CArchiveException::endOfFile);
        dest += chunk;
        count -= chunk;
    }
}

void CArchive::WriteSlow(const void* buffer, UINT count) {
    RequireStoring();
    BYTE* start = m_state->buffer.data();
    const size_t size = m_state->buffer.size();
    auto* src = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        if (m_writePos == m_writeEnd)
            FlushBuffer();
        if (m_writePos == start && count >= size) {
            m_pFile->Write(src, count);
            return;
        }
        size_t n = std::min(size_t(count), size_t(m_writeEnd - m_writePos));
        std::memcpy(m_writePos, src, n);
        m_writePos += n;
        src += n;
        count -= UINT(n);
    }
}

ULONGLONG CArchive::GetRemainingBytes() const {
    RequireLoading();
    return ULONGLONG(m_readEnd - m_readPos) + m_state->fileRemaining;
}

void CArchive::RequireRemainingSlow(ULONGLONG count, ULONGLONG bytesEach) const {
    if (bytesEach != 0 && count > GetRemainingBytes() / bytesEach)
        ThrowError(CArchiveException::endOfFile, "数目或长度超出了剩余的字节");
}

// Strings: the prefix counts the GB18030 bytes that follow.

void CArchive::WriteStringBytes(std::string_view bytes) {
    const size_t length = bytes.size();
    if (length < kLongStringByte) {
        *this << BYTE(length);
    } else if (length < kWideStringMarker) {
        *this << kLongStringByte << WORD(length);
    } else if (length <= kLongestLength) {
        *this << kLongStringByte << kLongerStringWord << DWORD(length);
    } else {
        ThrowError(CArchiveException::genericException, "文本太长，存档写不下");
    }
    Write(bytes.data(), UINT(length));
}

CArchive& CArchive::operator<<(const CString& text) {
    if (text.IsEmpty()) // most optional texts are
        return *this << BYTE(0);
    std::string& bytes = m_state->gbText;
    gb::FromUtf8(text.view(), bytes);
    WriteStringBytes(bytes);
    return *this;
}

CArchive& CArchive::operator<<(const char* text) {
    std::string& bytes = m_state->gbText;
    gb::FromUtf8(text ? std::string_view(text) : std::string_view(), bytes);
    WriteStringBytes(bytes);
    return *this;
}

// Returns the number of characters; wide strings (written by a Unicode build of the framework)
// carry a marker and count 2-byte characters.
ULONGLONG CArchive::ReadStringLength(bool& wide) {
    wide = false;
    BYTE shortLength = 0;
    *this >> shortLength;
    if (shortLength < kLongStringByte)
        return shortLength;
    WORD length = 0;
    *this >> length;
    if (length == kWideStringMarker) {
        wide = true;
        *this >> shortLength;
        if (shortLength < kLongStringByte)
            return shortLength;
        *this >> length;
    }
    if (length != kLongerStringWord)
        return length;
    DWORD longLength = 0;
    *this >> longLength;
    return longLength;
}

CArchive& CArchive::operator>>(CString& text) {
    bool wide = false;
    ULONGLONG length = 0;
    if (m_readPos < m_readEnd && *m_readPos < kLongStringByte)
        length = *m_readPos++; // the one-byte prefix of nearly every text
    else
        length = ReadStringLength(wide);
    if (length == 0) {
        text.Empty();
        return *this;
    }
    if (!wide && length <= ULONGLONG(m_readEnd - m_readPos)) {
        // The usual case: the whole text lies in the buffer and converts from there.
        gb::ToUtf8(std::string_view(reinterpret_cast<const char*>(m_readPos), size_t(length)),
                   text.str());
        m_readPos += length;
        return *this;
    }
    RequireRemaining(length, wide ? 2 : 1);
    std::string bytes(size_t(length * (wide ? 2 : 1)), '\0');
    ReadExactly(bytes.data(), bytes.size());
    text = CString(wide ? Utf16LeToUtf8(bytes) : gb::ToUtf8(bytes));
    return *this;
}

void CArchive::WriteCount(size_t count) {
    if (count < kLongCountWord) {
        *this << WORD(count);
        return;
    }
    if (count > kLongestLength)
        ThrowError(CArchiveException::genericException, "数目太大，存档写不下");
    *this << kLongCountWord << DWORD(count);
}

DWORD CArchive::ReadCount() {
    WORD shortCount = 0;
    *this >> shortCount;
    DWORD count = shortCount;
    if (shortCount == kLongCountWord)
        *this >> count;
    RequireRemaining(count);
    return count;
}

// Objects. Classes and objects share one numbering that starts at 1; a class takes its number
// when first written, then each new object the next one.

void CArchive::WriteReferenceTag(DWORD number, bool isClass) {
    if (number < kBigTag) {
        *this << WORD(isClass ? (kClassTag | number) : number);
        return;
    }
    *this << kBigTag << DWORD(isClass ? (kBigClassTag | number) : number);
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    if (!runtimeClass->IsSerializable())
        ThrowError(CArchiveException::badClass,
                   CString("类“") + runtimeClass->m_lpszClassName + "”不能存入存档");
    State& s = *m_state;
    if (DWORD number = s.stored.Find(runtimeClass)) {
        WriteReferenceTag(number, true);
        return;
    }
    if (s.storeCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, "对象太多");
    const size_t nameLength = std::strlen(runtimeClass->m_lpszClassName);
    *this << kNewClassTag << WORD(runtimeClass->m_wSchema & 0xFFFF) << WORD(nameLength);
    Write(runtimeClass->m_lpszClassName, UINT(nameLength));
    s.stored.Insert(runtimeClass, s.storeCount++);
}

void CArchive::WriteObject(const CObject* object) {
    RequireStoring();
    State& s = *m_state;
    if (!object) {
        *this << kNullTag;
        return;
    }
    StoredNumbers::Hint hint;
    if (DWORD number = s.stored.Find(object, &hint)) {
        WriteReferenceTag(number, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    if (s.storeCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, "对象太多");
    s.stored.Insert(object, s.storeCount++, &hint);
    ++s.objectsStored;
    // Storing does not change the object; Serialize is one function for both directions.
    const_cast<CObject*>(object)->Serialize(*this);
}

void CArchive::WriteObjects(const CObject* const* objects, size_t count) {
    // The lookup of each object is a cache miss in a large table; asking for the slots of the
    // objects a few places ahead overlaps those misses with the writing of the objects between.
    constexpr size_t kAhead = 4;
    const StoredNumbers& stored = m_state->stored;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            stored.Prefetch(objects[i + kAhead]);
        WriteObject(objects[i]);
    }
}

const CRuntimeClass* CArchive::ReadNewClass(UINT& schema) {
    WORD fileSchema = 0;
    WORD nameLength = 0;
    *this >> fileSchema >> nameLength;
    RequireRemaining(nameLength);
    std::string name(nameLength, '\0');
    ReadExactly(name.data(), name.size());

    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    if (!runtimeClass || !runtimeClass->IsSerializable() || !runtimeClass->m_pfnCreateObject)
        ThrowError(CArchiveException::badClass, "不认识的类“" + Printable(name) + "”");
    const bool versionable = (runtimeClass->m_wSchema & VERSIONABLE_SCHEMA) != 0;
    const UINT ownSchema = runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA;
    if (!versionable && ownSchema != fileSchema)
        ThrowError(CArchiveException::badSchema, "类“" + Printable(name) + "”");
    schema = versionable ? fileSchema : ownSchema;
    return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, bool* wasReference) {
    RequireLoading();
    State& s = *m_state;
    if (s.nesting >= kMaxNesting)
        ThrowError(CArchiveException::badIndex, "对象嵌套太深");

    WORD tag = 0;
    *this >> tag;
    DWORD bigTag = 0;
    if (tag == kBigTag)
        *this >> bigTag;
    else
        bigTag = (DWORD(tag & kClassTag) << 16) | (tag & ~kClassTag);

    const CRuntimeClass* runtimeClass = nullptr;
    UINT schema = 0;
    if (tag == kNewClassTag) {
        runtimeClass = ReadNewClass(schema);
        if (s.loaded.size() >= kMaxMapCount)
            ThrowError(CArchiveException::badIndex, "对象太多");
        s.loaded.push_back({State::Kind::cls, runtimeClass, nullptr, schema});
    } else if (bigTag & kBigClassTag) {
        DWORD number = bigTag & ~kBigClassTag;
        if (number >= s.loaded.size() || s.loaded[number].kind != State::Kind::cls)
            ThrowError(CArchiveException::badIndex, "类标记指向的不是类");
        runtimeClass = s.loaded[number].cls;
        schema = s.loaded[number].schema;
    } else {
        // A reference to an object read before, or null.
        if (bigTag >= s.loaded.size())
            ThrowError(CArchiveException::badIndex, "引用了未读到的对象");
        const State::Loaded& entry = s.loaded[bigTag];
        if (entry.kind == State::Kind::cls)
            ThrowError(CArchiveException::badIndex, "对象标记指向的是类");
        if (entry.kind == State::Kind::objectInProgress)
            ThrowError(CArchiveException::badIndex, "对象引用了自身");
        if (entry.object && !entry.object->IsKindOf(expected))
            ThrowError(CArchiveException::badClass,
                       CString("意外的类“") + entry.object->GetRuntimeClass()->m_lpszClassName +
                           "”");
        s.lastWasReference = entry.object != nullptr;
        if (wasReference)
            *wasReference = s.lastWasReference;
        return entry.object;
    }

    if (!runtimeClass->IsDerivedFrom(expected))
        ThrowError(CArchiveException::badClass,
                   CString("意外的类“") + runtimeClass->m_lpszClassName + "”");
    if (s.loaded.size() >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, "对象太多");

    CObject* object = runtimeClass->CreateObject();
    const size_t number = s.loaded.size();
    s.loaded.push_back({State::Kind::objectInProgress, runtimeClass, object, schema});
    const UINT outerSchema = s.objectSchema;
    s.objectSchema = schema;
    ++s.nesting;
    try {
        object->Serialize(*this);
    } catch (...) {
        // Whatever was read inside the object is gone with it: forget those numbers too, so
        // nothing refers to freed objects.
        --s.nesting;
        s.objectSchema = outerSchema;
        s.loaded.resize(number);
        delete object;
        throw;
    }
    --s.nesting;
    s.objectSchema = outerSchema;
    s.loaded[number].kind = State::Kind::object;
    s.lastWasReference = false;
    if (wasReference)
        *wasReference = false;
    return object;
}

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* expected) {
    bool wasReference = false;
    CObject* object = ReadObject(expected, &wasReference);
    return wasReference ? CopyOfLoaded(*object) : object;
}

void CArchive::SetCopyLimits(const CopyLimits& limits) {
    State& s = *m_state;
    ULONGLONG bytes = 0;
    if (__builtin_mul_overflow(s.bytesAtStart, limits.bytesPerFileByte, &bytes))
        bytes = ~ULONGLONG(0);
    s.ownAllowance = {bytes, limits.objects};
}

// The copy is the object's image read back, so it equals what a reader of a file holding the
// object twice in full would build. The image is written first: its size and object count are
// charged before anything of the copy is created.
CObject* CArchive::CopyOfLoaded(const CObject& object) {
    State& s = *m_state;
    constexpr int kCopyBufferSize = 4096;
    CMemFile image;
    ULONGLONG objects = 0;
    {
        CArchive out(&image, store, kCopyBufferSize);
        out.m_pDocument = m_pDocument;
        out.WriteObject(&object);
        out.Close();
        objects = out.m_state->objectsStored;
    }
    State::CopyAllowance& allowance = *s.allowance;
    if (image.GetLength() > allowance.bytes || objects > allowance.objects)
        ThrowError(CArchiveException::badIndex, "共享对象的副本超出了文件大小允许的范围");
    allowance.bytes -= image.GetLength();
    allowance.objects -= objects;

    image.SeekToBegin();
    CArchive in(&image, load, kCopyBufferSize);
    in.m_pDocument = m_pDocument;
    in.m_strFileName = m_strFileName;
    in.m_state->allowance = s.allowance;
    // The copy sits as deep as the reference it replaces.
    in.m_state->nesting = s.nesting;
    return in.ReadObject(object.GetRuntimeClass());
}

bool CArchive::LastObjectWasReference() const {
    return m_state->lastWasReference;
}

UINT CArchive::GetObjectSchema() const {
    return m_state->objectSchema;
}

void CArchive::SetObjectSchema(UINT schema) {
    m_state->objectSchema = schema;
}
