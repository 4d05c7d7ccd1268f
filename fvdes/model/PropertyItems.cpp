/*
 * Carries property values between the Inspector's text and the design elements, in both
 * directions. Loading takes the first element's value, compares the others with it and, when they
 * agree, hands each sub-item its part. Committing runs the other way: typed text is parsed into
 * the item's value, changed sub-items write their parts into the parent's value, and the result
 * goes to every element inside one undo group. A parser assigns the value last, so a refused text
 * throws and leaves the former value in place. Sub-items of points and flags work on their
 * parent's value and do not touch an element themselves.
 */
#include "fvdes/model/PropertyItems.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/InplaceEditors.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/ColorNames.h"
#include "reuse/FVException.h"
#include "reuse/TextHelpers.h"
#include "reuse/Units.h"

#include "platform/base/CrtFormat.h"
#include "platform/com/TextCompare.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// Font heights are vertical, so only the y resolution counts. Both directions of the point
// conversion below use it, which lets a size come back from its height up to pixel rounding.
int ScreenDpiY() {
    int x = 0;
    int y = 0;
    FVReuse::GetScreenDpi(x, y);
    return y;
}

// FVReuse::Trim edits in place, so it is given a copy and the editor's text stays as typed.
CString Trimmed(const CString& text) {
    CString trimmed = text;
    FVReuse::Trim(trimmed);
    return trimmed;
}

// The whole text as a number, "." for decimals whatever the locale; nothing else is accepted.
bool ParseDouble(const CString& text, double& value) {
    const std::string_view view = text.view();
    if (view.empty())
        return false;
    const char* first = view.data();
    // from_chars takes a leading minus but no plus, so the plus is stepped over. A lone "+" then
    // leaves an empty range, which from_chars refuses.
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, view.data() + view.size(), value);
    // Both tests are needed: from_chars stops at the first character it cannot use, so "12mm"
    // succeeds with end at the "m", while "1e999" is read to its end but reports out of range.
    return error == std::errc() && end == view.data() + view.size();
}

// The exception carries the trimmed text. An empty or blank text is refused too, as ParseDouble
// returns false for it.
double ReadDecimal(const CString& text) {
    const CString trimmed = Trimmed(text);
    double value = 0.0;
    if (!ParseDouble(trimmed, value))
        throw CFVException(FVReuse::IDS_FVD_NOT_A_NUMBER, trimmed);
    return value;
}

// The rounding touches the text alone. An item that is shown but not edited keeps its full
// precision, because Commit reads the editor back only after a change.
CString FormatDecimal(double value) {
    return CString(crt::FormatFixed(value, 2));
}

// A flag's or an entry's keyword (ASCII case ignored) or caption.
bool LookUpEntry(const FVReuse::CFVEnumTable& table, const CString& text, LONG& value) {
    int32_t found = 0;
    // The keyword is tried before the captions, and value is written only on a match, so a
    // caller's variable is unchanged when this returns false.
    if (table.ValueFromName(text, found)) {
        value = found;
        return true;
    }
    for (const FVReuse::CFVEnumItem& item : table.Items()) {
        // Entries without a caption are passed over, otherwise an empty text would match the first
        // of them.
        if (!item.text.IsEmpty() && item.text == text) {
            value = item.value;
            return true;
        }
    }
    return false;
}

CString EntryText(const FVReuse::CFVEnumItem& item, bool native) {
    return native ? item.text : item.name;
}

