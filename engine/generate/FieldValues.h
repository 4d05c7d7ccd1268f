// The typed value of a record field, one class per field type: it holds the current value in its
// native width, converts it to and from the other typed forms, formats it for display, keeps a
// copy for the grouping pass's break test, and encodes it for the record store.
//
// The field keeps the null flag; an assignment that makes the value empty answers
// kValueBecameEmpty, which the field turns into its null flag; one that changes nothing answers
// kValueUnchanged. Conversions a type does not have
// answer E_NOTIMPL and leave the out value untouched.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/com/Variant.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace fvegn {

// The assignment made the value empty: the field becomes null (and the call answers S_OK).
inline constexpr HRESULT kValueBecameEmpty = 0x12345678;
// The assignment left the value as it was: the field keeps its null flag (and the call answers
// S_OK), so a record never shows a value left over from the record before it.
inline constexpr HRESULT kValueUnchanged = 0x12345679;

// The bytes a value occupies in a record: fixed-size values have no length prefix; text and
// binary values have one, written and read by the record store's prefix functions.
struct FieldPostInfo {
    const BYTE* address = nullptr;
    size_t size = 0;
    bool hasLengthPrefix = false;
};

class CFVFieldValue {
public:
    virtual ~CFVFieldValue() = default;

    virtual HRESULT GetValue(VARIANT* value) const = 0;
    virtual HRESULT SetValue(const VARIANT& value) = 0;
    virtual HRESULT GetAsBoolean(BOOL*) const { return E_NOTIMPL; }
    virtual HRESULT SetAsBoolean(BOOL) { return E_NOTIMPL; }
    virtual HRESULT GetAsCurrency(CY*) const { return E_NOTIMPL; }
    virtual HRESULT SetAsCurrency(CY) { return E_NOTIMPL; }
    virtual HRESULT GetAsDateTime(DATE*) const { return E_NOTIMPL; }
    virtual HRESULT SetAsDateTime(DATE) { return E_NOTIMPL; }
    virtual HRESULT GetAsInteger(LONG*) const { return E_NOTIMPL; }
    virtual HRESULT SetAsInteger(LONG) { return E_NOTIMPL; }
    virtual HRESULT GetAsFloat(double* value) const {
        *value = 0.0;
        return E_NOTIMPL;
    }
    virtual HRESULT SetAsFloat(double) { return E_NOTIMPL; }
    virtual HRESULT GetAsString(BSTR*) const { return E_NOTIMPL; }
    virtual HRESULT SetAsString(std::string_view) { return E_NOTIMPL; }
    // Parses the field's format text again.
    virtual void SetFormat(const char*) {}
    virtual CString GetDisplayText() const = 0;

    virtual FieldPostInfo FetchValuePostInfo() const = 0;
    // Takes the value from at most `available` stored bytes; false when they do not hold one.
    virtual bool CopyValueFromPool(const BYTE* address, size_t available, size_t& consumed) = 0;
    virtual void KeepValue() = 0;
    virtual bool ValueChanged() const = 0;
    virtual double AsDoubleValue() const = 0;

    // Binary values read the current record's bytes in place: the store tells them when its
    // buffer goes.
    virtual void ForgetPoolData() {}

protected:
    CFVFieldValue() = default;
};

// The value of a binary field: the bytes the next Post stores (pending), and the bytes of the
// record the store loaded last (current), which are what the field reads.
class CFVBinaryValue : public CFVFieldValue {
public:
    HRESULT GetValue(VARIANT* value) const override;
    HRESULT SetValue(const VARIANT& value) override;
    CString GetDisplayText() const override { return CString(); }
    FieldPostInfo FetchValuePostInfo() const override;
    bool CopyValueFromPool(const BYTE* address, size_t available, size_t& consumed) override;
    void KeepValue() override {}
    // A group by a binary field breaks on every record.
    bool ValueChanged() const override { return true; }
    double AsDoubleValue() const override { return 0; }
    void ForgetPoolData() override;

    // S_OK when bytes were read (the field is then not null). E_INVALIDARG for a null path and
    // E_FAIL for a file that does not open leave everything as it was; a file that opens but
    // gives no bytes empties the value (*emptied: the field becomes null) and answers E_FAIL.
    HRESULT LoadFromFile(const char* path, bool* emptied);
    // E_INVALIDARG for no bytes.
    HRESULT LoadFromMemory(const BYTE* data, size_t count);
    const BYTE* CurrentData() const { return m_current; }
    size_t CurrentSize() const { return m_currentSize; }

private:
    std::unique_ptr<BYTE[]> m_pending;
    size_t m_pendingSize = 0;
    const BYTE* m_current = nullptr;
    size_t m_currentSize = 0;
};

// The value object of a field type (the binary one for a type that is none of the six others),
// with the format parsed.
std::unique_ptr<CFVFieldValue> CreateFieldValue(FVFieldType type, const char* format);

// The largest binary or text value a record holds: its length must fit the length prefix.
inline constexpr size_t kMaxStoredValueBytes = 0x7FFFFFFF;

} // namespace fvegn
