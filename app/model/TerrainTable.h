// The terrain coefficient table (地形系数): rows of terrain increase coefficients and the line's
// shares of the terrains, to which quota rows refer by row number.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <array>

class CArchive;

// A terrain coefficient row. The terrains, in order: 丘陵, 山地, 高山, 泥沼, 河网.
class dxxs : public CObject {
    DECLARE_SERIAL(dxxs)
public:
    dxxs() = default;
    dxxs(const dxxs& source);
    // Takes over every field, as the copy does.
    void CopyFrom(const dxxs& source);
    void Serialize(CArchive& ar) override;

    int m_nId = 0;   // the row number a quota row's terrain adjustment type refers to
    CString m_strNo; // 序号 as shown ("一", "二" ...)
    CString m_strName;
    // 地形增加系数: how much each terrain adds to the work, whole per cent.
    std::array<int, 5> m_nIncreases{};
    // 地形比例: the line's share of each terrain, per cent.
    std::array<float, 5> m_fProportions{};
    float m_fAdjustCoef = 0; // 地形调整系数, percent: what the fee calculation reads
};

// The built-in rows every estimate starts with, in their order. The quota library's terrain
// adjustment types are their numbers.
struct BuiltInTerrainRow {
    const char* no;
    const char* name;
    std::array<int, 5> increases; // 地形增加系数 of each terrain, whole per cent
};
constexpr int kBuiltInTerrainRowCount = 11;
const std::array<BuiltInTerrainRow, kBuiltInTerrainRowCount>& BuiltInTerrainRows();

class dxxsb : public CObject {
    DECLARE_SERIAL(dxxsb)
public:
    dxxsb();
    ~dxxsb() override;
    dxxsb(const dxxsb&) = delete;

    // Appends a row numbered from the next row number, which then advances; its terrain shares
    // are 0.
    dxxs* AddRow(const CString& no, const CString& name, const std::array<int, 5>& increases);
    void Serialize(CArchive& ar) override;
    // The rows alone, the terrain side file "*.dxb". Loading replaces the rows.
    void SerializeRows(CArchive& ar);

    CString m_strName;
    CString m_strText; // kept and stored
    CTypedPtrArray<CObArray, dxxs*> m_arrDxxs;
    int m_nNextId = 1;
};
