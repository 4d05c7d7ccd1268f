// Small serial classes for the archive tests and the archive fuzz target, and helpers that store
// to and load from memory.
#pragma once

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/StringArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <vector>

// A number; schema 0.
class TItem : public CObject {
    DECLARE_SERIAL(TItem)
public:
    explicit TItem(int value = 0) : m_value(value) {}
    void Serialize(CArchive& ar) override;

    int m_value;
};

// Accepted wherever a TItem is.
class TDerivedItem : public TItem {
    DECLARE_SERIAL(TDerivedItem)
};

// The same shape as TItem under another name.
class TOther : public CObject {
    DECLARE_SERIAL(TOther)
public:
    explicit TOther(int value = 0) : m_value(value) {}
    void Serialize(CArchive& ar) override;

    int m_value;
};

// Versionable with schema 2; remembers the schema it was read with.
class TVersioned : public CObject {
    DECLARE_SERIAL(TVersioned)
public:
    void Serialize(CArchive& ar) override;

    int m_value = 0;
    UINT m_loadedSchema = UINT(-1);
};

// A tree node shaped like the budget data classes: numbers, text, lists, children it owns, and
// links to objects held elsewhere (new objects in the links are the node's own).
class TNode : public CObject {
    DECLARE_SERIAL(TNode)
public:
    TNode() = default;
    ~TNode() override;
    void Serialize(CArchive& ar) override;

    TNode* AddChild(TNode* child);
    void AddLink(CObject* heldElsewhere);

    int m_id = 0;
    float m_weight = 0;
    double m_total = 0;
    CString m_name;
    CArray<float, float> m_values;
    CStringArray m_tags;
    CTypedPtrArray<CObArray, TNode*> m_children;
    CObArray m_links;
    std::vector<int> m_referenceSlots; // the links that are not this node's
};

using Bytes = std::vector<BYTE>;

template <class Write> Bytes Stored(Write write) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Bytes();
}

template <class Read> void Loaded(const Bytes& bytes, Read read) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}
