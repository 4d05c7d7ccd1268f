// Each record's archive layout is one std::tie of its fields in stored order; amounts are computed
// on the typed decimals (MoneyMath.h) and rounded halves away from zero.
#include "app/model/MaterialTables.h"

#include "app/model/DataClassSupport.h"
#include "app/model/MoneyMath.h"
#include "app/model/Towers.h"

#include "platform/base/CrtFormat.h"

#include <utility>

// Turns material quantities into amounts, weights and totals, and copies, stores and extends the
// tables that hold them. A clb owns its zzcl lines and its djl columns, and entry i of a column
// belongs to line i. Column entries times base counts, plus a line's extra quantity, give the
// line's quantity; the line rounds its own amounts from that, and CalcTotals sums them. CalcTotals
// takes the line quantities as they stand, so after a change to a column CalcQuantity has to run
// first.
IMPLEMENT_SERIAL(zzcl, CObject, 0)
IMPLEMENT_SERIAL(djl, CObject, 0)
IMPLEMENT_SERIAL(clb, CObject, 0)

using namespace model;

namespace {

// The stored fields in archive order; copies take the same fields over.

template <class Line> auto MaterialLineFields(Line& line) {
    // The order here is the file layout, and the document image carries no version: moving, adding
    // or dropping a field makes existing files read wrongly. Because the tuple holds references,
    // assigning one tuple to another copies field by field.
    return std::tie(line.m_nId, line.m_strCode, line.m_strName, line.m_strUnit, line.m_fQuantity,
                    line.m_fLoss, line.m_nTransportCategory, line.m_fBudgetPrice, line.m_fPlanPrice,
                    line.m_fMarketPrice, line.m_fUnitWeight, line.m_nSingleBaseQty,
                    line.m_bPriceDiff, line.m_fExtraQuantity, line.m_bOwnerSupplied, line.m_fCoef,
                    line.m_fReserved, line.m_nReserved, line.m_nWeight);
}

template <class Column> auto ColumnFields(Column& column) {
    return std::tie(column.m_strName, column.m_fBaseCount, column.m_strText);
}

template <class Table> auto TableFields(Table& table) {
    // m_nEquipmentTotal is not among these fields, so neither Serialize nor CopyFrom carries it
    // over; CalcTotals sets it.
    return std::tie(table.m_nId, table.m_strName, table.m_nReserved, table.m_strRemark,
                    table.m_strCategory, table.m_fCoef, table.m_nInstallMaterialTotal,
                    table.m_nPriceDiffTotal, table.m_nOwnerSuppliedTotal, table.m_nWeightTotal);
}

} // namespace

// zzcl

zzcl::zzcl(const zzcl& source) : CObject() {
    MaterialLineFields(*this) = MaterialLineFields(source);
}

// Unlike the copy constructor, which keeps the source's id, this leaves the line with id 0.
void zzcl::CopyFrom(const zzcl& source) {
    MaterialLineFields(*this) = MaterialLineFields(source);
    m_nId = 0;
}

void zzcl::Serialize(CArchive& ar) {
    Exchange(ar, MaterialLineFields(*this));
}

// Computed in plain floating point and not rounded, while the amounts below use TypedLossQuantity.
// A quantity of 10 with 5% loss gives 10.5.
double zzcl::GetLossQuantity() const {
    return m_fQuantity * (1 + m_fLoss * 0.01);
}

namespace {

// The loss quantity on the figures as typed, so that a product decides its rounding on the
// typed values: quantity x (1 + loss% x 0.01).
Decimal TypedLossQuantity(float quantity, float loss) {
    return Decimal::Typed(quantity) * (Decimal(1) + Decimal::Typed(loss) * Decimal::Hundredth());
}

} // namespace

// An equipment line gives 0 here and its amount in GetEquipmentAmount, so no line enters both
// sums.
int zzcl::GetAmount() const {
    if (IsEquipment())
        return 0;
    return LineAmount();
}

int zzcl::GetEquipmentAmount() const {
    if (!IsEquipment())
        return 0;
    return LineAmount();
}

// Equipment is not excluded: an owner-supplied line counts here in addition to its place in
// GetAmount or GetEquipmentAmount.
int zzcl::GetOwnerSuppliedAmount() const {
    if (!m_bOwnerSupplied)
        return 0;
    return LineAmount();
}

// Rounds once, after the whole product: quantity 10, loss 5%, coefficient 1 and price 3 give 31.5,
// hence 32.
int zzcl::LineAmount() const {
    return (TypedLossQuantity(m_fQuantity, m_fLoss) * Decimal::Typed(m_fCoef) *
            Decimal::Typed(m_fBudgetPrice))
        .Round();
}

