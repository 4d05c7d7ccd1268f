// The design surface on a scaled desktop (150 % and 200 %, 144 and 192 dots per inch): it is drawn
// larger, its pixels per unit following the screen, while the template it saves is the one the
// same work saves on a 96-dot screen: a template opened and saved, and boxes, bands and columns
// dragged through the mouse by the same distances on paper.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/SectionDesigns.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace fvdestest {
namespace {

using namespace fvdes;

constexpr int kScaledDpis[] = {144, 192};

// A length of a 96-dot screen on a screen of dpi dots per inch (the distances used are even).
int At(int dpi, int pixels) {
    return pixels * dpi / 96;
}

RECT InWindow(const CFVControlDesign& box, const RECT& rect) {
    return box.Container()->OffsetToWindow(rect);
}

POINT Middle(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A press, a move in steps past the drag threshold and a release, as a person drags.
void DragBy(HostedDesigner& host, HWND window, POINT from, int dx, int dy) {
    host.driver.Advance(1000); // no double click with a click before
    host.driver.MouseDown(window, from);
    for (int step = 1; step <= 4; ++step)
        host.driver.MouseMove(window, POINT{from.x + dx * step / 4, from.y + dy * step / 4});
    host.driver.MouseUp(window, POINT{from.x + dx, from.y + dy});
    host.driver.Pump();
}

// What is shown and saved of one form at one scale.
struct Designed {
    std::string text;   // the template saved
    int boxWidth = 0;   // box A's width on the surface
    int bandHeight = 0; // the header's height on the surface
};

TEST(ScaledSurface, AShippedFormOpenedAndSavedIsTheSameOnEveryScreen) {
    for (const std::string& file : ShippedFormFiles()) {
        SCOPED_TRACE(file);
        std::string atReference;
        for (int dpi : {96, 144, 192}) {
            SCOPED_TRACE(dpi);
            HostedDesigner host(ShippedForm(file.c_str()), SIZE{At(dpi, 900), At(dpi, 600)}, {},
                                dpi);
            EXPECT_EQ(host.Root().ScreenDpiY(), dpi);
            const std::string text = DesignText(host.Root());
            if (dpi == 96)
                atReference = text;
            else
                EXPECT_EQ(FirstDifferentLine(text, atReference), "");
        }
    }
}

// Box A dragged and sized, the header's height dragged, a box inserted with a click and the
// first column widened on the column ruler: with and without the grid, the same distances on
// paper save the same template at 96, 144 and 192 dots per inch.
TEST(ScaledSurface, WhatTheMouseDoesIsSavedTheSameOnEveryScreen) {
    const std::string box = ControlText("StaticBox", "Name='A'\nLeft=1.23\nTop=0.71\nWidth=3.1\n"
                                                     "Height=0.66\nText='甲'\n");
    for (const char* grid : {"T", "F"}) {
        SCOPED_TRACE(std::string("AlignToGrid=") + grid);
        const std::string text =
            ReportText(GridText({"F"}, {"C1", "C2"}) + "Items Section\n" +
                           SectionText("ReportHeader", "Height=3.3\n", box) + "End\n",
                       std::string("AlignToGrid=") + grid + "\n");
        std::map<int, Designed> designed;
        for (int dpi : {96, 144, 192}) {
            SCOPED_TRACE(dpi);
            HostedDesigner host(ReportFromTemplate(text), SIZE{At(dpi, 900), At(dpi, 600)}, {},
                                dpi);
            CFVReportHeaderDesign& header = *host.Root().ReportHeaders()[0];
            CFVControlDesign& a = *header.Controls().GetControl(0);
            HWND band = header.Window();
            ASSERT_NE(band, nullptr);
            designed[dpi].boxWidth = a.GetRect().right - a.GetRect().left;

            // Selected with a click, then dragged by its middle.
            host.driver.Click(band, Middle(InWindow(a, a.GetRect())));
            DragBy(host, band, Middle(InWindow(a, a.GetRect())), At(dpi, 62), At(dpi, 24));
            // Sized by its bottom right handle.
            DragBy(host, band, Middle(InWindow(a, a.HandleRect(7))), At(dpi, 18), At(dpi, 10));
            // The band made taller by its sizer.
            const RECT canvasRect = header.GetCanvasRect();
            DragBy(host, host.Canvas().m_hWnd, POINT{At(dpi, 40), canvasRect.bottom + 1}, 0,
                   At(dpi, 30));
            designed[dpi].bandHeight = header.Height().Pixels();
            // A box inserted with a click: its size is the default one.
            host.Core().PrepareInsertControl(fvctStaticBox);
            host.driver.Advance(1000);
            host.driver.Click(header.Window(), POINT{At(dpi, 300), At(dpi, 40)});
            ASSERT_EQ(header.Controls().GetControlCount(), 2);
            // The first column widened by its edge on the column ruler, pressed where the column
            // ends on paper.
            CFVDetailGridDesign& detail = *host.Root().DetailGrid();
            const int edge = detail.ContentRow().GetContainer(0)->Rect().left +
                             detail.Columns()[0]->Width().Pixels();
            DragBy(host, detail.RulerWindow(), POINT{edge, At(dpi, 12)}, At(dpi, 22), 0);
            designed[dpi].text = DesignText(host.Root());
        }
        // The gestures changed the design, the surface is drawn at the scale, and the template
        // saved is the same.
        EXPECT_NE(FirstDifferentLine(designed[96].text, TemplateOf(ReportFromTemplate(text))),
                  "");
        for (int dpi : kScaledDpis) {
            SCOPED_TRACE(dpi);
            EXPECT_NEAR(designed[dpi].boxWidth, At(dpi, designed[96].boxWidth), 1);
            EXPECT_NEAR(designed[dpi].bandHeight, At(dpi, designed[96].bandHeight), 1);
            EXPECT_EQ(FirstDifferentLine(designed[dpi].text, designed[96].text), "");
        }
    }
}

} // namespace
} // namespace fvdestest
