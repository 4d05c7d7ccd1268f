// Each fault kind is described by one function into a title, a place and a reason, quoted and
// cut to a length the message box shows; a list of faults names the first few in full and counts
// the rest.
#include "app/model/CostFaults.h"

#include "app/model/ProjectStructure.h"

#include "platform/base/CString.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/Utf8.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The money totals with the captions the views show them under (the summary grid's columns,
// the project item's money block; the summary formulas' names where no view shows one): the
// total and its columns first, which a roll-up or a formula carries past the range, then the
// figures summed from quota rows and tables.
struct MoneyTotal {
    // A pointer to member lets one table walk the same figure in whichever CostTotals record is
    // being checked.
    int CostTotals::*field;
    const char* caption;
};
// The order matters: TotalBeyondRange returns the caption of the first entry that is out of range,
// so a sum placed before its parts is the one the user reads about. The number of entries, 32
// here, must stay a multiple of four for the lane loop there.
constexpr MoneyTotal kMoneyTotals[] = {
    {&CostTotals::m_nTotal, "费用合计"},
    {&CostTotals::m_nBuilding, "建筑工程费"},
    {&CostTotals::m_nEquipmentColumn, "设备购置费"},
    {&CostTotals::m_nInstall, "安装工程费"},
    {&CostTotals::m_nOther, "其它费用"},
    {&CostTotals::m_nElectrical, "电气"},
    {&CostTotals::m_nLine, "线路"},
    {&CostTotals::m_nInstallMaterial, "装材"},
    {&CostTotals::m_nPriceDifference, "材差"},
    {&CostTotals::m_nOwnerSupplied, "甲供"},
    {&CostTotals::m_nEquipment, "设备费"},
    {&CostTotals::m_nEquipmentFreight, "设备运杂费"},
    {&CostTotals::m_nMainEquipment, "主设备"},
    {&CostTotals::m_nOtherEquipment, "其它设备"},
    {&CostTotals::m_nImportedEquipment, "进口设备"},
    {&CostTotals::m_nNewEquipment, "新型设备"},
    {&CostTotals::m_nMainEquipmentFreight, "主设备运杂费"},
    {&CostTotals::m_nOtherEquipmentFreight, "其它设备运杂费"},
    {&CostTotals::m_nImportedEquipmentFreight, "进口设备运杂费"},
    {&CostTotals::m_nNewEquipmentFreight, "新型设备运杂费"},
    {&CostTotals::m_nCommissioning, "调试费"},
    {&CostTotals::m_nQuotaLabour, "定额合计人工费"},
    {&CostTotals::m_nQuotaMaterial, "定额合计材料费"},
    {&CostTotals::m_nQuotaMachine, "定额合计机械费"},
    {&CostTotals::m_nTerrainLabour, "地形调整人工费"},
    {&CostTotals::m_nTerrainMaterial, "地形调整材料费"},
    {&CostTotals::m_nTerrainMachine, "地形调整机械费"},
    {&CostTotals::m_nPreFeeLabour, "取费调整人工费"},
    {&CostTotals::m_nPreFeeMaterial, "取费调整材料费"},
    {&CostTotals::m_nPreFeeMachine, "取费调整机械费"},
    {&CostTotals::m_nRegionalLabour, "地区人工调整"},
    {&CostTotals::m_nAnnualPriceDifference, "年价差"},
};
// Every money total is in the table, and they come first: the two work-day totals are the rest.
static_assert(sizeof(CostTotals) == std::size(kMoneyTotals) * sizeof(int) + 2 * sizeof(float));
// TotalBeyondRange reads the money totals as one block from the start of the record. This pins the
// first work-day float right behind that block, so a float put among the ints stops the build
// instead of being compared as money.
static_assert(offsetof(CostTotals, m_fLabourDays) == std::size(kMoneyTotals) * sizeof(int));

// Taken by value, so the trimming is done on a copy and the caller's string keeps its spaces.
CString Trimmed(CString name) {
    name.Trim();
    return name;
}

// An item leaves the switch and shares the final return, which also gives a value outside the
// enumerators a usable word.
const char* RecordKindName(CostRecordKind kind) {
    switch (kind) {
    case CostRecordKind::kSubProject:
        return "子项目";
    case CostRecordKind::kMaterialTable:
        return "装材表";
    case CostRecordKind::kItem:
        break;
    }
    return "项目";
}

