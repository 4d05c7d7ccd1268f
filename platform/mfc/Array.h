// CArray<T, ARG>: a counted array of values. Its image is the element count and then the
// elements: plain values (the float lists of the data classes) as their little-endian bytes,
// strings as archive strings.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <vector>

// Wraps a std::vector behind an int-indexed interface and moves it to and from an archive. Element
// access and the checks in the resizing methods throw std::out_of_range, while GetData hands out
// the raw storage unchecked. Serialize runs one way or the other by the archive's mode; loading
// replaces the whole contents, and checks the stored count before it allocates for it.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL: the archive image of bool is one byte");
    // Elements other than strings go through the archive as raw memory, which is only valid for
    // trivially copyable types.
    static_assert(std::is_trivially_copyable_v<TYPE> || std::is_same_v<TYPE, CString>,
                  "CArray serializes plain values and strings only");

public:
    CArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    // An empty array gives -1, so a loop up to and including this bound runs zero times.
    int GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialized (0, 0.0, empty). The growth step is ignored.
    void SetSize(int newSize, int growBy = -1) {
        (void)growBy;
        if (newSize < 0)
            throw std::out_of_range("CArray::SetSize");
        m_data.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    // Indexes outside the array throw std::out_of_range.
    const TYPE& GetAt(int index) const { return m_data.at(static_cast<size_t>(index)); }
    void SetAt(int index, ARG_TYPE element) { ElementAt(index) = element; }
    // A negative index becomes a huge size_t in the cast, so at() rejects it like one past the
    // end.
    TYPE& ElementAt(int index) { return m_data.at(static_cast<size_t>(index)); }
    const TYPE& operator[](int index) const { return GetAt(index); }
    TYPE& operator[](int index) { return ElementAt(index); }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }

    // Writing index 5 of a 2-element array makes the size 6, with elements 2 to 4
    // value-initialized.
    void SetAtGrow(int index, ARG_TYPE element) {
        if (index >= GetSize())
            SetSize(index + 1);
        SetAt(index, element);
    }
    int Add(ARG_TYPE element) {
        m_data.push_back(element);
        return GetUpperBound();
    }
    int Append(const CArray& source) {
        int first = GetSize();
        m_data.insert(m_data.end(), source.m_data.begin(), source.m_data.end());
        return first;
    }
    void Copy(const CArray& source) {
        if (&source != this)
            m_data = source.m_data;
    }
    void InsertAt(int index, ARG_TYPE element, int count = 1) {
        if (index < 0 || count < 0)
            throw std::out_of_range("CArray::InsertAt");
        // An index past the end first pads the array up to it, even when count is 0.
        if (index > GetSize())
            SetSize(index);
        TYPE value = element; // the argument may live in this array
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
    }
    void RemoveAt(int index, int count = 1) {
        // Subtracting instead of adding index and count avoids int overflow. With 5 elements,
        // index 4 and count 2 fail, as 2 > 1.
        if (index < 0 || count < 0 || count > GetSize() - index)
            throw std::out_of_range("CArray::RemoveAt");
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    void Serialize(CArchive& ar) override;

private:
    std::vector<TYPE> m_data;
};

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    constexpr bool isString = std::is_same_v<TYPE, CString>;
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        if constexpr (isString) {
            for (const CString& text : m_data)
                ar << text;
        } else {
            const auto* bytes = reinterpret_cast<const BYTE*>(m_data.data());
            size_t left = m_data.size() * sizeof(TYPE);
            // Write takes a 32-bit count, so large data goes in pieces: 0x60000000 bytes are
            // written as 0x40000000 and then 0x20000000.
            while (left > 0) {
                UINT chunk = static_cast<UINT>(std::min<size_t>(left, 0x40000000));
                ar.Write(bytes, chunk);
                bytes += chunk;
                left -= chunk;
            }
        }
        return;
    }
    const DWORD count = ar.ReadCount();
    // ReadCount vouches for just one byte per element; 1000 doubles need 8000. Strings stay at
    // one, the least a length prefix takes.
    ar.RequireRemaining(count, isString ? 1 : sizeof(TYPE));
    // Sizes and indexes here are int, so a larger count could not be represented by GetSize.
    if (count > INT_MAX)
        ar.ThrowError(CArchiveException::badIndex, "元素的数目太大");
    // Old elements are dropped here; if a later read throws, the array keeps the new size with the
    // unread elements still at their defaults.
    m_data.assign(count, TYPE());
    if constexpr (isString) {
        for (CString& text : m_data)
            ar >> text;
    } else {
        ar.ReadExactly(m_data.data(), m_data.size() * sizeof(TYPE));
    }
}
