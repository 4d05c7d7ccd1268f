#include "platform/mfc/Archive.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/mfc/Object.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <string>
#include <unordered_map>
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

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Unpaired surrogates become U+FFFD, as everywhere text is converted.
std::string Utf16LeToUtf8(const std::string& bytes) {
    auto unit = [&](size_t i) {
        return char16_t(BYTE(bytes[2 * i]) | (BYTE(bytes[2 * i + 1]) << 8));
    };
    const size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (size_t i = 0; i < units; ++i) {
        char16_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) < 0xE000) {
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Class names come from the file: keep what a message can show.
CString Printable(std::string_view name) {
    std::string text;
    for (char c : name.substr(0, 64))
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    return CString(std::move(text));
}

} // namespace

struct CArchive::State {
    std::vector<BYTE> buffer;
    size_t pos = 0; // loading: next unread byte; storing: bytes waiting
    size_t end = 0; // loading: end of the bytes read into the buffer
    int uncaughtAtStart = 0;
    // Loading: bytes of the file not yet taken into the buffer. Known from the start, so that
    // bounding counts by the bytes that remain costs no file calls.
    ULONGLONG fileRemaining = 0;

    // Storing: classes and objects written so far and their numbers.
    std::unordered_map<const void*, DWORD> stored;
    DWORD storeCount = 1;

    // Loading: what each number stands for; number 0 is the null reference.
    enum class Kind { null, cls, object, objectInProgress };
    struct Loaded {
        Kind kind;
        const CRuntimeClass* cls;
        CObject* object;
        UINT schema; // for classes: the schema the file holds
    };
    std::vector<Loaded> loaded{{Kind::null, nullptr, nullptr, 0}};
    int nesting = 0;
    UINT objectSchema = kNoSchema;
    bool lastWasReference = false;
};

CString CArchiveException::GetErrorMessage() const {
    static const char* const kMessages[] = {
        "no archive error",
        "archive error",
        "tried to write to an archive opened for loading",
        "unexpected end of the archive",
        "tried to read from an archive opened for storing",
        "invalid object reference in the archive",
        "unknown or unexpected class in the archive",
        "class stored in the archive with another schema",
    };
    CString text = (m_cause >= 0 && m_cause <= badSchema) ? kMessages[m_cause] : kMessages[1];
    if (!m_strDetail.IsEmpty())
        text += ": " + m_strDetail;
    if (!m_strFileName.IsEmpty())
        text += " (" + m_strFileName + ")";
    return text;
}

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode), m_state(std::make_unique<State>()) {
    if (!file)
        ThrowError(CArchiveException::genericException, "no file");
    m_strFileName = file->GetFilePath();
    m_state->buffer.resize(size_t(std::max(bufferSize, 512)));
    m_state->uncaughtAtStart = std::uncaught_exceptions();
    if (IsLoading()) {
        ULONGLONG length = file->GetLength();
        ULONGLONG position = file->GetPosition();
        m_state->fileRemaining = length > position ? length - position : 0;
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
        ThrowError(CArchiveException::genericException, "archive closed");
    if (!IsLoading())
        ThrowError(CArchiveException::writeOnly);
}

void CArchive::RequireStoring() const {
    if (!m_pFile)
        ThrowError(CArchiveException::genericException, "archive closed");
    if (!IsStoring())
        ThrowError(CArchiveException::readOnly);
}

bool CArchive::IsBufferEmpty() const {
    return m_state->pos == (IsLoading() ? m_state->end : 0);
}

void CArchive::FlushBuffer() {
    State& s = *m_state;
    if (s.pos == 0)
        return;
    UINT count = UINT(s.pos);
    s.pos = 0;
    m_pFile->Write(s.buffer.data(), count);
}

void CArchive::Flush() {
    if (!m_pFile)
        return;
    if (IsStoring()) {
        FlushBuffer();
        return;
    }
    State& s = *m_state;
    if (s.end > s.pos) {
        m_pFile->Seek(-LONGLONG(s.end - s.pos), CFile::current);
        s.fileRemaining += s.end - s.pos;
    }
    s.pos = s.end = 0;
}

void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
}

