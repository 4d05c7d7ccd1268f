// What a band window draws, read from the recording context: the container's background and
// grid dots, each kind of box, the selection frame and handles, and the band's strip.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "platform/gdi/RecordingContext.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// Owns one recording DC for its whole life. The counters walk the record list afresh on each call,
// so a test paints into dc() first and then asks as many questions as it likes about the same
// drawing.
class Recording {
public:
    Recording() : m_dc(gdi::CreateRecordingDC()) {}
    ~Recording() { DeleteDC(m_dc); }
    HDC dc() const { return m_dc; }
    const std::vector<gdi::DrawingRecord>& Records() const { return gdi::RecordedDrawing(m_dc); }
    // The match is on the whole text, so a caption drawn with a prefix does not count for its name
    // alone: "ReportHeader:ReportHeader1" is no match for "ReportHeader1".
    int Texts(const std::string& text) const {
        int count = 0;
        for (const gdi::DrawingRecord& record : Records())
            if (record.Text() && record.Text()->text == text)
                ++count;
        return count;
    }
    // Filled rectangles of a size (the handles are 7 x 7, the grid dots 1 x 1).
    int Fills(int width, int height) const {
        int count = 0;
        for (const gdi::DrawingRecord& record : Records()) {
            const gdi::ShapeRecord* shape = record.Shape();
            // The fill test keeps outlines of the same size out of the count, and the null test
            // skips records that are no shape, such as texts.
            if (shape && shape->kind == gdi::ShapeRecord::Rectangle && shape->fill &&
                shape->rect.Width() == width && shape->rect.Height() == height)
                ++count;
        }
        return count;
    }
    int Shapes(gdi::ShapeRecord::Kind kind) const {
        int count = 0;
        for (const gdi::DrawingRecord& record : Records())
            if (record.Shape() && record.Shape()->kind == kind)
                ++count;
        return count;
    }

private:
    HDC m_dc;
};

TEST(BandDrawing, BoxesOfEveryKind) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(ParametersText({"Title"}) + GridText({"Qty", "Price"}, {})));
    CFVReportHeaderDesign* header = fixture.Root().InsertReportHeader();
    CFVControlsDesign& container = header->Controls();
    // Two units across and one down, rounded to the nearest pixel by adding 0.5 before the cast
    // truncates: at 37.8 pixels a unit, 75.6 becomes 76. The grid dot count further down depends
    // on this size.
    const int width = static_cast<int>(2 * fixture.Root().HorzPixelsPerUnit() + 0.5);
    const int height = static_cast<int>(1 * fixture.Root().VertPixelsPerUnit() + 0.5);
    container.SetRect(RECT{0, 0, width, height}, false);
    // Adding the types in order puts type n at index n - 1, which the casts below rely on: index 0
    // is the static box, 4 the summary box, 7 the memo box and 9 the line. Type 10 gets the
    // rectangle from x 20 to x 50 with its top at 2, the same numbers the segment search uses.
    for (int type = 1; type <= 10; ++type) {
        CFVControlDesign* box = container.InsertControl(type, true);
        box->SetRect(RECT{2 * type, 2, 2 * type + 30, 22});
    }
    auto* staticBox = static_cast<CFVStaticBoxDesign*>(container.GetControl(0));
    staticBox->PutParameterName("Title", fvckGeometry);
    auto* summary = static_cast<CFVSummaryBoxDesign*>(container.GetControl(4));
    summary->PutDataFieldNames("Qty;Price", fvckGeometry);
    auto* memo = static_cast<CFVMemoBoxDesign*>(container.GetControl(7));
    memo->PutText("Memo", fvckGeometry);
    container.GetControl(1)->PutBorderStyles(15, fvckGeometry);
    // Selecting with false starts the selection and selecting with true adds to it. Both boxes
    // must stay selected for the handle count of 8 + 2.
    staticBox->Select(false);
    container.GetControl(9)->Select(true); // the line, the primary selection

    Recording recording;
    header->PaintContainers(recording.dc());
    EXPECT_EQ(recording.Texts("#Title#"), 1);
    EXPECT_EQ(recording.Texts("Sum(#Qty;Price#)"), 1);
    EXPECT_EQ(recording.Texts("#PageNumber#"), 1);
    EXPECT_EQ(recording.Texts("Memo"), 1);
    // The bound parameter takes the place of the box's name, so the name must not be drawn as
    // well.
    EXPECT_EQ(recording.Texts("StaticBox1"), 0);
    // Grid dots: 2 units x 5 across, 1 unit x 5 down.
    EXPECT_EQ(recording.Fills(1, 1), 10 * 5);
    // Handles: eight for the static box, two for the line.
    EXPECT_EQ(recording.Fills(7, 7), 8 + 2);
    EXPECT_GE(recording.Shapes(gdi::ShapeRecord::Rectangle), 1);
    // The line's segment with its own pen, and no design frame around it.
    int segments = 0;
    for (const gdi::DrawingRecord& record : recording.Records()) {
        const gdi::ShapeRecord* shape = record.Shape();
        if (shape && shape->kind == gdi::ShapeRecord::Polyline && shape->points.size() == 2 &&
            shape->points[0].x == 20 && shape->points[1].x == 50 && shape->points[0].y == 2)
            ++segments;
    }
    EXPECT_EQ(segments, 1);
}

TEST(BandDrawing, StripCaption) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(""));
    CFVReportHeaderDesign* header = fixture.Root().InsertReportHeader();
    // The interface language is read when the strip is painted: the same header, painted again
    // after the switch, gives the other caption.
    fixture.Designer().put_AsNativeUI(TRUE);
    Recording recording;
    header->PaintStrip(recording.dc());
    EXPECT_EQ(recording.Texts("报表头:ReportHeader1"), 1);
    fixture.Designer().put_AsNativeUI(FALSE);
    Recording english;
    header->PaintStrip(english.dc());
    EXPECT_EQ(english.Texts("ReportHeader:ReportHeader1"), 1);
}

} // namespace
} // namespace fvdestest
