#include "app/model/FeeItems.h"

#include "app/model/FeeTable.h"

qf* InsertNewFeeItem(qfb& table, int index) {
    return InsertRowAt(table.m_arrQf, index, new qf);
}

qf* CopyFeeItem(qfb& table, int index) {
    if (!IsRowOf(table.m_arrQf, index))
        return nullptr;
    return InsertRowAt(table.m_arrQf, index + 1, new qf(*table.m_arrQf[index]));
}

bool DeleteFeeItem(qfb& table, int index) {
    return DestroyRow(table.m_arrQf, index);
}

bool DeleteAllFeeItems(qfb& table) {
    return DestroyAllRows(table.m_arrQf);
}

bool MoveFeeItem(qfb& table, int from, int to) {
    return MoveRowTo(table.m_arrQf, from, to);
}

std::unique_ptr<qfb> FeeItemsCarrier(const qfb& table, int first, int last) {
    auto carrier = std::make_unique<qfb>();
    if (!CopyRowBlock(table.m_arrQf, first, last, carrier->m_arrQf))
        return nullptr;
    return carrier;
}

RowDrop DropFeeItems(qfb& table, const qfb& carrier, int target, const RowBlockDrag* own) {
    return DropRows(table.m_arrQf, &table, carrier.m_arrQf.GetSize(), target, own,
                    [&carrier](int i) { return new qf(*carrier.m_arrQf[i]); });
}

bool ToggleTotalFeeItem(qfb& table, int index) {
    if (!IsRowOf(table.m_arrQf, index))
        return false;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i)
        if (i != index)
            table.m_arrQf[i]->m_bTotal = 0;
    qf& item = *table.m_arrQf[index];
    item.m_bTotal = item.m_bTotal ? 0 : 1;
    item.m_nClassMark = 1;
    return true;
}

int FeeCodeHolder(const qfb& table, const CString& code, int except) {
    CString wanted = code;
    wanted.Trim();
    if (wanted.IsEmpty())
        return -1;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i) {
        if (i == except)
            continue;
        CString held = table.m_arrQf[i]->m_strCode;
        held.Trim();
        if (held.CompareNoCase(wanted.c_str()) == 0)
            return i;
    }
    return -1;
}
