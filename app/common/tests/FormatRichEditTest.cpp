// The formatting rich edit's right-click menu: character effects, colour and bullets on the
// selection, disabled commands without a selection, and macro variables inserted at the caret.
#include "CommonTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/FormatRichEdit.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"

using namespace commontest;

namespace {

// Item geometry of pop-up menus under the test metrics.
constexpr int kMenuFrame = 3;
constexpr int kMenuItem = 19;
constexpr int kMenuSeparator = 7;

class FormatRichEditTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        AfxInitRichEdit2();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "说明", WS_POPUP | WS_VISIBLE, 0, 0,
                                    600, 400, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 600, 400),
                                &parent, 100));
        edit.SetWindowText("重要说明文字");
        menu.LoadMenu(IDR_RICHTEXT_MENU);
    }
    void TearDown() override {
        parent.DestroyWindow();
        CommonTest::TearDown();
    }

    // The centre of the item of the command in the pop-up.
    static POINT ItemPoint(CMenu& popup, UINT id) {
        int y = kMenuFrame;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            const UINT item = popup.GetMenuItemID(i);
            if (item == id)
                return POINT{40, y + kMenuItem / 2};
            y += item == 0 ? kMenuSeparator : kMenuItem;
        }
        ADD_FAILURE() << "no command " << id;
        return POINT{0, 0};
    }
    // Right-clicks the control and chooses the command from the menu.
    void Choose(UINT id) {
        CMenu& popup = *menu.GetSubMenu(0);
        driver.WhenStalled([this, &popup, id] { driver.Click(ui::ShownMenuWindow(), ItemPoint(popup, id)); });
        driver.Click(edit.GetSafeHwnd(), POINT{20, 10}, 1);
    }
    CHARFORMAT Format(long start, long end) {
        edit.SetSel(start, end);
        CHARFORMAT format;
        edit.GetSelectionCharFormat(format);
        return format;
    }
    static bool Has(const CHARFORMAT& format, DWORD mask) {
        return (format.dwMask & mask) && (format.dwEffects & mask);
    }

    CWnd parent;
    CFormatRichEdit edit;
    CMenu menu;
};

TEST_F(FormatRichEditTest, TheMenuAppliesBoldItalicColourAndBulletsToTheSelection) {
    edit.SetSel(0, 2);
    Choose(ID_RICHTEXT_BOLD);
    EXPECT_TRUE(Has(Format(0, 2), CFM_BOLD));
    EXPECT_FALSE(Has(Format(2, 4), CFM_BOLD));
    // Partly bold becomes bold throughout; bold again makes it plain.
    edit.SetSel(0, 4);
    Choose(ID_RICHTEXT_BOLD);
    EXPECT_TRUE(Has(Format(0, 4), CFM_BOLD));
    Choose(ID_RICHTEXT_BOLD);
    EXPECT_FALSE(Format(0, 4).dwEffects & CFE_BOLD);

    // The first italic sets it whatever the text shows; the next clears it.
    edit.SetSel(2, 6);
    Choose(ID_RICHTEXT_ITALIC);
    EXPECT_TRUE(Has(Format(2, 6), CFM_ITALIC));
    edit.SetSel(2, 6);
    Choose(ID_RICHTEXT_ITALIC);
    EXPECT_FALSE(Format(2, 6).dwEffects & CFE_ITALIC);

    edit.SetSel(0, 2);
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        ui::AnswerColorDialog(dialog, RGB(200, 0, 0));
    });
    Choose(ID_RICHTEXT_COLOR);
    CHARFORMAT red = Format(0, 2);
    EXPECT_EQ(red.crTextColor, RGB(200, 0, 0));
    EXPECT_FALSE(red.dwEffects & CFE_AUTOCOLOR);
    // Cancelling the dialog keeps the colour the selection had.
    edit.SetSel(0, 2);
    Choose(ID_RICHTEXT_COLOR);
    EXPECT_EQ(Format(0, 2).crTextColor, RGB(200, 0, 0));
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_EQ(driver.CommonDialogs()[0].kind, ui::CommonDialogKind::Color);

    edit.SetSel(1, 1);
    Choose(ID_RICHTEXT_BULLET);
    EXPECT_TRUE(edit.IsBulleted());
    Choose(ID_RICHTEXT_CENTER);
    EXPECT_TRUE(edit.IsCentered());
    Choose(ID_RICHTEXT_BULLET);
    EXPECT_FALSE(edit.IsBulleted());
    EXPECT_TRUE(edit.IsCentered());

    // Numbering, which the notes editors offer on their own buttons, toggles the same way.
    PARAFORMAT2 format;
    edit.ToggleNumbering();
    edit.GetParaFormat2(format);
    EXPECT_EQ(format.wNumbering, PFN_ARABIC);
    EXPECT_EQ(format.dxOffset, 360);
    edit.ToggleNumbering();
    edit.GetParaFormat2(format);
    EXPECT_EQ(format.wNumbering, 0);
}

TEST_F(FormatRichEditTest, AMacroVariableIsInsertedAtTheCaret) {
    edit.SetSel(2, 2);
    CMenu& macros = *menu.GetSubMenu(0)->GetSubMenu(menu.GetSubMenu(0)->GetMenuItemCount() - 1);
    CMenu& popup = *menu.GetSubMenu(0);
    driver.WhenStalled([&] {
        driver.MouseMove(ui::ShownMenuWindow(), ItemPoint(popup, UINT(-1)));
        driver.WhenStalled([&] { driver.Click(ui::ShownMenuWindow(), ItemPoint(macros, ID_MACRO_DATE)); });
    });
    driver.Click(edit.GetSafeHwnd(), POINT{20, 10}, 1);
    EXPECT_EQ(edit.GetWindowTextString(), "重要[#编制日期#]说明文字");
    EXPECT_EQ(driver.PendingSteps(), 0u);
}

TEST_F(FormatRichEditTest, WithoutASelectionDeleteIsDisabled) {
    edit.SetSel(3, 3);
    CMenu& popup = *menu.GetSubMenu(0);
    bool stillShown = false;
    driver.WhenStalled([&] { driver.Click(ui::ShownMenuWindow(), ItemPoint(popup, ID_EDIT_CLEAR)); });
    driver.WhenStalled([&] {
        stillShown = ui::ShownMenuWindow() != nullptr;
        driver.Press(VK_ESCAPE);
    });
    driver.Click(edit.GetSafeHwnd(), POINT{20, 10}, 1);
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(edit.GetWindowTextString(), "重要说明文字");

    // With a selection it deletes it.
    edit.SetSel(0, 2);
    Choose(ID_EDIT_CLEAR);
    EXPECT_EQ(edit.GetWindowTextString(), "说明文字");
}

} // namespace
