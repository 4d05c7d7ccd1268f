// Band heights changed as a person changes them, in the Inspector and by dragging a band's lower
// edge, then undone and redone from the band's context menu: on every shipped form the design
// comes back to the very text it had, the new height comes back on redo, and the Inspector shows
// the height of each step.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Input.h"

#include <gtest/gtest.h>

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

} // namespace bandheightundo
} // namespace fvdestest