UINT CArchive::Read(void* buffer, UINT count) {
    RequireLoading();
    State& s = *m_state;
    auto* dest = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (s.pos < s.end) {
            size_t n = std::min(size_t(count - done), s.end - s.pos);
            std::memcpy(dest + done, s.buffer.data() + s.pos, n);
            s.pos += n;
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
        s.pos = 0;
        s.end = m_pFile->Read(s.buffer.data(), UINT(s.buffer.size()));
        s.fileRemaining -= std::min<ULONGLONG>(s.end, s.fileRemaining);
        if (s.end == 0)
            break;
    }
    return done;
}

void CArchive::ReadExactly(void* buffer, size_t count) {
    // Most reads are small and lie in the buffer already.
    if (count == 0)
        return;
    State& s = *m_state;
    if (m_pFile && IsLoading() && s.end - s.pos >= count) {
        std::memcpy(buffer, s.buffer.data() + s.pos, count);
        s.pos += count;
        return;
    }
    auto* dest = static_cast<BYTE*>(buffer);
    while (count > 0) {
        UINT chunk = UINT(std::min<size_t>(count, 0x40000000));
        if (Read(dest, chunk) != chunk)
            ThrowError(CArchiveException::endOfFile);
        dest += chunk;
        count -= chunk;
    }
}

void CArchive::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    State& s = *m_state;
    // Most writes are small and fit the buffer.
    if (m_pFile && IsStoring() && s.buffer.size() - s.pos >= count) {
        std::memcpy(s.buffer.data() + s.pos, buffer, count);
        s.pos += count;
        return;
    }
    RequireStoring();
    auto* src = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        if (s.pos == s.buffer.size())
            FlushBuffer();
        if (s.pos == 0 && count >= s.buffer.size()) {
            m_pFile->Write(src, count);
            return;
        }
        size_t n = std::min(size_t(count), s.buffer.size() - s.pos);
        std::memcpy(s.buffer.data() + s.pos, src, n);
        s.pos += n;
        src += n;
        count -= UINT(n);
    }
}

ULONGLONG CArchive::GetRemainingBytes() const {
    RequireLoading();
    const State& s = *m_state;
    return (s.end - s.pos) + s.fileRemaining;
}

void CArchive::RequireRemaining(ULONGLONG count, ULONGLONG bytesEach) const {
    if (bytesEach != 0 && count > GetRemainingBytes() / bytesEach)
        ThrowError(CArchiveException::endOfFile, "count or length beyond the end");
}

// Scalars. The host is little-endian, so a value's bytes are its archive bytes.

