/*
 * Stores object pointers in one std::vector and moves them to and from an archive. InsertAt and
 * RemoveAt check their arguments before they form iterators, since iterator arithmetic on a vector
 * has no check of its own. Storing has one format, written by Serialize. Loading goes through
 * Load, whose two optional arguments decide which classes are accepted and what becomes of a
 * reference to an object read earlier.
 */
#include "platform/mfc/ObArray.h"

#include "platform/mfc/Archive.h"

#include <climits>
#include <stdexcept>

IMPLEMENT_DYNAMIC(CObArray, CObject)

void CObArray::SetSize(int newSize, int) {
    if (newSize < 0)
        throw std::out_of_range("CObArray::SetSize");
    m_data.resize(static_cast<size_t>(newSize), nullptr);
}

// A negative index skips the growth and is left to SetAt, whose checked access throws. With 2
// elements, index 5 grows the array to 6, and slots 2 to 4 stay null.
void CObArray::SetAtGrow(int index, CObject* element) {
    if (index >= GetSize())
        SetSize(index + 1);
    SetAt(index, element);
}

int CObArray::Add(CObject* element) {
    m_data.push_back(element);
    return GetUpperBound();
}

int CObArray::Append(const CObArray& source) {
    int first = GetSize();
    m_data.insert(m_data.end(), source.m_data.begin(), source.m_data.end());
    return first;
}

// Copies the pointers, not the objects, so both arrays then refer to the same elements.
void CObArray::Copy(const CObArray& source) {
    if (&source != this)
        m_data = source.m_data;
}

void CObArray::InsertAt(int index, CObject* element, int count) {
    if (index < 0 || count < 0)
        throw std::out_of_range("CObArray::InsertAt");
    if (index > GetSize())
        SetSize(index);
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), element);
}

void CObArray::InsertAt(int startIndex, const CObArray* source) {
    if (startIndex < 0)
        throw std::out_of_range("CObArray::InsertAt");
    if (startIndex > GetSize())
        SetSize(startIndex);
    // A copy first: the source may be this array.
    std::vector<CObject*> inserted = source->m_data;
    m_data.insert(m_data.begin() + startIndex, inserted.begin(), inserted.end());
}

void CObArray::RemoveAt(int index, int count) {
    // Subtracting from the size, instead of adding index and count, cannot overflow for large
    // arguments. With 5 elements, index 3 allows a count of at most 2; an index past the end makes
    // the difference negative and is refused even for count 0.
    if (index < 0 || count < 0 || count > GetSize() - index)
        throw std::out_of_range("CObArray::RemoveAt");
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
}

void CObArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        ar.WriteObjects(m_data.data(), m_data.size());
        return;
    }
    // The list is dropped afterwards, yet it must be passed: without it Load would read owned
    // copies instead of accepting references.
    std::vector<int> referenceSlots;
    Load(ar, nullptr, &referenceSlots);
}

void CObArray::SerializeOwned(CArchive& ar, const CRuntimeClass* elementClass) {
    if (ar.IsStoring()) {
        CObArray::Serialize(ar);
        return;
    }
    Load(ar, elementClass, nullptr);
}

void CObArray::SerializeShared(CArchive& ar, const CRuntimeClass* elementClass,
                               std::vector<int>& referenceSlots) {
    if (ar.IsStoring()) {
        CObArray::Serialize(ar);
        return;
    }
    Load(ar, elementClass, &referenceSlots);
}

void CObArray::Load(CArchive& ar, const CRuntimeClass* elementClass,
                    std::vector<int>* referenceSlots) {
    const DWORD count = ar.ReadCount();
    // Every element takes at least its 2-byte tag.
    ar.RequireRemaining(count, 2);
    if (count > INT_MAX)
        ar.ThrowError(CArchiveException::badIndex, "元素的数目太大");
    SetSize(static_cast<int>(count));
    for (int i = 0; i < static_cast<int>(count); ++i) {
        if (!referenceSlots) {
            m_data[static_cast<size_t>(i)] = ar.ReadOwnedObject(elementClass);
            continue;
        }
        bool wasReference = false;
        m_data[static_cast<size_t>(i)] = ar.ReadObject(elementClass, &wasReference);
        if (wasReference)
            referenceSlots->push_back(i);
    }
}
