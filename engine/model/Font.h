// The font of the report, of a section, cell or control, and of the detail grid: an OLE font of
// its own, or, without one, the font of its parent. The "Font" block of the template text stores
// a font of its own.
#pragma once

#include "fvegn30/FVFont.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"

namespace fvegn {

class TemplateReader;
class TemplateWriter;

class CFVFont : public CDispatchImpl<IFVFont> {
public:
    // A font inheriting from the parent (null for the report's font, which has no parent).
    static HRESULT Create(CFVFont* parent, CFVFont** font);

    bool HasOwnFont() const { return m_own != nullptr; }
    // Adopts the font object as its own (no copy: the caller gives it up); null inherits again.
    void SetOwnFont(IFont* font) { m_own = font; }
    // The font in effect: its own, else the parent's; null when neither has one.
    CComPtr<IFont> UsingFont() const;
    // The "Object Font" block, when the font has one of its own.
    void WriteTemplate(TemplateWriter& writer) const;
    // Reads a "Font" block after its opening line into the font's own; false when it does not
    // read.
    bool ReadTemplate(TemplateReader& reader);

    HRESULT get_OleFont(IFont** font) override;
    HRESULT put_OleFont(IFont* font) override;
    HRESULT get_UsingOleFont(IFont** font) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Point(SHORT* point) override;
    HRESULT put_Point(SHORT point) override;
    HRESULT get_Charset(SHORT* charset) override;
    HRESULT put_Charset(SHORT charset) override;
    HRESULT get_Weight(SHORT* weight) override;
    HRESULT put_Weight(SHORT weight) override;
    HRESULT get_Bold(VARIANT_BOOL* bold) override;
    HRESULT put_Bold(VARIANT_BOOL bold) override;
    HRESULT get_Italic(VARIANT_BOOL* italic) override;
    HRESULT put_Italic(VARIANT_BOOL italic) override;
    HRESULT get_Underline(VARIANT_BOOL* underline) override;
    HRESULT put_Underline(VARIANT_BOOL underline) override;
    HRESULT get_Strikethrough(VARIANT_BOOL* strikethrough) override;
    HRESULT put_Strikethrough(VARIANT_BOOL strikethrough) override;

private:
    // The own font, made first as a copy of the font in effect (a new default font when there is
    // none), so that changing one property keeps the others.
    IFont* MakeOwnFont();
    // A property of the font in effect, or of the own font, through IFont's member; E_FAIL
    // without a font.
    template <class T, class U> HRESULT GetProperty(T* value, HRESULT (IFont::*get)(U*)) const;
    template <class T, class U> HRESULT PutProperty(T value, HRESULT (IFont::*put)(U));

    CComPtr<IFont> m_own;
    // Held with a reference, so that a font a caller keeps never points at a freed parent.
    CComPtr<CFVFont> m_parent;
};

// The size of a font block without "Size": 9.75 points.
inline constexpr LONGLONG kDefaultFontBlockSize = 97500;

// Reads a "Font" block after its opening line into a new font object; null when the block does
// not read or the font cannot be made.
CComPtr<IFont> ReadFontBlock(TemplateReader& reader);
// Writes the font as an "Object Font" block.
void WriteFontBlock(TemplateWriter& writer, IFont* font);
// Builds the "Font" block's property table.
void BuildFontPropertyTable();

} // namespace fvegn
