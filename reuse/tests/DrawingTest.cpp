/*
 * Checks the drawing helpers for shapes, pictures, text and numbers, and the arithmetic that
 * docks, anchors and centres rectangles. Drawing goes into a recording device context, and the
 * tests compare the recorded shapes, images and texts with expected coordinates instead of looking
 * at pixels. Records pile up in the context, so a test that draws several times clears them
 * between steps. Fixed text metrics make widths and heights computable by hand, and counts of live
 * GDI objects show that pens, brushes and fonts are deleted. The layout tests need no context and
 * work on plain rectangles.
 */
#include "reuse/Drawing.h"

#include "platform/com/TaskMem.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PictureObject.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

using namespace FVReuse;

namespace {

namespace fs = std::filesystem;

// A recording context at the screen's 96 pixels per inch, with fake text metrics.
class DrawingTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the context goes while the fake metrics
    // are still in force.
    ~DrawingTest() override { DeleteDC(m_dc); }

    const std::vector<gdi::DrawingRecord>& Records() const { return gdi::RecordedDrawing(m_dc); }
    void Clear() { gdi::ClearRecordedDrawing(m_dc); }

    // The first metric makes a Latin character half an em wide: nine of them in a 10 pixel font
    // measure 45. Declared ahead of the context, the metrics are in place before it is created.
    gdi::ScopedFakeTextMetrics m_metrics{gdi::FakeMetrics{0.5, 1.0, 0.8, 0.2}};
    HDC m_dc = gdi::CreateRecordingDC();
};

// A 192 x 96 pixel PNG: two by one inches, 5080 x 2540 HIMETRIC.
std::vector<BYTE> TwoInchPng() {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 192, 96);
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's file.
    fs::path path =
        fs::temp_directory_path() / ("drawingtest-" + std::to_string(getpid()) + ".png");
    gdi::SaveBitmapToPng(bitmap, path.string().c_str());
    DeleteObject(bitmap);
    DeleteDC(dc);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// Owns one reference to the test picture and gives it back at the end of the scope, also when a
// failed ASSERT leaves the test early. The pointer stays null if loading fails, hence the check in
// the destructor.
class PictureHolder {
public:
    PictureHolder() {
        std::vector<BYTE> png = TwoInchPng();
        EXPECT_EQ(LoadPictureFromGlobal(&picture, png.data(), png.size()), S_OK);
    }
    ~PictureHolder() {
        if (picture)
            picture->Release();
    }
    IPicture* picture = nullptr;
};

TEST_F(DrawingTest, ShapesAreFittedAndLinesPlaced) {
    int objectsBefore = gdi::LiveObjectCount();
    ShapeBoxDrawInfo info;
    info.dc = m_dc;
    // The square takes the shorter side, 50, and is centred in the width of 100: (100 - 50) / 2 =
    // 25, so it runs from 25 to 75.
    info.rect = RECT{0, 0, 100, 50};
    info.shape = 6; // Square
    info.fillStyle = 1;
    info.fillColor = RGB(1, 2, 3);
    DrawShapeBox(info);
    ASSERT_EQ(Records().size(), 1u);
    const gdi::ShapeRecord* square = Records()[0].Shape();
    EXPECT_EQ(square->kind, gdi::ShapeRecord::Rectangle);
    EXPECT_EQ(square->rect, (gdi::RectD{25, 0, 75, 50}));
    EXPECT_EQ(square->fill, RGB(1, 2, 3));

    // A circle on a device twice as fine vertically is half as wide in pixels.
    Clear();
    info.shape = 1;
    info.fillStyle = 2;
    info.rect = RECT{0, 0, 100, 100};
    // At 192 per inch the 100 rows are as long as 50 columns at 96 per inch. The circle therefore
    // keeps its full height and is 50 wide, from 25 to 75.
    info.resolutionY = 192;
    DrawShapeBox(info);
    EXPECT_EQ(Records().at(0).Shape()->kind, gdi::ShapeRecord::Ellipse);
    EXPECT_EQ(Records()[0].Shape()->rect, (gdi::RectD{25, 0, 75, 100}));
    EXPECT_FALSE(Records()[0].Shape()->fill) << "a transparent fill";

    // A line of width 1 across the middle of the rectangle shrunk by one pixel.
    struct LineCase {
        int type;
        gdi::PointD from;
        gdi::PointD to;
    };
    // The shrunk rectangle is (1, 1) to (99, 49), so its middle column is 50 and its middle row
    // 25.
    const LineCase lines[] = {
        {0, {1, 1}, {99, 49}},  {1, {1, 49}, {99, 1}},  {2, {1, 1}, {99, 1}},
        {3, {1, 25}, {99, 25}}, {4, {1, 49}, {99, 49}}, {5, {1, 1}, {1, 49}},
        {6, {50, 1}, {50, 49}}, {7, {99, 1}, {99, 49}},
    };
    // The fields set for the circle stay in force: each block of this test changes only what it
    // needs, and moving a block changes the input of those after it.
    info.shape = 7;
    info.rect = RECT{0, 0, 100, 50};
    for (const LineCase& line : lines) {
        Clear();
        info.lineType = line.type;
        DrawShapeBox(info);
        ASSERT_EQ(Records().size(), 1u) << line.type;
        EXPECT_EQ(Records()[0].Shape()->points, (std::vector<gdi::PointD>{line.from, line.to}))
            << line.type;
    }
    // A pen of width 6 grows the rectangle by two.
    Clear();
    info.penWidth = 6;
    info.lineType = 2;
    DrawShapeBox(info);
    // With width 1 the same line started at (1, 1).
    EXPECT_EQ(Records().at(0).Shape()->points[0], (gdi::PointD{-2, -2}));
    EXPECT_EQ(gdi::LiveObjectCount(), objectsBefore) << "pens and brushes are deleted";
}

