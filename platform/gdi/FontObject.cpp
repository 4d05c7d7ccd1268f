/*
 * Implements the COM font object on top of a process-wide cache of font handles. A font object
 * holds attributes and a ratio, and asks the cache for a handle when one is first wanted. Changing
 * an attribute or setting the ratio gives the handle back, and the next get_hFont makes a fitting
 * one. The cache counts references, so fonts with equal attributes share one handle, which is
 * deleted when its last user releases it. Code that needs a handle for another resolution, or for
 * longer than the font object keeps its own, takes a separate reference with AcquireFontHandle.
 */
#include "platform/gdi/FontObject.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// ---- The process-wide cache of font handles ----------------------------------------------------

class FontHandleCache {
public:
    static FontHandleCache& Instance() {
        // Created on first use and never deleted, so a font object destroyed while the process
        // ends can still release its handle.
        static auto* cache = new FontHandleCache;
        return *cache;
    }

    // A handle for the attributes, with one more reference.
    HFONT Acquire(const LOGFONT& font) {
        std::string key = Key(font);
        std::lock_guard lock(m_mutex);
        auto it = m_byKey.find(key);
        if (it != m_byKey.end()) {
            ++m_entries[it->second].references;
            return it->second;
        }
        // Created under the lock, so two threads asking for the same attributes cannot each make a
        // font. A failure leaves both maps as they were.
        HFONT handle = CreateFontIndirect(&font);
        if (!handle)
            return nullptr;
        // The two maps change together: each key in m_byKey has its handle in m_entries, and the
        // entry holds that key.
        m_byKey.emplace(key, handle);
        m_entries.emplace(handle, Entry{key, 1});
        return handle;
    }

    // False for a handle that did not come from this cache or has already been deleted, null
    // included.
    bool AddRef(HFONT handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(handle);
        if (it == m_entries.end())
            return false;
        ++it->second.references;
        return true;
    }

    bool Release(HFONT handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(handle);
        if (it == m_entries.end())
            return false;
        // The entry supplies the key for m_byKey, so it is erased second. With both gone, no later
        // Acquire can hand out the handle that is deleted here.
        if (--it->second.references == 0) {
            m_byKey.erase(it->second.key);
            m_entries.erase(it);
            DeleteObject(handle);
        }
        return true;
    }

    // Counts distinct handles, not references: two fonts with equal attributes add one.
    int Count() {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_entries.size());
    }

private:
    struct Entry {
        std::string key;
        int references;
    };

    // Gives for example "-16/400/000/134/SimSun". The face comes last, so a slash in it cannot be
    // taken for a separator. Fields left out, such as lfWidth, do not tell fonts apart: the handle
    // made for the first request serves the later ones too.
    static std::string Key(const LOGFONT& f) {
        return std::to_string(f.lfHeight) + "/" + std::to_string(f.lfWeight) + "/" +
               std::to_string(f.lfItalic) + std::to_string(f.lfUnderline) +
               std::to_string(f.lfStrikeOut) + "/" + std::to_string(f.lfCharSet) + "/" +
               f.lfFaceName;
    }

    // Guards both maps and the reference counts.
    std::mutex m_mutex;
    std::map<std::string, HFONT> m_byKey;
    std::map<HFONT, Entry> m_entries;
};

// ---- The font object ---------------------------------------------------------------------------

struct FontAttributes {
    std::string name;
    // CY counts ten-thousandths, so this is 9.75 points.
    CY size{97500};
    SHORT weight = FW_NORMAL;
    SHORT charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    // Compares every field, so an attribute added here takes part in IsEqual once that reads it
    // from the other font.
    friend bool operator==(const FontAttributes&, const FontAttributes&) = default;
};

class OleFontObject final : public CDispatchImpl<IFont, IFontDisp> {
public:
    explicit OleFontObject(FontAttributes attributes) : m_attributes(std::move(attributes)) {}
    // Gives back the object's reference; a handle that others also hold lives on.
    ~OleFontObject() override { Unrealize(); }

