/*
 * Converts GUIDs to and from text, with the platform's functions built on GuidToString and
 * GuidFromString.
 */
#include "platform/com/Guid.h"

#include <cstdio>
#include <cstring>

CString GuidToString(REFGUID g) {
    // The text is 38 characters and a terminator, 39 bytes in all.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return CString(text);
}

bool GuidFromString(std::string_view text, GUID* guid) {
    // Parsed into a local so that malformed text leaves *guid unchanged.
    GUID parsed;
    if (!guid || !guid_detail::Parse(text, parsed))
        return false;
    *guid = parsed;
    return true;
}

int StringFromGUID2(REFGUID guid, char* buffer, int size) {
    const CString text = GuidToString(guid);
    // Equality is too small as well: 38 bytes would leave no room for the terminator.
    if (!buffer || size <= text.GetLength())
        return 0;
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(text.GetLength()) + 1);
    return text.GetLength() + 1;
}

HRESULT CLSIDFromString(const char* text, CLSID* clsid) {
    if (!clsid)
        return E_INVALIDARG;
    const std::string_view view = text ? text : "";
    // GuidFromString also takes unbraced text, so the opening brace is required here.
    if (view.empty() || view.front() != '{' || !GuidFromString(view, clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT IIDFromString(const char* text, IID* iid) {
    return CLSIDFromString(text, iid);
}
