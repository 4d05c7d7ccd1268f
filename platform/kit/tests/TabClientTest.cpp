// The MDI tab workspace: document windows as tabs in groups, activation by tab, the workspace
// commands with the states the frame's window menu shows, and windows closing out of groups.

#include "KitTestSupport.h"

#include "platform/kit/TabClient.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Painting.h"

#include <string>
#include <vector>

using namespace kittest;

namespace {

class TabClientTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        main = ShowMainFrame<CKitMainFrame>();
        ASSERT_TRUE(main);
        ASSERT_TRUE(workspace.Attach(main, TRUE));
    }

    HWND WindowOf(CDocument* document) {
        return ViewOf(document)->GetParentFrame()->m_hWnd;
    }

    // "pn" for the allowed commands among previous, next, horizontal, vertical; "-" for none.
    std::string Allowed() const {
        std::string allowed;
        const char* letters = "pnhv";
        for (UINT id = XTP_ID_WORKSPACE_MOVEPREVIOUS; id <= XTP_ID_WORKSPACE_NEWVERTICAL; ++id)
            if (workspace.IsCommandAllowed(id))
                allowed += letters[id - XTP_ID_WORKSPACE_MOVEPREVIOUS];
        return allowed.empty() ? "-" : allowed;
    }

    void Command(UINT id) { main->SendMessage(WM_COMMAND, id); }

    CKitMainFrame* main = nullptr;
    CXTPTabClientWnd workspace;
};

TEST_F(TabClientTest, DocumentsOpenAsTabsAndATabClickActivatesItsWindow) {
    CKitDoc* first = NewDocument();
    CKitDoc* second = NewDocument();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(workspace.GetGroupCount(), 1);
    EXPECT_EQ(workspace.GetGroupWindows(0), (std::vector<HWND>{WindowOf(first), WindowOf(second)}));
    EXPECT_EQ(workspace.GetSelectedWindow(0), WindowOf(second));
    EXPECT_FALSE(::IsWindowVisible(WindowOf(first)));
    EXPECT_TRUE(::IsWindowVisible(WindowOf(second)));
    // A tab's window fills the place under the tabs, without a caption of its own.
    EXPECT_FALSE(::GetWindowLongPtr(WindowOf(second), GWL_STYLE) & WS_CAPTION);
    CRect client, window;
    workspace.GetClientRect(&client);
    ::GetWindowRect(WindowOf(second), &window);
    workspace.ScreenToClient(&window);
    EXPECT_EQ(window, CRect(0, workspace.GetTabRects(0)[0].bottom, client.right, client.bottom));

    const std::vector<CRect> tabs = workspace.GetTabRects(0);
    ASSERT_EQ(tabs.size(), 2u);
    driver.Click(workspace.m_hWnd, tabs[0].CenterPoint());
    EXPECT_EQ(main->MDIGetActive()->m_hWnd, WindowOf(first));
    EXPECT_TRUE(::IsWindowVisible(WindowOf(first)));
    EXPECT_FALSE(::IsWindowVisible(WindowOf(second)));
    EXPECT_TRUE(::IsChild(WindowOf(first), ::GetFocus()) || ::GetFocus() == WindowOf(first));
}

// A window with a very long title gets a tab of a sensible width, its title cut; the tabs after
// it stay in sight and take their clicks.
TEST_F(TabClientTest, AVeryLongTitleGetsATabOfSensibleWidth) {
    CKitDoc* recovered = NewDocument();
    CKitDoc* next = NewDocument();
    ASSERT_TRUE(recovered && next);
    std::string title;
    for (int i = 0; i < 40; ++i)
        title += "东岭—石湾送电线路工程";
    recovered->SetTitle(title.c_str());
    ViewOf(recovered)->GetParentFrame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    CRect client;
    workspace.GetClientRect(&client);
    const std::vector<CRect> tabs = workspace.GetTabRects(0);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_LE(tabs[0].Width(), 200);
    EXPECT_LE(tabs[1].right, client.right);
    driver.Click(workspace.m_hWnd, tabs[0].CenterPoint());
    driver.Click(workspace.m_hWnd, tabs[1].CenterPoint());
    EXPECT_EQ(main->MDIGetActive()->m_hWnd, WindowOf(next));
}

