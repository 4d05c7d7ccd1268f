/*
 * Maps each outline column, by its field name, to the record member it shows, and stores typed or
 * pasted text back under the same names. The store functions try the four shared text fields
 * first, then the columns only an item has. A pasted line goes through those same store functions,
 * but on a trial record that is copied back only when no cell was refused. OutlineRowFields
 * decides which members that copy covers, and the copying, the comparison and the undo closure
 * depend on it.
 */
#include "app/views/OutlineRules.h"

#include "app/common/FormulaCheck.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SystemData.h"

#include <string_view>
#include <tuple>
#include <utility>

namespace {

// Zero gives an empty text, so a total of 0 leaves its cell blank, while 1250 reads "1250".
CString WholeNumberText(int value) {
    CString text;
    if (value != 0)
        text.Format("%d", value);
    return text;
}

// The row index counts from 0, so row 0 reads "1".
CString RowNumberText(int row) {
    CString text;
    text.Format("%d", row + 1);
    return text;
}

// The text fields both kinds of record show and take: code, name, formula, note.
template <class Record>
auto OutlineTextField(Record& record, const CString& field) -> decltype(&record.m_strSeq) {
    // The return type follows the record: a const record yields a pointer to const, so the display
    // functions and the store functions can share this one mapping. Null means the column is not a
    // text field, and the caller goes on to its other columns.
    if (field == "序号")
        return &record.m_strSeq;
    if (field == "名称")
        return &record.m_strName;
    if (field == "公式")
        return &record.m_strFormula;
    if (field == "说明")
        return &record.m_strNote;
    return nullptr;
}

// A formula that the calculation could not compute would leave its record without a figure.
template <class Record>
bool StoreOutlineText(Record& record, const CString& field, const CString& text,
                      const CLombDoc& doc, OutlineCellEdit& edit) {
    // The return value tells whether the field is one of the text fields, not whether the text was
    // stored. A refused formula also returns true, with the reason in edit.refusal, so the caller
    // does not look for another column.
    CString* target = OutlineTextField(record, field);
    if (!target)
        return false;
    if (field == "公式") {
        // The check comes before the assignment, so a refused formula leaves the old one in the
        // record.
        const FormulaProblem problem = CheckSummaryFormula(text, &doc);
        if (!problem.valid) {
            edit.refusal = FormulaProblemText(problem);
            return true;
        }
    }
    *target = text;
    edit.stored = true;
    edit.retitle = field != "说明";
    return true;
}

// The choice whose entry is the text; else the first whose table has the name the text gives
// (an entry copied from another estimate, where the table stands at another place); null when
// none is.
const TableChoice* ChoiceOfText(const TableChoices& choices, const CString& text) {
    // The whole entry is compared before the name alone, so that when two tables share a name the
    // text still picks the entry it matches exactly.
    for (const TableChoice& choice : choices)
        if (choice.text == text)
            return &choice;
    const std::string_view name = ChoiceTextName(text);
    // Without this stop, a text that gives no name would match the first entry that has none
    // either.
    if (name.empty())
        return nullptr;
    for (const TableChoice& choice : choices)
        if (ChoiceTextName(choice.text) == name)
            return &choice;
    return nullptr;
}

// Why a pasted text of a column that offers choices was not taken: it names none of them.
CString NoSuchChoice(const PastedCell& cell) {
    // A cell without a column header is named by its data field instead.
    const CString column = cell.caption.IsEmpty() ? cell.field : cell.caption;
    const CString name(ChoiceTextName(cell.text));
    if (cell.field == "取费方案")
        return "“" + column + "”：本文档中没有名为“" + name + "”的取费方案。";
    if (cell.field == "装材表")
        return "“" + column + "”：本文档中没有名为“" + name + "”的装材表。";
    return "“" + column + "”：没有“" + cell.text + "”这一项。";
}

// A pasted fee or material table that the row copied no longer had: the text does not say which
// table it was, so it goes only where the row's own table is missing too, and that row keeps its
// link.
OutlineCellEdit StorePastedMissingTable(const xm& item, const PastedCell& cell,
                                        const CLombDoc& doc) {
    const bool fees = cell.field == "取费方案";
    OutlineCellEdit edit;
    // Stored only means accepted here: nothing is written, so the item keeps the id it has. Its
    // own table counts as missing when its cell would show the same marker text.
    edit.stored = (fees ? TableChoiceTextOfId(doc.m_arrQfb, item.m_nQfbId)
                        : TableChoiceTextOfId(doc.m_arrClb, item.m_nClbId)) == kMissingTableChoice;
    if (!edit.stored) {
        const CString column = cell.caption.IsEmpty() ? cell.field : cell.caption;
        edit.refusal = "“" + column + "”：复制的行所用的" + CString(fees ? "取费方案" : "装材表") +
                       "已被删除，不能粘贴。";
    }
    return edit;
}

// A negative code is not looked up and gives an empty text.
CString NameOfCode(const char* section, int code) {
    CString name;
    if (code >= 0)
        LookupNameOfCode(section, code, name);
    return name;
}

// The fields a row of each list shows and a pasted line may change.
auto OutlineRowFields(zxm& subProject) {
    // The tuple holds references, so assigning to it writes into the record and comparing it
    // compares the values. A member that pasting can change must be listed here, or the trial
    // would start without its value and the change would be lost at the copy back.
    return std::tie(subProject.m_strSeq, subProject.m_strName, subProject.m_strFormula,
                    subProject.m_bFormula, subProject.m_strNote, subProject.m_bExcluded);
}

auto OutlineRowFields(xm& item) {
    return std::tie(item.m_strSeq, item.m_strName, item.m_strFormula, item.m_bFormula,
                    item.m_strNote, item.m_nKind, item.m_nRateScheme, item.m_nQfbId,
                    item.m_nClbId, item.m_bNoRollUp);
}

// The line is tried on a record that holds only a copy of the row's fields.
template <class Record, class StoreText>
OutlineCellEdit StorePastedOutlineRow(Record& record, const std::vector<PastedCell>& cells,
                                      StoreText storeText) {
    // Members outside OutlineRowFields keep their default values in the trial, so a store rule
    // used here must not depend on them.
    Record trial;
    OutlineRowFields(trial) = OutlineRowFields(record);
    OutlineCellEdit outcome;
    const PastedLineEdit line = StorePastedCells(cells, [&](const PastedCell& cell) {
        // A read-only cell neither changes nor refuses anything, and the line goes on to the next
        // cell.
        if (cell.readOnly)
            return PastedLineEdit{};
        if (cell.toggle) {
            int* flag = ExcludedFlag(trial, cell.field);
            // Any nonzero flag becomes 0, and 0 becomes 1. The trial starts with the row's own
            // value, so the click acts on what the row shows.
            if (flag)
                *flag = *flag ? 0 : 1;
            outcome.reimage = outcome.reimage || flag;
            return CellStored(flag != nullptr);
        }
        const OutlineCellEdit edit = storeText(trial, cell);
        outcome.retitle = outcome.retitle || edit.retitle;
        outcome.reimage = outcome.reimage || edit.reimage;
        return CellStored(edit.stored, edit.refusal);
    });
    // The outcome gathered so far is dropped with the trial. If a name was taken and the formula
    // after it refused, the caller gets the refusal alone, without the retitle mark the name had
    // set.
    if (!line.refusal.IsEmpty()) {
        OutlineCellEdit refused;
        refused.refusal = line.refusal;
        return refused;
    }
    // Cells report being taken even when their value is the same, so only this comparison tells
    // whether the line changed the row. A row pasted onto itself gives false here, though retitle
    // may still be set.
    outcome.stored = OutlineRowFields(trial) != OutlineRowFields(record);
    if (outcome.stored)
        OutlineRowFields(record) = OutlineRowFields(trial);
    return outcome;
}

template <class Record>
std::function<void()> KeepRowFields(Record& record) {
    // make_tuple copies the values. Keeping the tuple of references itself would follow later
    // edits and restore nothing.
    auto kept = std::apply([](const auto&... field) { return std::make_tuple(field...); },
                           OutlineRowFields(record));
    // The closure refers to the record by address, so the record must still exist at the same
    // place when it is called.
    return [&record, kept = std::move(kept)] { OutlineRowFields(record) = kept; };
}

} // namespace

