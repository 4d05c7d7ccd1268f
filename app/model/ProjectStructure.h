// The estimate proper: sub-projects (zxm, 子项目), each with a tree of project items (xm, 项目);
// every project item holds its quota rows (de, 定额) with their labour, material and machine
// lines (rcj), its adjustment coefficients (tzxs) and its fee results (qf).
//
// Copies of the project structure take their ids from the document's counters: a counter of 0
// or more gives the next id and advances; a negative counter keeps the source's ids (moves).
#pragma once

#include "app/model/FeeTable.h"

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

class CArchive;
class FeeCalculation;
class clb;
class dxxsb;
struct FeeLookAhead;

// The totals that the cost calculation leaves in every project item and sub-project, in whole
// currency units (the work-days in days). Which of them each class stores is its own image.
struct CostTotals {
    int m_nTotal = 0;
    int m_nBuilding = 0;        // 建筑
    int m_nEquipmentColumn = 0; // 设备 column: equipment plus its transport cost
    int m_nInstall = 0;         // 安装
    int m_nOther = 0;           // 其它
    int m_nElectrical = 0;      // 电气, part of 安装
    int m_nLine = 0;            // 线路, part of 安装
    int m_nCommissioning = 0;   // 调试费
    int m_nQuotaLabour = 0;     // 定额人工
    int m_nQuotaMaterial = 0;   // 定额材料
    int m_nQuotaMachine = 0;    // 定额机械
    int m_nTerrainLabour = 0;   // terrain adjustments
    int m_nTerrainMaterial = 0;
    int m_nTerrainMachine = 0;
    int m_nPreFeeLabour = 0; // pre-fee adjustments
    int m_nPreFeeMaterial = 0;
    int m_nPreFeeMachine = 0;
    int m_nRegionalLabour = 0;           // regional labour adjustment
    int m_nEquipment = 0;                // 设备
    int m_nEquipmentFreight = 0;         // 设备运杂费
    int m_nMainEquipment = 0;            // 主设备
    int m_nOtherEquipment = 0;           // 其它设备
    int m_nImportedEquipment = 0;        // 进口设备
    int m_nNewEquipment = 0;             // 新型设备
    int m_nMainEquipmentFreight = 0;     // 主设备运杂费
    int m_nOtherEquipmentFreight = 0;    // 其它设备运杂费
    int m_nImportedEquipmentFreight = 0; // 进口设备运杂费
    int m_nNewEquipmentFreight = 0;      // 新型设备运杂费
    int m_nOwnerSupplied = 0;            // 甲供
    int m_nInstallMaterial = 0;          // 装材
    int m_nPriceDifference = 0;          // 材差
    int m_nAnnualPriceDifference = 0;    // 年价差
    float m_fLabourDays = 0;             // 综合工日
    float m_fCommissioningDays = 0;      // 调试工日
};

// A labour, material or machine line of a quota row (人材机). Created only by reading an archive
// and by copying a quota row; this program keeps its fields without interpreting them.
class rcj : public CObject {
    DECLARE_SERIAL(rcj)
public:
    rcj() = default;
    rcj(const rcj& source); // every field, the id included
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    CString m_strText1;
    CString m_strText2;
    float m_fValue1 = 0;
    float m_fValue2 = 0;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
};

// A quota row (定额) of a project item.
class de : public CObject {
    DECLARE_SERIAL(de)
public:
    de() = default;
    // A row for a library quota: the given id, quota number and name, all else the defaults.
    de(int id, const CString& quotaNo, const CString& name);
    // A copy under the given id with copies of the source's lines (which keep their ids). A
    // missing source gives the defaults and the name "(复制失败)".
    de(int id, const de* source);
    ~de() override;

    // Overwrites every field with the source's, the id included, and replaces the lines by
    // copies of the source's. A missing source gives the defaults, id 0 and "(复制失败)".
    void CopyFrom(const de* source);
    void Serialize(CArchive& ar) override;

    // Money of the row in whole units, each product rounded to the nearest unit (halves away
    // from zero).
    int GetLabourCost() const;       // labour coefficient × labour price × quantity
    int GetMaterialCost() const;     // likewise
    int GetMachineCost() const;      // likewise
    int GetDirectCost() const;       // the three above, each rounded first
    // The three prices times their coefficients, unrounded, in double: the product of floats
    // near the float range's end would not fit a float.
    double GetUnitPrice() const;
    int GetEquipmentCost() const;    // equipment price × quantity
    int GetEquipmentFreight() const; // transport rate % × equipment price × quantity
    // The two above when the row's equipment kind is `kind` (0 to 3), else 0.
    int GetEquipmentCostOfKind(int kind) const;
    int GetEquipmentFreightOfKind(int kind) const;
    float GetLabourDays() const; // labour-days per unit × quantity, unrounded
    // (1 + loss %) × coefficient × installation-material price × quantity.
    int GetInstallMaterialCost() const;
    // (1 + loss %) × unit weight × quantity.
    int GetInstallMaterialWeight() const;