// The most characters a message quotes of a name, a formula and a reason: estimates may hold
// texts of any length, and a message stays readable.
constexpr size_t kNameChars = 30;
constexpr size_t kFormulaChars = 60;
constexpr size_t kReasonChars = 160;
// The most rows of a shared code a message lists.
constexpr size_t kListedRows = 4;

// The quotation marks are added after the cut, so a shortened text still has its closing mark and
// the marks use up none of the limit.
std::string Quoted(const CString& text, size_t characters = kNameChars) {
    return "“" + AbridgedUtf8(text.view(), characters) + "”";
}

// The project item a fee formula was computed for, and how many more.
std::string ForProjectItems(const CString& first, int others) {
    std::string text = "用于项目" + Quoted(first);
    if (others > 0)
        text += crt::Format("（及另外 %d 个项目）", others);
    return text;
}

// Rows 3 and 7 give "3、7 "; six rows 1 to 6 give "1、2、3、4 等 6 ", where the last number is the full
// count. The trailing space sets the digits off from the word that the callers' formats put
// straight after the list.
std::string RowList(const std::vector<int>& rows) {
    std::string text;
    for (size_t i = 0; i < rows.size() && i < kListedRows; ++i)
        text += (i ? "、" : "") + std::to_string(rows[i]);
    if (rows.size() > kListedRows)
        text += crt::Format(" 等 %zu ", rows.size());
    else
        text += " ";
    return text;
}

// "项目“…”（子项目“…”／“…”）": a project item and where it stands.
std::string ItemWithPlace(const MissingTableLink& link) {
    // The first place opens the bracket and later ones are joined with a slash, so the closing
    // bracket is added only when there was at least one place. An item without a place is just its
    // quoted name.
    std::string text = "项目" + Quoted(link.item);
    for (size_t i = 0; i < link.place.size(); ++i)
        text += (i ? "／" : "（子项目") + Quoted(link.place[i]);
    if (!link.place.empty())
        text += "）";
    return text;
}

const char* LinkName(MissingTableLink::Kind kind) {
    switch (kind) {
    case MissingTableLink::Kind::materialTable:
        return "装材表";
    case MissingTableLink::Kind::terrainRow:
        return "地形调整";
    case MissingTableLink::Kind::feeTable:
        break;
    }
    return "取费方案";
}

// The fault in one sentence, without its end; and what the user should mend.
struct FaultText {
    // Has no full stop, because the single message and the numbered list each add their own
    // punctuation.
    std::string what;
    const char* mend;
};

// A fee formula's fault (UnreadableFeeFormula, FailingFeeFormula), `flaw` told after the formula.
template <class FeeFormula> std::string DescribeFee(const FeeFormula& formula, const char* flaw) {
    // The formula types need no common base: matching member names are enough. With an empty flaw
    // the text runs straight from the formula to the project item. The temporary strings behind
    // the c_str() calls live until the whole expression ends, so the pointers hold during
    // formatting.
    return crt::Format("取费表%s中%s的计算公式%s%s%s时无法计算：%s", Quoted(formula.table).c_str(),
                       Quoted(formula.item).c_str(), Quoted(formula.formula, kFormulaChars).c_str(),
                       flaw,
                       ForProjectItems(formula.projectItem, formula.otherProjectItems).c_str(),
                       AbridgedUtf8(formula.reason.view(), kReasonChars).c_str());
}

FaultText DescribeLink(const MissingTableLink& link) {
    const std::string item = ItemWithPlace(link);
    switch (link.kind) {
    case MissingTableLink::Kind::feeTable:
        return {crt::Format("%s所用的取费方案（编号 %d）在本预算中不存在，这次计算没有为它取费",
                            item.c_str(), link.id),
                "项目的取费方案"};
    case MissingTableLink::Kind::materialTable:
        return {crt::Format("%s所用的装材表（编号 %d）在本预算中不存在，这次计算没有计入它的装材",
                            item.c_str(), link.id),
                "项目的装材表"};
    case MissingTableLink::Kind::terrainRow:
        break;
    }
    // A terrain fault is told by its quota rows and the size of the table instead of an id. The
    // row count also picks the pronoun, singular for exactly one row and plural otherwise.
    return {crt::Format("%s第 %s条定额的地形调整类型超出了地形系数表（只有 %d 行），这次计算"
                        "没有为%s作地形调整",
                        item.c_str(), RowList(link.rows).c_str(), link.terrainRows,
                        link.rows.size() == 1 ? "它" : "这些定额"),
            "定额的地形调整类型"};
}

