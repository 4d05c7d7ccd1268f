// The automation conversions: numbers, currency, dates and booleans to and from text, with the
// rounding and failures the report engine's parameters, field values and collections rely on.
#include "TestServer.h"

#include "platform/com/CollectionIndex.h"
#include "platform/com/ComPtr.h"
#include "platform/com/VarConvert.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Runs the automation conversions over tables of cases and compares result codes and values. Check
// sends each case through VariantChangeType, while the typed functions such as VarCyFromR8 are
// called directly where exact values, output arguments or round trips matter. The small builders
// from Text to Null give each table entry a definite VARIANT type, and Describe turns a value into
// the text shown when a check fails. The later tests convert an object through its default
// property, using the counter from the test server's header, and resolve collection indexes to
// names or positions.
CComVariant Text(const char* text) {
    return CComVariant(text);
}
// Currency is an integer count of ten-thousandths: Cy(25000) is 2.5 and Cy(1) is 0.0001.
CComVariant Cy(LONGLONG scaled) {
    return CComVariant(CY{scaled});
}
// A date is a double too, so the type must be given or the value would be a plain VT_R8. The whole
// part counts days from 1899-12-30 and the fraction is the time of day.
CComVariant Date(double date) {
    return CComVariant(date, VT_DATE);
}
CComVariant Bool(bool value) {
    return CComVariant(value);
}
CComVariant I4(LONG value) {
    return CComVariant(value);
}
// A default CComVariant is VT_EMPTY, which converts to 0 or empty text. VT_NULL is a separate type
// that the numeric and text conversions refuse, so it is set by hand.
CComVariant Null() {
    CComVariant v;
    v.vt = VT_NULL;
    return v;
}

// Text is put in quotes so that the string "12" and the number 12 look different in a failure
// message.
std::string Describe(const VARIANT& v) {
    CComVariant text;
    if (v.vt == VT_BSTR)
        return "\"" + std::string(BstrView(v.bstrVal)) + "\"";
    // This uses the conversion under test, so a value with no text form, such as VT_NULL, falls
    // through to its type number alone.
    if (SUCCEEDED(VariantChangeType(&text, &v, VARIANT_ALPHABOOL, VT_BSTR)))
        return "vt " + std::to_string(v.vt) + " " + std::string(BstrView(text.bstrVal));
    return "vt " + std::to_string(v.vt);
}

// One conversion and its outcome. Failing cases leave the expected value empty, since it is not
// looked at.
struct Case {
    CComVariant from;
    VARTYPE to;
    HRESULT hr;
    CComVariant expected; // compared when the conversion succeeds
};