std::function<void()> KeepOutlineRowFields(zxm& subProject) {
    return KeepRowFields(subProject);
}

std::function<void()> KeepOutlineRowFields(xm& item) {
    return KeepRowFields(item);
}

bool SubProjectCellText(const zxm& subProject, int row, const CString& field, CString& text) {
    const CostTotals& t = subProject.m_totals;
    if (field == "#")
        text = RowNumberText(row);
    else if (const CString* value = OutlineTextField(subProject, field))
        text = *value;
    else if (field == "合计")
        text = WholeNumberText(t.m_nTotal);
    else if (field == "建筑")
        text = WholeNumberText(t.m_nBuilding);
    else if (field == "设备")
        text = WholeNumberText(t.m_nEquipmentColumn);
    else if (field == "安装")
        text = WholeNumberText(t.m_nInstall);
    else if (field == "其它")
        text = WholeNumberText(t.m_nOther);
    else
        return false;
    return true;
}

OutlineCellEdit StoreSubProjectCellText(zxm& subProject, const CString& field, const CString& text,
                                        const CLombDoc& doc) {
    OutlineCellEdit edit;
    // The return value is not needed: for a field that takes no text, such as a total, the edit
    // keeps its defaults, neither stored nor refused.
    StoreOutlineText(subProject, field, text, doc, edit);
    return edit;
}

