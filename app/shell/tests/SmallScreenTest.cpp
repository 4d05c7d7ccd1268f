// The program on a small screen (1024 x 768), driven as a person would: what does not fit scrolls,
// and an in-place control never stands over another row's figure.

#include "AppTestSupport.h"

#include "app/model/ProjectStructure.h"
#include "app/shell/ChildFrameIds.h"
#include "app/views/DeEditorPane.h"

#include "platform/kit/CommandBars.h"
#include "platform/kit/DockingPanes.h"
#include "platform/kit/PropertyGrid.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace apptest;

namespace {

constexpr SIZE kSmallScreen{1024, 768};

class SmallScreenTest : public SampleAppTest {
protected:
    void SetUp() override {
        driver.UseScreen(kSmallScreen);
        SampleAppTest::SetUp();
    }

    // The quota editor opened on the first quota row of the item.
    CDeEditorPane& OpenQuotaEditor(const char* item) {
        ClickNode(ItemNamed(item));
        ClickToolbar(ID_VIEW_QUOTA_EDITOR);
        return frame->GetQuotaEditor();
    }

    // What the screen shows over the rectangle of the window's client area, row by row.
    std::vector<COLORREF> Shown(HWND window, const CRect& area) {
        std::vector<COLORREF> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels.push_back(driver.ShownAt(window, CPoint(x, y)));
        return pixels;
    }
};

// The quota editor's rows that do not fit its pane scroll: the last of them can be brought in.
TEST_F(SmallScreenTest, TheQuotaEditorScrollsToEveryRow) {
    CDeEditorPane& pane = OpenQuotaEditor("基础工程");
    CXTPPropertyGridView& list = pane.m_grid.GetGridView();
    CRect client;
    list.GetClientRect(&client);
    ASSERT_TRUE(list.GetStyle() & WS_VSCROLL);
    CXTPPropertyGridItem* last = pane.FindItem("备注");
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->GetItemRect().bottom, client.bottom);
    for (int turn = 0; turn < 20 && last->GetItemRect().bottom > client.bottom; ++turn)
        driver.Wheel(list.m_hWnd, client.CenterPoint(), -WHEEL_DELTA);
    EXPECT_LE(last->GetItemRect().bottom, client.bottom);
    EXPECT_GE(last->GetItemRect().top, 0);
}

// The main window says how small it can be made: its menu, its toolbars and its status bar
// whole, and a document window whose tree, view and quota editor stand side by side. It fits the
// small screen with room for a window manager's title bar.
TEST_F(SmallScreenTest, TheMainWindowSaysHowSmallItCanBe) {
    OpenQuotaEditor("基础工程");
    CMainFrame* main = MainFrame();
    // The limits the window manager is given.
    const MINMAXINFO limits = ui::QueryMinMaxInfo(main->m_hWnd);
    const CSize smallest(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
    EXPECT_LE(smallest.cx, kSmallScreen.cx);
    EXPECT_LE(smallest.cy, kSmallScreen.cy - GetSystemMetrics(SM_CYCAPTION));
    main->ShowWindow(SW_RESTORE);
    main->SetWindowPos(nullptr, 0, 0, smallest.cx, smallest.cy, SWP_NOZORDER);
    driver.Pump();
    CRect window;
    main->GetWindowRect(&window);
    ASSERT_EQ(window.Size(), smallest);
    // The menu's last title.
    HMENU menu = ::GetMenu(main->m_hWnd);
    RECT help;
    ASSERT_TRUE(::GetMenuItemRect(main->m_hWnd, menu, UINT(::GetMenuItemCount(menu) - 1), &help));
    EXPECT_LE(help.right, window.right);
    // Each bar as wide as it wants to be, inside the frame.
    CRect client;
    main->GetClientRect(&client);
    for (CControlBar* bar : {static_cast<CControlBar*>(main->GetCommonBar()),
                             static_cast<CControlBar*>(main->GetMaintenanceBar()),
                             static_cast<CControlBar*>(&main->GetStatusBar())}) {
        CRect place;
        bar->GetWindowRect(&place);
        main->ScreenToClient(&place);
        CRect inside;
        inside.IntersectRect(&place, &client);
        EXPECT_EQ(inside, place);
        if (bar != &main->GetStatusBar()) {
            EXPECT_EQ(place.Width(), bar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cx);
        }
    }
    // The document window's view and its quota editor beside it, neither squeezed out.
    CWnd* view = frame->GetDataView();
    ASSERT_NE(view, nullptr);
    CWnd* editor = &frame->GetQuotaEditor();
    CRect viewPlace, editorPlace;
    view->GetWindowRect(&viewPlace);
    editor->GetWindowRect(&editorPlace);
    EXPECT_GT(viewPlace.Width(), 0);
    EXPECT_GT(viewPlace.Height(), 0);
    EXPECT_GT(editorPlace.Width(), 0);
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(&viewPlace, &editorPlace));
}