// The sub-item of a compound row: reads and writes one part of its parent's value.
template <class T, class Base> class CFVSubItem : public Base {
public:
    using Read = std::function<T(const CFVPropertyItem&)>;
    using Write = std::function<void(CFVPropertyItem&, const T&)>;
    // The base gets a null getter and setter, so every method of the base that would call them has
    // to be overridden here; calling an empty std::function throws. The parent owns its sub-items
    // and cannot be copied, so the plain pointer to it stays valid for a sub-item's whole life.
    CFVSubItem(const char* key, const char* caption, CFVPropertyItem& parent, Read read,
               Write write)
        : Base(key, caption, nullptr, nullptr), m_read(std::move(read)), m_write(std::move(write)) {
        this->SetParent(&parent);
    }
    // A sub-item reads and writes its parent's value; the parent goes to the elements.
    void StoreTo(CFVDesignElement&) override { StoreToParent(); }
    bool EqualsValueOf(CFVDesignElement&) override {
        return m_read(*this->Parent()) == this->m_value;
    }
    void LoadFrom(CFVDesignElement&) override { LoadFromParent(); }
    // This changes the parent's value but not its modified flag; BeforeCommit sets that.
    void StoreToParent() override { m_write(*this->Parent(), this->m_value); }
    void LoadFromParent() override { this->m_value = m_read(*this->Parent()); }

private:
    Read m_read;
    Write m_write;
};

} // namespace

// CFVPropertyItem

void CFVPropertyItem::BeforeCommit() {
    // Folds the sub-items' edits into this item before it is stored. With a point of (10, 20) and
    // "15" typed in the x row, the sub-item reads 15, writes it to the parent's x, and the parent
    // becomes (15, 20) and modified.
    std::vector<std::unique_ptr<CFVPropertyItem>>* subItems = GetSubItems();
    if (!subItems)
        return;
    for (auto& sub : *subItems) {
        if (sub->IsEditorModified()) {
            // ReadEditor may throw; the flags are changed after it, so a refused text still counts
            // as a pending edit.
            sub->ReadEditor();
            sub->SetModified(true);
            sub->SetEditorModified(false);
        }
        if (!sub->IsModified())
            continue;
        sub->StoreToParent();
        sub->SetModified(false);
        // Without this flag Commit would find the parent unmodified and return before storing
        // anything.
        SetModified(true);
    }
}

void CFVPropertyItem::AfterLoad() {
    std::vector<std::unique_ptr<CFVPropertyItem>>* subItems = GetSubItems();
    if (!subItems)
        return;
    for (auto& sub : *subItems)
        sub->LoadFromParent();
}

void CFVPropertyItem::DrawValue(HDC dc, const RECT& rect, bool selected, bool native) const {
    DrawValueText(dc, rect, GetText(native), selected);
}

void CFVPropertyItem::ShowInEditor(bool native) {
    // Values that differ between the elements show as nothing, in the cell and in the editor.
    m_editorText = m_valuesAgree ? GetText(native) : CString();
    // An untouched editor must not be read back: over differing values it is empty, and that empty
    // text would otherwise be taken as the new value for all elements.
    m_editorModified = false;
}

bool CFVPropertyItem::Commit(const FVElementList& elements) {
    // The text is parsed before any element is touched, so a text that is no value throws with
    // nothing stored and no undo group open.
    if (IsEditorModified()) {
        ReadEditor();
        SetModified(true);
        SetEditorModified(false);
        // One value is about to go to all the elements, so the row may show it again.
        m_valuesAgree = true;
    }
    // This comes before the IsModified test because an edit made only in a sub-item marks this
    // item as modified here.
    BeforeCommit();
    if (!IsModified() || elements.empty())
        return false;
    // The first element's designer supplies the undo history for the whole selection. Without a
    // designer the values are stored with no undo group.
    CFVDesigner* designer = elements.front()->Designer();
    CFVUndoHistory* history = designer ? &designer->Core().UndoHistory() : nullptr;
    if (history)
        history->BeginGroup();
    try {
        for (CFVDesignElement* element : elements)
            StoreTo(*element);
    } catch (...) {
        // BeginGroup needs its EndGroup on this path as well, or later edits would fall into the
        // group left open. The modified flag stays set, since it is cleared only after every
        // element took the value.
        if (history)
            history->EndGroup();
        throw;
    }
    if (history)
        history->EndGroup();
    SetModified(false);
    return true;
}

