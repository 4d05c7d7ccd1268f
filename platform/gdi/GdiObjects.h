// Drawing objects: pens, brushes, bitmaps and the stock objects, and the calls that create,
// select, inspect and delete them. Fonts are in Font.h, regions in Region.h.
//
// As the system relies on: SelectObject returns the object that was selected before, so that it
// can be put back; deleting a stock object does nothing; an object deleted while it is still
// selected stays usable by that device context until it is replaced there.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

// Object types (GetObjectType, GetCurrentObject).
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_DC = 3;
constexpr int OBJ_PAL = 5;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_REGION = 8;
constexpr int OBJ_MEMDC = 10;
constexpr int OBJ_ENHMETADC = 12;
constexpr int OBJ_ENHMETAFILE = 13;
constexpr int OBJ_EXTPEN = 11;

// Pen styles. The low four bits are the line style; ExtCreatePen adds the type, end cap and join.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_ALTERNATE = 8; // every other pixel; cosmetic pens of ExtCreatePen only
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth; // x is the width; y is not used
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};

struct EXTLOGPEN {
    DWORD elpPenStyle = 0;
    DWORD elpWidth = 0;
    UINT elpBrushStyle = BS_SOLID;
    COLORREF elpColor = 0;
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

// A pen of width 0 or 1 is one device pixel wide at any scale; wider pens of the dashed and
// dotted styles are drawn solid: only thin pens have dash patterns.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
// Geometric pens keep their style at any width and take their colour from a solid brush; the
// custom style array is not supported (styleCount must be 0).
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);

HBRUSH CreateSolidBrush(COLORREF color);
// BS_SOLID and BS_NULL; other styles give no brush.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// A 32-bit colour bitmap, initially black; bitmaps larger than 32767 pixels on a side or than
// 100 megapixels are refused. CreateCompatibleBitmap ignores the device context's colour depth.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

HGDIOBJ GetStockObject(int index);
// Pens, brushes, fonts and bitmaps; a region selected this way becomes the clip region (see
// SelectClipRgn) and the call returns null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Fills LOGPEN (or EXTLOGPEN for pens made by ExtCreatePen), LOGBRUSH, LOGFONT or BITMAP; returns
// the bytes written, or the bytes needed when buffer is null; 0 for an invalid handle or a buffer
// too small.
int GetObject(HGDIOBJ object, int size, void* buffer);

struct LOGFONT;

namespace gdi {
// A stock font as it is on the 96-dot screen reference, whatever the screen's scale (the stock
// fonts themselves are made for the screen, ScreenScale.h): what is stored or printed takes its
// sizes from here. False for an index that is not a stock font.
bool GetReferenceStockFont(int index, LOGFONT* font);
// Number of live objects created by the calls above (not stock ones), for leak checks in tests.
int LiveObjectCount();
// Saves a bitmap as a PNG file (written through a temporary file and renamed).
bool SaveBitmapToPng(HBITMAP bitmap, const char* path);
} // namespace gdi