// Tries the alternatives one after another and takes the last with std::get, which throws when the
// variant holds something else. A new kind of fault therefore needs its own branch above that
// line, here and in PlaceOfFault.
FaultText Describe(const CostFault& fault) {
    if (const auto* figure = std::get_if<CostFigureBeyondRange>(&fault))
        return {crt::Format("%s%s的%s超出了可以保存的范围（绝对值须小于 2147483647）",
                            RecordKindName(figure->kind), Quoted(figure->record).c_str(),
                            Quoted(figure->caption).c_str()),
                "预算"};
    if (const auto* formula = std::get_if<UnreadableFeeFormula>(&fault))
        return {DescribeFee(*formula, "有误，"), "取费表"};
    if (const auto* formula = std::get_if<FailingFeeFormula>(&fault))
        return {DescribeFee(*formula, ""), "取费表或项目"};
    if (const auto* code = std::get_if<DuplicateFeeCode>(&fault)) {
        const std::string quoted = Quoted(code->code);
        return {crt::Format("取费表%s第 %s行的编码都是%s，用到%s的计算公式只能取其中一行的金额",
                            Quoted(code->table).c_str(), RowList(code->rows).c_str(),
                            quoted.c_str(), quoted.c_str()),
                "取费表"};
    }
    if (const auto* link = std::get_if<MissingTableLink>(&fault))
        return DescribeLink(*link);
    const auto& formula = std::get<FailingSummaryFormula>(fault);
    return {crt::Format("%s%s的计算公式%s无法计算：%s", RecordKindName(formula.kind),
                        Quoted(formula.record).c_str(),
                        Quoted(formula.formula, kFormulaChars).c_str(),
                        AbridgedUtf8(formula.reason.view(), kReasonChars).c_str()),
            "公式"};
}

// Where a fault is, in a few words.
std::string PlaceOfFault(const CostFault& fault) {
    if (const auto* figure = std::get_if<CostFigureBeyondRange>(&fault))
        return RecordKindName(figure->kind) + Quoted(figure->record) + "的" +
               Quoted(figure->caption);
    // One generic lambda serves both fee formula types, since it uses nothing but the table and
    // item members they share.
    const auto feePlace = [](const auto& formula) {
        return "取费表" + Quoted(formula.table) + "中的" + Quoted(formula.item);
    };
    if (const auto* formula = std::get_if<UnreadableFeeFormula>(&fault))
        return feePlace(*formula);
    if (const auto* formula = std::get_if<FailingFeeFormula>(&fault))
        return feePlace(*formula);
    if (const auto* code = std::get_if<DuplicateFeeCode>(&fault))
        return "取费表" + Quoted(code->table) + "的编码" + Quoted(code->code);
    if (const auto* link = std::get_if<MissingTableLink>(&fault))
        return "项目" + Quoted(link->item) + "的" + LinkName(link->kind);
    const auto& formula = std::get<FailingSummaryFormula>(fault);
    return RecordKindName(formula.kind) + Quoted(formula.record);
}

constexpr const char* kTotalsWrong = "按这次计算打印出的合计将是错误的。";

} // namespace

CString CostRangeMessage(const CostFigureBeyondRange& figure) {
    return CostFaultMessage(CostFault(figure));
}

CString CostFaultMessage(const CostFault& fault) {
    // Held in a local so that the string behind c_str() outlives the formatting call.
    const FaultText text = Describe(fault);
    return CString(
        crt::Format("%s。%s请修改%s后重新计算。", text.what.c_str(), kTotalsWrong, text.mend));
}

