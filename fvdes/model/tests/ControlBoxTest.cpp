// Control boxes: geometry, resize handles, hit tests, arrangement inside their container, the
// display texts of the text boxes and the line's segment.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"

#include "platform/gdi/RecordingContext.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// RECT is a plain struct without operator==, so the edges are compared one by one. The result goes
// into EXPECT_TRUE, which only reports "false"; the tests stream Describe() after it where the
// actual numbers matter.
bool Equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// A report with a detail grid (fields A, B, C; columns X, Y) and parameters Title and Total,
// and one report header whose container is 300 x 100 pixels.
class BoxFixture : public ::testing::Test {
protected:
    // The order matters: the root exists once the report text is attached, the header comes from
    // the root, and Container() reads the header. No box is in the container yet when its
    // rectangle is set here.
    void SetUp() override {
        fixture.Attach(
            ReportText(ParametersText({"Title", "Total"}) + GridText({"A", "B", "C"}, {"X", "Y"})));
        header = fixture.Root().InsertReportHeader();
        Container().SetRect(RECT{0, 0, 300, 100}, false);
    }
    // Valid only after SetUp, because header is null until then.
    CFVControlsDesign& Container() { return header->Controls(); }
    // The cast is unchecked, so Box must be the class InsertControl creates for that type, or a
    // base of it such as CFVControlDesign. Adding boxes this way must leave the undo history
    // empty: several tests add boxes and then expect Count() to be 0.
    template <class Box> Box& Add(int type, const RECT& rect) {
        auto* box = static_cast<Box*>(Container().InsertControl(type, true));
        box->SetRect(rect);
        return *box;
    }

    DesignerFixture fixture;
    CFVReportHeaderDesign* header = nullptr;
};

TEST_F(BoxFixture, HandlesAndHitTests) {
    auto& box = Add<CFVControlDesign>(fvctShapeBox, RECT{10, 10, 50, 40});
    // A handle is 7 pixels square. At the left and top edges it reaches from 4 before the point to
    // 3 after it: 10 - 4 = 6 and 10 + 3 = 13.
    EXPECT_TRUE(Equal(box.HandleRect(0), RECT{6, 6, 13, 13})) << Describe(box.HandleRect(0));
    // At the right and bottom edges the square sits one pixel further out: 50 - 3 = 47 to 50 + 4 =
    // 54, and 40 - 3 = 37 to 44.
    EXPECT_TRUE(Equal(box.HandleRect(7), RECT{47, 37, 54, 44})) << Describe(box.HandleRect(7));
    // Handle 1 is centred on the top edge: the middle is (10 + 50) / 2 = 30, giving 26 to 33.
    EXPECT_TRUE(Equal(box.HandleRect(1), RECT{26, 6, 33, 13})) << Describe(box.HandleRect(1));
    // Dragging handle 0 by (+60, +5): the left edge stops at the right edge.
    EXPECT_TRUE(Equal(ApplyHandleRule(box.GetRect(), 0, 60, 5), RECT{50, 15, 50, 40}));
    // The same stop from the other side: 50 - 100 would pass the left edge, so right stays at 10
    // while bottom still moves from 40 to 43.
    EXPECT_TRUE(Equal(ApplyHandleRule(box.GetRect(), 7, -100, 3), RECT{10, 10, 10, 43}));
    // Handle 4 moves the right edge alone, so the vertical part of the drag is ignored.
    EXPECT_TRUE(Equal(ApplyHandleRule(box.GetRect(), 4, 5, 5), RECT{10, 10, 55, 40}));

    auto& narrow = Add<CFVControlDesign>(fvctShapeBox, RECT{100, 10, 103, 40});
    // In the table below, x from 98 to 104 hits and 97 and 105 miss. The last row is inside
    // horizontally but lies on y = 40, the bottom edge, which no longer belongs to the box.
    struct Hit {
        int x;
        int y;
        bool hits;
    };
    // A box 3 pixels wide is hit across 7 pixels around it.
    for (const Hit& hit : {Hit{98, 20, true}, Hit{104, 20, true}, Hit{97, 20, false},
                           Hit{105, 20, false}, Hit{100, 40, false}})
        EXPECT_EQ(narrow.HitTest(hit.x, hit.y), hit.hits) << hit.x << "," << hit.y;
    // A box without any extent can still be picked: the tolerance applies on both axes, so a point
    // 3 pixels up and left of it hits.
    auto& empty = Add<CFVControlDesign>(fvctShapeBox, RECT{200, 50, 200, 50});
    EXPECT_TRUE(empty.HitTest(200, 50));
    EXPECT_TRUE(empty.HitTest(197, 47));
    // The container returns the box under the point, or null where there is none, as at (250, 90).
    EXPECT_EQ(Container().HitTestControl(101, 20), &narrow);
    EXPECT_EQ(Container().HitTestControl(250, 90), nullptr);
}

