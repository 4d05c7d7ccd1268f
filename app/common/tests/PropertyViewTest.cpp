// The tabbed view: pages created with their tabs, switched by tab clicks, the keyboard and
// code with both validations, disabled tabs, sizing to the page, and pages destroyed with the
// view.
#include "CommonTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/PropertyView.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Frame.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

using namespace commontest;

namespace {

// A page with one number between 0 and 100; it counts its transfers to the controls.
class CNumberPage : public CPropertyViewPage {
public:
    explicit CNumberPage(UINT templateId) : CPropertyViewPage(templateId) {}

    int m_nNumber = 0;
    int m_nShown = 0;    // transfers to the controls
    int m_nUpdates = 0;

    // Only counts; the base class is not called, so an update by itself adds nothing to m_nShown
    // through this method.
    void OnUpdate(CView*, LPARAM, CObject*) override { ++m_nUpdates; }

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CPropertyViewPage::DoDataExchange(dx);
        // The same method runs in both directions; only the one from member to control is counted.
        if (!dx->m_bSaveAndValidate)
            ++m_nShown;
        DDX_Text(dx, IDC_TEST_NUMBER, m_nNumber);
        // The range check must directly follow the transfer of its control, since on failure the
        // framework returns the focus to the control last transferred.
        DDV_MinMaxInt(dx, m_nNumber, 0, 100);
    }
};

class CThreePageView : public CPropertyView {
    // The frame creates the view from its runtime class, so the class needs dynamic creation and a
    // constructor without arguments.
    DECLARE_DYNCREATE(CThreePageView)
public:
    // The pages are members and AddPage is given their addresses, so they live exactly as long as
    // the view object.
    CNumberPage m_first{IDD_TEST_PAGE1};
    CNumberPage m_second{IDD_TEST_PAGE2};
    CNumberPage m_third{IDD_TEST_PAGE3};

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create) {
        // The base class goes first; if it fails, -1 is passed on, which makes the window's
        // creation fail, and no page is added.
        if (CPropertyView::OnCreate(create) == -1)
            return -1;
        // The order of these calls fixes the page indexes 0, 1 and 2 used throughout the tests.
        AddPage(&m_first);
        AddPage(&m_second);
        AddPage(&m_third);
        return 0;
    }
};

IMPLEMENT_DYNCREATE(CThreePageView, CPropertyView)
BEGIN_MESSAGE_MAP(CThreePageView, CPropertyView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class PropertyViewTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        doc = MakeDocument();
        // Otherwise the document would delete itself when its last view closes, and the unique_ptr
        // would delete it a second time.
        doc->m_bAutoDelete = FALSE; // the test owns it
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CThreePageView);
        context.m_pCurrentDoc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "视图", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600),
                                  nullptr, nullptr, 0, &context));
        // Sends the views their initial update, the source of the second transfer and the one
        // update that the first test counts.
        frame->InitialUpdateFrame(doc.get(), TRUE);
        view = dynamic_cast<CThreePageView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        driver.Pump();
    }
    void TearDown() override {
        // A test may have destroyed the frame and set the pointer to null. The frame object
        // deletes itself with its window, so it is never deleted here.
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        CommonTest::TearDown();
    }

    CPropertyTabCtrl& Tabs() { return view->GetTabControl(); }
    void ClickTab(int index) {
        driver.Advance(1000); // a second click at the same place is not a double-click
        CRect rect;
        Tabs().GetItemRect(index, &rect);
        driver.Click(Tabs().GetSafeHwnd(), rect.CenterPoint());
    }
    // A page counts as shown only if it is both visible and enabled, one entry for each page in
    // tab order.
    std::vector<bool> Visible() {
        std::vector<bool> shown;
        for (CNumberPage* page : {&view->m_first, &view->m_second, &view->m_third})
            shown.push_back(page->IsWindowVisible() && page->IsWindowEnabled());
        return shown;
    }

    std::unique_ptr<CLombDoc> doc;
    CFrameWnd* frame = nullptr;
    CThreePageView* view = nullptr;
};

TEST_F(PropertyViewTest, PagesAreAddedWithTheirTabsAndTheFirstIsShown) {
    ASSERT_EQ(Tabs().GetItemCount(), 3);
    EXPECT_EQ(Tabs().GetDlgCtrlID(), int(IDC_PROPERTY_TABCTRL));
    EXPECT_TRUE(Tabs().GetStyle() & TCS_OWNERDRAWFIXED);
    char text[64] = {};
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // GetItem copies the label into the caller's buffer, so its address and size must be set
    // beforehand.
    item.cchTextMax = sizeof text;
    Tabs().GetItem(1, &item);
    EXPECT_STREQ(text, "第二页");
    EXPECT_EQ(view->GetActiveIndex(), 0);
    EXPECT_EQ(view->GetPage(2), &view->m_third);
    EXPECT_EQ(view->GetPage(3), nullptr);
    EXPECT_EQ(view->GetPage(-1), nullptr);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    // Created with one transfer each; the initial update transfers again and updates each page.
    EXPECT_EQ(view->m_first.m_nShown, 2);
    EXPECT_EQ(view->m_second.m_nShown, 2);
    EXPECT_EQ(view->m_third.m_nUpdates, 1);
    EXPECT_FALSE(view->AddPage(&view->m_first)); // has its window already
    EXPECT_EQ(view->m_first.GetStyle() & WS_CAPTION, 0u);
    // The pages are children of the tab control, not of the view.
    EXPECT_EQ(view->m_first.GetParent(), &Tabs());
}