TEST_F(DrawingTest, PicturesByAlignmentAndSizeMode) {
    PictureHolder holder;
    ASSERT_TRUE(holder.picture);
    struct Case {
        int alignment;
        int sizeMode;
        RECT rect;
        gdi::RectD dest;
        gdi::RectD source; // pixels of the picture
    };
    // Zoom scales by the tighter side: 96 / 192 = 0.5 gives 96 x 48, and the 48 rows left over put
    // the picture 24 down. In the full view the margins are (400 - 192) / 2 = 104 and (200 - 96) /
    // 2 = 52. Stretch ignores both the alignment and the proportions.
    const Case cases[] = {
        // Zoom and centre: 96 x 48, 24 down.
        {3, 3, {0, 0, 96, 96}, {0, 24, 96, 72}, {0, 0, 192, 96}},
        // Clip from the top-left: the left half at natural size.
        {1, 1, {0, 0, 96, 96}, {0, 0, 96, 96}, {0, 0, 96, 96}},
        // Clip from the bottom-right of a 48 x 48 box: its last quarter.
        {5, 1, {0, 0, 48, 48}, {0, 0, 48, 48}, {144, 48, 192, 96}},
        // The full view fits: natural size, centred.
        {3, 4, {0, 0, 400, 200}, {104, 52, 296, 148}, {0, 0, 192, 96}},
        // The full view does not fit: as zoom.
        {1, 4, {0, 0, 96, 96}, {0, 0, 96, 48}, {0, 0, 192, 96}},
        {2, 2, {10, 10, 60, 30}, {10, 10, 60, 30}, {0, 0, 192, 96}},
    };
    for (const Case& c : cases) {
        Clear();
        // Back style 2 is transparent, so the image is the only record even where bands stay
        // uncovered.
        DrawPicture(holder.picture, c.alignment, c.sizeMode, m_dc, c.rect, RGB(9, 9, 9), 2,
                    nullptr);
        ASSERT_EQ(Records().size(), 1u) << c.alignment << "/" << c.sizeMode;
        const gdi::ImageRecord* image = Records()[0].Picture();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->dest, c.dest) << c.alignment << "/" << c.sizeMode;
        // IPicture takes its source rectangle in whole HIMETRIC units. One unit is 96 / 2540 =
        // 0.038 pixels, so the tolerance allows for a rounding of one unit.
        EXPECT_NEAR(image->source.left, c.source.left, 0.05);
        EXPECT_NEAR(image->source.top, c.source.top, 0.05);
        EXPECT_NEAR(image->source.right, c.source.right, 0.05);
        EXPECT_NEAR(image->source.bottom, c.source.bottom, 0.05);
    }
}

