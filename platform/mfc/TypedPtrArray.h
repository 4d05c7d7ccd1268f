// CTypedPtrArray<CObArray, T*>: a CObArray that hands out T*. Data classes hold their children in
// these and own them: the array itself never deletes an element.
#pragma once

#include "platform/mfc/ObArray.h"

#include <type_traits>

template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS {
    static_assert(std::is_pointer_v<TYPE>, "CTypedPtrArray holds pointers");
    using Element = std::remove_pointer_t<TYPE>;

public:
    TYPE GetAt(int index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    void SetAt(int index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(int index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    // The slot seen as a T*: the element classes derive from CObject alone, so a T* and its
    // CObject* are the same address.
    TYPE& ElementAt(int index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    TYPE operator[](int index) const { return GetAt(index); }
    TYPE& operator[](int index) { return ElementAt(index); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }

    int Add(TYPE element) { return BASE_CLASS::Add(element); }
    int Append(const CTypedPtrArray& source) { return BASE_CLASS::Append(source); }
    void Copy(const CTypedPtrArray& source) { BASE_CLASS::Copy(source); }
    void InsertAt(int index, TYPE element, int count = 1) {
        BASE_CLASS::InsertAt(index, element, count);
    }
    void InsertAt(int startIndex, const CTypedPtrArray* source) {
        BASE_CLASS::InsertAt(startIndex, source);
    }

    // The array's image is its base's. Loading accepts only objects of T (or derived), since its
    // holder casts them to T, and reads a reference to an object read earlier as a copy, since a
    // typed array owns its elements.
    void Serialize(CArchive& ar) override {
        BASE_CLASS::SerializeOwned(ar, Element::GetThisClass());
    }
};
