/*
 * Keeps lists of equally sized images behind checked handles, draws them by index and runs the one
 * drag image of the process. Bitmaps are cut by CutImage into separate images with premultiplied
 * alpha, which lists then share by pointer; the blended and greyed looks are made as new images,
 * so a shared one is not altered. Public functions look a handle up in LiveLists before they use
 * it. The drag functions change the single DragState and then call ShowDragImage, which works out
 * from it what the overlay shows.
 */
#include "platform/ui/Controls/ImageList.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Resources.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

// The size applies to images cut from now on, and an entry of images can be null, so users test it
// before drawing.
struct _IMAGELIST {
    int cx = 16;
    int cy = 16;
    COLORREF background = CLR_NONE;
    std::vector<std::shared_ptr<gdi::Image>> images;
};

namespace {

std::set<HIMAGELIST>& LiveLists() {
    static std::set<HIMAGELIST> lists;
    return lists;
}

// Only the pointer's value is looked up, so a stale handle is refused without being dereferenced.
HIMAGELIST Checked(HIMAGELIST list) {
    return list && LiveLists().count(list) ? list : nullptr;
}

// Premultiplied ARGB pixels of an image, row by row.
uint32_t* PixelRow(const gdi::Image& image, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image.Surface()) +
                                       y * cairo_image_surface_get_stride(image.Surface()));
}

