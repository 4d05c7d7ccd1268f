// Each record's archive layout is one std::tie of its fields in stored order, used both to read
// and write and to copy a record whole.
#include "app/model/FeeTable.h"

#include "app/model/DataClassSupport.h"

IMPLEMENT_SERIAL(tzxs, CObject, 0)
IMPLEMENT_SERIAL(qf, CObject, 0)
IMPLEMENT_SERIAL(qfb, CObject, 0)

using namespace model;

tzxs::tzxs(const tzxs& source)
    : CObject(), m_strName(source.m_strName), m_fValue(source.m_fValue),
      m_strNote(source.m_strNote), m_nKind(source.m_nKind), m_strText(source.m_strText) {}

void tzxs::Serialize(CArchive& ar) {
    Exchange(ar, m_strName, m_fValue, m_strNote, m_nKind, m_strText);
}

namespace {

// The stored fields in archive order; also what copies take over.
template <class Item> auto FeeItemFields(Item& item) {
    return std::tie(item.m_strSeq, item.m_strName, item.m_strRemark, item.m_strFormula,
                    item.m_fInstallRate, item.m_fEarthworkRate, item.m_strExplanation,
                    item.m_nReserved, item.m_strCode, item.m_nAmount, item.m_nBase, item.m_bTotal,
                    item.m_bAnnualPriceDiff, item.m_nClassMark);
}

template <class Table> auto FeeTableFields(Table& table) {
    return std::tie(table.m_nId, table.m_strName, table.m_strRemark, table.m_fLabourAdjustRate,
                    table.m_fMaterialAdjustRate, table.m_fMachineAdjustRate, table.m_fReservedRate1,
                    table.m_fReservedRate2, table.m_fRegionalLabourRate);
}

} // namespace

qf::qf(const qf& source) : CObject() {
    CopyFrom(source);
}

void qf::CopyFrom(const qf& source) {
    FeeItemFields(*this) = FeeItemFields(source);
    m_strNote = source.m_strNote;
}

void qf::Serialize(CArchive& ar) {
    Exchange(ar, FeeItemFields(*this));
}

qfb::qfb() : m_strName("新建取费方案") {}

qfb::qfb(int id, const CString& name) : m_nId(id), m_strName(name) {}

// Delegating first makes the object complete, so a failing copy is cleaned up by the destructor.
qfb::qfb(int id, const qfb& source) : qfb() {
    FeeTableFields(*this) = FeeTableFields(source);
    m_nId = id;
    AppendCopies(m_arrQf, source.m_arrQf);
    AppendCopies(m_arrTzxs, source.m_arrTzxs);
}

qfb::~qfb() {
    DeleteAll(m_arrQf);
    DeleteAll(m_arrTzxs);
}

// The coefficients come before the fee items in the image.
void qfb::Serialize(CArchive& ar) {
    Exchange(ar, FeeTableFields(*this));
    SerializeOwned(ar, m_arrTzxs);
    SerializeOwned(ar, m_arrQf);
}
