// The main window's toolbar buttons as the message loop's idle update leaves them: a button whose
// command no window of the command route handles is grey, as its menu item is, and a click on it
// does nothing; the buttons of the frame, the application and the shown view stay usable.

#include "AppTestSupport.h"
#include "ShellTestSupport.h"
#include "TreeClickSupport.h"

#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/FrameCommandIds.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/gdi/Image.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

using namespace apptest;

namespace {

class ToolbarStatesTest : public AppTest {
protected:
    // Each command button of both toolbars: enabled or not, as the bar shows it.
    std::map<UINT, bool> Buttons() const {
        std::map<UINT, bool> states;
        for (CXTPToolBar* bar : {MainFrame()->GetCommonBar(), MainFrame()->GetMaintenanceBar()})
            for (int i = 0; i < bar->GetCount(); ++i)
                if (const UINT id = bar->GetItemID(i); id != 0)
                    states[id] = bar->SendMessage(TB_ISBUTTONENABLED, id) != 0;
        return states;
    }
    // What a menu item of the command shows: enabled when a window of the route handles it.
    bool MenuEnabled(UINT id) const {
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(MainFrame(), TRUE);
        return state.m_bEnabled != FALSE;
    }
    std::string Disagreeing() const {
        std::string ids;
        for (const auto& [id, enabled] : Buttons())
            if (enabled != MenuEnabled(id))
                ids += std::to_string(id) + (enabled ? "(enabled) " : "(grey) ");
        return ids;
    }
    // Whether the button, as the bar paints it, shows any colour: a grey button shows none.
    bool Coloured(CXTPToolBar* bar, UINT id) const {
        const std::shared_ptr<gdi::Image> painted = ui::RenderWindow(bar->m_hWnd);
        CRect rect;
        bar->GetItemRect(bar->CommandToIndex(id), &rect);
        if (!painted || rect.IsRectEmpty())
            return false;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF pixel = painted->Pixel(x, y);
                const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
                if (std::max({r, g, b}) - std::min({r, g, b}) > 40)
                    return true;
            }
        return false;
    }
    // A click in the middle of the button, as the mouse gives it.
    void ClickButton(CXTPToolBar* bar, UINT id) {
        CRect rect;
        bar->GetItemRect(bar->CommandToIndex(id), &rect);
        driver.Click(bar->m_hWnd, rect.CenterPoint());
    }
    // A project item's quota rows shown: its node clicked in the tree.
    bool ClickItemWithQuotaRows(CLombDoc* document) {
        POSITION position = document->GetFirstViewPosition();
        auto* frame = dynamic_cast<CChildFrame*>(document->GetNextView(position)->GetParentFrame());
        if (!shelltest::ClickLeafItemWithRows(driver, *frame->GetTreeView()))
            return false;
        auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
        return view && view->GetActiveIndex() == kXmQuotaRowTab;
    }
};

