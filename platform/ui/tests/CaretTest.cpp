// The caret's blink on the virtual clock: it blinks while the user works, stops (drawn) ten
// seconds after the last key or click so that an idle program does not wake for it, and blinks
// again from the next key or click.
#include "TestWindows.h"

#include "platform/ui/Caret.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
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

} // namespace carettest
