/*
 * Raises failed HRESULTs as _com_error and builds the owning text and value wrappers on that.
 * Conversions and copies run an automation call and hand its result to CheckError, so a failure
 * leaves by exception and not as a return code. Ownership moves by copying the raw pointer or
 * VARIANT and then emptying the source without freeing it, which keeps exactly one owner.
 */
#include "platform/com/ComUtil.h"

#include "platform/base/CrtFormat.h"

namespace {

struct KnownError {
    HRESULT hr;
    const char* text;
};

constexpr KnownError kKnownErrors[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "Incorrect function."},
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_ACCESSDENIED, "Access is denied."},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_CLASSSTRING, "Invalid class string"},
    {CO_E_DLLNOTFOUND, "DLL for class not found"},
    {CO_E_ERRORINDLL, "Error in the DLL"},
    {CONNECT_E_NOCONNECTION, "The connection does not exist"},
    {CONNECT_E_ADVISELIMIT, "The connection point has reached its limit of connections"},
    {CONNECT_E_CANNOTCONNECT, "The sink does not support the connection point's interface"},
};

} // namespace

WORD _com_error::WCode() const noexcept {
    // Codes in the automation range carry a dispatch error number.
    const uint32_t code = static_cast<uint32_t>(m_hr);
    // 0x80040205 gives 5. Codes outside the range give 0, and so does 0x80040200 itself, so 0
    // alone does not tell the two apart.
    if (code >= 0x80040200u && code <= 0x8004FFFFu)
        return static_cast<WORD>(code - 0x80040200u);
    return 0;
}

const char* _com_error::ErrorMessage() const {
    // The text is built on the first call and kept in the mutable member, so the returned pointer
    // stays usable while this object lives unchanged.
    if (m_message.empty()) {
        for (const KnownError& known : kKnownErrors) {
            if (known.hr == m_hr) {
                m_message = known.text;
                return m_message.c_str();
            }
        }
        m_message = crt::Format("Unknown error 0x%08X", static_cast<unsigned>(m_hr));
    }
    return m_message.c_str();
}

_bstr_t _com_error::Description() const {
    return _bstr_t();
}

_bstr_t _com_error::Source() const {
    return _bstr_t();
}

void _com_issue_error(HRESULT hr) {
    throw _com_error(hr);
}

void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID) {
    throw _com_error(hr);
}

// ---- _bstr_t ----

namespace {

// A null string where text was wanted counts as a failed allocation. With wanted false, null
// passes through as a legitimate value.
CComBSTR Checked(CComBSTR text, bool wanted) {
    if (wanted && !text)
        _com_issue_error(E_OUTOFMEMORY);
    return text;
}

} // namespace

// Null text gives a null string and raises nothing.
_bstr_t::_bstr_t(const char* text) : m_str(Checked(CComBSTR(text), text != nullptr)) {}

_bstr_t::_bstr_t(const CString& text) : m_str(Checked(CComBSTR(text), true)) {}

_bstr_t::_bstr_t(std::string_view text) : m_str(Checked(CComBSTR(text), true)) {}

_bstr_t::_bstr_t(BSTR bstr, bool copy) {
    // Taking over needs no check: a null bstr simply leaves the string null.
    if (!copy)
        m_str.Attach(bstr);
    else if (bstr)
        m_str = Checked(CComBSTR(BstrView(bstr)), true);
}

_bstr_t::_bstr_t(const VARIANT& value) {
    CComVariant text;
    _com_util::CheckError(VariantChangeType(&text, &value, 0, VT_BSTR));
    // The converted string changes hands here. Marking text VT_EMPTY afterwards keeps its
    // destructor from freeing the string a second time.
    m_str.Attach(text.bstrVal);
    text.vt = VT_EMPTY;
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) {
    // The copy is made in a temporary first, so if it raises, the old text is still in place.
    if (this != std::addressof(other))
        *this = _bstr_t(other);
    return *this;
}

_bstr_t& _bstr_t::operator=(const char* text) {
    return *this = _bstr_t(text);
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& text) {
    _com_util::CheckError(m_str.Append(text.view()));
    return *this;
}

_bstr_t operator+(const _bstr_t& a, const _bstr_t& b) {
    _bstr_t joined(a);
    joined += b;
    return joined;
}

BSTR _bstr_t::copy(bool copyIt) const {
    // With copyIt false the caller only borrows the pointer, which this object still owns and
    // frees.
    if (!copyIt)
        return m_str.m_str;
    BSTR result = m_str.Copy();
    // A null copy is an error only when there was a string to copy.
    if (!result && m_str.m_str)
        _com_issue_error(E_OUTOFMEMORY);
    return result;
}

void _bstr_t::Assign(BSTR bstr) {
    *this = _bstr_t(bstr, true);
}

// ---- _variant_t ----

_variant_t::_variant_t(const VARIANT& value) {
    _com_util::CheckError(VariantCopy(this, &value));
}

_variant_t::_variant_t(VARIANT& value, bool copy) {
    if (copy) {
        _com_util::CheckError(VariantCopy(this, &value));
    } else {
        // A bitwise move: VariantInit then marks the source empty without releasing what it
        // pointed to.
        static_cast<VARIANT&>(*this) = value;
        VariantInit(&value);
    }
}

_variant_t::_variant_t(short value, VARTYPE type) {
    // A value of 2 becomes VARIANT_TRUE, which is -1. A type other than VT_BOOL is stored as
    // VT_I2.
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = value;
    }
}

_variant_t::_variant_t(IDispatch* object, bool addRef) noexcept {
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object && addRef)
        object->AddRef();
}

_variant_t::_variant_t(IUnknown* object, bool addRef) noexcept {
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object && addRef)
        object->AddRef();
}

_variant_t& _variant_t::operator=(const _variant_t& other) {
    if (this != &other)
        _com_util::CheckError(VariantCopy(this, &other));
    return *this;
}

void _variant_t::Clear() {
    _com_util::CheckError(VariantClear(this));
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* source) {
    // Without a source the value is converted in place.
    _com_util::CheckError(VariantChangeType(this, source ? source : this, 0, type));
}

void _variant_t::Attach(VARIANT& value) {
    // Frees the old content first. If that raises, value has not been touched and still belongs to
    // the caller.
    Clear();
    static_cast<VARIANT&>(*this) = value;
    VariantInit(&value);
}

VARIANT _variant_t::Detach() {
    // The caller receives the content bit for bit and must clear it, as VariantInit empties this
    // object without releasing anything.
    VARIANT value = *this;
    VariantInit(this);
    return value;
}

_variant_t::operator _bstr_t() const {
    return _bstr_t(static_cast<const VARIANT&>(*this));
}

// Converts into a separate variant, so the conversion operators leave this value and its type as
// they are.
CComVariant _variant_t::Converted(VARTYPE type) const {
    CComVariant result;
    _com_util::CheckError(VariantChangeType(&result, this, 0, type));
    return result;
}
