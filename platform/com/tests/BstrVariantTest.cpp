// BSTR, VARIANT ownership (clear, copy, references), byte arrays and name comparison.
#include "TestServer.h"

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TextCompare.h"
#include "platform/com/VarConvert.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bstr, HoldsUtf8WithItsByteCount) {
    EXPECT_EQ(SysAllocString(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);

    // Each Chinese character takes three UTF-8 bytes: 3 + 3, then the embedded zero and the x,
    // make 8.
    BSTR text = SysAllocStringLen("报表\0x", 8);
    EXPECT_EQ(SysStringLen(text), 8u);
    EXPECT_EQ(text[8], '\0');
    EXPECT_EQ(BstrView(text), std::string_view("报表\0x", 8));
    // Reallocating from a pointer into the string itself.
    ASSERT_TRUE(SysReAllocString(&text, text + 3));
    // Offset 3 skips 报, and the source is read as a C string, so it ends at the embedded zero and
    // the x is dropped.
    EXPECT_STREQ(text, "表");
    SysFreeString(text);

    CComBSTR name("Name");
    name.Append("列");
    EXPECT_EQ(name, "Name列");
    // Four ASCII bytes and three for 列; the length counts bytes, not characters.
    EXPECT_EQ(name.Length(), 7u);
    BSTR* out = &name; // an out-parameter: the old string is freed
    EXPECT_EQ(*out, nullptr);
}

