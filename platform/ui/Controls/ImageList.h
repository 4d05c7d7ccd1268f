// Image lists: rows of equally sized small images (node pictures of trees, tab and toolbar
// images, list view icons) that controls draw by index, and the drag image that follows the mouse
// while something is dragged.
//
// Images keep an alpha channel: ImageList_AddMasked turns the mask colour transparent, and
// ImageList_Add takes a monochrome mask bitmap (white is transparent). Handles are checked: a
// destroyed list's handle fails every call instead of touching freed memory.
//
// The drag image is shown over the screen as part of the overlay (Overlay.h): it follows
// ImageList_DragMove and disappears with ImageList_DragLeave or ImageList_EndDrag.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Messages.h"

#include <memory>

struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;

// initial and grow only size the storage ahead; the list grows as images are added.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
// New images are transparent.
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Changing the size removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
// The bitmap is cut into images of the list's width, left to right; returns the index of the
// first, -1 on failure. The mask (may be null) is white where the image is transparent.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, with every pixel of the mask colour transparent (CLR_NONE: none).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// index -1 removes all.
BOOL ImageList_Remove(HIMAGELIST list, int index);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// ILD_TRANSPARENT (or a background of CLR_NONE) lets the background show through; otherwise the
// list's background colour fills the transparent pixels. ILD_SELECTED / ILD_FOCUS blend the image
// with the highlight colour.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style);
// The image list of a bitmap resource (Resources.h), cut into images cx wide; with a mask colour
// other than CLR_NONE that colour is transparent.
HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, LPCSTR bitmap, int cx, int grow, COLORREF mask);

// Dragging: one drag image for the process. BeginDrag copies image `track` of the list; the hot
// spot is the point of the image that sits under the pointer. DragEnter shows it at (x, y) of the
// window's rectangle (the window's top-left corner is 0, 0; null: the screen); DragMove moves it
// in the same coordinates; DragShowNolock hides and shows it; DragLeave hides it.
BOOL ImageList_BeginDrag(HIMAGELIST list, int track, int dxHotspot, int dyHotspot);
void ImageList_EndDrag();
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragLeave(HWND lock);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
// Combines a cursor image with the drag image; the drag image stays as it is here.
BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int drag, int dxHotspot, int dyHotspot);
// The list holding the drag image (owned by the drag), the pointer position and the hot spot.
HIMAGELIST ImageList_GetDragImage(POINT* point, POINT* hotspot);

namespace gdi {
class Image;
}

namespace ui {

// The pixels of one image (shared, not copied); null for a bad handle or index.
std::shared_ptr<const gdi::Image> ImageListImage(HIMAGELIST list, int index);
// Draws image `index` of the list at (x, y) in light greys, its transparency kept: the look of a
// disabled toolbar button that has no picture of its own for it.
BOOL ImageListDrawGreyed(HIMAGELIST list, int index, HDC dc, int x, int y);
// An image list holding one image, made from a picture (drag images of controls).
HIMAGELIST ImageListFromImage(std::shared_ptr<gdi::Image> image);

} // namespace ui
