#include "app/model/QuotaRows.h"

#include "app/model/LombDoc.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/MoneyMath.h"

namespace {

bool IsRow(const xm& item, int index) {
    return index >= 0 && index < item.m_arrDe.GetSize();
}

} // namespace

de* InsertNewQuotaRow(CLombDoc& doc, xm& item, int index) {
    auto* row = new de(doc.m_nNextDeId++, "预:?", "名称:?");
    if (IsRow(item, index))
        item.m_arrDe.InsertAt(index, row);
    else
        item.m_arrDe.Add(row);
    return row;
}

de* CopyQuotaRow(CLombDoc& doc, xm& item, int index) {
    if (!IsRow(item, index))
        return nullptr;
    auto* copy = new de(doc.m_nNextDeId++, item.m_arrDe[index]);
    copy->m_strName += "(复制)";
    item.m_arrDe.InsertAt(index + 1, copy);
    return copy;
}

bool DeleteQuotaRow(xm& item, int index) {
    if (!IsRow(item, index))
        return false;
    delete item.m_arrDe[index];
    item.m_arrDe.RemoveAt(index);
    return true;
}

bool DeleteAllQuotaRows(xm& item) {
    const int count = item.m_arrDe.GetSize();
    for (int i = 0; i < count; ++i)
        delete item.m_arrDe[i];
    item.m_arrDe.RemoveAll();
    return count > 0;
}

QuotaRowDrop DropQuotaRows(CLombDoc& doc, xm& item, const xm& carrier, int target,
                           const QuotaRowDrag* own) {
    RowBlock block;
    if (own && own->item == &item)
        block = RowBlock{own->first, own->last};
    return DropRows(item.m_arrDe, carrier.m_arrDe, target, own && own->item == &item ? &block : nullptr,
                    [&doc](const de& row) { return new de(doc.m_nNextDeId++, &row); });
}

de* MakeMaterialQuotaRow(int* pNextDeId, const zcjg& material) {
    auto* row = new de((*pNextDeId)++, material.m_strCode, material.m_strName);
    row->m_strUnit = material.m_strUnit;
    row->m_fInstallMaterialLoss = material.m_fLoss;
    row->m_fInstallMaterialCoef = 1.0f;
    row->m_fUnitWeight = material.m_fUnitWeight;
    if (material.m_nTransportCategory < 0) {
        row->m_nCategory = 3;
        row->m_strEquipmentName = material.m_strName;
        row->m_fEquipmentPrice = float(model::RoundWhole(material.m_fBudgetPrice));
    } else {
        row->m_nCategory = 2;
        row->m_fInstallMaterialPrice = material.m_fBudgetPrice;
    }
    return row;
}
