// Property sheets: pages made when first shown, a page with invalid values keeps the sheet on
// it, OK reads and tells every page, Apply follows the pages' modified state.

#include "FrameworkTestSupport.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Keys.h"

using namespace fwtest;

namespace {

// Logs the sheet's calls in order. Each override writes its entry before calling the base class,
// so a call is recorded even if the base then refuses.
class CCountPage : public CPropertyPage {
public:
    CCountPage() : CPropertyPage(IDD_PAGE) {}
    int m_nCount = 5;
    std::vector<std::string> calls;

    BOOL OnSetActive() override {
        calls.push_back("active");
        return CPropertyPage::OnSetActive();
    }
    void OnOK() override {
        calls.push_back("ok");
        CPropertyPage::OnOK();
    }
    BOOL OnApply() override {
        calls.push_back("apply");
        return CPropertyPage::OnApply();
    }

protected:
    // One function serves both directions, filling the edit from m_nCount and reading it back.
    // Text such as "12x" already fails in DDX_Text as not an integer; the range check is for
    // numbers outside 1 to 100.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 1001, m_nCount);
        DDV_MinMaxInt(dx, m_nCount, 1, 100);
    }
};

class CNamePage : public CPropertyPage {
public:
    CNamePage() : CPropertyPage(IDD_PAGE_NAME) {}
    CString m_strName = "线路";

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1003, m_strName); }
};

class PropertySheetTest : public FrameworkTest {
protected:
    // The order of adding fixes the indexes the tests use: count is page 0 and name is page 1.
    void SetUp() override {
        FrameworkTest::SetUp();
        sheet.AddPage(&count);
        sheet.AddPage(&name);
    }

    void ClickTab(int index) {
        driver.Advance(1000); // not a double click
        CRect rect;
        // The rectangle is relative to the tab control, so the click goes to that window and not
        // to the sheet.
        sheet.GetTabControl()->GetItemRect(index, &rect);
        driver.Click(sheet.GetTabControl()->m_hWnd, rect.CenterPoint());
    }
    void TypeInto(HWND edit, const char* text) {
        ::SetFocus(edit);
        // Ctrl+A selects the old text so that typing replaces it; without it, "7" would join the
        // "12x" left by an earlier step.
        driver.Press('A', ui::TestDriver::Ctrl);
        driver.Type(text);
    }

    CPropertySheet sheet{"属性"};
    CCountPage count;
    CNamePage name;
};

