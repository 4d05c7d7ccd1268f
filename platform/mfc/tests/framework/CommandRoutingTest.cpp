// Commands travel from the active view to its document, the document's template, the frame and
// the application; command-UI updates take the same road and disable commands nobody handles.

#include "FrameworkTestSupport.h"

#include "platform/mfc/Menu.h"
#include "platform/ui/Keys.h"

using namespace fwtest;

namespace {

class CommandRoutingTest : public FrameworkTest {
protected:
    // Opening a null path makes a new, empty document together with its frame and view, and the
    // route's members are then fetched from it. A failed ASSERT in SetUp keeps the test's body
    // from running with null pointers.
    void SetUp() override {
        FrameworkTest::SetUp();
        docTemplate = new CTestTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CTestDoc),
                                        RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView));
        app.AddDocTemplate(docTemplate);
        document = dynamic_cast<CTestDoc*>(docTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(document, nullptr);
        POSITION position = document->GetFirstViewPosition();
        view = dynamic_cast<CTestView*>(document->GetNextView(position));
        ASSERT_NE(view, nullptr);
        frame = view->GetParentFrame();
        ASSERT_NE(frame, nullptr);
    }

    // Borrowed pointers: the fixture deletes none of them, and FrameworkTest::TearDown closes the
    // documents.
    CTestTemplate* docTemplate = nullptr;
    CTestDoc* document = nullptr;
    CTestView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(CommandRoutingTest, ACommandReachesTheFirstTargetThatHandlesIt) {
    struct Case {
        UINT id;
        std::vector<std::string> handled;
    };
    const Case cases[] = {
        {ID_ROUTE_VIEW, {"view:32800"}},
        {ID_ROUTE_DOCUMENT, {"document:32801"}},
        {ID_ROUTE_TEMPLATE, {"template:32802"}},
        {ID_ROUTE_FRAME, {"frame:32803"}},
        {ID_ROUTE_APP, {"app:32804"}},
        // Everyone handles it: the view comes first and the others never hear of it.
        {ID_ROUTE_SHARED, {"view:32806"}},
        {ID_ROUTE_NOWHERE, {}},
    };
    // The log is shared by the whole program, so it is emptied before each command. An entry is
    // the handler's name and the command's number, so "view:32800" means that the view handled
    // ID_ROUTE_VIEW.
    for (const Case& c : cases) {
        RouteLog().clear();
        frame->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(RouteLog(), c.handled) << c.id;
    }
}

TEST_F(CommandRoutingTest, WithoutAnActiveViewTheFrameComesFirst) {
    // Without an active view the document drops out of the route too: it also handles
    // ID_ROUTE_SHARED, yet the frame gets it. ID_ROUTE_VIEW has a handler in the view alone and so
    // adds nothing to the log.
    frame->SetActiveView(nullptr);
    frame->SendMessage(WM_COMMAND, ID_ROUTE_SHARED);
    frame->SendMessage(WM_COMMAND, ID_ROUTE_VIEW);
    EXPECT_EQ(RouteLog(), std::vector<std::string>{"frame:32806"});
}

