// GUIDs: the 128-bit identifiers of interfaces (IID) and classes (CLSID). The text form is
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Types.h"
#include "platform/com/HResult.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <string_view>

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr std::strong_ordering operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

namespace guid_detail {

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces; false on any other text.
constexpr bool Parse(std::string_view text, GUID& guid) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return false;
    unsigned long long parts[5] = {};
    const int lengths[5] = {8, 4, 4, 4, 12};
    size_t pos = 0;
    for (int part = 0; part < 5; ++part) {
        if (part > 0 && text[pos++] != '-')
            return false;
        for (int i = 0; i < lengths[part]; ++i) {
            const int digit = HexDigitValue(text[pos++]);
            if (digit < 0)
                return false;
            parts[part] = parts[part] * 16 + static_cast<unsigned>(digit);
        }
    }
    guid.Data1 = static_cast<DWORD>(parts[0]);
    guid.Data2 = static_cast<WORD>(parts[1]);
    guid.Data3 = static_cast<WORD>(parts[2]);
    guid.Data4[0] = static_cast<BYTE>(parts[3] >> 8);
    guid.Data4[1] = static_cast<BYTE>(parts[3]);
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = static_cast<BYTE>(parts[4] >> (8 * (5 - i)));
    return true;
}

} // namespace guid_detail

// A GUID from its text, for constants: a malformed literal does not compile.
consteval GUID MakeGuid(std::string_view text) {
    GUID guid;
    if (!guid_detail::Parse(text, guid))
        throw "malformed GUID literal";
    return guid;
}

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}
inline bool IsEqualIID(REFIID a, REFIID b) {
    return a == b;
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return a == b;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
CString GuidToString(REFGUID guid);
// Accepts the text with or without braces, in either letter case; false otherwise.
bool GuidFromString(std::string_view text, GUID* guid);

// The platform's forms: StringFromGUID2 writes the braced text and its terminator into a buffer of
// at least 39 characters and returns 39 (0 when the buffer is too small); CLSIDFromString and
// IIDFromString accept the braced text only (CO_E_CLASSSTRING otherwise).
int StringFromGUID2(REFGUID guid, char* buffer, int size);
HRESULT CLSIDFromString(const char* text, CLSID* clsid);
HRESULT IIDFromString(const char* text, IID* iid);

template <> struct std::hash<GUID> {
    size_t operator()(const GUID& g) const noexcept {
        size_t h = g.Data1;
        h = h * 31 + g.Data2;
        h = h * 31 + g.Data3;
        for (BYTE b : g.Data4)
            h = h * 31 + b;
        return h;
    }
};