void CFVPropertyItem::LoadValues(const FVElementList& elements) {
    m_valuesAgree = true;
    if (!elements.empty()) {
        LoadFrom(*elements.front());
        for (size_t i = 1; i < elements.size(); ++i) {
            // One difference settles the matter, so the rest are not compared. m_value then still
            // holds the first element's value, and ValuesAgree tells that it does not speak for
            // all.
            if (!EqualsValueOf(*elements[i])) {
                m_valuesAgree = false;
                break;
            }
        }
    }
    // Sub-items copy their parts out of m_value, so this has to follow LoadFrom.
    if (m_valuesAgree)
        AfterLoad();
    // A loaded value is no edit; with the flag cleared, a Commit without changes returns false and
    // records nothing.
    m_modified = false;
}

// Text

void CFVTextPropertyItem::ReadEditor() {
    // Any text is a value here, the empty one included, so nothing is refused.
    m_value = Trimmed(m_editorText);
}

// Integer

CString CFVIntegerPropertyItem::GetText(bool) const {
    CString text;
    text.Format("%d", static_cast<int>(m_value));
    return text;
}

void CFVIntegerPropertyItem::ReadEditor() {
    const CString text = Trimmed(m_editorText);
    std::string_view view = text.view();
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // An overflow is let through to the next test, since from_chars still consumes all the digits
    // then. So "12a" is reported as no integer and "99999999999999999999" as out of range.
    if (view.empty() || end != view.data() + view.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        throw CFVException(FVReuse::IDS_FVD_NOT_AN_INTEGER, text);
    // The error has to be tested beside the bounds: on overflow from_chars leaves value at 0,
    // which would pass as in range. A number such as 40000 fits long long and is caught by the
    // SHORT limits.
    if (error == std::errc::result_out_of_range || value < std::numeric_limits<SHORT>::min() ||
        value > std::numeric_limits<SHORT>::max())
        throw CFVException(FVReuse::IDS_FVD_INTEGER_RANGE, text);
    m_value = static_cast<SHORT>(value);
}

// Decimal

CString CFVDecimalPropertyItem::GetText(bool) const {
    return FormatDecimal(m_value);
}

void CFVDecimalPropertyItem::ReadEditor() {
    m_value = ReadDecimal(m_editorText);
}

// Point

CFVPointPropertyItem::CFVPointPropertyItem(const char* key, const char* caption, Getter getter,
                                           Setter setter, const char* xKey, const char* xCaption,
                                           const char* yKey, const char* yCaption)
    : CFVValuePropertyItem(key, caption, std::move(getter), std::move(setter)) {
    using Sub = CFVSubItem<double, CFVDecimalPropertyItem>;
    // The cast holds because each sub-item made below gets this very point item as its parent.
    auto self = [](const CFVPropertyItem& item) -> const CFVPointPropertyItem& {
        return static_cast<const CFVPointPropertyItem&>(item);
    };
    m_subItems.push_back(std::make_unique<Sub>(
        xKey, xCaption, *this, [self](const CFVPropertyItem& p) { return self(p).m_value.x; },
        [](CFVPropertyItem& p, const double& x) {
            static_cast<CFVPointPropertyItem&>(p).m_value.x = x;
        }));
    m_subItems.push_back(std::make_unique<Sub>(
        yKey, yCaption, *this, [self](const CFVPropertyItem& p) { return self(p).m_value.y; },
        [](CFVPropertyItem& p, const double& y) {
            static_cast<CFVPointPropertyItem&>(p).m_value.y = y;
        }));
}

CString CFVPointPropertyItem::GetText(bool) const {
    return FormatDecimal(m_value.x) + "," + FormatDecimal(m_value.y);
}

void CFVPointPropertyItem::ReadEditor() {
    const CString text = Trimmed(m_editorText);
    // The split is at the first comma, so in "1,2,3" the y part is "2,3", which ReadDecimal
    // refuses. Blanks around either part are trimmed there.
    const int comma = text.Find(',');
    if (comma < 0)
        throw CFVException(FVReuse::IDS_FVD_NOT_A_POINT, text);
    // Both parts are read into a local value, so a bad y does not leave a new x behind in m_value.
    FVPointValue value;
    value.x = ReadDecimal(text.Left(comma));
    value.y = ReadDecimal(text.Mid(comma + 1));
    m_value = value;
}

// Bool

CString CFVBoolPropertyItem::GetText(bool native) const {
    if (native)
        return m_value ? "是" : "否";
    return m_value ? "True" : "False";
}

// The order is fixed by IndexOfValue and SetValueFromIndex, which take entry 0 as true.
std::vector<CString> CFVBoolPropertyItem::FillList(bool native) const {
    if (native)
        return {"是", "否"};
    return {"True", "False"};
}

void CFVBoolPropertyItem::ReadEditor() {
    // The words of both languages are accepted whichever one the Inspector shows.
    const CString text = Trimmed(m_editorText);
    if (text == "是" || text.CompareNoCase("True") == 0)
        m_value = TRUE;
    else if (text == "否" || text.CompareNoCase("False") == 0)
        m_value = FALSE;
    else
        throw CFVException(FVReuse::IDS_FVD_NOT_A_FLAG_SET, text);
}

// Enum

CFVEnumPropertyItem::CFVEnumPropertyItem(const char* key, const char* caption,
                                         FVReuse::FVEnumKind table, Getter getter, Setter setter)
    : CFVValuePropertyItem(key, caption, std::move(getter), std::move(setter)) {
    FVReuse::CFVEnumTable::Build(table, m_table);
}

CString CFVEnumPropertyItem::GetText(bool native) const {
    CString text;
    if (native)
        m_table.TextFromValue(m_value, text);
    else
        m_table.NameFromValue(m_value, text);
    return text;
}

void CFVEnumPropertyItem::ReadEditor() {
    const CString text = Trimmed(m_editorText);
    LONG value = 0;
    if (!LookUpEntry(m_table, text, value))
        throw CFVException(FVReuse::IDS_FVD_NOT_A_FLAG_SET, text);
    m_value = value;
}

// Entries keep the table's order, because IndexOfValue and SetValueFromIndex use the position in
// the list as the index into the table.
std::vector<CString> CFVEnumPropertyItem::FillList(bool native) const {
    std::vector<CString> entries;
    for (const FVReuse::CFVEnumItem& item : m_table.Items())
        entries.push_back(EntryText(item, native));
    return entries;
}

int CFVEnumPropertyItem::IndexOfValue() const {
    for (int i = 0; i < m_table.GetCount(); ++i)
        if (m_table.GetAt(i).value == m_value)
            return i;
    return -1;
}

void CFVEnumPropertyItem::SetValueFromIndex(int index) {
    // An index outside the table, such as the -1 IndexOfValue gives for no entry, leaves the value
    // as it is.
    if (index >= 0 && index < m_table.GetCount())
        m_value = m_table.GetAt(index).value;
}

// Flags

CFVFlagsPropertyItem::CFVFlagsPropertyItem(const char* key, const char* caption,
                                           FVReuse::FVEnumKind table, Getter getter, Setter setter)
    : CFVValuePropertyItem(key, caption, std::move(getter), std::move(setter)) {
    // The table has to be filled first, as the loop below makes one sub-item per entry.
    FVReuse::CFVEnumTable::Build(table, m_table);
    using Sub = CFVSubItem<SHORT, CFVBoolPropertyItem>;
    for (const FVReuse::CFVEnumItem& flag : m_table.Items()) {
        const LONG bit = flag.value;
        m_subItems.push_back(std::make_unique<Sub>(
            flag.name, flag.text, *this,
            [bit](const CFVPropertyItem& p) -> SHORT {
                // The result is reduced to TRUE or FALSE before it becomes a SHORT; a masked bit
                // above the low 16 would be lost in the narrowing.
                return (static_cast<const CFVFlagsPropertyItem&>(p).m_value & bit) ? TRUE : FALSE;
            },
            [bit](CFVPropertyItem& p, const SHORT& set) {
                LONG& mask = static_cast<CFVFlagsPropertyItem&>(p).m_value;
                // Only this flag's bits change: with a mask of 5, clearing bit 4 gives 1 and
                // setting bit 2 gives 7.
                mask = set ? (mask | bit) : (mask & ~bit);
            }));
    }
}

CString CFVFlagsPropertyItem::GetText(bool native) const {
    CString text;
    for (const FVReuse::CFVEnumItem& item : m_table.Items()) {
        // With entries of 1, 2 and 4, a mask of 5 shows the first and the third. An entry of value
        // 0 is never listed, and a mask of 0 gives an empty text.
        if ((item.value & m_value) == 0)
            continue;
        if (!text.IsEmpty())
            text += ",";
        text += EntryText(item, native);
    }
    return text;
}

void CFVFlagsPropertyItem::ReadEditor() {
    const CString text = Trimmed(m_editorText);
    LONG mask = 0;
    int start = 0;
    // The bound includes the length itself, so an empty text makes one pass with an empty piece
    // and yields a mask of 0. After the last piece start is length + 1, which ends the loop.
    while (start <= text.GetLength()) {
        int comma = text.Find(',', start);
        if (comma < 0)
            comma = text.GetLength();
        const CString piece = text.Mid(start, comma - start);
        // The step is made before the empty piece is skipped; otherwise "A,,B" would loop for ever
        // on its second piece.
        start = comma + 1;
        if (piece.IsEmpty())
            continue;
        LONG value = 0;
        if (!LookUpEntry(m_table, piece, value))
            throw CFVException(FVReuse::IDS_FVD_NOT_A_FLAG_SET, piece);
        mask |= value;
    }
    m_value = mask;
}

// Colour

CString CFVColorPropertyItem::GetText(bool) const {
    return FVReuse::ColorToText(m_value);
}

void CFVColorPropertyItem::ReadEditor() {
    m_value = FVReuse::ColorFromText(Trimmed(m_editorText));
}

void CFVColorPropertyItem::DrawValue(HDC dc, const RECT& rect, bool selected, bool native) const {
    // The swatch is 20 pixels wide and set in by 2: for a cell starting at 100 it spans 102 to
    // 122, and the text begins at 126.
    RECT swatch{rect.left + 2, rect.top + 2, rect.left + 22, rect.bottom - 2};
    // An OLE colour may name a system colour, so it is translated to the plain RGB value a brush
    // takes. Both brushes belong to this method and are deleted on each paint, or GDI handles
    // would run out.
    HBRUSH brush = CreateSolidBrush(TranslateColor(m_value));
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);
    HBRUSH frame = CreateSolidBrush(0);
    FrameRect(dc, &swatch, frame);
    DeleteObject(frame);
    RECT text{swatch.right + 4, rect.top, rect.right, rect.bottom};
    // The qualified call reaches the plain text drawing; an unqualified one would come back to
    // this override.
    CFVPropertyItem::DrawValue(dc, text, selected, native);
}