TEST_F(DrawingTest, PictureBackgroundFillsOnlyTheUncoveredBands) {
    PictureHolder holder;
    IntersectClipRect(m_dc, 0, 0, 90, 200);
    DrawPicture(holder.picture, 3, 3, m_dc, RECT{0, 0, 96, 96}, RGB(0, 128, 0), 1, nullptr);
    ASSERT_EQ(Records().size(), 2u);
    // The background is recorded before the picture. Zoom puts the picture in rows 24 to 72, which
    // leaves the bands 0 to 24 and 72 to 96, and the caller's clip cuts both at column 90.
    const gdi::DrawingRecord& fill = Records()[0];
    EXPECT_EQ(fill.Shape()->fill, RGB(0, 128, 0));
    ASSERT_TRUE(fill.clip);
    EXPECT_EQ(fill.clip->rects, (std::vector<gdi::RectD>{{0, 0, 90, 24}, {0, 72, 90, 96}}));
    // The caller's clip is in effect again afterwards.
    RECT box;
    GetClipBox(m_dc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 90, 200}));
    EXPECT_EQ(Records()[1].ClipBounds(), (gdi::RectD{0, 0, 90, 200}));

    // Without a picture: the whole rectangle, or nothing when transparent.
    Clear();
    DrawPicture(nullptr, 3, 3, m_dc, RECT{0, 0, 10, 10}, RGB(0, 128, 0), 1, nullptr);
    DrawPicture(nullptr, 3, 3, m_dc, RECT{0, 0, 10, 10}, RGB(0, 128, 0), 2, nullptr);
    // Two calls but one record: only back style 1 paints.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].Shape()->rect, (gdi::RectD{0, 0, 10, 10}));
}

TEST_F(DrawingTest, PicturesLoadAndSave) {
    std::vector<BYTE> png = TwoInchPng();
    fs::path path = fs::temp_directory_path() / ("drawingtest-load-" + std::to_string(getpid()));
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    IPicture* picture = nullptr;
    ASSERT_EQ(LoadPictureFromFile(&picture, path.string().c_str()), S_OK);
    ULONG size = 0;
    BYTE* saved = SavePictureToMemory(picture, &size);
    ASSERT_TRUE(saved);
    // Saving returns the bytes that were loaded, not a new encoding of the image. The caller frees
    // the block with CoTaskMemFree.
    EXPECT_EQ(std::vector<BYTE>(saved, saved + size), png);
    CoTaskMemFree(saved);
    picture->Release();

    // Opening with trunc and closing at once leaves a file of zero bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    EXPECT_EQ(LoadPictureFromFile(&picture, path.string().c_str()), E_FAIL) << "empty";
    fs::remove(path);
    EXPECT_EQ(LoadPictureFromFile(&picture, path.string().c_str()), E_FAIL) << "missing";
    // The variable still held the pointer released above, so null here means that a failed load
    // clears its output.
    EXPECT_EQ(picture, nullptr);
    const BYTE junk[] = {1, 2, 3, 4};
    EXPECT_EQ(LoadPictureFromGlobal(&picture, junk, sizeof(junk)), CTL_E_INVALIDPICTURE);
    EXPECT_EQ(SavePictureToMemory(nullptr, &size), nullptr);
}