TEST_F(BoxFixture, DockAnchorAndCentre) {
    auto& left = Add<CFVControlDesign>(fvctStaticBox, RECT{20, 20, 60, 40});
    // With both side anchors set, the box keeps its distance to both sides of the container, so a
    // wider container makes the box wider instead of moving it.
    left.PutAnchor(1 | 4, fvckGeometry);
    left.PutDock(1, fvckGeometry); // left: the free height, its own width
    EXPECT_TRUE(Equal(left.GetRect(), RECT{0, 0, 40, 100})) << Describe(left.GetRect());
    // The second argument is true here, unlike in SetUp, and the boxes follow the change: the left
    // box goes from 40 to 60 wide.
    Container().SetRect(RECT{0, 0, 320, 100}, true); // grown by 20
    EXPECT_TRUE(Equal(left.GetRect(), RECT{0, 0, 60, 100})) << Describe(left.GetRect());

    auto& right = Add<CFVControlDesign>(fvctStaticBox, RECT{0, 0, 30, 20});
    right.PutAnchor(1 | 4, fvckGeometry);
    right.PutDock(3, fvckGeometry);
    EXPECT_TRUE(Equal(right.GetRect(), RECT{290, 0, 320, 100})) << Describe(right.GetRect());
    // Growing by 10 also widens the left docked box from 60 to 70, which the fill rectangle below
    // depends on.
    Container().SetRect(RECT{0, 0, 330, 100}, true);
    // Docked right with both anchors: its left edge moves left by the growth.
    EXPECT_TRUE(Equal(right.GetRect(), RECT{290, 0, 330, 100})) << Describe(right.GetRect());

    auto& fill = Add<CFVControlDesign>(fvctStaticBox, RECT{0, 0, 10, 10});
    // Centring is set first to show that docking wins over it: the fill box takes what the docked
    // boxes leave, from 70 to 290, and is not centred.
    fill.PutCenter(3, fvckGeometry);
    fill.PutDock(5, fvckGeometry);
    EXPECT_TRUE(Equal(fill.GetRect(), RECT{70, 0, 290, 100})) << Describe(fill.GetRect());

    auto& centred = Add<CFVControlDesign>(fvctStaticBox, RECT{0, 10, 30, 30});
    centred.PutCenter(1, fvckGeometry);
    // Centring uses the container's whole width, not the gap between the docked boxes: (330 - 30)
    // / 2 = 150, where the gap from 70 to 290 would give 165. Value 1 centres horizontally only,
    // so top stays 10.
    EXPECT_EQ(centred.GetRect().left, (330 - 30) / 2);
    EXPECT_EQ(centred.GetRect().top, 10);
}

TEST_F(BoxFixture, DockChangeRecordsOrderAndProperty) {
    auto& first = Add<CFVControlDesign>(fvctStaticBox, RECT{0, 0, 10, 10});
    // A second box is needed, since with one box the index would be 0 before and after docking.
    Add<CFVControlDesign>(fvctStaticBox, RECT{0, 20, 10, 30});
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    // Putting the value the box already has records nothing.
    first.PutDock(0, fvckGeometry);
    EXPECT_EQ(history.Count(), 0);
    // The group lets one Undo take back both effects of docking, the Dock value and the move from
    // index 0 to 1 in the container's list.
    history.BeginGroup();
    first.PutDock(2, fvckGeometry);
    history.EndGroup();
    EXPECT_EQ(Container().IndexOfControl(&first), 1);
    history.Undo();
    EXPECT_EQ(first.Dock(), 0);
    EXPECT_EQ(Container().IndexOfControl(&first), 0);
}