CString CostFaultMessage(const CostFaults& faults) {
    // A single fault gets the fuller message, which also says what to mend. A count of zero would
    // go on to the list and announce 0 faults, so callers should have at least one.
    if (faults.Count() == 1)
        return CostFaultMessage(faults.First());
    std::string text = crt::Format("这次计算中有 %zu 处错误，按这次计算打印出的合计将是错误的：\n",
                                   faults.Count());
    const std::vector<CostFault>& kept = faults.Kept();
    for (size_t i = 0; i < kept.size() && i < CostFaults::kInFull; ++i)
        text += crt::Format("%zu. %s。\n", i + 1, Describe(kept[i]).what.c_str());
    // Kept faults past the first kInFull are named by place alone. The number given comes from
    // Count(), which may exceed what was kept; in that case the places end in "等" to show that the
    // naming is incomplete.
    if (faults.Count() > CostFaults::kInFull) {
        text += crt::Format("另有 %zu 处：", faults.Count() - CostFaults::kInFull);
        for (size_t i = CostFaults::kInFull; i < kept.size(); ++i)
            text += (i > CostFaults::kInFull ? "、" : "") + PlaceOfFault(kept[i]);
        text += faults.Count() > kept.size() ? "等。\n" : "。\n";
    }
    text += "请逐一修改后重新计算。";
    return CString(std::move(text));
}

// Returns null when every total is held, otherwise the caption of one that is not. The captions
// are string literals, so the caller has nothing to free.
const char* TotalBeyondRange(const CostTotals& totals) {
    // The money totals are the first ints of the record: they are looked at four at a time,
    // without a branch per total, since nearly always all are held. A value is at a limit when it
    // is INT_MAX with its bits flipped for a negative value.
    using Lanes = int __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(int);
    static_assert(std::size(kMoneyTotals) % kLanes == 0);
    Lanes atLimit = {};
    for (size_t i = 0; i < std::size(kMoneyTotals); i += kLanes) {
        Lanes values;
        // Copying the bytes avoids both the alignment and the aliasing demands of reading the ints
        // through a vector pointer.
        std::memcpy(&values, reinterpret_cast<const char*>(&totals) + i * sizeof(int), sizeof values);
        // The shift gives 0 for a non-negative value and -1 for a negative one. INT_MAX thus stays
        // as it is, INT_MIN flips to INT_MAX and matches too, while -5 becomes 4 and does not. A
        // matching lane turns to all ones, and the OR keeps it set through the later rounds.
        atLimit |= (values ^ (values >> 31)) == INT_MAX;
    }
    // Names each of the four lanes, so a change of the vector's width has to be followed here.
    const bool held = !(atLimit[0] | atLimit[1] | atLimit[2] | atLimit[3]) &&
                      std::isfinite(totals.m_fLabourDays) &&
                      std::isfinite(totals.m_fCommissioningDays);
    if (held)
        return nullptr;
    // The slow pass runs only once something is known to be wrong, to find which caption to
    // return. It relies on HeldAsMoney refusing the values the lane test caught; if it accepted
    // them, control would drop to the work-day captions below.
    for (const MoneyTotal& total : kMoneyTotals)
        if (!HeldAsMoney(totals.*total.field))
            return total.caption;
    return std::isfinite(totals.m_fLabourDays) ? "调试工日" : "综合工日";
}

// The first figure noted is the one reported. While the flag is set, later ones are dropped,
// including totals that went out of range merely by summing the first.
void CostFaultWatch::Note(CostRecordKind kind, const CString& record, const CString& caption) {
    if (!m_bListening || m_bFigureNoted)
        return;
    m_bFigureNoted = true;
    bool added = false;
    Add("figure", CostFigureBeyondRange{kind, Trimmed(record), caption}, added);
}

void CostFaultWatch::NoteTotals(CostRecordKind kind, const CString& record,
                                const CostTotals& totals) {
    // Repeats the test in Note so that the totals are not scanned when the result would be thrown
    // away.
    if (!m_bListening || m_bFigureNoted)
        return;
    if (const char* caption = TotalBeyondRange(totals))
        Note(kind, record, caption);
}

