// The catalogue's records are read and written through CArchive; a quota row is made from a
// library entry with the document's next id.
#include "app/model/QuotaLibrary.h"

#include "app/model/DataClassSupport.h"
#include "app/model/ProjectStructure.h"

// Loads and stores the quota catalogue and turns its entries into quota rows of an estimate. A
// library owns chapters and a chapter owns entries; each Serialize handles the record's own fields
// before the list below it, and the destructors free the same tree.
IMPLEMENT_SERIAL(dercj, CObject, 0)
IMPLEMENT_SERIAL(dexm, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(deml, CObject, 0)
IMPLEMENT_DYNCREATE(CDeglDoc, CObject)

using namespace model;

void dercj::Serialize(CArchive& ar) {
    Exchange(ar, m_strText1, m_strText2, m_strText3, m_fValue1, m_fValue2, m_nValue);
}

dexm::~dexm() {
    DeleteAll(m_arrDercj);
}

// The caller owns the returned row. Fields not set here keep the defaults of de, so the quantity
// starts at 0 and the three coefficients at 1.
de* dexm::MakeQuotaRow(int* pNextDeId) const {
    de* row = new de(TakeId(pNextDeId, 0), m_strQuotaNo, m_strName);
    row->m_strUnit = m_strUnit;
    row->m_fLabourPrice = static_cast<float>(m_dLabourPrice);
    row->m_fMaterialPrice = static_cast<float>(m_dMaterialPrice);
    row->m_fMachinePrice = static_cast<float>(m_dMachinePrice);
    row->m_nTerrainRow = m_nTerrainRow;
    row->m_bLabourTerrain = m_bLabourTerrain;
    row->m_bMaterialTerrain = m_bMaterialTerrain;
    row->m_bMachineTerrain = m_bMachineTerrain;
    row->m_nCategory = m_nCategory;
    return row;
}

void dexm::Serialize(CArchive& ar) {
    // Storing uses the schema 1 layout; when loading, a schema other than 0 or 1 is refused before
    // a field is read.
    const bool schema1 = ar.IsStoring() || ar.GetObjectSchema() == 1;
    if (ar.IsLoading() && !schema1 && ar.GetObjectSchema() != 0)
        ar.ThrowError(CArchiveException::badSchema, "类“dexm”");
    Exchange(ar, m_nId, m_strQuotaNo, m_strName, m_strUnit, m_dBasePrice, m_dLabourPrice,
             m_dMaterialPrice, m_dMachinePrice, m_nValue1, m_nValue2, m_nTerrainRow,
             m_bLabourTerrain, m_bMaterialTerrain, m_bMachineTerrain);
    // For a schema 0 entry m_nCategory keeps its initial 1.
    if (schema1)
        Exchange(ar, m_strText, m_nCategory);
}

deml::~deml() {
    DeleteAll(m_arrDexm);
}

void deml::Serialize(CArchive& ar) {
    Exchange(ar, m_nId, m_nParentId, m_strName, m_strText);
    SerializeOwned(ar, m_arrDexm);
}

CDeglDoc::~CDeglDoc() {
    DeleteAll(m_arrDeml);
}

BOOL CDeglDoc::OnNewDocument() {
    m_strName = "new dek";
    return TRUE;
}

void CDeglDoc::Serialize(CArchive& ar) {
    Exchange(ar, m_strName, m_strText);
    SerializeOwned(ar, m_arrDeml);
}