TEST_F(CommandRoutingTest, UpdatesEnableCheckAndCaptionAlongTheRoute) {
    // A check of -1 means that no handler set one, and a null text that none was set.
    struct Case {
        UINT id;
        BOOL enabled;
        int check;
        const char* text;
    };
    const Case cases[] = {
        // An update handler that only checks leaves the enabling to the command's handler:
        // there is none.
        {ID_STATE_CHECKED, FALSE, 1, nullptr},
        {ID_STATE_DISABLED, FALSE, -1, nullptr},
        {ID_STATE_TEXT, FALSE, -1, "新文字"},
        // No update handler: enabled because the frame handles the command.
        {ID_ROUTE_FRAME, TRUE, -1, nullptr},
        {ID_ROUTE_APP, TRUE, -1, nullptr},
        {ID_ROUTE_NOWHERE, FALSE, -1, nullptr},
        // The view defers to the others: the frame's command handler enables it.
        {ID_STATE_DEFERRED, TRUE, -1, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that no check or text is carried over from the one
        // before.
        CTestCmdUI state;
        state.m_nID = c.id;
        // TRUE asks for the command to be disabled when no handler for it is found, which is what
        // ID_ROUTE_NOWHERE expects.
        state.DoUpdate(frame, TRUE);
        EXPECT_EQ(state.m_bEnabled, c.enabled) << c.id;
        EXPECT_EQ(state.m_nCheck, c.check) << c.id;
        EXPECT_EQ(state.m_bTextSet, c.text != nullptr) << c.id;
        if (c.text) {
            EXPECT_EQ(state.m_strText, CString(c.text)) << c.id;
        }
    }
}

TEST_F(CommandRoutingTest, MenusAreUpdatedBeforeTheyOpen) {
    CMenu* bar = CMenu::FromHandle(::GetMenu(frame->m_hWnd));
    ASSERT_NE(bar, nullptr);
    // Submenu 1 is the second popup of the document's menu, the one with the routed commands; the
    // same index goes into the message below.
    CMenu* popup = bar->GetSubMenu(1);
    ASSERT_NE(popup, nullptr);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), 1);
    // Reads the flags anew at each call, after the message has updated the items.
    auto state = [&](UINT id) { return popup->GetMenuState(id, MF_BYCOMMAND); };
    EXPECT_FALSE(state(ID_ROUTE_VIEW) & MF_GRAYED);
    EXPECT_TRUE(state(ID_STATE_CHECKED) & MF_CHECKED);
    EXPECT_TRUE(state(ID_STATE_DISABLED) & MF_GRAYED);
    EXPECT_TRUE(state(ID_ROUTE_NOWHERE) & MF_GRAYED);
    CString text;
    popup->GetMenuString(ID_STATE_TEXT, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "新文字");
}

TEST_F(CommandRoutingTest, AcceleratorsCarryOutEnabledCommandsOnly) {
    // The focus is put into the frame's view first, so that the key presses reach this frame's
    // accelerator table, where Ctrl+R stands for ID_ROUTE_VIEW.
    view->SetFocus();
    driver.Press('R', ui::TestDriver::Ctrl);
    EXPECT_EQ(RouteLog(), std::vector<std::string>{"view:32800"});
    RouteLog().clear();
    // Ctrl+D's command is disabled by the view's update handler.
    driver.Press('D', ui::TestDriver::Ctrl);
    EXPECT_TRUE(RouteLog().empty());
}

TEST_F(CommandRoutingTest, UpdateHintsReachEveryViewButTheSender) {
    EXPECT_EQ(view->m_nInitialUpdates, 1);
    // The first showing of the view may have counted updates already, so the checks are relative
    // to this number.
    const int before = view->m_nUpdates;
    document->UpdateAllViews(nullptr, 7);
    EXPECT_EQ(view->m_nUpdates, before + 1);
    EXPECT_EQ(view->m_lastHint, 7);
    // The view is now the sender and the document's only view, so the count must stay where the
    // call before left it.
    document->UpdateAllViews(view, 8);
    EXPECT_EQ(view->m_nUpdates, before + 1);
}

TEST_F(CommandRoutingTest, TheFrameTakesTheDocumentsTitle) {
    // "Test" is the third part of the document's resource string, and 1 is the number of the first
    // new document.
    EXPECT_EQ(document->GetTitle(), "Test1");
    // The title is brought over by this message, sent here directly instead of waiting for the
    // loop to become idle.
    frame->SendMessage(WM_IDLEUPDATECMDUI);
    EXPECT_EQ(frame->GetWindowTextString(), "Test1");
    document->SetTitle("线路工程");
    frame->SendMessage(WM_IDLEUPDATECMDUI);
    EXPECT_EQ(frame->GetWindowTextString(), "线路工程");
}

} // namespace