    HRESULT get_Name(BSTR* name) override {
        if (!name)
            return E_POINTER;
        *name = SysAllocString(std::string_view(m_attributes.name));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_Name(BSTR name) override {
        if (!name)
            return E_INVALIDARG;
        return Change(&FontAttributes::name, std::string(BstrView(name)));
    }
    HRESULT get_Size(CY* size) override { return Get(size, m_attributes.size); }
    // In ten-thousandths of a point: 12 points arrive as 120000, and the largest size accepted is
    // 100000 points.
    HRESULT put_Size(CY size) override {
        // Sizes are positive and below any page; others are refused.
        if (size.int64 <= 0 || size.int64 > 100000LL * 10000)
            return E_INVALIDARG;
        return Change(&FontAttributes::size, size);
    }
    // Bold is not stored but derived from the weight: 600 and above count as bold.
    HRESULT get_Bold(BOOL* bold) override { return Get(bold, m_attributes.weight >= FW_SEMIBOLD); }
    HRESULT put_Bold(BOOL bold) override {
        // Replaces the exact weight: TRUE turns 900 into 700, and FALSE turns 300 into 400.
        return Change(&FontAttributes::weight, static_cast<SHORT>(bold ? FW_BOLD : FW_NORMAL));
    }
    HRESULT get_Italic(BOOL* italic) override { return Get(italic, m_attributes.italic); }
    HRESULT put_Italic(BOOL italic) override {
        return Change(&FontAttributes::italic, italic != 0);
    }
    HRESULT get_Underline(BOOL* underline) override {
        return Get(underline, m_attributes.underline);
    }
    HRESULT put_Underline(BOOL underline) override {
        return Change(&FontAttributes::underline, underline != 0);
    }
    HRESULT get_Strikethrough(BOOL* strike) override {
        return Get(strike, m_attributes.strikethrough);
    }
    HRESULT put_Strikethrough(BOOL strike) override {
        return Change(&FontAttributes::strikethrough, strike != 0);
    }
    HRESULT get_Weight(SHORT* weight) override { return Get(weight, m_attributes.weight); }
    HRESULT put_Weight(SHORT weight) override { return Change(&FontAttributes::weight, weight); }
    HRESULT get_Charset(SHORT* charset) override { return Get(charset, m_attributes.charset); }
    HRESULT put_Charset(SHORT charset) override {
        return Change(&FontAttributes::charset, charset);
    }

    // The handle is lent: no reference is added for the caller, and it may be deleted once an
    // attribute or the ratio changes or the object goes. A caller that keeps it longer needs
    // AddRefHfont, paired with ReleaseHfont.
    HRESULT get_hFont(HFONT* font) override {
        if (!font)
            return E_POINTER;
        if (!m_handle)
            m_handle = FontHandleCache::Instance().Acquire(MakeLogFont());
        *font = m_handle;
        return m_handle ? S_OK : E_FAIL;
    }

    HRESULT Clone(IFont** clone) override {
        if (!clone)
            return E_POINTER;
        OleFontObject* copy = nullptr;
        HRESULT hr = CreateComObject(&copy, m_attributes);
        if (FAILED(hr))
            return hr;
        // The ratio is not one of the attributes and has to be copied separately. The handle is
        // not copied: the clone asks the cache for it later and, while nothing has changed, gets
        // the same one with a reference of its own.
        copy->m_ratioLogical = m_ratioLogical;
        copy->m_ratioHimetric = m_ratioHimetric;
        *clone = copy;
        return S_OK;
    }

    // Reads the other font through its interface alone, so it may be of another class. The answer
    // is S_OK for equal and S_FALSE for different, both of which pass SUCCEEDED, so callers must
    // compare with S_OK. The ratio plays no part.
    HRESULT IsEqual(IFont* other) override {
        if (!other)
            return E_POINTER;
        FontAttributes theirs;
        CComBSTR name;
        BOOL italic = FALSE, underline = FALSE, strike = FALSE;
        if (FAILED(other->get_Name(&name)) || FAILED(other->get_Size(&theirs.size)) ||
            FAILED(other->get_Weight(&theirs.weight)) ||
            FAILED(other->get_Charset(&theirs.charset)) || FAILED(other->get_Italic(&italic)) ||
            FAILED(other->get_Underline(&underline)) || FAILED(other->get_Strikethrough(&strike))) {
            return E_FAIL;
        }
        theirs.name = std::string(BstrView(name));
        theirs.italic = italic != 0;
        theirs.underline = underline != 0;
        theirs.strikethrough = strike != 0;
        return theirs == m_attributes ? S_OK : S_FALSE;
    }

    HRESULT SetRatio(LONG cyLogical, LONG cyHimetric) override {
        // MakeLogFont divides by cyHimetric, and a cyLogical of 0 would give lfHeight 0, which
        // asks for the default size.
        if (cyLogical == 0 || cyHimetric == 0)
            return E_FAIL;
        m_ratioLogical = cyLogical;
        m_ratioHimetric = cyHimetric;
        // The height depends on the ratio, so the handle made with the old one no longer fits.
        Unrealize();
        return S_OK;
    }

    HRESULT QueryTextMetrics(TEXTMETRIC* metrics) override {
        if (!metrics)
            return E_POINTER;
        HFONT font = nullptr;
        if (FAILED(get_hFont(&font)))
            return E_FAIL;
        HDC screen = gdi::ScreenDC();
        HGDIOBJ old = SelectObject(screen, font);
        BOOL ok = GetTextMetrics(screen, metrics);
        // The old font goes back even when the metrics could not be read, so the screen context is
        // not left holding a handle that may soon be deleted.
        SelectObject(screen, old);
        return ok ? S_OK : E_FAIL;
    }

    // Works for any handle of the cache, not just the one this object holds.
    HRESULT AddRefHfont(HFONT font) override {
        return FontHandleCache::Instance().AddRef(font) ? S_OK : E_INVALIDARG;
    }
    HRESULT ReleaseHfont(HFONT font) override {
        return FontHandleCache::Instance().Release(font) ? S_OK : E_INVALIDARG;
    }
    // Accepted without effect: the height follows from the ratio, not from a device context.
    HRESULT SetHdc(HDC) override { return S_OK; }

    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        // Reading is tested first, so a call flagged both as a method and as a property read
        // counts as a read. A plain method call finds nothing.
        if (flags & DISPATCH_PROPERTYGET)
            return GetProperty(member, result);
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
            return PutProperty(member, DispArgument(params, 0));
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Shared by the getters of plain values: refuses a null target and converts to its type, so
    // that a bool arrives as 0 or 1.
    template <class T, class V> static HRESULT Get(T* out, const V& value) {
        if (!out)
            return E_POINTER;
        *out = static_cast<T>(value);
        return S_OK;
    }

    template <class V> HRESULT Change(V FontAttributes::*member, V value) {
        // An unchanged value keeps the handle, so handles lent out by get_hFont stay good.
        if (m_attributes.*member == value)
            return S_OK;
        m_attributes.*member = std::move(value);
        Unrealize();
        return S_OK;
    }

    void Unrealize() {
        // The member is cleared as its value is passed on, so a second call does nothing and no
        // reference is given back twice.
        if (m_handle)
            FontHandleCache::Instance().Release(std::exchange(m_handle, nullptr));
    }

    // The height is negative because it gives the em, not the cell. At a ratio of 96 to 2540, 9.75
    // points are 343.96 HIMETRIC and then 13 units, so lfHeight is -13; 12 points give -16.
    LOGFONT MakeLogFont() const {
        LOGFONT font;
        // Points to HIMETRIC (x 2540 / 72), then to logical units at the ratio.
        double himetric = m_attributes.size.int64 / 10000.0 * 2540.0 / 72.0;
        font.lfHeight =
            -static_cast<LONG>(std::lround(himetric * m_ratioLogical / m_ratioHimetric));
        font.lfWeight = m_attributes.weight;
        font.lfItalic = m_attributes.italic;
        font.lfUnderline = m_attributes.underline;
        font.lfStrikeOut = m_attributes.strikethrough;
        font.lfCharSet = static_cast<BYTE>(m_attributes.charset);
        gdi::SetFaceName(font, m_attributes.name.c_str());
        return font;
    }

    HRESULT GetProperty(DISPID member, VARIANT* result) {
        if (!result)
            return E_POINTER;
        // Sets the result to empty without freeing what it held, so the caller must not pass a
        // VARIANT that still owns something.
        VariantInit(result);
        switch (member) {
        case DISPID_FONT_NAME:
            result->vt = VT_BSTR;
            return get_Name(&result->bstrVal);
        case DISPID_FONT_SIZE:
            result->vt = VT_CY;
            result->cyVal = m_attributes.size;
            return S_OK;
        case DISPID_FONT_BOLD:
        case DISPID_FONT_ITALIC:
        case DISPID_FONT_UNDER:
        case DISPID_FONT_STRIKE: {
            // Bold follows the same threshold as get_Bold, so both ways of asking agree.
            bool value = member == DISPID_FONT_BOLD     ? m_attributes.weight >= FW_SEMIBOLD
                         : member == DISPID_FONT_ITALIC ? m_attributes.italic
                         : member == DISPID_FONT_UNDER  ? m_attributes.underline
                                                        : m_attributes.strikethrough;
            result->vt = VT_BOOL;
            result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        case DISPID_FONT_WEIGHT:
            result->vt = VT_I2;
            result->iVal = m_attributes.weight;
            return S_OK;
        case DISPID_FONT_CHARSET:
            result->vt = VT_I2;
            result->iVal = m_attributes.charset;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // Converts the argument to the type of the property and then calls the same setter as a direct
    // caller would, so the range check on sizes and the release of the handle apply here too.
    HRESULT PutProperty(DISPID member, VARIANT* argument) {
        if (!argument)
            return DISP_E_PARAMNOTFOUND;
        VARTYPE wanted = member == DISPID_FONT_NAME                                      ? VT_BSTR
                         : member == DISPID_FONT_SIZE                                    ? VT_CY
                         : member == DISPID_FONT_WEIGHT || member == DISPID_FONT_CHARSET ? VT_I2
                                                                                         : VT_BOOL;
        // The property numbers have a gap at 1. Unknown numbers end here, before the conversion,
        // which is why the default case below can only be the character set.
        if (member < DISPID_FONT_NAME || member > DISPID_FONT_CHARSET || member == 1)
            return DISP_E_MEMBERNOTFOUND;
        VARIANT value;
        VariantInit(&value);
        // Converts into a VARIANT of its own, so the caller's argument stays as it was and a
        // script may pass a whole number where a size is wanted.
        HRESULT hr = VariantChangeType(&value, argument, 0, wanted);
        if (FAILED(hr))
            return hr;
        switch (member) {
        case DISPID_FONT_NAME:
            hr = put_Name(value.bstrVal);
            break;
        case DISPID_FONT_SIZE:
            hr = put_Size(value.cyVal);
            break;
        case DISPID_FONT_BOLD:
            hr = put_Bold(value.boolVal != 0);
            break;
        case DISPID_FONT_ITALIC:
            hr = put_Italic(value.boolVal != 0);
            break;
        case DISPID_FONT_UNDER:
            hr = put_Underline(value.boolVal != 0);
            break;
        case DISPID_FONT_STRIKE:
            hr = put_Strikethrough(value.boolVal != 0);
            break;
        case DISPID_FONT_WEIGHT:
            hr = put_Weight(value.iVal);
            break;
        default:
            hr = put_Charset(value.iVal);
            break;
        }
        // Frees the converted string of a name, whether or not the setter succeeded; put_Name has
        // made its own copy.
        VariantClear(&value);
        return hr;
    }

    FontAttributes m_attributes;
    // Together with the next field: this many logical units correspond to that many HIMETRIC. 2540
    // HIMETRIC are an inch, so by default fonts are sized for the screen's resolution.
    LONG m_ratioLogical = gdi::kScreenDpi;
    LONG m_ratioHimetric = 2540;
    // Null until get_hFont needs it; otherwise it stands for exactly one reference in the cache.
    HFONT m_handle = nullptr;
};

} // namespace

// The font must not be null. Results are not checked: a getter that fails without writing leaves
// the initial value in place. The flags pass through BOOL variables because the interface writes
// BOOL, which is wider than bool.
FontProperties GetFontProperties(IFont* font) {
    FontProperties attributes;
    CComBSTR name;
    BOOL bold = FALSE, italic = FALSE, underline = FALSE, strikethrough = FALSE;
    font->get_Name(&name);
    font->get_Size(&attributes.size);
    font->get_Bold(&bold);
    font->get_Italic(&italic);
    font->get_Underline(&underline);
    font->get_Strikethrough(&strikethrough);
    font->get_Weight(&attributes.weight);
    font->get_Charset(&attributes.charset);
    attributes.name = name.ToCString();
    attributes.bold = bold != FALSE;
    attributes.italic = italic != FALSE;
    attributes.underline = underline != FALSE;
    attributes.strikethrough = strikethrough != FALSE;
    return attributes;
}

// Without a description the font is 9 points in the face and character set of the default GUI
// font, at normal weight. With one, only an empty or missing name is filled in from the GUI font,
// and the description's own character set stays.
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    FontAttributes attributes;
    if (description) {
        // The same limits as in put_Size, repeated because the attributes go straight to the
        // constructor and not through the setters.
        if (description->cySize.int64 <= 0 || description->cySize.int64 > 100000LL * 10000)
            return E_INVALIDARG;
        attributes.size = description->cySize;
        attributes.weight = description->sWeight;
        attributes.charset = description->sCharset;
        attributes.italic = description->fItalic != 0;
        attributes.underline = description->fUnderline != 0;
        attributes.strikethrough = description->fStrikethrough != 0;
        if (description->lpstrName)
            attributes.name = description->lpstrName;
    }
    if (attributes.name.empty() || !description) {
        LOGFONT gui;
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
        if (attributes.name.empty())
            attributes.name = gui.lfFaceName;
        if (!description) {
            attributes.size = CY{90000};
            attributes.charset = gui.lfCharSet;
        }
    }
    return CreateComObject<OleFontObject>(riid, object, std::move(attributes));
}

namespace gdi {
int CachedFontHandleCount() {
    return FontHandleCache::Instance().Count();
}

// The caller owns one reference and gives it back with ReleaseFontHandle; the handle outlives
// later changes to the font. Null means that the font is null or cannot supply a handle.
HFONT AcquireFontHandle(IFont* font, int dpi) {
    HFONT own = nullptr;
    if (!font || FAILED(font->get_hFont(&own)) || !own)
        return nullptr;
    LOGFONT logFont;
    if (GetObject(own, sizeof logFont, &logFont) != sizeof logFont)
        return nullptr;
    CY size{0};
    // The height is worked out anew from the points, not scaled from the rounded screen height: 9
    // points at 600 dpi give 75. This leaves out the font's ratio. At the screen's dpi, or at 0 or
    // less, the font's own height stays.
    if (dpi > 0 && dpi != kScreenDpi && SUCCEEDED(font->get_Size(&size)))
        logFont.lfHeight = -static_cast<LONG>(std::lround(size.int64 / 10000.0 * dpi / 72.0));
    // With nothing changed, the key is normally that of the font's own handle, so this just adds a
    // reference to it.
    return FontHandleCache::Instance().Acquire(logFont);
}

// Null is ignored, so the result of a failed AcquireFontHandle can be passed on unchecked. Each
// acquired reference must be released just once.
void ReleaseFontHandle(HFONT handle) {
    if (handle)
        FontHandleCache::Instance().Release(handle);
}
} // namespace gdi
