/*
 * Checks how menus behave from building to choosing: item edits by position and by command,
 * keyboard and mouse tracking, the messages an owner window receives, the menu bar, item pictures
 * and accelerators. The fixture gives the tests an owner window and a pop-up built from one shared
 * template. Because tracking a pop-up blocks until it closes, input is queued on the driver
 * beforehand and plays while the menu waits for it. Results are then read from the returned
 * command or from the log of window messages, which tests clear first so that earlier messages do
 * not count.
 */
#include "TestWindows.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <functional>
#include <string>
#include <vector>

using namespace uitest;

namespace {

// Pop-up rows are 19 pixels high below a 3-pixel frame; separators 7.
constexpr int kItem = 19;
constexpr int kFrame = 3;

// Command numbers stay non-zero, because Track returns 0 when nothing was chosen.
enum : UINT { kOpen = 100, kSave = 101, kExport = 102, kExcel = 103, kText = 104, kQuit = 105 };

// The order matters: tests address rows by position and compute clicks from it. Position 0 is 打开,
// 1 the greyed 保存, 2 the separator (the empty entry), 3 the 导出 pop-up and 4 退出.
const ui::MenuTemplate kFileMenu{
    {"打开(&O)...\tCtrl+O", kOpen},
    {"保存(&S)", kSave, MF_GRAYED},
    {},
    {"导出(&E)", {{"Excel(&X)", kExcel}, {"文本(&T)", kText}}},
    {"退出(&Q)", kQuit},
};

// Builds a fresh menu for each test, so edits, check marks and pictures set in one test do not
// reach another.
class MenuTest : public UiTest {
protected:
    // The base set-up runs first. The flag true builds a pop-up for TrackPopupMenu; the menu bars
    // below pass false.
    void SetUp() override {
        UiTest::SetUp();
        owner = Top("owner", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        menu = ui::CreateMenuFromTemplate(kFileMenu, true);
    }
    // The pop-up is never attached to a window, so no window destroys it and it has to be freed
    // here; its sub-menus go with it.
    void TearDown() override {
        DestroyMenu(menu);
        UiTest::TearDown();
    }
    // Runs the pop-up at (200, 200) with the given input once it is up.
    UINT Track(std::function<void()> input, UINT flags = TPM_RETURNCMD) {
        // Has to be queued before TrackPopupMenu, which does not return until the menu closes.
        // With TPM_RETURNCMD the result is the chosen command, or 0 on cancel; without it, the
        // result only tells success.
        driver.WhenStalled(std::move(input));
        return static_cast<UINT>(TrackPopupMenu(menu, flags, 200, 200, 0, owner, nullptr));
    }
    // Gives a point in the pop-up window's own coordinates. The row counts separators too, and
    // each one above takes back the 12 pixels it is shorter than an item: ItemCentre(4, 1) gives y
    // = 3 + 76 - 12 + 9 = 76, the middle of 退出, which spans 67 to 86.
    POINT ItemCentre(int row, int separatorsAbove = 0) const {
        return POINT{40, kFrame + row * kItem - separatorsAbove * (kItem - 7) + kItem / 2};
    }

    // Receives the menu's notifications and commands.
    HWND owner = nullptr;
    HMENU menu = nullptr;
};

TEST_F(MenuTest, ItemsAreChangedByPositionOrCommandAnywhereInTheMenu) {
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 0), kOpen);
    EXPECT_EQ(GetMenuItemID(menu, 2), 0u);                     // the separator
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(-1)); // a pop-up
    // For a pop-up item the high byte of the low word holds the number of items in its sub-menu,
    // here 2.
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), MF_POPUP | (2u << 8));
    EXPECT_EQ(GetMenuState(menu, kSave, MF_BYCOMMAND), MF_GRAYED);
    // Commands inside sub-menus are found from the top menu.
    EXPECT_EQ(CheckMenuItem(menu, kText, MF_CHECKED), MF_UNCHECKED);
    // CheckMenuItem returns the state before the call, so this also proves that the previous line
    // set the mark. An unknown command gives -1.
    EXPECT_EQ(CheckMenuItem(menu, kText, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu, kSave, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    // Moves the radio mark to 文本 and clears it from the rest of the range, here Excel.
    EXPECT_TRUE(CheckMenuRadioItem(menu, kExcel, kText, kText, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, kExcel, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, kText, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(SetMenuDefaultItem(menu, kQuit, FALSE));
    // The default was set by command but is asked for by position (TRUE), hence 4 and not kQuit.
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 4u);
    char text[32];
    // The length is in UTF-8 bytes without the terminator: 6 for 打开, 4 for (&O), 3 for the dots, 1
    // for the tab and 6 for Ctrl+O.
    EXPECT_EQ(GetMenuString(menu, kOpen, text, sizeof(text), MF_BYCOMMAND), 20); // bytes
    EXPECT_STREQ(text, "打开(&O)...\tCtrl+O");
    // Inserting before a command; removing keeps a sub-menu, deleting destroys it.
    InsertMenu(menu, kQuit, MF_BYCOMMAND | MF_STRING, 106, "打印(&P)");
    // The new item takes position 4 and pushes 退出 to 5.
    EXPECT_EQ(GetMenuItemID(menu, 4), 106u);
    // Fetched before the removal, since afterwards the menu no longer leads to this handle.
    HMENU exports = GetSubMenu(menu, 3);
    RemoveMenu(menu, 3, MF_BYPOSITION);
    EXPECT_TRUE(IsMenu(exports));
    // Attached again so that DeleteMenu has a sub-menu to destroy. A detached one would be left
    // for the test to free.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(exports), "导出(&E)");
    DeleteMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION);
    EXPECT_FALSE(IsMenu(exports));
}

TEST_F(MenuTest, TheKeyboardMovesThroughThePopupAndItsSubMenu) {
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        UINT chosen;
    };
    // Nothing is selected when the pop-up opens, so the first Down lands on 打开 and the first Up on
    // 退出. A greyed item can be selected, but Enter on it leaves the menu open, so that case needs
    // Escape to end.
    const Case cases[] = {
        {"Enter on the first item", {VK_DOWN, VK_RETURN}, kOpen},
        {"a greyed item cannot be chosen", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
        {"the separator is skipped, Right opens the sub-menu",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, kText},
        {"Left closes the sub-menu", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, kQuit},
        {"Up wraps to the last item", {VK_UP, VK_RETURN}, kQuit},
        {"Escape closes", {VK_ESCAPE}, 0},
        {"a mnemonic chooses", {'Q'}, kQuit},
        {"a mnemonic opens a sub-menu", {'E', 'X'}, kExcel},
    };
    for (const Case& test : cases) {
        const UINT chosen = Track([&] {
            // Letters are typed as lower-case characters, so 'Q' becomes "q" and matches as a
            // mnemonic. The navigation keys have codes below 'A' and go in as plain key presses.
            for (UINT key : test.keys)
                if (key >= 'A' && key <= 'Z')
                    driver.Type(std::string(1, static_cast<char>(key - 'A' + 'a')));
                else
                    driver.Press(key);
        });
        EXPECT_EQ(chosen, test.chosen) << test.what;
        // A pop-up left open here would take the next case's input.
        EXPECT_FALSE(ui::ShownMenuWindow()) << test.what;
    }
}

TEST_F(MenuTest, TheOwnerHearsOfThePopupAndGetsTheCommandPosted) {
    log.Clear();
    const BOOL done = Track(
        [&] {
            driver.Press(VK_DOWN);
            driver.Press(VK_RETURN);
        },
        0);
    EXPECT_TRUE(done);
    // Posted: the command arrives after TrackPopupMenu returned.
    EXPECT_TRUE(log.Of(WM_COMMAND).empty());
    // Delivers the posted command to the owner's log.
    driver.Pump();
    ASSERT_EQ(log.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(log.Of(WM_COMMAND)[0].wParam), kOpen);
    ASSERT_EQ(log.Of(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(log.Of(WM_INITMENUPOPUP)[0].wParam), menu);
    EXPECT_EQ(log.Of(WM_ENTERMENULOOP).size(), 1u);
    EXPECT_EQ(log.Of(WM_EXITMENULOOP).size(), 1u);
    const auto selects = log.Of(WM_MENUSELECT);
    // At least one selection of an item and the closing message, whose high word is 0xFFFF, are
    // needed for the two checks that follow.
    ASSERT_GE(selects.size(), 2u);
    EXPECT_EQ(LOWORD(selects[0].wParam), kOpen);
    EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF); // the menu closed
    // TPM_NONOTIFY: no notification, no command.
    log.Clear();
    Track(
        [&] {
            driver.Press(VK_DOWN);
            driver.Press(VK_RETURN);
        },
        TPM_NONOTIFY);
    driver.Pump();
    EXPECT_TRUE(log.Of(WM_INITMENUPOPUP).empty());
    EXPECT_TRUE(log.Of(WM_COMMAND).empty());
}

TEST_F(MenuTest, TheMouseChoosesAnItemAndAPressElsewhereCancels) {
    const UINT chosen = Track([&] {
        HWND popup = ui::ShownMenuWindow();
        ASSERT_TRUE(popup);
        RECT rect;
        GetWindowRect(popup, &rect);
        EXPECT_EQ(rect.left, 200);
        EXPECT_EQ(rect.top, 200);
        // Coordinates are relative to the pop-up, so the click does not depend on where the menu
        // stands on the screen.
        driver.Click(popup, ItemCentre(4, 1)); // 退出, below the separator
    });
    EXPECT_EQ(chosen, kQuit);
    // Hovering a pop-up item opens its sub-menu; a click there chooses from it.
    const UINT fromSub = Track([&] {
        HWND popup = ui::ShownMenuWindow();
        driver.MouseMove(popup, ItemCentre(3, 1));
        // Queued as a separate step so that the sub-menu has opened by then. ShownMenuWindow now
        // gives the sub-menu, where row 1 is 文本; in the top pop-up row 1 would be the greyed 保存.
        driver.WhenStalled([&] { driver.Click(ui::ShownMenuWindow(), ItemCentre(1)); });
    });
    EXPECT_EQ(fromSub, kText);
    // The owner starts at (100, 100), so this presses at (110, 110) on the screen, clear of the
    // pop-up at (200, 200).
    const UINT outside = Track([&] { driver.Click(owner, POINT{10, 10}); });
    EXPECT_EQ(outside, 0u);
    EXPECT_FALSE(ui::ShownMenuWindow());
}

TEST_F(MenuTest, AMenuBarTakesRoomAndOpensWithTheMouseAndAlt) {
    HWND frame = Top("frame", WS_POPUP | WS_VISIBLE, RECT{50, 50, 450, 350});
    HMENU bar = ui::CreateMenuFromTemplate(
        {{"文件(&F)", kFileMenu}, {"编辑(&E)", {{"复制(&C)", 200}}}}, false);
    RECT before;
    GetClientRect(frame, &before);
    ASSERT_TRUE(SetMenu(frame, bar));
    RECT after;
    GetClientRect(frame, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    // Screen coordinates, as WM_NCHITTEST expects: 10 pixels in from the frame's corner. The frame
    // has no caption, so the bar lies along its top edge.
    POINT onBar{60, 60};
    EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKEPOINTLPARAM(onBar.x, onBar.y)), HTMENU);
    // A click on 文件 opens it; a click on 退出 there chooses.
    log.Clear();
    // Queued before the press, because the press starts the menu's own loop.
    driver.WhenStalled([&] {
        HWND popup = ui::ShownMenuWindow();
        ASSERT_TRUE(popup);
        driver.Click(popup, ItemCentre(4, 1));
    });
    driver.ScreenMouse(onBar, true);
    driver.ScreenMouse(onBar, false);
    driver.Pump();
    EXPECT_EQ(log.Of(WM_INITMENU).size(), 1u);
    ASSERT_EQ(log.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(log.Of(WM_COMMAND)[0].wParam), kQuit);
    // Alt+E opens 编辑 and Enter takes its first command.
    log.Clear();
    SetFocus(frame);
    // Enter alone is enough: a menu opened from the bar by keyboard starts with its first item
    // selected, unlike the tracked pop-up.
    driver.WhenStalled([&] { driver.Press(VK_RETURN); });
    driver.Press('E', ui::TestDriver::Alt);
    driver.Pump();
    ASSERT_EQ(log.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(log.Of(WM_COMMAND)[0].wParam), 200);
    // Alt alone, then Right, Down and Enter.
    log.Clear();
    // Alt puts the selection on 文件, Right moves it to 编辑, Down opens that menu with 复制 selected,
    // and Enter chooses it.
    driver.WhenStalled([&] {
        driver.Press(VK_RIGHT);
        driver.Press(VK_DOWN);
        driver.Press(VK_RETURN);
    });
    driver.Press(VK_MENU);
    driver.Pump();
    ASSERT_EQ(log.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(log.Of(WM_COMMAND)[0].wParam), 200);
    SetMenu(frame, nullptr);
    GetClientRect(frame, &after);
    EXPECT_EQ(after, before);
    // A menu bar goes with its window; one taken off it stays the caller's.
    HMENU other = ui::CreateMenuFromTemplate({{"视图(&V)", 300}}, false);
    SetMenu(frame, other);
    DestroyWindow(frame);
    EXPECT_FALSE(IsMenu(other));
    EXPECT_TRUE(IsMenu(bar));
    DestroyMenu(bar);
}

