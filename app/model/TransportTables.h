// Weight and transport tables (重量运输量计算表): the weights of material tables gathered per
// transport category into transport lines (ysl), arranged under fixed group captions and
// multiplied by transport distances; with material category lines (clzl).
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <array>
#include <vector>

class CArchive;
class clb;

// The system-table lookups that building a transport table needs. The process-wide tables read
// from "sysdata" provide them; a missing entry gives an empty text or 0.
class TransportTableLookups {
public:
    virtual ~TransportTableLookups() = default;
    // The transport categories (运输类别) in table order.
    virtual int GetTransportCategoryCount() const = 0;
    virtual CString GetTransportCategoryKey(int index) const = 0;
    virtual int GetTransportCategoryCode(const CString& name) const = 0;
    virtual CString GetTransportCategoryName(int code) const = 0;
    // 包装系数 of a category code; 1.0 when absent or 0.
    virtual float GetPackingCoefficient(int code) const = 0;
    // 构件类型 code of a component type: 1 to 7 select a weight column.
    virtual int GetComponentTypeCode(const CString& type) const = 0;
};

// A material category line. Created by reading an archive and by copying a transport table;
// kept and stored unchanged.
class clzl : public CObject {
    DECLARE_SERIAL(clzl)
public:
    clzl() = default;
    clzl(const clzl& source);
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CArray<float, float> m_arrValues;
};

// A transport line: the weight of one transport category (or a group caption) per component
// type, in kilograms, and its transport distances in kilometres.
class ysl : public CObject {
    DECLARE_SERIAL(ysl)
public:
    ysl() = default;
    // A line for a transport category: unit "kg".
    ysl(const CString& category, float packingCoef);
    ysl(const ysl& source);
    // Takes over every field, as the copy does.
    void CopyFrom(const ysl& source);
    void Serialize(CArchive& ar) override;

    // Total weight = the sum of the seven weights; transport weight = total × packing
    // coefficient / 1000 in tonnes, rounded to three decimals.
    void CalcWeight();
    // Transport weight × distance, in tonne-kilometres.
    double GetManpowerLoad() const { return double(m_fTransportWeight) * m_fManpowerDistance; }
    double GetTruckLoad() const { return double(m_fTransportWeight) * m_fTruckDistance; }
    double GetTractorLoad() const { return double(m_fTransportWeight) * m_fTractorDistance; }
    double GetShipLoad() const { return double(m_fTransportWeight) * m_fShipDistance; }

    CString m_strStation;  // material station
    CString m_strCategory; // 材料类别: a transport category, or a group caption
    CString m_strUnit;
    // 土石方工程, 基础工程, 杆塔工程, 架线工程, 附件工程, 电缆工程, 光缆工程: component type codes
    // 1 to 7.
    std::array<int, 7> m_nWeights{};
    int m_nTotalWeight = 0;
    float m_fPackingCoef = 1.0f;   // 包装系数
    float m_fTransportWeight = 0;  // 运输重量(t)
    float m_fManpowerDistance = 0; // 人力运距
    float m_fTruckDistance = 0;    // 汽车运距
    float m_fTractorDistance = 0;  // 拖拉机运距
    float m_fShipDistance = 0;     // 船舶运距
};

// Whether the line holds a material station or a distance: what a person types into a line (or
// the distance dialog gives every line) and no material table gives.
bool HoldsStationOrDistance(const ysl& line);

class zlyslb : public CObject {
    DECLARE_SERIAL(zlyslb)
public:
    zlyslb() = default;
    zlyslb(int id, const CString& name);
    // A copy under a new id: name, remark and copies of all lines.
    zlyslb(int id, const zlyslb& source);
    ~zlyslb() override;

    // Replaces the transport lines by one empty line per transport category, in table order.
    void ResetLines(const TransportTableLookups& lookups);
    // Adds the weights of a material table's lines to the lines of their transport categories,
    // in the weight column of the table's component type; a category without a line gets one.
    void AddMaterialTable(clb& table, const TransportTableLookups& lookups);
    // Recomputes every line, drops the empty ones (captions of an earlier arrangement among
    // them) and inserts the group captions before the first line of each group. A line without
    // weight that holds a material station or a distance is typing, not empty: it stays. A
    // caption made again takes the station and distances its group's caption held.
    void ArrangeLines(const TransportTableLookups& lookups);
    // Brings every group row to the sums of its lines (GroupRowSums); the rows that changed.
    std::vector<int> SumGroupRows(const TransportTableLookups& lookups);
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    CString m_strName;
    CString m_strRemark;
    CTypedPtrArray<CObArray, clzl*> m_arrClzl;
    CTypedPtrArray<CObArray, ysl*> m_arrYsl;
};

// ---- Group rows
// A group row is a caption the arrangement inserts above a group of lines ("    线材",
// "   ---线材每件重400KG以内---", "    金具、绝缘子、零星钢材" ...): its category is the caption
// and its seven weights are 0. Its total weight and transport weight are the sums of the lines of
// its group (the lines whose transport category code the group takes: "4" ... for 金具, "35", "36"
// and "37" for 2000KG以上 ...), added in the lines' order; its tonne-kilometres are that
// transport weight times its own distances, as any line's.

bool IsGroupRow(const ysl& line);
// "金具、绝缘子、零星钢材", "线材每件重400KG以内": the group row's caption without the blanks and
// dashes that set it off.
CString GroupRowName(const ysl& line);
// Line `index` of its table as the questions name it: its category ("塔材"), a group row as
// "分组行“金具、绝缘子、零星钢材”", a line without a category by its place ("第 6 行").
CString TransportLineName(const ysl& line, int index);

// What a group row holds when it follows its lines.
struct GroupRowSum {
    int row = 0; // the line's index in the table
    int totalWeight = 0;
    float transportWeight = 0;
    // Whether the line holds these sums as the forms print them: the weight in whole kilograms,
    // the transport weight to three places.
    bool Holds(const ysl& line) const;
};
// Each group row of the table with the sums of its lines, in the table's order; none while the
// system tables hold no transport categories.
std::vector<GroupRowSum> GroupRowSums(const zlyslb& table, const TransportTableLookups& lookups);
// Copies of the table's lines as the views and forms show them: each group row with the sums of
// its lines.
std::vector<ysl> LinesWithGroupSums(const zlyslb& table, const TransportTableLookups& lookups);
