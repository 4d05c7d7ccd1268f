// Command bars of a main frame: the menu bar and two toolbars sharing a row, their buttons
// following the command-UI handlers, and their layout read from and written to the profile.

#include "KitTestSupport.h"

#include "platform/kit/CustomizeSheet.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Keys.h"

using namespace kittest;

namespace {

// A main frame that builds its bars as the application's does.
class CBarsFrame : public CKitMainFrame {
public:
    CXTPToolBar* common = nullptr;
    CXTPToolBar* maintenance = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT create) {
        // Returning -1 makes the window's creation fail, so LoadFrame reports failure and Show
        // gives the test a null frame.
        if (CKitMainFrame::OnCreate(create) == -1 || !InitCommandBars())
            return -1;
        CXTPCommandBars* bars = GetCommandBars();
        if (!bars->SetMenu("菜单栏", IDR_MAINFRAME))
            return -1;
        common = bars->Add("常用工具栏(&N)", xtpBarTop);
        maintenance = bars->Add("维护工具栏(&E)", xtpBarTop);
        if (!common || !maintenance || !common->LoadToolBar(IDR_MAINFRAME) ||
            !maintenance->LoadToolBar(IDR_MAINTENANCE))
            return -1;
        // The maintenance toolbar docks right of the common one, in its row.
        RecalcLayout();
        CRect rect;
        common->GetWindowRect(&rect);
        // Moved right by its own width, the rectangle starts where the common toolbar ends; the
        // first test checks for exactly this place.
        rect.OffsetRect(rect.Width(), 0);
        bars->DockCommandBar(maintenance, &rect, common->GetDockBar());
        // Comes last because the bars must exist before their state can be applied, and because a
        // stored layout has to override the docking just made.
        bars->LoadBarState("CommandBars");
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CBarsFrame, CKitMainFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CommandBarsTest : public KitTest {
protected:
    CBarsFrame* Show() {
        auto* frame = new CBarsFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME))
            return nullptr;
        PlaceMainFrame(frame);
        return frame;
    }