// Each DockRect call cuts a strip off the free area and leaves the rest to the next call, so the
// order of the calls decides the layout. A control docked left or right keeps its width and takes
// the full free height; docked top or bottom it keeps its height and takes the free width. Its old
// position plays no part.
TEST(DockAnchorCenterTest, DockedControlsTakeStripsOfTheFreeArea) {
    RECT free{0, 0, 200, 100};
    RECT first{5, 5, 35, 25};
    RECT second{0, 0, 40, 10};
    DockRect(first, 1, free);
    DockRect(second, 1, free);
    EXPECT_EQ(first, (RECT{0, 0, 30, 100}));
    EXPECT_EQ(second, (RECT{30, 0, 70, 100}));
    EXPECT_EQ(free, (RECT{70, 0, 200, 100}));
    // The free area now ends at 200, so the strip starts at 200 - 50 = 150 and the free area then
    // spans 70 to 150.
    RECT right{0, 0, 50, 10};
    DockRect(right, 3, free);
    EXPECT_EQ(right, (RECT{150, 0, 200, 100}));
    RECT bottom{0, 0, 10, 30};
    DockRect(bottom, 4, free);
    EXPECT_EQ(bottom, (RECT{70, 70, 150, 100}));
    RECT top{0, 0, 10, 500};
    DockRect(top, 2, free);
    EXPECT_EQ(top, (RECT{70, 0, 150, 70})) << "cut at the free area's bottom";
    // The top strip used up the height that was left, so fill gets a rectangle of height zero and
    // uses up the width too.
    RECT fill{};
    DockRect(fill, 5, free);
    EXPECT_EQ(fill, (RECT{70, 70, 150, 70}));
    EXPECT_EQ(free.left, free.right);
    RECT none{1, 2, 3, 4};
    DockRect(none, 0, free);
    EXPECT_EQ(none, (RECT{1, 2, 3, 4}));
}

TEST(DockAnchorCenterTest, AnchoredControlsFollowTheirContainer) {
    struct Case {
        int anchor;
        int dock;
        RECT result; // from (10, 10, 20, 20) with dx 5, dy 3
    };
    // The anchor is a sum of bits: 1 left, 2 top, 4 right, 8 bottom. Undocked, an edge moves when
    // its side is anchored, and the opposite edge moves along unless it is anchored as well.
    // Docked, the docked edge stays, and an anchor on the opposite side moves the free edge
    // outwards: docked right with a left anchor, 10 - 5 = 5.
    const Case cases[] = {
        {1 | 4, 0, {10, 10, 25, 20}}, // left and right: stretches
        {4, 0, {15, 10, 25, 20}},     // right only: moves
        {1, 0, {10, 10, 20, 20}},     // left only: stays
        {0, 0, {10, 10, 20, 20}},
        {1 | 4, 3, {5, 10, 20, 20}}, // docked right: the left edge moves out
        {1, 3, {5, 10, 20, 20}},
        {4, 1, {10, 10, 25, 20}}, // docked left: the right edge follows
        {4, 3, {10, 10, 20, 20}},
        {2 | 8, 0, {10, 10, 20, 23}}, // top and bottom: stretches
        {8, 0, {10, 13, 20, 23}},
        {8, 2, {10, 10, 20, 23}}, // docked top, bottom only: the bottom edge moves once
        {2, 4, {10, 7, 20, 20}},
        {1 | 2 | 4 | 8, 5, {10, 10, 20, 20}}, // docked fill: never anchored
    };
    for (const Case& c : cases) {
        RECT r{10, 10, 20, 20};
        AnchorRect(r, c.anchor, c.dock, 5, 3);
        EXPECT_EQ(r, c.result) << "anchor " << c.anchor << " dock " << c.dock;
    }
}

TEST(DockAnchorCenterTest, CentredControlsKeepTheirSize) {
    // The odd sizes show the rounding: (101 - 20) / 2 gives 40 and (51 - 10) / 2 gives 20, so the
    // spare pixel ends up on the right and at the bottom.
    RECT container{0, 0, 101, 51};
    RECT both{0, 0, 20, 10};
    CenterRect(both, 3, 0, container);
    EXPECT_EQ(both, (RECT{40, 20, 60, 30}));
    RECT horizontal{0, 5, 20, 15};
    CenterRect(horizontal, 1, 0, container);
    EXPECT_EQ(horizontal, (RECT{40, 5, 60, 15}));
    // Docking wins over centring, so the rectangle comes back unchanged.
    RECT docked{0, 0, 20, 10};
    CenterRect(docked, 3, 1, container);
    EXPECT_EQ(docked, (RECT{0, 0, 20, 10}));
}

