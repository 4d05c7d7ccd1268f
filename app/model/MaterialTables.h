// Installation-material tables (装置性材料表, "装材表"): material lines (zzcl) with quantities,
// loss, prices and weights, and tower-group columns (djl) that give the lines' quantities per
// group of towers. A line's quantity is the sum over the columns of the column's value for the
// line times the column's base count, plus the line's extra quantity.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

class CArchive;
class gj;
class gt;

// A material line. Amounts are money-rounded: the nearest whole number, halves away from zero.
class zzcl : public CObject {
    DECLARE_SERIAL(zzcl)
public:
    zzcl() = default;
    zzcl(const zzcl& source); // every field
    // Every field from the source except the first int, which becomes 0.
    void CopyFrom(const zzcl& source);
    void Serialize(CArchive& ar) override;

    // A negative transport category marks an equipment line, priced as equipment.
    bool IsEquipment() const { return m_nTransportCategory < 0; }
    // Quantity × (1 + loss%), unrounded.
    double GetLossQuantity() const;
    // Loss quantity × coefficient × budget price, rounded; 0 for an equipment line.
    int GetAmount() const;
    // The same product for an equipment line; 0 otherwise.
    int GetEquipmentAmount() const;
    // The same product when the line is owner-supplied, whatever its category; 0 otherwise.
    int GetOwnerSuppliedAmount() const;
    // Loss quantity × (market − plan price), rounded; 0 for an equipment line or without the
    // price-difference flag.
    int GetPriceDifference() const;
    // Loss quantity × unit weight, rounded; also kept in m_nWeight.
    int GetWeight();
    // The same, leaving m_nWeight as it is.
    int Weight() const;

private:
    // Loss quantity × coefficient × budget price on the figures as typed, rounded.
    int LineAmount() const;

public:

    int m_nId = 0;         // kept and stored; only copying and reading set it
    CString m_strCode;     // 材料编号
    CString m_strName;     // 材料名称及规格
    CString m_strUnit;     // 计量单位
    float m_fQuantity = 0; // 未损数量
    float m_fLoss = 0;     // percent
    int m_nTransportCategory = 0;
    float m_fBudgetPrice = 0;   // 预算单价
    float m_fPlanPrice = 0;     // 计划单价
    float m_fMarketPrice = 0;   // 市场单价
    float m_fUnitWeight = 0;    // kilograms per unit
    int m_nSingleBaseQty = 1;   // 单基数量; 0 on a caption line
    int m_bPriceDiff = 0;       // counts into the price difference
    float m_fExtraQuantity = 0; // the part of the quantity that no column gives
    int m_bOwnerSupplied = 0;   // 甲供
    float m_fCoef = 1.0f;
    float m_fReserved = 0; // kept and stored
    int m_nReserved = 0;   // kept and stored
    int m_nWeight = 0;     // the last GetWeight
};

// A tower-group column: one single-base quantity per material line of its table, in line order,
// and the base count they are multiplied by.
class djl : public CObject {
    DECLARE_SERIAL(djl)
public:
    djl() = default;
    djl(const djl& source); // names, base count and values
    void Serialize(CArchive& ar) override;

    // The value for a line; 0 for a line the column holds no value for.
    float GetValue(int line) const;

    CString m_strName;
    CString m_strText; // the component's unit for a column made from a component
    float m_fBaseCount = 0;
    CArray<float, float> m_arrValues;
    // Working fields of the editors; neither stored nor copied.
    double m_dWorking1 = 0;
    double m_dWorking2 = 0;
    int m_nWorking1 = -1;
    int m_nWorking2 = -1;
    int m_nWorking3 = 0;
};

class clb : public CObject {
    DECLARE_SERIAL(clb)
public:
    clb();
    clb(int id, const CString& name);
    // A copy under a new id (see CopyFrom).
    clb(int id, const clb& source);
    ~clb() override;

    // Copies name, category, remark, coefficient, the stored totals and the selected flag, and
    // appends copies of the source's lines and columns behind this table's own.
    void CopyFrom(const clb& source);
    void Serialize(CArchive& ar) override;

    // Recomputes the totals and every line's weight. The installation-material and
    // owner-supplied totals are multiplied by the coefficient and truncated.
    void CalcTotals();
    // Quantity of line i (every line for -1) from the columns and its extra quantity.
    void CalcQuantity(int line);
    // Extra quantity of line i (every line for -1): its quantity less what the columns give.
    void CalcExtraQuantity(int line);
    // Appends the value 0 to every column, for a line just appended.
    void AddEmptyRow();
    // Appends copies of another table's lines and columns; the columns of each table get zeros
    // for the other table's lines. Recomputes every quantity.
    void AppendTable(const clb& source);
    // Appends copies of a component's lines and one column for them with base count 1.
    void AppendComponent(const gj& component);
    // Appends a caption line for the tower, then for each of its components of this table's
    // category a caption line and the component's lines. The columns are left to the caller.
    void AddTowerMaterials(const gt& tower);

    int m_nId = 0;
    CString m_strName;
    CString m_strCategory; // 材料表归属: a component type
    int m_nReserved = 0;   // stored, neither copied nor set
    CString m_strRemark;
    float m_fCoef = 1.0f;
    CTypedPtrArray<CObArray, zzcl*> m_arrZzcl;
    CTypedPtrArray<CObArray, djl*> m_arrDjl;
    int m_nInstallMaterialTotal = 0;
    int m_nPriceDiffTotal = 0;
    int m_nOwnerSuppliedTotal = 0;
    int m_nWeightTotal = 0;    // kilograms
    int m_bSelected = 0;       // not stored; marks the tables chosen for a transport table
    int m_nEquipmentTotal = 0; // not stored

private:
    // What the columns give line i.
    double ColumnQuantity(int line) const;
    // Appends a caption line named `name`.
    void AddCaptionLine(const CString& name);
};