TEST_F(ToolbarStatesTest, WithNoDocumentOnlyTheFramesAndTheApplicationsButtonsAreUsable) {
    ASSERT_TRUE(Start());
    driver.Idle();
    const std::map<UINT, bool> buttons = Buttons();
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {
        // The application's and the frame's own commands.
        {ID_FILE_NEW, true},
        {ID_FILE_OPEN, true},
        {ID_APP_ABOUT, true},
        // The document's, the child frame's and the view's: no one to handle them.
        {ID_FILE_SAVE, false},
        {ID_CALC_PROJECT_COSTS, false},
        {ID_VIEW_SIDE_EARTHWORK, false},
        {ID_REC_FIRST, false},
        {ID_REC_PREV, false},
        {ID_REC_NEXT, false},
        {ID_REC_LAST, false},
        {ID_REC_APPEND, false},
        {ID_REC_INSERT_BEFORE, false},
        {ID_REC_INSERT_AFTER, false},
        {ID_REC_DELETE, false},
        {ID_REC_IMPORT, false},
        {ID_REC_EXPORT, false},
        {ID_REC_CLEAR, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(buttons.count(c.id)) << c.id;
        EXPECT_EQ(buttons.at(c.id), c.enabled) << c.id;
    }
    EXPECT_EQ(Disagreeing(), "");
    // Grey buttons show their pictures in greys, so that they do not look usable.
    CXTPToolBar* records = MainFrame()->GetMaintenanceBar();
    for (UINT id : {ID_REC_FIRST, ID_REC_NEXT, ID_REC_APPEND, ID_REC_DELETE, ID_REC_EXPORT})
        EXPECT_FALSE(Coloured(records, id)) << id;
    EXPECT_FALSE(Coloured(MainFrame()->GetCommonBar(), ID_CALC_PROJECT_COSTS));
    EXPECT_TRUE(Coloured(MainFrame()->GetCommonBar(), ID_FILE_NEW));

    // A click on a grey button does nothing; one on a usable button runs its command.
    ClickButton(MainFrame()->GetMaintenanceBar(), ID_REC_APPEND);
    EXPECT_TRUE(OpenDocuments().empty());
    AnswerNewDocument("空白文档");
    ClickButton(MainFrame()->GetCommonBar(), ID_FILE_NEW);
    EXPECT_EQ(OpenDocuments().size(), 1u);
}

TEST_F(ToolbarStatesTest, AProjectItemsQuotaRowsEnableTheRecordButtonsTheirViewHandles) {
    ASSERT_TRUE(Start({Home() + "/Samples/sample.tnd"}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    ASSERT_TRUE(ClickItemWithQuotaRows(OpenDocuments()[0]));
    driver.Idle();
    const std::map<UINT, bool> buttons = Buttons();
    // The quota rows' view handles the row commands and the table's import and export.
    for (UINT id : {ID_REC_APPEND, ID_REC_INSERT_BEFORE, ID_REC_INSERT_AFTER, ID_REC_IMPORT,
                    ID_REC_EXPORT, ID_REC_CLEAR, ID_FILE_SAVE, ID_CALC_PROJECT_COSTS, ID_FILE_NEW})
        EXPECT_TRUE(buttons.at(id)) << id;
    // No window has the side-by-side earthwork and transport windows.
    EXPECT_FALSE(buttons.at(ID_VIEW_SIDE_EARTHWORK));
    EXPECT_FALSE(buttons.at(ID_VIEW_SIDE_TRANSPORT));
    EXPECT_EQ(Disagreeing(), "");
    EXPECT_TRUE(Coloured(MainFrame()->GetMaintenanceBar(), ID_REC_APPEND));
    EXPECT_FALSE(Coloured(MainFrame()->GetCommonBar(), ID_VIEW_SIDE_TRANSPORT));

    // Closing the document greys the view's buttons again at the next idle time.
    driver.AnswerMessageBox(IDNO);
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    driver.Idle();
    EXPECT_FALSE(Buttons().at(ID_REC_APPEND));
    EXPECT_EQ(Disagreeing(), "");
}

// The status bar describes the toolbar button the mouse rests on, as it describes a menu item:
// the command's prompt, for a grey button too, over either toolbar; off the buttons it says
// "就绪" again.
TEST_F(ToolbarStatesTest, TheStatusBarDescribesTheButtonTheMouseRestsOn) {
    ASSERT_TRUE(Start());
    driver.Idle();
    auto status = [this] { return MainFrame()->GetStatusBar().GetPaneText(0).str(); };
    auto rest = [this](CXTPToolBar* bar, UINT id) {
        CRect rect;
        bar->GetItemRect(bar->CommandToIndex(id), &rect);
        driver.MouseMove(bar->m_hWnd, rect.CenterPoint());
    };
    const struct {
        CXTPToolBar* bar;
        UINT id;
        const char* prompt;
    } cases[] = {
        {MainFrame()->GetCommonBar(), ID_FILE_OPEN, "打开一个现有文档"},
        {MainFrame()->GetCommonBar(), ID_CALC_PROJECT_COSTS, "计算工程费用"}, // grey here
        {MainFrame()->GetMaintenanceBar(), ID_REC_DELETE, "删除表格中当前记录"},
    };
    for (const auto& c : cases) {
        rest(c.bar, c.id);
        EXPECT_EQ(status(), c.prompt) << c.id;
    }
    RECT client;
    ::GetClientRect(MainFrame()->m_hWnd, &client);
    driver.MouseMove(MainFrame()->m_hWnd, POINT{client.right / 2, client.bottom / 2});
    EXPECT_EQ(status(), "就绪");
}

} // namespace
