// Property items: each binds one property of the design classes to a value that the Inspector
// shows as text, lets the user edit and writes back through the class's setter. An item holds
// the value being shown or edited and, while an edit is open, the editor's text; ReadEditor
// turns that text into the value and refuses what is no value of the kind (a CFVException the
// Inspector shows). Commit stores the value into every inspected element as one undo step.
#pragma once

#include "fvdes/model/DesignElement.h"

#include "reuse/EnumTable.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/PictureObject.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fvdes {

using FVElementList = std::vector<CFVDesignElement*>;

enum FVPropertyCategory : int {
    fvpcDesign = 0,
    fvpcLayout = 1,
    fvpcAppearance = 2,
    fvpcAction = 3,
    fvpcMisc = 4,
};

// The in-place editor an item is edited with: a plain edit, an edit with a "..." button, a drop
// list of fixed entries, a drop list whose text can be typed, or the colour drop list.
enum class FVEditorKind { plain, button, dropList, editableList, colorList };

class CFVPropertyItem {
public:
    CFVPropertyItem(const char* key, const char* caption) : m_key(key), m_caption(caption) {}
    virtual ~CFVPropertyItem() = default;
    CFVPropertyItem(const CFVPropertyItem&) = delete;
    CFVPropertyItem& operator=(const CFVPropertyItem&) = delete;

    // The value into the element through the setter.
    virtual void StoreTo(CFVDesignElement& element) = 0;
    virtual bool EqualsValueOf(CFVDesignElement& element) = 0;
    virtual void LoadFrom(CFVDesignElement& element) = 0;
    virtual std::vector<std::unique_ptr<CFVPropertyItem>>* GetSubItems() { return nullptr; }
    // Compound items commit their changed sub-items into themselves.
    virtual void BeforeCommit();
    virtual void AfterLoad();
    // The value as the Inspector shows it, in the interface's language.
    virtual CString GetText(bool native) const = 0;
    virtual void DrawValue(HDC dc, const RECT& rect, bool selected, bool native) const;
    // The editor shows the value's text, unchanged.
    virtual void ShowInEditor(bool native);
    // The editor's text into the value; throws CFVException for a text that is no value.
    virtual void ReadEditor() {}
    virtual bool IsEditorModified() const { return m_editorModified; }
    virtual void SetEditorModified(bool modified) { m_editorModified = modified; }
    // Only through a dialog (font, picture, RTF, collection, command).
    virtual bool IsReadOnly() const { return false; }
    virtual FVEditorKind EditorKind() const { return FVEditorKind::plain; }
    // Sub-items of compound rows: their part of the parent's value.
    virtual void StoreToParent() {}
    virtual void LoadFromParent() {}

    // Drop-list kinds: the entries, the entry of the value (-1 when none), the value of an entry.
    virtual std::vector<CString> FillList(bool /*native*/) const { return {}; }
    virtual int IndexOfValue() const { return -1; }
    virtual void SetValueFromIndex(int /*index*/) {}

    // What the user typed (the in-place editor's text).
    void SetEditorText(const CString& text) {
        m_editorText = text;
        m_editorModified = true;
    }
    const CString& EditorText() const { return m_editorText; }
    // A value a dialog put into the item: to be committed into every inspected element.
    void MarkChanged() {
        m_modified = true;
        m_valuesAgree = true;
    }

    // The commit of a confirmed edit: the editor read, the value stored into every element in
    // one undo group. False when nothing was to commit; a refusal passes on as CFVException.
    bool Commit(const FVElementList& elements);
    // The values of the elements: the first loaded, the others compared.
    void LoadValues(const FVElementList& elements);