// Alt arms the menu bar only alone: with another key (even one an accelerator takes before any
// window sees it), after Ctrl or with a click it never does. Armed, the next Alt, Escape or a
// click elsewhere disarms it, and typing goes to the window with the focus again.
TEST_F(MenuTest, AltArmsTheMenuBarOnlyAlone) {
    HWND frame = Top("frame", WS_POPUP | WS_VISIBLE, RECT{50, 50, 450, 350});
    HMENU bar = ui::CreateMenuFromTemplate({{"文件(&F)", kFileMenu}, {"编辑(&E)", {{"复制(&C)", 200}}}}, false);
    ASSERT_TRUE(SetMenu(frame, bar));
    HWND field = Child(frame, "field", 1, RECT{10, 10, 200, 40});
    // The frame's accelerator for undo takes Alt+Backspace before the field sees it.
    const int accelerator = ui::AddMessageFilter(
        [](MSG& msg) { return msg.message == WM_SYSKEYDOWN && msg.wParam == VK_BACK; });
    using Driver = ui::TestDriver;
    struct Case {
        const char* what;
        std::function<void()> press;
        std::function<void()> whileArmed; // null: it must not arm
    };
    const Case cases[] = {
        {"Alt+Backspace", [&] { driver.Press(VK_BACK, Driver::Alt); }, nullptr},
        {"Alt+Z, no item's mnemonic", [&] { driver.Press('Z', Driver::Alt); }, nullptr},
        {"Ctrl held, then Alt",
         [&] {
             driver.KeyDown(VK_CONTROL);
             driver.Press(VK_MENU);
             driver.KeyUp(VK_CONTROL);
         },
         nullptr},
        {"Alt with a click",
         [&] {
             driver.KeyDown(VK_MENU);
             driver.Click(field);
             driver.KeyUp(VK_MENU);
         },
         nullptr},
        {"Alt alone, then Alt", [&] { driver.Press(VK_MENU); }, [&] { driver.Press(VK_MENU); }},
        {"Alt alone, then Escape", [&] { driver.Press(VK_MENU); }, [&] { driver.Press(VK_ESCAPE); }},
        {"Alt alone, then a click elsewhere", [&] { driver.Press(VK_MENU); }, [&] { driver.Click(field); }},
    };
    for (const Case& c : cases) {
        SetFocus(field);
        log.Clear();
        // A step is queued only where the bar should arm; in the other cases no menu loop should
        // run that could play it.
        if (c.whileArmed)
            driver.WhenStalled(c.whileArmed);
        c.press();
        driver.Pump();
        EXPECT_EQ(log.Of(WM_ENTERMENULOOP).size(), c.whileArmed ? 1u : 0u) << c.what;
        // Shows that the disarming step really ran.
        EXPECT_EQ(driver.PendingSteps(), 0u) << c.what;
        log.Clear();
        // An armed bar would take this letter itself, so its arrival at the field as WM_CHAR
        // proves the bar is disarmed.
        driver.Type("x");
        EXPECT_TRUE(log.Of(WM_ENTERMENULOOP).empty()) << c.what;
        const auto typed = log.Of(WM_CHAR);
        ASSERT_EQ(typed.size(), 1u) << c.what;
        EXPECT_EQ(typed[0].hwnd, field) << c.what;
        EXPECT_TRUE(log.Of(WM_COMMAND).empty()) << c.what;
    }
    // The filter is not tied to the frame, so it has to be removed separately. The bar is still
    // attached and goes with the frame.
    ui::RemoveMessageFilter(accelerator);
    DestroyWindow(frame);
}

