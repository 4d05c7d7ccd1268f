// Band heights changed as a person changes them, in the Inspector and by dragging a band's lower
// edge, then undone and redone from the band's context menu: on every shipped form the design
// comes back to the very text it had, the new height comes back on redo, and the Inspector shows
// the height of each step; a dragged edge stops at the lowest box and at a page footer's margin.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace fvdestest {
namespace bandheightundo {

using namespace fvdes;

TEST(BandHeightUndo, TypedHeightUndoneGivesBackTheStoredOneOnEveryShippedForm) {
    for (const std::string& file : ShippedFormFiles()) {
        SCOPED_TRACE(file);
        HostedDesigner host(ShippedForm(file.c_str()));
        CFVPageFooterDesign* footer = host.Root().PageFooter();
        ASSERT_NE(footer, nullptr);
        const std::string before = DesignText(host.Root());
        host.ClickStrip(*footer);
        ASSERT_TRUE(footer->IsSelected());
        const std::string stored = host.InspectorRowText("Height");
        host.TypeIntoInspectorRow("Height", "1.2");
        ASSERT_EQ(footer->Height().Units(), 1.2);
        const std::string changed = DesignText(host.Root());
        // The band's title clicked: the edit is over, the band stays selected.
        host.ClickStrip(*footer);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            host.ChooseFromBandMenu(footer->Window(), "u");
            EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), before), "") << "undone";
            EXPECT_EQ(host.InspectorRowText("Height"), stored);
            host.ChooseFromBandMenu(footer->Window(), "r");
            EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), changed), "") << "redone";
            EXPECT_EQ(host.InspectorRowText("Height"), "1.20");
        }
        EXPECT_TRUE(host.driver.MessageBoxes().empty()) << host.driver.MessageBoxes().front().text;
    }
}

TEST(BandHeightUndo, DraggedHeightsUndoneGiveBackTheStoredOneOnEveryShippedForm) {
    for (const std::string& file : ShippedFormFiles()) {
        SCOPED_TRACE(file);
        HostedDesigner host(ShippedForm(file.c_str()));
        ASSERT_FALSE(host.Root().ReportHeaders().empty());
        CFVReportHeaderDesign& header = *host.Root().ReportHeaders().front();
        const std::string before = DesignText(host.Root());
        HWND canvas = host.Canvas().m_hWnd;
        for (int drop : {23, 31}) {
            // The lower edge taken just below the band and dropped further down.
            const int bottom = header.GetCanvasRect().bottom;
            host.driver.Advance(1000);
            host.driver.MouseDown(canvas, POINT{40, bottom + 1});
            host.driver.MouseMove(canvas, POINT{40, bottom + drop / 2});
            host.driver.MouseMove(canvas, POINT{40, bottom + drop});
            host.driver.MouseUp(canvas, POINT{40, bottom + drop});
        }
        const std::string dragged = DesignText(host.Root());
        ASSERT_NE(dragged, before);
        ASSERT_EQ(host.Core().UndoHistory().Count(), 2);
        host.ChooseFromBandMenu(header.Window(), "u");
        host.ChooseFromBandMenu(header.Window(), "u");
        EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), before), "") << "undone";
        host.ChooseFromBandMenu(header.Window(), "r");
        host.ChooseFromBandMenu(header.Window(), "r");
        EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), dragged), "") << "redone";
        EXPECT_TRUE(host.driver.MessageBoxes().empty()) << host.driver.MessageBoxes().front().text;
    }
}

// A band's lower edge dragged above its lowest box stops where the box ends, the line shown
// there while dragging, and the band takes that height in the report's unit, so the box ends on
// its edge; dragged below a page footer's margin it stops at the margin. Undo and redo give back
// each height; a band already as short as its boxes allow is left without an undo step.
TEST(BandHeightUndo, DraggedEdgeStopsAtTheLowestBoxAndAtTheMargin) {
    HostedDesigner host(ShippedForm("summary.rpt"), SIZE{1600, 600});
    CFVReportHeaderDesign& header = *host.Root().ReportHeaders().front();
    CFVPageFooterDesign& footer = *host.Root().PageFooter();
    struct Case {
        const char* what;
        CFVBandDesign& band;
        int drop;        // from the edge, in pixels
        double height;   // in cm afterwards
        int undoSteps;   // the drag leaves
    };
    // The header's lowest boxes end 1.7 cm down, the footer's 0.7 cm; the bottom margin is 1.5.
    const Case cases[] = {
        {"the header dragged up to its strip", header, -200, 1.7, 1},
        {"the header dragged up again", header, -200, 1.7, 0},
        {"the footer dragged up to its strip", footer, -200, 0.7, 1},
        {"the footer dragged far down", footer, 300, 1.5, 1},
    };
    HWND canvas = host.Canvas().m_hWnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = DesignText(host.Root());
        const int undoBefore = host.Core().UndoHistory().Count();
        const int bottom = c.band.GetCanvasRect().bottom;
        host.driver.Advance(1000);
        host.driver.MouseDown(canvas, POINT{40, bottom + 1});
        host.driver.MouseMove(canvas, POINT{40, bottom + c.drop / 2});
        host.driver.MouseMove(canvas, POINT{40, bottom + c.drop});
        if (c.drop < 0) {
            // Where the lowest box ends on the surface.
            LONG lowest = 0;
            for (const auto& box : c.band.GetContainer(0)->Controls())
                lowest = std::max(lowest, box->GetRect().bottom);
            EXPECT_EQ(host.Canvas().BandSizing().LinePosition(),
                      c.band.GetStripRect().bottom + lowest);
        }
        host.driver.MouseUp(canvas, POINT{40, bottom + c.drop});
        EXPECT_NEAR(c.band.Height().Units(), c.height, 1e-9);
        for (int i = 0; i < c.band.GetContainerCount(); ++i)
            for (const auto& box : c.band.GetContainer(i)->Controls())
                EXPECT_LE(box->Top().Units() + box->Height().Units(), c.height + 1e-9)
                    << box->GetName();
        ASSERT_EQ(host.Core().UndoHistory().Count() - undoBefore, c.undoSteps);
        if (c.undoSteps == 0)
            continue;
        const std::string dragged = DesignText(host.Root());
        host.ChooseFromBandMenu(c.band.Window(), "u");
        EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), before), "") << "undone";
        host.ChooseFromBandMenu(c.band.Window(), "r");
        EXPECT_EQ(FirstDifferentLine(DesignText(host.Root()), dragged), "") << "redone";
    }
    EXPECT_TRUE(host.driver.MessageBoxes().empty()) << host.driver.MessageBoxes().front().text;
}

} // namespace bandheightundo
} // namespace fvdestest
