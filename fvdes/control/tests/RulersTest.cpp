// The rulers in a hosted designer: the vertical ruler's ticks per band in centimetres and inches,
// collapsed bands without ticks, the top ruler following horizontal scrolling, the corner box
// selecting the report, and the column ruler selecting and resizing the detail grid's columns.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/Rulers.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/PropertyItems.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/gdi/RecordingContext.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
            EXPECT_EQ(ticks.TickY(i),
                      ticks.top + static_cast<int>(std::floor(
                                      static_cast<double>(i) / c.ticksPerUnit * perUnit + 0.5)));
        // The first band's window starts below its strip.
        EXPECT_EQ(ticks.top, CFVPanelElement::kStripHeight);
    }
}

// The vertical ruler with its paint open to a recording context.
class RecordedVertRuler : public CFVVertRuler {
public:
    using CFVVertRuler::CFVVertRuler;
    using CFVVertRuler::OnPaint;
};

// A band as tall as the longest length (10 m, 5,000 ticks): a paint of a hundred rows draws the
// dozen or so ticks and the number of those rows, not the band's every tick.
TEST(Rulers, VerticalRulerDrawsOnlyThePaintedRowsOfALongBand) {
    HostedDesigner host(ReportFromTemplate(ReportText(
        "Items Section\n" + SectionText("ReportHeader", "Height=1e300\n") + "End\n")));
    host.Designer().RelayoutSurface();
    RecordedVertRuler ruler(host.Designer());
    ruler.Recalc();
    ASSERT_EQ(ruler.Bands().size(), 1u);
    const CFVVertRuler::BandTicks& band = ruler.Bands()[0];
    EXPECT_GE(band.endTick, 5000);
    HDC dc = gdi::CreateRecordingDC();
    PAINTSTRUCT paint{};
    paint.hdc = dc;
    const int top = band.top + 18890; // the 500th centimetre of the band is in the rows
    paint.rcPaint = RECT{0, top, CFVRuler::kSize, top + 100};
    ruler.OnPaint(paint);
    int ticks = 0;
    std::vector<std::string> numbers;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        if (record.Text())
            numbers.push_back(record.Text()->text);
        if (record.Shape() && record.Shape()->kind == gdi::ShapeRecord::Polyline)
            ++ticks;
    }
    DeleteDC(dc);
    EXPECT_GE(ticks, 8);
    EXPECT_LE(ticks, 30);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "500"), numbers.end());
    EXPECT_LE(numbers.size(), 6u);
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

// The detail grid's column ruler of a shipped form, and the grid's columns in content-row order.
class ColumnRulerTest : public ::testing::Test {
protected:
    ColumnRulerTest() : host(ShippedForm("budget.rpt")) {
        host.Root().PutAlignToGrid(FALSE, fvckContent);
        host.Core().UndoHistory().Clear();
    }
    CFVDetailGridDesign& Grid() { return *host.Root().DetailGrid(); }
    HWND Ruler() { return Grid().RulerWindow(); }
    CFVColumnContentCellDesign& Cell(int i) {
        return *static_cast<CFVColumnContentCellDesign*>(Grid().ContentRow().GetContainer(i));
    }
    CFVColumnDesign& ColumnOf(int i) { return *Cell(i).Column(); }
    // A point on the scale of the cell, or on its right edge.
    POINT ScalePoint(int i) { return POINT{(Cell(i).Rect().left + Cell(i).Rect().right) / 2, 12}; }
    POINT EdgePoint(int i) { return POINT{Cell(i).Rect().right, 12}; }
    bool ColumnAloneSelected(int i) {
        return host.Core().Selection().Elements() == FVElementList{&ColumnOf(i)};
    }

    HostedDesigner host;
};