// COLORREF keeps red in its low byte while the pixels keep it above green and blue, so the
// channels change places: RGB(1, 2, 3) becomes 0xFF010203.
uint32_t Opaque(COLORREF color) {
    return 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// Cuts the part of the source at x into a new image with alpha: transparent where the mask
// colour is, or where the mask image is white.
std::shared_ptr<gdi::Image> CutImage(const gdi::Image& source, int x, int cx, int cy,
                                     COLORREF maskColor, const gdi::Image* mask) {
    auto image = gdi::Image::Create(cx, cy, true);
    if (!image)
        return nullptr;
    // Cairo asks for a flush before pixels are accessed directly and for mark_dirty after they are
    // written; without them it may work with stale contents.
    cairo_surface_flush(source.Surface());
    const bool sourceAlpha = source.HasAlpha();
    // The loops stop at the source's edges as well, so when the source is smaller the rest of the
    // new image stays as Create made it.
    for (int y = 0; y < cy && y < source.Height(); ++y) {
        const uint32_t* in = PixelRow(source, y);
        uint32_t* out = PixelRow(*image, y);
        for (int i = 0; i < cx && x + i < source.Width(); ++i) {
            uint32_t pixel = in[x + i];
            // The top byte of a source without alpha carries no meaning, so it is set to opaque
            // before the pixel is compared or stored.
            if (!sourceAlpha)
                pixel |= 0xFF000000u;
            // The test for CLR_NONE is needed because Opaque would turn that value into white, and
            // white pixels would vanish from images added without a mask colour.
            if (maskColor != CLR_NONE && (pixel | 0xFF000000u) == Opaque(maskColor))
                pixel = 0;
            // The mask is read at the same x offset as the source, so a strip of images needs a
            // mask strip laid out alike.
            if (mask && mask->Pixel(x + i, y) == RGB(255, 255, 255))
                pixel = 0;
            out[i] = pixel;
        }
    }
    cairo_surface_mark_dirty(image->Surface());
    return image;
}

int AddImages(HIMAGELIST list, HBITMAP bitmap, COLORREF maskColor, HBITMAP maskBitmap) {
    list = Checked(list);
    auto source = gdi::BitmapImage(bitmap);
    // A width above zero is also what the division below relies on.
    if (!list || !source || list->cx <= 0)
        return -1;
    auto mask = maskBitmap ? gdi::BitmapImage(maskBitmap) : nullptr;
    const int first = static_cast<int>(list->images.size());
    // Whole images only: a source 70 wide cut at 16 gives 4, and the last 6 columns are dropped. A
    // source narrower than one image still gives 1.
    const int count = std::max(1, source->Width() / list->cx);
    for (int i = 0; i < count; ++i) {
        auto image = CutImage(*source, i * list->cx, list->cx, list->cy, maskColor, mask.get());
        if (!image)
            return -1;
        list->images.push_back(std::move(image));
    }
    return first;
}

// A new image of the same size, each premultiplied pixel of the image passed through `pixel`.
template <class PixelFunction>
std::shared_ptr<gdi::Image> MapPixels(const gdi::Image& image, PixelFunction pixel) {
    auto mapped = gdi::Image::Create(image.Width(), image.Height(), true);
    if (!mapped)
        return nullptr;
    cairo_surface_flush(image.Surface());
    for (int y = 0; y < image.Height(); ++y) {
        const uint32_t* in = PixelRow(image, y);
        uint32_t* out = PixelRow(*mapped, y);
        for (int x = 0; x < image.Width(); ++x)
            out[x] = pixel(in[x]);
    }
    cairo_surface_mark_dirty(mapped->Surface());
    return mapped;
}

// The image blended with a colour: the selected and focused looks.
std::shared_ptr<gdi::Image> Blend(const gdi::Image& image, COLORREF color, int percent) {
    return MapPixels(image, [&](uint32_t in) {
        const uint32_t a = in >> 24;
        auto mix = [&](int shift, BYTE target) {
            const uint32_t c = (in >> shift) & 0xFF;
            // The stored channels are premultiplied, so the target colour must be scaled the same
            // way. With alpha 128, a stored channel of 0 and a target of 255, t is 128 and a blend
            // of 50 percent gives 64. Neither part exceeds alpha, so the mix does not either.
            const uint32_t t = target * a / 255; // premultiplied
            return ((c * (100 - percent) + t * percent) / 100) << shift;
        };
        return (a << 24) | mix(16, GetRValue(color)) | mix(8, GetGValue(color)) |
               mix(0, GetBValue(color));
    });
}

// The image in light greys, its transparency kept: each colour's brightness raised into the upper
// range, so that the picture keeps its shape but no colour (the disabled look).
std::shared_ptr<gdi::Image> Greyed(const gdi::Image& image) {
    return MapPixels(image, [](uint32_t in) {
        const uint32_t a = in >> 24;
        // Premultiplied channels: the brightness is premultiplied too.
        const uint32_t brightness =
            (((in >> 16) & 0xFF) * 299 + ((in >> 8) & 0xFF) * 587 + (in & 0xFF) * 114) / 1000;
        // Opaque black becomes 112 and opaque white 112 + 128 = 240. The minimum keeps the channel
        // from exceeding alpha, which premultiplied pixels require.
        const uint32_t grey = std::min<uint32_t>(a, (a * 112 + brightness * 128) / 255);
        return (a << 24) | (grey << 16) | (grey << 8) | grey;
    });
}

void DrawImage(HDC dc, const std::shared_ptr<gdi::Image>& image, int x, int y, int dx, int dy) {
    // StretchBlt reads from a device context, so the image gets a temporary one, which is deleted
    // once the copy is done.
    HDC source = gdi::CreateImageDC(image);
    if (!source)
        return;
    StretchBlt(dc, x, y, dx, dy, source, 0, 0, image->Width(), image->Height(), SRCCOPY);
    DeleteDC(source);
}

// A null list means that no drag is running. The image is visible only while entered and shown are
// both true: DragEnter and DragLeave change the first, DragShowNolock the second.
struct DragState {
    HIMAGELIST list = nullptr; // a copy of the dragged image, owned here
    POINT hotspot;
    HWND lock = nullptr;
    POINT position; // in the lock window's coordinates
    bool entered = false;
    bool shown = true;
};

DragState& TheDrag() {
    static DragState drag;
    return drag;
}

// Brings the overlay into line with the drag state, so the drag functions call it after each
// change. A missing list, or either flag being false, removes the picture.
void ShowDragImage() {
    DragState& drag = TheDrag();
    if (!drag.list || !drag.entered || !drag.shown || drag.list->images.empty()) {
        ui::OverlaySetDragImage(nullptr, POINT{});
        return;
    }
    POINT origin{0, 0};
    // The window's position is read afresh on each call, since it may have moved since DragEnter.
    if (drag.lock) {
        RECT window;
        GetWindowRect(drag.lock, &window);
        origin = POINT{window.left, window.top};
    }
    // Window origin plus pointer minus hot spot: a window at (100, 50), a position of (20, 30) and
    // a hot spot of (8, 8) put the image at (112, 72).
    ui::OverlaySetDragImage(drag.list->images.front(),
                            POINT{origin.x + drag.position.x - drag.hotspot.x,
                                  origin.y + drag.position.y - drag.hotspot.y});
}

} // namespace

