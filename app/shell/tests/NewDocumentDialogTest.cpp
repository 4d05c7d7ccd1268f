// The new-document dialog "新建文档" as a person fills it in with keys: its number boxes read
// numbers as the estimate's cells do and refuse other text naming the box.

#include "AppTestSupport.h"

#include "app/shell/ShellIds.h"

#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <string>

using namespace apptest;

namespace {

class NewDocumentDialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
    }
};

// "abc" in "线路长度" is refused naming the box, which keeps the keyboard; the number typed
// over it then makes the document.
TEST_F(NewDocumentDialogTest, TextThatIsNoNumberIsRefusedNamingTheBox) {
    HWND lengthBox = nullptr;
    HWND focusAfterRefusal = nullptr;
    size_t boxesAfterRefusal = 0;
    AnswerDialog([&](HWND shown) {
        lengthBox = ::GetDlgItem(shown, IDC_LINE_LENGTH);
        driver.Click(lengthBox);
        driver.Type("abc");
        driver.Press(VK_RETURN);
    });
    driver.WhenStalled([&] {
        focusAfterRefusal = ::GetFocus();
        boxesAfterRefusal = driver.MessageBoxes().size();
        driver.Press('A', ui::TestDriver::Ctrl);
        driver.Type(" 18.6 ");
        driver.Press(VK_RETURN);
    });
    app.OnFileNew();
    driver.Pump();

    ASSERT_NE(lengthBox, nullptr);
    EXPECT_EQ(focusAfterRefusal, lengthBox);
    ASSERT_EQ(boxesAfterRefusal, 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "“线路长度”请输入一个数字，所输入的内容未被采用。");
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_FLOAT_EQ(OpenDocuments()[0]->m_docinfo.m_fLineLength, 18.6f);
}

// The cost type starts chosen, as the dialog's lists do. Emptied, it is refused naming the box,
// which keeps the keyboard; the cost type typed then goes into the document, whose forms print it.
TEST_F(NewDocumentDialogTest, TheCostTypeStartsChosenAndIsNeverLeftEmpty) {
    HWND typeBox = nullptr;
    std::string shownFirst;
    bool keptTheKeyboard = false;
    size_t boxesAfterRefusal = 0;
    AnswerDialog([&](HWND shown) {
        typeBox = ::GetDlgItem(shown, IDC_COST_TYPE);
        shownFirst = ui::GetWindowText(typeBox).str();
        driver.Click(typeBox);
        driver.Press('A', ui::TestDriver::Ctrl);
        driver.Press(VK_DELETE);
        driver.Press(VK_RETURN);
    });
    driver.WhenStalled([&] {
        const HWND focus = ::GetFocus();
        keptTheKeyboard = focus == typeBox || ::IsChild(typeBox, focus);
        boxesAfterRefusal = driver.MessageBoxes().size();
        driver.Type("预");
        driver.Press(VK_RETURN);
    });
    app.OnFileNew();
    driver.Pump();

    EXPECT_EQ(shownFirst, "概");
    ASSERT_NE(typeBox, nullptr);
    EXPECT_TRUE(keptTheKeyboard);
    ASSERT_EQ(boxesAfterRefusal, 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("“造价类型”"), std::string::npos)
        << driver.MessageBoxes()[0].text;
    ASSERT_EQ(OpenDocuments().size(), 1u);
    EXPECT_EQ(OpenDocuments()[0]->m_docinfo.m_strCostType, "预");
}

} // namespace
