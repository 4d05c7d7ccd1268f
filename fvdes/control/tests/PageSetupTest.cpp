// The page setup dialog: its checks (a negative margin refused), the printer's paper matched,
// landscape rotating the margins, one undo step for what changed and none for nothing, letters
// refused by the numeric edits, the custom paper alone without a paper list, and the ways to the
// dialog in the hosted designer.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/control/SurfaceStrings.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fvdestest {
namespace {

using namespace fvdes;

TEST(PageSetup, Checks) {
    struct Case {
        const char* what;
        double width, height, top, bottom, left, right;
        UINT refusal;
    };
    const Case cases[] = {
        {"A4 with margins", 21, 29.7, 1, 2, 3, 4, 0},
        {"width under 0.5", 0.4, 29.7, 0, 0, 0, 0, IDS_FVD_PAPER_TOO_SMALL},
        {"height under 0.5", 21, 0.49, 0, 0, 0, 0, IDS_FVD_PAPER_TOO_SMALL},
        {"left and right as wide as the page", 21, 29.7, 1, 1, 10, 11, IDS_FVD_MARGINS_TOO_LARGE},
        {"top and bottom as high as the page", 21, 29.7, 20, 9.7, 1, 1, IDS_FVD_MARGINS_TOO_LARGE},
        {"a negative margin", 21, 29.7, 1, 1, -1, 1, IDS_FVD_MARGINS_TOO_LARGE},
        {"zero margins", 21, 29.7, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPageSetup(c.width, c.height, c.top, c.bottom, c.left, c.right), c.refusal)
            << c.what;
}

TEST(PageSetup, PaperMatchedWithinAMillimetre) {
    const std::vector<FVPaperEntry> papers = {{"Letter", 215900, 279400, 1},
                                              {"A4", 210000, 297000, 9}};
    EXPECT_EQ(ToTenThousandthsCm(21.0, fvmuCm), 210000);
    EXPECT_EQ(MatchPaper(papers, ToTenThousandthsCm(21.0, fvmuCm), ToTenThousandthsCm(29.7, fvmuCm)),
              1);
    EXPECT_EQ(MatchPaper(papers, 210999, 297000), 1);
    EXPECT_EQ(MatchPaper(papers, 211000, 297000), -1);
    EXPECT_EQ(MatchPaper({}, 210000, 297000), -1);
    EXPECT_NEAR(FromTenThousandthsCm(254000, fvmuInch), 10.0, 1e-9);
}

class PageSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(""));
        FVPageSetup setup;
        setup.paperName = "A4";
        setup.paperSize = 9;
        setup.width = 21.0;
        setup.length = 29.7;
        setup.top = 1;
        setup.bottom = 2;
        setup.left = 3;
        setup.right = 4;
        fixture.Root().StorePageSetup(setup);
        fixture.Core().UndoHistory().Clear();
    }
    HWND Dialog() { return GetActiveWindow(); }
    double Value(int id) {
        char text[64] = {};
        GetDlgItemText(Dialog(), id, text, sizeof text);
        return std::atof(text);
    }
    std::string ComboText() {
        char text[64] = {};
        GetDlgItemText(Dialog(), IDC_PAGE_PAPER, text, sizeof text);
        return text;
    }
    INT_PTR Run(std::vector<FVPaperEntry> papers, std::vector<std::function<void()>> steps) {
        for (auto& step : steps)
            driver.WhenStalled(step);
        CFVPageSetupDialog dialog(fixture.Root(), std::move(papers));
        const INT_PTR result = dialog.DoModal();
        changed = dialog.IsChanged();
        return result;
    }

    ui::TestDriver driver;
    DesignerFixture fixture;
    bool changed = false;
    const std::vector<FVPaperEntry> papers = {{"Letter", 215900, 279400, 1},
                                              {"A4", 210000, 297000, 9}};
};