// An image list of one 16x12 picture of a single colour.
HIMAGELIST SolidMenuPicture(COLORREF colour) {
    auto image = gdi::Image::Create(16, 12, false);
    HDC dc = gdi::CreateImageDC(image);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 16, 12};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DeleteDC(dc);
    return ui::ImageListFromImage(image);
}

TEST_F(MenuTest, ItemPicturesAreDrawnLeftOfTheTextAndGreyedWithTheItem) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    SIZE plain{};
    // Measures the menu before any picture is set, as the base for the size checks below. Escape
    // ends the tracking so that Track returns.
    Track([&] {
        RECT rect;
        GetWindowRect(ui::ShownMenuWindow(), &rect);
        plain = SIZE{rect.right - rect.left, rect.bottom - rect.top};
        driver.Press(VK_ESCAPE);
    });
    HIMAGELIST reds = SolidMenuPicture(red), blues = SolidMenuPicture(blue);
    EXPECT_TRUE(ui::SetMenuItemPicture(menu, kOpen, MF_BYCOMMAND, reds, 0));
    EXPECT_TRUE(ui::SetMenuItemPicture(menu, 1, MF_BYPOSITION, blues, 0));       // 保存, greyed
    EXPECT_TRUE(ui::SetMenuItemPicture(menu, kExcel, MF_BYCOMMAND, blues, 0));   // in the sub-menu
    EXPECT_FALSE(ui::SetMenuItemPicture(menu, 2, MF_BYPOSITION, reds, 0));       // the separator
    // The list holds one picture, so 0 is its only valid index.
    EXPECT_FALSE(ui::SetMenuItemPicture(menu, kQuit, MF_BYCOMMAND, reds, 1));    // no such image
    EXPECT_TRUE(ui::SetMenuItemPicture(menu, kExcel, MF_BYCOMMAND, nullptr, 0)); // taken away
    // The menu keeps copies: the lists may go.
    ImageList_Destroy(reds);
    ImageList_Destroy(blues);
    ASSERT_TRUE(ui::MenuItemPicture(menu, kOpen, MF_BYCOMMAND));
    EXPECT_EQ(ui::MenuItemPicture(menu, kOpen, MF_BYCOMMAND)->Pixel(8, 6), red);
    EXPECT_FALSE(ui::MenuItemPicture(menu, kQuit, MF_BYCOMMAND));
    EXPECT_FALSE(ui::MenuItemPicture(menu, kExcel, MF_BYCOMMAND));

    // The mark column widens from 18 to the picture's 16 and 4 around it; rows keep their height.
    // A picture sits centred in it: row 0 shows red, the greyed row 1 blue blended half with the
    // menu's colour, and 退出 (below the separator) none.
    const COLORREF face = GetSysColor(COLOR_MENU);
    // Each channel is the average of pure blue and the menu colour, rounded down. A menu colour of
    // (240, 240, 240) would give (120, 120, 247).
    const COLORREF greyedBlue =
        RGB(GetRValue(face) / 2, GetGValue(face) / 2, (255 + GetBValue(face)) / 2);
    // x = 13 is the 3-pixel frame plus half of the 20-pixel mark column. The heights are the row
    // middles: 12, 31 and, past the separator, 76.
    const struct {
        const char* what;
        POINT at;
        COLORREF colour;
    } pixels[] = {
        {"打开's picture", {13, kFrame + 9}, red},
        {"保存's picture, greyed", {13, kFrame + kItem + 9}, greyedBlue},
        {"退出 has none", {13, kFrame + 4 * kItem - (kItem - 7) + 9}, face},
    };
    Track([&] {
        HWND popup = ui::ShownMenuWindow();
        RECT rect;
        GetWindowRect(popup, &rect);
        EXPECT_EQ(rect.right - rect.left, plain.cx + 2);
        EXPECT_EQ(rect.bottom - rect.top, plain.cy);
        auto image = ui::RenderWindow(popup);
        ASSERT_TRUE(image);
        for (const auto& pixel : pixels)
            EXPECT_EQ(image->Pixel(pixel.at.x, pixel.at.y), pixel.colour) << pixel.what;
        driver.Press(VK_ESCAPE);
    });
}