TEST_F(ColumnRulerTest, AClickSelectsTheColumnAndAnEdgeDragResizesIt) {
    ASSERT_NE(Ruler(), nullptr);
    ASSERT_GE(Grid().ContentRow().GetContainerCount(), 3);
    host.driver.Click(Ruler(), ScalePoint(1));
    EXPECT_TRUE(ColumnAloneSelected(1));
    EXPECT_EQ(host.Core().Selection().Kind(), fvskColumns);
    host.driver.MouseMove(Ruler(), EdgePoint(0));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));

    struct Case {
        const char* what;
        int dx; // from the right edge
    };
    const int width = ColumnOf(0).Width().Pixels();
    const Case cases[] = {
        {"wider", 30},
        {"narrower", -10},
        {"left of the column's left edge: width 0", -width - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int left = Cell(0).Rect().left;
        const POINT from = EdgePoint(0);
        const POINT to{from.x + c.dx, 12};
        // Apart from the click before, so it is no double click.
        host.driver.Advance(1000);
        host.driver.MouseDown(Ruler(), from);
        host.driver.MouseMove(Ruler(), to);
        // The line stops at the column's left edge.
        ASSERT_EQ(host.OverlayCount(), 1u);
        EXPECT_EQ(ui::OverlayShapes(host.HostWindow())[0].rect.left,
                  host.CanvasPointIn(host.HostWindow(), POINT{std::max(to.x, left), 0}).x);
        host.driver.MouseUp(Ruler(), to);
        EXPECT_EQ(host.OverlayCount(), 0u);
        // The width runs from the cell's left edge to the line.
        EXPECT_EQ(ColumnOf(0).Width().Pixels(), std::max(0, to.x - left));
        // The next column moved along; the canvas has the focus; one undo step restores it.
        EXPECT_EQ(Cell(1).Rect().left, Cell(0).Rect().right + Grid().ShownColLineWidth());
        EXPECT_EQ(GetFocus(), host.Canvas().m_hWnd);
        EXPECT_TRUE(host.Designer().IsDirty());
        EXPECT_EQ(host.Core().UndoHistory().Count(), 1);
        host.Core().UndoHistory().Undo();
        EXPECT_EQ(ColumnOf(0).Width().Pixels(), width);
        host.Core().UndoHistory().Clear();
    }
}

TEST_F(ColumnRulerTest, LostCaptureEndsAResizeWithoutAChange) {
    const int width = ColumnOf(0).Width().Pixels();
    host.driver.MouseDown(Ruler(), EdgePoint(0));
    host.driver.MouseMove(Ruler(), POINT{EdgePoint(0).x + 25, 12});
    ASSERT_EQ(host.OverlayCount(), 1u);
    ReleaseCapture();
    EXPECT_EQ(host.OverlayCount(), 0u);
    host.driver.MouseUp(Ruler(), POINT{EdgePoint(0).x + 25, 12});
    EXPECT_EQ(ColumnOf(0).Width().Pixels(), width);
    EXPECT_FALSE(host.Core().UndoHistory().CanUndo());
}

TEST_F(ColumnRulerTest, ARefusedInspectorEditKeepsTheSelectionAndStaysOutOfTheClickedColumn) {
    ASSERT_NE(host.Designer().Inspector(), nullptr);
    const std::string names[] = {ColumnOf(0).GetName().str(), ColumnOf(1).GetName().str(),
                                 ColumnOf(2).GetName().str()};
    struct Case {
        const char* what;
        int answer; // to the refusal of the ruler's commit
        bool editorLeft;
    };
    const Case cases[] = {{"OK keeps the typed name in the editor", IDOK, true},
                          {"Cancel restores the column's name", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.driver.Advance(1000);
        host.driver.Click(Ruler(), ScalePoint(0));
        ASSERT_TRUE(ColumnAloneSelected(0));
        // Column 1's name for column 0: refused, and kept in the editor to be put right.
        std::vector<std::string> refusals;
        auto answer = [&](int button) {
            host.driver.WhenStalled([&refusals, button] {
                HWND dialog = GetActiveWindow();
                refusals.push_back(DialogItemText(dialog, 203));
                ClickDialogButton(dialog, button);
            });
        };
        answer(IDOK);
        host.TypeIntoInspectorRow("Name", names[1]);
        ASSERT_EQ(refusals.size(), 1u);
        ASSERT_NE(host.Designer().Inspector()->Grid().EditorWindow(), nullptr);
        // A click on column 2 asks for the commit, is refused again and selects nothing.
        answer(c.answer);
        host.driver.Advance(1000);
        host.driver.Click(Ruler(), ScalePoint(2));
        EXPECT_EQ(refusals.size(), 2u);
        EXPECT_TRUE(ColumnAloneSelected(0));
        EXPECT_EQ(host.Designer().Inspector()->Objects(), FVElementList{&ColumnOf(0)});
        EXPECT_EQ(host.Designer().Inspector()->Grid().EditorWindow() != nullptr, c.editorLeft);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ColumnOf(i).GetName().str(), names[i]) << i;
        EXPECT_FALSE(host.Core().UndoHistory().CanUndo());
        EXPECT_EQ(host.driver.PendingSteps(), 0u);
        // Escape drops what is left; then a click selects.
        if (HWND editor = host.Designer().Inspector()->Grid().EditorWindow()) {
            SetFocus(editor);
            host.driver.Press(VK_ESCAPE);
        }
        EXPECT_EQ(host.Designer().Inspector()->Grid().EditorWindow(), nullptr);
        host.driver.Advance(1000);
        host.driver.Click(Ruler(), ScalePoint(2));
        EXPECT_TRUE(ColumnAloneSelected(2));
        EXPECT_EQ(ColumnOf(2).GetName().str(), names[2]);
    }
}

} // namespace
} // namespace fvdestest
