// Windows at the screen's scale: with the desktop at 150 % or 200 % (144 or 192 dots per inch)
// the contexts windows draw with answer it, their text, dialogs, menu bar and scroll bars grow
// with it, while the screen reference that pages are measured against stays at 96.
#include "TestWindows.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

using namespace uitest;

namespace {

const ui::DialogTemplate kSmallDialog{
    .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    .x = 0,
    .y = 0,
    .cx = 200,
    .cy = 100,
    .caption = "比例",
    .fontFace = "宋体",
    .fontPoints = 9,
    .items = {ui::DefPushButton("确定", IDOK, 140, 80, 50, 14)},
};

INT_PTR Quiet(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// What a window shows of the scale, measured through the window itself.
struct Shown {
    int dpi = 0;          // LOGPIXELSY of its context
    int referenceDpi = 0; // LOGPIXELSY of the screen reference
    int textHeight = 0;   // the GUI font's cell on its context
    SIZE dialog{};        // a 200 x 100 dialog-unit dialog's client area
    int menuBar = 0;      // the menu bar's height (window height less the client's)
    int scrollBar = 0;
};

class ScreenScaleTest : public UiTest {
protected:
    void TearDown() override {
        gdi::SetDisplayDpi(gdi::kScreenDpi);
        UiTest::TearDown();
    }

    Shown ShowAt(int dpi) {
        EXPECT_TRUE(gdi::SetDisplayDpi(dpi));
        Shown shown;
        shown.scrollBar = GetSystemMetrics(SM_CXVSCROLL);
        HWND top = Top("scaled");
        HDC dc = GetDC(top);
        shown.dpi = GetDeviceCaps(dc, LOGPIXELSY);
        shown.referenceDpi = GetDeviceCaps(GetDC(nullptr), LOGPIXELSY);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        shown.textHeight = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(top, dc);

        RECT before{};
        GetClientRect(top, &before);
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 1, "文件(&F)");
        SetMenu(top, bar);
        RECT after{};
        GetClientRect(top, &after);
        shown.menuBar = before.bottom - after.bottom;

        HWND dialog = CreateDialogIndirectParam(nullptr, &kSmallDialog, top, Quiet, 0);
        RECT client{};
        GetClientRect(dialog, &client);
        shown.dialog = SIZE{client.right, client.bottom};
        DestroyWindow(dialog);
        DestroyWindow(top);
        return shown;
    }
};

// Each size at 144 and 192 dots is the 96-dot one scaled by 1.5 and 2, give or take what rounding
// a font's cell and the dialog units to whole pixels moves it.
TEST_F(ScreenScaleTest, WindowsGrowWithTheScaleAndPagesKeepTheReference) {
    const Shown at96 = ShowAt(96);
    EXPECT_EQ(at96.dpi, 96);
    for (int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        const Shown shown = ShowAt(dpi);
        const auto scaled = [dpi](int size) { return MulDiv(size, dpi, 96); };
        EXPECT_EQ(shown.dpi, dpi);
        EXPECT_EQ(shown.referenceDpi, 96);
        EXPECT_NEAR(shown.textHeight, scaled(at96.textHeight), 1);
        EXPECT_NEAR(shown.menuBar, scaled(at96.menuBar), 2);
        EXPECT_NEAR(shown.dialog.cx, scaled(at96.dialog.cx), scaled(at96.dialog.cx) / 20);
        EXPECT_NEAR(shown.dialog.cy, scaled(at96.dialog.cy), scaled(at96.dialog.cy) / 20);
        EXPECT_EQ(shown.scrollBar, scaled(at96.scrollBar));
    }
}

// What is stored and printed takes the stock fonts at the reference, whatever the screen.
TEST_F(ScreenScaleTest, TheStockFontsAtTheReferenceDoNotFollowTheScreen) {
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(gdi::SetDisplayDpi(dpi));
        LOGFONT shown{};
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof shown, &shown);
        LOGFONT reference{};
        ASSERT_TRUE(gdi::GetReferenceStockFont(DEFAULT_GUI_FONT, &reference));
        EXPECT_EQ(shown.lfHeight, MulDiv(-11, dpi, 96));
        EXPECT_EQ(reference.lfHeight, -11);
        EXPECT_STREQ(reference.lfFaceName, shown.lfFaceName);
    }
    EXPECT_FALSE(gdi::GetReferenceStockFont(WHITE_BRUSH, nullptr));
}

// A scale outside what a screen can have leaves the one in force.
TEST_F(ScreenScaleTest, AnAbsurdScaleIsRefused) {
    ASSERT_TRUE(gdi::SetDisplayDpi(144));
    for (int dpi : {0, 47, 481, -96}) {
        EXPECT_FALSE(gdi::SetDisplayDpi(dpi)) << dpi;
        EXPECT_EQ(gdi::DisplayDpi(), 144);
    }
}

} // namespace