TEST(Bstr, NullAndEmptyCompareEqual) {
    CComBSTR null;
    CComBSTR empty("");
    // Makes sure the two strings really are stored differently, or the comparisons below would
    // prove nothing.
    ASSERT_EQ(null.m_str, nullptr);
    ASSERT_NE(empty.m_str, nullptr);
    EXPECT_EQ(null, empty);
    EXPECT_EQ(null, "");
    EXPECT_EQ(VarBstrCmp(null, empty, LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
    EXPECT_EQ(VarBstrCmp(null, CComBSTR("a"), LOCALE_USER_DEFAULT, 0), VARCMP_LT);
    EXPECT_EQ(CComVariant(null), CComVariant(empty));
}

// Runs each pair through the comparison itself and through VarBstrCmp with NORM_IGNORECASE, so the
// two must agree on the order.
TEST(TextCompare, IgnoresLetterCaseOfEveryScript) {
    struct Case {
        const char* a;
        const char* b;
        int order; // of a against b ignoring case
    };
    const Case cases[] = {
        {"DetailGrid", "detailgrid", 0},
        {"ÀÉÎÕÜ", "àéîõü", 0},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", 0},
        {"ПРИВЕТ", "привет", 0},
        {"ＡＢＣ", "ａｂｃ", 0}, // full-width letters
        {"Ǆ", "ǅ", 0},           // a title-case digraph
        {"∑", "σ", 1},           // a symbol, not a letter: by code point
        {"合计", "合计", 0},
        {"a", "B", -1},
        {"b", "A", 1},
        {"ab", "AB c", -1},
        {"\xff", "\xfe", 1}, // invalid bytes stay distinct
        {"\xff", "é", 1},    // and sort after every character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int order = CompareStringIgnoreCase(c.a, c.b);
        // Reduces any positive or negative result to 1 or -1, since the size of the number is not
        // part of the check: 5 gives 1 - 0.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        const HRESULT expected = c.order < 0 ? VARCMP_LT : c.order > 0 ? VARCMP_GT : VARCMP_EQ;
        EXPECT_EQ(VarBstrCmp(CComBSTR(c.a), CComBSTR(c.b), LOCALE_USER_DEFAULT, NORM_IGNORECASE),
                  expected);
    }
    // Without the flag the case counts: N is 0x4E and n is 0x6E, so Name sorts first.
    EXPECT_EQ(VarBstrCmp(CComBSTR("Name"), CComBSTR("name"), LOCALE_USER_DEFAULT, 0), VARCMP_LT);
}

TEST(Variant, CopyAndClearOwnWhatTheyHold) {
    CTestCounter<1>* counter = nullptr;
    ASSERT_EQ(CreateComObject(&counter), S_OK);
    CComPtr<ITestCounter> held;
    // Takes over the reference the creation gave out, so the count starts at 1.
    held.Attach(counter);
    {
        CComVariant object(static_cast<IDispatch*>(counter));
        EXPECT_EQ(object.vt, VT_DISPATCH);
        CComVariant copy(object);
        // One reference each for held, object and copy.
        EXPECT_EQ(counter->GetRefCount(), 3u);
        CComVariant text("合计");
        CComVariant textCopy(text);
        EXPECT_NE(textCopy.bstrVal, text.bstrVal);
        EXPECT_EQ(textCopy, text);
        EXPECT_EQ(copy.Clear(), S_OK);
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(counter->GetRefCount(), 2u);
    }
    EXPECT_EQ(counter->GetRefCount(), 1u);

    VARIANT bad;
    VariantInit(&bad);
    // 0x7F has no type flags and no matching base type. bad is a plain VARIANT, so no destructor
    // tries to clear it.
    bad.vt = 0x7F;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(bad.vt, 0x7F);
    CComVariant target(5);
    EXPECT_EQ(VariantCopy(&target, &bad), DISP_E_BADVARTYPE);
    // The bad source was refused before target was cleared.
    EXPECT_EQ(target.vt, VT_I4);
}

TEST(Variant, ReferencesCopyAsTheValueTheyReferTo) {
    VARIANT_BOOL flag = VARIANT_TRUE;
    VARIANT byRefFlag;
    byRefFlag.vt = VT_BYREF | VT_BOOL;
    byRefFlag.pboolVal = &flag;
    CComVariant value;
    ASSERT_EQ(VariantCopyInd(&value, &byRefFlag), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);

    CComBSTR text("名称");
    // An alias: text still owns and frees the string.
    BSTR raw = text;
    VARIANT byRefText;
    byRefText.vt = VT_BYREF | VT_BSTR;
    byRefText.pbstrVal = &raw;
    ASSERT_EQ(VariantCopyInd(&value, &byRefText), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_NE(value.bstrVal, raw);
    EXPECT_STREQ(value.bstrVal, "名称");

    CComVariant inner(2.5);
    VARIANT byRefVariant;
    byRefVariant.vt = VT_BYREF | VT_VARIANT;
    byRefVariant.pvarVal = &inner;
    ASSERT_EQ(VariantCopyInd(&value, &byRefVariant), S_OK);
    // value took the inner VT_R8 tag, not VT_VARIANT.
    EXPECT_EQ(value, CComVariant(2.5));
    // Copied as a reference, and cleared without touching what it refers to.
    CComVariant reference;
    ASSERT_EQ(VariantCopy(&reference, &byRefText), S_OK);
    EXPECT_EQ(reference.pbstrVal, &raw);
    reference.Clear();
    EXPECT_STREQ(raw, "名称");
    // Resolved in place.
    VARIANT inPlace = byRefFlag;
    // The copy is finished before dest is cleared, so one VARIANT can be both source and
    // destination.
    ASSERT_EQ(VariantCopyInd(&inPlace, &inPlace), S_OK);
    EXPECT_EQ(inPlace.vt, VT_BOOL);
}

TEST(Variant, ConstructorsPickTheTypesTheSystemExpects) {
    struct Case {
        CComVariant value;
        VARTYPE vt;
    };
    // The tag follows from C++ overload resolution, so adding a constructor or changing a typedef
    // can move a case to another type.
    const Case cases[] = {
        {CComVariant(LONG(1)), VT_I4},
        {CComVariant(SHORT(1)), VT_I2},
        {CComVariant(1L), VT_I8},
        {CComVariant(1.0), VT_R8},
        {CComVariant(45000.0, VT_DATE), VT_DATE},
        {CComVariant(true), VT_BOOL},
        {CComVariant("x"), VT_BSTR},
        {CComVariant(CY{15000}), VT_CY},
        {CComVariant(BYTE(1)), VT_UI1},
        {CComVariant(int(E_FAIL), VT_ERROR), VT_ERROR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.vt, c.vt);
    // VARIANT_TRUE has every bit set, so it is -1 rather than 1.
    EXPECT_EQ(CComVariant(true).boolVal, -1);
}

TEST(SafeArray, ByteArraysKeepBoundsAndLocks) {
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 5);
    ASSERT_NE(bytes, nullptr);
    // Starting at -1 shows whether the calls write the bounds.
    LONG lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(bytes, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(bytes, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    // Five elements from 0 end at 0 + 5 - 1 = 4.
    EXPECT_EQ(upper, 4);
    EXPECT_EQ(SafeArrayGetUBound(bytes, 2, &upper), DISP_E_BADINDEX);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bytes, &data), S_OK);
    std::memcpy(data, "abcde", 5);
    // The lock from SafeArrayAccessData is still held; the refused destroy leaves the array
    // usable.
    EXPECT_EQ(SafeArrayDestroy(bytes), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(bytes), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(bytes), E_UNEXPECTED);

    CComVariant holder;
    holder.vt = VT_ARRAY | VT_UI1;
    // holder now owns bytes and destroys it at the end of the test, so there is no
    // SafeArrayDestroy for it below.
    holder.parray = bytes;
    CComVariant copy(holder);
    ASSERT_NE(copy.parray, bytes);
    BYTE third = 0;
    const LONG index = 2;
    EXPECT_EQ(SafeArrayGetElement(copy.parray, &index, &third), S_OK);
    EXPECT_EQ(third, 'c');
    const LONG outside = 5;
    EXPECT_EQ(SafeArrayGetElement(copy.parray, &outside, &third), DISP_E_BADINDEX);
    CComVariant text;
    ASSERT_EQ(VariantChangeType(&text, &copy, 0, VT_BSTR), S_OK);
    EXPECT_STREQ(text.bstrVal, "abcde");

    // Two dimensions: bound 1 is the first given; elements run along dimension 1 first.
    const SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 10}};
    // Dimension 1 has 2 elements from 1, so it runs 1 to 2; dimension 2 has 3 from 10, so it runs
    // 10 to 12.
    SAFEARRAY* grid = SafeArrayCreate(VT_UI1, 2, bounds);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(SafeArrayGetDim(grid), 2u);
    EXPECT_EQ(SafeArrayGetUBound(grid, 1, &upper), S_OK);
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(SafeArrayGetLBound(grid, 2, &lower), S_OK);
    EXPECT_EQ(lower, 10);
    const LONG cell[] = {2, 11};
    const BYTE mark = 7;
    EXPECT_EQ(SafeArrayPutElement(grid, cell, &mark), S_OK);
    // Index {2, 11} lies 1 past each lower bound; dimension 1 is 2 long, so the offset is 1 + 1 *
    // 2 = 3.
    EXPECT_EQ(static_cast<BYTE*>(grid->pvData)[1 + 1 * 2], 7);
    EXPECT_EQ(VariantChangeType(&text, &holder, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(SafeArrayDestroy(grid), S_OK);

    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr);
    // 0x10000 * 0x10000 is 2^32 elements, which would wrap to 0 in a 32-bit product, so creation
    // has to refuse it.
    const SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, huge), nullptr);
}

} // namespace
