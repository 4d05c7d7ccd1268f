// VARIANT: the automation value, a type tag and a value. VariantClear frees what a VARIANT owns
// (a BSTR, an interface reference, an array); VariantCopy copies deeply; VariantChangeType
// converts with the automation rules (see VarConvert.h for the rules and the text forms).
// CComVariant owns one.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComTypes.h"
#include "platform/com/HResult.h"

#include <string_view>
#include <type_traits>
#include <utility>

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Plain data, as on the platform: a VARIANT must be initialised with VariantInit (or be a
// CComVariant) before the functions below see it.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;

#define V_VT(v) ((v)->vt)
#define V_ISBYREF(v) (((v)->vt & VT_BYREF) != 0)
#define V_ISARRAY(v) (((v)->vt & VT_ARRAY) != 0)
#define V_I1(v) ((v)->cVal)
#define V_UI1(v) ((v)->bVal)
#define V_I2(v) ((v)->iVal)
#define V_UI2(v) ((v)->uiVal)
#define V_I4(v) ((v)->lVal)
#define V_UI4(v) ((v)->ulVal)
#define V_I8(v) ((v)->llVal)
#define V_UI8(v) ((v)->ullVal)
#define V_INT(v) ((v)->intVal)
#define V_UINT(v) ((v)->uintVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_CY(v) ((v)->cyVal)
#define V_DATE(v) ((v)->date)
#define V_BSTR(v) ((v)->bstrVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_ERROR(v) ((v)->scode)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_ARRAY(v) ((v)->parray)
#define V_BYREF(v) ((v)->byref)
#define V_BOOLREF(v) ((v)->pboolVal)
#define V_I4REF(v) ((v)->plVal)
#define V_BSTRREF(v) ((v)->pbstrVal)
#define V_VARIANTREF(v) ((v)->pvarVal)

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01; // do not read an object's default property
constexpr USHORT VARIANT_ALPHABOOL = 0x02;   // booleans become "True" / "False", not "-1" / "0"
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10; // as VARIANT_ALPHABOOL (one fixed locale)

void VariantInit(VARIANT* v);
// E_INVALIDARG for null, DISP_E_BADVARTYPE for an unknown type (nothing freed),
// DISP_E_ARRAYISLOCKED for an array under access.
HRESULT VariantClear(VARIANT* v);
// Clears *dest, then copies deeply: a new BSTR, an AddRef'd interface, a copied array; by-reference
// values copy the reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// As VariantCopy, but a by-reference source is copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source);
// Converts source into dest (which may be the same VARIANT). On failure dest is unchanged.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* source, LCID lcid, USHORT flags,
                            VARTYPE vt);

// True for the types a VARIANT may hold here.
bool IsValidVariantType(VARTYPE vt);

class CComVariant : public VARIANT {
public:
    CComVariant() noexcept { VariantInit(this); }
    CComVariant(const VARIANT& source) : CComVariant() { InternalCopy(&source); }
    CComVariant(const CComVariant& source) : CComVariant() { InternalCopy(&source); }
    CComVariant(CComVariant&& source) noexcept : VARIANT(source) { VariantInit(&source); }
    CComVariant(const char* text);
    CComVariant(const CComBSTR& text);
    CComVariant(std::string_view text);
    CComVariant(bool value) noexcept : CComVariant() {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    CComVariant(char value) noexcept : CComVariant() { Set(VT_I1, &VARIANT::cVal, value); }
    CComVariant(signed char value) noexcept : CComVariant() { Set(VT_I1, &VARIANT::cVal, value); }
    CComVariant(BYTE value) noexcept : CComVariant() { Set(VT_UI1, &VARIANT::bVal, value); }
    CComVariant(SHORT value) noexcept : CComVariant() { Set(VT_I2, &VARIANT::iVal, value); }
    CComVariant(USHORT value) noexcept : CComVariant() { Set(VT_UI2, &VARIANT::uiVal, value); }
    // VT_I4, or VT_INT or VT_ERROR when asked.
    CComVariant(int value, VARTYPE type = VT_I4) noexcept : CComVariant() {
        vt = type == VT_ERROR ? VT_ERROR : type == VT_INT ? VT_INT : VT_I4;
        lVal = value;
    }
    CComVariant(unsigned int value, VARTYPE type = VT_UI4) noexcept : CComVariant() {
        vt = type == VT_UINT ? VT_UINT : VT_UI4;
        ulVal = value;
    }
    // `long` is 64 bits on this platform: it makes VT_I8. Use LONG (32 bits) for VT_I4.
    CComVariant(long value) noexcept : CComVariant() { Set(VT_I8, &VARIANT::llVal, value); }
    CComVariant(long long value) noexcept : CComVariant() { Set(VT_I8, &VARIANT::llVal, value); }
    CComVariant(unsigned long value) noexcept : CComVariant() {
        Set(VT_UI8, &VARIANT::ullVal, value);
    }
    CComVariant(unsigned long long value) noexcept : CComVariant() {
        Set(VT_UI8, &VARIANT::ullVal, value);
    }
    CComVariant(float value) noexcept : CComVariant() { Set(VT_R4, &VARIANT::fltVal, value); }
    // VT_R8, or VT_DATE when asked.
    CComVariant(double value, VARTYPE type = VT_R8) noexcept : CComVariant() {
        vt = type == VT_DATE ? VT_DATE : VT_R8;
        dblVal = value;
    }
    CComVariant(CY value) noexcept : CComVariant() { Set(VT_CY, &VARIANT::cyVal, value); }
    // AddRef'd; a null pointer is kept as a null object of that type.
    CComVariant(IDispatch* object) noexcept;
    CComVariant(IUnknown* object) noexcept;
    // A copy of the array.
    CComVariant(const SAFEARRAY* array);
    ~CComVariant() { VariantClear(this); }

    CComVariant& operator=(const CComVariant& source) {
        if (this != &source)
            InternalCopy(&source);
        return *this;
    }
    CComVariant& operator=(CComVariant&& source) noexcept;
    CComVariant& operator=(const VARIANT& source) {
        if (this != &source)
            InternalCopy(&source);
        return *this;
    }
    template <class T>
    requires std::is_constructible_v<CComVariant, T> CComVariant& operator=(T&& value) {
        return *this = CComVariant(std::forward<T>(value));
    }

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT* source) { return VariantCopy(this, source); }
    // Takes over *source's value and leaves it VT_EMPTY.
    HRESULT Attach(VARIANT* source);
    // Hands the value over to *dest (cleared first) and becomes VT_EMPTY.
    HRESULT Detach(VARIANT* dest);
    // Converts in place, or from source when given. On failure the value is unchanged.
    HRESULT ChangeType(VARTYPE type, const VARIANT* source = nullptr);
    HRESULT CopyTo(BSTR* text) const;

    // Same type and equal value; a null BSTR equals the empty one, objects compare by pointer.
    bool operator==(const CComVariant& other) const noexcept;
    bool operator==(const VARIANT& other) const noexcept;

private:
    template <class Member, class Value>
    void Set(VARTYPE type, Member VARIANT::*member, Value value) noexcept {
        vt = type;
        this->*member = static_cast<Member>(value);
    }
    void InternalCopy(const VARIANT* source);
};
