/*
 * Creates, clears, copies and compares tagged values while tracking which VARIANT must free a
 * payload. The type tag is validated first, and it then decides whether a BSTR, an interface
 * reference or an array has to be released or duplicated. VariantCopyInd and the CComVariant
 * members build on VariantInit, VariantClear and VariantCopy. Handing a value over copies the raw
 * bits and then resets the source to VT_EMPTY, so the payload is freed once.
 */
#include "platform/com/Variant.h"

#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"
#include "platform/com/VarConvert.h"

#include <cstddef>
#include <cstring>

namespace {

bool IsScalarType(VARTYPE base) {
    switch (base) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool IsByteArrayType(VARTYPE base) {
    return base == VT_UI1 || base == VT_I1;
}

// The bytes a by-reference VARIANT of this type points at.
size_t ValueSize(VARTYPE vt) {
    // Tested before the switch because an array tag such as 0x2011 (VT_ARRAY | VT_UI1) equals none
    // of the cases.
    if (vt & VT_ARRAY)
        return sizeof(SAFEARRAY*);
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_R4:
        return 4;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(IUnknown*);
    default: // VT_R8, VT_DATE, VT_CY, VT_I8, VT_UI8
        return 8;
    }
}

} // namespace

// Splits the tag into base type and flags. VT_ARRAY | VT_UI1 is 0x2011: flags 0x2000, base 0x11,
// accepted. VT_ARRAY | VT_I4 is refused because arrays hold bytes here, and an unknown flag bit
// such as 0x1000 falls to the default.
bool IsValidVariantType(VARTYPE vt) {
    const VARTYPE base = vt & VT_TYPEMASK;
    switch (vt & ~VT_TYPEMASK) {
    case 0:
        return base == VT_EMPTY || base == VT_NULL || IsScalarType(base);
    case VT_ARRAY:
    case VT_ARRAY | VT_BYREF:
        return IsByteArrayType(base);
    case VT_BYREF:
        return IsScalarType(base) || base == VT_VARIANT || base == VT_DECIMAL;
    default:
        return false;
    }
}

void VariantInit(VARIANT* v) {
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    // Zeroes all eight bytes, so a narrower value stored later leaves known upper bytes.
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v)
        return E_INVALIDARG;
    if (!IsValidVariantType(v->vt))
        return DISP_E_BADVARTYPE;
    // The full tag is matched, so VT_BYREF | VT_BSTR misses the VT_BSTR case and the string it
    // refers to is not freed.
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    default:
        if ((v->vt & VT_ARRAY) && !(v->vt & VT_BYREF)) {
            // A locked array refuses to go; returning here keeps the tag and pointer, so the
            // caller still owns it and can clear it later.
            const HRESULT hr = SafeArrayDestroy(v->parray);
            if (FAILED(hr))
                return hr;
        }
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
    if (!dest || !source)
        return E_INVALIDARG;
    // Checked before dest is cleared, so a bad source type leaves dest as it was.
    if (!IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    // Clearing dest would free the payload about to be copied.
    if (dest == source)
        return S_OK;
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr))
        return hr;
    // Built aside and stored last: if duplicating fails, dest stays VT_EMPTY and does not hold a
    // pointer that source owns.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
        source->punkVal->AddRef();
    } else if ((source->vt & VT_ARRAY) && !(source->vt & VT_BYREF)) {
        hr = SafeArrayCopy(source->parray, &copy.parray);
        if (FAILED(hr))
            return hr;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source) {
    if (!dest || !source)
        return E_INVALIDARG;
    if (!(source->vt & VT_BYREF))
        return VariantCopy(dest, source);
    if (!IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    if (!source->byref)
        return E_INVALIDARG;

    // The value referred to, as a VARIANT that does not own it yet.
    VARIANT value;
    VariantInit(&value);
    const VARTYPE vt = source->vt & ~VT_BYREF;
    switch (vt) {
    case VT_VARIANT:
        // A reference to a reference is refused, as the platform does.
        if (source->pvarVal->vt & VT_BYREF)
            return E_INVALIDARG;
        // Shares the inner payload without owning it, so value is not cleared on any path;
        // VariantCopy below makes the owned duplicate.
        value = *source->pvarVal;
        break;
    case VT_DECIMAL:
        // A DECIMAL reference passes the type check, but the union has no member that holds a
        // DECIMAL by value.
        return DISP_E_BADVARTYPE;
    default:
        // Union members start at one address, so the copied bytes land in the right member: two
        // for VT_BOOL, eight for VT_R8. The rest stay zero from VariantInit.
        std::memcpy(&value.llVal, source->byref, ValueSize(vt));
        break;
    }
    // For VT_VARIANT the inner tag came with the struct and must not be overwritten.
    if (vt != VT_VARIANT)
        value.vt = vt;

    // Copy into a fresh VARIANT first: dest may be source itself.
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        // dest cannot take the copy, so it is freed here.
        VariantClear(&copy);
        return hr;
    }
    *dest = copy;
    return S_OK;
}

