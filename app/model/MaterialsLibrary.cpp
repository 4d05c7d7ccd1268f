// The catalogue's records are read and written through CArchive; child nodes are found by parent
// position.
#include "app/model/MaterialsLibrary.h"

#include "app/model/DataClassSupport.h"
#include "app/model/LibraryTree.h"

// Saves and loads a materials library as nested records: the document's two texts come first, then
// its nodes, each followed by its own entries. Ownership has the same nesting, so deleting the
// document deletes the nodes, and they delete their entries.
IMPLEMENT_SERIAL(zcjg, CObject, 0)
IMPLEMENT_SERIAL(zcml, CObject, 0)
IMPLEMENT_DYNCREATE(CZcglDoc, CObject)

using namespace model;

void zcjg::Serialize(CArchive& ar) {
    // The argument order is the stored layout, so moving or dropping a field would misread
    // libraries already saved.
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
    return LibraryTree(*this).ChildrenOf(position);
}