    int m_nId = 0;
    CString m_strQuotaNo; // 定额号
    CString m_strName;    // 定额名称
    CString m_strUnit;    // 单位
    float m_fQuantity = 0;
    float m_fLabourPrice = 0; // unit prices 人工, 材料, 机械
    float m_fMaterialPrice = 0;
    float m_fMachinePrice = 0;
    float m_fLabourCoef = 1.0f; // 人工系数, 材料系数, 机械系数
    float m_fMaterialCoef = 1.0f;
    float m_fMachineCoef = 1.0f;
    int m_bLabourTerrain = 1; // the terrain adjustment applies to labour, material, machine
    int m_bMaterialTerrain = 0;
    int m_bMachineTerrain = 1;
    int m_bNotCalculated = 0; // 不计算
    int m_nTerrainRow = 0;    // 地形调整类型: 1-based row of the terrain table, 0 none
    CTypedPtrArray<CObArray, rcj*> m_arrRcj;
    CString m_strEquipmentName;
    float m_fEquipmentPrice = 0;
    int m_nEquipmentKind = 1;          // 0 main, 1 other, 2 imported, 3 new-type
    float m_fFreightRate = 0;          // 运杂费率, percent
    int m_nCategory = 1;               // 类别: 0 a commissioning row
    CString m_strQuantityFormula;      // 公式
    float m_fInstallMaterialPrice = 0; // 装材
    float m_fInstallMaterialLoss = 0;  // 装材损耗, percent
    float m_fInstallMaterialCoef = 1.0f;
    float m_fUnitWeight = 0; // 装材单重
    float m_fLabourDays = 0; // 综合工日 per unit
    CString m_strAdjustNote; // 调整说明
    CString m_strRemark;     // 备注
    CString m_strMark;       // 标记

private:
    void CopyFields(const de& source);
    void Reset();
};

class xm;

// A list of project items: the first level of a sub-project or the children of an item. It
// owns its items.
class xms : public CObject {
    DECLARE_SERIAL(xms)
public:
    xms() = default;
    ~xms() override;
    xms(const xms&) = delete;

    void Add(xm* item) { m_arrXm.Add(item); }
    int GetSize() const { return m_arrXm.GetSize(); }
    xm* GetAt(int index) const { return m_arrXm.GetAt(index); }
    void Serialize(CArchive& ar) override;

    CTypedPtrArray<CObArray, xm*> m_arrXm;
};

// A project item (项目). An item with children sums them; a leaf item is priced from its quota
// rows, its material table and its fee table.
class xm : public CObject {
    DECLARE_SERIAL(xm)
public:
    xm();
    xm(int id, const CString& name);
    // A deep copy: the item, its coefficients, quota rows, fee results and child items. Ids come
    // from the project-item and quota-row counters (see the file comment): the item first, then
    // its quota rows, then each child with its subtree. A missing source gives an item named
    // "复制失败，指针为空".
    xm(int* pNextXmId, int* pNextDeId, const xm* source);
    ~xm() override;
    void Serialize(CArchive& ar) override;

    bool IsLeaf() const { return m_xms.GetSize() == 0; }

    // Derived totals (sums of the figures in m_totals).
    int GetQuotaCost() const;         // quota labour + material + machine (DEAZ)
    int GetTerrainAdjustCost() const; // the three terrain adjustments (DXAZ)
    int GetOtherAdjustCost() const;   // the three pre-fee adjustments (QTAZ)
    int GetInstallFee() const;        // DXAZ + DEAZ + QTAZ + regional labour + 装材 (AZF)
    int GetLabourCost() const;        // quota, terrain, pre-fee and regional labour (RG)
    int GetMaterialCost() const;      // quota, terrain and pre-fee material (CL)
    int GetMachineCost() const;       // quota, terrain and pre-fee machine (JX)
    int GetInstallCost() const;       // the three above (AZ)

