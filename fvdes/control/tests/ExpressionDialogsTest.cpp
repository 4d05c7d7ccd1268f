// The memo text, expression and data-field dialogs: the token around the caret, expressions
// split and joined at their format, references built from a choice, and the dialogs driven
// through the test driver.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/ExpressionDialogs.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// Counting from 0, the first [ is character 2, S is 4, the closing ] is 21, 元 is 22, the second [
// is 23 and w is 26. A caret at n stands in front of character n.
TEST(MemoTokens, TokenAroundTheSelection) {
    // Positions count characters: "合计" are two.
    const CString text = "合计[#Sum(je):#,##0.00#]元[#dw#]";
    struct Case {
        const char* what;
        int start;
        int end;
        bool inside;
        const char* inner;
    };
    // Position 4 counts as inside and 2 does not, so the opening mark is not part of the inside.
    // The # signs within the format do not end the token; the inner text runs on to the # that is
    // followed by ]. A selection has to lie within one token: 6 to 22 starts in the first but
    // takes in its closing mark, so it counts as outside, and inner is then empty.
    const Case cases[] = {
        {"caret inside the first token", 6, 6, true, "Sum(je):#,##0.00"},
        {"caret right after its [#", 4, 4, true, "Sum(je):#,##0.00"},
        {"caret before any token", 1, 1, false, ""},
        {"caret on the [# itself", 2, 2, false, ""},
        {"caret between the tokens", 23, 23, false, ""},
        {"caret inside the second token", 26, 26, true, "dw"},
        {"selection running past the token's end", 6, 22, false, ""},
    };
    for (const Case& c : cases) {
        const FVMemoToken token = MemoTokenAt(text, c.start, c.end);
        EXPECT_EQ(token.inside, c.inside) << c.what;
        EXPECT_EQ(std::string(token.inner.c_str()), c.inner) << c.what;
    }
    // The start and end take in the marks, with end one past the ]: 2 to 22, while inner is only
    // the 16 characters from 4 to 19. Replacing that range therefore replaces the token together
    // with its marks.
    const FVMemoToken first = MemoTokenAt(text, 6, 6);
    EXPECT_EQ(first.start, 2);
    EXPECT_EQ(first.end, 22);
}

TEST(MemoTokens, ExpressionAndFormat) {
    struct Case {
        const char* inner;
        const char* expression;
        const char* format;
    };
    // The first colon separates and later ones belong to the format, so "a:b:c" gives "a" and
    // "b:c". Without a colon the format is empty; a leading colon leaves the expression empty.
    const Case cases[] = {{"Sum(je):#,##0.00", "Sum(je)", "#,##0.00"},
                          {"dw", "dw", ""},
                          {"a:b:c", "a", "b:c"},
                          {":x", "", "x"}};
    for (const Case& c : cases) {
        CString expression;
        CString format;
        SplitMemoExpression(c.inner, expression, format);
        EXPECT_EQ(std::string(expression.c_str()), c.expression) << c.inner;
        EXPECT_EQ(std::string(format.c_str()), c.format) << c.inner;
    }
    // Joining adds the colon only when there is a format, so a plain "je" does not come back as
    // "je:".
    EXPECT_EQ(std::string(JoinMemoExpression("je", "").c_str()), "je");
    EXPECT_EQ(std::string(JoinMemoExpression("je", "0.00").c_str()), "je:0.00");
}

TEST(MemoTokens, FieldReferences) {
    struct Case {
        int type;
        const char* first;
        int function;
        const char* second;
        const char* reference; // "" when the dialog beeps
    };
    // For type 3 the function number decides what happens to the second name: 1 needs it and gives
    // "" without it, 3 drops it even when given, and 5 accepts an empty one. Type 4 wraps the name
    // in SystemVar( ).
    const Case cases[] = {
        {0, "je", 0, "", "je"},
        {0, "", 0, "", ""},
        {1, "gcmc", 0, "", "gcmc"},
        {2, "", 0, "", ""},
        {2, "Title1", 0, "", "Title1"},
        {3, "Sum", 1, "je", "Sum(je)"},
        {3, "Sum", 1, "", ""},
        {3, "Count", 3, "je", "Count()"},
        {3, "Max", 5, "", "Max()"},
        {4, "PageNumber", 3, "", "SystemVar(PageNumber)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(BuildFieldReference(c.type, c.first, c.function, c.second).c_str()),
                  c.reference)
            << c.type << " " << c.first;
}

class ExpressionDialogFixture : public ::testing::Test {
protected:
    // The choice tests rely on this order of the fields: je is entry 0 of the field list and dw is
    // entry 1.
    void SetUp() override {
        fixture.Attach(ReportText(ParametersText({"gcmc"}) + GridText({"je", "dw"}, {})));
    }
    // Looked up at each use, because dialogs open on top of one another and the active one changes
    // from step to step.
    static HWND Dialog() { return GetActiveWindow(); }
    // Posted rather than sent, so the step returns before the command runs. A sent click that
    // opens another modal dialog would keep the step from returning until that dialog closed.
    static void Click(int id) {
        PostMessage(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(Dialog(), id)));
    }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand; the dialog reacts to that message.
    static void ChooseInCombo(int id, int index) {
        SendDlgItemMessage(Dialog(), id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(Dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(Dialog(), id)));
    }

    ui::TestDriver driver;
    DesignerFixture fixture;
};

