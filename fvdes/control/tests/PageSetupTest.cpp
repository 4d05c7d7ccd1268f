// The page setup dialog: its checks (a negative margin refused), the printer's paper matched,
// landscape rotating the margins, one undo step for what changed and none for nothing, letters
// refused by the numeric edits, the custom paper alone without a paper list, the ways to the
// dialog in the hosted designer, undo and redo giving back each shipped form exactly, the boxes
// within the margins staying within them, and a setup that would leave part of the design off the
// page refused naming it.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/control/SurfaceStrings.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // The length stored documents hold, not a neighbour of it.
    EXPECT_EQ(FromTenThousandthsCm(297000, fvmuCm), 29.7);
}

// What fits the page now must fit the page a setup describes, else the setup is refused naming
// each band and box that would leave it: a page header or footer taller than its new margin, a
// band taller than the new height inside the margins, a box that would end past the new width
// as it is anchored. Boxes that follow the paper, and what a template left past the page
// already, hold nothing.
TEST(PageSetup, WhatWouldLeaveThePageIsNamed) {
    const auto box = [](const char* name, const std::string& keys) {
        return ControlText("StaticBox", std::string("Name='") + name + "'\nTop=0.5\nHeight=1\n" +
                                            keys);
    };
    // A4 portrait, 14 cm across and 25.7 cm down print.
    const FVPageSetup page = A4Setup(2, 2, 3, 4);
    DesignerFixture fixture;
    fixture.Attach(ReportText(
        "Items Section\n" + SectionText("PageHeader", "Height=1.5\n") +
        SectionText("PageFooter", "Height=1\n") +
        SectionText("ReportHeader", "Name='Head'\nHeight=3\n",
                    box("Left", "Left=10\nWidth=3\n") +
                        box("Right", "Anchor=[Top|Right]\nLeft=11\nWidth=3\n") +
                        box("Both", "Anchor=[Left|Top|Right]\nLeft=1\nWidth=12\n") +
                        box("Centred", "Center=Horizontal\nLeft=5\nWidth=4\n") +
                        box("Beyond", "Left=13\nWidth=3\n")) +
        "End\n",
        "Object Printer\nName='A4'\nLeftMargin=3\nRightMargin=4\nTopMargin=2\nBottomMargin=2\n"
        "End\n"));
    ASSERT_EQ(fixture.Root().PrintableWidthUnits(), 14);
    const std::string head = "新的纸张和页边距放不下下列内容，数据不能提交：\n";
    const std::string tail = "\n请先移动或缩小它们，或另选纸张、方向和页边距。";
    struct Case {
        const char* what;
        std::function<void(FVPageSetup&)> change;
        std::string misfits; // "" when the setup is taken
    };
    const Case cases[] = {
        {"the same page", [](FVPageSetup&) {}, ""},
        {"turned, every box following the paper or within it",
         [](FVPageSetup& p) { p.orientation = 2; }, ""},
        {"a left margin past the box anchored to the left",
         [](FVPageSetup& p) { p.left = 4.5; },
         "报表头“Head”中的部件框“Left”需要 13 厘米的打印宽度，新的打印宽度只有 12.5 厘米。"},
        {"a narrow paper",
         [](FVPageSetup& p) { p.width = 9.5; },
         "报表头“Head”中的部件框“Left”需要 13 厘米的打印宽度，新的打印宽度只有 2.5 厘米；\n"
         "报表头“Head”中的部件框“Right”需要 3 厘米的打印宽度，新的打印宽度只有 2.5 厘米；\n"
         "报表头“Head”中的部件框“Centred”需要 4 厘米的打印宽度，新的打印宽度只有 2.5 厘米。"},
        {"margins below the page header and footer",
         [](FVPageSetup& p) { p.top = 1; p.bottom = 0.5; },
         "页眉高 1.5 厘米，新的上页边距只有 1 厘米；\n页脚高 1 厘米，新的下页边距只有 0.5 厘米。"},
        {"a short paper", [](FVPageSetup& p) { p.length = 6.5; },
         "报表头“Head”高 3 厘米，新的打印高度只有 2.5 厘米。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FVPageSetup setup = page;
        c.change(setup);
        const std::string text = PageSetupMisfits(fixture.Root(), setup).str();
        EXPECT_EQ(text, c.misfits.empty() ? "" : head + c.misfits + tail);
    }
}

class PageSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(""));
        fixture.Root().StorePageSetup(A4Setup(1, 2, 3, 4));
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

// The ways to the dialog in the hosted designer, as a person takes them; the step given answers
// the dialog.
using DialogOpener = std::function<void(HostedDesigner&, std::function<void()>)>;

// The report selected with the ruler's corner box.
constexpr POINT kRulerCorner{12, 12};

void OpenFromInspectorRow(HostedDesigner& host, std::function<void()> answer) {
    host.driver.Click(host.Panel().TopRuler().m_hWnd, kRulerCorner);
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
}