    const CString& Key() const { return m_key; }
    const CString& Caption() const { return m_caption; }
    UINT DescriptionId() const { return m_descriptionId; }
    int ChangeKind() const { return m_changeKind; }
    bool IsEnabled() const { return m_enabled; }
    bool IsModified() const { return m_modified; }
    bool ValuesAgree() const { return m_valuesAgree; }
    bool IsExpanded() const { return m_expanded; }
    CFVPropertyItem* Parent() const { return m_parent; }
    void SetDescription(UINT id, int changeKind) {
        m_descriptionId = id;
        m_changeKind = changeKind;
    }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetModified(bool modified) { m_modified = modified; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    void SetParent(CFVPropertyItem* parent) { m_parent = parent; }

protected:
    CString m_editorText;
    bool m_editorModified = false;
    bool m_valuesAgree = true;

private:
    CString m_key;
    CString m_caption;
    UINT m_descriptionId = 0;
    int m_changeKind = fvckGeometry;
    bool m_enabled = true;
    bool m_modified = false;
    bool m_expanded = false;
    CFVPropertyItem* m_parent = nullptr;
};

// An item of one value type bound to a getter and a setter of the design class.
template <class T> class CFVValuePropertyItem : public CFVPropertyItem {
public:
    using Getter = std::function<T(CFVDesignElement&)>;
    using Setter = std::function<void(CFVPropertyItem&, CFVDesignElement&, const T&)>;

    CFVValuePropertyItem(const char* key, const char* caption, Getter getter, Setter setter)
        : CFVPropertyItem(key, caption), m_getter(std::move(getter)), m_setter(std::move(setter)) {}

    void StoreTo(CFVDesignElement& element) override { m_setter(*this, element, m_value); }
    bool EqualsValueOf(CFVDesignElement& element) override { return m_getter(element) == m_value; }
    void LoadFrom(CFVDesignElement& element) override { m_value = m_getter(element); }

    const T& Value() const { return m_value; }
    void SetValue(const T& value) { m_value = value; }

protected:
    T m_value{};
    Getter m_getter;
    Setter m_setter;
};

class CFVTextPropertyItem : public CFVValuePropertyItem<CString> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool) const override { return m_value; }
    void ReadEditor() override;
};

// A signed 16-bit value; a text that is no whole number, or one beyond the field, is refused.
class CFVIntegerPropertyItem : public CFVValuePropertyItem<SHORT> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool) const override;
    void ReadEditor() override;
};

// A double shown with two decimals; a text that is no number is refused.
class CFVDecimalPropertyItem : public CFVValuePropertyItem<double> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool) const override;
    void ReadEditor() override;
};

struct FVPointValue {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const FVPointValue&, const FVPointValue&) = default;
};

// "x,y" with two sub-items.
class CFVPointPropertyItem : public CFVValuePropertyItem<FVPointValue> {
public:
    CFVPointPropertyItem(const char* key, const char* caption, Getter getter, Setter setter,
                         const char* xKey, const char* xCaption, const char* yKey,
                         const char* yCaption);
    CString GetText(bool) const override;
    void ReadEditor() override;
    std::vector<std::unique_ptr<CFVPropertyItem>>* GetSubItems() override { return &m_subItems; }

private:
    std::vector<std::unique_ptr<CFVPropertyItem>> m_subItems;
};

// "是"/"否" ("True"/"False" in English) in a drop list, true first.
class CFVBoolPropertyItem : public CFVValuePropertyItem<SHORT> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool native) const override;
    void ReadEditor() override;
    std::vector<CString> FillList(bool native) const override;
    int IndexOfValue() const override { return m_value ? 0 : 1; }
    FVEditorKind EditorKind() const override { return FVEditorKind::dropList; }
    void SetValueFromIndex(int index) override { m_value = index == 0 ? TRUE : FALSE; }
};

// One value of an enumeration, shown by its caption (or keyword in English).
class CFVEnumPropertyItem : public CFVValuePropertyItem<LONG> {
public:
    CFVEnumPropertyItem(const char* key, const char* caption, FVReuse::FVEnumKind table,
                        Getter getter, Setter setter);
    CString GetText(bool native) const override;
    void ReadEditor() override;
    std::vector<CString> FillList(bool native) const override;
    int IndexOfValue() const override;
    void SetValueFromIndex(int index) override;
    FVEditorKind EditorKind() const override { return FVEditorKind::dropList; }
    const FVReuse::CFVEnumTable& Table() const { return m_table; }

private:
    FVReuse::CFVEnumTable m_table;
};

// A mask of flags: the texts of the set flags joined by ",", and one boolean sub-item per flag.
// Each piece read back is a flag's keyword or caption.
class CFVFlagsPropertyItem : public CFVValuePropertyItem<LONG> {
public:
    CFVFlagsPropertyItem(const char* key, const char* caption, FVReuse::FVEnumKind table,
                         Getter getter, Setter setter);
    CString GetText(bool native) const override;
    void ReadEditor() override;
    std::vector<std::unique_ptr<CFVPropertyItem>>* GetSubItems() override { return &m_subItems; }

private:
    FVReuse::CFVEnumTable m_table;
    std::vector<std::unique_ptr<CFVPropertyItem>> m_subItems;
};

// An OLE colour: a colour keyword or "0x%.8x", after a swatch.
class CFVColorPropertyItem : public CFVValuePropertyItem<OLE_COLOR> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool) const override;
    void ReadEditor() override;
    void DrawValue(HDC dc, const RECT& rect, bool selected, bool native) const override;
    FVEditorKind EditorKind() const override { return FVEditorKind::colorList; }
};

