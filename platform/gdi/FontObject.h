// The component layer's font object: IFont (name, size in points as CY, weight, style, character
// set) with its drawing handle, and IFontDisp for access by dispatch id. Font handles come from a
// process-wide cache shared by all font objects with the same attributes; a handle stays alive
// while a font object uses it or while it is locked with AddRefHfont.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/ComTypes.h"
#include "platform/com/Dispatch.h"
#include "platform/gdi/Handles.h"

struct TEXTMETRIC;

struct IFont : IUnknown {
    static constexpr IID iid = MakeGuid("BEF6E002-A874-101A-8BBA-00AA00300CAB");
    using base_interface = IUnknown;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    // Points x 10,000.
    virtual HRESULT get_Size(CY* size) = 0;
    virtual HRESULT put_Size(CY size) = 0;
    // Bold is a weight of 600 or more; setting it makes the weight 700, clearing it 400.
    virtual HRESULT get_Bold(BOOL* bold) = 0;
    virtual HRESULT put_Bold(BOOL bold) = 0;
    virtual HRESULT get_Italic(BOOL* italic) = 0;
    virtual HRESULT put_Italic(BOOL italic) = 0;
    virtual HRESULT get_Underline(BOOL* underline) = 0;
    virtual HRESULT put_Underline(BOOL underline) = 0;
    virtual HRESULT get_Strikethrough(BOOL* strikethrough) = 0;
    virtual HRESULT put_Strikethrough(BOOL strikethrough) = 0;
    virtual HRESULT get_Weight(SHORT* weight) = 0;
    virtual HRESULT put_Weight(SHORT weight) = 0;
    virtual HRESULT get_Charset(SHORT* charset) = 0;
    virtual HRESULT put_Charset(SHORT charset) = 0;
    // The font's handle, its height made from the size at the ratio (the screen's 96 pixels per
    // inch unless SetRatio says otherwise). The font object keeps it; do not delete it.
    virtual HRESULT get_hFont(HFONT* font) = 0;
    virtual HRESULT Clone(IFont** clone) = 0;
    // S_OK when the other font has the same attributes, S_FALSE when not.
    virtual HRESULT IsEqual(IFont* other) = 0;
    // Logical units per HIMETRIC unit (0.01 mm) vertically, for the handle's height.
    virtual HRESULT SetRatio(LONG cyLogical, LONG cyHimetric) = 0;
    virtual HRESULT QueryTextMetrics(TEXTMETRIC* metrics) = 0;
    // Keep a handle alive beyond changes of the font object, and let it go again.
    virtual HRESULT AddRefHfont(HFONT font) = 0;
    virtual HRESULT ReleaseHfont(HFONT font) = 0;
    virtual HRESULT SetHdc(HDC dc) = 0;
};
inline constexpr IID IID_IFont = IFont::iid;

// The font's properties by dispatch id: DISPID_FONT_NAME (BSTR), _SIZE (CY), _BOLD, _ITALIC,
// _UNDER, _STRIKE (BOOL), _WEIGHT and _CHARSET (I2).
struct IFontDisp : IDispatch {
    static constexpr IID iid = MakeGuid("BEF6E003-A874-101A-8BBA-00AA00300CAB");
    using base_interface = IDispatch;
};
inline constexpr IID IID_IFontDisp = IFontDisp::iid;

constexpr DISPID DISPID_FONT_NAME = 0;
constexpr DISPID DISPID_FONT_SIZE = 2;
constexpr DISPID DISPID_FONT_BOLD = 3;
constexpr DISPID DISPID_FONT_ITALIC = 4;
constexpr DISPID DISPID_FONT_UNDER = 5;
constexpr DISPID DISPID_FONT_STRIKE = 6;
constexpr DISPID DISPID_FONT_WEIGHT = 7;
constexpr DISPID DISPID_FONT_CHARSET = 8;

struct FONTDESC {
    UINT cbSizeofstruct = sizeof(FONTDESC);
    LPOLESTR lpstrName = nullptr;
    CY cySize{0};
    SHORT sWeight = 400;
    SHORT sCharset = 0;
    BOOL fItalic = FALSE;
    BOOL fUnderline = FALSE;
    BOOL fStrikethrough = FALSE;
};
using LPFONTDESC = FONTDESC*;

// A new font object from the description (the face of DEFAULT_GUI_FONT at 9 points when null),
// returned as riid (IFont, IFontDisp, IDispatch or IUnknown).
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID riid, void** object);

// Every property of a font object, read at once.
struct FontProperties {
    CString name;
    CY size{0};
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    SHORT weight = 400;
    SHORT charset = 0;
};
FontProperties GetFontProperties(IFont* font);

namespace gdi {
// Font handles the font objects hold (tests check that none stays behind).
int CachedFontHandleCount();

// The font object's handle for a context of so many dots per inch: its own handle on a context at
// the screen reference (96), elsewhere one whose height is its size at those dots per inch (9
// points are 12 pixels at 96, 18 at 144), so that a report's text on a scaled screen is drawn at
// the screen's size. The handle comes from the font objects' shared cache with a reference taken:
// give it back with ReleaseFontHandle. Null when the font object has no handle.
HFONT AcquireFontHandle(IFont* font, int dpi);
void ReleaseFontHandle(HFONT handle);
} // namespace gdi