// Flags go to VariantChangeType unchanged. The trace names the source value and target type, as
// the table loops give no other hint which entry failed.
void Check(const Case& c, USHORT flags = 0) {
    SCOPED_TRACE(Describe(c.from) + " -> vt " + std::to_string(c.to));
    CComVariant result;
    const HRESULT hr = VariantChangeType(&result, &c.from, flags, c.to);
    EXPECT_EQ(hr, c.hr);
    // Both codes must be successes: if a conversion succeeds where a failure was expected, the
    // code comparison has already reported it and there is no expected value to compare.
    if (SUCCEEDED(hr) && SUCCEEDED(c.hr)) {
        EXPECT_EQ(result, c.expected) << Describe(result);
    }
    // The result starts as VT_EMPTY, so any other type here means that a failed call wrote to its
    // destination.
    if (FAILED(hr)) {
        EXPECT_EQ(result.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
    }
}

TEST(VarConvert, ToIntegersRoundHalfToEvenAndOverflow) {
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after
    // rounding, so 2147483647.5 becomes 2147483648 and overflows, while -2147483648.5 becomes
    // -2147483648 and fits. Text is rounded from its digits: 2.50000000000000000001 gives 3,
    // although as a double it would be exactly 2.5. True is -1 and becomes byte 255, yet the
    // integer -1 overflows a byte. An empty VARIANT is 0, but empty text is a mismatch.
    const Case cases[] = {
        {2.5, VT_I4, S_OK, I4(2)},
        {3.5, VT_I4, S_OK, I4(4)},
        {-2.5, VT_I4, S_OK, I4(-2)},
        {-3.5, VT_I4, S_OK, I4(-4)},
        {2.4999999, VT_I4, S_OK, I4(2)},
        {2147483647.4, VT_I4, S_OK, I4(2147483647)},
        {2147483647.5, VT_I4, DISP_E_OVERFLOW, {}},
        {-2147483648.5, VT_I4, S_OK, I4(-2147483647 - 1)},
        {1e10, VT_I4, DISP_E_OVERFLOW, {}},
        {std::nan(""), VT_I4, DISP_E_OVERFLOW, {}},
        {32767.5, VT_I2, DISP_E_OVERFLOW, {}},
        {Cy(25000), VT_I4, S_OK, I4(2)},
        {Cy(35000), VT_I4, S_OK, I4(4)},
        {Cy(-15000), VT_I4, S_OK, I4(-2)},
        {Date(45000.5), VT_I4, S_OK, I4(45000)},
        {Bool(true), VT_I4, S_OK, I4(-1)},
        {Bool(true), VT_UI1, S_OK, CComVariant(BYTE(255))},
        {I4(300), VT_UI1, DISP_E_OVERFLOW, {}},
        {I4(-1), VT_UI1, DISP_E_OVERFLOW, {}},
        {CComVariant(), VT_I4, S_OK, I4(0)},
        {Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(" 42 "), VT_I4, S_OK, I4(42)},
        {Text("1,234"), VT_I4, S_OK, I4(1234)},
        {Text("+7"), VT_I4, S_OK, I4(7)},
        {Text("3.5"), VT_I4, S_OK, I4(4)},
        {Text("2.5"), VT_I4, S_OK, I4(2)},
        {Text("2.50000000000000000001"), VT_I4, S_OK, I4(3)},
        {Text("-0.5"), VT_I4, S_OK, I4(0)},
        {Text("1e3"), VT_I4, S_OK, I4(1000)},
        {Text("99999999999"), VT_I4, DISP_E_OVERFLOW, {}},
        {Text("12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text("-"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text("."), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text("1e"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text(",1"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {Text("9223372036854775807"), VT_I8, S_OK, CComVariant(9223372036854775807LL)},
        {Text("9223372036854775808"), VT_I8, DISP_E_OVERFLOW, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(VarConvert, ToDoubleBooleanAndDateFromEveryKind) {
    // Text too large for a double overflows, but text too small becomes 0. Any nonzero number is
    // true, even the smallest currency step Cy(1). Words other than True and False are refused.
    // The date limits are tight at the lower end: day -657434 is the first valid one, so -657435
    // fails. An error code converts to an integer but has no text form.
    const Case cases[] = {
        {Text("  -1.5E+3 "), VT_R8, S_OK, -1500.0},
        {Text("0.1"), VT_R8, S_OK, 0.1},
        {Text("1e400"), VT_R8, DISP_E_OVERFLOW, {}},
        {Text("1e-400"), VT_R8, S_OK, 0.0},
        {Cy(12345678), VT_R8, S_OK, 1234.5678},
        {Date(45000.25), VT_R8, S_OK, 45000.25},
        {Bool(true), VT_R8, S_OK, -1.0},
        {1e39, VT_R4, DISP_E_OVERFLOW, {}},
        {Text("True"), VT_BOOL, S_OK, Bool(true)},
        {Text(" false "), VT_BOOL, S_OK, Bool(false)},
        {Text("0"), VT_BOOL, S_OK, Bool(false)},
        {Text("-2.5"), VT_BOOL, S_OK, Bool(true)},
        {Text("是"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {Text("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {0.0, VT_BOOL, S_OK, Bool(false)},
        {Cy(1), VT_BOOL, S_OK, Bool(true)},
        {CComVariant(), VT_BOOL, S_OK, Bool(false)},
        {Bool(true), VT_DATE, S_OK, Date(-1.0)},
        {3e6, VT_DATE, DISP_E_OVERFLOW, {}},
        {-657435.0, VT_DATE, DISP_E_OVERFLOW, {}},
        {CComVariant(), VT_BSTR, S_OK, Text("")},
        {Null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {Null(), VT_NULL, S_OK, Null()},
        {I4(5), VT_NULL, DISP_E_TYPEMISMATCH, {}},
        {I4(5), VT_EMPTY, S_OK, CComVariant()},
        {CComVariant(int(E_FAIL), VT_ERROR), VT_I4, S_OK, I4(E_FAIL)},
        {CComVariant(int(E_FAIL), VT_ERROR), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {I4(1), VT_DECIMAL, DISP_E_BADVARTYPE, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Text of a given length reads as the BSTR of those bytes does, a NUL in it included.
TEST(VarConvert, TextOfAGivenLengthToDoubleAsABstr) {
    using namespace std::string_view_literals;
    // The sv suffix keeps embedded NULs, which a plain const char* would end at. In "1\0002" the
    // octal escape takes three digits, so the text is '1', NUL, '2': three characters.
    for (const std::string_view text :
         {" 1,234.5 "sv, "12.5"sv, "1\0002"sv, "7\000"sv, ""sv, "abc"sv, "1e400"sv, "-0.0"sv}) {
        SCOPED_TRACE(std::string(text));
        const CComVariant bstr(text);
        CComVariant expected;
        // The BSTR conversion supplies the expected code and value, so this test checks that the
        // two paths agree and does not fix the results itself.
        const HRESULT expectedHr = VariantChangeType(&expected, &bstr, 0, VT_R8);
        // A marker that none of the texts produces: still finding -99 after a failure shows that
        // the output was not written.
        double value = -99;
        EXPECT_EQ(VarR8FromStr(text, &value), expectedHr);
        if (SUCCEEDED(expectedHr))
            EXPECT_EQ(value, expected.dblVal);
        else
            EXPECT_EQ(value, -99);
    }
    EXPECT_EQ(VarR8FromStr("5"sv, nullptr), E_INVALIDARG);
}

TEST(VarConvert, NumbersAndBooleansAsText) {
    // Doubles show up to 15 significant digits and floats 7, so 0.1f gives "0.1" and not the
    // longer digits of its double form. A number with 16 digits before the point switches to an
    // exponent, as does 1.5e-5, while 0.0001 stays plain. Negative zero loses its sign. The lowest
    // currency value is included because its magnitude does not fit a positive LONGLONG.
    const Case cases[] = {
        {0.1, VT_BSTR, S_OK, Text("0.1")},
        {1234.5, VT_BSTR, S_OK, Text("1234.5")},
        {100.0, VT_BSTR, S_OK, Text("100")},
        {-0.0, VT_BSTR, S_OK, Text("0")},
        {1.0 / 3, VT_BSTR, S_OK, Text("0.333333333333333")},
        {2.0 / 3, VT_BSTR, S_OK, Text("0.666666666666667")},
        {123456789012345.0, VT_BSTR, S_OK, Text("123456789012345")},
        {1234567890123456.0, VT_BSTR, S_OK, Text("1.23456789012346E+15")},
        {1e20, VT_BSTR, S_OK, Text("1E+20")},
        {0.0001, VT_BSTR, S_OK, Text("0.0001")},
        {1.5e-5, VT_BSTR, S_OK, Text("1.5E-05")},
        {0.1f, VT_BSTR, S_OK, Text("0.1")},
        {1.0f / 3, VT_BSTR, S_OK, Text("0.3333333")},
        {Cy(15000), VT_BSTR, S_OK, Text("1.5")},
        {Cy(-1), VT_BSTR, S_OK, Text("-0.0001")},
        {Cy(0), VT_BSTR, S_OK, Text("0")},
        {Cy(std::numeric_limits<LONGLONG>::min()), VT_BSTR, S_OK, Text("-922337203685477.5808")},
        {I4(-5), VT_BSTR, S_OK, Text("-5")},
        {CComVariant(SHORT(-1)), VT_BSTR, S_OK, Text("-1")},
        {Bool(true), VT_BSTR, S_OK, Text("-1")},
        {Bool(false), VT_BSTR, S_OK, Text("0")},
    };
    for (const Case& c : cases)
        Check(c);
    // Without this flag the same value gives "-1", as the table above expects.
    Check({Bool(true), VT_BSTR, S_OK, Text("True")}, VARIANT_ALPHABOOL);

    CComBSTR word;
    EXPECT_EQ(VarBstrFromBool(VARIANT_FALSE, LOCALE_USER_DEFAULT, 0, &word), S_OK);
    EXPECT_EQ(word, "False");
    // Written as a subtraction because the literal 2147483648 does not fit an int.
    EXPECT_EQ(VarBstrFromI4(-2147483647 - 1, LOCALE_USER_DEFAULT, 0, &word), S_OK);
    EXPECT_EQ(word, "-2147483648");
}

TEST(VarConvert, DatesAsTextAndBack) {
    // Midnight drops the time and day 0 drops the date, so 45000.0 is a date alone and 0.25 is
    // "6:00:00". Day 0 at midnight still needs some text and shows the time. For negative dates
    // the fraction counts forward from its day: -1.5 is day -1, 1899-12-29, plus half a day, not
    // noon two days before day 0.
    const Case toText[] = {
        {Date(45000.5), VT_BSTR, S_OK, Text("2023-3-15 12:00:00")},
        {Date(45000.0), VT_BSTR, S_OK, Text("2023-3-15")},
        {Date(0.25), VT_BSTR, S_OK, Text("6:00:00")},
        {Date(0.0), VT_BSTR, S_OK, Text("0:00:00")},
        {Date(-1.5), VT_BSTR, S_OK, Text("1899-12-29 12:00:00")},
        {Date(2.0 + 59.0 / 86400), VT_BSTR, S_OK, Text("1900-1-1 0:00:59")},
        {Date(1e7), VT_BSTR, E_INVALIDARG, {}},
    };
    for (const Case& c : toText)
        Check(c);
    // VariantChangeType's flags share bits with the date conversion's: they must not cut the text
    // to the date or the time.
    for (USHORT flags : {VARIANT_NOVALUEPROP, VARIANT_ALPHABOOL})
        Check(toText[0], flags);
    CComBSTR part;
    ASSERT_EQ(VarBstrFromDate(45000.5, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &part), S_OK);
    EXPECT_EQ(part, "2023-3-15");
    ASSERT_EQ(VarBstrFromDate(45000.5, LOCALE_USER_DEFAULT, VAR_TIMEVALUEONLY, &part), S_OK);
    EXPECT_EQ(part, "12:00:00");

    // Year-first and month-first orders are both read, and a two-digit year 23 means 2023. Both
    // separators of a date must match, so "2023-3/15" fails. 12:00 am is 0.0, and 13:00 cannot
    // take PM. The number 45000 is a valid date, but the text "45000" is refused because it has no
    // date or time form.
    const Case toDate[] = {
        {Text("2023-3-15"), VT_DATE, S_OK, Date(45000)},
        {Text("2023/03/15 12:00:00"), VT_DATE, S_OK, Date(45000.5)},
        {Text(" 2023.3.15 12:00 "), VT_DATE, S_OK, Date(45000.5)},
        {Text("2023年3月15日"), VT_DATE, S_OK, Date(45000)},
        {Text("3/15/2023"), VT_DATE, S_OK, Date(45000)},
        {Text("23-3-15"), VT_DATE, S_OK, Date(45000)},
        {Text("12:00"), VT_DATE, S_OK, Date(0.5)},
        {Text("6:00 PM"), VT_DATE, S_OK, Date(0.75)},
        {Text("12:00 am"), VT_DATE, S_OK, Date(0.0)},
        {Text("下午6:00"), VT_DATE, S_OK, Date(0.75)},
        {Text("2023-2-29"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text("2023-3-15 25:00"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text("13:00 PM"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text("2023-3-15x"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text("2023-3/15"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text("45000"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text("hello"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
    };
    for (const Case& c : toDate)
        Check(c);

    // Text written from a date reads back as the date (to the second).
    for (double date : {45000.123456, -700.75, 2958465.5, 0.999}) {
        CComBSTR text;
        ASSERT_EQ(VarBstrFromDate(date, LOCALE_USER_DEFAULT, 0, &text), S_OK);
        DATE back = 0;
        ASSERT_EQ(VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &back), S_OK) << text.view();
        // The text holds whole seconds, so up to half a second may be lost. For 45000.123456 the
        // time is 10666.6 seconds, written as 10667, which is 0.4 off. Cutting the fraction
        // instead would be 0.6 off and fail.
        EXPECT_NEAR(back, date, 0.5 / 86400) << text.view();
    }
}

TEST(VarConvert, CurrencyIsExactAndRoundTrips) {
    // Text is scaled by 10000 and ties go to even: 0.00025 is 2.5 steps and gives 2, 0.00035 is
    // 3.5 and gives 4. One more digit breaks the tie, so 0.000250001 gives 3. The largest value
    // has 19 digits, more than a double can hold, so text must not pass through one. 1e15 would
    // need 1e19 steps, beyond a LONGLONG.
    const Case cases[] = {
        {Text("0.00015"), VT_CY, S_OK, Cy(2)},
        {Text("0.00025"), VT_CY, S_OK, Cy(2)},
        {Text("0.00035"), VT_CY, S_OK, Cy(4)},
        {Text("-0.00025"), VT_CY, S_OK, Cy(-2)},
        {Text("0.000250001"), VT_CY, S_OK, Cy(3)},
        {Text("1,234.5"), VT_CY, S_OK, Cy(12345000)},
        {Text("922337203685477.5807"), VT_CY, S_OK, Cy(std::numeric_limits<LONGLONG>::max())},
        {Text("922337203685477.5808"), VT_CY, DISP_E_OVERFLOW, {}},
        {Text("元"), VT_CY, DISP_E_TYPEMISMATCH, {}},
        {1.23456, VT_CY, S_OK, Cy(12346)},
        {1e15, VT_CY, DISP_E_OVERFLOW, {}},
        {I4(-3), VT_CY, S_OK, Cy(-30000)},
        {Bool(true), VT_CY, S_OK, Cy(-10000)},
    };
    for (const Case& c : cases)
        Check(c);

    for (double money : {0.1, 1234.5678, -99.99, 12345678.9012, 0.0001}) {
        CY cy;
        ASSERT_EQ(VarCyFromR8(money, &cy), S_OK);
        double back = 0;
        ASSERT_EQ(VarR8FromCy(cy, &back), S_OK);
        // Exact equality is intended: dividing the scaled integer must give back the same double
        // as the literal.
        EXPECT_EQ(back, money);
    }
    // The lowest LONGLONG has no positive counterpart, so a reader that collected the digits as a
    // positive LONGLONG and negated them last would overflow on it.
    for (LONGLONG scaled :
         {LONGLONG(0), LONGLONG(-1), LONGLONG(123456789), std::numeric_limits<LONGLONG>::max(),
          std::numeric_limits<LONGLONG>::min()}) {
        CComBSTR text;
        ASSERT_EQ(VarBstrFromCy(CY{scaled}, LOCALE_USER_DEFAULT, 0, &text), S_OK);
        CY back{};
        ASSERT_EQ(VarCyFromStr(text, LOCALE_USER_DEFAULT, 0, &back), S_OK);
        EXPECT_EQ(back.int64, scaled) << text.view();
    }
    CY cy;
    EXPECT_EQ(VarCyFromI4(2147483647, &cy), S_OK);
    // 2147483647 times 10000 needs more than 32 bits, so the scaling has to be done in 64.
    EXPECT_EQ(cy.int64, 21474836470000);
    LONG whole = 0;
    EXPECT_EQ(VarI4FromCy(CY{-25000}, &whole), S_OK);
    EXPECT_EQ(whole, -2);
    EXPECT_EQ(VarCyCmp(CY{1}, CY{2}), VARCMP_LT);
    DECIMAL decimal;
    // The value is the integer divided by ten to the scale, with the sign kept apart: 12345 / 100,
    // negated, is -123.45.
    decimal.scale = 2;
    decimal.sign = DECIMAL_NEG;
    decimal.Lo64 = 12345;
    double fromDecimal = 0;
    EXPECT_EQ(VarR8FromDec(&decimal, &fromDecimal), S_OK);
    EXPECT_EQ(fromDecimal, -123.45);
    // 28 is the largest scale a DECIMAL allows.
    decimal.scale = 29;
    EXPECT_EQ(VarR8FromDec(&decimal, &fromDecimal), E_INVALIDARG);
}

// What a report parameter does with its value: the template keeps it as text and converts it to
// the parameter's type when read.
TEST(VarConvert, ParameterValuesSurviveTheirTextForm) {
    struct Round {
        CComVariant value;
        VARTYPE type;
    };
    // Each value is chosen to lose nothing as text: the date falls on a whole second, 18:00:00,
    // and the currency uses its four decimals, -1.2345.
    const Round rounds[] = {
        {Bool(true), VT_BOOL},     {Bool(false), VT_BOOL}, {I4(-7), VT_I4},         {123.25, VT_R8},
        {Date(45000.75), VT_DATE}, {Cy(-12345), VT_CY},    {Text("说明"), VT_BSTR},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(Describe(r.value));
        CComVariant text;
        // No flags, so booleans travel as "-1" and "0" and must still come back as booleans.
        ASSERT_EQ(VariantChangeType(&text, &r.value, 0, VT_BSTR), S_OK);
        CComVariant back;
        ASSERT_EQ(VariantChangeType(&back, &text, 0, r.type), S_OK);
        EXPECT_EQ(back, r.value);
    }
    // A fractional value text of an integer parameter rounds by the automation rules.
    Check({Text("2.5"), VT_I4, S_OK, I4(2)});
    Check({Text("3.5"), VT_I4, S_OK, I4(4)});

    // In place: the same VARIANT as source and destination; a failure leaves it as it was.
    CComVariant value(Text("12.5"));
    // The source string belongs to the destination here, so it may be freed only after the number
    // has been read from it.
    EXPECT_EQ(VariantChangeType(&value, &value, 0, VT_R8), S_OK);
    EXPECT_EQ(value, CComVariant(12.5));
    CComVariant word(Text("abc"));
    // With only a type given, ChangeType converts the variable itself, so a failure must not have
    // cleared it first.
    EXPECT_EQ(word.ChangeType(VT_R8), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(word, Text("abc"));
}

TEST(VarConvert, ObjectsConvertThroughTheirDefaultValue) {
    CTestCounter<1>* counter = nullptr;
    ASSERT_EQ(CreateComObject(&counter), S_OK);
    CComPtr<ITestCounter> held;
    // Attach takes over the reference that CreateComObject handed out without adding one. A plain
    // assignment would add a second, and the count at the end would be off.
    held.Attach(counter);
    // No sink is connected to veto or cancel the addition, so the value becomes 7.
    counter->Add(7);
    const CComVariant object(static_cast<IDispatch*>(counter));
    // The conversion asks the object's Invoke for DISPID_VALUE, gets the integer 7, and converts
    // that to the wanted type.
    Check({object, VT_I4, S_OK, I4(7)});
    Check({object, VT_BSTR, S_OK, Text("7")});
    // The flag forbids reading the default property, which leaves an object with no number to
    // give.
    Check({object, VT_I4, DISP_E_TYPEMISMATCH, {}}, VARIANT_NOVALUEPROP);
    // An interface target keeps the object itself and does not turn it into its value.
    Check({object, VT_UNKNOWN, S_OK, CComVariant(counter->GetUnknown())});
    // A null object pointer is still of type VT_DISPATCH; with no object to ask, the conversion
    // reports a mismatch.
    CComVariant nothing(static_cast<IDispatch*>(nullptr));
    Check({nothing, VT_I4, DISP_E_TYPEMISMATCH, {}});
    // The Case copies made for the checks are temporaries and have released their references by
    // now.
    EXPECT_EQ(counter->GetRefCount(), 2u); // held and object
}

TEST(CollectionIndex, TextIsANameAndNumbersArePositions) {
    // The number counts only when isName is false, and the name only when it is true; the other
    // column is a filler.
    struct IndexCase {
        CComVariant index;
        HRESULT hr;
        bool isName;
        LONG number;
        const char* name;
    };
    CComVariant inner(Text("Amount"));
    CComVariant byRef;
    byRef.vt = VT_BYREF | VT_VARIANT;
    // The reference only points at inner and does not own it, so inner has to outlive the table.
    byRef.pvarVal = &inner;
    // The type decides, not the look: text "2" is a name, the number 2 a position. 2.5 rounds to
    // the even 2, and an empty index is position 0. 1e20 does not fit a LONG, so it falls back to
    // a name made of its text, "1E+20". A reference is followed to the value behind it.
    const IndexCase cases[] = {
        {Text("2"), S_OK, true, 0, "2"},
        {I4(2), S_OK, false, 2, nullptr},
        {2.0, S_OK, false, 2, nullptr},
        {2.5, S_OK, false, 2, nullptr},
        {CComVariant(SHORT(0)), S_OK, false, 0, nullptr},
        {CComVariant(), S_OK, false, 0, nullptr},
        {1e20, S_OK, true, 0, "1E+20"},
        {Text("单价"), S_OK, true, 0, "单价"},
        {byRef, S_OK, true, 0, "Amount"},
        {Null(), DISP_E_TYPEMISMATCH, false, 0, nullptr},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(Describe(c.index));
        CollectionIndex index;
        ASSERT_EQ(ResolveCollectionIndex(c.index, &index), c.hr);
        // After an expected failure there is no index to compare.
        if (FAILED(c.hr))
            continue;
        EXPECT_EQ(index.isName, c.isName);
        if (c.isName) {
            EXPECT_EQ(index.name, c.name);
        } else {
            EXPECT_EQ(index.number, c.number);
        }
    }
}

} // namespace
