/*
 * Tests device contexts as callers see them: capabilities, clipping and origins, saved state,
 * object lifetime, bitmap copies, system colours and stale handles. Most tests draw into a
 * recording context and inspect the records; the bitmap test reads real pixels back from memory
 * contexts. Within a test the steps build on each other, since origins, clip and selected objects
 * stay in the context until they are changed or restored.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gdi::test;

// The casts drop fractions, so this suits clips with whole-pixel edges.
RECT ClipOf(const gdi::DrawingRecord& record) {
    EXPECT_TRUE(record.clip);
    gdi::RectD box = record.ClipBounds();
    return RECT{static_cast<LONG>(box.left), static_cast<LONG>(box.top),
                static_cast<LONG>(box.right), static_cast<LONG>(box.bottom)};
}

TEST(DeviceContextTest, ScreenReferenceIsNinetySixDpiWithExactMillimetres) {
    HDC screen = gdi::ScreenDC();
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    // The page frame formula of the metafile canvas (pixels x mm x 100 / resolution) is exact.
    // A page frame made from whole pixels (width x mm x 100 / resolution) gives the pixels back.
    int frame = 794 * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES);
    // The integer divisions must come out at exactly this value. Back in pixels, 21007 x 96 / 2540
    // is about 793.97, which rounds to the 794 it started from.
    EXPECT_EQ(frame, 21007);
    EXPECT_EQ(std::lround(frame * 96 / 2540.0), 794);
    for (int index : {PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX, PHYSICALOFFSETY})
        EXPECT_EQ(GetDeviceCaps(screen, index), 0);
    // The screen context is shared and refuses deletion, which is why it is not held in an
    // OwnedDC.
    EXPECT_FALSE(DeleteDC(screen));
}

// The clip region stays where it was set in device coordinates while the origin moves.
TEST(DeviceContextTest, ClipIsKeptInDeviceCoordinatesUnderShiftedOrigins) {
    OwnedDC dc(gdi::CreateRecordingDC());
    SetWindowOrgEx(dc, 100, 50, nullptr);
    // With the window origin at (100, 50), logical (100, 50) is device (0, 0), so the clip stored
    // is the device square from 0 to 100.
    EXPECT_EQ(IntersectClipRect(dc, 100, 50, 200, 150), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{100, 50, 200, 150}));

    POINT previous;
    SetWindowOrgEx(dc, 0, 0, &previous);
    EXPECT_EQ(previous, (POINT{100, 50}));
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 100, 100})) << "the clip did not move with the origin";

    SetViewportOrgEx(dc, 10, 20, nullptr);
    Rectangle(dc, 0, 0, 30, 40);
    ASSERT_EQ(RecordedDrawing(dc).size(), 1u);
    const gdi::DrawingRecord& rect = RecordedDrawing(dc)[0];
    // The viewport origin adds (10, 20) to the logical rectangle 0, 0, 30, 40, while the clip
    // recorded with it is still the device square set above.
    EXPECT_EQ(rect.Shape()->rect, (gdi::RectD{10, 20, 40, 60}));
    EXPECT_EQ(ClipOf(rect), (RECT{0, 0, 100, 100}));

    // A region is taken in device coordinates; the clip box comes back in logical ones.
    HRGN region = CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    GetClipBox(dc, &box);
    // Logical is device minus the viewport origin: x runs from 10 - 10 = 0, y from 10 - 20 = -10.
    EXPECT_EQ(box, (RECT{0, -10, 10, 0}));
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, copy), 1);
    EXPECT_TRUE(EqualRgn(copy, region));
    // Cuts away the left half, device x 10 to 15. What remains is still one rectangle, hence
    // SIMPLEREGION.
    EXPECT_EQ(ExcludeClipRect(dc, 0, -10, 5, 0), SIMPLEREGION);
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (RECT{5, -10, 10, 0}));
    // Logical (2, -5) is device (12, 15), in the half cut away; (7, -5) is device (17, 15), in the
    // half that is left.
    EXPECT_FALSE(PtVisible(dc, 2, -5));
    EXPECT_TRUE(PtVisible(dc, 7, -5));

    SelectClipRgn(dc, nullptr);
    // 0 means no clip region is set, unlike the 1 returned while one was selected.
    EXPECT_EQ(GetClipRgn(dc, copy), 0);
    DeleteObject(region);
    DeleteObject(copy);
}

TEST(DeviceContextTest, DisjointClipsLeaveNothingVisible) {
    OwnedDC dc(gdi::CreateRecordingDC());
    IntersectClipRect(dc, 0, 0, 10, 10);
    // The two squares share no point. An empty clip is not the same as no clip: it hides
    // everything, and the hidden rectangle is not even recorded.
    EXPECT_EQ(IntersectClipRect(dc, 20, 20, 30, 30), NULLREGION);
    Rectangle(dc, 0, 0, 50, 50);
    EXPECT_TRUE(RecordedDrawing(dc).empty());
}

TEST(DeviceContextTest, SaveAndRestoreBringBackTheWholeState) {
    OwnedDC dc(gdi::CreateRecordingDC());
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ stockPen = GetCurrentObject(dc, OBJ_PEN);
    SetTextColor(dc, RGB(1, 2, 3));
    int first = SaveDC(dc);
    SelectObject(dc, red);
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkMode(dc, TRANSPARENT);
    SetWindowOrgEx(dc, 5, 5, nullptr);
    IntersectClipRect(dc, 0, 0, 10, 10);
    int second = SaveDC(dc);
    // SaveDC returns the level it saved, and levels count up by one.
    EXPECT_EQ(second, first + 1);
    SetTextColor(dc, RGB(7, 7, 7));

    // -1 goes back to the latest save, so the colour is the one set before the second SaveDC, not
    // the one set after it.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
    // A positive number names the level itself. The state returns to what it was at the first
    // save: the text colour set before it, and defaults for the pen, background mode, origin and
    // clip.
    EXPECT_TRUE(RestoreDC(dc, first));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stockPen);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    POINT origin;
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin, (POINT{0, 0}));
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, clip), 0);
    EXPECT_FALSE(RestoreDC(dc, second)) << "that level was popped";
    DeleteObject(clip);
    DeleteObject(red);
}

TEST(DeviceContextTest, ObjectsAreSelectedDeletedAndCounted) {
    int before = gdi::LiveObjectCount();
    OwnedDC dc(gdi::CreateRecordingDC());
    HPEN pen = CreatePen(PS_DASH, 0, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    // The pen and the brush make up the whole difference, though the context was also created
    // after the first count: contexts are not counted as objects.
    EXPECT_EQ(gdi::LiveObjectCount(), before + 2);
    // SelectObject returns the object it replaces, which shows that a new context starts with the
    // black stock pen and the white stock brush.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));

    LOGPEN logPen;
    ASSERT_EQ(GetObject(pen, sizeof(logPen), &logPen), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(logPen.lopnColor, RGB(0, 0, 255));

    // Deleted while selected: the handle is gone, the context still draws with the pen.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    Rectangle(dc, 0, 0, 10, 10);
    ASSERT_EQ(Shapes(dc).size(), 1u);
    EXPECT_EQ(Shapes(dc)[0]->pen->color, RGB(0, 0, 255));
    EXPECT_EQ(Shapes(dc)[0]->pen->style, PS_DASH);
    EXPECT_EQ(Shapes(dc)[0]->fill, RGB(0, 255, 0));

    // Stock objects survive deletion; bad handles fail.
    EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    // The pen deleted while it was selected has also left the count, although the context is still
    // alive.
    EXPECT_EQ(gdi::LiveObjectCount(), before);
}

TEST(DeviceContextTest, MemoryContextsDrawPixelsAndCopyThem) {
    OwnedDC source(CreateCompatibleDC(nullptr));
    OwnedObject bitmap(CreateCompatibleBitmap(source, 20, 10));
    ASSERT_TRUE(bitmap.get());
    SelectObject(source, bitmap.get());
    RECT all{0, 0, 20, 10};
    FillRect(source, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A one-pixel line covers its first point up to, not including, its last.
    MoveToEx(source, 2, 5, nullptr);
    LineTo(source, 8, 5);
    EXPECT_EQ(GetPixel(source, 1, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(source, 2, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(source, 7, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(source, 8, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(source, 5, 4), RGB(255, 255, 255));
    // A rectangle's outline lies on its outermost pixels.
    SelectObject(source, GetStockObject(NULL_BRUSH));
    Rectangle(source, 10, 1, 15, 6);
    // Right and bottom are exclusive, so the outline from (10, 1) to (15, 6) has its last pixel at
    // (14, 5), and (15, 5) stays white.
    EXPECT_EQ(GetPixel(source, 10, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(source, 14, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(source, 15, 5), RGB(255, 255, 255));
    // The null brush leaves the inside unpainted, so it keeps the white of the fill.
    EXPECT_EQ(GetPixel(source, 12, 3), RGB(255, 255, 255));
    // The bitmap is 20 wide, so its columns end at 19 and x = 20 lies outside.
    EXPECT_EQ(GetPixel(source, 20, 0), CLR_INVALID);

    OwnedDC target(CreateCompatibleDC(nullptr));
    OwnedObject targetBitmap(CreateCompatibleBitmap(target, 20, 10));
    SelectObject(target, targetBitmap.get());
    EXPECT_TRUE(BitBlt(target, 0, 0, 20, 10, source, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(target, 2, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(target, 1, 5), RGB(255, 255, 255));
    // A bitmap can be in one memory context at a time.
    OwnedDC third(CreateCompatibleDC(nullptr));
    // The bitmap is still selected into source, so this selection fails and returns null.
    EXPECT_EQ(SelectObject(third, bitmap.get()), nullptr);

    // Copied onto a recording, the pixels are kept as they were.
    OwnedDC recording(gdi::CreateRecordingDC());
    // A window origin of -100 moves logical 0 to device 100, where the copy is expected below.
    SetWindowOrgEx(recording, -100, 0, nullptr);
    EXPECT_TRUE(BitBlt(recording, 0, 0, 10, 10, source, 5, 0, SRCCOPY));
    // Painting the source black after the copy proves that the record holds its own pixels: its
    // pixel (0, 0), taken from source (5, 0), must still be white.
    FillRect(source, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_EQ(RecordedDrawing(recording).size(), 1u);
    const gdi::ImageRecord* image = RecordedDrawing(recording)[0].Picture();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->dest, (gdi::RectD{100, 0, 110, 10}));
    EXPECT_EQ(image->image->Pixel(0, 0), RGB(255, 255, 255));
    EXPECT_FALSE(BitBlt(recording, 0, 0, 10, 10, recording, 0, 0, SRCCOPY))
        << "a recording has no pixels to copy";
}

TEST(DeviceContextTest, SystemColoursAndTheirBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    for (int index = 0; index <= COLOR_INFOBK; ++index) {
        HBRUSH brush = GetSysColorBrush(index);
        ASSERT_TRUE(brush) << index;
        LOGBRUSH logBrush;
        GetObject(brush, sizeof(logBrush), &logBrush);
        EXPECT_EQ(logBrush.lbColor, GetSysColor(index)) << index;
        // Deletion reports success, yet the brush can be fetched again, so callers may treat it
        // like a brush of their own.
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_TRUE(GetSysColorBrush(index)) << "system brushes are never deleted";
    }
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    // FillRect also takes a system colour as (HBRUSH)(index + 1).
    OwnedDC dc(gdi::CreateRecordingDC());
    RECT r{0, 0, 4, 4};
    // The added 1 keeps colour index 0 from looking like a null handle. Widening to uintptr_t
    // first gives the integer the size of a pointer.
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    ASSERT_EQ(Shapes(dc).size(), 1u);
    EXPECT_EQ(Shapes(dc)[0]->fill, GetSysColor(COLOR_BTNFACE));
}

TEST(DeviceContextTest, StaleHandlesFailCleanly) {
    // Held as a plain handle because the test deletes it itself and then goes on using it. Each
    // call must report failure in its own way: FALSE, 0 or CLR_INVALID.
    HDC dc = gdi::CreateRecordingDC();
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SaveDC(dc), 0);
}

} // namespace
