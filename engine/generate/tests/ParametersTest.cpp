// Report parameters: the typed reads of a value, display texts by data type, and the parameter
// collection's indexes.
#include "engine/generate/Parameters.h"

#include <gtest/gtest.h>

#include <string>

namespace fvegn {
namespace {

// Builds report parameters and checks what their typed getters, display text and collection hand
// back. NewParameter sets type, format and value and then prepares the formats, an order the
// display text needs because it uses the format as last prepared. The table test reads one value
// through each typed getter and as display text, the next test follows a single parameter through
// a row of puts, and the last one works on a collection, where numbers count from 1 and names are
// matched without regard to case.
CComPtr<CFVParameter> NewParameter(FVParameterDataType type, const char* format,
                                   const VARIANT& value) {
    CFVParameter* created = nullptr;
    EXPECT_EQ(CFVParameter::Create(&created), S_OK);
    CComPtr<CFVParameter> parameter;
    // Attach takes over the reference that Create handed out; assigning the pointer instead would
    // add a second one and the parameter would never be freed.
    parameter.Attach(created);
    parameter->put_DataType(type);
    parameter->put_Format(CComBSTR(format));
    parameter->put_Value(value);
    parameter->PrepareFormats();
    return parameter;
}

CComVariant Null() {
    CComVariant value;
    // A default CComVariant is VT_EMPTY, which the table treats differently from VT_NULL. VT_NULL
    // owns no data, so setting the tag is enough.
    value.vt = VT_NULL;
    return value;
}

TEST(ParametersTest, ReadsAndDisplayTexts) {
    struct Case {
        const char* what;
        FVParameterDataType type;
        const char* format;
        CComVariant value;
        LONG asInteger;
        double asFloat;
        BOOL asBoolean;
        const char* asString; // "?" when the text is left untouched
        const char* display;
    };
    // Conversions depend on the stored value, not only on the declared type: the text "12.7"
    // rounds to 13, while the double -1234.9 is cut to -1234. Text that is no boolean counts as
    // true, and "有:无" gives the true text before the colon and the false text after it. Day 45356
    // is 2024-03-05; the same date held as text reads as 0 but still displays as a date.
    const Case cases[] = {
        {"empty", fvptString, "", CComVariant(), 0, 0.0, 0, "", ""},
        {"null is no empty value", fvptInteger, "", Null(), 0, 0.0, 1, "?", "0"},
        {"text", fvptString, "", CComVariant("12.7"), 13, 12.7, 1, "12.7", "12.7"},
        {"word is no boolean", fvptBoolean, "", CComVariant("maybe"), 0, 0.0, 1, "maybe", "是"},
        {"false text", fvptBoolean, "有:无", CComVariant("False"), 0, 0.0, 0, "False", "无"},
        {"double truncates", fvptInteger, "#,##0", CComVariant(-1234.9), -1234, -1234.9, 1,
         "-1234.9", "-1,234"},
        {"float", fvptFloat, "0.00", CComVariant(static_cast<int>(3)), 3, 3.0, 1, "3", "3.00"},
        {"date", fvptDateTime, "yyyy-MM-dd", CComVariant(45356.0, VT_DATE), 45356, 45356.0, 1,
         "2024-3-5", "2024-03-05"},
        {"date from text", fvptDateTime, "M月d日", CComVariant("2024-3-5"), 0, 0.0, 1, "2024-3-5",
         "3月5日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<CFVParameter> parameter = NewParameter(c.type, c.format, c.value);
        // No row expects -7, so a getter that returns S_OK without writing is noticed; for the
        // boolean only in rows that expect false, since -7 counts as true.
        LONG integer = -7;
        double number = -7;
        BOOL boolean = -7;
        EXPECT_EQ(parameter->get_AsInteger(&integer), S_OK);
        EXPECT_EQ(parameter->get_AsFloat(&number), S_OK);
        EXPECT_EQ(parameter->get_AsBoolean(&boolean), S_OK);
        EXPECT_EQ(integer, c.asInteger);
        EXPECT_DOUBLE_EQ(number, c.asFloat);
        EXPECT_EQ(boolean != 0, c.asBoolean != 0);
        // The out text is left as it was when the value has no text.
        CComBSTR untouched("?");
        BSTR text = untouched;
        EXPECT_EQ(parameter->get_AsString(&text), S_OK);
        CComBSTR returned;
        // The pointers are compared, not the texts: an unchanged pointer still belongs to
        // `untouched`, and attaching it to `returned` as well would free it twice.
        if (text != untouched.m_str)
            returned.Attach(text);
        EXPECT_EQ(std::string(BstrView(text)), c.asString);
        CComBSTR display;
        EXPECT_EQ(parameter->get_DisplayText(&display), S_OK);
        EXPECT_EQ(std::string(display.view()), c.display);
    }
}

TEST(ParametersTest, PutsAndNullness) {
    CComPtr<CFVParameter> parameter = NewParameter(fvptDateTime, "", CComVariant());
    BOOL isNull = FALSE;
    parameter->get_IsNull(&isNull);
    EXPECT_TRUE(isNull);
    parameter->put_AsDateTime(45356.25);
    CComVariant value;
    parameter->get_Value(&value);
    EXPECT_EQ(value.vt, VT_R8) << "a date is stored as a number";
    // The stored variant type follows the put that was used, not the declared type, which is still
    // fvptDateTime here.
    parameter->put_AsBoolean(TRUE);
    parameter->get_Value(&value);
    EXPECT_EQ(value.vt, VT_I2);
    // Any put of IsNull empties the value.
    parameter->put_IsNull(FALSE);
    parameter->get_IsNull(&isNull);
    EXPECT_TRUE(isNull);

    // A value that cannot be copied leaves the reason.
    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x7FF;
    // put_Value reports success even though the copy fails; the failure shows only in the VT_ERROR
    // type of the value read back.
    EXPECT_EQ(parameter->put_Value(bad), S_OK);
    parameter->get_Value(&value);
    EXPECT_EQ(value.vt, VT_ERROR);

    // A changed format shows from the next run on.
    CComPtr<CFVParameter> total = NewParameter(fvptFloat, "0.0", CComVariant(2.5));
    total->put_Format(CComBSTR("0.000"));
    EXPECT_EQ(std::string(total->DisplayText().view()), "2.5");
    total->PrepareFormats();
    EXPECT_EQ(std::string(total->DisplayText().view()), "2.500");
}

TEST(ParametersTest, CollectionIndexesByNumberAndName) {
    CFVParameters* created = nullptr;
    ASSERT_EQ(CFVParameters::Create(nullptr, &created), S_OK);
    CComPtr<CFVParameters> parameters;
    parameters.Attach(created);
    for (const char* name : {"工程名称", "2", "Total", "total"}) {
        CComPtr<IFVParameter> parameter;
        ASSERT_EQ(parameters->Add(&parameter), S_OK);
        parameter->put_Name(CComBSTR(name));
    }
    // Gives "" when no item is handed out, so a failing index is checked by its result code and by
    // the missing item together.
    const auto nameAt = [&](const VARIANT& index, HRESULT expected) {
        CComPtr<IFVParameter> parameter;
        EXPECT_EQ(parameters->get_Item(index, &parameter), expected);
        CComBSTR name;
        if (parameter)
            parameter->get_Name(&name);
        return std::string(name.view());
    };
    EXPECT_EQ(nameAt(CComVariant(1), S_OK), "工程名称");
    EXPECT_EQ(nameAt(CComVariant("2"), S_OK), "2") << "the name 2, not the number";
    EXPECT_EQ(nameAt(CComVariant(4), S_OK), "total");
    // "Total" at 3 and "total" at 4 both match; the lower number wins.
    EXPECT_EQ(nameAt(CComVariant("TOTAL"), S_OK), "Total");
    EXPECT_EQ(nameAt(CComVariant(-1), E_INVALIDARG), "");
    EXPECT_EQ(nameAt(CComVariant(9), E_FAIL), "");
    LONG index = 0;
    EXPECT_EQ(parameters->IndexByName(CComBSTR("工程名称"), &index), S_OK);
    EXPECT_EQ(index, 1);
    // A failed search also overwrites the index with -1, so the 1 from the search before does not
    // linger.
    EXPECT_EQ(parameters->IndexByName(CComBSTR("x"), &index), E_INVALIDARG);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(parameters->Remove(CComVariant(0)), E_INVALIDARG);
    EXPECT_EQ(parameters->Remove(CComVariant("x")), E_FAIL);
    CComPtr<IFVParameter> removed;
    // This reference keeps the third parameter, "Total", alive after its removal, so that its link
    // to the collection can still be read.
    parameters->_ItemByNumber(3, &removed);
    EXPECT_EQ(parameters->Remove(CComVariant("total")), S_OK);
    EXPECT_EQ(static_cast<CFVParameter*>(removed.p)->Collection(), nullptr);
    // With "Total" gone, the same name now finds the one that stood behind it.
    EXPECT_EQ(nameAt(CComVariant("total"), S_OK), "total");
    LONG count = 0;
    parameters->get_Count(&count);
    EXPECT_EQ(count, 3);
}

} // namespace
} // namespace fvegn
