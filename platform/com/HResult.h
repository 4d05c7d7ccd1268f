// HRESULT: the result of every component call. Negative values are failures; S_FALSE is a success
// that says "no" or "not all".
#pragma once

#include <cstdint>

using HRESULT = int32_t;

// S_FALSE passes this test too, so a caller that needs to tell "yes" from "no" must compare with
// S_OK instead.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// Severity goes to bit 31, facility to bit 16 and up, code to the low 16 bits: (1, 4, 0x200) gives
// 0x80040200. The parts are not masked, so a code above 0xFFFF would spill into the facility.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code) {
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | code);
}
// The cast to unsigned keeps the sign bit from spreading in the shift, and the mask drops the
// severity: 0x80070005 shifts to 0x8007 and yields 7.
constexpr unsigned HRESULT_FACILITY(HRESULT hr) {
    return (static_cast<uint32_t>(hr) >> 16) & 0x1FFF;
}
// The low 16 bits only, so results of different facilities can share a code: 0x80070005 yields 5.
constexpr unsigned HRESULT_CODE(HRESULT hr) {
    return static_cast<uint32_t>(hr) & 0xFFFF;
}

namespace hresult_detail {
// Failure values exceed the largest int32_t, so the literals are written unsigned and cast; the
// bits stay the same and the result is negative.
constexpr HRESULT Code(uint32_t value) {
    return static_cast<HRESULT>(value);
}
} // namespace hresult_detail

// Generic results.
constexpr HRESULT S_OK = 0;
// Positive, so SUCCEEDED accepts it and FAILED does not.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hresult_detail::Code(0x80004001);
constexpr HRESULT E_NOINTERFACE = hresult_detail::Code(0x80004002);
constexpr HRESULT E_POINTER = hresult_detail::Code(0x80004003);
constexpr HRESULT E_ABORT = hresult_detail::Code(0x80004004);
constexpr HRESULT E_FAIL = hresult_detail::Code(0x80004005);
constexpr HRESULT E_UNEXPECTED = hresult_detail::Code(0x8000FFFF);
// Facility 7 wraps a Win32 error number in the low 16 bits: here 5, access denied. E_HANDLE,
// E_OUTOFMEMORY and E_INVALIDARG carry 6, 14 and 87 in the same way.
constexpr HRESULT E_ACCESSDENIED = hresult_detail::Code(0x80070005);
constexpr HRESULT E_HANDLE = hresult_detail::Code(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = hresult_detail::Code(0x8007000E);
constexpr HRESULT E_INVALIDARG = hresult_detail::Code(0x80070057);

// Automation: dispatch and conversions.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hresult_detail::Code(0x80020001);
// The DISP_E_ values use facility 2, which is reserved for dispatch errors.
constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult_detail::Code(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = hresult_detail::Code(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = hresult_detail::Code(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = hresult_detail::Code(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = hresult_detail::Code(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = hresult_detail::Code(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = hresult_detail::Code(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = hresult_detail::Code(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = hresult_detail::Code(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = hresult_detail::Code(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult_detail::Code(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresult_detail::Code(0x8002000F);
constexpr HRESULT DISP_E_DIVBYZERO = hresult_detail::Code(0x80020012);

// Class creation and the class registry.
constexpr HRESULT CLASS_E_NOAGGREGATION = hresult_detail::Code(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult_detail::Code(0x80040111);
constexpr HRESULT REGDB_E_READREGDB = hresult_detail::Code(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = hresult_detail::Code(0x80040151);
constexpr HRESULT REGDB_E_CLASSNOTREG = hresult_detail::Code(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = hresult_detail::Code(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = hresult_detail::Code(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = hresult_detail::Code(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = hresult_detail::Code(0x800401F9);
// Equal in value to CONNECT_E_ADVISELIMIT. Facility 4 codes take their meaning from the interface
// or function that returned them, so the number alone does not identify the error, and one switch
// cannot have a case for both.
constexpr HRESULT SELFREG_E_CLASS = hresult_detail::Code(0x80040201);

// Connection points.
constexpr HRESULT CONNECT_E_NOCONNECTION = hresult_detail::Code(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = hresult_detail::Code(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = hresult_detail::Code(0x80040202);
constexpr HRESULT CONNECT_E_OVERRIDDEN = hresult_detail::Code(0x80040203);

// OLE objects and storage.
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = hresult_detail::Code(0x80040003);
constexpr HRESULT OLE_E_NOCONNECTION = hresult_detail::Code(0x80040004);
constexpr HRESULT OLE_E_BLANK = hresult_detail::Code(0x80040007);
// The STG_E_ values use facility 3, storage.
constexpr HRESULT STG_E_INVALIDFUNCTION = hresult_detail::Code(0x80030001);
constexpr HRESULT STG_E_INVALIDPOINTER = hresult_detail::Code(0x80030009);
constexpr HRESULT STG_E_MEDIUMFULL = hresult_detail::Code(0x80030070);
constexpr HRESULT STG_E_INVALIDPARAMETER = hresult_detail::Code(0x80030057);
constexpr HRESULT STG_E_INVALIDFLAG = hresult_detail::Code(0x800300FF);
