// Towers (杆塔) of a power line: a tower design entered once with its base count, its components
// (gj, 构件) with their installation-material lines, and the earthwork items (tsf) of one base.
// Material, earthwork and transport tables are generated from the towers.
#pragma once

#include "app/model/MaterialTables.h"

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <array>

class CArchive;

// An earthwork item: a pit or excavation of one base.
class tsf : public CObject {
    DECLARE_SERIAL(tsf)
public:
    tsf() = default;
    tsf(const tsf& source); // every field
    // Takes over every field, as the copy does.
    void CopyFrom(const tsf& source);
    void Serialize(CArchive& ar) override;

    CString m_strCalcType;   // 计算类型: a volume formula name
    CString m_strVolumeType; // 方量类型
    int m_nReserved = 0;     // kept, copied and stored; in a table's caption, its tower's id
    CString m_strName;
    CString m_strSoil; // 土质
    float m_fLength = 0;
    float m_fWidth = 0;
    float m_fHeight = 0;
    float m_fPitVolume = 0;   // 每坑方量
    float m_fRampVolume = 0;  // 马道方量
    int m_nPitsPerBase = 0;   // 每基坑数
    float m_fBaseVolume = 0;  // 每基方量
    float m_fPeakVolume = 0;  // 尖峰及施工基面开挖的土石方量
    int m_nBaseCount = 0;     // 基数
    float m_fTotalVolume = 0; // 总方量
};

// A tower component (构件).
class gj : public CObject {
    DECLARE_SERIAL(gj)
public:
    gj() = default;
    ~gj() override;
    gj(const gj&) = delete;

    // Append a copy of each material line of the table or component, with extra quantity 0,
    // owner-supplied flag 0, coefficient 1.0 and first int 0.
    void AppendTableMaterials(const clb& table);
    void AppendComponentMaterials(const gj& component);
    void Serialize(CArchive& ar) override;

    CString m_strType; // 属性(类型): matches a material table's category
    CString m_strName; // 名称(图纸名称或编号)
    CString m_strUnit;
    float m_fQuantity = 1.0f;
    CString m_strRemark;
    CTypedPtrArray<CObArray, zzcl*> m_arrZzcl;
    int m_bSelected = 1; // not stored

private:
    void AppendMaterials(const CTypedPtrArray<CObArray, zzcl*>& lines);
};

class gt : public CObject {
    DECLARE_SERIAL(gt)
public:
    gt();
    gt(int id, const CString& name);
    // A copy under a new id (see CopyFrom), selected.
    gt(int id, const gt& source);
    ~gt() override;

    // Copies the source's particulars, keeping this tower's id and selected flag, and appends
    // copies of its earthwork items and components. Copied material lines start with
    // owner-supplied flag 0 and coefficient 1.0, as lines taken into a component do.
    void CopyFrom(const gt& source);
    // The selection of the components of a type (all components for an empty type): 0 none
    // selected (or none there), 1 all, 2 some.
    int GetComponentCheckState(const CString& type) const;
    void Serialize(CArchive& ar) override;

    int m_bSelected = 1; // not stored; marks the towers chosen for generating a table
    int m_nId = 0;
    CString m_strNo;                           // 杆号
    CString m_strName;                         // 杆塔名称
    CString m_strType;                         // 杆塔类型
    CString m_strNature;                       // 杆塔性质
    int m_nBaseCount = 0;                      // 基数
    std::array<int, 6> m_nTerrainBaseCounts{}; // kept, copied and stored
    float m_fBaseWeight = 0;                   // kept, copied and stored
    float m_fSpan = 0;                         // 档距
    float m_fHeight = 0;                       // metres
    CString m_strRemark;
    CString m_strTerrain; // 地形
    CString m_strGeology; // 地质
    CTypedPtrArray<CObArray, gj*> m_arrGj;
    CTypedPtrArray<CObArray, tsf*> m_arrTsf;
};
