/*
 * Allocates, measures and frees length-prefixed strings, and implements the CComBSTR members that
 * copy, assign and append them. Each new string comes from Allocate, which returns a pointer to
 * the text, just past the byte count; BlockOf steps back to the start of the block for reading the
 * count and for freeing. Operations that replace a string build the new one first and free the old
 * one afterwards.
 */
#include "platform/com/Bstr.h"

#include "platform/com/Variant.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The byte count before the text. Larger strings are refused as out of memory.
constexpr size_t kPrefix = sizeof(uint32_t);
// Keeps the whole block, prefix and final zero included, at 0x7FFFFFF1 bytes at most, so the size
// sum cannot overflow 32 bits.
constexpr UINT kMaxLength = 0x7FFFFFF0u - kPrefix;

// Callers must rule out null first.
char* BlockOf(BSTR bstr) {
    return bstr - kPrefix;
}

BSTR Allocate(const char* bytes, UINT length) {
    if (length > kMaxLength)
        return nullptr;
    char* block = static_cast<char*>(std::malloc(kPrefix + length + 1));
    if (!block)
        return nullptr;
    const uint32_t count = length;
    std::memcpy(block, &count, kPrefix);
    BSTR text = block + kPrefix;
    if (bytes)
        std::memcpy(text, bytes, length);
    else
        std::memset(text, 0, length);
    text[length] = '\0';
    return text;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text)
        return nullptr;
    // Compared as size_t before the cast: a length of 0x100000005 would otherwise shrink to 5.
    const size_t length = std::strlen(text);
    return length > kMaxLength ? nullptr : Allocate(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    return Allocate(text, length);
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) {
    return Allocate(bytes, length);
}

BSTR SysAllocString(std::string_view text) {
    return text.size() > kMaxLength ? nullptr
                                    : Allocate(text.data(), static_cast<UINT>(text.size()));
}

INT SysReAllocString(BSTR* bstr, const OLECHAR* text) {
    if (!bstr)
        return FALSE;
    // A null text gives an empty string, not a null one.
    const size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxLength)
        return FALSE;
    return SysReAllocStringLen(bstr, text, static_cast<UINT>(length));
}

INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length) {
    if (!bstr)
        return FALSE;
    // The new string is made before the old one is freed: text may point into it.
    BSTR fresh = Allocate(text, length);
    // On failure *bstr still holds the old string.
    if (!fresh)
        return FALSE;
    SysFreeString(*bstr);
    *bstr = fresh;
    return TRUE;
}

void SysFreeString(BSTR bstr) {
    if (bstr)
        std::free(BlockOf(bstr));
}

UINT SysStringLen(BSTR bstr) {
    if (!bstr)
        return 0;
    uint32_t count;
    // The stored count, not a search for the zero byte, gives the length, so zero bytes inside the
    // text are counted.
    std::memcpy(&count, BlockOf(bstr), kPrefix);
    return count;
}

UINT SysStringByteLen(BSTR bstr) {
    return SysStringLen(bstr);
}

CComBSTR& CComBSTR::operator=(const CComBSTR& other) {
    if (this != std::addressof(other))
        Attach(other.Copy());
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& other) noexcept {
    // A plain &other would call CComBSTR's own operator&, which frees the string about to be
    // moved.
    if (this != std::addressof(other))
        Attach(std::exchange(other.m_str, nullptr));
    return *this;
}

CComBSTR& CComBSTR::operator=(const char* text) {
    // The copy is complete before Attach frees the old string, so text may point into it.
    Attach(SysAllocString(text));
    return *this;
}

CComBSTR& CComBSTR::operator=(std::string_view text) {
    Attach(SysAllocString(text));
    return *this;
}

BSTR CComBSTR::Copy() const {
    return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr;
}

HRESULT CComBSTR::CopyTo(BSTR* target) const {
    if (!target)
        return E_POINTER;
    *target = Copy();
    // An empty string copies to a non-null one, so a null copy of a non-null source means memory
    // ran out.
    return (*target || !m_str) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CComBSTR::CopyTo(VARIANT* target) const {
    if (!target)
        return E_POINTER;
    // Copied before the clear, so that a failure leaves target as it was.
    BSTR copy = Copy();
    if (!copy && m_str)
        return E_OUTOFMEMORY;
    VariantClear(target);
    target->vt = VT_BSTR;
    target->bstrVal = copy;
    return S_OK;
}

HRESULT CComBSTR::Append(const char* text) {
    return Append(std::string_view(text ? text : ""));
}

HRESULT CComBSTR::Append(const char* text, int length) {
    if (!text || length <= 0)
        return S_OK;
    return Append(std::string_view(text, static_cast<size_t>(length)));
}

HRESULT CComBSTR::Append(std::string_view text) {
    // Appending nothing to a null string goes on, and turns it into an empty, non-null one.
    if (text.empty() && m_str)
        return S_OK;
    const std::string_view mine = view();
    // Subtracting avoids a sum that could wrap.
    if (text.size() > kMaxLength - mine.size())
        return E_OUTOFMEMORY;
    BSTR joined = Allocate(nullptr, static_cast<UINT>(mine.size() + text.size()));
    if (!joined)
        return E_OUTOFMEMORY;
    // The old string lives until Attach, so text may be a view of this same string, as when it is
    // appended to itself.
    std::memcpy(joined, mine.data(), mine.size());
    std::memcpy(joined + mine.size(), text.data(), text.size());
    Attach(joined);
    return S_OK;
}
