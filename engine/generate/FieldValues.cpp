/*
 * Holds a field's current value, converts it between types and moves it in and out of stored
 * records. CreateFieldValue picks the class for a field type; the value is then assigned through
 * the Set methods, offers its bytes for storage through FetchValuePostInfo, and is filled from a
 * record by CopyValueFromPool. Text, scalars and amounts use one value for both directions,
 * whereas the binary value keeps newly assigned bytes apart from those located in a record. For
 * the former, KeepValue takes a snapshot that ValueChanged compares with.
 */
#include "engine/generate/FieldValues.h"

#include "engine/generate/RecordStore.h"

#include "reuse/DateTimeFormat.h"
#include "reuse/NumberFormat.h"

#include "platform/base/File.h"
#include "platform/com/SafeArray.h"
#include "platform/com/VarConvert.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace fvegn {

namespace {

// The conversions that name a locale share these two, so an amount is written and read by the same
// rules. The flag asks for the locale's standard settings instead of the user's own changes to
// them.
constexpr LCID kConversionLocale = LOCALE_USER_DEFAULT;
constexpr ULONG kConversionFlags = LOCALE_NOUSEROVERRIDE;

// A double truncated toward zero to a 64-bit integer (saturated outside its range, 0 for NaN),
// of which the integer and boolean values keep the low 32 or 16 bits.
int64_t TruncateToInt64(double value) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The largest 64-bit integer has no exact double: the literal becomes 2 to the power 63, the
    // first value the cast cannot take, hence >= and not >.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
template <class T> T LowBits(double value) {
    using Unsigned = std::make_unsigned_t<T>;
    // Going through unsigned types cuts the bits by modulo arithmetic. As a SHORT, 65537.9 becomes
    // 1 and 40000 becomes -25536; a LONG given 1e30 gets the low bits of the saturated maximum,
    // which are -1.
    return static_cast<T>(static_cast<Unsigned>(static_cast<uint64_t>(TruncateToInt64(value))));
}

// The value converted to another automation type; the conversion's failure otherwise.
HRESULT ChangeType(const VARIANT& value, VARTYPE type, CComVariant& converted) {
    return VariantChangeType(&converted, &value, 0, type);
}

HRESULT TextToDouble(std::string_view text, double* value) {
    return VarR8FromStr(text, value);
}

HRESULT NumberToText(const VARIANT& number, BSTR* text) {
    CComVariant converted;
    const HRESULT hr = ChangeType(number, VT_BSTR, converted);
    if (FAILED(hr))
        return hr;
    *text = converted.bstrVal;
    // The string now belongs to the caller; marking the VARIANT empty keeps its destructor from
    // freeing it.
    converted.vt = VT_EMPTY;
    return S_OK;
}

// A value may start at any byte of a record, so it is copied bytewise; reading through a cast
// pointer could be misaligned.
template <class T> void StoreBytes(const BYTE* address, T& value) {
    std::memcpy(&value, address, sizeof(T));
}

// Fixed-size values: the value's bytes, no prefix.
template <class T>
bool CopyFixed(const BYTE* address, size_t available, size_t& consumed, T& value) {
    // With too few bytes neither the value nor consumed is changed.
    if (available < sizeof(T))
        return false;
    StoreBytes(address, value);
    consumed = sizeof(T);
    return true;
}

// Text and binary values: the prefix, then that many bytes.
bool LocatePrefixed(const BYTE* address, size_t available, size_t& consumed, const BYTE*& data,
                    size_t& length) {
    size_t prefix = 0;
    // Comparing with what remains after the prefix avoids the sum prefix + length, which a damaged
    // length could make wrap around. It relies on a prefix that was read lying within the
    // available bytes.
    if (!ReadLengthPrefix(address, available, length, prefix) || length > available - prefix)
        return false;
    // Points into the record itself; a caller that needs the bytes for longer has to copy them.
    data = address + prefix;
    consumed = prefix + length;
    return true;
}

// Keeps the text as given and converts it on request. SetValue and the typed setters turn their
// argument into text and end in SetAsString, so its size limit and its result for empty text apply
// to them all.
class CFVStringValue : public CFVFieldValue {
public:
    HRESULT GetValue(VARIANT* value) const override {
        // Releases what the VARIANT held, so the caller must pass an initialised one; it then owns
        // the new string.
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(m_text.view());
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT SetValue(const VARIANT& value) override {
        CComVariant text;
        const HRESULT hr = ChangeType(value, VT_BSTR, text);
        if (FAILED(hr))
            return hr;
        return SetAsString(BstrView(text.bstrVal));
    }
    // The whole text must equal one of the words. Anything else, empty text included, gives E_FAIL
    // and leaves *value as it was.
    HRESULT GetAsBoolean(BOOL* value) const override {
        static constexpr const char* kTrue[] = {"T", "True", "是", "1"};
        static constexpr const char* kFalse[] = {"F", "False", "否", "0"};
        for (const char* word : kTrue) {
            if (m_text == word) {
                *value = 1;
                return S_OK;
            }
        }
        for (const char* word : kFalse) {
            if (m_text == word) {
                *value = 0;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    // Both words are among those GetAsBoolean recognises, so a boolean can be read back.
    HRESULT SetAsBoolean(BOOL value) override { return SetAsString(value ? "是" : "否"); }
    HRESULT SetAsCurrency(CY value) override {
        CComBSTR text;
        const HRESULT hr = VarBstrFromCy(value, kConversionLocale, kConversionFlags, &text);
        return FAILED(hr) ? hr : SetAsString(text.view());
    }
    HRESULT SetAsDateTime(DATE value) override {
        CComBSTR text;
        const HRESULT hr = VarBstrFromDate(value, kConversionLocale, kConversionFlags, &text);
        return FAILED(hr) ? hr : SetAsString(text.view());
    }
    HRESULT SetAsInteger(LONG value) override {
        CComBSTR text;
        const HRESULT hr = VarBstrFromI4(value, kConversionLocale, kConversionFlags, &text);
        return FAILED(hr) ? hr : SetAsString(text.view());
    }
    HRESULT SetAsFloat(double value) override {
        CComBSTR text;
        const HRESULT hr = VarBstrFromR8(value, kConversionLocale, kConversionFlags, &text);
        return FAILED(hr) ? hr : SetAsString(text.view());
    }
    HRESULT GetAsString(BSTR* value) const override {
        *value = SysAllocString(m_text.view());
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT SetAsString(std::string_view value) override {
        // A text too long for a record is refused rather than cut.
        if (value.size() > kMaxStoredValueBytes)
            return E_INVALIDARG;
        // In place: the text's buffer serves record after record.
        m_text.str().assign(value);
        // The empty text is already stored at this point; the separate result lets the caller tell
        // this from an ordinary assignment.
        return m_text.IsEmpty() ? kValueBecameEmpty : S_OK;
    }
    CString GetDisplayText() const override { return m_text; }
    // The pointer leads into m_text and holds only until the text next changes. The true goes with
    // values that CopyValueFromPool reads behind a length prefix; the fixed-size classes give
    // false.
    FieldPostInfo FetchValuePostInfo() const override {
        return {reinterpret_cast<const BYTE*>(m_text.view().data()), m_text.view().size(), true};
    }
    bool CopyValueFromPool(const BYTE* address, size_t available, size_t& consumed) override {
        const BYTE* data = nullptr;
        size_t length = 0;
        if (!LocatePrefixed(address, available, consumed, data, length))
            return false;
        // The bytes are copied, so the text does not depend on the record's memory afterwards.
        m_text.str().assign(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void KeepValue() override { m_kept = m_text; }
    // Compares contents; before the first KeepValue that means a comparison with an empty text.
    bool ValueChanged() const override { return m_kept.view() != m_text.view(); }
    double AsDoubleValue() const override {
        double value = 0;
        // Text that is no number counts as 0, and the caller gets no sign of it.
        return SUCCEEDED(TextToDouble(m_text.view(), &value)) ? value : 0;
    }

private:
    CString m_text;
    CString m_kept;
};

// A value held in its native type T (LONG, the SHORT of a boolean, a double) and stored in a record
// as its bytes, with a display format of the class Format. A double given to an integer type
// keeps the low bits of its value truncated toward zero; so does an integer given to a narrower
// one.
template <class T, class Format> class CFVScalarValue : public CFVFieldValue {
public:
    HRESULT GetValue(VARIANT* value) const override {
        // The VARIANT's type follows T and not the field type, so a date comes out with the same
        // type as a float.
        VariantClear(value);
        // A scalar owns nothing: the VARIANT is copied as it is.
        *value = CComVariant(m_value);
        return S_OK;
    }
    HRESULT GetAsBoolean(BOOL* value) const override {
        *value = m_value != 0;
        return S_OK;
    }
    HRESULT SetAsBoolean(BOOL value) override {
        m_value = value != 0;
        return S_OK;
    }
    HRESULT GetAsCurrency(CY* value) const override {
        // A boolean's SHORT widens to LONG without loss, so one integer conversion serves both
        // integer types.
        if constexpr (kIsReal)
            return VarCyFromR8(m_value, value);
        else
            return VarCyFromI4(m_value, value);
    }
    HRESULT SetAsCurrency(CY value) override {
        double number = 0;
        const HRESULT hr = VarR8FromCy(value, &number);
        if (SUCCEEDED(hr))
            m_value = FromDouble(number);
        return hr;
    }
    // A DATE is itself a double, so a date value passes through unchanged.
    HRESULT GetAsDateTime(DATE* value) const override {
        *value = m_value;
        return S_OK;
    }
    HRESULT SetAsDateTime(DATE value) override {
        m_value = FromDouble(value);
        return S_OK;
    }
    HRESULT GetAsInteger(LONG* value) const override {
        // A double outside the LONG range still gives S_OK, with its low 32 bits: 4294967297.0
        // reads as 1.
        if constexpr (kIsReal)
            *value = LowBits<LONG>(m_value);
        else
            *value = m_value;
        return S_OK;
    }
    HRESULT SetAsInteger(LONG value) override {
        // A LONG given to a SHORT keeps 16 bits: 65537 is stored as 1, and 65536 as 0, which then
        // reads as false.
        if constexpr (kIsReal)
            m_value = value;
        else
            m_value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
        return S_OK;
    }
    HRESULT GetAsFloat(double* value) const override {
        *value = m_value;
        return S_OK;
    }
    HRESULT SetAsFloat(double value) override {
        m_value = FromDouble(value);
        return S_OK;
    }
    HRESULT GetAsString(BSTR* value) const override {
        CComVariant number(m_value);
        return NumberToText(number, value);
    }
    HRESULT SetAsString(std::string_view value) override {
        double number = 0;
        // The text is read as a plain number for each scalar type, dates and booleans included. A
        // text that fails returns its error and keeps the old value.
        const HRESULT hr = TextToDouble(value, &number);
        if (SUCCEEDED(hr))
            m_value = FromDouble(number);
        return hr;
    }
    void SetFormat(const char* format) override { m_format.Parse(format ? format : ""); }
    FieldPostInfo FetchValuePostInfo() const override {
        // Points at the member itself, so the bytes follow later assignments and may be used only
        // while this object lives.
        return {reinterpret_cast<const BYTE*>(&m_value), sizeof(m_value), false};
    }
    bool CopyValueFromPool(const BYTE* address, size_t available, size_t& consumed) override {
        return CopyFixed(address, available, consumed, m_value);
    }
    void KeepValue() override { m_kept = m_value; }
    bool ValueChanged() const override { return m_kept != m_value; }
    double AsDoubleValue() const override { return m_value; }

protected:
    static constexpr bool kIsReal = std::is_floating_point_v<T>;

    static T FromDouble(double value) {
        if constexpr (kIsReal)
            return value;
        else
            return LowBits<T>(value);
    }
    // Assignment of a VARIANT: converted to the type, whose member holds the new value.
    template <class M>
    HRESULT SetConverted(const VARIANT& value, VARTYPE type, M VARIANT::*member) {
        // The member has to be the one the conversion to this type fills, as lVal is for VT_I4. A
        // failed conversion returns its error and keeps the old value.
        CComVariant converted;
        const HRESULT hr = ChangeType(value, type, converted);
        if (SUCCEEDED(hr))
            m_value = converted.*member;
        return hr;
    }

    T m_value = 0;
    T m_kept = 0;
    Format m_format;
};

class CFVIntegerValue : public CFVScalarValue<LONG, FVReuse::CFVNumberFormat> {
public:
    HRESULT SetValue(const VARIANT& value) override {
        return SetConverted(value, VT_I4, &VARIANT::lVal);
    }
    // The format takes a double, which holds every 32-bit integer exactly.
    CString GetDisplayText() const override { return m_format.Format(AsDoubleValue()); }
};

class CFVFloatValue : public CFVScalarValue<double, FVReuse::CFVNumberFormat> {
public:
    HRESULT SetValue(const VARIANT& value) override {
        return SetConverted(value, VT_R8, &VARIANT::dblVal);
    }
    CString GetDisplayText() const override { return m_format.Format(m_value); }
};

// A double as the float value is, but for its VARIANT type on assignment and its display format.
class CFVDateTimeValue : public CFVScalarValue<double, FVReuse::CFVDateTimeFormat> {
public:
    HRESULT SetValue(const VARIANT& value) override {
        // DATE is a double and shares the union's storage with dblVal, so this member reads the
        // converted date.
        return SetConverted(value, VT_DATE, &VARIANT::dblVal);
    }
    CString GetDisplayText() const override { return m_format.Format(m_value); }
};

// True has two stored forms: assignment from a VARIANT leaves -1, the VT_BOOL value, while
// SetAsBoolean stores 1. Code that reads m_value must therefore test for nonzero and not compare
// with either.
class CFVBooleanValue : public CFVScalarValue<SHORT, FVReuse::CFVBooleanFormat> {
public:
    HRESULT SetValue(const VARIANT& value) override {
        return SetConverted(value, VT_BOOL, &VARIANT::boolVal);
    }
    CString GetDisplayText() const override { return m_format.Format(m_value != 0); }
};

// Keeps the amount as a CY, a 64-bit count of ten-thousandths, so 12.5 is held and stored as
// 125000 without binary rounding. Conversions that overflow report it through their result, where
// the scalar classes would keep the low bits.
class CFVCurrencyValue : public CFVFieldValue {
public:
    HRESULT GetValue(VARIANT* value) const override {
        VariantClear(value);
        value->vt = VT_CY;
        value->cyVal = m_value;
        return S_OK;
    }
    HRESULT SetValue(const VARIANT& value) override {
        CComVariant converted;
        const HRESULT hr = ChangeType(value, VT_CY, converted);
        if (SUCCEEDED(hr))
            m_value = converted.cyVal;
        return hr;
    }
    HRESULT GetAsCurrency(CY* value) const override {
        *value = m_value;
        return S_OK;
    }
    HRESULT SetAsCurrency(CY value) override {
        m_value = value;
        return S_OK;
    }
    HRESULT GetAsInteger(LONG* value) const override { return VarI4FromCy(m_value, value); }
    HRESULT SetAsInteger(LONG value) override { return VarCyFromI4(value, &m_value); }
    // Zero is set first so that the caller has a defined number even if the conversion fails.
    HRESULT GetAsFloat(double* value) const override {
        *value = 0.0;
        return VarR8FromCy(m_value, value);
    }
    HRESULT SetAsFloat(double value) override { return VarCyFromR8(value, &m_value); }
    HRESULT GetAsString(BSTR* value) const override {
        return VarBstrFromCy(m_value, kConversionLocale, kConversionFlags, value);
    }
    HRESULT SetAsString(std::string_view value) override {
        // A blank amount is no amount: the field becomes null, as a string field does. Other text
        // that is no amount keeps the amount, and is not reported; a field that is null (a record
        // just appended) stays null, so it never shows the amount of the record before.
        if (value.find_first_not_of(' ') == std::string_view::npos)
            return kValueBecameEmpty;
        // Parsed into a local, so that text which is no amount cannot disturb m_value.
        CY amount{};
        const CComBSTR text(value);
        if (FAILED(VarCyFromStr(text, kConversionLocale, kConversionFlags, &amount)))
            return kValueUnchanged;
        m_value = amount;
        return S_OK;
    }
    FieldPostInfo FetchValuePostInfo() const override {
        return {reinterpret_cast<const BYTE*>(&m_value.int64), sizeof(m_value.int64), false};
    }
    bool CopyValueFromPool(const BYTE* address, size_t available, size_t& consumed) override {
        return CopyFixed(address, available, consumed, m_value.int64);
    }
    void KeepValue() override { m_kept = m_value; }
    // An exact comparison of the scaled integers: a difference of 0.0001 already counts as a
    // change.
    bool ValueChanged() const override { return VarCyCmp(m_kept, m_value) != VARCMP_EQ; }
    double AsDoubleValue() const override {
        double value = 0;
        VarR8FromCy(m_value, &value);
        return value;
    }
    void SetFormat(const char* format) override { m_format.Parse(format ? format : ""); }
    CString GetDisplayText() const override { return m_format.Format(AsDoubleValue()); }

private:
    CY m_value{};
    CY m_kept{};
    FVReuse::CFVNumberFormat m_format;
};

} // namespace

// Binary value.

HRESULT CFVBinaryValue::GetValue(VARIANT* value) const {
    // Reads the bytes last located in a record, not those pending from an assignment.
    if (m_currentSize > kMaxStoredValueBytes)
        return E_OUTOFMEMORY;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(m_currentSize));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (m_currentSize > 0 && SUCCEEDED(SafeArrayAccessData(array, &data))) {
        std::memcpy(data, m_current, m_currentSize);
        SafeArrayUnaccessData(array);
    }
    // Done only after the array exists, so a failed allocation leaves the caller's VARIANT
    // untouched. The VARIANT owns the array from here on; without data it holds an array of no
    // elements.
    VariantClear(value);
    value->vt = VT_ARRAY | VT_UI1;
    value->parray = array;
    return S_OK;
}

HRESULT CFVBinaryValue::SetValue(const VARIANT& value) {
    // Nothing is converted here: text, other element types and arrays of several dimensions are
    // refused, and the pending bytes stay.
    if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray || SafeArrayGetDim(value.parray) > 1)
        return E_INVALIDARG;
    const size_t count = SafeArrayElementCount(value.parray);
    void* data = nullptr;
    if (count > 0 && FAILED(SafeArrayAccessData(value.parray, &data)))
        return E_INVALIDARG;
    std::unique_ptr<BYTE[]> copy;
    if (count > 0) {
        copy.reset(new (std::nothrow) BYTE[count]);
        if (copy)
            std::memcpy(copy.get(), data, count);
        // Each successful access needs its release, so this comes before the failed allocation is
        // reported.
        SafeArrayUnaccessData(value.parray);
        if (!copy)
            return E_OUTOFMEMORY;
    }
    // Replaced only once the copy is complete. GetValue does not return the new bytes until
    // CopyValueFromPool has located them in a record.
    m_pending = std::move(copy);
    m_pendingSize = count;
    return count == 0 ? kValueBecameEmpty : S_OK;
}

// The bytes still belong to m_pending, so the pointer holds until a later assignment or load
// replaces or drops them. With nothing pending it is null and the size 0.
FieldPostInfo CFVBinaryValue::FetchValuePostInfo() const {
    return {m_pending.get(), m_pendingSize, true};
}

bool CFVBinaryValue::CopyValueFromPool(const BYTE* address, size_t available, size_t& consumed) {
    const BYTE* data = nullptr;
    size_t length = 0;
    if (!LocatePrefixed(address, available, consumed, data, length))
        return false;
    // Only the position is noted, which ties m_current to the record's memory: ForgetPoolData has
    // to be called before that memory is released or moved, or GetValue would read stale bytes.
    m_current = data;
    m_currentSize = length;
    return true;
}

// Pending bytes are not affected and can still be stored.
void CFVBinaryValue::ForgetPoolData() {
    m_current = nullptr;
    m_currentSize = 0;
}

// When a load fails, emptied tells what became of the old pending bytes: false means they are
// still there, true that they were dropped.
HRESULT CFVBinaryValue::LoadFromFile(const char* path, bool* emptied) {
    *emptied = false;
    if (!path)
        return E_INVALIDARG;
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return E_FAIL;
        const ULONGLONG length = file.GetLength();
        // Tested before anything is dropped, so a file that is too long keeps the old bytes, as
        // one that cannot be opened does.
        if (length > kMaxStoredValueBytes)
            return E_OUTOFMEMORY;
        // From here until the new bytes are in place, a failure leaves nothing pending, and
        // emptied reports it, also when Read throws.
        m_pending.reset();
        m_pendingSize = 0;
        *emptied = true;
        std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[length]);
        if (!bytes)
            return E_OUTOFMEMORY;
        const UINT read = length > 0 ? file.Read(bytes.get(), static_cast<UINT>(length)) : 0;
        // An empty file ends here too: it counts as a failed load and leaves the field without
        // pending bytes.
        if (read == 0)
            return E_FAIL;
        m_pending = std::move(bytes);
        // The count actually read, which can be smaller than the file's length.
        m_pendingSize = read;
        *emptied = false;
        return S_OK;
    } catch (const CFileException&) {
        return E_FAIL;
    }
}

HRESULT CFVBinaryValue::LoadFromMemory(const BYTE* data, size_t count) {
    // Having no bytes is an error here and keeps the pending ones, whereas SetValue accepts an
    // empty array and empties the field.
    if (!data || count == 0)
        return E_INVALIDARG;
    if (count > kMaxStoredValueBytes)
        return E_OUTOFMEMORY;
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[count]);
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(copy.get(), data, count);
    // Reached only after a complete copy, so each failure above leaves the old bytes pending.
    m_pending = std::move(copy);
    m_pendingSize = count;
    return S_OK;
}

std::unique_ptr<CFVFieldValue> CreateFieldValue(FVFieldType type, const char* format) {
    std::unique_ptr<CFVFieldValue> value;
    switch (type) {
    case fvftString:
        value = std::make_unique<CFVStringValue>();
        break;
    case fvftInteger:
        value = std::make_unique<CFVIntegerValue>();
        break;
    case fvftFloat:
        value = std::make_unique<CFVFloatValue>();
        break;
    case fvftCurrency:
        value = std::make_unique<CFVCurrencyValue>();
        break;
    case fvftBoolean:
        value = std::make_unique<CFVBooleanValue>();
        break;
    case fvftDateTime:
        value = std::make_unique<CFVDateTimeValue>();
        break;
    // A type without a case of its own is held as raw bytes, so the function returns an object for
    // any type value.
    default:
        value = std::make_unique<CFVBinaryValue>();
        break;
    }
    // Called for each class alike; the numeric, date, boolean and currency values accept a null
    // format and parse it as an empty one.
    value->SetFormat(format);
    return value;
}

} // namespace fvegn