int zzcl::GetPriceDifference() const {
    if (IsEquipment() || !m_bPriceDiff)
        return 0;
    // Negative when the market price is below the plan price. The line's coefficient plays no
    // part: quantity 10 with 5% loss, market 12 and plan 10 give 21.
    const Decimal difference =
        Decimal::Typed(m_fMarketPrice) + Decimal(-1) * Decimal::Typed(m_fPlanPrice);
    return (TypedLossQuantity(m_fQuantity, m_fLoss) * difference).Round();
}

// Also refreshes m_nWeight, which is a stored field; Weight() gives the same figure without
// touching the line.
int zzcl::GetWeight() {
    m_nWeight = Weight();
    return m_nWeight;
}

int zzcl::Weight() const {
    return (TypedLossQuantity(m_fQuantity, m_fLoss) * Decimal::Typed(m_fUnitWeight)).Round();
}

// djl

djl::djl(const djl& source) : CObject() {
    ColumnFields(*this) = ColumnFields(source);
    // The values are not part of ColumnFields and have to be copied separately.
    m_arrValues.Copy(source.m_arrValues);
}

void djl::Serialize(CArchive& ar) {
    Exchange(ar, ColumnFields(*this));
    m_arrValues.Serialize(ar);
}

// A line outside the column counts as 0.
float djl::GetValue(int line) const {
    if (line < 0 || line >= m_arrValues.GetSize())
        return 0.0f;
    return m_arrValues[line];
}

// clb

clb::clb() : m_strName("新建装材表") {}

clb::clb(int id, const CString& name) : m_nId(id), m_strName(name) {}

// The delegated constructor has finished before CopyFrom runs, so if copying throws, the
// destructor still frees what was already added.
clb::clb(int id, const clb& source) : clb(id, source.m_strName) {
    CopyFrom(source);
}

clb::~clb() {
    DeleteAll(m_arrZzcl);
    DeleteAll(m_arrDjl);
}

void clb::CopyFrom(const clb& source) {
    // The int of field 4 is not copied; the fields around it are.
    const int id = m_nId;
    const int reserved = m_nReserved;
    // This assignment overwrites the id and the reserved int too, which is why both are saved
    // before it and put back after it.
    TableFields(*this) = TableFields(source);
    m_nId = id;
    m_nReserved = reserved;
    m_bSelected = source.m_bSelected;
    AppendCopies(m_arrZzcl, source.m_arrZzcl);
    AppendCopies(m_arrDjl, source.m_arrDjl);
}

void clb::Serialize(CArchive& ar) {
    Exchange(ar, TableFields(*this));
    SerializeOwned(ar, m_arrZzcl);
    SerializeOwned(ar, m_arrDjl);
    // A tower-group column holds one quantity per material line: a table read otherwise would
    // send the line quantities' sums past the lines.
    if (!ar.IsLoading())
        return;
    for (int i = 0; i < m_arrDjl.GetSize(); ++i)
        if (m_arrDjl[i]->m_arrValues.GetSize() != m_arrZzcl.GetSize())
            ar.ThrowError(CArchiveException::genericException,
                          "材料表的塔组列所含数量的个数与材料行数不同");
}

void clb::CalcTotals() {
    // Summed wide and clamped once, so that a total that fits comes out right whatever the order
    // of large lines of both signs.
    long long installMaterial = 0;
    long long priceDiff = 0;
    long long ownerSupplied = 0;
    long long weight = 0;
    long long equipment = 0;
    for (int i = 0; i < m_arrZzcl.GetSize(); ++i) {
        zzcl* line = m_arrZzcl[i];
        installMaterial += line->GetAmount();
        priceDiff += line->GetPriceDifference();
        ownerSupplied += line->GetOwnerSuppliedAmount();
        weight += line->GetWeight();
        equipment += line->GetEquipmentAmount();
    }
    m_nPriceDiffTotal = ClampToInt(priceDiff);
    m_nWeightTotal = ClampToInt(weight);
    m_nEquipmentTotal = ClampToInt(equipment);
    // Truncated, on the coefficient as typed: 99 at 1.1 gives 108 (108.9), 1000 at 0.7 gives 700.
    const Decimal coef = Decimal::Typed(m_fCoef);
    // The table's coefficient scales only these two totals; price difference, weight and equipment
    // stay unscaled.
    m_nInstallMaterialTotal = (Decimal(installMaterial) * coef).Truncate();
    m_nOwnerSuppliedTotal = (Decimal(ownerSupplied) * coef).Truncate();
}

// Two columns with entries 2 and 0.5 and base counts 3 and 4 give 2 x 3 + 0.5 x 4 = 8.
double clb::ColumnQuantity(int line) const {
    double quantity = 0;
    for (int c = 0; c < m_arrDjl.GetSize(); ++c) {
        const djl* column = m_arrDjl[c];
        quantity += static_cast<double>(column->GetValue(line)) * column->m_fBaseCount;
    }
    return quantity;
}

