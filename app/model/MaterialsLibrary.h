// Materials libraries (装材库): a catalogue of installation materials with prices, weights, loss
// rates and transport categories, read whole from a file of the "zck" folder. The catalogue is a
// flat list of nodes (zcml) that form a tree by parent id; each node lists its entries (zcjg).
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <vector>

class CArchive;

// A material entry.
class zcjg : public CObject {
    DECLARE_SERIAL(zcjg)
public:
    zcjg() = default;
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    CString m_strCode; // 材料编号
    CString m_strName; // 材料名称
    CString m_strUnit;
    float m_fUnitWeight = 0;  // 单重
    float m_fBasePrice = 0;   // 原价
    float m_fBudgetPrice = 0; // 预算价
    float m_fMarketPrice = 0;
    float m_fLoss = 0;            // 损耗, percent
    int m_nTransportCategory = 0; // negative for equipment
    CString m_strConvUnit;        // 换算单位
    float m_fConvRatio = 0;       // 换算比例
    float m_fConvDensity = 0;     // 换算比重
};

// A catalogue node.
class zcml : public CObject {
    DECLARE_SERIAL(zcml)
public:
    zcml() = default;
    ~zcml() override;
    zcml(const zcml&) = delete;
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    int m_nParentId = 0; // 0 at the top of the catalogue
    CString m_strName;
    CString m_strText;
    CTypedPtrArray<CObArray, zcjg*> m_arrZcjg;
};

// A materials library. Derives from CObject until the application framework brings CDocument;
// no document template ever opens it.
class CZcglDoc : public CObject {
    DECLARE_DYNCREATE(CZcglDoc)
public:
    CZcglDoc() = default;
    ~CZcglDoc() override;
    CZcglDoc(const CZcglDoc&) = delete;

    // A new library is named "new zck".
    BOOL OnNewDocument();
    // The library file: the name, the second text, then the nodes.
    void Serialize(CArchive& ar) override;

    // The positions of the catalogue nodes under the node at `position` (-1 for the top), in list
    // order, by the catalogue's tree rule (LibraryTree.h). Builds the whole index: a walk over the
    // tree builds one LibraryTree instead.
    std::vector<int> GetChildNodes(int position) const;

    CString m_strName;
    CString m_strText;
    CTypedPtrArray<CObArray, zcml*> m_arrZcml;
};
