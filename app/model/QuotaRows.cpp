#include "app/model/QuotaRows.h"

#include "app/model/LombDoc.h"

namespace {

constexpr int kBelowLastRow = -2;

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
    const int count = item.m_arrDe.GetSize();
    if (target != kBelowLastRow && (target < 0 || target > count))
        return {};
    const int at = target == kBelowLastRow ? count : target;
    CTypedPtrArray<CObArray, de*> dropped;
    const bool move = own && own->item == &item && IsRow(item, own->first) &&
                      IsRow(item, own->last) && own->first <= own->last;
    if (move) {
        // On the block itself or right below it, the rows would land where they are.
        if (at >= own->first && at <= own->last + 1)
            return {};
        const int moved = own->last - own->first + 1;
        for (int i = own->first; i <= own->last; ++i)
            dropped.Add(item.m_arrDe[i]);
        item.m_arrDe.RemoveAt(own->first, moved);
        const int into = at > own->last ? at - moved : at;
        item.m_arrDe.InsertAt(into, &dropped);
        return {into, moved};
    }
    if (carrier.m_arrDe.GetSize() == 0)
        return {};
    for (int i = 0; i < carrier.m_arrDe.GetSize(); ++i)
        dropped.Add(new de(doc.m_nNextDeId++, carrier.m_arrDe[i]));
    item.m_arrDe.InsertAt(at, &dropped);
    return {at, int(dropped.GetSize())};
}