void OpenFromContextMenu(HostedDesigner& host, std::function<void()> answer) {
    host.driver.Click(host.Panel().TopRuler().m_hWnd, kRulerCorner);
    host.driver.WhenStalled([&host, answer] {
        ASSERT_NE(ui::ShownMenuWindow(), nullptr);
        host.driver.Type("e");
        host.driver.WhenStalled(answer);
    });
    host.driver.Click(host.Panel().TopRuler().m_hWnd, kRulerCorner, 1);
}

// The report's "页面设置" row and the report's context menu both open the dialog in the hosted
// designer; a changed orientation is one undo step.
TEST(PageSetupHosted, TheReportsRowAndContextMenuOpenTheDialog) {
    const std::pair<const char*, DialogOpener> ways[] = {
        {"the Inspector's row", OpenFromInspectorRow},
        {"the context menu", OpenFromContextMenu},
    };
    for (const auto& [what, open] : ways) {
        SCOPED_TRACE(what);
        HostedDesigner host(ShippedForm("summary.rpt"));
        ASSERT_EQ(host.Root().DesignPaperOrientation(), 2);
        std::string caption;
        open(host, [&] {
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

// The band a person clicks before undoing: the report header's, else the first band shown.
HWND BandWindow(CFVReportDesign& root) {
    if (!root.ReportHeaders().empty() && root.ReportHeaders().front()->Window())
        return root.ReportHeaders().front()->Window();
    for (CFVPanelElement* panel : root.Panels())
        if (panel->Window())
            return panel->Window();
    return nullptr;
}

// The band clicked, then its context menu's undo ("u") or redo ("r") chosen.
void ChooseFromBandMenu(HostedDesigner& host, const char* key) {
    host.ChooseFromBandMenu(BandWindow(host.Root()), key);
}

// A page setup changes the paper, so the bands are laid out again and every box anchored to both
// sides takes the new width. One undo gives back the design as it was before the dialog, box for
// box, and one redo the design the dialog made; undo and redo repeat. On every shipped form, for
// the orientation turned from the Inspector's row and for a margin typed after the context menu.
TEST(PageSetupHosted, UndoAndRedoGiveBackEveryShippedFormExactly) {
    struct Case {
        const char* what;
        DialogOpener open;
        std::function<void(ui::TestDriver&, HWND dialog)> change;
    };
    const Case cases[] = {
        {"the orientation turned", OpenFromInspectorRow,
         [](ui::TestDriver& driver, HWND dialog) {
             const bool portrait = IsDlgButtonChecked(dialog, IDC_PAGE_PORTRAIT) == BST_CHECKED;
             driver.Click(GetDlgItem(dialog, portrait ? IDC_PAGE_LANDSCAPE : IDC_PAGE_PORTRAIT));
         }},
        {"the left margin widened", OpenFromContextMenu,
         [](ui::TestDriver& driver, HWND dialog) {
             const double left = std::atof(DialogItemText(dialog, IDC_PAGE_LEFT).c_str());
             TypeOver(driver, GetDlgItem(dialog, IDC_PAGE_LEFT), std::to_string(left + 1.5));
         }},
    };
    for (const std::string& file : ShippedFormFiles()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(file + ", " + c.what);
            HostedDesigner host(ShippedForm(file.c_str()));
            const std::string before = DesignText(host.Root());
            c.open(host, [&] {
                HWND dialog = GetActiveWindow();
                c.change(host.driver, dialog);
                host.driver.Click(GetDlgItem(dialog, IDOK));
            });
            ASSERT_EQ(host.driver.PendingSteps(), 0u);
            const std::string changed = DesignText(host.Root());
            ASSERT_NE(changed, before);
            for (int round = 0; round < 2; ++round) {
                ChooseFromBandMenu(host, "u");
                EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), before), "") << "undone";
                ChooseFromBandMenu(host, "r");
                EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), changed), "") << "redone";
            }
            EXPECT_TRUE(host.driver.MessageBoxes().empty())
                << host.driver.MessageBoxes().front().text;
        }
    }
}