namespace {

// The lines that `line` names: all of them for -1, else that one when the table has it. A line's
// edit costs that line, not the table.
std::pair<int, int> NamedLines(int line, int count) {
    if (line == -1)
        return {0, count};
    if (line < 0 || line >= count)
        return {0, 0};
    return {line, line + 1};
}

} // namespace

// With 8 from the columns and an extra quantity of 1.5 the line gets 9.5.
void clb::CalcQuantity(int line) {
    const auto [first, end] = NamedLines(line, m_arrZzcl.GetSize());
    for (int i = first; i < end; ++i) {
        zzcl* material = m_arrZzcl[i];
        material->m_fQuantity = static_cast<float>(ColumnQuantity(i) + material->m_fExtraQuantity);
    }
}

// The inverse of CalcQuantity: it keeps the line's quantity and puts the remainder into the extra
// quantity. A quantity of 10 with 8 from the columns leaves 2; the result is negative when the
// columns exceed the quantity.
void clb::CalcExtraQuantity(int line) {
    const auto [first, end] = NamedLines(line, m_arrZzcl.GetSize());
    for (int i = first; i < end; ++i) {
        zzcl* material = m_arrZzcl[i];
        material->m_fExtraQuantity = static_cast<float>(material->m_fQuantity - ColumnQuantity(i));
    }
}

// Goes with each line added to a table that has columns; without it the column lengths fall behind
// the line count and Serialize refuses the table on loading.
void clb::AddEmptyRow() {
    for (int c = 0; c < m_arrDjl.GetSize(); ++c)
        m_arrDjl[c]->m_arrValues.Add(0.0f);
}

void clb::AppendTable(const clb& source) {
    // Appending a table to itself works from a copy, since the loops below read the source's size
    // on each pass and would never reach the end of a growing array.
    if (&source == this) {
        const clb copy(m_nId, source);
        AppendTable(copy);
        return;
    }
    const int firstNewLine = m_arrZzcl.GetSize();
    for (int i = 0; i < source.m_arrZzcl.GetSize(); ++i) {
        m_arrZzcl.Add(new zzcl(*source.m_arrZzcl[i]));
        AddEmptyRow();
    }
    for (int c = 0; c < source.m_arrDjl.GetSize(); ++c) {
        const djl* sourceColumn = source.m_arrDjl[c];
        djl* column = new djl;
        m_arrDjl.Add(column);
        ColumnFields(*column) = ColumnFields(*sourceColumn);
        // Zeros stand for the lines that were there before. With 3 old lines and 2 appended, an
        // old column gains two zeros and a new one gets three zeros and then its 2 values, so both
        // hold 5.
        column->m_arrValues.SetSize(firstNewLine);
        column->m_arrValues.Append(sourceColumn->m_arrValues);
    }
    CalcQuantity(-1);
}

void clb::AppendComponent(const gj& component) {
    const int firstNewLine = m_arrZzcl.GetSize();
    const int count = component.m_arrZzcl.GetSize();
    for (int i = 0; i < count; ++i) {
        m_arrZzcl.Add(new zzcl(*component.m_arrZzcl[i]));
        AddEmptyRow();
    }
    djl* column = new djl;
    m_arrDjl.Add(column);
    // With a base count of 1 the column contributes the component's quantities unchanged.
    column->m_fBaseCount = 1.0f;
    column->m_strName = component.m_strName;
    column->m_strText = component.m_strUnit;
    column->m_arrValues.SetSize(firstNewLine);
    for (int i = 0; i < count; ++i)
        column->m_arrValues.Add(component.m_arrZzcl[i]->m_fQuantity);
    CalcQuantity(-1);
}

void clb::AddCaptionLine(const CString& name) {
    zzcl* line = new zzcl;
    line->m_strName = name;
    line->m_nSingleBaseQty = 0;
    m_arrZzcl.Add(line);
}

// Lists a tower's materials under caption lines, taking only components whose type equals this
// table's category. The tower's caption is added even when none matches. Base count and component
// quantity appear in the captions only; the line quantities are not multiplied by them.
void clb::AddTowerMaterials(const gt& tower) {
    CString caption;
    caption.Format("=====杆塔：%s(%d基)====", tower.m_strName.c_str(), tower.m_nBaseCount);
    AddCaptionLine(caption);
    for (int c = 0; c < tower.m_arrGj.GetSize(); ++c) {
        const gj* component = tower.m_arrGj[c];
        if (component->m_strType != m_strCategory)
            continue;
        caption.Format("--构件：%s(%.3f件)--", component->m_strName.c_str(),
                       static_cast<double>(component->m_fQuantity));
        AddCaptionLine(caption);
        for (int i = 0; i < component->m_arrZzcl.GetSize(); ++i) {
            zzcl* line = new zzcl;
            // Added before it is filled, so the table already owns the line if the copying throws.
            m_arrZzcl.Add(line);
            line->CopyFrom(*component->m_arrZzcl[i]);
        }
    }
}
