/*
 * Wraps GDI handles and device contexts in objects that look after their release. The create calls
 * of the drawing classes pass a new handle to Attach, and the base destructor deletes it unless
 * Detach has taken it away. FromHandle goes through one shared table of temporaries, which borrow
 * their handle and must be emptied before they are destroyed. Contexts carry an ownership flag
 * instead: the base class deletes those it created, while the window contexts give theirs back in
 * their own destructors, before the base destructor runs.
 */
#include "platform/mfc/Dc.h"

#include "platform/base/CheckedMath.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/Wnd.h"

#include <map>
#include <memory>

namespace {

// Temporary objects for handles owned elsewhere, by handle.
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TemporaryGdiObjects() {
    static std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> objects;
    return objects;
}

// Repeated calls for one handle give the same object as long as its kind fits. If
// SelectStockObject has stored a plain CGdiObject for a pen, CPen::FromHandle finds the cast
// failing and puts a CPen in its place, after which the earlier pointer is dead.
template <class T> T* Temporary(HGDIOBJ handle) {
    if (!handle)
        return nullptr;
    auto& objects = TemporaryGdiObjects();
    auto it = objects.find(handle);
    if (it != objects.end()) {
        if (T* typed = dynamic_cast<T*>(it->second.get()))
            return typed;
        // The destructor deletes any handle still in the object, and this one belongs to someone
        // else, so it is cleared before the erase.
        it->second->m_hObject = nullptr;
        objects.erase(it);
    }
    auto object = std::make_unique<T>();
    object->m_hObject = handle;
    T* result = object.get();
    objects.emplace(handle, std::move(object));
    return result;
}

} // namespace

// Drops the entries whose handle GDI no longer knows, for which GetObjectType gives 0. Pointers
// that FromHandle gave for such handles end here, so they must not be kept across a purge.
void AfxPurgeTemporaryGdiObjects() {
    auto& objects = TemporaryGdiObjects();
    for (auto it = objects.begin(); it != objects.end();) {
        if (GetObjectType(it->first) == 0) {
            it->second->m_hObject = nullptr;
            it = objects.erase(it);
        } else {
            ++it;
        }
    }
}

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    return Temporary<CGdiObject>(object);
}

// A null handle, as a failed create call returns, gives FALSE and leaves the present handle in
// place. Any other handle replaces the present one without deleting it, so empty the object with
// DeleteObject or Detach first.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach clears the field before the handle is deleted, so a second call or the destructor
    // finds nothing left to delete.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* buffer) const {
    return ::GetObject(m_hObject, size, buffer);
}

BOOL CGdiObject::CreateStockObject(int index) {
    return Attach(::GetStockObject(index));
}

CPen* CPen::FromHandle(HPEN pen) {
    return Temporary<CPen>(pen);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
    return Attach(::CreatePenIndirect(pen));
}

CBrush* CBrush::FromHandle(HBRUSH brush) {
    return Temporary<CBrush>(brush);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateSysColorBrush(int index) {
    return Attach(::CreateSolidBrush(GetSysColor(index)));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) {
    return Attach(::CreateBrushIndirect(brush));
}

CFont* CFont::FromHandle(HFONT font) {
    return Temporary<CFont>(font);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    return Attach(::CreateFontIndirect(font));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    LOGFONT font;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : gdi::kScreenDpi;
    // The size is in tenths of a point and an inch has 72 points, hence 720. A size of 120 at 96
    // dpi gives 120 * 96 / 720 = 16, stored as -16; the minus sign asks for character height
    // instead of cell height.
    font.lfHeight = -MulDiv(pointSize, dpi, 720);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    gdi::SetFaceName(font, faceName);
    return CreateFontIndirect(&font);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return Temporary<CBitmap>(bitmap);
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    HBITMAP bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(resourceId)));
    if (!bitmap)
        bitmap = ::LoadBitmap(AfxGetFrameworkResourceHandle(),
                              MAKEINTRESOURCE(static_cast<WORD>(resourceId)));
    return Attach(bitmap);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

CSize CBitmap::GetBitmapDimension() const {
    BITMAP info;
    if (!GetObject(sizeof(info), &info))
        return CSize();
    return CSize(info.bmWidth, info.bmHeight);
}

CRgn* CRgn::FromHandle(HRGN region) {
    return Temporary<CRgn>(region);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}

// This object receives the result and must already hold a region, for instance an empty one from
// CreateRectRgn, because GDI overwrites an existing region and does not make one.
int CRgn::CombineRgn(CRgn* first, CRgn* second, int mode) {
    return ::CombineRgn(*this, first ? HRGN(*first) : nullptr, second ? HRGN(*second) : nullptr,
                        mode);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}