// The new list must enter LiveLists before its handle is returned, or Checked would refuse it.
// Null is returned when a side is outside 1 to 4096.
HIMAGELIST ImageList_Create(int cx, int cy, UINT /*flags*/, int initial, int /*grow*/) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    // Only a hint for storage, so a negative or huge value is clamped rather than refused.
    list->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 4096)));
    LiveLists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!Checked(list))
        return FALSE;
    if (TheDrag().list == list)
        ImageList_EndDrag();
    LiveLists().erase(list);
    delete list;
    return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
    if (!Checked(list))
        return nullptr;
    // The size has already passed the same limits in Create or SetIconSize, so the copy is not
    // refused here.
    HIMAGELIST copy = ImageList_Create(list->cx, list->cy, ILC_COLOR32, 0, 0);
    copy->background = list->background;
    copy->images = list->images; // images are never changed in place
    return copy;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return Checked(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    if (!Checked(list) || count > 65536)
        return FALSE;
    // The loop only grows the list, and the resize after it then only shrinks it. Removed images
    // live on where another list still shares them.
    while (list->images.size() < count)
        list->images.push_back(gdi::Image::Create(list->cx, list->cy, true));
    list->images.resize(count);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!Checked(list))
        return FALSE;
    if (cx)
        *cx = list->cx;
    if (cy)
        *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
    if (!Checked(list) || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return FALSE;
    list->cx = cx;
    list->cy = cy;
    // The images were cut for the old size. They go even when the new size equals the old one.
    list->images.clear();
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    return AddImages(list, image, CLR_NONE, mask);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    return AddImages(list, image, mask, nullptr);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    list = Checked(list);
    auto source = gdi::BitmapImage(image);
    if (!list || !source || index < 0 || index >= ImageList_GetImageCount(list))
        return FALSE;
    auto maskImage = mask ? gdi::BitmapImage(mask) : nullptr;
    // Only the leftmost image of the bitmap is used, in the list's size, and no mask colour
    // applies; anything transparent comes from the mask bitmap or the source's own alpha.
    auto cut = CutImage(*source, 0, list->cx, list->cy, CLR_NONE, maskImage.get());
    if (!cut)
        return FALSE;
    list->images[static_cast<size_t>(index)] = std::move(cut);
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!Checked(list))
        return FALSE;
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= ImageList_GetImageCount(list))
        return FALSE;
    // The images behind the removed one move down by one index.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    if (!Checked(list))
        return CLR_NONE;
    const COLORREF old = list->background;
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    return Checked(list) ? list->background : CLR_NONE;
}

