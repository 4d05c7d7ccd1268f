/*
 * Holds an OLE font that can be inherited, and converts a font to and from a "Font" block of
 * template text. Reads go through UsingFont, which climbs the parent chain until it meets a font
 * object; property writes go through MakeOwnFont, which first gives this object a font of its own
 * and so ends the inheritance. A block is read into a plain FontBlock through a static property
 * table and only then turned into a font object. The writer leaves out values equal to the
 * defaults of FontBlock, so the two sets of defaults must agree.
 */
#include "engine/model/Font.h"

#include "engine/model/PropertyTable.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "platform/com/Bstr.h"

namespace fvegn {

namespace {

// The font description a "Font" block fills.
struct FontBlock {
    CString name;
    // The low and high 32-bit halves of the CY size, which counts ten-thousandths of a point:
    // {97500, 0} is 9.75 points, {120000, 0} is 12.
    int32_t size[2] = {static_cast<int32_t>(kDefaultFontBlockSize), 0};
    SHORT bold = 0;
    SHORT italic = 0;
    SHORT underline = 0;
    SHORT strikethrough = 0;
    // WriteFontBlock leaves the weight out exactly when it is 700, so a block without "Weight" has
    // to start from the same number.
    SHORT weight = 700;
    SHORT charset = 0;
};

// The table is built at the first call and shared by later ones. It binds each key to a FontBlock
// member; "Size" needs a setter of its own because one key fills two numbers.
const PropertyTable& FontTable() {
    static const PropertyTable table = MakePropertyTable<FontBlock>([](auto& b) {
        b.String("Name", &FontBlock::name);
        b.Setter("Size", PropertyValueType::Pair, [](FontBlock& font, const PropertyValue& v) {
            font.size[0] = v.pair[0];
            font.size[1] = v.pair[1];
        });
        b.Bool("Bold", &FontBlock::bold);
        b.Bool("Italic", &FontBlock::italic);
        b.Bool("Underline", &FontBlock::underline);
        b.Bool("Strikethrough", &FontBlock::strikethrough);
        b.Short("Weight", &FontBlock::weight);
        b.Short("Charset", &FontBlock::charset);
    });
    return table;
}

} // namespace

// Calls FontTable for its side effect alone: the static table then exists before the first block
// is read.
void BuildFontPropertyTable() {
    FontTable();
}

HRESULT CFVFont::Create(CFVFont* parent, CFVFont** font) {
    HRESULT hr = CreateComObject(font);
    // The parent is stored only after creation succeeded, since there is no object to store it in
    // otherwise.
    if (SUCCEEDED(hr))
        (*font)->m_parent = parent;
    return hr;
}

// Recurses through the parents and caches nothing, so a change to an ancestor's font shows at once
// in the fonts that inherit it.
CComPtr<IFont> CFVFont::UsingFont() const {
    if (m_own)
        return m_own;
    if (m_parent)
        return m_parent->UsingFont();
    return nullptr;
}

// Returns a borrowed pointer that m_own keeps alive. At the copying step m_own is null, so
// UsingFont can only supply an ancestor's font. If neither the clone nor the default font can be
// made, the result is null, which callers must check.
IFont* CFVFont::MakeOwnFont() {
    if (m_own)
        return m_own;
    CComPtr<IFont> copy;
    if (CComPtr<IFont> using_ = UsingFont())
        using_->Clone(&copy);
    else
        OleCreateFontIndirect(nullptr, IID_IFont, reinterpret_cast<void**>(&copy));
    m_own = copy;
    return m_own;
}

void CFVFont::WriteTemplate(TemplateWriter& writer) const {
    // An inherited font writes no block, so the inheritance is not turned into a fixed copy in the
    // template.
    if (m_own)
        WriteFontBlock(writer, m_own);
}

HRESULT CFVFont::get_OleFont(IFont** font) {
    if (!font)
        return E_POINTER;
    // Hands out the own font only, without looking at the parent; get_UsingOleFont is the one that
    // follows the inheritance.
    return m_own.CopyTo(font);
}

HRESULT CFVFont::put_OleFont(IFont* font) {
    // Null means "inherit again", which needs a parent to inherit from.
    if (!font && !m_parent)
        return E_INVALIDARG;
    if (!font) {
        m_own = nullptr;
        return S_OK;
    }
    // A copy, so that later changes of the caller's font object do not reach this one.
    CComPtr<IFont> copy;
    const HRESULT hr = font->Clone(&copy);
    // Returning before the assignment keeps the previous own font when the clone fails.
    if (FAILED(hr))
        return hr;
    m_own = copy;
    return S_OK;
}

HRESULT CFVFont::get_UsingOleFont(IFont** font) {
    if (!font)
        return E_POINTER;
    *font = UsingFont().Detach();
    return S_OK;
}

// Reads through the member pointer into a variable of IFont's own type U and then converts to the
// caller's T. The caller's value is written only on success.
template <class T, class U>
HRESULT CFVFont::GetProperty(T* value, HRESULT (IFont::*get)(U*)) const {
    if (!value)
        return E_POINTER;
    CComPtr<IFont> font = UsingFont();
    if (!font)
        return E_FAIL;
    U read{};
    const HRESULT hr = (font.p->*get)(&read);
    if (SUCCEEDED(hr))
        *value = static_cast<T>(read);
    return hr;
}

template <class T, class U> HRESULT CFVFont::PutProperty(T value, HRESULT (IFont::*put)(U)) {
    // The own font is made before the value is set, so inheritance ends even if IFont then refuses
    // the value.
    IFont* font = MakeOwnFont();
    return font ? (font->*put)(static_cast<U>(value)) : E_FAIL;
}

HRESULT CFVFont::get_Name(BSTR* name) {
    return GetProperty(name, &IFont::get_Name);
}

HRESULT CFVFont::put_Name(BSTR name) {
    return PutProperty(name, &IFont::put_Name);
}

HRESULT CFVFont::get_Point(SHORT* point) {
    if (!point)
        return E_POINTER;
    CComPtr<IFont> font = UsingFont();
    if (!font)
        return E_FAIL;
    CY size{};
    const HRESULT hr = font->get_Size(&size);
    // The division drops the fraction: 97500 reads as 9. Writing that 9 back stores 90000, so a
    // get followed by a put can change the size.
    if (SUCCEEDED(hr))
        *point = static_cast<SHORT>(size.int64 / 10000);
    return hr;
}

HRESULT CFVFont::put_Point(SHORT point) {
    IFont* font = MakeOwnFont();
    return font ? font->put_Size(CY{LONGLONG{point} * 10000}) : E_FAIL;
}

HRESULT CFVFont::get_Charset(SHORT* charset) {
    return GetProperty(charset, &IFont::get_Charset);
}

HRESULT CFVFont::put_Charset(SHORT charset) {
    return PutProperty(charset, &IFont::put_Charset);
}

HRESULT CFVFont::get_Weight(SHORT* weight) {
    return GetProperty(weight, &IFont::get_Weight);
}

HRESULT CFVFont::put_Weight(SHORT weight) {
    return PutProperty(weight, &IFont::put_Weight);
}

HRESULT CFVFont::get_Bold(VARIANT_BOOL* bold) {
    return GetProperty(bold, &IFont::get_Bold);
}
HRESULT CFVFont::put_Bold(VARIANT_BOOL bold) {
    return PutProperty(bold, &IFont::put_Bold);
}
HRESULT CFVFont::get_Italic(VARIANT_BOOL* italic) {
    return GetProperty(italic, &IFont::get_Italic);
}
HRESULT CFVFont::put_Italic(VARIANT_BOOL italic) {
    return PutProperty(italic, &IFont::put_Italic);
}
HRESULT CFVFont::get_Underline(VARIANT_BOOL* underline) {
    return GetProperty(underline, &IFont::get_Underline);
}
HRESULT CFVFont::put_Underline(VARIANT_BOOL underline) {
    return PutProperty(underline, &IFont::put_Underline);
}
HRESULT CFVFont::get_Strikethrough(VARIANT_BOOL* strikethrough) {
    return GetProperty(strikethrough, &IFont::get_Strikethrough);
}
HRESULT CFVFont::put_Strikethrough(VARIANT_BOOL strikethrough) {
    return PutProperty(strikethrough, &IFont::put_Strikethrough);
}

bool CFVFont::ReadTemplate(TemplateReader& reader) {
    CComPtr<IFont> font = ReadFontBlock(reader);
    if (!font)
        return false;
    // Reached only with a complete font; a block that does not read leaves the present own font in
    // place.
    SetOwnFont(font);
    return true;
}

CComPtr<IFont> ReadFontBlock(TemplateReader& reader) {
    FontBlock block;
    if (!ReadObjectBlock(reader, &block, FontTable()))
        return nullptr;
    FONTDESC description;
    description.lpstrName = const_cast<char*>(block.name.c_str());
    // Both halves pass through uint32_t, so that a low half with its top bit set is not
    // sign-extended over the high half. The pair {120000, 0} gives 120000, which is 12 points.
    description.cySize.int64 =
        static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(block.size[1])) << 32) |
                              static_cast<uint32_t>(block.size[0]));
    description.sWeight = block.weight;
    description.sCharset = block.charset;
    description.fItalic = block.italic != 0;
    description.fUnderline = block.underline != 0;
    description.fStrikethrough = block.strikethrough != 0;
    CComPtr<IFont> font;
    if (FAILED(OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font))) ||
        !font)
        return nullptr;
    // The description has a weight but no bold flag: "Bold" makes a lighter weight bold.
    BOOL bold = FALSE;
    if (block.bold && SUCCEEDED(font->get_Bold(&bold)) && !bold)
        font->put_Bold(TRUE);
    return font;
}

void WriteFontBlock(TemplateWriter& writer, IFont* font) {
    const FontProperties attributes = GetFontProperties(font);
    writer.BeginObject("Font");
    if (!attributes.name.IsEmpty())
        writer.WriteString("Name", attributes.name.view());
    const CY size = attributes.size;
    // Splits the size the way ReadFontBlock joins it: 120000 is written as the pair 120000, 0.
    if (size.int64 != kDefaultFontBlockSize)
        writer.WritePair("Size", static_cast<int32_t>(size.int64 & 0xFFFFFFFF),
                         static_cast<int32_t>(size.int64 >> 32));
    if (attributes.bold)
        writer.WriteBool("Bold", TRUE);
    if (attributes.italic)
        writer.WriteBool("Italic", TRUE);
    if (attributes.underline)
        writer.WriteBool("Underline", TRUE);
    if (attributes.strikethrough)
        writer.WriteBool("Strikethrough", TRUE);
    if (attributes.weight != 700)
        writer.WriteInt("Weight", attributes.weight);
    if (attributes.charset != 0)
        writer.WriteInt("Charset", attributes.charset);
    writer.End();
}

} // namespace fvegn
