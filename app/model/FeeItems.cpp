// Every edit works on the table's typed array in place; codes are compared trimmed and without
// regard to case, as the fee evaluator reads them.
#include "app/model/FeeItems.h"

#include "app/model/FeeTable.h"

#include <string_view>

namespace {

CString TrimmedCode(const qf& item) {
    CString code = item.m_strCode;
    code.Trim();
    return code;
}

// A code as items compare it: without the blanks CString::Trim takes off around it.
std::string_view FeeCodeOf(const CString& code) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::string_view text = code.view();
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Two codes are the same when they differ in the case of ASCII letters at most.
bool SameFeeCode(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// Items `first` to `first + count - 1` were just added: each whose code an item outside them, or
// one of them before it, holds takes the empty code.
void EmptyHeldCodes(qfb& table, int first, int count, EmptiedFeeCodes* emptied) {
    const int end = first + count;
    for (int row = first; row < end; ++row) {
        const CString code = TrimmedCode(*table.m_arrQf[row]);
        if (code.IsEmpty())
            continue;
        for (int i = 0; i < table.m_arrQf.GetSize(); ++i) {
            if (i >= row && i < end)
                continue;
            if (TrimmedCode(*table.m_arrQf[i]).CompareNoCase(code.c_str()) != 0)
                continue;
            table.m_arrQf[row]->m_strCode.Empty();
            if (emptied)
                emptied->push_back({row, code, i});
            break;
        }
    }
}

} // namespace

qf* InsertNewFeeItem(qfb& table, int index) {
    return InsertRowAt(table.m_arrQf, index, new qf);
}

qf* CopyFeeItem(qfb& table, int index, EmptiedFeeCodes* emptied) {
    if (!IsRowOf(table.m_arrQf, index))
        return nullptr;
    qf* copy = InsertRowAt(table.m_arrQf, index + 1, new qf(*table.m_arrQf[index]));
    EmptyHeldCodes(table, index + 1, 1, emptied);
    return copy;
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

RowDrop DropFeeItems(qfb& table, const qfb& carrier, int target, const RowBlockDrag* own,
                     EmptiedFeeCodes* emptied) {
    // A move of the table's own items adds none: they keep their codes.
    const bool moves = IsOwnRowBlock(table.m_arrQf, &table, own);
    const RowDrop drop = DropRows(table.m_arrQf, &table, carrier.m_arrQf.GetSize(), target, own,
                                  [&carrier](int i) { return new qf(*carrier.m_arrQf[i]); });
    if (!moves)
        EmptyHeldCodes(table, drop.first, drop.count, emptied);
    return drop;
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

// Compared in place, so that checking a code against a table of thousands of items, once for
// each of thousands of pasted lines, makes no copies.
int FeeCodeHolder(const qfb& table, const CString& code, int except) {
    const std::string_view wanted = FeeCodeOf(code);
    if (wanted.empty())
        return -1;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i)
        if (i != except && SameFeeCode(FeeCodeOf(table.m_arrQf[i]->m_strCode), wanted))
            return i;
    return -1;
}
