/*
 * Checks image lists by drawing them and reading pixels back, then follows a drag image across the
 * screen overlay. Strip paints source bitmaps with known colours, and DrawOnWhite renders one list
 * entry on a fresh canvas, so a single pixel tells whether mask, background or image won. The drag
 * test works on state that belongs to no list handle: it outlives the list it was begun from and
 * lasts until ImageList_EndDrag.
 */
#include "TestWindows.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"

using namespace uitest;

namespace {

// A bitmap of n 4x4 images side by side: image i is filled with colours[i], its top-left pixel
// with the mask colour (magenta).
HBITMAP Strip(const std::vector<COLORREF>& colours) {
    const int count = static_cast<int>(colours.size());
    HBITMAP bitmap = CreateBitmap(4 * count, 4, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 0; i < count; ++i) {
        HBRUSH brush = CreateSolidBrush(colours[static_cast<size_t>(i)]);
        // Right and bottom edges are exclusive: image 1 covers x from 4 up to but not including 8.
        RECT area{4 * i, 0, 4 * i + 4, 4};
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        HBRUSH mask = CreateSolidBrush(RGB(255, 0, 255));
        RECT corner{4 * i, 0, 4 * i + 1, 1};
        FillRect(dc, &corner, mask);
        DeleteObject(mask);
    }
    // The bitmap is selected out before the DC goes, leaving it free for use elsewhere. The caller
    // owns it and must delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Draws image i onto a white 8x8 canvas at (2, 2) and returns the canvas.
std::shared_ptr<gdi::Image> DrawOnWhite(HIMAGELIST list, int index, UINT style) {
    auto canvas = gdi::Image::Create(8, 8, false);
    HDC dc = gdi::CreateImageDC(canvas);
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Drawn at (2, 2), a 4x4 image covers pixels 2 to 5 each way. So (2, 2) is its mask corner,
    // (3, 3) its fill and (1, 1) bare canvas.
    ImageList_Draw(list, index, dc, 2, 2, style);
    DeleteDC(dc);
    return canvas;
}

using ImageListTest = UiTest;

TEST_F(ImageListTest, ImagesAreCutFromStripsAndDrawnWithTheirMask) {
    // Room for two images at first, growing by two, so the second strip below has to make the list
    // grow.
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
    HBITMAP strip = Strip({RGB(255, 0, 0), RGB(0, 0, 255)});
    // The result is the index of the first image added: 0 for the first strip of two, then 2 for
    // the next.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_AddMasked(list, strip, CLR_NONE), 2); // no mask: the corner stays
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    struct Case {
        int index;
        UINT style;
        COLORREF background;
        POINT at;
        COLORREF expected;
    };
    const Case cases[] = {
        {0, ILD_TRANSPARENT, CLR_NONE, {3, 3}, RGB(255, 0, 0)},
        {0, ILD_TRANSPARENT, CLR_NONE, {2, 2}, RGB(255, 255, 255)}, // the masked corner
        {1, ILD_TRANSPARENT, CLR_NONE, {2, 2}, RGB(255, 255, 255)},
        {3, ILD_TRANSPARENT, CLR_NONE, {2, 2}, RGB(255, 0, 255)},   // added without a mask
        {0, ILD_NORMAL, RGB(0, 128, 0), {2, 2}, RGB(0, 128, 0)},    // the list's background
        {0, ILD_TRANSPARENT, RGB(0, 128, 0), {2, 2}, RGB(255, 255, 255)},
        {0, ILD_TRANSPARENT, CLR_NONE, {1, 1}, RGB(255, 255, 255)}, // outside the image
    };
    for (const Case& test : cases) {
        // The background belongs to the list and lasts between draws, so each case sets its own,
        // CLR_NONE included.
        ImageList_SetBkColor(list, test.background);
        EXPECT_EQ(DrawOnWhite(list, test.index, test.style)->Pixel(test.at.x, test.at.y),
                  test.expected)
            << test.index << " style " << test.style;
    }
    // Selected images blend half with the highlight colour.
    ImageList_SetBkColor(list, CLR_NONE);
    // The exact blend depends on the highlight colour, so only bounds are checked: half of red's
    // 255 is about 127, which stays above 100 whatever is mixed in.
    const COLORREF selected = DrawOnWhite(list, 0, ILD_TRANSPARENT | ILD_SELECTED)->Pixel(3, 3);
    EXPECT_NE(selected, RGB(255, 0, 0));
    EXPECT_GT(GetRValue(selected), 100);
    // Replace, remove, and a destroyed list's handle.
    HBITMAP green = Strip({RGB(0, 255, 0)});
    EXPECT_TRUE(ImageList_Replace(list, 1, green, nullptr));
    EXPECT_EQ(DrawOnWhite(list, 1, ILD_TRANSPARENT)->Pixel(3, 3), RGB(0, 255, 0));
    // The list holds four images, so index 9 is refused.
    EXPECT_FALSE(ImageList_Replace(list, 9, green, nullptr));
    // Later images move down by one, so the green image from index 1 is now found at 0.
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(DrawOnWhite(list, 0, ILD_TRANSPARENT)->Pixel(3, 3), RGB(0, 255, 0));
    // Index -1 removes all the remaining images at once.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A destroyed handle is recognised and refused: each call reports failure or zero.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), -1);
    DeleteObject(strip);
    DeleteObject(green);
}

TEST_F(ImageListTest, TheDragImageFollowsThePointerOverTheScreen) {
    HWND window = Top("top", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 1, 0);
    HBITMAP strip = Strip({RGB(255, 0, 0)});
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    ASSERT_TRUE(ImageList_BeginDrag(list, 0, 1, 1));
    ImageList_Destroy(list); // the drag keeps its own copy
    EXPECT_FALSE(ui::OverlayDragImageRect()); // not shown before DragEnter
    ASSERT_TRUE(ImageList_DragEnter(window, 10, 20));
    // Window origin plus pointer minus hotspot: 100 + 10 - 1 = 109 and 100 + 20 - 1 = 119, with 4
    // added for the far edges.
    EXPECT_EQ(*ui::OverlayDragImageRect(), (RECT{109, 119, 113, 123}));
    ImageList_DragMove(50, 60);
    EXPECT_EQ(*ui::OverlayDragImageRect(), (RECT{149, 159, 153, 163}));
    // The rendered window shows the image over its painting, half transparent.
    auto image = ui::RenderWindow(window);
    ASSERT_TRUE(image);
    // With the pointer at (50, 60) the image covers client pixels 49 to 52 by 59 to 62, so (51,
    // 61) lies inside it and (10, 10) well outside.
    const COLORREF under = image->Pixel(51, 61);
    EXPECT_NE(under, image->Pixel(10, 10));
    // Hiding does not end the drag; the position and hotspot read below are still those set
    // before.
    ImageList_DragShowNolock(FALSE);
    EXPECT_FALSE(ui::OverlayDragImageRect());
    ImageList_DragShowNolock(TRUE);
    EXPECT_TRUE(ui::OverlayDragImageRect());
    POINT point;
    POINT hotspot;
    EXPECT_TRUE(ImageList_GetDragImage(&point, &hotspot));
    EXPECT_EQ(point, (POINT{50, 60}));
    EXPECT_EQ(hotspot, (POINT{1, 1}));
    // Ends the drag, after which there is neither an overlay rectangle nor a drag image to ask
    // for.
    ImageList_EndDrag();
    EXPECT_FALSE(ui::OverlayDragImageRect());
    EXPECT_FALSE(ImageList_GetDragImage(nullptr, nullptr));
}

} // namespace