TEST_F(ExpressionDialogFixture, CountGreysTheFieldListAndEmptyNamesBeep) {
    bool secondEnabled = true;
    int fieldCount = 0;
    int beeps = 0;
    // The steps are queued before the dialog runs, since the Run call returns only when the dialog
    // is closed. This OK is refused, so the same dialog is still open for the second step.
    driver.WhenStalled([&] {
        fieldCount = static_cast<int>(
            SendDlgItemMessage(Dialog(), IDC_FIELD_FIRST_LIST, CB_GETCOUNT, 0, 0));
        ChooseInCombo(IDC_FIELD_TYPE, 2); // a text box: the name is empty
        beeps = ui::MessageBeepCount();
        Click(IDOK);
    });
    driver.WhenStalled([&] {
        // The first step stored the count from before its click; subtracting that leaves the beeps
        // of the refused OK alone.
        beeps = ui::MessageBeepCount() - beeps;
        ChooseInCombo(IDC_FIELD_TYPE, 3);
        ChooseInCombo(IDC_FIELD_FIRST_LIST, 2); // Count
        secondEnabled = IsWindowEnabled(GetDlgItem(Dialog(), IDC_FIELD_SECOND_LIST)) != FALSE;
        Click(IDOK);
    });
    CString reference;
    EXPECT_TRUE(RunFieldSelectDialog(&fixture.Root(), reference));
    // Only je and dw are counted; the parameter gcmc is not in the list for the type the dialog
    // opens with.
    EXPECT_EQ(fieldCount, 2);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(secondEnabled);
    EXPECT_EQ(std::string(reference.c_str()), "Count()");
}

// The expression dialog's format buttons open the designer's number and date-time format
// dialogs over the format typed; leaving them with Cancel keeps the format.
TEST_F(ExpressionDialogFixture, FormatButtonsOpenTheFormatDialogs) {
    struct Case {
        int button;
        const char* caption;
    };
    const Case cases[] = {{IDC_EXPR_NUMBER_FORMAT, "数字格式 - FolvoReport"},
                          {IDC_EXPR_DATE_FORMAT, "日期时间格式 - FolvoReport"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::string caption;
        // Three steps for two dialogs: the button opens the format dialog, the second step reads
        // its caption and cancels it, and the third confirms the expression dialog underneath.
        driver.WhenStalled([&] { Click(c.button); });
        driver.WhenStalled([&] {
            caption = ui::GetWindowText(Dialog()).str();
            Click(IDCANCEL);
        });
        driver.WhenStalled([&] { Click(IDOK); });
        CString inner = "je:0.00";
        EXPECT_TRUE(RunExpressionDialog(&fixture.Root(), inner));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(std::string(inner.c_str()), "je:0.00");
    }
}

// The caret inside a token with a summary and a format: the expression dialog opens with both,
// and its OK writes the token back whole.
TEST_F(ExpressionDialogFixture, MemoTokenEditedWhole) {
    CString text = "合计[#Sum(je):0.00#]元";
    std::string expression;
    std::string format;
    driver.WhenStalled([&] {
        // Character 8 is the j of "Sum(je)", so the caret is well inside the token, which starts
        // at 2.
        SendDlgItemMessage(Dialog(), IDC_MEMO_TEXT, EM_SETSEL, 8, 8);
        Click(IDC_MEMO_EDIT_EXPRESSION);
    });
    driver.WhenStalled([&] {
        char buffer[64] = {};
        GetDlgItemText(Dialog(), IDC_EXPR_EXPRESSION, buffer, sizeof buffer);
        expression = buffer;
        GetDlgItemText(Dialog(), IDC_EXPR_FORMAT, buffer, sizeof buffer);
        format = buffer;
        SetDlgItemText(Dialog(), IDC_EXPR_FORMAT, "#,##0");
        // Setting the text from code clears the edit control's modify flag, so it is set again to
        // make the change look typed.
        SendDlgItemMessage(Dialog(), IDC_EXPR_FORMAT, EM_SETMODIFY, TRUE, 0);
        Click(IDOK);
    });
    // Outside any token a reference is wrapped in [# #].
    driver.WhenStalled([&] {
        // Caret 0 is in front of 合, so the new reference lands at the very start of the text.
        SendDlgItemMessage(Dialog(), IDC_MEMO_TEXT, EM_SETSEL, 0, 0);
        Click(IDC_MEMO_INSERT_FIELD);
    });
    driver.WhenStalled([&] {
        ChooseInCombo(IDC_FIELD_FIRST_LIST, 1); // dw
        Click(IDOK);
    });
    // The memo dialog itself is confirmed last, after the expression and field dialogs have each
    // closed and returned to it.
    driver.WhenStalled([&] { Click(IDOK); });
    bool modified = false;
    EXPECT_TRUE(RunMemoTextDialog(&fixture.Root(), text, modified));
    EXPECT_EQ(expression, "Sum(je)");
    EXPECT_EQ(format, "0.00");
    EXPECT_TRUE(modified);
    EXPECT_EQ(std::string(text.c_str()), "[#dw#]合计[#Sum(je):#,##0#]元");
}

} // namespace
} // namespace fvdestest