TEST_F(BoxFixture, AlignedToAColumn) {
    auto& box = Add<CFVControlDesign>(fvctStaticBox, RECT{5, 5, 35, 25});
    // The column is called "Y"; the lower-case name shows that the lookup ignores case.
    CFVColumnDesign* y = fixture.Root().ColumnByName("y");
    ASSERT_NE(y, nullptr);
    box.PutAlignColumnSide(4, fvckGeometry);
    box.PutAlignColumnName("Y", fvckGeometry);
    EXPECT_EQ(box.AlignColumn(), y);
    // Side 4 lines up the right edges: the column's right edge minus the box's width, 35 - 5 = 30,
    // gives the new left.
    EXPECT_EQ(box.GetRect().left, y->GetLeftOffset() + y->Width().Pixels() - 30);
    const int undone = fixture.Core().UndoHistory().Count();
    // An unknown column is refused before anything is recorded.
    EXPECT_THROW(box.PutAlignColumnName("Nope", fvckGeometry), FVReuse::CFVException);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), undone);
    EXPECT_EQ(box.AlignColumn(), y);
}

TEST_F(BoxFixture, SavedWidthFollowsThePixels) {
    auto& box = Add<CFVControlDesign>(fvctStaticBox, RECT{0, 0, 40, 20});
    // The width is rounded to whole pixels, and saving uses the rounded value: the report gets
    // exactly 0.0, not 0.001.
    box.SetWidthUnits(0.001); // less than half a pixel
    EXPECT_EQ(box.Width().Pixels(), 0);
    CComPtr<IFolvoReport> report = NewReport();
    fixture.Root().Save(report, kWithChildren);
    CComPtr<IFVControl> control;
    report->ControlByName(CComBSTR(box.GetName()), &control);
    ASSERT_TRUE(control);
    // Starts at -1 so that a get_Width that writes nothing cannot pass for the expected 0.
    double width = -1;
    control->get_Width(&width);
    EXPECT_EQ(width, 0.0);
}

TEST_F(BoxFixture, DisplayTexts) {
    auto& unbound = Add<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 10, 10});
    EXPECT_EQ(unbound.GetDisplayText(), unbound.GetName()); // a new box shows its name
    unbound.PutText("", fvckGeometry);
    EXPECT_EQ(unbound.GetDisplayText(), "");
    // Found without regard to case, but displayed in the parameter's own spelling, "Title". A
    // bound parameter also replaces the empty text.
    unbound.PutParameterName("title", fvckGeometry);
    EXPECT_EQ(unbound.GetDisplayText(), "#Title#");
    EXPECT_THROW(unbound.PutParameterName("Nope", fvckGeometry), FVReuse::CFVException);

    auto& summary = Add<CFVSummaryBoxDesign>(fvctSummaryBox, RECT{0, 0, 10, 10});
    // A summary without fields still shows its function, with empty brackets.
    summary.PutSummaryFun(3, fvckGeometry);
    EXPECT_EQ(summary.GetDisplayText(), "Count()");
    summary.PutSummaryFun(1, fvckGeometry);
    summary.PutDataFieldNames("A;B", fvckGeometry);
    // The whole list stands between one pair of # signs, not each field in its own.
    EXPECT_EQ(summary.GetDisplayText(), "Sum(#A;B#)");
    EXPECT_EQ(summary.DataFieldNames(), "A;B");

    auto& variable = Add<CFVSystemVarBoxDesign>(fvctSystemVarBox, RECT{0, 0, 10, 10});
    EXPECT_EQ(variable.GetDisplayText(), "#PageNumber#");
    // An unbound field box shows nothing, whereas a new static box shows its name.
    auto& field = Add<CFVFieldBoxDesign>(fvctFieldBox, RECT{0, 0, 10, 10});
    EXPECT_EQ(field.GetDisplayText(), "");
    PutFieldReferenceByName(field, field.DataField(), "C", fvckGeometry);
    EXPECT_EQ(field.GetDisplayText(), "#C#");
    // A memo shows its text as written; the parameter in brackets is not replaced.
    auto& memo = Add<CFVMemoBoxDesign>(fvctMemoBox, RECT{0, 0, 10, 10});
    memo.PutText("合计：[#Total#]", fvckGeometry);
    EXPECT_EQ(memo.GetDisplayText(), "合计：[#Total#]");
}