struct FVFontValue {
    // Face and styles; the height at the screen's resolution.
    LOGFONT font;
    // The size in points x 10,000 as the font holds it (the height rounds it to a pixel); 0 when
    // only the height gives it.
    LONGLONG size = 0;
    // The size in points x 10,000.
    LONGLONG Size() const;
    friend bool operator==(const FVFontValue& a, const FVFontValue& b);
};

// A font: "face(points)" and its styles; changed only through the font dialog.
class CFVFontPropertyItem : public CFVValuePropertyItem<FVFontValue> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool native) const override;
    bool IsReadOnly() const override { return true; }
    FVEditorKind EditorKind() const override { return FVEditorKind::button; }
};

// A text with a list of names to choose from (fields, columns, parameters).
class CFVListPropertyItem : public CFVTextPropertyItem {
public:
    using Fill = std::function<std::vector<CString>(CFVDesignElement&)>;
    CFVListPropertyItem(const char* key, const char* caption, Getter getter, Setter setter,
                        Fill fill)
        : CFVTextPropertyItem(key, caption, std::move(getter), std::move(setter)),
          m_fill(std::move(fill)) {}
    // The sorted names of the first inspected element's report.
    std::vector<CString> FillFor(CFVDesignElement& element) const;
    FVEditorKind EditorKind() const override { return FVEditorKind::editableList; }

private:
    Fill m_fill;
};

// A text edited in place or in the row's dialog.
class CFVDialogPropertyItem : public CFVTextPropertyItem {
public:
    // The dialog: the current text in, true and the new text when the user confirmed.
    using Dialog = std::function<bool(const FVElementList&, CString&)>;
    CFVDialogPropertyItem(const char* key, const char* caption, Getter getter, Setter setter,
                          Dialog dialog)
        : CFVTextPropertyItem(key, caption, std::move(getter), std::move(setter)),
          m_dialog(std::move(dialog)) {}
    const Dialog& GetDialog() const { return m_dialog; }
    FVEditorKind EditorKind() const override { return FVEditorKind::button; }

private:
    Dialog m_dialog;
};

class CFVPicturePropertyItem : public CFVValuePropertyItem<CComPtr<IPicture>> {
public:
    using CFVValuePropertyItem::CFVValuePropertyItem;
    CString GetText(bool) const override;
    bool IsReadOnly() const override { return true; }
    FVEditorKind EditorKind() const override { return FVEditorKind::button; }
};

class CFVRtfPropertyItem : public CFVTextPropertyItem {
public:
    using CFVTextPropertyItem::CFVTextPropertyItem;
    CString GetText(bool) const override { return CString(); }
    bool IsReadOnly() const override { return true; }
    FVEditorKind EditorKind() const override { return FVEditorKind::button; }
};

// A row without a value: "(caption)"; its button runs a command or a collection dialog with
// the first inspected element.
class CFVCommandPropertyItem : public CFVPropertyItem {
public:
    using Command = std::function<void(CFVDesignElement&)>;
    CFVCommandPropertyItem(const char* key, const char* caption, Command command)
        : CFVPropertyItem(key, caption), m_command(std::move(command)) {}
    void StoreTo(CFVDesignElement&) override {}
    bool EqualsValueOf(CFVDesignElement&) override { return true; }
    void LoadFrom(CFVDesignElement&) override {}
    CString GetText(bool native) const override;
    bool IsReadOnly() const override { return true; }
    FVEditorKind EditorKind() const override { return FVEditorKind::button; }
    void Run(CFVDesignElement& element) const {
        if (m_command)
            m_command(element);
    }

private:
    Command m_command;
};

// What the collection dialog does with one collection of an owner element: list its elements,
// add one (null when none was added), delete one and, where the collection can be reordered,
// move one to an index. Each operation records its own undo.
struct FVCollectionFunctions {
    std::function<std::vector<CFVDesignElement*>(CFVDesignElement& owner)> list;
    std::function<CFVDesignElement*(CFVDesignElement& owner)> add;
    std::function<void(CFVDesignElement& owner, CFVDesignElement& element)> remove;
    std::function<void(CFVDesignElement& element, int index)> move;
};

// A row whose button opens the collection dialog over the first inspected element.
class CFVCollectionPropertyItem : public CFVCommandPropertyItem {
public:
    CFVCollectionPropertyItem(const char* key, const char* caption, FVCollectionFunctions functions)
        : CFVCommandPropertyItem(key, caption, nullptr), m_functions(std::move(functions)) {}
    const FVCollectionFunctions& Functions() const { return m_functions; }

private:
    FVCollectionFunctions m_functions;
};

// Font conversions of the font rows.
FVFontValue FontValueFromOleFont(IFont* font);
CComPtr<IFont> CreateOleFontFromValue(const FVFontValue& value);

} // namespace fvdes
