// Quota libraries (定额库): files in the "dek" folder beside the program holding chapters (deml)
// of library quotas (dexm). The program reads them and never writes them; a quota taken from a
// library becomes a quota row of a project item.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

class CArchive;
class de;

// A consumption line of a library quota. Created only by reading an archive.
class dercj : public CObject {
    DECLARE_SERIAL(dercj)
public:
    dercj() = default;
    void Serialize(CArchive& ar) override;

    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    float m_fValue1 = 0;
    float m_fValue2 = 0;
    int m_nValue = 1;
};

// A library quota. Stored with schema 1; schema 0 files lack the last text and the category.
class dexm : public CObject {
    DECLARE_SERIAL(dexm)
public:
    dexm() = default;
    ~dexm() override;
    dexm(const dexm&) = delete;

    // A new quota row for this quota, under the next quota-row id (the counter advances).
    de* MakeQuotaRow(int* pNextDeId) const;
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    CString m_strQuotaNo; // 定额编号
    CString m_strName;    // 项目名称
    CString m_strUnit;
    double m_dBasePrice = 0; // never taken into quota rows
    double m_dLabourPrice = 0;
    double m_dMaterialPrice = 0;
    double m_dMachinePrice = 0;
    int m_nValue1 = 0;                           // kept
    int m_nValue2 = 1;                           // kept
    CTypedPtrArray<CObArray, dercj*> m_arrDercj; // never stored
    int m_nTerrainRow = 0;
    int m_bLabourTerrain = 0;
    int m_bMaterialTerrain = 0;
    int m_bMachineTerrain = 0;
    CString m_strText;   // schema 1
    int m_nCategory = 1; // schema 1
};

// A chapter of a quota library.
class deml : public CObject {
    DECLARE_SERIAL(deml)
public:
    deml() = default;
    ~deml() override;
    deml(const deml&) = delete;
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    int m_nParentId = 0;
    CString m_strName;
    CString m_strText;
    CTypedPtrArray<CObArray, dexm*> m_arrDexm;
};

// A quota library, read whole. Derives from CObject until the application framework brings
// CDocument; no document template ever opens it.
class CDeglDoc : public CObject {
    DECLARE_DYNCREATE(CDeglDoc)
public:
    CDeglDoc() = default;
    ~CDeglDoc() override;
    CDeglDoc(const CDeglDoc&) = delete;

    // A new library is named "new dek".
    BOOL OnNewDocument();
    // The library file: the name, the second text, then the chapters.
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CString m_strText;
    CTypedPtrArray<CObArray, deml*> m_arrDeml;
    int m_nWorking1 = 1; // not stored
    int m_nWorking2 = 0;
};