// The smallest size comes from the layout, not from the window's size of the moment: a window
// made narrower or wider can still be brought down to the same smallest size.
TEST_F(SmallScreenTest, TheSmallestSizeDoesNotFollowTheWindowsSize) {
    CMainFrame* main = MainFrame();
    main->ShowWindow(SW_RESTORE);
    std::vector<CSize> smallest;
    for (const int width : {int(kSmallScreen.cx), 960, 900}) {
        main->SetWindowPos(nullptr, 0, 0, width, 700, SWP_NOZORDER);
        driver.Pump();
        const MINMAXINFO limits = ui::QueryMinMaxInfo(main->m_hWnd);
        smallest.emplace_back(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
    }
    EXPECT_LT(smallest[0].cx, 900);
    EXPECT_EQ(smallest[1], smallest[0]);
    EXPECT_EQ(smallest[2], smallest[0]);
}

// Clicked on the labour sum, eight rows down to the check box of "不计算", the wheel turned up four
// times: the labour sum still reads its figure, and nothing stands over it.
TEST_F(SmallScreenTest, NoControlIsLeftOverAFigure) {
    CDeEditorPane& pane = OpenQuotaEditor("基础工程");
    CXTPPropertyGridView& list = pane.m_grid.GetGridView();
    CXTPPropertyGridItem* labour = pane.FindItem("人工合计");
    ASSERT_NE(labour, nullptr);
    ASSERT_EQ(labour->GetValue(), "73160");
    CRect client;
    list.GetClientRect(&client);
    // The user brings the labour sum in sight and clicks its figure.
    for (int turn = 0; turn < 20 && labour->GetItemRect().bottom > client.bottom; ++turn)
        driver.Wheel(list.m_hWnd, client.CenterPoint(), -WHEEL_DELTA);
    const CRect value = labour->GetValueRect();
    ASSERT_LE(value.bottom, client.bottom);
    const CPoint pointer(value.left + 20, value.CenterPoint().y);
    driver.Click(list.m_hWnd, pointer);
    ASSERT_TRUE(labour->IsSelected());
    const std::vector<COLORREF> figure = Shown(list.m_hWnd, value);
    for (int i = 0; i < 8; ++i)
        driver.Press(VK_DOWN);
    auto* excluded = dynamic_cast<CCheckBoxItem*>(pane.m_grid.GetSelectedItem());
    ASSERT_NE(excluded, nullptr);
    EXPECT_EQ(excluded->GetCaption(), "不计算");
    for (int i = 0; i < 4; ++i)
        driver.Wheel(list.m_hWnd, pointer, WHEEL_DELTA);
    EXPECT_EQ(labour->GetValue(), "73160");
    // Every window over the list stands in the selected row.
    const CRect selectedRow = excluded->GetItemRect();
    for (HWND child = ::GetWindow(list.m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        CRect place;
        ::GetWindowRect(child, &place);
        list.ScreenToClient(&place);
        CRect inside;
        inside.IntersectRect(&place, &selectedRow);
        EXPECT_EQ(inside, place) << "a window outside its row";
    }
    // The figure, brought in sight again, shows as it did when it was clicked.
    for (int turn = 0; turn < 20 && labour->GetItemRect().bottom > client.bottom; ++turn)
        driver.Wheel(list.m_hWnd, pointer, -WHEEL_DELTA);
    const CRect now = labour->GetValueRect();
    ASSERT_LE(now.bottom, client.bottom);
    EXPECT_EQ(Shown(list.m_hWnd, now), figure);
}

} // namespace