CArchive& CArchive::operator<<(BYTE value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(char value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(WORD value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(SHORT value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(int value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(unsigned value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(bool value) {
    return *this << BYTE(value ? 1 : 0);
}
CArchive& CArchive::operator<<(float value) {
    Write(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator<<(double value) {
    Write(&value, sizeof value);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(char& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(WORD& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(SHORT& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(int& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(unsigned& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(bool& value) {
    BYTE byte = 0;
    *this >> byte;
    value = byte != 0;
    return *this;
}
CArchive& CArchive::operator>>(float& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}
CArchive& CArchive::operator>>(double& value) {
    ReadExactly(&value, sizeof value);
    return *this;
}

// Strings: the prefix counts the GB18030 bytes that follow.

void CArchive::WriteStringBytes(const std::string& bytes) {
    const size_t length = bytes.size();
    if (length < kLongStringByte) {
        *this << BYTE(length);
    } else if (length < kWideStringMarker) {
        *this << kLongStringByte << WORD(length);
    } else if (length <= kLongestLength) {
        *this << kLongStringByte << kLongerStringWord << DWORD(length);
    } else {
        ThrowError(CArchiveException::genericException, "string too long for the archive");
    }
    Write(bytes.data(), UINT(length));
}

CArchive& CArchive::operator<<(const CString& text) {
    WriteStringBytes(gb::FromUtf8(text.view()));
    return *this;
}

CArchive& CArchive::operator<<(const char* text) {
    return *this << CString(text);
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
    ULONGLONG length = ReadStringLength(wide);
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
        ThrowError(CArchiveException::genericException, "count too large for the archive");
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
                   CString("not serial: ") + runtimeClass->m_lpszClassName);
    State& s = *m_state;
    auto it = s.stored.find(runtimeClass);
    if (it != s.stored.end()) {
        WriteReferenceTag(it->second, true);
        return;
    }
    if (s.storeCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, "too many objects");
    const size_t nameLength = std::strlen(runtimeClass->m_lpszClassName);
    *this << kNewClassTag << WORD(runtimeClass->m_wSchema & 0xFFFF) << WORD(nameLength);
    Write(runtimeClass->m_lpszClassName, UINT(nameLength));
    s.stored.emplace(runtimeClass, s.storeCount++);
}

void CArchive::WriteObject(const CObject* object) {
    RequireStoring();
    State& s = *m_state;
    if (!object) {
        *this << kNullTag;
        return;
    }
    auto it = s.stored.find(object);
    if (it != s.stored.end()) {
        WriteReferenceTag(it->second, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    if (s.storeCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, "too many objects");
    s.stored.emplace(object, s.storeCount++);
    // Storing does not change the object; Serialize is one function for both directions.
    const_cast<CObject*>(object)->Serialize(*this);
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
        ThrowError(CArchiveException::badClass, "unknown class \"" + Printable(name) + "\"");
    const bool versionable = (runtimeClass->m_wSchema & VERSIONABLE_SCHEMA) != 0;
    const UINT ownSchema = runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA;
    if (!versionable && ownSchema != fileSchema)
        ThrowError(CArchiveException::badSchema, Printable(name));
    schema = versionable ? fileSchema : ownSchema;
    return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, bool* wasReference) {
    RequireLoading();
    State& s = *m_state;
    if (s.nesting >= kMaxNesting)
        ThrowError(CArchiveException::badIndex, "objects nested too deeply");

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
            ThrowError(CArchiveException::badIndex, "too many objects");
        s.loaded.push_back({State::Kind::cls, runtimeClass, nullptr, schema});
    } else if (bigTag & kBigClassTag) {
        DWORD number = bigTag & ~kBigClassTag;
        if (number >= s.loaded.size() || s.loaded[number].kind != State::Kind::cls)
            ThrowError(CArchiveException::badIndex, "class tag of no class");
        runtimeClass = s.loaded[number].cls;
        schema = s.loaded[number].schema;
    } else {
        // A reference to an object read before, or null.
        if (bigTag >= s.loaded.size())
            ThrowError(CArchiveException::badIndex, "reference to an unknown object");
        const State::Loaded& entry = s.loaded[bigTag];
        if (entry.kind == State::Kind::cls)
            ThrowError(CArchiveException::badIndex, "object tag of a class");
        if (entry.kind == State::Kind::objectInProgress)
            ThrowError(CArchiveException::badIndex, "object refers to itself");
        if (entry.object && !entry.object->IsKindOf(expected))
            ThrowError(CArchiveException::badClass,
                       CString("unexpected class ") +
                           entry.object->GetRuntimeClass()->m_lpszClassName);
        s.lastWasReference = entry.object != nullptr;
        if (wasReference)
            *wasReference = s.lastWasReference;
        return entry.object;
    }

    if (!runtimeClass->IsDerivedFrom(expected))
        ThrowError(CArchiveException::badClass,
                   CString("unexpected class ") + runtimeClass->m_lpszClassName);
    if (s.loaded.size() >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, "too many objects");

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

bool CArchive::LastObjectWasReference() const {
    return m_state->lastWasReference;
}

UINT CArchive::GetObjectSchema() const {
    return m_state->objectSchema;
}

void CArchive::SetObjectSchema(UINT schema) {
    m_state->objectSchema = schema;
}
