// BSTR: the automation string. Here it holds UTF-8 bytes, preceded in memory by a 32-bit byte count
// and followed by a terminating zero byte; it may hold zero bytes inside. A null BSTR is the empty
// string wherever a string is read. CComBSTR owns one.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/ComTypes.h"
#include "platform/com/HResult.h"

#include <cstddef>
#include <string_view>
#include <utility>

struct VARIANT;

// A copy of the zero-terminated text; null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// A string of `length` bytes copied from text, or zero bytes when text is null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT length);
BSTR SysAllocString(std::string_view text);
// Replace *bstr by a new copy (text may point into *bstr); FALSE when memory runs out.
INT SysReAllocString(BSTR* bstr, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length);
void SysFreeString(BSTR bstr);
// The byte count (0 for null). For UTF-8 text length and byte length are the same.
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// The bytes of a BSTR, empty for null.
inline std::string_view BstrView(BSTR bstr) {
    return {bstr ? bstr : "", SysStringLen(bstr)};
}
inline CString BstrToCString(BSTR bstr) {
    return CString(BstrView(bstr));
}

class CComBSTR {
public:
    CComBSTR() noexcept = default;
    CComBSTR(std::nullptr_t) noexcept {}
    CComBSTR(const char* text) : m_str(SysAllocString(text)) {}
    CComBSTR(int length, const char* text) : m_str(SysAllocStringLen(text, ClampLength(length))) {}
    CComBSTR(std::string_view text) : m_str(SysAllocString(text)) {}
    CComBSTR(const CString& text) : CComBSTR(text.view()) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& other);
    CComBSTR& operator=(CComBSTR&& other) noexcept;
    CComBSTR& operator=(const char* text);
    CComBSTR& operator=(std::string_view text);
    CComBSTR& operator=(const CString& text) { return *this = text.view(); }

    operator BSTR() const noexcept { return m_str; }
    // For out-parameters: frees the string held so that nothing leaks when the callee fills it.
    BSTR* operator&() noexcept {
        Empty();
        return &m_str;
    }
    // True for a null string (an empty, non-null string is not "!").
    bool operator!() const noexcept { return m_str == nullptr; }

    unsigned int Length() const noexcept { return SysStringLen(m_str); }
    unsigned int ByteLength() const noexcept { return SysStringByteLen(m_str); }
    std::string_view view() const noexcept { return BstrView(m_str); }
    CString ToCString() const { return BstrToCString(m_str); }

    void Empty() noexcept {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    void Attach(BSTR bstr) noexcept {
        if (bstr != m_str)
            SysFreeString(std::exchange(m_str, bstr));
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
    BSTR Copy() const;
    HRESULT CopyTo(BSTR* target) const;
    // Stores a copy as VT_BSTR into an initialised VARIANT (cleared first).
    HRESULT CopyTo(VARIANT* target) const;

    HRESULT Append(const char* text);
    HRESULT Append(const char* text, int length);
    HRESULT Append(std::string_view text);
    HRESULT Append(const CComBSTR& text) { return Append(text.view()); }
    HRESULT AppendBSTR(BSTR text) { return Append(BstrView(text)); }
    CComBSTR& operator+=(const CComBSTR& text) {
        Append(text);
        return *this;
    }
    CComBSTR& operator+=(const char* text) {
        Append(text);
        return *this;
    }

    // Content comparisons: a null string equals the empty string. A plain pointer is read up to its
    // first zero byte.
    friend bool operator==(const CComBSTR& a, const CComBSTR& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const CComBSTR& a, const char* b) noexcept {
        return a.view() == std::string_view(b ? b : "");
    }

    BSTR m_str = nullptr;

private:
    static UINT ClampLength(int length) { return length > 0 ? static_cast<UINT>(length) : 0; }
};
