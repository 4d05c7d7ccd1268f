// Fee tables (取费表, "取费方案"): a named list of fee items whose formulas and rates turn a
// project item's figures into fees, with the adjustment coefficients that fee tables and project
// items carry. A project item names its fee table by id and keeps copies of the fee items, with
// their computed amounts, as its fee results.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

class CArchive;

// An adjustment coefficient (调整系数) of a fee table or a project item.
class tzxs : public CObject {
    DECLARE_SERIAL(tzxs)
public:
    tzxs() = default;
    tzxs(const tzxs& source);
    void Serialize(CArchive& ar) override;

    CString m_strName;
    float m_fValue = 0.0f;
    CString m_strNote;
    int m_nKind = 1;
    CString m_strText; // kept, copied and stored
};

// A fee item (取费项).
class qf : public CObject {
    DECLARE_SERIAL(qf)
public:
    qf() = default;
    // Copies every field, the classification mark and the unstored text included: moves and
    // pastes of fee items are built on this copy.
    qf(const qf& source);
    // Takes over every field as the copy does.
    void CopyFrom(const qf& source);
    void Serialize(CArchive& ar) override;

    CString m_strSeq;         // 序号
    CString m_strName;        // 取费名称
    CString m_strRemark;      // 备注
    CString m_strFormula;     // 公式: the expression whose value is the fee's base
    float m_fInstallRate = 0; // 安装费率, percent: the rate that rate scheme 0 of an item selects
    float m_fEarthworkRate = 0; // 土石费率, percent: the rate that any other rate scheme selects
    CString m_strExplanation;   // 说明
    int m_nReserved = 0;        // kept, copied and stored
    CString m_strCode;          // 编码: the variable under which the amount is published
    int m_bTotal = 0;           // the amount is the project item's total
    int m_bAnnualPriceDiff = 0; // the amount adds to the annual price difference
    int m_nBase = 0;            // whole currency units; kNoBase when the base formula failed
    int m_nAmount = 0;          // whole currency units
    int m_nClassMark = 1;       // 归类标记, a code of the classification-mark table
    CString m_strNote;          // copied, never stored

    // Stored fee results hold -1 as the base of a formula that gave no figure.
    static constexpr int kNoBase = -1;
    // Whether the base is a figure; one that is none is shown and printed empty.
    bool HasBase() const { return m_nBase != kNoBase; }
};

class qfb : public CObject {
    DECLARE_SERIAL(qfb)
public:
    qfb();
    qfb(int id, const CString& name);
    // A copy under a new id, with copies of every fee item and adjustment coefficient.
    qfb(int id, const qfb& source);
    ~qfb() override;
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    CString m_strName;
    CString m_strRemark;
    // Rates in percent. The pre-fee adjustments apply to the quota cost plus its terrain
    // adjustment; the regional labour adjustment to quota, terrain-adjusted and pre-fee-adjusted
    // labour.
    float m_fLabourAdjustRate = 0;   // 取费前定额人工调整
    float m_fMaterialAdjustRate = 0; // 取费前定额材料调整
    float m_fMachineAdjustRate = 0;  // 取费前定额机械调整
    float m_fReservedRate1 = 0;      // kept, copied and stored
    float m_fReservedRate2 = 0;      // kept, copied and stored
    float m_fRegionalLabourRate = 0; // 地区人工调整
    CTypedPtrArray<CObArray, qf*> m_arrQf;
    CTypedPtrArray<CObArray, tzxs*> m_arrTzxs;
};