// Font

LONGLONG FVFontValue::Size() const {
    if (size > 0)
        return size;
    // An inch has 72 points, so 720000 is an inch in points x 10,000. A height of -16 at 96 dpi
    // gives 16 * 720000 / 96 = 120000, which is 12 points. The minus turns the negative character
    // height into a positive size.
    return static_cast<LONGLONG>(-font.lfHeight * 720000.0 / ScreenDpiY() + 0.5);
}

bool operator==(const FVFontValue& a, const FVFontValue& b) {
    // Sizes are compared through Size(), so a value that holds its size can equal one that has
    // only a height. lfHeight itself is left out because it is rounded to pixels.
    return a.Size() == b.Size() && a.font.lfWeight == b.font.lfWeight &&
           a.font.lfItalic == b.font.lfItalic && a.font.lfUnderline == b.font.lfUnderline &&
           a.font.lfStrikeOut == b.font.lfStrikeOut && a.font.lfCharSet == b.font.lfCharSet &&
           std::strcmp(a.font.lfFaceName, b.font.lfFaceName) == 0;
}

namespace {

// Points x 10,000 as the font stores them, in points: "10.5", "9", "7.25".
std::string PointsText(LONGLONG size) {
    const LONGLONG magnitude = size < 0 ? -size : size;
    std::string text = std::to_string(magnitude / 10000);
    if (const LONGLONG fraction = magnitude % 10000) {
        // Adding 10000 keeps the leading zeros: for 90500 the fraction is 500, 10500 loses its
        // first digit to give "0500", and the result is "9.05". The fraction is not 0 here, so a
        // digit other than 0 is always found when the trailing zeros are cut.
        std::string digits = std::to_string(10000 + fraction).substr(1);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return size < 0 ? "-" + text : text;
}

} // namespace

CString CFVFontPropertyItem::GetText(bool native) const {
    const LOGFONT& font = m_value.font;
    CString text;
    text.Format("%s(%s)", font.lfFaceName, PointsText(m_value.Size()).c_str());
    if (font.lfWeight == FW_BOLD)
        text += native ? ",粗体" : ",Bold";
    if (font.lfItalic)
        text += native ? ",斜体" : ",Italic";
    if (font.lfStrikeOut)
        text += native ? ",删除线" : ",StrikeOut";
    if (font.lfUnderline)
        text += native ? ",下划线" : ",Underline";
    return text;
}

FVFontValue FontValueFromOleFont(IFont* font) {
    FVFontValue value;
    if (!font)
        return value;
    const FontProperties properties = GetFontProperties(font);
    LOGFONT& logFont = value.font;
    // The exact size is kept beside the height: 100000 at 96 dpi is 13.33 pixels, stored as -13,
    // which alone would read back as 9.75 points instead of 10.
    value.size = properties.size.int64;
    // The size in points x 10,000 to a character height at the screen's resolution.
    logFont.lfHeight = -static_cast<LONG>(
        static_cast<double>(properties.size.int64) * ScreenDpiY() / 720000.0 + 0.5);
    logFont.lfWeight = properties.weight;
    logFont.lfItalic = properties.italic ? 1 : 0;
    logFont.lfUnderline = properties.underline ? 1 : 0;
    logFont.lfStrikeOut = properties.strikethrough ? 1 : 0;
    logFont.lfCharSet = static_cast<BYTE>(properties.charset);
    gdi::SetFaceName(logFont, properties.name);
    return value;
}

CComPtr<IFont> CreateOleFontFromValue(const FVFontValue& value) {
    const LOGFONT& logFont = value.font;
    // The description only points at this string, so it has to live until the font is created.
    CComBSTR name(logFont.lfFaceName);
    FONTDESC description;
    description.lpstrName = name;
    // Size() falls back to the height when no exact size is held.
    description.cySize.int64 = value.Size();
    description.sWeight = static_cast<SHORT>(logFont.lfWeight);
    description.sCharset = logFont.lfCharSet;
    description.fItalic = logFont.lfItalic != 0;
    description.fUnderline = logFont.lfUnderline != 0;
    description.fStrikethrough = logFont.lfStrikeOut != 0;
    // The pointer starts null and takes over the reference the call returns; when the font cannot
    // be created the caller gets null.
    CComPtr<IFont> font;
    OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font));
    return font;
}

// List

std::vector<CString> CFVListPropertyItem::FillFor(CFVDesignElement& element) const {
    // An item without a fill function offers an empty list.
    std::vector<CString> names = m_fill ? m_fill(element) : std::vector<CString>();
    std::sort(names.begin(), names.end());
    return names;
}

// Picture

CString CFVPicturePropertyItem::GetText(bool) const {
    if (!m_value)
        return CString();
    // The starting value matches no named case, so if get_Type fails without setting it, the text
    // is the one for an unknown picture.
    SHORT type = PICTYPE_UNINITIALIZED;
    m_value->get_Type(&type);
    switch (type) {
    case PICTYPE_BITMAP:
        return "位图";
    case PICTYPE_METAFILE:
    case PICTYPE_ENHMETAFILE:
        return "图元";
    case PICTYPE_ICON:
        return "图标";
    default:
        return "未知";
    }
}

// Command

CString CFVCommandPropertyItem::GetText(bool native) const {
    return "(" + (native ? Caption() : Key()) + ")";
}

} // namespace fvdes
