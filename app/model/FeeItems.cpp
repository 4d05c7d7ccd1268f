#include "app/model/FeeItems.h"

#include "app/model/FeeTable.h"

#include <algorithm>

namespace {

bool IsFeeItem(const qfb& table, int index) {
    return index >= 0 && index < table.m_arrQf.GetSize();
}

} // namespace

qf* InsertNewFeeItem(qfb& table, int index) {
    auto* item = new qf;
    if (IsFeeItem(table, index))
        table.m_arrQf.InsertAt(index, item);
    else
        table.m_arrQf.Add(item);
    return item;
}

qf* CopyFeeItem(qfb& table, int index) {
    if (!IsFeeItem(table, index))
        return nullptr;
    auto* copy = new qf(*table.m_arrQf[index]);
    table.m_arrQf.InsertAt(index + 1, copy);
    return copy;
}

bool DeleteFeeItem(qfb& table, int index) {
    if (!IsFeeItem(table, index))
        return false;
    delete table.m_arrQf[index];
    table.m_arrQf.RemoveAt(index);
    return true;
}

bool DeleteAllFeeItems(qfb& table) {
    const int count = table.m_arrQf.GetSize();
    for (int i = count - 1; i >= 0; --i)
        delete table.m_arrQf[i];
    table.m_arrQf.RemoveAll();
    return count > 0;
}

bool MoveFeeItem(qfb& table, int from, int to) {
    const int count = table.m_arrQf.GetSize();
    to = std::clamp(to, 0, count - 1);
    if (!IsFeeItem(table, from) || from == to)
        return false;
    qf* item = table.m_arrQf[from];
    table.m_arrQf.RemoveAt(from);
    table.m_arrQf.InsertAt(to, item);
    return true;
}

RowDrop DropFeeItems(qfb& table, const qfb& carrier, int target, const RowBlock* own) {
    return DropRows(table.m_arrQf, carrier.m_arrQf, target, own,
                    [](const qf& item) { return new qf(item); });
}

bool ToggleTotalFeeItem(qfb& table, int index) {
    if (!IsFeeItem(table, index))
        return false;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i)
        if (i != index)
            table.m_arrQf[i]->m_bTotal = 0;
    qf& item = *table.m_arrQf[index];
    item.m_bTotal = item.m_bTotal ? 0 : 1;
    item.m_nClassMark = 1;
    return true;
}