TEST_F(MenuTest, AcceleratorsTurnKeysIntoCommands) {
    const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', kSave}, {FVIRTKEY, VK_F5, kOpen}};
    HACCEL table = CreateAcceleratorTable(entries, 2);
    ASSERT_TRUE(table);
    SetFocus(owner);
    int translated = 0;
    // A true result stops the message from being dispatched, so a matched key does not also reach
    // the owner as a key press.
    ui::SetPreTranslateHandler(owner, [&](MSG& msg) {
        const int done = TranslateAccelerator(owner, table, &msg);
        translated += done;
        return done != 0;
    });
    log.Clear();
    driver.Press('S', ui::TestDriver::Ctrl);
    driver.Press('S'); // without Ctrl: no match
    driver.Press(VK_F5);
    ASSERT_EQ(log.Of(WM_COMMAND).size(), 2u);
    // The high word 1 marks a command that came from an accelerator; one from a menu has 0 there.
    EXPECT_EQ(log.Of(WM_COMMAND)[0].wParam, MAKEWPARAM(kSave, 1));
    EXPECT_EQ(log.Of(WM_COMMAND)[1].wParam, MAKEWPARAM(kOpen, 1));
    EXPECT_EQ(translated, 2);
    // The handler refers to the local table and counter, so it is taken off before the table is
    // destroyed and the test returns.
    ui::SetPreTranslateHandler(owner, nullptr);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // The handle is no longer valid after the first call, so a second one fails.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
}

} // namespace
