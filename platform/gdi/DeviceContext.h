// Device contexts: the state drawing calls read (colours, background mode, selected objects,
// origins, clip region, current position), saving and restoring it, coordinate mapping, device
// capabilities and copying pixels between contexts.
//
// Coordinates: the mapping mode is MM_TEXT, one logical unit per device pixel; device = logical -
// window origin + viewport origin. The clip region is kept in device coordinates: changing an
// origin afterwards does not move it, and calls that take a region (SelectClipRgn,
// ExtSelectClipRgn, GetClipRgn) use device coordinates, while IntersectClipRect, ExcludeClipRect
// and GetClipBox use logical ones.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int MM_TEXT = 1;

// GetDeviceCaps indexes.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// TECHNOLOGY values.
constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

// RASTERCAPS bits.
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_STRETCHBLT = 0x0800;

// Raster operations supported by BitBlt, StretchBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// The clip calls' answers besides the region kinds of Region.h.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The clip region's bounding box in logical coordinates; with no clip region, the device's area.
int GetClipBox(HDC dc, RECT* box);
// 1 and a copy of the clip region (device coordinates) in region, 0 when there is none, -1 on
// error.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// A memory context for bitmaps, with the reference context's resolution (the screen's when null).
// Until a bitmap is selected it draws into a one-pixel bitmap.
HDC CreateCompatibleDC(HDC reference);
// "DISPLAY" gives a context with the screen's capabilities (see gdi::kScreen...), drawing into
// nothing; any other driver or device name is a printer (Printer.h).
struct DEVMODE;
HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode);
HDC CreateIC(const char* driver, const char* device, const char* port, const DEVMODE* mode);
BOOL DeleteDC(HDC dc);

// Saves the whole state; RestoreDC takes a level returned by SaveDC or a negative count back from
// the latest.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDC);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// Only MM_TEXT is supported; other modes are refused (0).
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

int GetDeviceCaps(HDC dc, int index);

// Copies pixels from a context that has them (memory contexts with a bitmap, image contexts) to
// any context, also a metafile or recording one, which keeps a copy. Rectangles are logical.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// PATCOPY fills with the selected brush; BLACKNESS and WHITENESS with black and white.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// CLR_INVALID outside the device or for a context without pixels.
COLORREF GetPixel(HDC dc, int x, int y);

namespace gdi {
// The screen reference: 96 dots per inch whatever the machine, so page layout does not depend on
// it, and a virtual screen whose size in millimetres is exact (1920 x 1440 pixels, 508 x 381 mm).
constexpr int kScreenDpi = 96;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1440;
constexpr int kScreenWidthMm = 508;
constexpr int kScreenHeightMm = 381;

// The screen reference context (shared, never deleted), as GetDC of no window would give.
HDC ScreenDC();
// Number of live device contexts, for leak checks in tests.
int LiveDCCount();
} // namespace gdi
