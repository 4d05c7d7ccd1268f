#include "app/model/MaterialsLibrary.h"

#include "app/model/DataClassSupport.h"

IMPLEMENT_SERIAL(zcjg, CObject, 0)
IMPLEMENT_SERIAL(zcml, CObject, 0)
IMPLEMENT_DYNCREATE(CZcglDoc, CObject)

using namespace model;

void zcjg::Serialize(CArchive& ar) {
    Exchange(ar, m_nId, m_strCode, m_strName, m_strUnit, m_fUnitWeight, m_fBasePrice,
             m_fBudgetPrice, m_fMarketPrice, m_fLoss, m_nTransportCategory, m_strConvUnit,
             m_fConvRatio, m_fConvDensity);
}

zcml::~zcml() {
    DeleteAll(m_arrZcjg);
}

void zcml::Serialize(CArchive& ar) {
    Exchange(ar, m_nId, m_nParentId, m_strName, m_strText);
    SerializeOwned(ar, m_arrZcjg);
}

CZcglDoc::~CZcglDoc() {
    DeleteAll(m_arrZcml);
}

BOOL CZcglDoc::OnNewDocument() {
    m_strName = "new zck";
    return TRUE;
}

void CZcglDoc::Serialize(CArchive& ar) {
    Exchange(ar, m_strName, m_strText);
    SerializeOwned(ar, m_arrZcml);
}

std::vector<int> CZcglDoc::GetChildNodes(int position) const {
    std::vector<int> children;
    if (position < 0) {
        for (int i = 0; i < m_arrZcml.GetSize(); ++i) {
            if (m_arrZcml[i]->m_nParentId == 0)
                children.push_back(i);
        }
        return children;
    }
    // Parent id 0 names the top, so a node with id 0 has no children of its own. A later node
    // that repeats this node's id takes the nodes after it, so that every node has one parent at
    // most and a damaged library with repeated ids cannot make a tree walk explode.
    const int id = m_arrZcml[position]->m_nId;
    if (id == 0)
        return children;
    for (int i = position + 1; i < m_arrZcml.GetSize(); ++i) {
        if (m_arrZcml[i]->m_nParentId == id)
            children.push_back(i);
        if (m_arrZcml[i]->m_nId == id)
            break;
    }
    return children;
}
