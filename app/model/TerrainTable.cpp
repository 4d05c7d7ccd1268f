#include "app/model/TerrainTable.h"

#include "app/model/DataClassSupport.h"

IMPLEMENT_SERIAL(dxxs, CObject, 0)
IMPLEMENT_SERIAL(dxxsb, CObject, 0)

using namespace model;

namespace {

template <class Row> auto TerrainRowFields(Row& row) {
    return std::tie(row.m_nId, row.m_strNo, row.m_strName, row.m_nIncreases, row.m_fProportions,
                    row.m_fAdjustCoef);
}

} // namespace

dxxs::dxxs(const dxxs& source) : CObject() {
    CopyFrom(source);
}

void dxxs::CopyFrom(const dxxs& source) {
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
    if (m_nNextId < INT_MAX) // a number read from a file may stand at the end of the range
        ++m_nNextId;
    row->m_strNo = no;
    row->m_strName = name;
    row->m_nIncreases = increases;
    return row;
}

void dxxsb::Serialize(CArchive& ar) {
    Exchange(ar, m_strName, m_strText, m_nNextId);
    SerializeRows(ar);
}

void dxxsb::SerializeRows(CArchive& ar) {
    SerializeOwned(ar, m_arrDxxs);
}
