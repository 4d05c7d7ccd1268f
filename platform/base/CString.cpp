/*
 * Implements the text class over a single std::string, with positions and counts in bytes. Null
 * texts and character sets count as empty. Cutting, inserting and deleting clamp their numbers
 * into the text, while the finds answer -1 for a start outside it. Mid, Left, Right and the spans
 * return new texts; the trims change the text in place and return it, so that they can be chained.
 */
#include "platform/base/CString.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

// Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 characters survive folding.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int Sign(int value) { return (value > 0) - (value < 0); }

// The negative case must come before the cast, which would turn -1 into a huge size. With a limit
// of 5, -3 gives 0 and 100 gives 5.
size_t Clamp(int value, size_t limit) {
    if (value < 0)
        return 0;
    return std::min(static_cast<size_t>(value), limit);
}

} // namespace

// The caller vouches for length readable bytes; a NUL among them is kept, not taken as the end.
CString::CString(const char* text, int length) {
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0)
        m_text.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    m_text += ch;
    return *this;
}

CString& CString::operator+=(std::string_view text) {
    m_text += text;
    return *this;
}

// Stops at the first NUL, unlike the == of two CStrings, which compares the whole stored text.
int CString::Compare(const char* text) const {
    return Sign(std::strcmp(m_text.c_str(), text ? text : ""));
}

int CString::CompareNoCase(const char* text) const {
    const char* a = m_text.c_str();
    const char* b = text ? text : "";
    for (;; ++a, ++b) {
        // Unsigned, so that non-ASCII bytes sort after ASCII ones. "a" against "AB" matches once,
        // then compares 0 with 'b' and gives -1.
        auto ca = static_cast<unsigned char>(FoldAscii(*a));
        auto cb = static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb || ca == 0)
            return Sign(int(ca) - int(cb));
    }
}

CString CString::Mid(int first) const {
    size_t start = Clamp(first, m_text.size());
    return CString(m_text.substr(start));
}

// The count is clamped to what is left after the start: Mid(3, 10) of "abcde" starts at 3, takes 2
// bytes and gives "de". A negative start counts as 0.
CString CString::Mid(int first, int count) const {
    size_t start = Clamp(first, m_text.size());
    size_t length = Clamp(count, m_text.size() - start);
    return CString(m_text.substr(start, length));
}

CString CString::Left(int count) const { return CString(m_text.substr(0, Clamp(count, m_text.size()))); }

CString CString::Right(int count) const {
    size_t length = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - length));
}

CString CString::SpanIncluding(const char* set) const {
    // When every byte is in the set, end is npos and substr returns the whole text.
    size_t end = m_text.find_first_not_of(set ? set : "");
    return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const char* set) const {
    size_t end = m_text.find_first_of(set ? set : "");
    return CString(m_text.substr(0, end));
}

void CString::MakeUpper() {
    for (char& c : m_text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

void CString::MakeLower() {
    for (char& c : m_text)
        c = FoldAscii(c);
}

void CString::MakeReverse() {
    // Reverse by characters, so multi-byte characters stay intact.
    std::string reversed;
    reversed.reserve(m_text.size());
    size_t end = m_text.size();
    while (end > 0) {
        size_t start = end - 1;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For the bytes 61
        // C3 A9, the first round copies C3 A9 together and the second 61.
        while (start > 0 && (static_cast<unsigned char>(m_text[start]) & 0xC0) == 0x80)
            --start;
        reversed.append(m_text, start, end - start);
        end = start;
    }
    m_text.swap(reversed);
}

CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }
// The right end goes first, so that the left trim has fewer bytes to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(char ch) {
    size_t start = m_text.find_first_not_of(ch);
    m_text.erase(0, start == std::string::npos ? m_text.size() : start);
    return *this;
}

CString& CString::TrimRight(char ch) {
    size_t last = m_text.find_last_not_of(ch);
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }

// Trimming by a set only ever removes ASCII bytes from the set; a set holding non-ASCII bytes
// would cut characters apart, so such bytes are ignored.
static std::string AsciiSet(const char* set) {
    std::string ascii;
    for (const char* p = set ? set : ""; *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x80)
            ascii += *p;
    }
    return ascii;
}

CString& CString::TrimLeft(const char* set) {
    // A set left empty by AsciiSet matches no byte, so the search stops at 0 and nothing is
    // trimmed. A result of npos means the text is empty or consists of set bytes only, and it is
    // cleared.
    size_t start = m_text.find_first_not_of(AsciiSet(set));
    m_text.erase(0, start == std::string::npos ? m_text.size() : start);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    size_t last = m_text.find_last_not_of(AsciiSet(set));
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

int CString::Find(char ch, int start) const {
    if (start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    size_t pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* text, int start) const {
    // A start equal to the length is allowed: an empty search text is found there, any other gives
    // -1.
    if (start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    size_t pos = m_text.find(text ? text : "", static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
    size_t pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* set) const {
    size_t pos = m_text.find_first_of(set ? set : "");
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    for (char& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

// One pass from left to right into a separate result, so inserted text is not searched again: "aa"
// to "a" turns "aaaa" into "aa" and returns 2. m_text stays unchanged until the swap, so the
// arguments may point into it.
int CString::Replace(const char* oldText, const char* newText) {
    std::string_view from = oldText ? oldText : "";
    std::string_view to = newText ? newText : "";
    // An empty text would match at pos without moving it on, and the loop would not end.
    if (from.empty())
        return 0;
    int count = 0;
    std::string result;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_text.find(from, pos);
        if (hit == std::string::npos)
            break;
        result.append(m_text, pos, hit - pos);
        result += to;
        pos = hit + from.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(m_text, pos);
    m_text.swap(result);
    return count;
}

int CString::Remove(char ch) {
    auto end = std::remove(m_text.begin(), m_text.end(), ch);
    int count = static_cast<int>(m_text.end() - end);
    m_text.erase(end, m_text.end());
    return count;
}

// Goes through a C string, so a NUL character inserts nothing.
int CString::Insert(int index, char ch) { return Insert(index, std::string(1, ch).c_str()); }

int CString::Insert(int index, const char* text) {
    // The clamp keeps std::string from throwing: an index past the end appends, a negative one
    // inserts at the front.
    m_text.insert(Clamp(index, m_text.size()), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    size_t start = Clamp(index, m_text.size());
    m_text.erase(start, Clamp(count, m_text.size() - start));
    return GetLength();
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The new text is complete before it replaces the old one, so an argument may point to this
    // very text.
    m_text = crt::FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) { m_text = crt::FormatV(format, args); }

void CString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_text += crt::FormatV(format, args);
    va_end(args);
}

// Only ever grows the text, filling with NULs, and GetLength counts these until ReleaseBuffer is
// called. With "ab", GetBuffer(10) makes the length 10; after the caller writes "hello" and its
// NUL, ReleaseBuffer() cuts it to 5. The pointer holds until the text next changes.
char* CString::GetBuffer(int minLength) {
    if (minLength > 0 && static_cast<size_t>(minLength) > m_text.size())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

// Unlike GetBuffer this also shortens the text to the length given.
char* CString::GetBufferSetLength(int length) {
    m_text.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        m_text.resize(std::strlen(m_text.c_str()));
        return;
    }
    // Can only shorten: a length beyond the buffer is cut to its size.
    m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

// These operators join through str(), so that std::string's own + does the work; a plain a + b
// would call the same operator again.
CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { return CString(a.str() + (b ? b : "")); }
CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.str()); }
CString operator+(const CString& a, char b) { return CString(a.str() + b); }
CString operator+(char a, const CString& b) { return CString(a + b.str()); }
