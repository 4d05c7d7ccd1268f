// The document's archive image is the header, the tables and the sub-projects in stored order;
// DeleteContents frees every owned record so a document can be read again.
#include "app/model/LombDoc.h"

#include "app/model/AutoSaveCopies.h"
#include "app/model/DataClassSupport.h"
#include "app/model/DocTimerList.h"

IMPLEMENT_DYNCREATE(CLombDoc, CDocument)

using namespace model;

// Every document receives the clock's ticks while it exists.
CLombDoc::CLombDoc() {
    g_docTimerList.AddHead(this);
}

// The automatic copy lives only as long as its document: it outlives only an abnormal end.
CLombDoc::~CLombDoc() {
    g_docTimerList.Leave(this);
    if (!m_strAutoSavePath.IsEmpty() && !IsFileOfAnotherEstimate(m_strAutoSavePath))
        DeleteAutoSaveCopy(m_strAutoSavePath);
    RemoveStrandedCopies();
    DeleteContents();
    DeleteAll(m_arrCalcVar);
}

// The stored objects, and the selection that points into them. The terrain rows go with their
// table.
void CLombDoc::DeleteContents() {
    m_bItemSelected = 0;
    m_pCurGt = nullptr;
    m_pCurClb = nullptr;
    m_pCurTsfb = nullptr;
    m_pCurQfb = nullptr;
    m_pCurZxm = nullptr;
    m_pCurXm = nullptr;
    m_pCurDe = nullptr;
    m_pCurZlyslb = nullptr;
    m_pInsertTarget = nullptr;
    DeleteAll(m_arrGt);
    DeleteAll(m_arrClb);
    DeleteAll(m_arrTsfb);
    DeleteAll(m_arrZlyslb);
    DeleteAll(m_arrQfb);
    DeleteAll(m_arrZxm);
    DeleteAll(m_arrPrintList);
    DeleteAll(m_arrPrintTask);
}

// A load that fails keeps none of the objects it read.
void CLombDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        SerializeImage(ar);
        return;
    }
    DeleteContents();
    try {
        SerializeImage(ar);
    } catch (...) {
        DeleteContents();
        DeleteAll(m_dxxsb.m_arrDxxs);
        throw;
    }
}

// The fee-table counter is stored before the three project-structure counters.
void CLombDoc::SerializeImage(CArchive& ar) {
    Exchange(ar, m_nDocType, m_strQuotaLib, m_strMaterialLib, m_strEquipmentLib, m_strCoverText,
             m_strNotesText, m_strIndicatorsText, m_strPassword, m_strReserved, m_nReserved1,
             m_nNextGtId, m_nNextClbId, m_nNextTsfbId, m_nNextZlyslbId, m_nNextQfbId, m_nNextZxmId,
             m_nNextXmId, m_nNextDeId);
    m_docinfo.Serialize(ar);
    if (ar.IsLoading())
        m_dTotalCost = m_docinfo.m_fTotalCost;
    SerializeOwned(ar, m_arrGt);
    SerializeOwned(ar, m_arrClb);
    SerializeOwned(ar, m_arrTsfb);
    SerializeOwned(ar, m_arrZlyslb);
    SerializeOwned(ar, m_arrQfb);
    m_dxxsb.Serialize(ar);
    SerializeOwned(ar, m_arrZxm);
    SerializeOwned(ar, m_arrPrintList);
    SerializeOwned(ar, m_arrPrintTask);
    Exchange(ar, m_nReserved2, m_nReserved3, m_nReserved4);
}