// A setup that would leave part of the design off the page is refused with a warning naming
// it, the dialog staying open with what was typed; Cancel then leaves the design as it was.
TEST(PageSetupHosted, ASetupThatLeavesPartsOffThePageIsRefused) {
    struct Case {
        const char* what;
        std::function<void(ui::TestDriver&, HWND dialog)> change;
        int edit; // the edit typed into, which keeps its text
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"a bottom margin below the page footer",
         [](ui::TestDriver& driver, HWND dialog) {
             TypeOver(driver, GetDlgItem(dialog, IDC_PAGE_BOTTOM), "0.5");
         },
         IDC_PAGE_BOTTOM, "0.5",
         "新的纸张和页边距放不下下列内容，数据不能提交：\n页脚高 0.8 厘米，新的下页边距只有 0.5 "
         "厘米。\n请先移动或缩小它们，或另选纸张、方向和页边距。"},
        {"turned, with a wide left margin",
         [](ui::TestDriver& driver, HWND dialog) {
             driver.Click(GetDlgItem(dialog, IDC_PAGE_PORTRAIT));
             TypeOver(driver, GetDlgItem(dialog, IDC_PAGE_LEFT), "12");
         },
         IDC_PAGE_LEFT, "12",
         "新的纸张和页边距放不下下列内容，数据不能提交：\n"
         "报表头“表头”中的部件框“工程名称”需要 8.01 厘米的打印宽度，新的打印宽度只有 7.5 厘米；\n"
         "报表头“表头”中的部件框“单位”需要 8.01 厘米的打印宽度，新的打印宽度只有 7.5 厘米；\n"
         "报表尾“表尾”中的部件框“合计大写”需要 8.01 厘米的打印宽度，新的打印宽度只有 7.5 厘米；\n"
         "报表尾“表尾”中的部件框“合计小写”需要 8.01 厘米的打印宽度，新的打印宽度只有 7.5 厘米。\n"
         "请先移动或缩小它们，或另选纸张、方向和页边距。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostedDesigner host(ShippedForm("summary.rpt"));
        const std::string before = DesignText(host.Root());
        std::string typed;
        bool open = false;
        OpenFromContextMenu(host, [&] {
            HWND dialog = GetActiveWindow();
            c.change(host.driver, dialog);
            host.driver.WhenStalled([&, dialog] {
                open = IsWindow(dialog) != FALSE;
                typed = DialogItemText(dialog, c.edit);
                host.driver.Click(GetDlgItem(dialog, IDCANCEL));
            });
            host.driver.Click(GetDlgItem(dialog, IDOK));
        });
        EXPECT_EQ(host.driver.PendingSteps(), 0u);
        ASSERT_EQ(host.driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(host.driver.MessageBoxes()[0].text, c.message);
        EXPECT_EQ(host.driver.MessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_TRUE(open);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), before), "");
        EXPECT_EQ(host.Core().UndoHistory().Count(), 0);
        EXPECT_FALSE(host.Designer().IsDirty());
    }
}

// Each box of the sections with the right edge of its box in the report's unit.
std::vector<std::pair<std::string, double>> BoxRightEdges(CFVReportDesign& root) {
    std::vector<std::pair<std::string, double>> edges;
    for (CFVPanelElement* panel : root.Panels()) {
        auto* section = dynamic_cast<CFVSectionDesign*>(panel);
        if (!section)
            continue;
        for (const auto& box : section->Controls().Controls())
            edges.emplace_back(box->GetName().str(), box->Left().Units() + box->Width().Units());
    }
    return edges;
}

// Sums of lengths in doubles differ from the lengths a template writes by far less than this.
constexpr double kLengthRounding = 1e-9;

double PrintableWidth(const CFVReportDesign& root) {
    const double paper = root.DesignPaperOrientation() == 1 ? root.DesignPaperWidth().Units()
                                                            : root.DesignPaperLength().Units();
    return paper - root.DesignLeftMargin().Units() - root.DesignRightMargin().Units();
}

// A new paper lays the bands out again and the boxes anchored to their band's right edge follow
// it in the report's unit: every box within the margins before is within them after, on every
// shipped form turned to the other orientation with a left margin of 3, and with a left margin
// widened by less than a pixel.
TEST(PageSetupHosted, BoxesWithinTheMarginsStayWithinThem) {
    struct Case {
        const char* what;
        std::function<void(ui::TestDriver&, HWND dialog)> change;
    };
    const Case cases[] = {
        {"turned, left margin 3",
         [](ui::TestDriver& driver, HWND dialog) {
             const bool portrait = IsDlgButtonChecked(dialog, IDC_PAGE_PORTRAIT) == BST_CHECKED;
             driver.Click(GetDlgItem(dialog, portrait ? IDC_PAGE_LANDSCAPE : IDC_PAGE_PORTRAIT));
             TypeOver(driver, GetDlgItem(dialog, IDC_PAGE_LEFT), "3");
         }},
        {"left margin a tenth of a millimetre wider",
         [](ui::TestDriver& driver, HWND dialog) {
             const double left = std::atof(DialogItemText(dialog, IDC_PAGE_LEFT).c_str());
             TypeOver(driver, GetDlgItem(dialog, IDC_PAGE_LEFT), std::to_string(left + 0.01));
         }},
    };
    for (const std::string& file : ShippedFormFiles()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(file + ", " + c.what);
            HostedDesigner host(ShippedForm(file.c_str()));
            const double before = PrintableWidth(host.Root());
            std::vector<std::string> within;
            for (const auto& [name, right] : BoxRightEdges(host.Root()))
                if (right <= before + kLengthRounding)
                    within.push_back(name);
            ASSERT_FALSE(within.empty());
            OpenFromContextMenu(host, [&] {
                HWND dialog = GetActiveWindow();
                c.change(host.driver, dialog);
                host.driver.Click(GetDlgItem(dialog, IDOK));
            });
            ASSERT_EQ(host.driver.PendingSteps(), 0u);
            const double after = PrintableWidth(host.Root());
            ASSERT_NE(after, before);
            for (const auto& [name, right] : BoxRightEdges(host.Root()))
                if (std::find(within.begin(), within.end(), name) != within.end()) {
                    EXPECT_LE(right, after + kLengthRounding) << name;
                }
        }
    }
}

} // namespace
} // namespace fvdestest
