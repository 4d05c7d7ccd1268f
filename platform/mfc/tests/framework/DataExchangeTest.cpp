// Data exchange shows members in a dialog's controls and reads them back strictly; a value that
// is not a number or is out of range is named in a message box, the focus goes to its control
// and the dialog stays open.

#include "FrameworkTestSupport.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/ui/Keys.h"

using namespace fwtest;

namespace {

// Edits three members through the controls 1001 to 1003 of the IDD_VALUES template. The starting
// values lie within the limits below, so a dialog left untouched passes its own checks.
class CValuesDialog : public CDialog {
public:
    CValuesDialog() : CDialog(IDD_VALUES) {}
    int m_nCount = 5;
    double m_dLength = 12.5;
    CString m_strName = "线路";

protected:
    // Runs in both directions, to the controls and back. Each DDV call must directly follow the
    // DDX call of its member, because a failed check puts the focus on the control exchanged last.
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, 1001, m_nCount);
        DDV_MinMaxInt(dx, m_nCount, 1, 100);
        DDX_Text(dx, 1002, m_dLength);
        DDV_MinMaxDouble(dx, m_dLength, 0, 1000);
        DDX_Text(dx, 1003, m_strName);
        // The limit counts characters, not bytes: "变电工程" has four and passes, "五个汉字啊" has five and
        // is refused.
        DDV_MaxChars(dx, m_strName, 4);
    }
};

class DataExchangeTest : public FrameworkTest {};

TEST_F(DataExchangeTest, MembersAreShownInTheControls) {
    CValuesDialog dialog;
    CString count, length, name;
    // Set up before DoModal, which does not return until the dialog ends. The texts are copied
    // inside the step because the controls are gone afterwards.
    driver.WhenStalled([&] {
        count = ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, 1001));
        length = ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, 1002));
        name = ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, 1003));
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(count, "5");
    EXPECT_EQ(length, "12.5");
    EXPECT_EQ(name, "线路");
}

TEST_F(DataExchangeTest, InvalidValuesKeepTheDialogOpenWithTheFrameworksMessages) {
    struct Case {
        int control;
        const char* typed;
        const char* message;
    };
    // "99999999999" does not fit an int and is therefore reported as no integer, not as out of
    // range; "0" is an integer and fails only the limit of 1. "1,5" and "inf" are no numbers,
    // while "1001" is one, just above 1000.
    const Case cases[] = {
        {1001, "12x", "请输入一个整数。"},
        {1001, "", "请输入一个整数。"},
        {1001, "0", "请输入一个介于 1 和 100 之间的整数。"},
        {1001, "99999999999", "请输入一个整数。"},
        {1002, "1,5", "请输入一个数字。"},
        {1002, "inf", "请输入一个数字。"},
        {1002, "1001", "请输入一个介于 0 和 1000 之间的数字。"},
        {1003, "五个汉字啊", "请输入不超过 4 个字符。"},
    };
    for (const Case& c : cases) {
        CValuesDialog dialog;
        HWND focusAfterFailure = nullptr;
        HWND failedControl = nullptr;
        bool stayedOpen = false;
        // Two steps, run in this order: the first types the bad value and presses OK, the second
        // looks at what the failure left behind. The second also cancels, as DoModal would
        // otherwise go on waiting.
        driver.WhenStalled([&] {
            ::SetWindowText(::GetDlgItem(dialog.m_hWnd, c.control), c.typed);
            dialog.SendMessage(WM_COMMAND, IDOK);
        });
        driver.WhenStalled([&] {
            stayedOpen = ::IsWindow(dialog.m_hWnd) != FALSE;
            focusAfterFailure = ::GetFocus();
            failedControl = ::GetDlgItem(dialog.m_hWnd, c.control);
            dialog.EndDialog(IDCANCEL);
        });
        // The driver keeps its message boxes from case to case, so exactly one more than before is
        // expected.
        const size_t boxes = driver.MessageBoxes().size();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.typed;
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1) << c.typed;
        EXPECT_EQ(driver.MessageBoxes().back().text, c.message) << c.typed;
        EXPECT_TRUE(stayedOpen) << c.typed;
        EXPECT_EQ(focusAfterFailure, failedControl) << c.typed;
    }
}

TEST_F(DataExchangeTest, ValidValuesComeBackOnOk) {
    CValuesDialog dialog;
    // Blanks around a number are accepted, and an exponent is too: "3.25e1" is 32.5.
    driver.WhenStalled([&] {
        ::SetWindowText(::GetDlgItem(dialog.m_hWnd, 1001), " 42 ");
        ::SetWindowText(::GetDlgItem(dialog.m_hWnd, 1002), "3.25e1");
        ::SetWindowText(::GetDlgItem(dialog.m_hWnd, 1003), "变电工程");
        driver.Press(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nCount, 42);
    EXPECT_DOUBLE_EQ(dialog.m_dLength, 32.5);
    EXPECT_EQ(dialog.m_strName, "变电工程");
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(DataExchangeTest, NumbersAreReadStrictly) {
    struct Case {
        const char* text;
        bool integer;
        bool real;
    };
    // A sign and outer blanks are allowed for both kinds. A point or an exponent makes a text real
    // only, so "1e3" is no integer although its value is whole. An exponent without digits,
    // hexadecimal, a blank between digits, "nan" and an empty text are neither.
    const Case cases[] = {
        {"7", true, true},     {"-7", true, true},      {" +7\t", true, true},
        {"7.", false, true},   {".5", false, true},     {"1e3", false, true},
        {"1e", false, false},  {"0x10", false, false},  {"7 8", false, false},
        {"nan", false, false}, {"", false, false},      {"-", false, false},
    };
    for (const Case& c : cases) {
        long long integer = 0;
        double real = 0;
        EXPECT_EQ(AfxParseInteger(c.text, integer), c.integer) << c.text;
        EXPECT_EQ(AfxParseReal(c.text, real), c.real) << c.text;
    }
}

} // namespace
