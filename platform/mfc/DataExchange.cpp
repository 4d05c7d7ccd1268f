/*
 * Carries out dialog data exchange on one shared CDataExchange object, whose m_bSaveAndValidate
 * sets the direction. DDX_ functions fetch their control through PrepareCtrl or PrepareEditCtrl,
 * which record it as the last control; DDV_MaxChars and Fail then act on that record, so a DDV_
 * call must come straight after the DDX_ call for its control. Number texts pass through
 * AfxParseInteger or AfxParseReal before they reach a variable. A refused value goes to FailWith,
 * which shows the message and ends in a CUserException. The exchange is not undone at that point:
 * variables written by earlier calls keep their new values.
 */
#include "platform/mfc/DataExchange.h"

#include "platform/base/CrtFormat.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Plain comparisons do not depend on the locale, and a byte above 0x7F, which may be negative as a
// char, is simply not a blank.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Stops at the terminating zero too, since that is not a blank, so a result pointing at '\0' means
// nothing but blanks was left.
const char* SkipBlanks(const char* p) {
    while (IsBlank(*p))
        ++p;
    return p;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Loading writes a box's text only when it differs: rewriting the same text would move the caret
// and lose the selection of a box the user is typing into while a change handler exchanges data.
void ShowText(HWND control, const CString& text) {
    // A null control, as PrepareCtrl gives for an id the dialog lacks, is passed over, so loading
    // text into it does nothing.
    if (!control || ui::GetWindowText(control) == text)
        return;
    ::SetWindowText(control, text);
}

// Shows the message and fails the exchange at the last control.
[[noreturn]] void FailWith(CDataExchange* dx, const CString& message) {
    // The box has to come first: Fail does not return, and the focus it sets must be given after
    // the box has closed.
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

CString FormatRealForMessage(double value, int digits) {
    return CString(crt::FormatGeneral(value, digits));
}

// Shared by the integer forms of DDX_Text. The text is parsed as a long long, wider than the types
// used here, and then checked against the limits of T, so "300" for a BYTE is refused instead of
// wrapping to 44.
template <class T> void TextInteger(CDataExchange* dx, int id, T& value, bool isSigned) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString text;
        if (isSigned)
            text.Format("%lld", static_cast<long long>(value));
        else
            text.Format("%llu", static_cast<unsigned long long>(value));
        ShowText(control, text);
        return;
    }
    const CString text = ui::GetWindowText(control);
    long long parsed = 0;
    // The sign test stands apart from the limits of T so that "-1" is refused for an unsigned type
    // before any narrowing.
    const bool ok = AfxParseInteger(text, parsed) && (isSigned || parsed >= 0) &&
                    parsed >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                    parsed <= static_cast<long long>(std::numeric_limits<T>::max());
    if (!ok) {
        // BYTE has its own message; the other types share one for signed and one for unsigned
        // numbers.
        if constexpr (std::is_same_v<T, BYTE>)
            FailWith(dx, AfxLoadString(AFX_IDP_PARSE_BYTE));
        else
            FailWith(dx, AfxLoadString(isSigned ? AFX_IDP_PARSE_INT : AFX_IDP_PARSE_UINT));
    }
    // Reached only after a successful parse, because FailWith throws; a refused text leaves the
    // variable as it was.
    value = static_cast<T>(parsed);
}

// Shared by the float and double forms. The number of digits matters only for display; reading
// takes whatever precision the text has.
template <class T> void TextReal(CDataExchange* dx, int id, T& value, int digits) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        ShowText(control, CString(crt::FormatGeneral(static_cast<double>(value), digits)));
        return;
    }
    const CString text = ui::GetWindowText(control);
    double parsed = 0;
    // The size test matters for float: "1e39" is a finite double but exceeds the largest float, so
    // it is refused here, while the double form accepts it.
    if (!AfxParseReal(text, parsed) ||
        std::fabs(parsed) > static_cast<double>(std::numeric_limits<T>::max()))
        FailWith(dx, AfxLoadString(AFX_IDP_PARSE_REAL));
    value = static_cast<T>(parsed);
}