TEST_F(BoxFixture, SummaryFieldListsAreReadExactly) {
    auto& summary = Add<CFVSummaryBoxDesign>(fvctSummaryBox, RECT{0, 0, 10, 10});
    summary.PutDataFieldNames("A;B", fvckGeometry);
    struct Case {
        const char* names;
        const char* refused; // the part the message names
    };
    // Names are split at each semicolon and not trimmed. "A;;B" and "A;" therefore contain an
    // empty name, "A; B" asks for " B" with its blank, and X is a column of the grid but not a
    // field.
    for (const Case& c : {Case{"A;;B", ""}, Case{"A;", ""}, Case{"A; B", " B"}, Case{"X", "X"}}) {
        try {
            // All names must be resolved before the old list is replaced; otherwise "A;;B" would
            // leave only A behind.
            summary.PutDataFieldNames(c.names, fvckGeometry);
            ADD_FAILURE() << c.names << " accepted";
        } catch (const FVReuse::CFVException& e) {
            EXPECT_EQ(e.GetText(), "不存在 '" + std::string(c.refused) + "' 字段") << c.names;
        }
        EXPECT_EQ(summary.DataFieldNames(), "A;B"); // the whole old list kept
    }
    // Order and repetition are the user's choice: C is listed twice and counts twice.
    summary.PutDataFieldNames("C;A;C", fvckGeometry);
    EXPECT_EQ(summary.Fields().size(), 3u);
    // Loading skips names that are no field.
    EXPECT_EQ(summary.FieldsByNames("A;;Nope;B", true).size(), 2u);
}

TEST_F(BoxFixture, FieldNamesRefusedWithTheName) {
    auto& field = Add<CFVFieldBoxDesign>(fvctFieldBox, RECT{0, 0, 10, 10});
    try {
        // X exists as a column, so this also shows that columns are not searched for fields. The
        // refusal must come before the reference or the undo history is touched.
        PutFieldReferenceByName(field, field.DataField(), "X", fvckGeometry);
        ADD_FAILURE();
    } catch (const FVReuse::CFVException& e) {
        EXPECT_EQ(e.GetText(), "不存在 'X' 字段");
    }
    EXPECT_EQ(field.DataField().Target(), nullptr);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
}

TEST_F(BoxFixture, MeasuredTextCountsTheBorders) {
    auto& box = Add<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 80, 20});
    box.PutText("Text", fvckGeometry);
    HDC dc = fixture.Designer().MeasureDC();
    // Measured with the same text, width and DC as below, so the difference comes from the borders
    // alone.
    const SIZE plain = box.MeasureDisplayText(dc, 80);
    box.PutBorderStyles(15, fvckGeometry);
    box.PutBorderWidth(2, fvckGeometry);
    const SIZE bordered = box.MeasureDisplayText(dc, 80);
    // A border of 2 counts on both sides: 2 + 2 = 4 more in each direction.
    EXPECT_EQ(bordered.cx, plain.cx + 4);
    EXPECT_EQ(bordered.cy, plain.cy + 4);
    // The styles stay set, but at width 0 they take no room, so the content fills the box.
    // GetContentRect answers in window coordinates, hence the offset on the other side of the
    // comparison.
    box.PutBorderWidth(0, fvckGeometry);
    const RECT content = box.GetContentRect();
    EXPECT_TRUE(Equal(content, Container().OffsetToWindow(box.GetRect())));
}

