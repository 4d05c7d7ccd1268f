/*
 * Drives static controls, the standard icons and the tooltip control through window messages, then
 * checks what the parent is told and what is painted. The tests share a fixture with one visible
 * popup whose notifications are recorded from the start. The tooltip tests move a simulated
 * pointer or send the control its messages directly, and advance the driver's clock where a delay
 * matters. Where the owner has to answer or react to a notification, a handler on the dialog runs
 * in the middle of the control's own work.
 */
#include "TestWindows.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"

#include <cstring>
#include <set>

using namespace uitest;

namespace {

// The recorder is attached before a test creates its controls, so notifications sent during their
// creation are in the log as well.
class StaticTooltipTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 400});
        notes = driver.RecordNotifications(dialog);
    }
    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(StaticTooltipTest, StaticsNotifyClicksOnlyWithSsNotify) {
    HWND label = Control("STATIC", dialog, "标签", 3, RECT{10, 10, 110, 30},
                         WS_CHILD | WS_VISIBLE | SS_LEFT);
    HWND link = Control("STATIC", dialog, "链接", 4, RECT{10, 40, 110, 60},
                        WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    driver.Click(label);
    // This has to come before the second click, because both controls report to the same log.
    EXPECT_TRUE(notes->All().empty());
    EXPECT_EQ(log.Of(WM_LBUTTONDOWN).back().hwnd, dialog); // the label let the click through
    driver.Click(link);
    EXPECT_TRUE(notes->Has(WM_COMMAND, 4, STN_CLICKED));
    EXPECT_EQ(ui::GetWindowText(link), "链接");
}

TEST_F(StaticTooltipTest, IconStaticsShowTheStandardIcons) {
    // Without the icon theme LoadIcon gives null here, and the ASSERT_NE in the loop would report
    // a machine setup problem as a failure.
    if (!LoadIcon(nullptr, IDI_INFORMATION))
        GTEST_SKIP() << "the program's icon theme is not installed (tools/deps.sh installs it)";
    // The dialog's surface colour serves as the background below: a pixel that differs from it
    // counts as painted.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::set<HICON> icons;
    for (LPCSTR id : {IDI_INFORMATION, IDI_WARNING, IDI_ERROR, IDI_QUESTION}) {
        // The ids are small integers cast to string pointers. They are traced as numbers, because
        // streaming them as text would read from an invalid address.
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(id));
        HICON icon = LoadIcon(nullptr, id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(LoadIcon(nullptr, id), icon); // shared
        // A set keeps equal handles once, so the size check after the loop proves that the four
        // ids give four different icons.
        icons.insert(icon);
        // The static takes the icon's size and paints it.
        HWND picture =
            Control("STATIC", dialog, "", 5, RECT{20, 20, 30, 30}, WS_CHILD | WS_VISIBLE | SS_ICON);
        // Baseline before an icon is set: the empty 10 by 10 static leaves the dialog's colour
        // untouched, so what is counted later comes from the icon.
        EXPECT_EQ(PaintedPixels(dialog, picture, face), 0);
        // STM_SETICON returns the icon it replaces, which is 0 the first time.
        EXPECT_EQ(SendMessage(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
        EXPECT_EQ(SendMessage(picture, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
        RECT rect{};
        GetClientRect(picture, &rect);
        EXPECT_EQ(rect, (RECT{0, 0, 32, 32}));
        // A quarter of the area, 256 of 1024 pixels, is a loose lower bound. It leaves room for
        // the icon's transparent parts and for different artwork.
        EXPECT_GT(PaintedPixels(dialog, picture, face), 32 * 32 / 4);
        // The next round puts its static at the same place, so a surviving picture would spoil its
        // baseline of 0 pixels.
        DestroyWindow(picture);
    }
    EXPECT_EQ(icons.size(), 4u);

    // Centred, the icon keeps the static's size and stays off its edges.
    HWND centred = Control("STATIC", dialog, "", 6, RECT{10, 10, 74, 74},
                           WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE);
    // Not visible, used only as a measuring strip. A 32 pixel icon centred in 64 pixels leaves (64
    // - 32) / 2 = 16 on each side, so x from 10 to 26 is exactly the left margin.
    HWND edge = Control("STATIC", dialog, "", 7, RECT{10, 10, 26, 74}, WS_CHILD);
    // STM_SETIMAGE takes the image type in wParam and the handle in lParam, while STM_SETICON
    // takes the handle in wParam.
    SendMessage(centred, STM_SETIMAGE, IMAGE_ICON,
                reinterpret_cast<LPARAM>(LoadIcon(nullptr, IDI_WARNING)));
    RECT rect{};
    GetClientRect(centred, &rect);
    EXPECT_EQ(rect, (RECT{0, 0, 64, 64}));
    EXPECT_EQ(PaintedPixels(dialog, edge, face), 0);
    EXPECT_GT(PaintedPixels(dialog, centred, face), 32 * 32 / 4);

    // Not icons: a program's own id, another instance's, a cursor.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(128)), nullptr);
    EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(1), IDI_INFORMATION), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(DrawIcon(dc, 0, 0, LoadCursor(nullptr, IDC_ARROW)));
    // Same device context and position as the refused cursor, so the refusal above is due to the
    // handle and not to the target.
    EXPECT_TRUE(DrawIcon(dc, 0, 0, LoadIcon(nullptr, IDI_ERROR)));
    DeleteDC(dc);
}

TEST_F(StaticTooltipTest, TooltipShowsAfterTheDelayAndHidesOnLeaving) {
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              dialog, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    TOOLINFO tool;
    // With TTF_SUBCLASS the tooltip watches the dialog's mouse messages itself, so this test
    // relays nothing.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = 1;
    // In client coordinates of the dialog: (20, 20) lies inside the tool and (200, 200) outside.
    tool.rect = RECT{10, 10, 60, 60};
    char text[] = "保存";
    tool.lpszText = text;
    EXPECT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    driver.MouseMove(dialog, POINT{20, 20});
    // The delay is 500 ms. Stopping at 499 and then adding 1 pins both sides of the limit.
    driver.Advance(499);
    EXPECT_FALSE(IsWindowVisible(tip));
    driver.Advance(1);
    EXPECT_TRUE(IsWindowVisible(tip));
    // The id in the notification is the tool's uId, not a control id of the tooltip window.
    EXPECT_TRUE(notes->Has(WM_NOTIFY, 1, TTN_SHOW));
    RECT at;
    GetWindowRect(tip, &at);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_GT(at.top, cursor.y); // below the pointer
    // The tip keeps its owner's activation.
    EXPECT_EQ(GetActiveWindow(), dialog);

    // Leaving the tool's rectangle hides the tip at once; the clock is not advanced before the
    // check.
    driver.MouseMove(dialog, POINT{200, 200});
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_TRUE(notes->Has(WM_NOTIFY, 1, TTN_POP));
    // It pops by itself after ten times the delay.
    driver.MouseMove(dialog, POINT{20, 20});
    driver.Advance(500);
    EXPECT_TRUE(IsWindowVisible(tip));
    // 10 * 500 = 5000 ms. The pointer stays on the tool, so only the elapsed time can hide the
    // tip.
    driver.Advance(5000);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(StaticTooltipTest, TooltipTextOnDemandAndUpdates) {
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              dialog, nullptr, nullptr, nullptr);
    HWND button = Control("BUTTON", dialog, "", 8, RECT{10, 10, 60, 40}, WS_CHILD | WS_VISIBLE);
    TOOLINFO tool;
    // With TTF_IDISHWND uId holds a window handle and the whole button is the tool, so no
    // rectangle is given.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    // No text is stored; the tooltip asks tool.hwnd for it with TTN_GETDISPINFO when it needs it.
    tool.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    int asked = 0;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_NOTIFY)
            return false;
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        // Every WM_NOTIFY structure starts with an NMHDR, so only hdr may be read until the code
        // shows that this really is an NMTTDISPINFO.
        if (info->hdr.code == TTN_GETDISPINFO) {
            ++asked;
            std::strcpy(info->szText, "动态");
        }
        return false;
    });
    // Events reach the tooltip through TTM_RELAYEVENT when it does not subclass.
    MSG move;
    // The relayed message is built by hand. Its position is in the button's client coordinates,
    // matching the pointer move sent through the driver.
    move.hwnd = button;
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(5, 5);
    driver.MouseMove(button, POINT{5, 5});
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    driver.Advance(500);
    EXPECT_TRUE(IsWindowVisible(tip));
    // One showing asks for the text once.
    EXPECT_EQ(asked, 1);
    SendMessage(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip));
    // Deactivated, it shows nothing.
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    // A different position from (5, 5), so the relayed event is a real move and not a repeat.
    move.lParam = MAKELPARAM(6, 6);
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    driver.Advance(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
    char text[] = "固定";
    // hwnd and uId still identify the same tool; only its text changes from the callback to a
    // fixed string.
    tool.lpszText = text;
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
    TOOLINFO query;
    query.hwnd = dialog;
    query.uId = tool.uId;
    EXPECT_TRUE(SendMessage(tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&query)));
    EXPECT_EQ(query.lpszText, nullptr); // text is given out by TTM_GETTEXT, not here
}

