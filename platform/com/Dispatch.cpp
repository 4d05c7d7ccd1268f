/*
 * Turns a call written with its arguments in natural order into a single IDispatch::Invoke.
 */
#include "platform/com/Dispatch.h"

#include <algorithm>

HRESULT InvokeDispatch(IDispatch* object, DISPID member, WORD flags,
                       std::initializer_list<VARIANT> arguments, VARIANT* result) {
    if (!object)
        return E_POINTER;
    // The platform's order: last argument first.
    std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
    std::reverse(reversed.begin(), reversed.end());
    // A property put must name its new value DISPID_PROPERTYPUT. The one named argument is
    // rgvarg[0], which after the reversal is the last argument the caller listed.
    DISPID putId = DISPID_PROPERTYPUT;
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), isPut ? &putId : nullptr,
                      static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    return object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                          nullptr);
}
