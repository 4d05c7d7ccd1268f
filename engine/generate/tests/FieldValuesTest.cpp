// Field values: the conversions of each field type, null handling, display texts, the break
// test of the grouping pass, and the field collection's indexes.
#include "engine/generate/Recordset.h"

#include "platform/com/EnumVariant.h"
#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fvegn {
namespace {

// Create hands back a raw pointer that already carries a reference, so Attach takes it over
// without adding one; a plain assignment would add a second and leak the recordset. A function
// that returns a value cannot use ASSERT, so a failed Create is recorded and the test runs on with
// the pointer it got.
CComPtr<CFVRecordset> NewRecordset() {
    CFVRecordset* created = nullptr;
    EXPECT_EQ(CFVRecordset::Create(nullptr, &created), S_OK);
    CComPtr<CFVRecordset> recordset;
    recordset.Attach(created);
    return recordset;
}

// A null text and an empty one both come out as "" here, so a null field matches an expected
// display of "". Where the difference matters, call get_DisplayText directly, as
// ReadingConversions does.
std::string DisplayText(IFVField* field) {
    CComBSTR text;
    EXPECT_EQ(field->get_DisplayText(&text), S_OK);
    return std::string(text.view());
}

// The call's result is not checked: if it failed without writing, the field would count as not
// null.
bool IsNull(IFVField* field) {
    BOOL isNull = FALSE;
    field->get_IsNull(&isNull);
    return isNull != 0;
}

// Wraps the bytes in a one-dimensional, zero-based SAFEARRAY. An empty list gives an array of no
// elements, which the "binary emptied" case assigns.
CComVariant ByteArray(std::initializer_list<BYTE> bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(array);
    CComVariant value;
    // Setting the members directly hands the array itself to the variant, without a copy. The
    // variant's destructor then destroys it, so it must not be destroyed here as well.
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = array;
    return value;
}

// One assignment to a field of a type, and what the field then holds.
struct Assignment {
    const char* what;
    FVFieldType type;
    // Set before the assignment; it shapes only the display text.
    const char* format;
    // Runs once, on a new field that is still null.
    std::function<HRESULT(IFVField*)> assign;
    // What assign returns. A refused value can still give S_OK, as bad currency text does.
    HRESULT result;
    bool isNull;
    VARTYPE valueType; // of Value (VT_EMPTY: not checked)
    // Ignored when valueType is VT_BSTR or VT_EMPTY.
    double number;     // Value as a double, for numeric values
    // Compared in every case, also after a failed assignment.
    const char* display;
};

TEST(FieldValuesTest, AssignmentsConvertAsTheirTypesDo) {
    // The temporary string lives until the end of the full expression, so it outlasts the put call
    // it is passed to. The cases capture this lambda by reference, so it has to stay in scope
    // while they run.
    const auto text = [](const char* t) { return CComBSTR(t); };
    // Some expected values need working out. 4294967301.7 loses its fraction and is 2^32 + 5, so
    // the low 32 bits give 5. 65536 is 0x10000, whose low 16 bits are 0, so the boolean is false
    // and shows the word after the colon. -2.25 takes the format's second section, which shows it
    // without a sign, rounded to 2.3 in brackets. Day 45356 is 5 March 2024, and the .5 is noon.
    const Assignment cases[] = {
        {"string from float", fvftString, "", [](IFVField* f) { return f->put_AsFloat(2.5); }, S_OK,
         false, VT_BSTR, 0, "2.5"},
        {"string emptied", fvftString, "", [&](IFVField* f) { return f->put_AsString(text("")); },
         S_OK, true, VT_BSTR, 0, ""},
        {"string from empty variant", fvftString, "",
         [](IFVField* f) { return f->put_Value(CComVariant("")); }, S_OK, true, VT_BSTR, 0, ""},
        {"string from boolean", fvftString, "", [](IFVField* f) { return f->put_AsBoolean(1); },
         S_OK, false, VT_BSTR, 0, "是"},
        {"integer from 3.9 text", fvftInteger, "",
         [&](IFVField* f) { return f->put_AsString(text("3.9")); }, S_OK, false, VT_I4, 3, "3"},
        {"integer from -3.9 text", fvftInteger, "",
         [&](IFVField* f) { return f->put_AsString(text("-3.9")); }, S_OK, false, VT_I4, -3, "-3"},
        {"integer keeps the low 32 bits", fvftInteger, "",
         [](IFVField* f) { return f->put_AsFloat(4294967301.7); }, S_OK, false, VT_I4, 5, "5"},
        {"integer from no number", fvftInteger, "",
         [&](IFVField* f) { return f->put_AsString(text("abc")); }, DISP_E_TYPEMISMATCH, true,
         VT_EMPTY, 0, ""},
        {"integer with format", fvftInteger, "#,##0",
         [](IFVField* f) { return f->put_AsInteger(1234567); }, S_OK, false, VT_I4, 1234567,
         "1,234,567"},
        {"float from text", fvftFloat, "0.00",
         [&](IFVField* f) { return f->put_AsString(text("1,234.5")); }, S_OK, false, VT_R8, 1234.5,
         "1234.50"},
        {"float with sections", fvftFloat, "0.0;(0.0);零",
         [](IFVField* f) { return f->put_AsFloat(-2.25); }, S_OK, false, VT_R8, -2.25, "(2.3)"},
        {"null currency from bad text stays null", fvftCurrency, "",
         [&](IFVField* f) { return f->put_AsString(text("很多")); }, S_OK, true, VT_EMPTY, 0, ""},
        {"currency from blank text is null", fvftCurrency, "",
         [&](IFVField* f) { return f->put_AsString(text(" ")); }, S_OK, true, VT_EMPTY, 0, ""},
        {"currency from text", fvftCurrency, "0.00",
         [&](IFVField* f) { return f->put_AsString(text("12.3456")); }, S_OK, false, VT_CY, 12.3456,
         "12.35"},
        {"currency has no boolean", fvftCurrency, "",
         [](IFVField* f) { return f->put_AsBoolean(1); }, E_NOTIMPL, true, VT_EMPTY, 0, ""},
        {"boolean from TRUE", fvftBoolean, "",
         [](IFVField* f) { return f->put_Value(CComVariant(true)); }, S_OK, false, VT_I2, -1, "是"},
        {"boolean low 16 bits", fvftBoolean, "有:无",
         [](IFVField* f) { return f->put_AsInteger(65536); }, S_OK, false, VT_I2, 0, "无"},
        {"date-time reads as a number", fvftDateTime, "yyyy-MM-dd",
         [](IFVField* f) { return f->put_Value(CComVariant(45356.5, VT_DATE)); }, S_OK, false,
         VT_R8, 45356.5, "2024-03-05"},
        {"date-time from text", fvftDateTime, "yyyy年M月d日",
         [&](IFVField* f) { return f->put_Value(CComVariant("2024-3-5")); }, S_OK, false, VT_R8,
         45356, "2024年3月5日"},
        {"binary emptied", fvftBinary, "", [](IFVField* f) { return f->put_Value(ByteArray({})); },
         S_OK, true, VT_EMPTY, 0, ""},
        {"binary from a number", fvftBinary, "",
         [](IFVField* f) { return f->put_Value(CComVariant(1)); }, E_INVALIDARG, true, VT_EMPTY, 0,
         ""},
        {"binary has no text", fvftBinary, "",
         [&](IFVField* f) { return f->put_AsString(text("x")); }, E_NOTIMPL, true, VT_EMPTY, 0, ""},
    };
    for (const Assignment& c : cases) {
        SCOPED_TRACE(c.what);
        // A recordset for each case keeps a value or format from leaking into the next one.
        CComPtr<CFVRecordset> recordset = NewRecordset();
        CComPtr<IFVField> field;
        ASSERT_EQ(recordset->AddField(CComBSTR("F"), c.type, &field), S_OK);
        field->put_Format(CComBSTR(c.format));
        // Since the field starts null, a case with isNull set shows that its assignment put no
        // value there.
        EXPECT_TRUE(IsNull(field)) << "a new field is null";
        EXPECT_EQ(c.assign(field), c.result);
        EXPECT_EQ(IsNull(field), c.isNull);
        if (c.valueType != VT_EMPTY) {
            CComVariant value;
            ASSERT_EQ(field->get_Value(&value), S_OK);
            EXPECT_EQ(value.vt, c.valueType);
            // String cases have their content checked by the display text below; here only the
            // variant's type counts, and it is VT_BSTR even for a null string field.
            if (c.valueType != VT_BSTR) {
                CComVariant number;
                // Converting to a double lets one expected number serve VT_I4, VT_I2, VT_CY and
                // VT_R8 alike.
                ASSERT_EQ(number.ChangeType(VT_R8, &value), S_OK);
                EXPECT_DOUBLE_EQ(number.dblVal, c.number);
            }
        }
        EXPECT_EQ(DisplayText(field), c.display);
    }
}

TEST(FieldValuesTest, ReadingConversions) {
    CComPtr<CFVRecordset> recordset = NewRecordset();
    CComPtr<IFVField> text;
    recordset->AddField(CComBSTR("T"), fvftString, &text);
    struct Word {
        const char* text;
        HRESULT result;
        BOOL value;
    };
    // Only these exact words are booleans.
    for (const Word& w : {Word{"T", S_OK, 1}, Word{"True", S_OK, 1}, Word{"是", S_OK, 1},
                          Word{"1", S_OK, 1}, Word{"False", S_OK, 0}, Word{"否", S_OK, 0},
                          Word{"true", E_FAIL, 7}, Word{"yes", E_FAIL, 7}}) {
        text->put_AsString(CComBSTR(w.text));
        // 7 is neither TRUE nor FALSE, so finding it afterwards proves that a failed read left the
        // output alone.
        BOOL value = 7;
        EXPECT_EQ(text->get_AsBoolean(&value), w.result) << w.text;
        EXPECT_EQ(value, w.value) << w.text;
    }
    LONG integer = 0;
    EXPECT_EQ(text->get_AsInteger(&integer), E_NOTIMPL);
    double number = 9;
    EXPECT_EQ(text->get_AsFloat(&number), E_NOTIMPL);
    // Unlike the failed boolean read, a refused float read does write its output: the 9 becomes 0.
    EXPECT_EQ(number, 0.0);
    BYTE* buffer = nullptr;
    EXPECT_EQ(text->get_DataBuffer(&buffer), E_FAIL);
    // The pointer is checked before the type: a valid pointer on this same field gives E_NOTIMPL.
    EXPECT_EQ(text->get_AsInteger(nullptr), E_POINTER);

    // A null numeric field reads 0.0 as a float, and its last value as an integer.
    CComPtr<IFVField> amount;
    recordset->AddField(CComBSTR("A"), fvftFloat, &amount);
    amount->put_AsFloat(7.75);
    // Clear marks the field null but leaves the stored number, which is why the integer read below
    // still finds 7.75 and cuts it to 7.
    amount->Clear();
    EXPECT_EQ(amount->get_AsFloat(&number), S_OK);
    EXPECT_EQ(number, 0.0);
    EXPECT_EQ(amount->get_AsInteger(&integer), S_OK);
    EXPECT_EQ(integer, 7);
    CComBSTR shown;
    amount->get_DisplayText(&shown);
    // Tests for a null BSTR, not just an empty one, which the DisplayText helper could not tell
    // apart.
    EXPECT_TRUE(!shown) << "a null field shows a null text";

    // An amount left by the record before never shows in the next one: a blank or a text that is
    // no amount leaves a cleared field null; on a field with an amount, such text keeps it.
    CComPtr<IFVField> earlier;
    recordset->AddField(CComBSTR("E"), fvftCurrency, &earlier);
    for (const char* noAmount : {"", "无"}) {
        // Puts an old amount behind the null mark on each pass. If unusable text merely lifted the
        // mark, the 99.5 would come back.
        earlier->put_AsFloat(99.5);
        earlier->Clear();
        EXPECT_EQ(earlier->put_AsString(CComBSTR(noAmount)), S_OK);
        EXPECT_TRUE(IsNull(earlier)) << noAmount;
    }
    // The same bad text, now without a Clear before it: the call still succeeds and the amount
    // stays.
    earlier->put_AsFloat(99.5);
    EXPECT_EQ(earlier->put_AsString(CComBSTR("无")), S_OK);
    EXPECT_FALSE(IsNull(earlier));
    EXPECT_EQ(earlier->get_AsFloat(&number), S_OK);
    EXPECT_EQ(number, 99.5);

    CComPtr<IFVField> money;
    recordset->AddField(CComBSTR("M"), fvftCurrency, &money);
    // A currency holds ten-thousandths in a 64-bit integer. This amount scales to -12345678.5,
    // halfway between two of them, and the even neighbour, -12345678, is expected.
    money->put_AsFloat(-1234.56785);
    CY cy{};
    money->get_AsCurrency(&cy);
    EXPECT_EQ(cy.int64, -12345678);
    CComBSTR moneyText;
    money->get_AsString(&moneyText);
    EXPECT_EQ(std::string(moneyText.view()), "-1234.5678");
    EXPECT_EQ(money->get_AsInteger(&integer), S_OK);
    // Currency rounds to the nearest integer, -1234.5678 to -1235, whereas the float field above
    // cut 7.75 to 7.
    EXPECT_EQ(integer, -1235);
}

TEST(FieldValuesTest, TypeChangeKeepsOrLosesTheValue) {
    CComPtr<CFVRecordset> recordset = NewRecordset();
    CComPtr<IFVField> field;
    recordset->AddField(CComBSTR("F"), fvftInteger, &field);
    field->put_AsInteger(42);
    // Setting the type the field already has must not reset it; only a real change of type, as
    // below, loses the 42.
    field->put_FieldType(fvftInteger);
    LONG value = 0;
    field->get_AsInteger(&value);
    EXPECT_EQ(value, 42);
    field->put_FieldType(fvftFloat);
    // Starts at -1 so that the 0.0 must come from the read.
    double number = -1;
    field->get_AsFloat(&number);
    EXPECT_EQ(number, 0.0);
    // Any number is a type; one that is none of the seven holds bytes.
    EXPECT_EQ(field->put_FieldType(FVFieldType(42)), S_OK);
    LONG size = -1;
    EXPECT_EQ(field->get_DataSize(&size), S_OK);
}

TEST(FieldValuesTest, ValueChangedForTheBreakTest) {
    CComPtr<CFVRecordset> recordset = NewRecordset();
    CComPtr<IFVField> field;
    recordset->AddField(CComBSTR("F"), fvftString, &field);
    // Compares the field with the value last kept. Asking does not move that baseline; only
    // _KeepValue does.
    const auto changed = [&] {
        BOOL result = FALSE;
        EXPECT_EQ(field->_ValueChanged(&result), S_OK);
        return result != 0;
    };
    field->put_AsString(CComBSTR("甲"));
    field->_KeepValue();
    EXPECT_FALSE(changed());
    field->put_AsString(CComBSTR("乙"));
    EXPECT_TRUE(changed());
    field->Clear();
    // Still measured against the first kept value, since nothing has been kept since.
    EXPECT_TRUE(changed()) << "value to null";
    field->_KeepValue();
    EXPECT_FALSE(changed()) << "null to null";
    field->put_AsString(CComBSTR("乙"));
    EXPECT_TRUE(changed()) << "null to value";
    // The value kept after a null one is the value then, not one kept before the null.
    field->Clear();
    // Keeps a null, then a value: the second keep has to replace the null mark as well as the
    // text.
    field->_KeepValue();
    field->put_AsString(CComBSTR("丙"));
    field->_KeepValue();
    EXPECT_FALSE(changed()) << "kept after null";
    // This is the very first text kept in the test. Had the later keep not replaced that old copy,
    // the two would match and no change would be reported.
    field->put_AsString(CComBSTR("甲"));
    EXPECT_TRUE(changed()) << "changed after a keep that followed null";

    // A group by a binary field breaks on every record.
    CComPtr<IFVField> bytes;
    recordset->AddField(CComBSTR("B"), fvftBinary, &bytes);
    BYTE data[] = {1, 2};
    bytes->LoadFromMemory(data, 2);
    // The bytes are kept and not touched again, yet a change is reported.
    bytes->_KeepValue();
    BOOL result = FALSE;
    bytes->_ValueChanged(&result);
    EXPECT_TRUE(result);
    EXPECT_EQ(bytes->LoadFromMemory(nullptr, 2), E_INVALIDARG);
    EXPECT_EQ(bytes->LoadFromFile(CComBSTR("/no/such/file")), E_FAIL);
    // Neither failed load cleared the two bytes loaded before.
    EXPECT_FALSE(IsNull(bytes));
    EXPECT_EQ(field->LoadFromMemory(data, 2), E_FAIL) << "only binary fields load bytes";
}

TEST(FieldValuesTest, CollectionIndexesByNumberAndName) {
    CComPtr<CFVRecordset> recordset = NewRecordset();
    // Order matters: the numbers are 1 Amount, 2 "3", 3 Price, 4 AMOUNT. The name "3" sits at
    // number 2 so that lookup by name and by number give different fields.
    for (const char* name : {"Amount", "3", "Price", "AMOUNT"})
        recordset->AddField(CComBSTR(name), fvftString, nullptr);
    CComPtr<IFVFields> fields;
    recordset->get_Fields(&fields);
    // On a failed lookup the field stays null and the name is "", which the failing cases expect.
    const auto nameAt = [&](const VARIANT& index, HRESULT expected) {
        CComPtr<IFVField> field;
        EXPECT_EQ(fields->get_Item(index, &field), expected);
        CComBSTR name;
        if (field)
            field->get_Name(&name);
        return std::string(name.view());
    };
    LONG count = 0;
    fields->get_Count(&count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(nameAt(CComVariant(3), S_OK), "Price");
    // A double counts as a number, so 2.0 finds the second field.
    EXPECT_EQ(nameAt(CComVariant(2.0), S_OK), "3");
    EXPECT_EQ(nameAt(CComVariant("3"), S_OK), "3") << "a numeric string is a name";
    EXPECT_EQ(nameAt(CComVariant("amount"), S_OK), "Amount") << "the first of the name";
    // Numbers start at 1. Zero is an invalid argument, while a number past the end is a plain
    // failure.
    EXPECT_EQ(nameAt(CComVariant(0), E_INVALIDARG), "");
    EXPECT_EQ(nameAt(CComVariant(5), E_FAIL), "");
    EXPECT_EQ(nameAt(CComVariant("Nothing"), E_FAIL), "");

    LONG index = 0;
    EXPECT_EQ(fields->IndexByName(CComBSTR("price"), &index), S_OK);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(fields->IndexByName(CComBSTR("none"), &index), E_INVALIDARG);
    // A failed search overwrites the 3 found before with -1.
    EXPECT_EQ(index, -1);

    // Remove reports a number past the end as E_INVALIDARG, where get_Item gives E_FAIL for the
    // same index.
    EXPECT_EQ(fields->Remove(CComVariant(5)), E_INVALIDARG);
    EXPECT_EQ(fields->Remove(CComVariant("none")), E_FAIL);
    EXPECT_EQ(fields->Remove(CComVariant(1)), S_OK);
    // With the first match gone, the same name, compared without regard to case, now finds the
    // former fourth field.
    EXPECT_EQ(nameAt(CComVariant("amount"), S_OK), "AMOUNT");

    CComPtr<IUnknown> unknown;
    ASSERT_EQ(fields->get__NewEnum(&unknown), S_OK);
    CComQIPtr<IEnumVARIANT> enumerator(unknown.p);
    CComVariant item;
    ULONG fetched = 0;
    int seen = 0;
    while (enumerator->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        EXPECT_EQ(item.vt, VT_DISPATCH);
        // Releases the field's reference before Next writes the variant again; without it each
        // pass would leak one.
        item.Clear();
        ++seen;
    }
    EXPECT_EQ(seen, 3);

    // A removed field and the fields of a recordset that has gone belong to nothing.
    CComPtr<IFVField> kept;
    // This reference keeps the field alive through RemoveAll, so that its link to the recordset
    // can be examined afterwards.
    fields->_ItemByNumber(1, &kept);
    fields->RemoveAll();
    EXPECT_EQ(static_cast<CFVField*>(kept.p)->Recordset(), nullptr);
    // Drops the test's reference to the recordset while the collection is still held, so Add is
    // called on a collection without an owner.
    recordset.Release();
    CComPtr<IFVField> added;
    EXPECT_EQ(fields->Add(&added), E_UNEXPECTED);
}

} // namespace
} // namespace fvegn
