#include "app/views/FeeItemRules.h"

#include "app/common/FormulaCheck.h"
#include "app/model/FeeItems.h"
#include "app/model/FeeTable.h"
#include "app/model/SystemData.h"
#include "app/views/CellText.h"

#include "platform/base/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

struct FeeItemText {
    const char* field;
    CString qf::*member;
};

constexpr FeeItemText kFeeItemTexts[] = {
    {"编码", &qf::m_strCode},     {"序号", &qf::m_strSeq},         {"取费名称", &qf::m_strName},
    {"公式", &qf::m_strFormula},  {"说明", &qf::m_strExplanation}, {"备注", &qf::m_strRemark},
};

struct FeeItemRate {
    const char* field;
    float qf::*member;
};

// "费率" is the rate the fee calculation pane shows, the installation rate.
constexpr FeeItemRate kFeeItemRates[] = {
    {"安装费率", &qf::m_fInstallRate},
    {"土石费率", &qf::m_fEarthworkRate},
    {"费率", &qf::m_fInstallRate},
};

constexpr const char* kClassMarks = "归类标记";

// The most characters of a typed text or a name that a message quotes.
constexpr size_t kQuotedChars = 30;

template <class Table>
auto FindFeeItemField(const Table& table, const CString& field) -> decltype(&table[0]) {
    for (const auto& entry : table)
        if (field == entry.field)
            return &entry;
    return nullptr;
}

bool IsFeeItemRow(const qfb& table, int index) {
    return index >= 0 && index < table.m_arrQf.GetSize();
}

// A typed rate or percentage, kept to three places. Text that is no number, and a number past
// what the field holds, are refused with the message naming the field.
bool ReadFeeRate(const CString& named, const CString& text, float& rate, CString* refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::number, named, text, typed, refusal))
        return false;
    const float rounded = RoundedToFormat("%.3f", typed);
    if (!FitsFloatField(rounded)) {
        if (refusal)
            *refusal = FigureBeyondRangeText(named);
        return false;
    }
    rate = rounded;
    return true;
}

// "编码“…”已是第 n 行“…”的编码": item `holder` of the table holds the code.
CString FeeCodeHeldText(const qfb& table, int holder, const CString& code) {
    CString held = code;
    held.Trim();
    const qf& item = *table.m_arrQf[holder];
    CString name;
    if (!item.m_strName.IsEmpty())
        name = "“" + CString(AbridgedUtf8(item.m_strName.view(), kQuotedChars)) + "”";
    CString text;
    text.Format("编码“%s”已是第 %d 行%s的编码", AbridgedUtf8(held.view(), kQuotedChars).c_str(),
                holder + 1, name.c_str());
    return text;
}

// Why a code was not taken: item `holder` of the table holds it.
CString FeeCodeTakenText(const qfb& table, int holder, const CString& code) {
    return FeeCodeHeldText(table, holder, code) +
           "，同一取费表中各项的编码不能相同，所输入的编码未被采用。";
}

// The most added items whose emptied code a message names one by one.
constexpr size_t kListedEmptiedCodes = 5;

} // namespace

bool FeeItemCellText(const qf& item, int index, const CString& field, CString& text) {
    if (field == "#") {
        text.Format("%d", index + 1);
        return true;
    }
    if (const FeeItemText* entry = FindFeeItemField(kFeeItemTexts, field)) {
        text = item.*entry->member;
        return true;
    }
    if (const FeeItemRate* entry = FindFeeItemField(kFeeItemRates, field)) {
        text = NumberCellText("%.3f", item.*entry->member);
        return true;
    }
    if (field == "基数") {
        text = item.HasBase() ? WholeCellText(item.m_nBase) : CString();
        return true;
    }
    if (field == "金额") {
        text = WholeCellText(item.m_nAmount);
        return true;
    }
    if (field == kClassMarks) {
        text.Empty();
        if (item.m_nClassMark >= 0)
            LookupNameOfCode(kClassMarks, item.m_nClassMark, text);
        return true;
    }
    return false;
}

const int* FeeItemCheckFlag(const qf& item, const CString& field) {
    if (field == "合计项")
        return &item.m_bTotal;
    if (field == "年价差项")
        return &item.m_bAnnualPriceDiff;
    return nullptr;
}

bool StoreFeeItemText(qfb& table, int index, const CString& field, const CString& text,
                      CString* refusal, const CString& caption) {
    if (!IsFeeItemRow(table, index))
        return false;
    qf& item = *table.m_arrQf[index];
    if (field == "公式") {
        // A formula the calculation cannot read would leave its item, and every item that uses its
        // code, without a figure.
        const FormulaProblem problem = CheckFormula(FormulaKind::fee, text, &table, index);
        if (!problem.valid) {
            if (refusal)
                *refusal = FormulaProblemText(problem);
            return false;
        }
    }
    if (field == "编码") {
        // Every item's amount is read under its code: a code two items held would leave one of
        // the amounts out of every formula that reads it.
        if (const int holder = FeeCodeHolder(table, text, index); holder >= 0) {
            if (refusal)
                *refusal = FeeCodeTakenText(table, holder, text);
            return false;
        }
    }
    if (const FeeItemText* entry = FindFeeItemField(kFeeItemTexts, field)) {
        if (item.*entry->member == text)
            return false;
        item.*entry->member = text;
        return true;
    }
    if (field == "安装费率" || field == "土石费率") {
        const FeeItemRate* entry = FindFeeItemField(kFeeItemRates, field);
        float rate = 0;
        if (!ReadFeeRate(caption.IsEmpty() ? field : caption, text, rate, refusal))
            return false;
        if (item.*entry->member == rate)
            return false;
        item.*entry->member = rate;
        return true;
    }
    if (field == kClassMarks) {
        int code = item.m_nClassMark;
        if (item.m_bTotal)
            code = 1;
        else
            LookupCodeOfName(kClassMarks, text, code);
        if (code == item.m_nClassMark)
            return false;
        item.m_nClassMark = code;
        return true;
    }
    return false;
}

