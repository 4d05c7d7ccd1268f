/*
 * Drives a toolbar through messages, mouse and keys and checks its layout, commands, check states
 * and tooltips. SetUp gives each test the same bar of seven entries, at indices 0 to 6: two
 * buttons, a separator, a check group of two, a separator and a check button. Tests ask the
 * toolbar where a button is, click its centre, and read the resulting WM_COMMAND messages from a
 * log recorded at the parent. That log grows until a test clears it.
 */
#include "TestWindows.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Resources.h"

#include <vector>

using namespace uitest;

namespace {

enum : int { kPrint = 223, kSetup = 224, kSingle = 228, kMulti = 229, kZoom = 10001, kBold = 300 };

// A module with a strip of four 16x15 images (light grey is transparent) and tooltip strings.
HINSTANCE ToolbarModule() {
    // Rows of 64 characters hold four images side by side; even rows are wholly transparent and
    // odd rows black.
    ui::ImageResource strip{64, 15, {{'.', RGB(192, 192, 192)}, {'#', RGB(0, 0, 0)}}, {}};
    for (int y = 0; y < 15; ++y)
        strip.rows.push_back(std::string(64, y % 2 ? '#' : '.'));
    ui::ModuleResources resources;
    resources.images.emplace(5, strip);
    resources.strings = {{kPrint, "打印"}, {kSetup, "页面设置"}};
    return ui::RegisterResources("toolbar-test", std::move(resources));
}

class ToolbarTest : public UiTest {
protected:
    // The base SetUp comes first because it registers the log window class.
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("viewer", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
        toolbar = Control(TOOLBARCLASSNAME, dialog, "", 1, RECT{},
                          WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
        SendMessage(toolbar, TB_BUTTONSTRUCTSIZE, 20, 0);
        TBADDBITMAP bitmap;
        // The module and image id 5 together name the strip registered by ToolbarModule. The
        // expected result 0 is the index of the first image added.
        bitmap.hInst = ToolbarModule();
        bitmap.nID = 5;
        EXPECT_EQ(SendMessage(toolbar, TB_ADDBITMAP, 4, reinterpret_cast<LPARAM>(&bitmap)), 0);
        std::vector<TBBUTTON> buttons(7);
        // The two arrays run in parallel, and the position in them is the button's index. Both
        // separators have command 0, so they can be addressed by index but not told apart by
        // command.
        const int commands[] = {kPrint, kSetup, 0, kSingle, kMulti, 0, kBold};
        const BYTE styles[] = {TBSTYLE_BUTTON, TBSTYLE_BUTTON, TBSTYLE_SEP, TBSTYLE_CHECKGROUP,
                               TBSTYLE_CHECKGROUP, TBSTYLE_SEP, TBSTYLE_CHECK};
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i].idCommand = commands[i];
            buttons[i].fsStyle = styles[i];
            // For a separator iBitmap is a width, not an image, and 0 leaves the default of 8
            // pixels. The remainder keeps the others within the four images: button 4 takes image
            // 0 and button 6 image 2.
            buttons[i].iBitmap = styles[i] == TBSTYLE_SEP ? 0 : static_cast<int>(i % 4);
        }
        SendMessage(toolbar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    }
    // Looks a button up by command, in the toolbar's client coordinates; separators need
    // TB_GETITEMRECT with an index.
    RECT Rect(int command) const {
        RECT rect;
        SendMessage(toolbar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    POINT Centre(RECT rect) const {
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // The toolbar's commands in order since the log was last cleared, so a test that does not
    // clear it sees them add up.
    std::vector<UINT> Commands() const {
        std::vector<UINT> commands;
        for (const ui::Notification& note : notes->All())
            if (note.message == WM_COMMAND && note.from == toolbar)
                commands.push_back(static_cast<UINT>(note.id));
        return commands;
    }
    bool Checked(int command) const {
        return SendMessage(toolbar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) != 0;
    }

    HWND dialog = nullptr;
    HWND toolbar = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(ToolbarTest, ButtonsAndSeparatorsLineTheTopOfTheParent) {
    RECT window;
    GetWindowRect(toolbar, &window);
    EXPECT_EQ(window, (RECT{100, 100, 500, 100 + 22 + 4 + 2})); // the buttons, room and divider
    EXPECT_EQ(Rect(kPrint), (RECT{0, 4, 23, 26}));
    EXPECT_EQ(Rect(kSetup), (RECT{23, 4, 46, 26}));
    EXPECT_EQ(Rect(kSingle), (RECT{54, 4, 77, 26})); // after an 8-pixel separator
    // A separator widened to host a control: the owner places the control on it.
    TBBUTTONINFO info;
    // TBIF_BYINDEX makes the 5 sent below an index; without it, it would be taken as a command id.
    info.dwMask = TBIF_SIZE | TBIF_STYLE | TBIF_COMMAND | TBIF_BYINDEX;
    info.cx = 60;
    info.fsStyle = TBSTYLE_SEP;
    info.idCommand = kZoom;
    SendMessage(toolbar, TB_SETBUTTONINFO, 5, reinterpret_cast<LPARAM>(&info));
    RECT slot;
    SendMessage(toolbar, TB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&slot));
    // The group's second button ends at 77 + 23 = 100, where the separator starts, and 60 more
    // pixels end it at 160.
    EXPECT_EQ(slot, (RECT{100, 4, 160, 26}));
    // A combo box's height includes its dropped list, hence the 100 pixels below the slot.
    HWND zoom = Control("COMBOBOX", toolbar, "", kZoom, RECT{slot.left, slot.top, slot.right, slot.bottom + 100},
                        WS_CHILD | WS_VISIBLE | CBS_DROPDOWN);
    EXPECT_EQ(GetParent(zoom), toolbar);
    EXPECT_EQ(Rect(kBold).left, 160);
    struct Hit {
        POINT point;
        LRESULT index;
    };
    // A miss is negative: x 50 is on the separator at index 2 (46 to 54), giving -2 - 1 = -3. x
    // 300 is past all seven entries, giving -7 - 1 = -8.
    const Hit hits[] = {{{10, 10}, 0}, {{50, 10}, -3}, {{300, 10}, -8}};
    for (const Hit& hit : hits)
        EXPECT_EQ(SendMessage(toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit.point)), hit.index);
    // Hiding a button closes the gap; the parent's width is followed on TB_AUTOSIZE.
    SendMessage(toolbar, TB_HIDEBUTTON, kSetup, TRUE);
    // The 23 pixels of the hidden button are gone: 54 - 23 = 31.
    EXPECT_EQ(Rect(kSingle).left, 31);
    MoveWindow(dialog, 100, 100, 300, 300, TRUE);
    SendMessage(toolbar, TB_AUTOSIZE, 0, 0);
    GetWindowRect(toolbar, &window);
    EXPECT_EQ(window.right - window.left, 300);
}

TEST_F(ToolbarTest, ClicksCommandAndCheckGroupsKeepOneChecked) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<UINT> commands;
        bool single;
        bool multi;
    };
    // The steps run in order on one toolbar, so check states carry over: once kMulti is checked,
    // it stays so through the steps that send no command.
    const std::vector<Step> steps{
        {"a click", [&] { driver.Click(toolbar, Centre(Rect(kPrint))); }, {kPrint}, false, false},
        {"a check group button", [&] { driver.Click(toolbar, Centre(Rect(kSingle))); }, {kSingle},
         true, false},
        {"the other one of the group", [&] { driver.Click(toolbar, Centre(Rect(kMulti))); },
         {kMulti}, false, true},
        {"pressed, then released elsewhere",
         [&] {
             // The last button ends at 131 here, so x 300 is off the buttons and the release must
             // not send a command.
             driver.MouseDown(toolbar, Centre(Rect(kPrint)));
             driver.MouseUp(toolbar, POINT{300, 10});
         },
         {}, false, true},
        {"a disabled button",
         [&] {
             // State 0 takes away the enabled bit; the same 0 is expected at the end, so the click
             // must leave no trace in the state.
             SendMessage(toolbar, TB_SETSTATE, kSingle, 0);
             driver.Click(toolbar, Centre(Rect(kSingle)));
         },
         {}, false, true},
    };
    for (const Step& step : steps) {
        notes->Clear();
        // Time passes so that a click does not pair with the one before as a double click.
        driver.Advance(600);
        step.act();
        EXPECT_EQ(Commands(), step.commands) << step.what;
        EXPECT_EQ(Checked(kSingle), step.single) << step.what;
        EXPECT_EQ(Checked(kMulti), step.multi) << step.what;
    }
    driver.Click(toolbar, Centre(Rect(kBold)));
    EXPECT_TRUE(Checked(kBold));
    driver.Advance(600);
    driver.Click(toolbar, Centre(Rect(kBold)));
    EXPECT_FALSE(Checked(kBold));
    EXPECT_EQ(SendMessage(toolbar, TB_GETSTATE, kSingle, 0), 0);
}

TEST_F(ToolbarTest, TooltipsComeFromTheParentAsStringResources) {
    UINT_PTR asked = 0;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            // idFrom is the button's command, and ToolbarModule files its strings under the
            // commands. The same number therefore serves as the string's resource id, which the
            // tooltip loads from hinst.
            asked = info->hdr.idFrom;
            info->hinst = ui::ModuleInstance("toolbar-test");
            info->lpszText = const_cast<LPSTR>(MAKEINTRESOURCE(static_cast<WORD>(info->hdr.idFrom)));
        }
        return false;
    });
    HWND tooltip = reinterpret_cast<HWND>(SendMessage(toolbar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tooltip);
    driver.MouseMove(toolbar, Centre(Rect(kPrint)));
    driver.Advance(600);
    EXPECT_EQ(asked, static_cast<UINT_PTR>(kPrint));
    EXPECT_TRUE(IsWindowVisible(tooltip));
    RECT tip;
    GetWindowRect(tooltip, &tip);
    // Two characters of 11 pixels and 8 of margins make 30.
    EXPECT_EQ(tip.right - tip.left, 2 * 11 + 8); // "打印" with the tip's margins
}