TEST_F(DrawingTest, TextIsMeasuredAndDrawnWithTheReportsFlags) {
    struct FlagCase {
        int align;
        BOOL wrap;
        BOOL ellipsis;
        UINT flags;
    };
    // Only the horizontal part of the alignment reaches the flags: 17 is 16 + 1 for left, 66 is 64
    // + 2 for centre, 36 is 32 + 4 for right. A value with none of these bits, such as 0, counts
    // as right.
    const FlagCase flagCases[] = {
        {17, FALSE, FALSE, DT_LEFT | DT_NOPREFIX},
        {66, TRUE, FALSE, DT_CENTER | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
        {36, FALSE, TRUE, DT_RIGHT | DT_NOPREFIX | DT_END_ELLIPSIS},
        {0, FALSE, FALSE, DT_RIGHT | DT_NOPREFIX},
    };
    for (const FlagCase& c : flagCases)
        EXPECT_EQ(TextFormatFlags(c.align, c.wrap, c.ellipsis), c.flags) << c.align;

    HFONT font = CreateFont(-10, 0, 0, 0, 400, TRUE, 0, 0, 0, 0, 0, 0, 0, "宋体");
    CFVGdiHandle owner(font);
    {
        // The selector needs a scope of its own inside the owner's: the old font is selected back
        // before the owner deletes this one.
        CFVObjectSelector select(m_dc, font);
        // A character is 5 pixels wide, so the 45 pixels of text break into two lines of 10 at
        // width 30. With the external leading of 2 for each line the height is 24. Without
        // wrapping the width of 30 has no effect.
        EXPECT_EQ(MeasureText(m_dc, "aaaa bbbb", TRUE, FALSE, 30).cy, 20);
        EXPECT_EQ(MeasureText(m_dc, "aaaa bbbb", TRUE, TRUE, 30).cy, 24);
        SIZE single = MeasureText(m_dc, "aaaa bbbb", FALSE, FALSE, 30);
        EXPECT_EQ(single.cx, 45);
        EXPECT_EQ(single.cy, 10);
        // Italic, right-aligned: a right margin of the external leading (2).
        DrawTextInRect(m_dc, "ab", RECT{0, 0, 50, 10}, 36, FALSE, FALSE);
        ASSERT_EQ(Records().size(), 1u) << "transparent: no background";
        // 50 less the margin of 2 less the 10 pixels of "ab" is 38.
        EXPECT_EQ(Records()[0].Text()->x, 38);
    }
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_FONT), GetStockObject(SYSTEM_FONT)) << "restored";
}

// A number wider than its rectangle in a font of the largest size is drawn in the largest size
// below it that fits: with the fixed metrics "1234.5" is three ems wide, 100 pixels in 300.
TEST_F(DrawingTest, ANumberInTheLargestFontShrinksToTheSizeThatFits) {
    HFONT font = CreateFont(-100000, 0, 0, 0, 400, FALSE, 0, 0, 0, 0, 0, 0, 0, "宋体");
    CFVGdiHandle owner(font);
    {
        CFVObjectSelector select(m_dc, font);
        DrawNumberInRect(m_dc, "1234.5", RECT{0, 0, 300, 200}, 17);
    }
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].Text()->text, "1234.5");
    EXPECT_EQ(Records()[0].Text()->font.emHeight, 100);
}

TEST(DrawingObjectsTest, PensFontsAndOwners) {
    int before = gdi::LiveObjectCount();
    {
        CFVGdiHandle pen(CreateGeometricPen(3, RGB(1, 2, 3), 1));
        EXTLOGPEN ext;
        ASSERT_EQ(GetObject(pen, sizeof(ext), &ext), static_cast<int>(sizeof(ext)));
        EXPECT_EQ(ext.elpPenStyle,
                  static_cast<DWORD>(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_DASH));
        EXPECT_EQ(ext.elpWidth, 3u);
        EXPECT_EQ(ext.elpColor, RGB(1, 2, 3));
        // Attach deletes the handle it replaces, so the owner still accounts for exactly one live
        // object.
        pen.Attach(CreateRulerFont());
        LOGFONT lf;
        GetObject(pen, sizeof(lf), &lf);
        EXPECT_EQ(lf.lfHeight, -9);
        EXPECT_EQ(lf.lfWeight, 500);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        EXPECT_EQ(gdi::LiveObjectCount(), before + 1) << "Attach deleted the pen";
    }
    EXPECT_EQ(gdi::LiveObjectCount(), before);
}

} // namespace