bool ClickFeeItemCheck(qfb& table, int index, const CString& field) {
    if (!IsFeeItemRow(table, index))
        return false;
    if (field == "合计项")
        return ToggleTotalFeeItem(table, index);
    if (field == "年价差项") {
        int& flag = table.m_arrQf[index]->m_bAnnualPriceDiff;
        flag = flag ? 0 : 1;
        return true;
    }
    return false;
}

// The line is stored into the table itself, which gets back what it held when a cell is refused:
// the item, and every item when the line moves the total mark, the one edit that changes other
// items. Keeping aside only what the line may change keeps a paste of many lines linear.
PastedLineEdit StorePastedFeeItem(qfb& table, int index, const std::vector<PastedCell>& cells) {
    if (!IsFeeItemRow(table, index))
        return PastedLineEdit{};
    const bool movesTotal = std::any_of(cells.begin(), cells.end(), [](const PastedCell& cell) {
        return cell.toggle && cell.field == "合计项";
    });
    const int first = movesTotal ? 0 : index;
    const int last = movesTotal ? table.m_arrQf.GetSize() - 1 : index;
    std::vector<qf> kept;
    for (int i = first; i <= last; ++i)
        kept.emplace_back(*table.m_arrQf[i]);
    const PastedLineEdit edit = StorePastedCells(cells, [&](const PastedCell& cell) {
        if (cell.readOnly)
            return PastedLineEdit{};
        if (cell.toggle)
            return CellStored(ClickFeeItemCheck(table, index, cell.field));
        CString refusal;
        const bool changed =
            StoreFeeItemText(table, index, cell.field, cell.text, &refusal, cell.caption);
        return CellStored(changed, refusal);
    });
    if (!edit.refusal.IsEmpty())
        for (int i = first; i <= last; ++i)
            table.m_arrQf[i]->CopyFrom(kept[size_t(i - first)]);
    return edit;
}

float* FeeTablePercentage(qfb& table, FeeTableField field) {
    switch (field) {
    case FeeTableField::labourAdjust:
        return &table.m_fLabourAdjustRate;
    case FeeTableField::materialAdjust:
        return &table.m_fMaterialAdjustRate;
    case FeeTableField::machineAdjust:
        return &table.m_fMachineAdjustRate;
    case FeeTableField::regionalLabour:
        return &table.m_fRegionalLabourRate;
    default:
        return nullptr;
    }
}

CString FeeTableFieldLabel(FeeTableField field) {
    switch (field) {
    case FeeTableField::name:
        return "取费名称";
    case FeeTableField::note:
        return "备注";
    case FeeTableField::labourAdjust:
        return "人工";
    case FeeTableField::materialAdjust:
        return "材料";
    case FeeTableField::machineAdjust:
        return "机械";
    case FeeTableField::regionalLabour:
        return "地区人工调整";
    }
    return CString();
}

CString FeeTableFieldText(const qfb& table, FeeTableField field) {
    if (field == FeeTableField::name)
        return table.m_strName;
    if (field == FeeTableField::note)
        return table.m_strRemark;
    return FormattedNumber("%.3f", *FeeTablePercentage(const_cast<qfb&>(table), field));
}

bool StoreFeeTableField(qfb& table, FeeTableField field, const CString& text, CString* refusal) {
    CString* stored = field == FeeTableField::name   ? &table.m_strName
                      : field == FeeTableField::note ? &table.m_strRemark
                                                     : nullptr;
    if (stored) {
        if (*stored == text)
            return false;
        *stored = text;
        return true;
    }
    float* percentage = FeeTablePercentage(table, field);
    float value = 0;
    if (!ReadFeeRate(FeeTableFieldLabel(field), text, value, refusal) || *percentage == value)
        return false;
    *percentage = value;
    return true;
}

CString EmptiedFeeCodesText(const qfb& table, const EmptiedFeeCodes& emptied) {
    if (emptied.empty())
        return CString();
    if (emptied.size() == 1) {
        const EmptiedFeeCode& only = emptied.front();
        CString text = FeeCodeHeldText(table, only.holder, only.code);
        text.AppendFormat("，同一取费表中各项的编码不能相同，新加入的第 %d 行的编码已留空，"
                          "请为它输入新的编码。",
                          only.row + 1);
        return text;
    }
    CString text;
    text.Format("同一取费表中各项的编码不能相同，新加入的 %zu 行的编码已是其它行的编码，已留空，"
                "请为它们输入新的编码：",
                emptied.size());
    for (size_t i = 0; i < emptied.size() && i < kListedEmptiedCodes; ++i)
        text.AppendFormat("\n第 %d 行：%s", emptied[i].row + 1,
                          FeeCodeHeldText(table, emptied[i].holder, emptied[i].code).c_str());
    if (emptied.size() > kListedEmptiedCodes)
        text.AppendFormat("\n另有 %zu 行。", emptied.size() - kListedEmptiedCodes);
    return text;
}
