// Each record's archive layout is one std::tie of its fields in stored order, used both to read
// and write and to copy a record whole.
#include "app/model/ProjectStructure.h"

#include "app/model/DataClassSupport.h"

// Gives the estimate's records their archive reading and writing, their deep copying and their
// destruction. Parents own their children through pointer arrays: a sub-project holds items, an
// item holds quota rows, coefficients, fee results and further items, and a quota row holds its
// lines. Serialize and the copy constructors walk this tree downwards, a record's own fields
// before its lists. The copy constructors hand the same id counters down the recursion, so one
// numbering runs through a whole subtree.
IMPLEMENT_SERIAL(rcj, CObject, 0)
IMPLEMENT_SERIAL(de, CObject, 0)
IMPLEMENT_SERIAL(xms, CObject, 0)
IMPLEMENT_SERIAL(xm, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(zxm, CObject, 0)
IMPLEMENT_SERIAL(zxmArray, CObject, 0)

using namespace model;

namespace {

// The stored fields of each class in archive order; copies take the same fields over.

template <class Line> auto LineFields(Line& line) {
    return std::tie(line.m_nId, line.m_strText1, line.m_strText2, line.m_fValue1, line.m_fValue2,
                    line.m_nValue1, line.m_nValue2);
}

// The lines in m_arrRcj are outside this tuple; Serialize and CopyFields handle them separately.
// The order differs from the declarations, for instance m_bNotCalculated precedes the terrain
// flags, and changing it would misread stored estimates.
template <class Row> auto RowFields(Row& row) {
    return std::tie(row.m_nId, row.m_strQuotaNo, row.m_strName, row.m_strUnit, row.m_fQuantity,
                    row.m_fLabourPrice, row.m_fMaterialPrice, row.m_fMachinePrice,
                    row.m_fLabourCoef, row.m_fMaterialCoef, row.m_fMachineCoef,
                    row.m_bNotCalculated, row.m_bLabourTerrain, row.m_bMaterialTerrain,
                    row.m_bMachineTerrain, row.m_nTerrainRow, row.m_strEquipmentName,
                    row.m_fEquipmentPrice, row.m_nEquipmentKind, row.m_fFreightRate,
                    row.m_nCategory, row.m_strQuantityFormula, row.m_fInstallMaterialPrice,
                    row.m_fInstallMaterialLoss, row.m_fInstallMaterialCoef, row.m_fUnitWeight,
                    row.m_fLabourDays, row.m_strAdjustNote, row.m_strRemark, row.m_strMark);
}

// The regional labour adjustment comes last, after 甲供.
template <class Item> auto ItemFields(Item& item) {
    auto& t = item.m_totals;
    return std::tie(item.m_nId, item.m_nReserved1, item.m_strSeq, item.m_strName, item.m_strNote,
                    item.m_nQfbId, item.m_nRateScheme, item.m_nClbId, t.m_nInstallMaterial,
                    t.m_nTotal, item.m_strFormula, item.m_nReserved2, item.m_bFormula,
                    item.m_bNoRollUp, item.m_nReserved3, item.m_fReserved, item.m_nReserved4,
                    t.m_nQuotaLabour, t.m_nQuotaMaterial, t.m_nQuotaMachine, t.m_nTerrainLabour,
                    t.m_nTerrainMaterial, t.m_nTerrainMachine, t.m_nPreFeeLabour,
                    t.m_nPreFeeMaterial, t.m_nPreFeeMachine, item.m_strReserved,
                    t.m_nPriceDifference, item.m_nKind, t.m_nEquipment, t.m_nEquipmentFreight,
                    t.m_nCommissioning, t.m_nOwnerSupplied, t.m_nRegionalLabour);
}

template <class SubProject> auto SubProjectFields(SubProject& s) {
    auto& t = s.m_totals;
    return std::tie(s.m_nId, s.m_nReserved, s.m_strSeq, s.m_strName, t.m_nTotal, s.m_strFormula,
                    s.m_strNote, s.m_bFormula, s.m_bExcluded, t.m_nBuilding, t.m_nEquipmentColumn,
                    t.m_nInstall, t.m_nOther, t.m_nElectrical, t.m_nLine, t.m_nCommissioning);
}

} // namespace

// rcj

rcj::rcj(const rcj& source) : CObject() {
    // Both sides are tuples of references, so the assignment writes through into this object's
    // fields.
    LineFields(*this) = LineFields(source);
}

void rcj::Serialize(CArchive& ar) {
    Exchange(ar, LineFields(*this));
}

// de

de::de(int id, const CString& quotaNo, const CString& name)
    : m_nId(id), m_strQuotaNo(quotaNo), m_strName(name) {}

// CopyFrom overwrites the id too, so the given id has to be set last; it also replaces the 0 left
// by a null source.
de::de(int id, const de* source) : de() {
    CopyFrom(source);
    m_nId = id;
}

de::~de() {
    DeleteAll(m_arrRcj);
}

void de::Reset() {
    DeleteAll(m_arrRcj);
    // A fresh row supplies the in-class defaults, such as coefficients of 1 and id 0.
    const de defaults;
    RowFields(*this) = RowFields(defaults);
}

void de::CopyFields(const de& source) {
    RowFields(*this) = RowFields(source);
    DeleteAll(m_arrRcj);
    AppendCopies(m_arrRcj, source.m_arrRcj);
}

void de::CopyFrom(const de* source) {
    // Copying a row onto itself would delete its lines before CopyFields could copy them.
    if (source == this)
        return;
    if (!source) {
        Reset();
        m_strName = "(复制失败)";
        return;
    }
    CopyFields(*source);
}

void de::Serialize(CArchive& ar) {
    Exchange(ar, RowFields(*this));
    SerializeOwned(ar, m_arrRcj);
}

// xms

xms::~xms() {
    DeleteAll(m_arrXm);
}

void xms::Serialize(CArchive& ar) {
    SerializeOwned(ar, m_arrXm);
}

// xm

xm::xm() = default;

// An item made this way starts as kind 2 (电气), whereas a default-constructed one is kind 1 (线路).
xm::xm(int id, const CString& name) : m_nId(id), m_strName(name), m_nKind(2) {}

// Numbering goes parent first. With the counters at 10 and 40, an item with two rows and one child
// that has one row becomes item 10 with rows 40 and 41, and the child becomes item 11 with row 42.
xm::xm(int* pNextXmId, int* pNextDeId, const xm* source) : xm() {
    if (!source) {
        m_nId = TakeId(pNextXmId, 0);
        m_strName = "复制失败，指针为空";
        return;
    }
    ItemFields(*this) = ItemFields(*source);
    m_nId = TakeId(pNextXmId, source->m_nId);
    // ItemFields covers just the stored totals, so the whole struct is assigned to bring over the
    // calculated ones; the four rates below are missing from the tuple as well.
    m_totals = source->m_totals;
    m_fLabourAdjustRate = source->m_fLabourAdjustRate;
    m_fMaterialAdjustRate = source->m_fMaterialAdjustRate;
    m_fMachineAdjustRate = source->m_fMachineAdjustRate;
    m_fRegionalLabourRate = source->m_fRegionalLabourRate;
    AppendCopies(m_arrTzxs, source->m_arrTzxs);
    for (int i = 0; i < source->m_arrDe.GetSize(); ++i) {
        const de* row = source->m_arrDe[i];
        m_arrDe.Add(new de(TakeId(pNextDeId, row->m_nId), row));
    }
    for (int i = 0; i < source->m_xms.GetSize(); ++i)
        m_xms.Add(new xm(pNextXmId, pNextDeId, source->m_xms.GetAt(i)));
    AppendCopies(m_arrQf, source->m_arrQf);
}

// Child items are freed by the destructor of m_xms.
xm::~xm() {
    DeleteAll(m_arrTzxs);
    DeleteAll(m_arrDe);
    DeleteAll(m_arrQf);
}

void xm::Serialize(CArchive& ar) {
    // Every schema of an item has this image.
    Exchange(ar, ItemFields(*this));
    // Loading depends on this order of lists. The children come last, and m_xms leads back into
    // this method for each child, so the subtree is stored depth first.
    SerializeOwned(ar, m_arrTzxs);
    SerializeOwned(ar, m_arrDe);
    SerializeOwned(ar, m_arrQf);
    m_xms.Serialize(ar);
}

// zxm

zxm::zxm() : m_strName("new zxm") {}

zxm::zxm(int id, const CString& seq, const CString& name, int, const CString& formula)
    : m_nId(id), m_strSeq(seq), m_strName(name), m_strFormula(formula),
      m_bFormula(formula.IsEmpty() ? 0 : 1) {}

zxm::zxm(int* pNextZxmId, int* pNextXmId, int* pNextDeId, const zxm* source) : zxm() {
    if (!source) {
        m_nId = TakeId(pNextZxmId, 0);
        return;
    }
    // The note is copied too: moves of sub-projects are copies, and must not lose it.
    SubProjectFields(*this) = SubProjectFields(*source);
    m_nId = TakeId(pNextZxmId, source->m_nId);
    // Needed for the totals that SubProjectFields leaves out. The two working ints are not copied
    // and stay 0.
    m_totals = source->m_totals;
    for (int i = 0; i < source->m_xms.GetSize(); ++i)
        m_xms.Add(new xm(pNextXmId, pNextDeId, source->m_xms.GetAt(i)));
}

zxm::~zxm() = default; // the items go with m_xms

void zxm::Serialize(CArchive& ar) {
    Exchange(ar, SubProjectFields(*this));
    m_xms.Serialize(ar);
}

// zxmArray

zxmArray::~zxmArray() {
    DeleteAll(m_arrZxm);
}

// A negative counter is not advanced, so one variable can serve as all three counters.
void zxmArray::AddCopy(const zxm* source) {
    int keep = -1;
    m_arrZxm.Add(new zxm(&keep, &keep, &keep, source));
}

void zxmArray::Serialize(CArchive& ar) {
    SerializeOwned(ar, m_arrZxm);
}