// Stores a fault under its key unless the key was seen before, and returns the kept entry, new or
// old, or null if that fault was not kept. The pointer is good until the next fault is pushed, as
// the vector may then move its elements.
CostFault* CostFaultWatch::Add(const std::string& key, CostFault&& fault, bool& added) {
    // The key starts with npos, meaning seen but not kept. A fault that arrives when the list is
    // full keeps that mark, so its repeats are recognised and not counted again.
    const auto [found, isNew] = m_noted.try_emplace(key, std::string::npos);
    added = isNew;
    if (!isNew)
        return found->second == std::string::npos ? nullptr : &m_faults.m_kept[found->second];
    if (m_faults.m_kept.size() == CostFaults::kInFull + CostFaults::kByPlace) {
        ++m_faults.m_uncounted;
        return nullptr;
    }
    // The size before the push is the index the fault is about to get: 0 for the first, 1 for the
    // second.
    found->second = m_faults.m_kept.size();
    m_faults.m_kept.push_back(std::move(fault));
    return &m_faults.m_kept.back();
}

// A fee formula is one fault however many project items it fails for.
void CostFaultWatch::NoteFee(CostFault&& fault, const CString& table, const CString& item,
                             const CString& formula) {
    // The newlines keep the parts apart, so table "A" with item "BC" differs from "AB" with "C".
    // Unreadable and failing formulas share the prefix, hence the same formula is kept once, in
    // the form noted first.
    const std::string key = "fee\n" + table.str() + "\n" + item.str() + "\n" + formula.str();
    bool added = false;
    CostFault* noted = Add(key, std::move(fault), added);
    // The first noting already carries its own project item, so just the repeats raise the count.
    // Starting from 0, three notings leave 2, which the message shows as 2 further items.
    if (added || !noted)
        return;
    std::visit(
        [](auto& known) {
            // The visitor is compiled for every kind of fault; the check makes it do nothing for
            // those without this counter.
            if constexpr (requires { known.otherProjectItems; })
                ++known.otherProjectItems;
        },
        *noted);
}

void CostFaultWatch::NoteUnreadable(UnreadableFeeFormula unreadable) {
    if (!m_bListening)
        return;
    unreadable.table = Trimmed(unreadable.table);
    unreadable.item = Trimmed(unreadable.item);
    unreadable.projectItem = Trimmed(unreadable.projectItem);
    // NoteFee takes the names by reference while the fault itself is moved away, so they are
    // copied first; otherwise the key could be built from emptied strings.
    const CString table = unreadable.table, item = unreadable.item, formula = unreadable.formula;
    NoteFee(std::move(unreadable), table, item, formula);
}

void CostFaultWatch::NoteFailing(FailingFeeFormula failing) {
    if (!m_bListening)
        return;
    failing.table = Trimmed(failing.table);
    failing.item = Trimmed(failing.item);
    failing.projectItem = Trimmed(failing.projectItem);
    const CString table = failing.table, item = failing.item, formula = failing.formula;
    NoteFee(std::move(failing), table, item, formula);
}

void CostFaultWatch::NoteFailing(FailingSummaryFormula failing) {
    if (!m_bListening)
        return;
    failing.record = Trimmed(failing.record);
    // The kind is part of the key, so a subproject and an item of the same name with the same
    // formula stay two faults.
    const std::string key = crt::Format("summary%d\n", int(failing.kind)) + failing.record.str() +
                            "\n" + failing.formula.str();
    bool added = false;
    Add(key, std::move(failing), added);
}

void CostFaultWatch::NoteDuplicateCode(DuplicateFeeCode duplicate) {
    if (!m_bListening)
        return;
    duplicate.table = Trimmed(duplicate.table);
    // Only a copy is upper-cased, for the key: "ab1" and "AB1" in one table count as one fault,
    // and the message still shows the code as it was first noted.
    CString code = duplicate.code;
    code.MakeUpper();
    const std::string key = "code\n" + duplicate.table.str() + "\n" + code.str();
    bool added = false;
    Add(key, std::move(duplicate), added);
}

void CostFaultWatch::NoteMissingLink(MissingTableLink link, const void* holder) {
    if (!m_bListening)
        return;
    link.item = Trimmed(link.item);
    for (CString& name : link.place)
        name = Trimmed(name);
    // The holder's address tells apart items that bear the same name. It serves purely as an
    // identity and is not dereferenced, but holders must keep distinct addresses for as long as
    // faults are gathered, or two of them would merge into one.
    const std::string key = crt::Format("link%d\n%p", int(link.kind), holder);
    bool added = false;
    Add(key, std::move(link), added);
}
