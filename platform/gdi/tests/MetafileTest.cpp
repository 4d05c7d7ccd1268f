/*
 * Records drawing calls into in-memory enhanced metafiles, plays them into a recording context and
 * compares the resulting records. A metafile goes through a fixed sequence: create its context,
 * draw, close the context to get the handle, then query, copy or play it, and delete it. Playback
 * maps the frame onto the destination rectangle, so expected coordinates are the recorded ones
 * scaled and shifted. The fixture compares the number of live metafiles before and after each
 * test, so every handle must be deleted.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace gdi::test;

// A 96 x 96 pixel page at the screen's 96 dots per inch: one inch, 2540 hundredths of a mm.
constexpr RECT kInchFrame{0, 0, 2540, 2540};

// Comparing with the count taken at construction, rather than with zero, keeps metafiles that were
// alive before the test from failing it.
class MetafileTest : public ::testing::Test {
protected:
    ~MetafileTest() override {
        EXPECT_EQ(gdi::LiveMetafileCount(), m_metafilesBefore) << "a metafile was not deleted";
    }

    gdi::ScopedFakeTextMetrics m_metrics;
    int m_metafilesBefore = gdi::LiveMetafileCount();
};

TEST_F(MetafileTest, RecordsAPageWithItsFrameAndBounds) {
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &kInchFrame, nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96) << "the screen is the reference device";
    Rectangle(dc, 10, 20, 50, 60);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_TRUE(metafile);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0) << "closing deletes the recording context";

    ENHMETAHEADER header;
    ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof(header), &header), sizeof(header));
    EXPECT_EQ(header.rclFrame, kInchFrame);
    // The outline runs from 9.5 to 50.5 across and 19.5 to 60.5 down. Bounds name the first and
    // last pixel touched, so they are inclusive, unlike the rectangle passed in.
    EXPECT_EQ(header.rclBounds, (RECT{9, 19, 50, 60})) << "the outline's half width included";
    // One more than the single drawing record counted on the copy below.
    EXPECT_EQ(header.nRecords, 2u);
    EXPECT_EQ(header.szlDevice.cx, gdi::kScreenWidth);
    // Without a buffer the call returns the size the header needs.
    EXPECT_EQ(GetEnhMetaFileHeader(metafile, 0, nullptr), sizeof(header));

    // Copies share the records and live on their own.
    HENHMETAFILE copy = CopyEnhMetaFile(metafile, nullptr);
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    ASSERT_TRUE(gdi::MetafileRecords(copy));
    EXPECT_EQ(gdi::MetafileRecords(copy)->size(), 1u);
    EXPECT_TRUE(DeleteEnhMetaFile(copy));
    EXPECT_FALSE(DeleteEnhMetaFile(copy));
    EXPECT_EQ(CreateEnhMetaFile(nullptr, "page.emf", nullptr, nullptr), nullptr)
        << "only in-memory metafiles";
}

TEST_F(MetafileTest, PlaysScaledIntoAnyRectangle) {
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &kInchFrame, nullptr);
    HFONT font = MakeFont(-10);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, wide);
    Rectangle(dc, 10, 10, 50, 30);
    SelectObject(dc, old);
    RECT textRect{0, 40, 96, 60};
    DrawText(dc, "ab", -1, &textRect, DT_SINGLELINE | DT_CENTER);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    // The font and pen are deleted before playback, which shows that the records don't depend on
    // the handles they were drawn with.
    DeleteObject(font);
    DeleteObject(wide);

    // Twice the size, at (100, 200) of a target whose origin is shifted.
    OwnedDC target(gdi::CreateRecordingDC());
    // The origin moves logical y 300 to device y 200, so the destination below covers device (100,
    // 200) to (292, 392): 192 pixels for a 96 pixel frame.
    SetWindowOrgEx(target, 0, 100, nullptr);
    RECT dest{100, 300, 292, 492};
    ASSERT_TRUE(PlayEnhMetaFile(target, metafile, &dest));
    const auto& records = RecordedDrawing(target);
    ASSERT_EQ(records.size(), 2u) << DescribeAll(target);
    const gdi::ShapeRecord* rect = records[0].Shape();
    // Left is 100 + 2 × 10 and top 200 + 2 × 10; right and bottom follow from 50 and 30 in the
    // same way.
    EXPECT_EQ(rect->rect, (gdi::RectD{120, 220, 200, 260}));
    EXPECT_EQ(rect->pen->width, 6) << "geometric pens scale";
    // Inside the destination: nothing to cut, no clip of its own.
    EXPECT_FALSE(records[0].clip);
    const gdi::TextRecord* text = records[1].Text();
    // "ab" is 10 wide in the recording, so centring it in 96 puts it at 43.
    EXPECT_EQ(text->x, 100 + 2 * 43);
    EXPECT_EQ(text->top, 200 + 2 * 40);
    EXPECT_EQ(text->font.emHeight, 20);
    EXPECT_EQ(text->width, 20);
    // Unevenly scaled, text is stretched.
    ClearRecordedDrawing(target);
    // 192 wide but 96 high: the scale is 2 across and 1 down. The em height follows the vertical
    // scale, and the difference goes into the width scale.
    RECT wideDest{0, 100, 192, 196};
    PlayEnhMetaFile(target, metafile, &wideDest);
    EXPECT_EQ(Texts(target).at(0)->font.emHeight, 10);
    EXPECT_EQ(Texts(target).at(0)->font.widthScale, 2);
    DeleteEnhMetaFile(metafile);

    // What reaches out of the frame is cut at the destination.
    dc = CreateEnhMetaFile(nullptr, nullptr, &kInchFrame, nullptr);
    Rectangle(dc, 80, 80, 200, 90);
    metafile = CloseEnhMetaFile(dc);
    ClearRecordedDrawing(target);
    PlayEnhMetaFile(target, metafile, &dest);
    ASSERT_EQ(RecordedDrawing(target).size(), 1u);
    // The rectangle reaches x 200 in a 96 pixel frame, so this record needs a clip: the whole
    // destination in device pixels.
    EXPECT_EQ(RecordedDrawing(target)[0].ClipBounds(), (gdi::RectD{100, 200, 292, 392}));
    DeleteEnhMetaFile(metafile);
}

// Playback neither draws outside the destination and the target's clip, nor changes the target.
TEST_F(MetafileTest, PlaybackIsSelfContained) {
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &kInchFrame, nullptr);
    SetWindowOrgEx(dc, -5, -5, nullptr);
    SetTextColor(dc, RGB(255, 0, 0));
    IntersectClipRect(dc, 0, 0, 40, 40); // device (5, 5)-(45, 45)
    Rectangle(dc, -100, -100, 300, 300);
    // This removes only the clip set in the recording. On playback the second rectangle is still
    // held by the destination and the target's own clip.
    SelectClipRgn(dc, nullptr);
    Rectangle(dc, -100, -100, 300, 300); // beyond the frame
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);

    OwnedDC target(gdi::CreateRecordingDC());
    IntersectClipRect(target, 0, 0, 150, 150);
    SetTextColor(target, RGB(0, 0, 255));
    RECT dest{100, 100, 196, 196};
    PlayEnhMetaFile(target, metafile, &dest);
    const auto& records = RecordedDrawing(target);
    ASSERT_EQ(records.size(), 2u);
    // The recorded clip (5, 5)-(45, 45), moved by the destination's corner at 100; the scale is 1.
    EXPECT_EQ(records[0].ClipBounds(), (gdi::RectD{105, 105, 145, 145}));
    // The destination, 100 to 196, cut by the target's clip, which ends at 150.
    EXPECT_EQ(records[1].ClipBounds(), (gdi::RectD{100, 100, 150, 150}));

    // The recording set its own window origin, text colour and clip. None of them may remain on
    // the target after playback.
    POINT origin;
    GetWindowOrgEx(target, &origin);
    EXPECT_EQ(origin, (POINT{0, 0}));
    EXPECT_EQ(GetTextColor(target), RGB(0, 0, 255));
    RECT box;
    GetClipBox(target, &box);
    EXPECT_EQ(box, (RECT{0, 0, 150, 150}));

    // A destination outside the clip draws nothing.
    ClearRecordedDrawing(target);
    RECT away{500, 500, 596, 596};
    // Having nothing visible to draw still counts as success.
    EXPECT_TRUE(PlayEnhMetaFile(target, metafile, &away));
    EXPECT_TRUE(RecordedDrawing(target).empty());
    DeleteEnhMetaFile(metafile);
}

// A page played into another recording becomes part of it; playing the outer one scales both.
TEST_F(MetafileTest, NestedPlaybackComposesTheScales) {
    HDC innerDC = CreateEnhMetaFile(nullptr, nullptr, &kInchFrame, nullptr);
    Rectangle(innerDC, 0, 0, 48, 48);
    HENHMETAFILE inner = CloseEnhMetaFile(innerDC);

    HDC outerDC = CreateEnhMetaFile(nullptr, nullptr, &kInchFrame, nullptr);
    RECT half{48, 48, 96, 96}; // half size, bottom-right quarter
    PlayEnhMetaFile(outerDC, inner, &half);
    MoveToEx(outerDC, 0, 0, nullptr);
    LineTo(outerDC, 96, 0);
    HENHMETAFILE outer = CloseEnhMetaFile(outerDC);
    // The outer recording took over the inner drawing when it was played, so the inner metafile
    // can go before the outer one is used.
    DeleteEnhMetaFile(inner);
    ASSERT_EQ(gdi::MetafileRecords(outer)->size(), 2u);

    OwnedDC target(gdi::CreateRecordingDC());
    RECT dest{0, 0, 384, 384}; // four times
    PlayEnhMetaFile(target, outer, &dest);
    const auto& records = RecordedDrawing(target);
    ASSERT_EQ(records.size(), 2u);
    // The inner square of 48 is halved to 24 and placed at 48, giving 48 to 72; four times that is
    // 192 to 288.
    EXPECT_EQ(records[0].Shape()->rect, (gdi::RectD{192, 192, 288, 288}));
    // The clip is the inner destination, 48 to 96, scaled by the outer playback. It belongs to
    // this record, although the square would fit without it.
    EXPECT_EQ(records[0].ClipBounds(), (gdi::RectD{192, 192, 384, 384}));
    EXPECT_EQ(records[1].Shape()->points, (std::vector<gdi::PointD>{{0, 0}, {384, 0}}));
    EXPECT_TRUE(records[1].Shape()->pen->cosmetic) << "cosmetic pens stay one pixel";
    DeleteEnhMetaFile(outer);
}

TEST_F(MetafileTest, FrameFromTheDrawingWhenNoneIsGiven) {
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    // Without a pen no outline widens the bounds, so they are exactly the filled pixels.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 97, 49); // 96 x 48 filled without a pen
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(metafile, sizeof(header), &header);
    // Inclusive again: 96 x 48 pixels end at 95 and 47.
    EXPECT_EQ(header.rclBounds, (RECT{0, 0, 95, 47}));
    // The frame is taken from the bounds: 96 pixels at 96 per inch are 2540 hundredths of a mm,
    // and 48 are 1270.
    EXPECT_EQ(header.rclFrame, (RECT{0, 0, 2540, 1270}));
    OwnedDC target(gdi::CreateRecordingDC());
    RECT dest{0, 0, 48, 24};
    PlayEnhMetaFile(target, metafile, &dest);
    EXPECT_EQ(Shapes(target).at(0)->rect, (gdi::RectD{0, 0, 48, 24}));
    DeleteEnhMetaFile(metafile);
}

// Frames and drawings at the ends of the coordinate range are measured without overflowing.
TEST_F(MetafileTest, ExtremeFramesAndDrawingsStayInRange) {
    // In pixels this frame is INT_MAX × 96 / 2540, about 81 million, and the product on the way
    // there does not fit in 32 bits.
    const RECT huge{0, 0, INT_MAX, INT_MAX}; // hundredths of a mm: far beyond any page
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &huge, nullptr);
    HPEN wide = CreatePen(PS_SOLID, 9, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, wide);
    // Half of the 9 wide pen lies outside the rectangle, so the true right edge is about 4 past
    // INT_MAX.
    Rectangle(dc, INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX); // the outline reaches past
    SelectObject(dc, old);
    DeleteObject(wide);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_TRUE(metafile);
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(metafile, sizeof(header), &header);
    // The bound stops at the largest int; a wrapped value would be negative and turn the bounds
    // inside out.
    EXPECT_EQ(header.rclBounds.right, INT_MAX);

    OwnedDC target(gdi::CreateRecordingDC());
    RECT dest{0, 0, 96, 96};
    // Playback has to cope with the tiny scale too, 96 pixels for some 81 million.
    EXPECT_TRUE(PlayEnhMetaFile(target, metafile, &dest));
    DeleteEnhMetaFile(metafile);
}

} // namespace
