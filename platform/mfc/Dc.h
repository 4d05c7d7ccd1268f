// Device contexts and drawing objects as framework objects: CDC over an HDC with the drawing
// calls, the contexts of painting (CPaintDC), of a window's client area (CClientDC) and of a
// whole window (CWindowDC), and CPen, CBrush, CFont, CBitmap and CRgn over their handles.
//
// A drawing object owns its handle and deletes it with the object. FromHandle gives a temporary
// object for a handle owned elsewhere (what SelectObject returns, the stock objects); it lives
// until the handle is deleted.
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/ui/Painting.h"

class CWnd;

// The handle is stored once, here, and the derived classes cast it back to their own type. The
// table of temporaries tells the kinds apart by the object's dynamic type, not by asking GDI.
class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // The result belongs to the table of temporaries, so the caller must not delete it. A null
    // handle gives null.
    static CGdiObject* FromHandle(HGDIOBJ object);

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const;
    BOOL CreateStockObject(int index);

    // Deleted with the object unless it is cleared first, which is how the temporaries avoid
    // deleting handles they borrow.
    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the result of CreatePen, so a failure shows as a null
    // GetSafeHandle. The same holds for the CBrush constructor that takes a colour.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* pen);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
    BOOL CreateSolidBrush(COLORREF color);
    // Makes a separate solid brush in the system colour of the moment, which this object can own
    // and delete. A later change of the system colours does not reach it.
    BOOL CreateSysColorBrush(int index);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush);
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight,
                    BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
    // Height in tenths of a point on the screen reference.
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, class CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
    // A bitmap of the program's resources (then of the framework's).
    BOOL LoadBitmap(UINT resourceId);
    // Pass a window or screen context here, not a fresh memory context: the bitmap takes the
    // format of what is selected there, and a new memory context holds a monochrome bitmap.
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    CSize GetBitmapDimension() const;
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region);
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    // Returns the kind of the resulting region, such as NULLREGION or COMPLEXREGION, or ERROR, so
    // the result is not a plain yes or no.
    int CombineRgn(CRgn* first, CRgn* second, int mode);
    BOOL PtInRegion(int x, int y) const;
    int GetRgnBox(RECT* box) const;
};

// Drawing goes to m_hDC, while device capabilities, text extents and text metrics are asked of
// m_hAttribDC. The methods here set both to the same context; code that sets these public fields
// apart must keep measuring and drawing in step.
class CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    // Two objects holding one context would both delete or release it, so copying is ruled out.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    // A context this object does not own (FromHandle, or one attached for a call).
    BOOL Attach(HDC dc);
    HDC Detach();
    // A null reference means compatible with the screen. A new memory context has a bitmap of one
    // pixel, so select a bitmap of the needed size before drawing.
    BOOL CreateCompatibleDC(CDC* reference);
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* mode);
    BOOL DeleteDC();
    // The window whose context this is (CPaintDC, CClientDC, CWindowDC), else null.
    CWnd* GetWindow() const;

    // Returns a level for RestoreDC, or 0 on failure. Restoring brings back the selected objects,
    // clipping, origins and colours together, and discards levels saved later than the one given.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
    BOOL IsPrinting() const { return m_bPrinting; }

    CGdiObject* SelectStockObject(int index);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Works on bare handles and adds nothing to the table of temporaries, unlike the typed
    // overloads.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CFont* GetCurrentFont() const;

    // Like the other setters of drawing state here, it returns the previous value, which the
    // caller can set again afterwards.
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }

    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    // Treats the rectangle as two points, left and top, then right and bottom, which relies on
    // RECT having its four fields in that order. When the mapping mode turns the y axis, top can
    // end up greater than bottom.
    void LPtoDP(RECT* rect) const { ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    void DPtoLP(RECT* rect) const { ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(rect), 2); }
    // Hundredths of millimetres and device pixels, with the attribute context's resolution.
    void HIMETRICtoDP(SIZE* size) const;
    void DPtoHIMETRIC(SIZE* size) const;

    // Takes logical coordinates and can only shrink the clipping area. To widen it again, restore
    // a saved state or select a null region.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(const RECT* r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    // A null region removes the clipping. GDI uses a copy of the region, in device coordinates, so
    // the CRgn may be changed or destroyed after the call.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
    int GetClipBox(RECT* box) const { return ::GetClipBox(m_hDC, box); }
    BOOL RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    // The corner holds the full width and height of the rounding ellipse, not its radii.
    BOOL RoundRect(const RECT* r, POINT corner) {
        return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // The brush is dereferenced without a check and must not be null; the same goes for FrameRect
    // and FillRgn.
    void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
    // Uses a brush made for the one call, so the context's selected brush and background colour
    // stay as they are. The right and bottom edges are left out: from 0 to 10 fills pixels 0 to 9.
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
    // The left and top edges in the first colour, the right and bottom edges in the second.
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(RECT* rect, UINT type, UINT state) {
        return ::DrawFrameControl(m_hDC, rect, type, state);
    }
    // Drawn by inverting pixels, so a second call with the same rectangle removes the mark.
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL PatBlt(int x, int y, int cx, int cy, DWORD rop) { return ::PatBlt(m_hDC, x, y, cx, cy, rop); }
    // The source may be null for raster operations that read no source, such as BLACKNESS.
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, cx, cy, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, int scx, int scy,
                    DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, cx, cy, source ? source->m_hDC : nullptr, sx, sy, scx,
                            scy, rop);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

    BOOL TextOut(int x, int y, const CString& text) {
        return ::TextOut(m_hDC, x, y, text, text.GetLength());
    }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text) {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, static_cast<UINT>(text.GetLength()),
                            nullptr);
    }
    // The rectangle is not const because DT_CALCRECT writes the measured size into it instead of
    // drawing.
    int DrawText(const CString& text, RECT* rect, UINT format) {
        return ::DrawText(m_hDC, text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(const CString& text) const;
    // Measures with the font selected in the attribute context, so select the font before asking.
    // The text is bounded by count and needs no ending zero.
    CSize GetTextExtent(const char* text, int count) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hAttribDC, metrics); }

    // Printing.
    int StartDoc(const DOCINFO* info);
    // Pages go between StartDoc and EndDoc, and each one is enclosed by StartPage and EndPage.
    // AbortDoc ends the job in place of EndDoc. A result of 0 or less means failure.
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    // StartDoc and the other methods here leave this alone; IsPrinting reports what the code that
    // set up the context stored.
    BOOL m_bPrinting = FALSE;

protected:
    HWND m_hWndOwner = nullptr; // the window a window context was taken from
    bool m_bOwnsDC = false;     // created (CreateDC, CreateCompatibleDC): DeleteDC it
};

// The context of WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class CPaintDC : public CDC {
public:
    // Needs a window, unlike the two classes below, which accept null for the whole screen.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint and handed back to EndPaint, so it must keep its contents in between;
    // rcPaint tells which area needs drawing.
    PAINTSTRUCT m_ps;
};

// GetDC at construction, ReleaseDC at destruction.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
};

// GetWindowDC at construction, ReleaseDC at destruction.
class CWindowDC : public CDC {
public:
    // Coordinates start at the top left corner of the whole window, including its frame and
    // caption, not at the client area.
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;
};

// Purges the temporary drawing objects of deleted handles (the application's idle time).
void AfxPurgeTemporaryGdiObjects();