    // The result is relative to the bar's own parent, so the places of two bars can be compared
    // only while they share a dock bar.
    static CRect PlaceOf(CWnd* bar) {
        CRect rect;
        bar->GetWindowRect(&rect);
        bar->GetParent()->ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(CommandBarsTest, TheToolbarsShareTheirRowBelowTheMenuBar) {
    CBarsFrame* frame = Show();
    ASSERT_TRUE(frame);
    CXTPCommandBars* bars = frame->GetCommandBars();
    ASSERT_TRUE(bars->GetMenuBar());
    EXPECT_EQ(bars->GetMenuBar()->GetTitle(), "菜单栏");
    ASSERT_TRUE(bars->GetMenuBar()->GetMenu());
    EXPECT_EQ(::GetMenuItemCount(bars->GetMenuBar()->GetMenu()), 2);
    ASSERT_EQ(bars->GetCount(), 2);
    EXPECT_EQ(frame->common->GetTitle(), "常用工具栏(&N)");
    EXPECT_EQ(static_cast<UINT>(frame->common->GetDlgCtrlID()), AFX_IDW_TOOLBAR);
    const CRect common = PlaceOf(frame->common);
    const CRect maintenance = PlaceOf(frame->maintenance);
    EXPECT_EQ(common.top, 0);
    EXPECT_EQ(maintenance.top, common.top);
    EXPECT_EQ(maintenance.left, common.right);
    // The document windows' area starts below the row.
    EXPECT_EQ(PlaceOf(CWnd::FromHandle(frame->m_hWndMDIClient)).top, common.bottom);
    // The view command hides the common toolbar; the other keeps the row.
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->common->IsVisible());
    // A left edge of 0 shows that the remaining toolbar has closed the gap, not just stayed where
    // it was.
    EXPECT_EQ(PlaceOf(frame->maintenance).left, 0);
}

TEST_F(CommandBarsTest, ButtonsFollowTheCommandHandlersAtIdleTime) {
    CBarsFrame* frame = Show();
    ASSERT_TRUE(frame);
    // Sends the idle-time update directly, so the test doesn't depend on a message loop going
    // idle. TRUE asks for buttons without a handler to be disabled, which is what greys the row
    // command.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
    // The application handles "new"; nothing handles the row commands without a document.
    EXPECT_TRUE(frame->common->SendMessage(TB_ISBUTTONENABLED, ID_FILE_NEW));
    EXPECT_FALSE(frame->maintenance->SendMessage(TB_ISBUTTONENABLED, ID_FIRST_ROW));
}

TEST_F(CommandBarsTest, TheLayoutComesFromTheProfile) {
    // What the profile says of the second toolbar (id 0xE810 = 59408), and whether it then
    // shows and shares the first toolbar's row.
    struct Case {
        // A flag for visible, then the id of the bar whose row it joins, or 0 for a row of its
        // own. 59392 is 0xE800, the common toolbar.
        const char* value;
        bool visible;
        // Not checked for a hidden toolbar, so its value in the first case has no effect.
        bool sharesRow;
    };
    // An ignored value leaves the docking that OnCreate made, visible and in the shared row, so
    // those cases expect true for both. The leading space matters: "1,0" moves the toolbar to a
    // row of its own, while " 1,0" changes nothing.
    const Case cases[] = {
        {"0,59392", false, true},
        {"1,0", true, false},
        {"1,59392", true, true},
        {"1,59408", true, true},  // beside itself: ignored
        {"2,0", true, true},      // not a flag: ignored
        {"1,0,7", true, true},    // more than asked for: ignored
        {"1,-1", true, true},
        {" 1,0", true, true},
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Written before Show, because the frame reads the profile while it is being created. Each
        // round overwrites the same entry.
        app.WriteProfileString("CommandBars", "Bar59408", c.value);
        CBarsFrame* frame = Show();
        ASSERT_TRUE(frame);
        EXPECT_EQ(static_cast<UINT>(frame->maintenance->GetDlgCtrlID()), 59408u);
        EXPECT_EQ(bool(frame->maintenance->IsVisible()), c.visible);
        if (c.visible) {
            EXPECT_EQ(PlaceOf(frame->maintenance).top == PlaceOf(frame->common).top, c.sharesRow);
        }
        // The frame is destroyed and the application's pointer to it cleared, so that the next
        // round builds its bars from the new value.
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
}

TEST_F(CommandBarsTest, SavedLayoutComesBack) {
    CBarsFrame* frame = Show();
    ASSERT_TRUE(frame);
    // Hides the toolbar that the other one is docked beside, so the saved state has to describe a
    // row whose first bar isn't showing.
    frame->ShowControlBar(frame->common, FALSE, FALSE);
    ASSERT_TRUE(frame->GetCommandBars()->SaveBarState("CommandBars"));
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;

    frame = Show();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->common->IsVisible());
    EXPECT_TRUE(frame->maintenance->IsVisible());
    frame->ShowControlBar(frame->common, TRUE, FALSE);
    // Showing the common toolbar again proves that the shared row survived the round trip, not
    // just the visibility.
    EXPECT_EQ(PlaceOf(frame->maintenance).top, PlaceOf(frame->common).top);
}

TEST_F(CommandBarsTest, TooltipsAreTheSecondLineOfTheCommandsString) {
    CBarsFrame* frame = Show();
    ASSERT_TRUE(frame);
    // Plays the part of the toolbar's tooltip control: sends the frame the notification that asks
    // for a button's text, with the command id as the sender's id.
    auto tipOf = [&](UINT id) {
        NMTTDISPINFO info;
        info.hdr.hwndFrom = reinterpret_cast<HWND>(frame->maintenance->SendMessage(TB_GETTOOLTIPS));
        info.hdr.idFrom = id;
        info.hdr.code = TTN_GETDISPINFO;
        frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        // The handler may answer with a pointer or by filling the built-in buffer, so the buffer
        // is read when the pointer is null.
        return std::string(info.lpszText ? info.lpszText : info.szText);
    };
    EXPECT_EQ(tipOf(ID_FIRST_ROW), "第一行");
    // With the tooltip style off, the same request has to come back empty.
    frame->maintenance->SetBarStyle(frame->maintenance->GetBarStyle() & ~CBRS_TOOLTIPS);
    EXPECT_EQ(tipOf(ID_FIRST_ROW), "");
}

TEST_F(CommandBarsTest, TheCustomizeDialogListsCommandsAndShowsAndHidesToolbars) {
    CBarsFrame* frame = Show();
    ASSERT_TRUE(frame);
    CXTPCustomizeSheet sheet(frame->GetCommandBars());
    CXTPCustomizeOptionsPage options(&sheet);
    sheet.AddPage(&options);
    CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
    EXPECT_TRUE(commands->AddCategories(IDR_DOCUMENT));
    EXPECT_FALSE(commands->AddCategories(129)); // no such menu
    commands->InsertAllCommandsCategory();
    commands->InsertBuiltInMenus(129);
    commands->InsertNewMenuCategory();
    std::vector<std::string> names;
    for (const auto& category : commands->GetCategories())
        names.push_back(category.name.str());
    // The categories stand in the order they were added, the first two coming from the document
    // menu. The failed call for menu 129 leaves no entry, and the indices 2 and 3 below rely on
    // this order.
    EXPECT_EQ(names, (std::vector<std::string>{"文件", "维护", "所有命令", "内置菜单", "新菜单"}));
    const auto& all = commands->GetCategories()[2].commands;
    ASSERT_EQ(all.size(), 3u);
    // The built-in menus category is still added for a menu that doesn't exist, but without
    // commands.
    EXPECT_TRUE(commands->GetCategories()[3].commands.empty());

    // The user unchecks the second toolbar on the toolbars page.
    CString caption;
    // Both steps are set up beforehand because DoModal doesn't return until the dialog closes. The
    // first selects the second entry, index 1 counted from zero, and toggles it with the space
    // bar; the second closes the dialog with Escape.
    driver.WhenStalled([&] {
        caption = sheet.GetWindowTextString();
        HWND list = ::GetDlgItem(sheet.GetToolbarsPage()->m_hWnd, 1000);
        ::SetFocus(list);
        ::SendMessage(list, LB_SETCURSEL, 1, 0);
        driver.Press(VK_SPACE);
    });
    driver.WhenStalled([&] { driver.Press(VK_ESCAPE); });
    // The dialog ends as cancelled, yet the toolbar stays hidden below: unchecking it takes effect
    // at once and Escape doesn't undo it.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "自定义");
    EXPECT_TRUE(frame->common->IsVisible());
    EXPECT_FALSE(frame->maintenance->IsVisible());
}

} // namespace
