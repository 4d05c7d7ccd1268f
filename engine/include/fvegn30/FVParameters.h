// The report's parameters: named single values (project name, totals, dates) that the host fills
// in the Initialize event and that controls show through their display text. A parameter holds
// its value as a VARIANT and converts it on demand; conversions never fail the call (a value that
// does not convert reads as 0, 0.0, TRUE or leaves the text untouched). Getters return E_POINTER
// for a null out-pointer.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFVParameter : IFVObject {
    static constexpr IID iid = MakeGuid("0A40050A-9DE6-494C-A53A-0E377CF4C208");
    using base_interface = IFVObject;

    // Decides the display formatting; setting it does not convert the value.
    virtual HRESULT get_DataType(FVParameterDataType* type) = 0;
    virtual HRESULT put_DataType(FVParameterDataType type) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Value(VARIANT* value) = 0;
    virtual HRESULT put_Value(VARIANT value) = 0;
    // The display format; a change shows from the next run of the report on.
    virtual HRESULT get_Format(BSTR* format) = 0;
    virtual HRESULT put_Format(BSTR format) = 0;
    virtual HRESULT get_AsInteger(LONG* value) = 0;
    virtual HRESULT put_AsInteger(LONG value) = 0;
    virtual HRESULT get_AsFloat(double* value) = 0;
    virtual HRESULT put_AsFloat(double value) = 0;
    virtual HRESULT get_AsString(BSTR* value) = 0;
    virtual HRESULT put_AsString(BSTR value) = 0;
    virtual HRESULT get_AsBoolean(BOOL* value) = 0;
    virtual HRESULT put_AsBoolean(BOOL value) = 0;
    // Stored as a number (VT_R8).
    virtual HRESULT get_AsDateTime(DATE* value) = 0;
    virtual HRESULT put_AsDateTime(DATE value) = 0;
    virtual HRESULT get_DisplayText(BSTR* text) = 0;
    // TRUE when the value is empty (VT_EMPTY). Any put empties it.
    virtual HRESULT get_IsNull(BOOL* isNull) = 0;
    virtual HRESULT put_IsNull(BOOL isNull) = 0;
};

// Numbered from 1 or named, ignoring case, as every collection of the engine.
struct IFVParameters : IDispatch {
    static constexpr IID iid = MakeGuid("90EF5EAF-6460-476E-B1EC-9A3A65777C33");
    using base_interface = IDispatch;

    virtual HRESULT get_Item(VARIANT index, IFVParameter** parameter) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // A new string parameter at the end.
    virtual HRESULT Add(IFVParameter** parameter) = 0;
    virtual HRESULT Remove(VARIANT index) = 0;
    // The 1-based position of the first parameter of the name; -1 and E_INVALIDARG when none.
    virtual HRESULT IndexByName(BSTR name, LONG* index) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT _ItemByNumber(LONG number, IFVParameter** parameter) = 0;
};
