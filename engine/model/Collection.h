// The ordered collections of the object model (controls, sections, columns, cells, groups, fields,
// parameters) and the rules they all follow: items numbered from 1, or named, by a BSTR index or
// one that is no number, with names compared ignoring letter case.
//
// A collection derives from CFVCollectionImpl, which answers Item, _NewEnum and Count, and adds
// CFVRemovableImpl (Remove, RemoveAll) and CFVIndexedImpl (IndexByName, _ItemByNumber) where its
// interface has them. What it keeps for itself is what differs: how an item is made and added,
// and what its items forget when the collection goes.
#pragma once

#include "engine/model/OutParameters.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "reuse/EnumTable.h"

#include "platform/com/CollectionIndex.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/TextCompare.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace fvegn {

// Item gives E_FAIL for a number past the end, Remove E_INVALIDARG.
enum class IndexUse { Item, Remove };

// How a collection holds an item of a kind that is mixed into components of several interfaces
// (the controls, the sections): the reference through the item's interface, beside the engine's
// view of the item. Items that are components of their own are held as CComPtr<Item>.
template <class Item, class Interface> struct HeldItem {
    CComPtr<Interface> reference;
    Item* item;
};

// A new object of the class Kind as the engine's view Base of it, with one reference (through its
// interface, for a mixed kind).
template <class Kind, class Base> HRESULT CreateKind(Base** object) {
    Kind* created = nullptr;
    const HRESULT hr = CreateComObject(&created);
    *object = created;
    return hr;
}

// Item, _NewEnum and Count of an ordered collection. Derived is the collection's class, I its
// interface, Item the engine's class of an item, Interface the items' interface and Entry how the
// collection holds an item. An item is found by its Name(), written by its WriteItem and read by
// its ReadBody.
template <class Derived, class I, class Item, class Interface, class Entry = CComPtr<Item>>
class CFVCollectionImpl : public CDispatchImpl<I> {
public:
    using ItemInterface = Interface;

    size_t GetCount() const { return m_items.size(); }
    Item* GetAt(size_t index) const { return ItemOf(m_items[index]); }
    // The 0-based position of the item the index names.
    HRESULT Locate(const VARIANT& index, IndexUse use, size_t* position) const {
        // An index that is neither a number nor text (VT_NULL, an object without a value) is a
        // bad argument: collection members answer only E_POINTER, E_INVALIDARG and E_FAIL.
        CollectionIndex resolved;
        if (FAILED(ResolveCollectionIndex(index, &resolved)))
            return E_INVALIDARG;
        if (resolved.isName) {
            for (size_t i = 0; i < m_items.size(); ++i) {
                if (HasName(i, resolved.name.view())) {
                    *position = i;
                    return S_OK;
                }
            }
            return E_FAIL;
        }
        if (resolved.number < 1)
            return E_INVALIDARG;
        if (static_cast<size_t>(resolved.number) > m_items.size())
            return use == IndexUse::Item ? E_FAIL : E_INVALIDARG;
        *position = static_cast<size_t>(resolved.number) - 1;
        return S_OK;
    }
    // The item an index names (a number or a name); null when none.
    Item* Find(const VARIANT& index) const {
        size_t position = 0;
        if (FAILED(Locate(index, IndexUse::Item, &position)))
            return nullptr;
        return GetAt(position);
    }
    // The first item of the name (compared ignoring case); null when none has it.
    Item* FindByName(std::string_view name) const {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (HasName(i, name))
                return GetAt(i);
        }
        return nullptr;
    }

    HRESULT get_Item(VARIANT index, Interface** item) override {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        size_t position = 0;
        const HRESULT hr = Locate(index, IndexUse::Item, &position);
        if (FAILED(hr))
            return hr;
        return HandOut(GetAt(position), item);
    }
    // An enumerator over a copy of the items.
    HRESULT get__NewEnum(IUnknown** enumerator) override {
        if (!enumerator)
            return E_POINTER;
        std::vector<CComVariant> copy;
        copy.reserve(m_items.size());
        for (const Entry& entry : m_items)
            copy.emplace_back(static_cast<IDispatch*>(InterfaceOf(ItemOf(entry))));
        return CreateEnumVARIANT(std::move(copy), enumerator);
    }
    HRESULT get_Count(LONG* count) override { return CopyValue(m_items.size(), count); }