// ---- CComVariant ----

CComVariant::CComVariant(const char* text) : CComVariant() {
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
}

CComVariant::CComVariant(const CComBSTR& text) : CComVariant() {
    vt = VT_BSTR;
    bstrVal = text.Copy();
}

CComVariant::CComVariant(std::string_view text) : CComVariant() {
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
}

CComVariant::CComVariant(IDispatch* object) noexcept : CComVariant() {
    vt = VT_DISPATCH;
    pdispVal = object;
    // Balances the Release that VariantClear makes when this object is cleared or destroyed.
    if (object)
        object->AddRef();
}

CComVariant::CComVariant(IUnknown* object) noexcept : CComVariant() {
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object)
        object->AddRef();
}

CComVariant::CComVariant(const SAFEARRAY* array) : CComVariant() {
    SAFEARRAY* copy = nullptr;
    if (SUCCEEDED(SafeArrayCopy(const_cast<SAFEARRAY*>(array), &copy)) && copy) {
        VARTYPE element = VT_UI1;
        SafeArrayGetVartype(copy, &element);
        vt = VT_ARRAY | element;
        parray = copy;
    }
}

CComVariant& CComVariant::operator=(CComVariant&& source) noexcept {
    if (this != &source) {
        VariantClear(this);
        // The cast selects the bitwise assignment of VARIANT; plain assignment from the named
        // source would make a deep copy.
        static_cast<VARIANT&>(*this) = source;
        VariantInit(&source);
    }
    return *this;
}

HRESULT CComVariant::Attach(VARIANT* source) {
    if (!source)
        return E_INVALIDARG;
    if (source == this)
        return S_OK;
    const HRESULT hr = VariantClear(this);
    if (FAILED(hr))
        return hr;
    static_cast<VARIANT&>(*this) = *source;
    VariantInit(source);
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* dest) {
    if (!dest)
        return E_POINTER;
    if (dest == this)
        return S_OK;
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr))
        return hr;
    *dest = *this;
    VariantInit(this);
    return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* source) {
    return VariantChangeType(this, source ? source : this, 0, type);
}

HRESULT CComVariant::CopyTo(BSTR* text) const {
    if (!text)
        return E_POINTER;
    if (vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    *text = bstrVal ? SysAllocStringLen(bstrVal, SysStringLen(bstrVal)) : nullptr;
    // A null result is success when the held BSTR is null, and a failed allocation otherwise.
    return (*text || !bstrVal) ? S_OK : E_OUTOFMEMORY;
}

bool CComVariant::operator==(const CComVariant& other) const noexcept {
    return *this == static_cast<const VARIANT&>(other);
}

// Tags must match exactly: a VT_I4 5 and a VT_INT 5 differ. A floating-point NaN is unequal even
// to itself.
bool CComVariant::operator==(const VARIANT& other) const noexcept {
    if (vt != other.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return VarBstrCmp(bstrVal, other.bstrVal, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
    case VT_I1:
    case VT_UI1:
        return bVal == other.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return iVal == other.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return lVal == other.lVal;
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == other.dblVal;
    default: // 64-bit values, objects, arrays and references compare by their bits
        return llVal == other.llVal;
    }
}

// Constructors and assignments return no HRESULT, so a failed copy shows as VT_ERROR with the code
// in scode.
void CComVariant::InternalCopy(const VARIANT* source) {
    const HRESULT hr = VariantCopy(this, source);
    if (FAILED(hr)) {
        // As the platform's wrapper does: a failed copy leaves the error code.
        VariantClear(this);
        vt = VT_ERROR;
        scode = hr;
    }
}
