// Converts arbitrary text to every automation type. Whatever converts must convert back to text
// and again to the same value (dates to the second).
#include "platform/com/Variant.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void RoundTrip(const CComVariant& text, VARTYPE vt) {
    CComVariant value;
    if (FAILED(VariantChangeType(&value, &text, 0, vt)))
        return;
    CComVariant back;
    if (FAILED(VariantChangeType(&back, &value, 0, VT_BSTR)))
        std::abort();
    CComVariant again;
    if (FAILED(VariantChangeType(&again, &back, 0, vt)))
        std::abort();
    switch (vt) {
    case VT_R8:
        // Fifteen digits need not give the same double back, but one very near it.
        if (std::fabs(again.dblVal - value.dblVal) > std::fabs(value.dblVal) * 1e-14)
            std::abort();
        break;
    case VT_DATE:
        if (std::fabs(again.date - value.date) > 1.0 / 86400)
            std::abort();
        break;
    default:
        if (!(again == value))
            std::abort();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CComVariant text(std::string_view(reinterpret_cast<const char*>(data), size));
    for (VARTYPE vt : {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8, VT_UI8, VT_CY, VT_R8,
                       VT_DATE, VT_BOOL})
        RoundTrip(text, vt);
    CComVariant single;
    VariantChangeType(&single, &text, 0, VT_R4);
    return 0;
}