TEST_F(TabClientTest, CommandsAreAllowedWhereTheGroupsMakeSense) {
    EXPECT_EQ(Allowed(), "-");
    CKitDoc* first = NewDocument();
    EXPECT_EQ(Allowed(), "-"); // one group of one tab
    CKitDoc* second = NewDocument();
    CKitDoc* third = NewDocument();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(Allowed(), "hv"); // one group of three

    Command(XTP_ID_WORKSPACE_NEWVERTICAL);
    ASSERT_EQ(workspace.GetGroupCount(), 2);
    EXPECT_FALSE(workspace.IsHorizontalGroups());
    EXPECT_EQ(workspace.GetGroupWindows(1), std::vector<HWND>{WindowOf(third)});
    EXPECT_EQ(main->MDIGetActive()->m_hWnd, WindowOf(third));
    EXPECT_EQ(Allowed(), "p"); // alone in the second group
    // The groups stand side by side, each with its selected window showing.
    CRect left, right;
    ::GetWindowRect(WindowOf(second), &left);
    ::GetWindowRect(WindowOf(third), &right);
    EXPECT_TRUE(::IsWindowVisible(WindowOf(second)) && ::IsWindowVisible(WindowOf(third)));
    EXPECT_LE(left.right, right.left);
    EXPECT_EQ(left.top, right.top);

    main->MDIActivate(CWnd::FromHandle(WindowOf(first)));
    EXPECT_EQ(Allowed(), "nv"); // two tabs in the first of two vertical groups
    Command(XTP_ID_WORKSPACE_NEWHORIZONTAL); // not allowed: the groups run vertically
    EXPECT_EQ(workspace.GetGroupCount(), 2);

    Command(XTP_ID_WORKSPACE_MOVENEXT);
    EXPECT_EQ(workspace.GetGroupWindows(0), std::vector<HWND>{WindowOf(second)});
    EXPECT_EQ(workspace.GetGroupWindows(1), (std::vector<HWND>{WindowOf(third), WindowOf(first)}));
    EXPECT_EQ(workspace.GetActiveGroup(), 1);
    EXPECT_EQ(Allowed(), "pv");

    // Moving the last window out of a group merges the groups.
    main->MDIActivate(CWnd::FromHandle(WindowOf(second)));
    Command(XTP_ID_WORKSPACE_MOVENEXT);
    ASSERT_EQ(workspace.GetGroupCount(), 1);
    EXPECT_EQ(Allowed(), "hv");
    Command(XTP_ID_WORKSPACE_NEWHORIZONTAL);
    EXPECT_TRUE(workspace.IsHorizontalGroups());
    EXPECT_EQ(Allowed(), "p");
}

TEST_F(TabClientTest, IdleTimeRepaintsTheTabsOnlyWhenATitleChanged) {
    CKitDoc* document = NewDocument();
    ASSERT_TRUE(document);
    driver.Pump();
    // Nothing changed: the idle update leaves nothing to paint, or painting would wake the idle
    // time again for ever.
    main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(::GetUpdateRect(workspace.m_hWnd, nullptr, FALSE));
    document->SetTitle("改名的文档");
    ViewOf(document)->GetParentFrame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(::GetUpdateRect(workspace.m_hWnd, nullptr, FALSE));
}

TEST_F(TabClientTest, TheFrameRoutesTheCommandsStatesToTheWorkspace) {
    NewDocument();
    NewDocument();
    for (const auto& [id, enabled] : {std::pair{XTP_ID_WORKSPACE_MOVEPREVIOUS, false},
                                      std::pair{XTP_ID_WORKSPACE_NEWVERTICAL, true}}) {
        CTestCmdUI state;
        state.m_nID = id;
        ASSERT_TRUE(main->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr)) << id;
        EXPECT_EQ(state.m_bEnabled, enabled) << id;
    }
}

TEST_F(TabClientTest, ClosingWindowsLeavesTheirGroupsInOrder) {
    CKitDoc* first = NewDocument();
    CKitDoc* second = NewDocument();
    CKitDoc* third = NewDocument();
    ASSERT_TRUE(first && second && third);
    Command(XTP_ID_WORKSPACE_NEWVERTICAL);
    const HWND firstWindow = WindowOf(first);
    const HWND secondWindow = WindowOf(second);
    // Closing the lone window of the second group removes the group.
    third->OnCloseDocument();
    driver.Pump();
    ASSERT_EQ(workspace.GetGroupCount(), 1);
    EXPECT_EQ(workspace.GetGroupWindows(0), (std::vector<HWND>{firstWindow, secondWindow}));
    EXPECT_TRUE(::IsWindowVisible(workspace.GetSelectedWindow(0)));
    // Closing the selected tab shows its neighbour.
    main->MDIActivate(CWnd::FromHandle(firstWindow));
    first->OnCloseDocument();
    driver.Pump();
    EXPECT_EQ(workspace.GetGroupWindows(0), std::vector<HWND>{secondWindow});
    EXPECT_EQ(workspace.GetSelectedWindow(0), secondWindow);
    EXPECT_TRUE(::IsWindowVisible(secondWindow));
    EXPECT_EQ(main->MDIGetActive()->m_hWnd, secondWindow);
    EXPECT_EQ(Allowed(), "-");
}

} // namespace
