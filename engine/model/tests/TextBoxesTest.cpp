// What the text boxes show without a data run: static text, formatted summary values, and memo
// texts whose parts name other boxes, including boxes that name them back.
#include "ReportTestSupport.h"

using namespace fvtest;

namespace {

// A report with one report header, whose control collection takes the boxes. Holding the report
// here keeps it alive as long as the boxes under test.
struct Boxes {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVControls> controls;

    Boxes() {
        CComPtr<IFVReportHeader> section;
        report->InsertReportHeader(&section);
        section->get_Controls(&controls);
    }

    // The text goes in through the interface of the box's own kind: memo for a memo box, static
    // box for any other type given a text. Without a text the box keeps its initial state. The
    // result is the common text box interface, so Shown can take every kind.
    CComPtr<IFVTextBox> Add(FVControlType type, const char* name, const char* text = nullptr) {
        CComPtr<IFVControl> control;
        EXPECT_EQ(controls->Add(type, &control), S_OK);
        control->put_Name(CComBSTR(name));
        if (text && type == fvctMemoBox) {
            CComPtr<IFVMemoBox> memo;
            control->get_AsMemoBox(&memo);
            memo->put_Text(CComBSTR(text));
        } else if (text) {
            CComPtr<IFVStaticBox> box;
            control->get_AsStaticBox(&box);
            box->put_Text(CComBSTR(text));
        }
        CComPtr<IFVTextBox> box;
        control->get_AsTextBox(&box);
        return box;
    }
};

std::string Shown(IFVTextBox* box) {
    CComBSTR text;
    EXPECT_EQ(box->get_DisplayText(&text), S_OK);
    return std::string(text.view());
}

} // namespace

TEST(TextBoxesTest, MemoPartsShowWhatTheyName) {
    Boxes b;
    b.Add(fvctStaticBox, "Title", "变电工程");
    b.Add(fvctStaticBox, "Price", "12.5 元");
    struct Case {
        const char* text;
        const char* shown;
    };
    // Names match in any letter case, so "title" finds Title. "12.5 元" counts as 12.5 in
    // arithmetic: 12.5 * 2 in the format 0.00 gives 25.00, and (12.5 - 2.5) / 4 gives 2.5. A part
    // with an unknown name or without its closing mark stays as typed, and the page number is 0
    // outside a run.
    const Case cases[] = {
        {"工程：[#title#]。", "工程：变电工程。"},
        {"[#Price*2:0.00#]/[#(Price-2.5)/4#]", "25.00/2.5"},
        {"第[#SystemVar(PageNumber)#]页", "第0页"},
        {"[#Nobody#] stays", "[#Nobody#] stays"},
        {"[#Title", "[#Title"},
        {"a [#Title#] b [#Title", "a 变电工程 b [#Title"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CComPtr<IFVTextBox> memo = b.Add(fvctMemoBox, "Memo", c.text);
        EXPECT_EQ(Shown(memo), c.shown) << c.text;
        // Removes the memo so that the next case can add its own under the same name.
        b.controls->Remove(NameIndex("Memo"));
    }
}

TEST(TextBoxesTest, MemoThatNamesItselfOrItsNamerIsNotRecursedInto) {
    Boxes b;
    CComPtr<IFVTextBox> self = b.Add(fvctMemoBox, "Self", "自己：[#Self#]");
    EXPECT_EQ(Shown(self), "自己：[#Self#]");

    // Each of two memos that name each other leads back to itself: neither part resolves.
    CComPtr<IFVTextBox> a = b.Add(fvctMemoBox, "A", "A=[#B#]");
    // Both memos exist before either text is asked for, so a part left unresolved is due to the
    // loop and not to a missing name.
    CComPtr<IFVTextBox> c = b.Add(fvctMemoBox, "B", "B=[#A#]");
    EXPECT_EQ(Shown(a), "A=[#B#]");
    EXPECT_EQ(Shown(c), "B=[#A#]");
}

TEST(TextBoxesTest, ExportDataCarriesValueAndType) {
    Boxes b;
    CComPtr<IFVTextBox> title = b.Add(fvctStaticBox, "Title", "变电工程");
    CComVariant value;
    CComBSTR display;
    CComBSTR format;
    FVFieldType type{};
    ASSERT_EQ(title->_FetchExportData(&value, &display, &format, &type), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(display, "变电工程");
    EXPECT_EQ(type, fvftString);

    CComPtr<IFVTextBox> total = b.Add(fvctSummaryBox, "Total");
    CComPtr<IFVSummaryBox> summary;
    // Add returns the text box interface, so the control is queried from it to reach the summary
    // box.
    CComQIPtr<IFVControl>(total.p)->get_AsSummaryBox(&summary);
    summary->put_Value(1234.5);
    summary->put_Format(CComBSTR("#,##0.00"));
    EXPECT_EQ(Shown(total), "1,234.50");
    ASSERT_EQ(total->_FetchExportData(&value, &display, &format, &type), S_OK);
    // The value stays the unformatted double and the format travels beside it; only the display
    // text is formatted.
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_EQ(value.dblVal, 1234.5);
    EXPECT_EQ(format, "#,##0.00");
    EXPECT_EQ(type, fvftFloat);

    // No record field is bound outside a data run.
    CComPtr<IFVTextBox> field = b.Add(fvctFieldBox, "Amount");
    ASSERT_EQ(field->_FetchExportData(&value, &display, &format, &type), S_OK);
    EXPECT_EQ(type, FVFieldType(0));
    EXPECT_EQ(Shown(field), "");
}
