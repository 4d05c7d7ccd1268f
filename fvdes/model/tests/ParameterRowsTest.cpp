// The report's parameters in the Inspector and in the report: the Format row offered by data
// type, the Value written in its data type or as text, and a deleted parameter let go of by the
// boxes that name it until undo brings it back.
#include "fvdes/tests/InspectorTestSupport.h"

#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/ReportDesign.h"

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVParameters.h"

#include "platform/com/Variant.h"

#include <cmath>

namespace fvdestest {
namespace {

using namespace fvdes;

class ParameterRowsTest : public InspectorFixture {
protected:
    CFVParameterDesign& Parameter(size_t index) { return *fixture.Root().Parameters()[index]; }
    // The Format row is there for every parameter and enabled only where it applies.
    bool FormatOffered() {
        CFVPropertyItem* format = Item("Format");
        EXPECT_NE(format, nullptr);
        return format && format->IsEnabled();
    }
};

TEST_F(ParameterRowsTest, FormatIsOfferedForOneSharedNumericDateOrBooleanType) {
    struct Case {
        LONG first;
        LONG second; // 0: the first inspected alone
        bool offered;
    };
    const Case cases[] = {
        {fvptString, 0, false},
        {fvptInteger, 0, true},
        {fvptFloat, 0, true},
        {fvptBoolean, 0, true},
        {fvptDateTime, 0, true},
        {fvptFloat, fvptFloat, true},
        {fvptFloat, fvptInteger, false},
        {fvptString, fvptString, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
        Parameter(0).PutDataType(c.first, fvckLayout);
        if (c.second)
            Parameter(1).PutDataType(c.second, fvckLayout);
        if (c.second)
            Select({&Parameter(0), &Parameter(1)});
        else
            Select({&Parameter(0)});
        EXPECT_EQ(FormatOffered(), c.offered);
        // The rows of a parameter, in either interface language.
        EXPECT_NE(Item("DataType"), nullptr);
        EXPECT_NE(Item("Value"), nullptr);
    }
}

TEST_F(ParameterRowsTest, DataTypeChangedInTheInspectorRebuildsTheRows) {
    Parameter(0).PutDataType(fvptString, fvckLayout);
    Select({&Parameter(0)});
    EXPECT_FALSE(FormatOffered());
    EXPECT_EQ(Edit("Format"), nullptr);
    // 字符串, 整数, ...: Down takes Integer, and Format is offered at once.
    Edit("DataType");
    driver.Press(VK_DOWN);
    EXPECT_EQ(Parameter(0).DataType(), fvptInteger);
    EXPECT_TRUE(FormatOffered());
    Edit("DataType");
    driver.Press(VK_UP);
    EXPECT_EQ(Parameter(0).DataType(), fvptString);
    EXPECT_FALSE(FormatOffered());

    // Two Float parameters share the number format dialog.
    Parameter(0).PutDataType(fvptFloat, fvckLayout);
    Parameter(1).PutDataType(fvptFloat, fvckLayout);
    Select({&Parameter(0), &Parameter(1)});
    std::string caption;
    driver.WhenStalled([&caption] {
        caption = ui::GetWindowText(GetActiveWindow()).str();
        ChooseListEntry(GetActiveWindow(), 229, 1);
        ClickDialogButton(GetActiveWindow(), IDOK);
    });
    HWND editor = Edit("Format");
    ASSERT_NE(editor, nullptr);
    RECT client{};
    GetClientRect(editor, &client);
    driver.Click(editor, POINT{client.right - 8, client.bottom / 2});
    EXPECT_EQ(caption, "数字格式 - FolvoReport");
    EXPECT_EQ(Parameter(0).Format().str(), "0.00");
    EXPECT_EQ(Parameter(1).Format().str(), "0.00");
}

TEST_F(ParameterRowsTest, ValueIsWrittenInItsDataTypeOrAsText) {
    struct Case {
        LONG type;
        const char* text;
        VARTYPE written;
        std::function<bool(const VARIANT&)> value;
    };
    const Case cases[] = {
        {fvptInteger, "12", VT_I4, [](const VARIANT& v) { return v.lVal == 12; }},
        // "." is the decimal point whatever the locale.
        {fvptFloat, "1.5", VT_R8, [](const VARIANT& v) { return v.dblVal == 1.5; }},
        {fvptBoolean, "1", VT_BOOL, [](const VARIANT& v) { return v.boolVal == VARIANT_TRUE; }},
        {fvptString, "12", VT_BSTR,
         [](const VARIANT& v) { return BstrToCString(v.bstrVal) == "12"; }},
        // A text that does not convert is written as the text.
        {fvptInteger, "abc", VT_BSTR,
         [](const VARIANT& v) { return BstrToCString(v.bstrVal) == "abc"; }},
        {fvptDateTime, "tomorrow", VT_BSTR,
         [](const VARIANT& v) { return BstrToCString(v.bstrVal) == "tomorrow"; }},
        {fvptDateTime, "2024-03-05", VT_DATE, [](const VARIANT& v) { return v.date == 45356; }},
        // An empty text writes no value: the engine parameter keeps its own.
        {fvptInteger, "", VT_EMPTY, [](const VARIANT&) { return true; }},
    };
    CFVParameterDesign& parameter = Parameter(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parameter.PutDataType(c.type, fvckLayout);
        parameter.PutValue(c.text, fvckGeometry);
        CComPtr<IFVObject> target = parameter.GetEngineObject();
        ASSERT_NE(target, nullptr);
        parameter.SaveTo(target, 0);
        CComPtr<IFVParameter> engine = QueryEngine<IFVParameter>(target);
        ASSERT_NE(engine, nullptr);
        CComVariant written;
        engine->get_Value(&written);
        EXPECT_EQ(written.vt, c.written);
        if (written.vt == c.written) {
            EXPECT_TRUE(c.value(written));
        }
    }
}

TEST_F(ParameterRowsTest, ValueTypedInTheInspectorThenTheTextDialog) {
    Select({&Parameter(0)});
    // Enter commits the typed text; Enter again, nothing typed, opens the text dialog with it,
    // here cancelled.
    std::string shown;
    driver.WhenStalled([&shown] {
        HWND dialog = GetActiveWindow();
        shown = DialogItemText(dialog, 214);
        ClickDialogButton(dialog, IDCANCEL);
    });
    TypeValue("Value", "42");
    EXPECT_EQ(driver.PendingSteps(), 1u);
    EXPECT_EQ(Parameter(0).Value().str(), "42");
    driver.Press(VK_RETURN);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(shown, "42");
    EXPECT_EQ(Parameter(0).Value().str(), "42");
}

TEST_F(ParameterRowsTest, DeletedParameterIsLetGoAndUndoLinksItAgain) {
    auto& box = AddBox<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 80, 20});
    box.PutParameterName("Total", fvckGeometry);
    ASSERT_EQ(box.Parameter(), &Parameter(1));
    fixture.Core().UndoHistory().Clear();
    Parameter(1).DeleteWithUndo();
    ASSERT_EQ(fixture.Root().Parameters().size(), 1u);
    EXPECT_EQ(box.Parameter(), nullptr);
    Select({&box});
    EXPECT_EQ(Item("Parameter")->GetText(true).str(), "");
    // Undo rebuilds the model: the box is found again in its section.
    fixture.Core().UndoHistory().Undo();
    driver.Pump();
    ASSERT_EQ(fixture.Root().Parameters().size(), 2u);
    CFVReportHeaderDesign* restoredHeader = nullptr;
    for (CFVBandDesign* band : fixture.Root().Bands())
        if (auto* found = dynamic_cast<CFVReportHeaderDesign*>(band))
            restoredHeader = found;
    ASSERT_NE(restoredHeader, nullptr);
    ASSERT_EQ(restoredHeader->Controls().Controls().size(), 1u);
    auto* restored =
        dynamic_cast<CFVStaticBoxDesign*>(restoredHeader->Controls().Controls()[0].get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Parameter(), &Parameter(1));
    EXPECT_EQ(Parameter(1).GetName().str(), "Total");
}

} // namespace
} // namespace fvdestest