TEST_F(BoxFixture, LineEndsAndHits) {
    auto& line = Add<CFVLineDesign>(fvctLine, RECT{0, 0, 10, 10});
    struct Hit {
        int x;
        int y;
        bool hits;
    };
    // The distance to the segment decides, not the surrounding rectangle. (7, 4) is about 2.1
    // pixels from the diagonal and hits; (9, 2) is about 4.9 away and misses, though it lies
    // inside the rectangle.
    for (const Hit& hit : {Hit{5, 5, true}, Hit{7, 4, true}, Hit{9, 2, false}, Hit{0, 0, true}})
        EXPECT_EQ(line.HitTest(hit.x, hit.y), hit.hits) << hit.x << "," << hit.y;
    EXPECT_EQ(line.HandleCount(), 2);
    EXPECT_TRUE(Equal(line.HandleRect(1), RECT{7, 7, 14, 14}));
    // X1 beyond X2 swaps the roles; X1 keeps the new value.
    line.SetX1Pixels(30);
    // X1 = 30 now lies right of X2 = 10, so the rectangle runs from 10 to 30 and the cleared
    // direction flag records that X1 is its right edge.
    EXPECT_FALSE(line.XDirection());
    EXPECT_EQ(line.X1().pixels, 30);
    EXPECT_EQ(line.GetRect().left, 10);
    EXPECT_EQ(line.GetRect().right, 30);
}

TEST_F(BoxFixture, LinesDrawWhereTheirContainerIs) {
    auto& line = Add<CFVLineDesign>(fvctLine, RECT{10, 10, 40, 20});
    // A container that does not start at its band window's origin (as a grid cell).
    Container().SetRect(RECT{100, 50, 400, 150}, false);
    // The recording DC keeps what is painted so that it can be searched afterwards. The checks
    // that follow are EXPECTs, which do not return early, so DeleteDC is reached even when one
    // fails.
    HDC dc = gdi::CreateRecordingDC();
    Container().Paint(dc);
    bool found = false;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        const gdi::ShapeRecord* shape = record.Shape();
        // Other drawing may be in the record too; only polylines of exactly two points can be the
        // line.
        if (!shape || shape->kind != gdi::ShapeRecord::Polyline || shape->points.size() != 2)
            continue;
        // The line's coordinates are relative to the container, so painting adds its origin: (10 +
        // 100, 10 + 50) to (40 + 100, 20 + 50).
        if (shape->points[0].x == 110 && shape->points[0].y == 60 && shape->points[1].x == 140 &&
            shape->points[1].y == 70)
            found = true;
    }
    EXPECT_TRUE(found);
    // Both handles of a line reach from 3 before their point to 4 after it, unlike handle 0 of a
    // box: 10 - 3 + 100 = 107.
    EXPECT_TRUE(Equal(Container().OffsetToWindow(line.HandleRect(0)), RECT{107, 57, 114, 64}));
    DeleteDC(dc);
}

TEST_F(BoxFixture, NamesAreUniqueAndNeverEmpty) {
    auto& box = Add<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 10, 10});
    auto& other = Add<CFVStaticBoxDesign>(fvctStaticBox, RECT{0, 0, 10, 10});
    CFVUndoHistory& history = fixture.Core().UndoHistory();
    // The name is trimmed before it is compared, so this is the old name again and no step is
    // recorded.
    CFVDesignElement::PutNameProperty(box, "  " + box.GetName() + "  ", fvckName);
    EXPECT_EQ(history.Count(), 0);
    // Blanks alone trim to an empty name, which is refused.
    EXPECT_THROW(CFVDesignElement::PutNameProperty(box, "  ", fvckName), FVReuse::CFVException);
    try {
        CFVDesignElement::PutNameProperty(box, other.GetName().str().c_str(), fvckName);
        ADD_FAILURE();
    } catch (const FVReuse::CFVException& e) {
        EXPECT_EQ(e.GetText(), "'" + other.GetName() + "' Name属性值重名。");
    }
    // Neither refusal may leave a step behind.
    EXPECT_EQ(history.Count(), 0);
    CFVDesignElement::PutNameProperty(box, "Renamed", fvckName);
    EXPECT_EQ(box.GetName(), "Renamed");
    EXPECT_EQ(history.Count(), 1);
}

} // namespace
} // namespace fvdestest