    // Sets every total and the four copied rates to 0.
    void ResetTotals();
    // Prices a leaf item: sums its quota rows and its material table into its figures, evaluates
    // the items of its fee table over them, keeps a result per fee item and books the total in
    // the column of the item's kind. Returns the total.
    int ComputeFeeVariables(const dxxsb& terrain, const CTypedPtrArray<CObArray, clb*>& clbs,
                            const CTypedPtrArray<CObArray, qfb*>& qfbs);
    // The same, with what a cost calculation has read once for all its items.
    int ComputeFeeVariables(FeeCalculation& calculation);
    // Exchange the contents of quota rows i and i-1 (i and i+1); the row objects stay in place.
    // FALSE, and nothing changes, when there is no such neighbour.
    int MoveDeUp(int i);
    int MoveDeDown(int i);

    int m_nId = 0;
    int m_nReserved1 = 0; // kept, copied and stored
    CString m_strSeq;     // 序号
    CString m_strName;
    CString m_strNote;     // 说明
    int m_nQfbId = 0;      // the fee table used
    int m_nRateScheme = 0; // 0 selects the fee items' installation rate, else the earthwork rate
    int m_nClbId = 0;      // the material table used
    CString m_strFormula;  // 计算公式: a summary formula; empty for none
    int m_nReserved2 = 0;  // kept, copied and stored
    int m_bFormula = 0;    // 采用公式计算
    int m_bNoRollUp = 0;   // 不向上汇总计算: not summed into the parent
    int m_nReserved3 = 1;  // kept, copied and stored
    float m_fReserved = 0;
    int m_nReserved4 = 2;
    CString m_strReserved;
    int m_nKind = 1; // 项目类别: 0 建筑, 1 线路, 2 电气, 3 其它
    CTypedPtrArray<CObArray, tzxs*> m_arrTzxs;
    CTypedPtrArray<CObArray, de*> m_arrDe;
    CTypedPtrArray<CObArray, qf*> m_arrQf; // fee results: copies of the fee table's items
    xms m_xms;                             // child items
    // Rates in percent copied from the fee table by the fee calculation; not stored.
    float m_fLabourAdjustRate = 0;
    float m_fMaterialAdjustRate = 0;
    float m_fMachineAdjustRate = 0;
    float m_fRegionalLabourRate = 0;
    // Stored: the total, 装材, 材差, the quota, terrain, pre-fee and regional adjustments, 设备,
    // 设备运杂费, 调试费 and 甲供. The others are the calculation's.
    CostTotals m_totals;

private:
    // The look-ahead for fee item `index`, whose formula failed: evaluates the items after it,
    // retrying the failed formula after each success. TRUE when it resolved the formula and
    // published its code.
    int EvaluateFees(int index, FeeLookAhead& lookAhead);
};

// A sub-project (子项目).
class zxm : public CObject {
    DECLARE_SERIAL(zxm)
public:
    zxm();
    // The int argument is not kept; the "公式计算" flag is set when the formula is not empty.
    zxm(int id, const CString& seq, const CString& name, int unused, const CString& formula);
    // A deep copy with every stored field (the note included) and copies of all items; ids from
    // the sub-project, project-item and quota-row counters (see the file comment). A missing
    // source gives the defaults.
    zxm(int* pNextZxmId, int* pNextXmId, int* pNextDeId, const zxm* source);
    ~zxm() override;
    void Serialize(CArchive& ar) override;

    // Sets every total to 0 (not the two working ints).
    void ResetTotals() { m_totals = CostTotals(); }

    xms m_xms;           // the project items of the first level
    int m_nId = 0;       // shown as the code "F%d" of id - 5999
    int m_nReserved = 0; // kept, copied and stored
    CString m_strSeq;    // 序号
    CString m_strName;
    CString m_strFormula; // empty for none
    int m_bFormula = 0;   // 公式计算
    int m_bExcluded = 0;  // 此项不参与计算
    CString m_strNote;    // 说明
    int m_nWorking1 = 0;  // not stored
    int m_nWorking2 = 0;
    // Stored: the total, 建筑, 设备 column, 安装, 其它, 电气, 线路 and 调试费.
    CostTotals m_totals;
};

// The sub-project's totals with the figures it does not store (installation material, and the
// quota, terrain and pre-fee labour, material and machine) taken from its items' stored figures
// by the calculation's rule: items not summed upward are left out, and a sub-project left out of
// the calculation or computed by its formula has none of them. The other totals are its own.
CostTotals SubProjectTotals(const zxm& subProject);

// A list of sub-projects, the payload of "Tarn_zxmarray". It owns them.
class zxmArray : public CObject {
    DECLARE_SERIAL(zxmArray)
public:
    zxmArray() = default;
    ~zxmArray() override;
    // Appends a deep copy that keeps every id of the source.
    void AddCopy(const zxm* source);
    void Serialize(CArchive& ar) override;

    CTypedPtrArray<CObArray, zxm*> m_arrZxm;
    int m_nReserved = 0; // not stored
};