// The empty entry stores -1, which names no table whatever ids the document's tables carry.
ItemTableChoices ItemTableChoicesOf(const CLombDoc& doc) {
    constexpr int kNoTable = -1;
    return {TableChoicesOf(doc.m_arrQfb, "", kNoTable), TableChoicesOf(doc.m_arrClb, "", kNoTable)};
}

bool ItemCellText(const xm& item, int row, const CString& field, const CLombDoc& doc,
                  CString& text) {
    if (field == "#")
        text = RowNumberText(row);
    else if (const CString* value = OutlineTextField(item, field))
        text = *value;
    else if (field == "类别")
        text = NameOfCode("项目属性", item.m_nKind);
    else if (field == "费用")
        text = WholeNumberText(item.m_totals.m_nTotal);
    else if (field == "取费方案")
        text = TableChoiceTextOfId(doc.m_arrQfb, item.m_nQfbId);
    else if (field == "费率方案")
        text = NameOfCode("费率方案", item.m_nRateScheme);
    else if (field == "装材表")
        text = TableChoiceTextOfId(doc.m_arrClb, item.m_nClbId);
    else
        return false;
    return true;
}

OutlineCellEdit StoreItemCellText(xm& item, const CString& field, const CString& text,
                                  const ItemTableChoices& choices, const CLombDoc& doc) {
    OutlineCellEdit edit;
    // This also returns for a refused formula, with its reason in the edit.
    if (StoreOutlineText(item, field, text, doc, edit))
        return edit;
    int code = 0;
    // A name the section does not have fails the condition, matches no later branch and leaves the
    // item and the edit untouched. Only a change of kind asks for a new node image.
    if (field == "类别" && LookupCodeOfName("项目属性", text, code)) {
        item.m_nKind = code;
        edit.stored = edit.reimage = true;
    } else if (field == "费率方案" && LookupCodeOfName("费率方案", text, code)) {
        item.m_nRateScheme = code;
        edit.stored = true;
    } else if (field == "取费方案") {
        if (const TableChoice* choice = ChoiceOfText(choices.feeTables, text)) {
            // What is kept is the id in this document, so an entry copied from another estimate
            // links to the local table of that name.
            item.m_nQfbId = choice->id;
            edit.stored = true;
        }
    } else if (field == "装材表") {
        if (const TableChoice* choice = ChoiceOfText(choices.materialTables, text)) {
            item.m_nClbId = choice->id;
            edit.stored = true;
        }
    }
    return edit;
}

// The pointer leads into the record itself, so the caller flips the flag by writing through it.
int* ExcludedFlag(zxm& subProject, const CString& field) {
    return field == "不计算" ? &subProject.m_bExcluded : nullptr;
}

int* ExcludedFlag(xm& item, const CString& field) {
    return field == "不计算" ? &item.m_bNoRollUp : nullptr;
}

OutlineCellEdit StorePastedSubProjectRow(zxm& subProject, const std::vector<PastedCell>& cells,
                                         const CLombDoc& doc) {
    return StorePastedOutlineRow(subProject, cells, [&doc](zxm& trial, const PastedCell& cell) {
        return StoreSubProjectCellText(trial, cell.field, cell.text, doc);
    });
}

OutlineCellEdit StorePastedItemRow(xm& item, const std::vector<PastedCell>& cells,
                                   const ItemTableChoices& choices, const CLombDoc& doc) {
    return StorePastedOutlineRow(item, cells, [&](xm& trial, const PastedCell& cell) {
        // This has to come before the ordinary store, which would look for the marker text among
        // the choices instead of comparing it with the row's own state.
        if (cell.text == kMissingTableChoice &&
            (cell.field == "取费方案" || cell.field == "装材表"))
            return StorePastedMissingTable(trial, cell, doc);
        OutlineCellEdit edit = StoreItemCellText(trial, cell.field, cell.text, choices, doc);
        // A column of choices takes only one of them: any other text is named, and the line
        // stays as it was.
        const bool offersChoices = cell.field == "类别" || cell.field == "费率方案" ||
                                   cell.field == "取费方案" || cell.field == "装材表";
        // An empty text that matches no choice is passed over without a refusal: the row keeps its
        // value and the rest of the line is still stored.
        if (offersChoices && !edit.stored && edit.refusal.IsEmpty() && !cell.text.IsEmpty())
            edit.refusal = NoSuchChoice(cell);
        return edit;
    });
}