// Both limits are allowed values. The DDX_ call has already stored the number, so after a failure
// here the variable holds the value that was out of range.
template <class T> void MinMaxInteger(CDataExchange* dx, T value, T minValue, T maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    CString low, high;
    low.Format("%lld", static_cast<long long>(minValue));
    high.Format("%lld", static_cast<long long>(maxValue));
    FailWith(dx, AfxFormatString(AFX_IDP_PARSE_INT_RANGE, low, high));
}

// The digits should match those of the DDX_Text form, so that the limits in the message are
// written the way the box shows numbers.
void MinMaxReal(CDataExchange* dx, double value, double minValue, double maxValue, int digits) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    FailWith(dx, AfxFormatString(AFX_IDP_PARSE_REAL_RANGE, FormatRealForMessage(minValue, digits),
                                 FormatRealForMessage(maxValue, digits)));
}

} // namespace

// Writes value only when it returns true. "  -12 " gives -12; "12a", "1 2" and an empty text are
// refused.
bool AfxParseInteger(const char* text, long long& value) {
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // A digit must follow the sign directly, so "-" and "- 5" are refused.
    if (!IsDigit(*p))
        return false;
    unsigned long long magnitude = 0;
    for (; IsDigit(*p); ++p) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        if (magnitude > static_cast<unsigned long long>(LLONG_MAX))
            return false;
    }
    if (*SkipBlanks(p) != '\0')
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// Checks the form of the text first and converts afterwards, because atof stops quietly at the
// first character it cannot use and would read "12abc" as 12.
bool AfxParseReal(const char* text, double& value) {
    const char* p = SkipBlanks(text);
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    // Set by digits on either side of the point, so "5." and ".5" pass while "." and "+" do not.
    bool digits = false;
    while (IsDigit(*p)) {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return false;
    // Once an exponent letter is there, at least one digit must follow: "1e3" and "1e-3" pass,
    // "1e" and "1e+" do not.
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!IsDigit(*p))
            return false;
        while (IsDigit(*p))
            ++p;
    }
    if (*SkipBlanks(p) != '\0')
        return false;
    value = crt::atof(start);
    // An exponent can be well formed and still too large, as in "1e999". In that case value has
    // already been overwritten, so callers should use it only when the result is true.
    return std::isfinite(value);
}

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

// Clears the edit flag each time, so that a button or list prepared after an edit is not treated
// as an edit by Fail.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    // Must follow PrepareCtrl, which resets this flag.
    m_bEditLastControl = TRUE;
    return control;
}

// The window is tested again because a message box may have run since it was prepared. When
// loading, the focus stays where it is and only the exception is thrown.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        if (m_bEditLastControl) {
            ::SetFocus(m_hWndLastControl);
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
        } else {
            ::SetFocus(m_hWndLastControl);
        }
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ui::GetWindowText(control);
    else
        ShowText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    TextInteger(dx, id, value, true);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    TextInteger(dx, id, value, false);
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
    TextInteger(dx, id, value, true);
}

void DDX_Text(CDataExchange* dx, int id, short& value) {
    TextInteger(dx, id, value, true);
}

void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
    TextInteger(dx, id, value, false);
}

// Six digits hide the rounding of a float: 0.1f shows as 0.1, where 15 digits would show
// 0.100000001490116.
void DDX_Text(CDataExchange* dx, int id, float& value) {
    TextReal(dx, id, value, 6);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    TextReal(dx, id, value, 15);
}

// Loading clamps the value to the three button states, so -1 shows as unchecked and 5 as
// indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(std::clamp(value, 0, 2)), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first button to the next control with WS_GROUP.
    int index = 0;
    // Follows the sibling order of the windows, so the buttons of a group must be created one
    // after another.
    for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself and is therefore exempt. The test
        // comes before the class test, so a control of another kind with WS_GROUP also ends the
        // group.
        if (button != first && (::GetWindowLong(button, GWL_STYLE) & WS_GROUP))
            break;
        if (ui::GetClassName(button).CompareNoCase("BUTTON") != 0)
            continue;
        const DWORD type = static_cast<DWORD>(::GetWindowLong(button, GWL_STYLE)) & BS_TYPEMASK;
        if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)
            continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        // Only radio buttons reach this line. With a radio button, a label and a second radio
        // button in the group, the second button has index 1, not 2.
        ++index;
    }
}