TEST_F(PageSetupDialogTest, LandscapeRotatesTheMarginsAndIsOneUndoStep) {
    std::string paper;
    bool readOnly = false;
    double shown[6] = {};
    const INT_PTR result = Run(
        papers,
        {[&] {
             paper = ComboText();
             readOnly = (GetWindowLong(GetDlgItem(Dialog(), IDC_PAGE_WIDTH), GWL_STYLE) &
                         ES_READONLY) != 0;
             SendDlgItemMessage(Dialog(), IDC_PAGE_LANDSCAPE, BM_CLICK, 0, 0);
         },
         [&] {
             int i = 0;
             for (int id : {IDC_PAGE_WIDTH, IDC_PAGE_HEIGHT, IDC_PAGE_TOP, IDC_PAGE_BOTTOM,
                            IDC_PAGE_LEFT, IDC_PAGE_RIGHT})
                 shown[i++] = Value(id);
             SendDlgItemMessage(Dialog(), IDOK, BM_CLICK, 0, 0);
         }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(paper, "A4");
    EXPECT_TRUE(readOnly);
    // Width and height exchanged; top 3, bottom 4, left 2, right 1.
    const double expected[6] = {29.7, 21.0, 3, 4, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(shown[i], expected[i], 1e-9) << i;
    CFVReportDesign& root = fixture.Root();
    EXPECT_EQ(root.DesignPaperOrientation(), 2);
    EXPECT_NEAR(root.DesignPaperWidth().Units(), 21.0, 1e-9);
    EXPECT_NEAR(root.DesignPaperLength().Units(), 29.7, 1e-9);
    EXPECT_EQ(root.DesignTopMargin().Units(), 3);
    EXPECT_EQ(root.DesignRightMargin().Units(), 1);
    EXPECT_EQ(root.DesignPaperSize(), 9);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 1);
    // Undo rebuilds the model: the report design is a new object.
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(fixture.Root().DesignPaperOrientation(), 1);
    EXPECT_EQ(fixture.Root().DesignTopMargin().Units(), 1);
}

TEST_F(PageSetupDialogTest, OkWithoutChangesChangesNothing) {
    EXPECT_EQ(Run(papers, {[&] { SendDlgItemMessage(Dialog(), IDOK, BM_CLICK, 0, 0); }}), IDOK);
    EXPECT_FALSE(changed);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
}

// A negative margin is refused with message 144 and the dialog stays open; letters typed into a
// margin edit have no effect.
TEST_F(PageSetupDialogTest, NegativeMarginRefused) {
    std::string afterLetters;
    const INT_PTR result = Run(
        papers, {[&] {
                     SetFocus(GetDlgItem(Dialog(), IDC_PAGE_LEFT));
                     SendDlgItemMessage(Dialog(), IDC_PAGE_LEFT, EM_SETSEL, 0, -1);
                     driver.Type("x-1y");
                 },
                 [&] {
                     char text[32] = {};
                     GetDlgItemText(Dialog(), IDC_PAGE_LEFT, text, sizeof text);
                     afterLetters = text;
                     SendDlgItemMessage(Dialog(), IDOK, BM_CLICK, 0, 0);
                 },
                 [&] { SendDlgItemMessage(Dialog(), IDCANCEL, BM_CLICK, 0, 0); }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(afterLetters, "-1");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "纸张边距值太大，数据不能提交。");
    EXPECT_EQ(fixture.Root().DesignLeftMargin().Units(), 3);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
}

TEST_F(PageSetupDialogTest, WithoutPapersOnlyTheCustomSize) {
    int count = 0;
    std::string paper;
    bool readOnly = true;
    Run({}, {[&] {
            count = static_cast<int>(SendDlgItemMessage(Dialog(), IDC_PAGE_PAPER, CB_GETCOUNT, 0, 0));
            paper = ComboText();
            readOnly = (GetWindowLong(GetDlgItem(Dialog(), IDC_PAGE_WIDTH), GWL_STYLE) &
                        ES_READONLY) != 0;
            SetDlgItemText(Dialog(), IDC_PAGE_WIDTH, "0.4");
            SendDlgItemMessage(Dialog(), IDOK, BM_CLICK, 0, 0);
        },
        [&] { SendDlgItemMessage(Dialog(), IDCANCEL, BM_CLICK, 0, 0); }});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(paper, "自定义");
    EXPECT_FALSE(readOnly);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "自定义纸张尺寸太小，数据不能提交。");
}

// The report's "页面设置" row and the report's context menu both open the dialog in the hosted
// designer; a changed orientation is one undo step.
TEST(PageSetupHosted, TheReportsRowAndContextMenuOpenTheDialog) {
    struct Case {
        const char* what;
        // Opens the dialog, which the step given answers.
        std::function<void(HostedDesigner&, std::function<void()>)> open;
    };
    // The report selected with the ruler's corner box.
    const POINT corner{12, 12};
    const Case cases[] = {
        {"the Inspector's row",
         [&](HostedDesigner& host, std::function<void()> answer) {
             host.driver.Click(host.Panel().TopRuler().m_hWnd, corner);
             CFVPropertyGrid& grid = host.Designer().Inspector()->Grid();
             int row = -1;
             for (size_t i = 0; i < grid.Rows().size(); ++i)
                 if (grid.Rows()[i].item && grid.Rows()[i].item->Key() == "PaperSetting")
                     row = static_cast<int>(i);
             ASSERT_GE(row, 0);
             host.driver.Click(grid.m_hWnd, POINT{24, grid.RowHeight() / 2});
             while (grid.CurrentRow() < row)
                 host.driver.Press(VK_DOWN);
             host.driver.Advance(1000);
             const int y = (row - grid.ScrollPosition()) * grid.RowHeight() + grid.RowHeight() / 2;
             host.driver.Click(grid.m_hWnd, POINT{grid.SplitX() + 12, y});
             HWND editor = grid.EditorWindow();
             ASSERT_NE(editor, nullptr);
             RECT client{};
             GetClientRect(editor, &client);
             host.driver.WhenStalled(answer);
             host.driver.Click(editor, POINT{client.right - 8, client.bottom / 2});
         }},
        {"the context menu",
         [&](HostedDesigner& host, std::function<void()> answer) {
             host.driver.Click(host.Panel().TopRuler().m_hWnd, corner);
             host.driver.WhenStalled([&host, answer] {
                 ASSERT_NE(ui::ShownMenuWindow(), nullptr);
                 host.driver.Type("e");
                 host.driver.WhenStalled(answer);
             });
             host.driver.Click(host.Panel().TopRuler().m_hWnd, corner, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostedDesigner host(ShippedForm("summary.rpt"));
        ASSERT_EQ(host.Root().DesignPaperOrientation(), 2);
        std::string caption;
        c.open(host, [&] {
            HWND dialog = GetActiveWindow();
            caption = ui::GetWindowText(dialog).str();
            SendDlgItemMessage(dialog, IDC_PAGE_PORTRAIT, BM_CLICK, 0, 0);
            SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
        });
        EXPECT_EQ(host.driver.PendingSteps(), 0u);
        EXPECT_EQ(caption, "页面设置 - FolvoReport");
        EXPECT_EQ(host.Root().DesignPaperOrientation(), 1);
        EXPECT_TRUE(host.Designer().IsDirty());
        EXPECT_EQ(host.Core().UndoHistory().Count(), 1);
        host.Core().UndoHistory().Undo();
        EXPECT_EQ(host.Root().DesignPaperOrientation(), 2);
    }
}

} // namespace
} // namespace fvdestest
