// The rulers in a hosted designer: the vertical ruler's ticks per band in centimetres and inches,
// collapsed bands without ticks, the top ruler following horizontal scrolling, and the corner
// box selecting the report.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/Rulers.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Controls/ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fvdestest {
namespace {

using namespace fvdes;

TEST(Rulers, VerticalTicksPerBand) {
    HostedDesigner host(ReportFromTemplate(ReportText("")));
    CFVReportDesign& root = host.Root();
    CFVReportHeaderDesign* first = root.InsertReportHeader();
    CFVReportHeaderDesign* second = root.InsertReportHeader();
    CFVReportHeaderDesign* third = root.InsertReportHeader();
    for (CFVReportHeaderDesign* band : {first, second, third})
        band->SetHeightPixels(100);
    second->SetExpanded(false);
    struct Case {
        LONG unit;
        int ticksPerUnit;
    };
    for (const Case& c : {Case{fvmuCm, 5}, Case{fvmuInch, 10}}) {
        SCOPED_TRACE(c.unit);
        root.SetUnit(c.unit);
        host.Designer().RelayoutSurface();
        EXPECT_EQ(root.RulerTicksPerUnit(), c.ticksPerUnit);
        CFVVertRuler& ruler = host.Panel().VertRuler();
        ruler.Recalc();
        // The collapsed band has no ticks: its extent joins the raised box before the next band.
        ASSERT_EQ(ruler.Bands().size(), 2u);
        EXPECT_EQ(ruler.Bands()[0].band, first);
        EXPECT_EQ(ruler.Bands()[1].band, third);
        const CFVVertRuler::BandTicks& ticks = ruler.Bands()[0];
        EXPECT_EQ(ticks.bottom - ticks.top, 100);
        const double perUnit = root.VertPixelsPerUnit();
        EXPECT_EQ(ticks.endTick,
                  static_cast<int>(std::floor(100 / perUnit * c.ticksPerUnit)) + 1);
        for (int i = ticks.firstTick; i < ticks.endTick; ++i)
            EXPECT_EQ(ticks.offsets[static_cast<size_t>(i - 1)],
                      ticks.top + static_cast<int>(std::floor(
                                      static_cast<double>(i) / c.ticksPerUnit * perUnit + 0.5)));
        // The first band's window starts below its strip.
        EXPECT_EQ(ticks.top, CFVPanelElement::kStripHeight);
    }
}

TEST(Rulers, TopRulerFollowsHorizontalScrolling) {
    HostedDesigner host(ReportFromTemplate(ReportText("")), SIZE{500, 400});
    CFVReportDesign& root = host.Root();
    CFVRulerCorner& ruler = host.Panel().TopRuler();
    ruler.Recalc();
    const double left = root.DesignLeftMargin().Units();
    EXPECT_EQ(ruler.Scale().FirstTick(), static_cast<int>(left * 5) + 1);
    ASSERT_GT(host.Scroller().LargestPosition(SB_HORZ), 100);
    host.Scroller().ScrollBy(SB_HORZ, 100);
    const double start = left + 100 / root.HorzPixelsPerUnit();
    EXPECT_EQ(ruler.Scale().FirstTick(), static_cast<int>(start * 5) + 1);
}

TEST(Rulers, CornerBoxSelectsTheReport) {
    HostedDesigner host(ReportFromTemplate(ReportText("")));
    CFVReportHeaderDesign* header = host.Root().InsertReportHeader();
    CFVControlDesign* box = header->Controls().InsertControl(fvctStaticBox, true);
    box->Select(false);
    ASSERT_EQ(host.Core().Selection().Kind(), fvskControl);
    host.driver.Click(host.Panel().TopRuler().m_hWnd, POINT{30, 10});
    EXPECT_EQ(host.Core().Selection().Kind(), fvskControl);
    host.driver.Click(host.Panel().TopRuler().m_hWnd, POINT{12, 12});
    EXPECT_TRUE(host.Core().Selection().IsReportAlone());
    EXPECT_FALSE(box->IsSelected());
}

} // namespace
} // namespace fvdestest
