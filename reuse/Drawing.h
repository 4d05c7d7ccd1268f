// The report modules' drawing helpers: text in a rectangle with the report's alignments, shape
// boxes and lines, pictures by alignment and size mode, the placement of controls by dock, anchor
// and centre styles, and loading and saving pictures. Lengths are device pixels; callers convert
// report units. The enumerations are passed as their numbers:
//   FVTextAlign        17/33/65 left, 18/34/66 centre, others right (bit 4 is "right");
//   FVShapeType        1 Circle, 2 Ellipse, 3 Rectangle, 4 RoundRect, 5 RoundSquare, 6 Square,
//                      7 Line;
//   FVBackStyle        1 Normal (filled), 2 Transparent;
//   FVLineType         0 to 7 (see DrawShapeBox);
//   FVPictureAlignment 1 TopLeft, 2 TopRight, 3 Center, 4 BottomLeft, 5 BottomRight;
//   FVPictureSizeMode  1 Clip, 2 Stretch, 3 Zoom, 4 EnsureFullView;
//   FVDockStyle        0 None, 1 Left, 2 Top, 3 Right, 4 Bottom, 5 Fill;
//   FVAnchorStyles     flags 1 Left, 2 Top, 4 Right, 8 Bottom;
//   FVCenterStyle      0 None, 1 Horizontal, 2 Vertical, 3 Both.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/HResult.h"
#include "platform/gdi/Handles.h"

#include <cstddef>
#include <vector>

struct IPicture;

namespace gdi {
struct TextLine;
}

namespace FVReuse {

// Selects an object into a context and selects the previous one back when destroyed.
class CFVObjectSelector {
public:
    CFVObjectSelector(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectInto(dc, object)) {}
    ~CFVObjectSelector();
    CFVObjectSelector(const CFVObjectSelector&) = delete;
    CFVObjectSelector& operator=(const CFVObjectSelector&) = delete;
    HGDIOBJ Previous() const { return m_previous; }

private:
    static HGDIOBJ SelectInto(HDC dc, HGDIOBJ object);
    HDC m_dc;
    HGDIOBJ m_previous;
};

// Owns one GDI object and deletes it when destroyed.
class CFVGdiHandle {
public:
    CFVGdiHandle() = default;
    explicit CFVGdiHandle(HGDIOBJ object) : m_object(object) {}
    ~CFVGdiHandle() { DeleteObject(); }
    CFVGdiHandle(const CFVGdiHandle&) = delete;
    CFVGdiHandle& operator=(const CFVGdiHandle&) = delete;

    // Deletes the object held (unless it is the new one) and holds the new one.
    void Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // A successful delete clears the handle.
    BOOL DeleteObject();
    HGDIOBJ Get() const { return m_object; }
    operator HGDIOBJ() const { return m_object; }

private:
    HGDIOBJ m_object = nullptr;
};

// ExtCreatePen with PS_GEOMETRIC, PS_ENDCAP_FLAT, PS_JOIN_MITER, the pen style (0 to 6), the width
// and a solid brush of the colour. The caller deletes it.
HPEN CreateGeometricPen(int width, COLORREF color, int penStyle);
// The viewers' ruler font: "Arial", height -9 on a 96-dot screen (at the screen's scale), weight
// 500.
HFONT CreateRulerFont();

// The DrawText flags of a text box: the horizontal alignment, DT_NOPREFIX, DT_WORDBREAK and
// DT_EDITCONTROL with word wrap, DT_END_ELLIPSIS with end ellipsis. The vertical part of the
// alignment is the caller's: it places the rectangle.
UINT TextFormatFlags(int textAlign, BOOL wordWrap, BOOL endEllipsis);
// The size of a text laid out left-aligned in the width (DT_CALCRECT on (0, 0, width, 0)).
SIZE MeasureText(HDC dc, const char* text, BOOL wordWrap, BOOL externalLeading, int width);
// Draws a text transparently in the rectangle. Italic text aligned right gets a right margin of
// the font's external leading, so that its slanted last character stays inside.
void DrawTextInRect(HDC dc, const char* text, const RECT& rect, int textAlign, BOOL wordWrap,
                    BOOL endEllipsis);
// The lines DrawTextInRect lays a text out in at the rectangle's width (offsets into the text),
// and the height of one line: drawing each line by itself in a rectangle of its own, at the
// alignment without word wrap, shows what drawing the whole text does.
int TextLinesInRect(HDC dc, const char* text, int width, int textAlign, BOOL wordWrap,
                    std::vector<gdi::TextLine>& lines);

// The smallest size, in points, a number is drawn in to fit its rectangle.
constexpr int kNumberFloorPoints = 6;
// Draws a number's text transparently on one line in the rectangle, whole or not at all: a text
// wider than the rectangle is drawn in a smaller size of the font in effect (down to
// kNumberFloorPoints), placed in the rectangle as the alignment places the font's own line; below
// that size, and for the row of "#" of a value a format cannot show, a row of "#" fills the
// rectangle instead.
void DrawNumberInRect(HDC dc, const char* text, const RECT& rect, int textAlign);

struct ShapeBoxDrawInfo {
    HDC dc = nullptr;
    RECT rect;
    int shape = 3; // FVShapeType
    COLORREF penColor = 0;
    int penStyle = 0; // FVPenStyle, the pen style numbers
    int penWidth = 1; // pixels
    COLORREF fillColor = 0xFFFFFF;
    int fillStyle = 2;    // FVBackStyle of the fill
    int lineType = 0;     // FVLineType
    WORD cornerWidth = 0; // RoundRect and RoundSquare
    WORD cornerHeight = 0;
    WORD resolutionX = 96; // the device's pixels per inch, to keep circles and squares round
    WORD resolutionY = 96;
};

// Draws a shape box. A Line (7) runs, by line type: 0 top-left to bottom-right; 1 bottom-left to
// top-right; 2 along the top; 3 across the vertical middle; 4 along the bottom; 5 down the left;
// 6 down the horizontal middle; 7 down the right, in the rectangle grown by pen width / 2 - 1 on
// every side. Circles, squares and round squares are fitted into the rectangle, centred.
void DrawShapeBox(const ShapeBoxDrawInfo& info);

// Draws a picture into the rectangle by alignment and size mode, filling what it leaves
// uncovered with the back colour when the back style is Normal (the whole rectangle without a
// picture). metafileBounds, when given, goes to IPicture::Render and the fill is not clipped.
void DrawPicture(IPicture* picture, int alignment, int sizeMode, HDC dc, const RECT& rect,
                 COLORREF backColor, int backStyle, const RECT* metafileBounds);

// Places a control against one side of the free area and takes that strip from it.
void DockRect(RECT& rect, int dockStyle, RECT& container);
// Moves or stretches an undocked or side-docked control by its container's growth; each edge
// moves at most once; a control docked Fill is not anchored.
void AnchorRect(RECT& rect, int anchorStyles, int dockStyle, int dx, int dy);
// Centres an undocked control in its container, keeping its size.
void CenterRect(RECT& rect, int centerStyle, int dockStyle, const RECT& container);

// A picture from a block of memory (which stays the caller's); the loader's result.
HRESULT LoadPictureFromGlobal(IPicture** picture, const void* block, size_t size);
// A picture from a file; E_FAIL when the file cannot be read or is empty.
HRESULT LoadPictureFromFile(IPicture** picture, const char* path);
// The picture's saved bytes in a block from the task allocator (the caller frees it with
// CoTaskMemFree), or null when saving fails.
BYTE* SavePictureToMemory(IPicture* picture, ULONG* size);

} // namespace FVReuse