// With no row selected the list box answers LB_ERR, which is -1; loading -1 clears the selection,
// so the value survives a round trip.
void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

// A negative index, the answer when nothing is selected, gives an empty text.
CString ListText(HWND control, UINT getText, UINT getLength, LRESULT index) {
    if (index < 0)
        return CString();
    const LRESULT length = ::SendMessage(control, getLength, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return CString();
    // The length excludes the terminating zero that the control also writes: a row "abc" needs
    // four bytes, and the resize below cuts the buffer back to three.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    ::SendMessage(control, getText, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(length));
    return CString(std::move(buffer));
}

// List and combo boxes differ only in their message numbers, so these are chosen once here. The
// exact flag affects loading only; saving returns the full text of the row either way.
void ListString(CDataExchange* dx, int id, CString& value, bool combo, bool exact) {
    HWND control = dx->PrepareCtrl(id);
    const UINT getSel = combo ? CB_GETCURSEL : LB_GETCURSEL;
    const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
    const UINT getLength = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT setSel = combo ? CB_SETCURSEL : LB_SETCURSEL;
    const UINT find = combo ? (exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING)
                            : (exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING);
    if (dx->m_bSaveAndValidate) {
        // A combo box with an edit reports what is typed there.
        const DWORD style = static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE));
        if (combo && (style & 0x3) != CBS_DROPDOWNLIST) {
            value = ui::GetWindowText(control);
            return;
        }
        value = ListText(control, getText, getLength, ::SendMessage(control, getSel, 0, 0));
        return;
    }
    // Starting at -1 searches from the first row. If nothing matches, the negative result is
    // passed on as the selection, which clears it.
    const LRESULT found = ::SendMessage(control, find, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(value.c_str()));
    ::SendMessage(control, setSel, static_cast<WPARAM>(found), 0);
    const DWORD style = static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE));
    // Text that matches no row can still be shown in a combo box with an edit. This must follow
    // the selection message, since clearing the selection empties the edit as well.
    if (combo && found < 0 && (style & 0x3) != CBS_DROPDOWNLIST)
        ShowText(control, value);
}

} // namespace

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    ListString(dx, id, value, false, false);
}

void DDX_LBStringExact(CDataExchange* dx, int id, CString& value) {
    ListString(dx, id, value, false, true);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    ListString(dx, id, value, true, false);
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
    ListString(dx, id, value, true, true);
}

// An object that is already bound returns before PrepareCtrl, so on later exchanges the last
// control is still that of the preceding call. A missing control or a failed binding throws in
// both directions, without a message.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd)
        return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (!hwnd || !control.SubclassWindow(hwnd))
        throw CUserException();
}

// Does its work in both directions: loading limits what can be typed into the last control
// prepared, and saving checks the length of the text that was read.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_hWndLastControl)
            ::SendMessage(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    // Characters, not bytes: a Chinese character counts once.
    int characters = 0;
    // In UTF-8, bytes of the form 10xxxxxx continue a character, so only the others are counted:
    // "a" followed by a three-byte Chinese character is four bytes but counts as 2.
    for (unsigned char ch : value.view())
        if ((ch & 0xC0) != 0x80)
            ++characters;
    if (characters <= maxChars)
        return;
    CString limit;
    limit.Format("%d", maxChars);
    FailWith(dx, AfxFormatString(AFX_IDP_PARSE_STRING_SIZE, limit));
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    MinMaxInteger(dx, value, minValue, maxValue);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
    MinMaxInteger(dx, value, minValue, maxValue);
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue) {
    MinMaxInteger(dx, value, minValue, maxValue);
}

void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue) {
    MinMaxInteger(dx, value, minValue, maxValue);
}

void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue) {
    MinMaxInteger(dx, value, minValue, maxValue);
}

// Widening float to double is exact, so the comparison gives the same result as it would in float;
// the 6 digits match the float form of DDX_Text.
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue) {
    MinMaxReal(dx, value, minValue, maxValue, 6);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue) {
    MinMaxReal(dx, value, minValue, maxValue, 15);
}