// A toolbar that takes the keyboard: the arrows, Home and End go along the buttons that can be
// pressed (separators and disabled buttons are passed over), Space and Enter press the one the
// keyboard is on, as a click does.
TEST_F(ToolbarTest, TheKeyboardGoesAlongTheButtonsAndPressesThem) {
    SendMessage(toolbar, TB_ENABLEBUTTON, kSetup, FALSE);
    SetFocus(toolbar);
    EXPECT_EQ(SendMessage(toolbar, TB_GETHOTITEM, 0, 0), 0) << "on the first button";
    const struct {
        UINT key;
        int hot; // the button's index after the key
        // The log is not cleared between keys, so this lists the commands of all steps so far.
        std::vector<UINT> commands;
    } steps[] = {
        {VK_RIGHT, 3, {}}, // over the disabled button and the separator
        {VK_SPACE, 3, {kSingle}},
        {VK_RIGHT, 4, {kSingle}},
        {VK_RETURN, 4, {kSingle, kMulti}},
        {VK_END, 6, {kSingle, kMulti}},
        {VK_LEFT, 4, {kSingle, kMulti}},
        {VK_HOME, 0, {kSingle, kMulti}},
        {VK_LEFT, 6, {kSingle, kMulti}}, // round from the first to the last
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        driver.Press(step.key);
        EXPECT_EQ(SendMessage(toolbar, TB_GETHOTITEM, 0, 0), step.hot);
        EXPECT_EQ(Commands(), step.commands);
    }
    EXPECT_TRUE(Checked(kMulti)) << "pressed as a click presses it";
    SetFocus(dialog);
    // With the focus gone no button is hot, which is reported as -1.
    EXPECT_EQ(SendMessage(toolbar, TB_GETHOTITEM, 0, 0), -1);
}

} // namespace