int CRgn::GetRgnBox(RECT* box) const {
    return ::GetRgnBox(*this, box);
}

// The window contexts have detached in their own destructors by now, so what BeginPaint, GetDC or
// GetWindowDC gave does not reach DeleteDC.
CDC::~CDC() {
    if (m_bOwnsDC && m_hDC)
        ::DeleteDC(m_hDC);
}

BOOL CDC::Attach(HDC dc) {
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_bOwnsDC = false;
    return TRUE;
}

// The caller takes over the duty to delete or release the context. The owner window stays set,
// because the window contexts' destructors pass it to ReleaseDC.
HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bOwnsDC = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* reference) {
    HDC dc = ::CreateCompatibleDC(reference ? reference->m_hDC : nullptr);
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_bOwnsDC = true;
    return TRUE;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* mode) {
    HDC dc = ::CreateDC(driver, device, port, mode);
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_bOwnsDC = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // Read before Detach, which resets the flag. A borrowed context is merely let go, and that
    // counts as success.
    const bool owned = m_bOwnsDC;
    HDC dc = Detach();
    return owned ? ::DeleteDC(dc) : TRUE;
}

CWnd* CDC::GetWindow() const {
    return m_hWndOwner ? CWnd::FromHandle(m_hWndOwner) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

// Returns the previously selected pen, to be selected again after drawing. It is a temporary found
// by handle, so it is not the program's own CPen pointer even when that pen was the one selected.
CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? HPEN(*pen) : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(
        static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? HBRUSH(*brush) : nullptr)));
}

CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(
        static_cast<HFONT>(::SelectObject(m_hDC, font ? HFONT(*font) : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? HBITMAP(*bitmap) : nullptr)));
}

CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT previous;
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::GetWindowOrg() const {
    POINT origin;
    ::GetWindowOrgEx(m_hDC, &origin);
    return origin;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    POINT previous;
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT previous;
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}

CPoint CDC::GetViewportOrg() const {
    POINT origin;
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}

// An inch is 2540 hundredths of a millimetre. At 96 dpi a width of 1000 becomes 1000 * 96 / 2540 =
// 37.8, which MulDiv rounds to 38. The mapping mode plays no part.
void CDC::HIMETRICtoDP(SIZE* size) const {
    size->cx = MulDiv(size->cx, GetDeviceCaps(LOGPIXELSX), 2540);
    size->cy = MulDiv(size->cy, GetDeviceCaps(LOGPIXELSY), 2540);
}

// Rounding makes the round trip inexact: those 38 pixels come back as 1005, not 1000.
void CDC::DPtoHIMETRIC(SIZE* size) const {
    size->cx = MulDiv(size->cx, 2540, GetDeviceCaps(LOGPIXELSX));
    size->cy = MulDiv(size->cy, 2540, GetDeviceCaps(LOGPIXELSY));
}

CPoint CDC::MoveTo(int x, int y) {
    POINT previous;
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

// The right and bottom edges take the two shared corners. For a 10 by 5 rectangle at 0, 0 the top
// edge covers columns 0 to 8 and the left edge rows 0 to 3, while the right edge fills column 9
// and the bottom edge row 4 in full.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text, text.GetLength());
}

CSize CDC::GetTextExtent(const char* text, int count) const {
    SIZE size;
    ::GetTextExtentPoint32(m_hAttribDC, text, count, &size);
    return size;
}

int CDC::StartDoc(const DOCINFO* info) {
    return ::StartDoc(m_hDC, info);
}

int CDC::StartPage() {
    return ::StartPage(m_hDC);
}

int CDC::EndPage() {
    return ::EndPage(m_hDC);
}

int CDC::EndDoc() {
    return ::EndDoc(m_hDC);
}

int CDC::AbortDoc() {
    return ::AbortDoc(m_hDC);
}

CPaintDC::CPaintDC(CWnd* wnd) {
    m_hWndOwner = wnd->GetSafeHwnd();
    Attach(::BeginPaint(m_hWndOwner, &m_ps));
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWndOwner, &m_ps);
    // EndPaint has already released the context, so the object forgets it without a further
    // release.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) {
    m_hWndOwner = wnd ? wnd->GetSafeHwnd() : nullptr;
    Attach(::GetDC(m_hWndOwner));
}

CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWndOwner, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) {
    m_hWndOwner = wnd ? wnd->GetSafeHwnd() : nullptr;
    Attach(::GetWindowDC(m_hWndOwner));
}

CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWndOwner, Detach());
}