TEST_F(PropertyViewTest, PagesAreSwitchedByTabsKeysAndCode) {
    ClickTab(2);
    EXPECT_EQ(view->GetActiveIndex(), 2);
    EXPECT_EQ(Tabs().GetCurSel(), 2);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(view->m_third.m_nShown, 3); // every later activation transfers again

    // Ctrl+Tab from the last page goes round to the first; Ctrl+Shift+Tab back to the last.
    driver.Press(VK_TAB, ui::TestDriver::Ctrl);
    EXPECT_EQ(view->GetActiveIndex(), 0);
    driver.Press(VK_TAB, ui::TestDriver::Ctrl | ui::TestDriver::Shift);
    EXPECT_EQ(view->GetActiveIndex(), 2);
    // Ctrl+Page Up goes one page back, here from 2 to 1.
    driver.Press(VK_PRIOR, ui::TestDriver::Ctrl);
    EXPECT_EQ(view->GetActiveIndex(), 1);

    EXPECT_TRUE(view->SetActivePage(0));
    // Choosing the page that is already active succeeds too; an index past the last page fails and
    // changes nothing.
    EXPECT_TRUE(view->SetActivePage(0));
    EXPECT_FALSE(view->SetActivePage(3));
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Tabs().GetCurSel(), 0);
}

TEST_F(PropertyViewTest, ADisabledTabOrAPageThatFailsItsCheckKeepsTheCurrentPage) {
    view->EnableTab(1, FALSE);
    EXPECT_FALSE(Tabs().IsTabEnabled(1));
    ClickTab(1);
    EXPECT_EQ(view->GetActiveIndex(), 0);
    // The tab's selection is checked along with the page, since a highlighted tab over another
    // page would mislead the user.
    EXPECT_EQ(Tabs().GetCurSel(), 0);

    // A number out of range: the page's check says so and the page stays.
    view->m_first.SetDlgItemText(IDC_TEST_NUMBER, "250");
    ClickTab(2);
    EXPECT_EQ(view->GetActiveIndex(), 0);
    EXPECT_EQ(Tabs().GetCurSel(), 0);
    // Switching by code runs the same check as a click.
    EXPECT_FALSE(view->SetActivePage(2));
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    // One message for the click and one for the call; the click on the disabled tab gave none.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);

    view->m_first.SetDlgItemText(IDC_TEST_NUMBER, "25");
    ClickTab(2);
    EXPECT_EQ(view->GetActiveIndex(), 2);
    // Leaving a page stores its controls in its members, so the 25 has arrived.
    EXPECT_EQ(view->m_first.m_nNumber, 25);
}

TEST_F(PropertyViewTest, TheViewScrollsToAPageLargerThanItselfAndGrowsItsSmallerPages) {
    // Makes the view smaller than the page's design size, so the scroll range has to exceed the
    // client area both ways.
    frame->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
    driver.Pump();
    ASSERT_TRUE(view->SetActivePage(1));
    CRect client, tabs, page;
    view->GetClientRect(&client);
    Tabs().GetWindowRect(&tabs);
    view->m_second.GetWindowRect(&page);
    EXPECT_GT(view->GetTotalSize().cx, client.Width());
    EXPECT_GT(view->GetTotalSize().cy, client.Height());
    // The page keeps its design width, give or take two pixels, instead of shrinking with the
    // view.
    EXPECT_GE(page.Width(), view->m_second.m_nDesignWidth - 2);
    EXPECT_GT(tabs.Width(), client.Width());

    frame->SetWindowPos(nullptr, 0, 0, 1000, 800, SWP_NOZORDER | SWP_NOMOVE);
    driver.Pump();
    view->GetClientRect(&client);
    Tabs().GetWindowRect(&tabs);
    // With room to spare the tab control follows the view: its full width, and its height less one
    // pixel.
    EXPECT_EQ(tabs.Width(), client.Width());
    EXPECT_EQ(tabs.Height(), client.Height() - 1);
}

TEST_F(PropertyViewTest, APageMarksItsDocumentAndGoesWithItsView) {
    // The page passes the flag on to the document, both when setting and when clearing it.
    view->m_second.SetModified(TRUE);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(view->m_second.IsModified());
    view->m_second.SetModified(FALSE);
    EXPECT_FALSE(doc->IsModified());

    CNumberPage& page = view->m_third;
    // The handle is saved now because the view and its pages go with the frame; afterwards only
    // the handle may be used.
    HWND pageWindow = page.GetSafeHwnd();
    frame->DestroyWindow();
    // Tells TearDown that the frame is already gone.
    frame = nullptr;
    EXPECT_FALSE(IsWindow(pageWindow));
}

} // namespace