protected:
    static Item* ItemOf(const CComPtr<Item>& entry) { return entry.p; }
    static Item* ItemOf(const HeldItem<Item, Interface>& entry) { return entry.item; }
    static Interface* InterfaceOf(Item* item) {
        if constexpr (std::is_convertible_v<Item*, Interface*>)
            return item;
        else
            return item->Interface();
    }
    // The item with a reference of the caller's.
    static HRESULT HandOut(Item* item, Interface** out) {
        *out = InterfaceOf(item);
        (*out)->AddRef();
        return S_OK;
    }
    bool HasName(size_t index, std::string_view name) const {
        return EqualsIgnoreCase(GetAt(index)->Name().view(), name);
    }

    // Add through the collection's add member, which makes the item from the arguments: the new
    // item, with a reference, to a caller that asked for it.
    template <class... Args>
    HRESULT AddNewItem(Interface** out,
                       HRESULT (Derived::*add)(std::type_identity_t<Args>..., Item**),
                       Args... args) {
        if (out)
            *out = nullptr;
        Item* added = nullptr;
        const HRESULT hr = (static_cast<Derived*>(this)->*add)(args..., &added);
        if (FAILED(hr) || !out)
            return hr;
        return HandOut(added, out);
    }
    // Adds a new item joined to the owner (Item::Attach); E_UNEXPECTED without an owner. An item
    // that fails to join is detached again and left out. *added (when given) holds no reference.
    template <class Owner> HRESULT AddAttached(Owner* owner, Item** added) {
        if (added)
            *added = nullptr;
        if (!owner)
            return E_UNEXPECTED;
        CComPtr<Item> item;
        HRESULT hr = CreateComObject(&item.p);
        if (FAILED(hr))
            return hr;
        hr = item->Attach(owner);
        if (FAILED(hr)) {
            item->Detach();
            return hr;
        }
        m_items.push_back(item);
        if (added)
            *added = item;
        return S_OK;
    }

    // Empties the collection; the items it held.
    std::vector<Entry> TakeAllItems() {
        std::vector<Entry> taken = std::move(m_items);
        m_items.clear();
        return taken;
    }

    // "Items <type>" with one item per element, when there is one.
    void WriteItems(TemplateWriter& writer, std::string_view type) const {
        if (m_items.empty())
            return;
        writer.BeginItems(type);
        for (const Entry& entry : m_items)
            ItemOf(entry)->WriteItem(writer);
        writer.End();
    }
    // The items after an "Items" line, up to its "End": each a new item made by the add member,
    // that reads its body.
    bool ReadNewItems(TemplateReader& reader, HRESULT (Derived::*add)(Item**)) {
        Derived* self = static_cast<Derived*>(this);
        return ReadItemsBlock(reader, [self, add](TemplateReader& r) {
            Item* item = nullptr;
            return SUCCEEDED((self->*add)(&item)) && item->ReadBody(r);
        });
    }
    // The same for items of several kinds: the line after "Item" names the kind by its value
    // (its key is not looked at), and the add member makes an item of that kind.
    template <class Kind>
    bool ReadNewItems(TemplateReader& reader, FVReuse::FVEnumKind kinds,
                      HRESULT (Derived::*add)(Kind, Item**)) {
        Derived* self = static_cast<Derived*>(this);
        return ReadItemsBlock(reader, [self, kinds, add](TemplateReader& r) {
            int32_t kind = 0;
            if (!r.ReadLine() || !r.IsPropertyLine() ||
                !FVReuse::GetEnumTable(kinds).ValueFromName(r.Value(), kind))
                return false;
            Item* item = nullptr;
            return SUCCEEDED((self->*add)(Kind(kind), &item)) && item->ReadBody(r);
        });
    }

    std::vector<Entry> m_items;
};

// Remove and RemoveAll over a collection: an item taken out is detached (Item::Detach), so that
// it forgets what held it.
template <class Base> class CFVRemovableImpl : public Base {
public:
    void RemoveAt(size_t position) {
        auto removed = std::move(this->m_items[position]);
        this->m_items.erase(this->m_items.begin() + static_cast<std::ptrdiff_t>(position));
        Base::ItemOf(removed)->Detach();
    }
    void RemoveAllItems() {
        for (const auto& entry : this->TakeAllItems())
            Base::ItemOf(entry)->Detach();
    }

    HRESULT Remove(VARIANT index) override {
        size_t position = 0;
        const HRESULT hr = this->Locate(index, IndexUse::Remove, &position);
        if (FAILED(hr))
            return hr;
        RemoveAt(position);
        return S_OK;
    }
    HRESULT RemoveAll() override {
        RemoveAllItems();
        return S_OK;
    }
};

// IndexByName and _ItemByNumber over a collection.
template <class Base> class CFVIndexedImpl : public Base {
public:
    // The item's number; -1 and E_INVALIDARG when no item has the name.
    HRESULT IndexByName(BSTR name, LONG* index) override {
        if (!index)
            return E_POINTER;
        for (size_t i = 0; i < this->GetCount(); ++i) {
            if (this->HasName(i, BstrView(name))) {
                *index = static_cast<LONG>(i + 1);
                return S_OK;
            }
        }
        *index = -1;
        return E_INVALIDARG;
    }
    // Item by number: E_INVALIDARG below 1, E_FAIL past the end.
    HRESULT _ItemByNumber(LONG number, typename Base::ItemInterface** item) override {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (number < 1)
            return E_INVALIDARG;
        if (static_cast<size_t>(number) > this->GetCount())
            return E_FAIL;
        return Base::HandOut(this->GetAt(static_cast<size_t>(number) - 1), item);
    }
};

// A collection whose interface has every member: Item, _NewEnum, Count, Remove, RemoveAll,
// IndexByName and _ItemByNumber.
template <class Derived, class I, class Item, class Interface>
using CFVListImpl =
    CFVIndexedImpl<CFVRemovableImpl<CFVCollectionImpl<Derived, I, Item, Interface>>>;

} // namespace fvegn
