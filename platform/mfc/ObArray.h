// CObArray: an array of CObject pointers. It never deletes its elements: the object that holds an
// array owns them and deletes them itself.
#pragma once

#include "platform/mfc/Object.h"

#include <vector>

class CObArray : public CObject {
    DECLARE_DYNAMIC(CObArray)

public:
    CObArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // New slots are null. The growth step is accepted for compatibility and ignored.
    void SetSize(int newSize, int growBy = -1);
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    // Indexes outside the array throw std::out_of_range.
    CObject* GetAt(int index) const { return m_data.at(static_cast<size_t>(index)); }
    void SetAt(int index, CObject* element) { ElementAt(index) = element; }
    CObject*& ElementAt(int index) { return m_data.at(static_cast<size_t>(index)); }
    CObject* operator[](int index) const { return GetAt(index); }
    CObject*& operator[](int index) { return ElementAt(index); }
    CObject* const* GetData() const { return m_data.data(); }
    CObject** GetData() { return m_data.data(); }

    void SetAtGrow(int index, CObject* element);
    int Add(CObject* element);
    // Returns the index of the first appended element.
    int Append(const CObArray& source);
    void Copy(const CObArray& source);
    // Inserting past the end grows the array with null slots first.
    void InsertAt(int index, CObject* element, int count = 1);
    void InsertAt(int startIndex, const CObArray* source);
    void RemoveAt(int index, int count = 1);

    // The element count, then every element as an object reference. Loading sizes the array to
    // the count (elements it held before are not deleted) and fills the slots as the objects
    // come; it accepts any class and references to objects read earlier.
    void Serialize(CArchive& ar) override;

    // For an owning array: loading accepts objects of elementClass (or derived; nullptr accepts
    // any class), and a reference to an object read earlier becomes a copy of that object
    // (CArchive::ReadOwnedObject), so that no object gets two owners. Storing is Serialize's.
    void SerializeOwned(CArchive& ar, const CRuntimeClass* elementClass);
    // Loading also accepts references to objects read earlier: those elements belong to someone
    // else, and the indexes of their slots are appended to referenceSlots as they are read (also
    // when the read fails later). The new objects are this array's. Storing is Serialize's.
    void SerializeShared(CArchive& ar, const CRuntimeClass* elementClass,
                         std::vector<int>& referenceSlots);

private:
    void Load(CArchive& ar, const CRuntimeClass* elementClass, std::vector<int>* referenceSlots);

    std::vector<CObject*> m_data;
};
