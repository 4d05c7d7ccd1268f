// Every edit works on the item's typed array in place; new rows take the document's next id.
#include "app/model/QuotaRows.h"

#include "app/model/LombDoc.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/MoneyMath.h"
#include "app/model/ProjectLists.h"

// Adds, copies, deletes and drops quota rows by passing an item's row array to the shared row
// helpers, and builds rows from library materials. Each row created here takes the counter's
// current value as its id and advances the counter.
de* InsertNewQuotaRow(CLombDoc& doc, xm& item, int index) {
    return InsertRowAt(item.m_arrDe, index, new de(doc.m_nNextDeId++, "预:?", "名称:?"));
}

de* CopyQuotaRow(CLombDoc& doc, xm& item, int index) {
    // Checked before the allocation, so a bad index neither uses up an id nor leaves a row without
    // an owner.
    if (!IsRowOf(item.m_arrDe, index))
        return nullptr;
    auto* copy = new de(doc.m_nNextDeId++, item.m_arrDe[index]);
    copy->m_strName += "(复制)";
    // For the last row, index + 1 equals the array's size, so the copy is appended.
    item.m_arrDe.InsertAt(index + 1, copy);
    return copy;
}

bool DeleteQuotaRow(xm& item, int index) {
    return DestroyRow(item.m_arrDe, index);
}

bool DeleteAllQuotaRows(xm& item) {
    return DestroyAllRows(item.m_arrDe);
}

QuotaRowDrop DropQuotaRows(CLombDoc& doc, xm& item, const xm& carrier, int target,
                           const QuotaRowDrag* own, ArrivingWork* arriving) {
    return DropRows(item.m_arrDe, &item, carrier.m_arrDe.GetSize(), target, own, [&](int i) {
        auto* copy = new de(doc.m_nNextDeId++, carrier.m_arrDe[i]);
        // Runs before the copy is handed back to DropRows, so `arriving` sees a row that is not
        // yet in the item's array.
        if (arriving)
            arriving->Take(*copy, item);
        return copy;
    });
}

de* MakeMaterialQuotaRow(int* pNextDeId, const zcjg& material) {
    auto* row = new de((*pNextDeId)++, material.m_strCode, material.m_strName);
    row->m_strUnit = material.m_strUnit;
    row->m_fInstallMaterialLoss = material.m_fLoss;
    row->m_fInstallMaterialCoef = 1.0f;
    row->m_fUnitWeight = material.m_fUnitWeight;
    // Zero counts as installation material; only negative categories become equipment.
    if (material.m_nTransportCategory < 0) {
        row->m_nCategory = 3;
        row->m_strEquipmentName = material.m_strName;
        row->m_fEquipmentPrice = float(model::RoundWhole(material.m_fBudgetPrice));
    } else {
        row->m_nCategory = 2;
        row->m_fInstallMaterialPrice = material.m_fBudgetPrice;
    }
    // The row is in no array yet, so the caller must take ownership of it.
    return row;
}