TEST_F(StaticTooltipTest, TooltipOwnersMayDeleteToolsOrTheTooltipOnPop) {
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              dialog, nullptr, nullptr, nullptr);
    char text[] = "提示";
    // Builds a fresh structure for each message; the dialog and the id together name the tool.
    auto info = [&](UINT_PTR id) {
        TOOLINFO tool;
        tool.hwnd = dialog;
        tool.uId = id;
        tool.rect = RECT{0, 0, 10, 10};
        tool.lpszText = text;
        return tool;
    };
    for (UINT_PTR id : {1, 2, 3}) {
        TOOLINFO tool = info(id);
        SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The handler captures this by reference, so setting it later switches the owner's reaction
    // without installing a new handler.
    bool destroyOnPop = false;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TTN_POP)
            return false;
        if (destroyOnPop) {
            DestroyWindow(tip);
            return false;
        }
        // Runs while the tooltip is still handling the TTM_DELTOOL or pop that caused the
        // notification, so its tool list changes underneath it.
        TOOLINFO first = info(1);
        SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&first));
        return false;
    });
    // Deleting the tool on show pops it; the owner deletes another tool meanwhile.
    TOOLINFO second = info(2);
    // Tracking shows the tool's tip immediately, with neither pointer nor delay involved.
    SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&second));
    ASSERT_TRUE(IsWindowVisible(tip));
    SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&second));
    // Of three tools the test deleted number 2 and the handler number 1, which leaves number 3 at
    // index 0 for the enumeration.
    ASSERT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    TOOLINFO left;
    ASSERT_TRUE(SendMessage(tip, TTM_ENUMTOOLS, 0, reinterpret_cast<LPARAM>(&left)));
    EXPECT_EQ(left.uId, 3u);

    // Deactivating pops the tip; the owner destroys the tooltip meanwhile.
    destroyOnPop = true;
    TOOLINFO third = info(3);
    SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&third));
    ASSERT_TRUE(IsWindowVisible(tip));
    // The tooltip window is destroyed inside this call, so after sending TTN_POP the control must
    // not rely on its own state any more.
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    EXPECT_FALSE(IsWindow(tip));
}

} // namespace
