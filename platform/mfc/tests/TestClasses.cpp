/*
 * Stores and loads the test classes field by field through CArchive; the storing and loading
 * branches must keep the same order, as the values carry no names. In a node, m_referenceSlots
 * links AddLink, Serialize and the destructor: it tells which links are borrowed.
 */
#include "TestClasses.h"

#include <algorithm>

IMPLEMENT_SERIAL(TItem, CObject, 0)
IMPLEMENT_SERIAL(TDerivedItem, TItem, 0)
IMPLEMENT_SERIAL(TOther, CObject, 0)
IMPLEMENT_SERIAL(TVersioned, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(TNode, CObject, 0)

void TItem::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_value;
    else
        ar >> m_value;
}

void TOther::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_value;
    else
        ar >> m_value;
}

void TVersioned::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_value;
        return;
    }
    m_loadedSchema = ar.GetObjectSchema();
    ar >> m_value;
}

TNode::~TNode() {
    for (int i = 0; i < m_children.GetSize(); ++i)
        delete m_children[i];
    for (int i = 0; i < m_links.GetSize(); ++i) {
        // A slot listed in m_referenceSlots is skipped because its object belongs elsewhere: with
        // two links and the slots {0}, only link 1 is deleted.
        if (std::find(m_referenceSlots.begin(), m_referenceSlots.end(), i) ==
            m_referenceSlots.end())
            delete m_links[i];
    }
}

TNode* TNode::AddChild(TNode* child) {
    m_children.Add(child);
    return child;
}

void TNode::AddLink(CObject* heldElsewhere) {
    m_referenceSlots.push_back(m_links.Add(heldElsewhere));
}

void TNode::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_id << m_weight << m_total << m_name;
    else
        ar >> m_id >> m_weight >> m_total >> m_name;
    m_values.Serialize(ar);
    m_tags.Serialize(ar);
    m_children.Serialize(ar);
    m_links.SerializeShared(ar, nullptr, m_referenceSlots);
}
