// The new-document dialog "新建文档" as a person fills it in with keys: its number boxes read
// numbers as the estimate's cells do and refuse other text naming the box.

#include "AppTestSupport.h"

#include "app/shell/ShellIds.h"

#include "platform/ui/Keys.h"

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

} // namespace
