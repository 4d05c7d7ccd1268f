// The caret's blink on the virtual clock: it blinks while the user works, stops (drawn) ten
// seconds after the last key or click so that an idle program does not wake for it, and blinks
// again from the next key or click.
#include "TestWindows.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

#include <functional>
#include <string>

using namespace uitest;

namespace carettest {

class CaretTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        edit = Control("EDIT", dialog, "0123456789", 100, RECT{10, 10, 210, 30},
                       WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL);
        driver.Click(edit, POINT{5, 10});
    }
    // Whether the caret is drawn at each of the next blinks.
    std::string NextBlinks(int count) {
        std::string seen;
        for (int i = 0; i < count; ++i) {
            driver.Advance(GetCaretBlinkTime());
            seen += ui::IsCaretDrawn() ? '1' : '0';
        }
        return seen;
    }

    HWND dialog = nullptr;
    HWND edit = nullptr;
};

TEST_F(CaretTest, StopsBlinkingDrawnTenSecondsAfterTheLastKeyOrClick) {
    ASSERT_EQ(ui::CaretOwner(), edit);
    EXPECT_EQ(NextBlinks(4), "0101") << "it blinks after the click";
    driver.Advance(ui::kCaretBlinkFor - 4 * GetCaretBlinkTime() - 200);
    driver.Press(VK_RIGHT);
    driver.Advance(ui::kCaretBlinkFor - 200);
    EXPECT_TRUE(ui::IsCaretBlinking()) << "the key gave it ten more seconds";
    driver.Advance(GetCaretBlinkTime() + 200);
    EXPECT_FALSE(ui::IsCaretBlinking());
    EXPECT_TRUE(ui::IsCaretDrawn()) << "it stops in sight";
    EXPECT_EQ(ui::MillisecondsToNextTimer(), -1) << "and its timer stops with it";
    driver.Advance(60000);
    EXPECT_TRUE(ui::IsCaretDrawn());
    EXPECT_EQ(ui::CaretOwner(), edit);
}

TEST_F(CaretTest, TheNextKeyOrClickShowsItAtOnceAndItBlinksAgain) {
    const struct {
        const char* what;
        std::function<void()> wake;
    } cases[] = {
        {"a key", [this] { driver.Press(VK_LEFT); }},
        {"a click", [this] { driver.Click(edit, POINT{40, 10}); }},
        {"typing", [this] { driver.Type("7"); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        driver.Advance(ui::kCaretBlinkFor + GetCaretBlinkTime());
        ASSERT_FALSE(ui::IsCaretBlinking());
        each.wake();
        EXPECT_TRUE(ui::IsCaretBlinking());
        EXPECT_TRUE(ui::IsCaretDrawn()) << "shown at once";
        EXPECT_EQ(NextBlinks(3), "010");
    }
}

TEST_F(CaretTest, MovesByTheProgramAloneDoNotWakeIt) {
    driver.Advance(ui::kCaretBlinkFor + GetCaretBlinkTime());
    ASSERT_FALSE(ui::IsCaretBlinking());
    SendMessage(edit, EM_SETSEL, 3, 3);
    SetCaretPos(1, 1);
    HideCaret(edit);
    ShowCaret(edit);
    EXPECT_FALSE(ui::IsCaretBlinking());
    EXPECT_TRUE(ui::IsCaretDrawn());
    // Another window taking the caret (the focus moved) starts a blink of its own.
    HWND other = Control("EDIT", dialog, "", 101, RECT{10, 40, 210, 60},
                         WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL);
    SetFocus(other);
    EXPECT_EQ(ui::CaretOwner(), other);
    EXPECT_TRUE(ui::IsCaretBlinking());
}

// Before the first character the caret stands clear of the box's sunken frame, with the box's
// own colour between them, so that it reads as the caret and not as part of the frame; the
// click that brings the keyboard shows it at once.
TEST_F(CaretTest, BeforeTheFirstCharacterItStandsClearOfTheFrame) {
    HWND boxed = Control("EDIT", dialog, "送电线路", 102, RECT{10, 70, 210, 92},
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    driver.Click(boxed, POINT{150, 8});
    ASSERT_EQ(GetFocus(), boxed);
    ASSERT_EQ(ui::CaretOwner(), boxed);
    EXPECT_TRUE(ui::IsCaretDrawn()) << "shown at once";
    driver.Press(VK_HOME);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    const std::shared_ptr<gdi::Image> image = ui::RenderWindow(boxed);
    ASSERT_NE(image, nullptr);
    RECT frame{};
    GetWindowRect(boxed, &frame);
    POINT client{0, 0};
    ClientToScreen(boxed, &client);
    const int x = caret.x + client.x - frame.left;
    const int y = caret.y + client.y - frame.top + 2;
    EXPECT_EQ(image->Pixel(x, y), RGB(0, 0, 0)) << "the caret inverts the box's white";
    for (int gap = client.x - frame.left; gap < x; ++gap)
        EXPECT_EQ(image->Pixel(gap, y), GetSysColor(COLOR_WINDOW)) << "column " << gap;
    EXPECT_GE(x - (client.x - frame.left), 2) << "two columns of the box's colour at least";
}

} // namespace carettest
