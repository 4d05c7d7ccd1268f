// Each row's archive layout is one std::tie of its fields in stored order; the built-in rows are
// one constant table.
#include "app/model/TerrainTable.h"

#include "app/model/DataClassSupport.h"

// Keeps the terrain coefficient table: copying and storing its rows, numbering new ones and
// supplying the constant built-in rows. TerrainRowFields drives both the copy and the archive, so
// a field added there takes part in both. The table owns its rows and deletes them in its
// destructor.
IMPLEMENT_SERIAL(dxxs, CObject, 0)
IMPLEMENT_SERIAL(dxxsb, CObject, 0)

using namespace model;

namespace {

// The order is the archive format, so reordering makes existing files unreadable. Being a
// template, it ties a const source as well as a writable row.
template <class Row> auto TerrainRowFields(Row& row) {
    return std::tie(row.m_nId, row.m_strNo, row.m_strName, row.m_nIncreases, row.m_fProportions,
                    row.m_fAdjustCoef);
}

} // namespace

const std::array<BuiltInTerrainRow, kBuiltInTerrainRowCount>& BuiltInTerrainRows() {
    static constexpr std::array<BuiltInTerrainRow, kBuiltInTerrainRowCount> rows{{
        {"一", "人力运输:线材及混凝土预制品（不含机械费）", {40, 150, 300, 70, 0}},
        {"", "人力运输:其它(不含机械费)", {20, 100, 150, 40, 0}},
        {"", "汽车、拖拉机运输：不含装卸", {20, 80, 0, 0, 0}},
        {"二", "土石方工程(不含机械费)", {5, 10, 20, 10, 5}},
        {"三", "基础工程", {10, 20, 40, 40, 10}},
        {"四", "杆塔工程", {20, 70, 110, 70, 20}},
        {"五", "架线工程(一般放紧线)", {15, 100, 150, 40, 10}},
        {"", "架线工程(张力机械放紧线)", {5, 40, 80, 20, 5}},
        {"六", "附件工程", {5, 20, 50, 10, 5}},
        {"七", "电缆工程（直埋敷设）", {10, 20, 40, 10, 5}},
        {"八", "光纤复合架空地线(OPGW)安装", {5, 40, 80, 20, 5}},
    }};
    return rows;
}

dxxs::dxxs(const dxxs& source) : CObject() {
    CopyFrom(source);
}

void dxxs::CopyFrom(const dxxs& source) {
    // Assigns through the tied references, field by field, the row number included.
    TerrainRowFields(*this) = TerrainRowFields(source);
}

void dxxs::Serialize(CArchive& ar) {
    Exchange(ar, TerrainRowFields(*this));
}

dxxsb::dxxsb() : m_strName("地形系数") {}

dxxsb::~dxxsb() {
    DeleteAll(m_arrDxxs);
}

dxxs* dxxsb::AddRow(const CString& no, const CString& name, const std::array<int, 5>& increases) {
    dxxs* row = new dxxs;
    m_arrDxxs.Add(row);
    row->m_nId = m_nNextId;
    // At INT_MAX the counter stays put, because incrementing it would overflow.
    if (m_nNextId < INT_MAX) // a number read from a file may stand at the end of the range
        ++m_nNextId;
    row->m_strNo = no;
    row->m_strName = name;
    row->m_nIncreases = increases;
    return row;
}

// The header fields precede the rows; the side file holds only what SerializeRows writes.
void dxxsb::Serialize(CArchive& ar) {
    Exchange(ar, m_strName, m_strText, m_nNextId);
    SerializeRows(ar);
}

void dxxsb::SerializeRows(CArchive& ar) {
    SerializeOwned(ar, m_arrDxxs);
}