TEST_F(PropertySheetTest, InvalidValuesKeepTheSheetOnTheirPage) {
    // Each flag starts at the opposite of what is expected, so a step that never runs fails the
    // test.
    bool nameMadeAtFirst = true;
    bool pageIsChild = false;
    CString tab;
    // The steps are queued before DoModal, which returns only once the sheet has closed. Each runs
    // in turn when the sheet's loop has nothing left to do.
    driver.WhenStalled([&] {
        nameMadeAtFirst = name.m_hWnd != nullptr;
        pageIsChild = (count.GetStyle() & WS_CHILD) != 0;
        tab = count.GetCaption();
        TypeInto(::GetDlgItem(count.m_hWnd, 1001), "12x");
        ClickTab(1);
    });
    driver.WhenStalled([&] {
        // The click on the second tab was refused because "12x" could not be read, so count is
        // still active. With "7" the same click succeeds.
        EXPECT_EQ(sheet.GetActivePage(), &count);
        TypeInto(::GetDlgItem(count.m_hWnd, 1001), "7");
        ClickTab(1);
    });
    driver.WhenStalled([&] {
        EXPECT_EQ(sheet.GetActivePage(), &name);
        EXPECT_FALSE(count.IsWindowVisible());
        EXPECT_TRUE(name.IsWindowVisible());
        TypeInto(::GetDlgItem(name.m_hWnd, 1003), "电缆");
        // Return presses the default button, OK, while the name page is showing.
        driver.Press(VK_RETURN);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(nameMadeAtFirst);
    EXPECT_TRUE(pageIsChild);
    EXPECT_EQ(tab, "数量");
    // Only the "12x" attempt raised a message; "7" is an integer within 1 to 100.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "请输入一个整数。");
    EXPECT_EQ(count.m_nCount, 7);
    EXPECT_EQ(name.m_strName, "电缆");
    // The count page gets "ok" although the name page was active when OK was pressed.
    EXPECT_EQ(count.calls, (std::vector<std::string>{"active", "ok"}));
}

TEST_F(PropertySheetTest, ApplyFollowsTheModifiedPages) {
    bool enabledAtFirst = true;
    bool enabledWhenModified = false;
    bool enabledAfterApply = true;
    driver.WhenStalled([&] {
        HWND apply = ::GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_APPLY_NOW));
        enabledAtFirst = ::IsWindowEnabled(apply);
        TypeInto(::GetDlgItem(count.m_hWnd, 1001), "9");
        // The page has no handler that reacts to typing, so the test marks it modified itself,
        // which is what enables Apply.
        count.SetModified();
        enabledWhenModified = ::IsWindowEnabled(apply);
        driver.Click(apply);
    });
    driver.WhenStalled([&] {
        enabledAfterApply = ::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, static_cast<int>(ID_APPLY_NOW)));
        driver.Press(VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(enabledAtFirst);
    EXPECT_TRUE(enabledWhenModified);
    EXPECT_FALSE(enabledAfterApply);
    // Cancelling does not take back what was applied: the value went from 5 to 9 and stays there.
    EXPECT_EQ(count.m_nCount, 9);
    // Escape closes the sheet without OK, so the "ok" here comes from applying.
    EXPECT_EQ(count.calls, (std::vector<std::string>{"active", "apply", "ok"}));
}

// The tab control spans the sheet and the pages lie on it: a press on each control of each page
// reaches it, and Tab walks from the tabs through the page to the sheet's buttons.
TEST_F(PropertySheetTest, EveryPageAnswersTheMouseAndTab) {
    // Created modeless, the sheet lets the test drive it directly with no queued steps, and the
    // test must destroy the window itself.
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    const struct {
        int page;
        int edit;
    } pages[] = {{0, 1001}, {1, 1003}};
    for (const auto& c : pages) {
        ClickTab(c.page);
        ASSERT_EQ(sheet.GetActiveIndex(), c.page);
        std::vector<int> missed;
        for (HWND control : driver.ControlsMissedByTheMouse(sheet.m_hWnd))
            missed.push_back(::GetDlgCtrlID(control));
        EXPECT_EQ(missed, std::vector<int>{}) << c.page;
        // A second click on the tab already showing puts the focus on the tab control, wherever
        // the mouse check left it, so the walk has a known start.
        ClickTab(c.page);
        ASSERT_EQ(::GetFocus(), sheet.GetTabControl()->m_hWnd);
        std::vector<int> walked;
        for (HWND focus : driver.TabWalk(3))
            walked.push_back(::GetDlgCtrlID(focus));
        EXPECT_EQ(walked, (std::vector<int>{c.edit, IDOK, IDCANCEL})) << c.page;
    }
    ::DestroyWindow(sheet.m_hWnd);
}

// Ctrl+Tab and Ctrl+Page Down turn to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the
// previous one, round the ends, with the keyboard on the page turned to; a page with an invalid
// value keeps the sheet on it.
TEST_F(PropertySheetTest, CtrlTabTurnsThePages) {
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
    ::SetFocus(::GetDlgItem(count.m_hWnd, 1001));
    using D = ui::TestDriver;
    // The steps form one chain, each starting on the page the last one left: 0, 1, 0, 1, 0, 1.
    const struct {
        const char* what;
        UINT key;
        int modifiers;
        int page;
        int focus;
    } steps[] = {
        {"Ctrl+Tab", VK_TAB, D::Ctrl, 1, 1003},
        {"Ctrl+Tab round the end", VK_TAB, D::Ctrl, 0, 1001},
        {"Ctrl+Shift+Tab round the start", VK_TAB, D::Ctrl | D::Shift, 1, 1003},
        {"Ctrl+Page Up", VK_PRIOR, D::Ctrl, 0, 1001},
        {"Ctrl+Page Down", VK_NEXT, D::Ctrl, 1, 1003},
    };
    for (const auto& step : steps) {
        driver.Press(step.key, step.modifiers);
        EXPECT_EQ(sheet.GetActiveIndex(), step.page) << step.what;
        EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), step.focus) << step.what;
    }
    // The loop ends on page 1, so this turn goes back to page 0, whose edit takes the invalid
    // text.
    driver.Press(VK_TAB, D::Ctrl);
    TypeInto(::GetDlgItem(count.m_hWnd, 1001), "12x");
    driver.Press(VK_TAB, D::Ctrl);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "an invalid value keeps its page";
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    ::DestroyWindow(sheet.m_hWnd);
}

} // namespace
