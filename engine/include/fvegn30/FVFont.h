// IFVFont: the font of the report, of its sections, cells, controls and detail grid. A font
// without a font object of its own shows its parent's (a section's the report's, a control's its
// container's); changing any of its properties first gives it its own copy of the parent's.
#pragma once

#include "platform/com/Dispatch.h"

struct IFont;

struct IFVFont : IDispatch {
    static constexpr IID iid = MakeGuid("B98EE611-EE05-4F40-B720-1C6243A85439");
    using base_interface = IDispatch;

    // The font object of its own, or null when the font inherits.
    virtual HRESULT get_OleFont(IFont** font) = 0;
    // Stores a copy of the font; null makes the font inherit again (E_INVALIDARG for the report
    // font, which has no parent).
    virtual HRESULT put_OleFont(IFont* font) = 0;
    // The font in effect: its own, else its parent's.
    virtual HRESULT get_UsingOleFont(IFont** font) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    // Whole points; fractions are dropped.
    virtual HRESULT get_Point(SHORT* point) = 0;
    virtual HRESULT put_Point(SHORT point) = 0;
    virtual HRESULT get_Charset(SHORT* charset) = 0;
    virtual HRESULT put_Charset(SHORT charset) = 0;
    virtual HRESULT get_Weight(SHORT* weight) = 0;
    virtual HRESULT put_Weight(SHORT weight) = 0;
    virtual HRESULT get_Bold(VARIANT_BOOL* bold) = 0;
    virtual HRESULT put_Bold(VARIANT_BOOL bold) = 0;
    virtual HRESULT get_Italic(VARIANT_BOOL* italic) = 0;
    virtual HRESULT put_Italic(VARIANT_BOOL italic) = 0;
    virtual HRESULT get_Underline(VARIANT_BOOL* underline) = 0;
    virtual HRESULT put_Underline(VARIANT_BOOL underline) = 0;
    virtual HRESULT get_Strikethrough(VARIANT_BOOL* strikethrough) = 0;
    virtual HRESULT put_Strikethrough(VARIANT_BOOL strikethrough) = 0;
};