// A width or height of zero or less means the list's own size, and other values scale the image.
// CLR_DEFAULT as background stands for the list's background colour.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style) {
    if (!Checked(list) || index < 0 || index >= ImageList_GetImageCount(list) || !dc)
        return FALSE;
    std::shared_ptr<gdi::Image> image = list->images[static_cast<size_t>(index)];
    if (!image)
        return FALSE;
    if (dx <= 0)
        dx = list->cx;
    if (dy <= 0)
        dy = list->cy;
    if (background == CLR_DEFAULT)
        background = list->background;
    // The fill has to come before the image, because it is what shows through the transparent
    // pixels.
    if (!(style & ILD_TRANSPARENT) && background != CLR_NONE) {
        HBRUSH brush = CreateSolidBrush(background);
        RECT area{x, y, x + dx, y + dy};
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Without a usable foreground colour the blend uses the system's highlight colour.
        if (foreground == CLR_DEFAULT || foreground == CLR_NONE)
            foreground = GetSysColor(COLOR_HIGHLIGHT);
        // Half strength wins when both blend bits are set. The result replaces only the local
        // pointer, so the list keeps its unblended image.
        image = Blend(*image, foreground, (style & ILD_BLEND50) ? 50 : 25);
        if (!image)
            return FALSE;
    }
    DrawImage(dc, image, x, y, dx, dy);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCSTR bitmap, int cx, int /*grow*/,
                                COLORREF mask) {
    HBITMAP loaded = LoadBitmap(instance, bitmap);
    auto image = gdi::BitmapImage(loaded);
    if (!image || cx <= 0) {
        DeleteObject(loaded);
        return nullptr;
    }
    // The bitmap's height becomes the image height, so the resource must be a single row of
    // images.
    HIMAGELIST list = ImageList_Create(cx, image->Height(), ILC_COLOR32 | ILC_MASK, 0, 0);
    if (list && AddImages(list, loaded, mask, nullptr) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // The list holds images cut from the bitmap and not the bitmap itself, so it can be deleted
    // whether or not the cutting succeeded.
    DeleteObject(loaded);
    return list;
}

// Starts a drag without showing it: nothing appears until DragEnter gives a position. A bad handle
// or index leaves a running drag untouched, because the checks come before EndDrag.
BOOL ImageList_BeginDrag(HIMAGELIST list, int track, int dxHotspot, int dyHotspot) {
    if (!Checked(list) || track < 0 || track >= ImageList_GetImageCount(list))
        return FALSE;
    ImageList_EndDrag();
    DragState& drag = TheDrag();
    drag.list = ImageList_Create(list->cx, list->cy, ILC_COLOR32, 1, 0);
    // Only the pointer is shared, so later changes to the source list do not affect the drag
    // image.
    drag.list->images.push_back(list->images[static_cast<size_t>(track)]);
    drag.hotspot = POINT{dxHotspot, dyHotspot};
    drag.entered = false;
    drag.shown = true;
    return TRUE;
}

void ImageList_EndDrag() {
    DragState& drag = TheDrag();
    HIMAGELIST list = drag.list;
    // The state is reset first so that ShowDragImage finds no list and clears the overlay; the
    // list is freed after that. Without a running drag this does no harm, which lets BeginDrag
    // call it unconditionally.
    drag = DragState{};
    ShowDragImage();
    if (list) {
        LiveLists().erase(list);
        delete list;
    }
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    DragState& drag = TheDrag();
    if (!drag.list)
        return FALSE;
    // Later DragMove positions are measured from this window too, until another DragEnter names a
    // different one.
    drag.lock = lock;
    drag.position = POINT{x, y};
    drag.entered = true;
    ShowDragImage();
    return TRUE;
}

BOOL ImageList_DragLeave(HWND /*lock*/) {
    DragState& drag = TheDrag();
    // Only the flag changes: the list and the hot spot stay, so DragEnter can show the same drag
    // again.
    drag.entered = false;
    ShowDragImage();
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    DragState& drag = TheDrag();
    if (!drag.list)
        return FALSE;
    drag.position = POINT{x, y};
    ShowDragImage();
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    DragState& drag = TheDrag();
    if (!drag.list)
        return FALSE;
    // Kept apart from entered, so hiding the image for a moment does not end the stay in the
    // window.
    drag.shown = show != FALSE;
    ShowDragImage();
    return TRUE;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int drag, int /*dxHotspot*/,
                                  int /*dyHotspot*/) {
    // Only checks the arguments; the drag state is not touched.
    return Checked(list) && drag >= 0 && drag < ImageList_GetImageCount(list);
}

// Either pointer may be null. The list returned is null outside a drag, and it is freed by
// EndDrag, so the handle must not be kept beyond that.
HIMAGELIST ImageList_GetDragImage(POINT* point, POINT* hotspot) {
    const DragState& drag = TheDrag();
    if (point)
        *point = drag.position;
    if (hotspot)
        *hotspot = drag.hotspot;
    return drag.list;
}

namespace ui {

std::shared_ptr<const gdi::Image> ImageListImage(HIMAGELIST list, int index) {
    if (!Checked(list) || index < 0 || index >= ImageList_GetImageCount(list))
        return nullptr;
    // The caller shares ownership, so the pixels stay usable after the list drops the image.
    return list->images[static_cast<size_t>(index)];
}

BOOL ImageListDrawGreyed(HIMAGELIST list, int index, HDC dc, int x, int y) {
    const std::shared_ptr<const gdi::Image> image = ImageListImage(list, index);
    if (!image || !dc)
        return FALSE;
    const std::shared_ptr<gdi::Image> greyed = Greyed(*image);
    if (!greyed)
        return FALSE;
    // Reading the list here is fine because ImageListImage returned an image, which it does only
    // for a live handle.
    DrawImage(dc, greyed, x, y, list->cx, list->cy);
    return TRUE;
}

HIMAGELIST ImageListFromImage(std::shared_ptr<gdi::Image> image) {
    if (!image)
        return nullptr;
    // The list takes the picture's own size, so a picture with a side above 4096 yields null.
    HIMAGELIST list = ImageList_Create(image->Width(), image->Height(), ILC_COLOR32, 1, 0);
    if (list)
        list->images.push_back(std::move(image));
    return list;
}

} // namespace ui
