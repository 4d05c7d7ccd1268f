/*
 * Shows, edits and rearranges the lines of a material table while keeping its figures within range
 * and its columns in step with its lines. A typed text goes from StoreMaterialLineText to
 * StoreLineText, which writes the value at once; the range count then follows, and line and count
 * are put back if a figure can no longer be held. A pasted line takes the same path cell by cell
 * on a trial copy. The row operations change the list of lines first and then repeat the change on
 * the values of the columns. The table owns its lines: insertion takes a line over and deletion
 * destroys it.
 */
#include "app/editors/MaterialLineRules.h"

#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/CellText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Every column's values of lines first..last, taken out of the columns.
std::vector<std::vector<float>> TakeColumnValues(clb& table, int first, int last) {
    std::vector<std::vector<float>> taken;
    // A column may hold fewer values than the table has lines. Missing values are taken as 0 and
    // only existing ones are removed: with 5 values, taking 3 to 6 yields values 3 and 4 and two
    // zeros, and removes min(6, 4) - 3 + 1 = 2 values.
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c) {
        CArray<float, float>& values = table.m_arrDjl[c]->m_arrValues;
        std::vector<float>& column = taken.emplace_back();
        for (int i = first; i <= last; ++i)
            column.push_back(i < values.GetSize() ? values[i] : 0.0f);
        if (first < values.GetSize())
            values.RemoveAt(first, std::min(last, values.GetSize() - 1) - first + 1);
    }
    return taken;
}

void PutColumnValue(clb& table, int column, int index, float value) {
    // An index past the end of a short column is cut back to its end: with 2 values, index 5 puts
    // the new one at index 2.
    CArray<float, float>& values = table.m_arrDjl[column]->m_arrValues;
    values.InsertAt(std::min(index, values.GetSize()), value);
}

// Puts a block of values into the column at `index` in one move of the values behind it.
void PutColumnValues(clb& table, int column, int index, const std::vector<float>& block) {
    if (block.empty())
        return;
    CArray<float, float>& values = table.m_arrDjl[column]->m_arrValues;
    const int at = std::min(index, values.GetSize());
    values.InsertAt(at, 0.0f, int(block.size()));
    for (size_t k = 0; k < block.size(); ++k)
        values[at + int(k)] = block[k];
}

// The numbers of a line under their field names.
struct MaterialNumber {
    const char* field;
    float zzcl::*value;
};
// A number that a store can change has to be listed here, or a refused store would not put it back
// and SameFigures would miss the change. The extra quantity is listed under the quantity's name,
// so either one out of range is reported as "数量".
constexpr MaterialNumber kMaterialNumbers[] = {
    {"数量", &zzcl::m_fQuantity},      {"损耗", &zzcl::m_fLoss},      {"预算单价", &zzcl::m_fBudgetPrice},
    {"单重", &zzcl::m_fUnitWeight},    {"原价", &zzcl::m_fPlanPrice}, {"市场价", &zzcl::m_fMarketPrice},
    {"数量", &zzcl::m_fExtraQuantity}, {"系数", &zzcl::m_fCoef},
};

// What a store may change of a line, kept to put back a refused one.
struct MaterialFigures {
    // In the order of kMaterialNumbers. Texts are not kept, because a store into a text field
    // leaves the figures alone and is accepted before the range is looked at.
    float numbers[std::size(kMaterialNumbers)];
    int transportCategory;
};

MaterialFigures FiguresOfLine(const zzcl& line) {
    MaterialFigures figures{};
    for (size_t i = 0; i < std::size(kMaterialNumbers); ++i)
        figures.numbers[i] = line.*kMaterialNumbers[i].value;
    figures.transportCategory = line.m_nTransportCategory;
    return figures;
}

void PutLineBack(zzcl& line, const MaterialFigures& figures) {
    for (size_t i = 0; i < std::size(kMaterialNumbers); ++i)
        line.*kMaterialNumbers[i].value = figures.numbers[i];
    line.m_nTransportCategory = figures.transportCategory;
}

// What storing a typed text did to the line.
enum class LineStore { unchanged, changed, notNumber };

// Judges only whether the text can be read and whether the value differs, and writes it straight
// into the line. Checking the range and undoing the store are left to StoreMaterialLineText.
LineStore StoreLineText(clb& table, int index, const CString& field, const CString& text);

} // namespace

namespace {

// What the line adds to its table's sums; whether a figure of its own cannot be held is left out.
MaterialTableRange::Line AmountsOf(const zzcl& line) {
    MaterialTableRange::Line amounts;
    amounts.amount = line.GetAmount();
    amounts.priceDifference = line.GetPriceDifference();
    amounts.ownerSupplied = line.GetOwnerSuppliedAmount();
    amounts.weight = line.Weight();
    amounts.equipment = line.GetEquipmentAmount();
    return amounts;
}

// The plain numbers are tested before the amounts, so a line whose price cannot be held is
// reported by that price and not by "总价".
CString LineFigureBeyondRange(const zzcl& line, const MaterialTableRange::Line& amounts) {
    for (const MaterialNumber& number : kMaterialNumbers)
        if (!FitsFloatField(line.*number.value))
            return number.field;
    const struct {
        const char* field;
        long long amount;
    } checked[] = {{"总价", amounts.amount},
                   {"总价", amounts.equipment},
                   {"总价", amounts.ownerSupplied},
                   {"材差", amounts.priceDifference},
                   {"总重", amounts.weight}};
    for (const auto& a : checked)
        if (!FitsWholeField(a.amount))
            return a.field;
    return CString();
}

// Whether a store left every figure of the line as it was (a text was typed).
bool SameFigures(const MaterialFigures& a, const MaterialFigures& b) {
    // Comparing bytes makes a NaN equal to itself, which a comparison of floats would not. It
    // relies on the struct having no padding between its floats and its int.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

CString MaterialLineFigureBeyondRange(const zzcl& line) {
    return LineFigureBeyondRange(line, AmountsOf(line));
}

MaterialTableRange::MaterialTableRange(const clb& table) : m_table(&table) {
    // Each line is counted as a change from an empty one, so the first count and the later updates
    // use the same arithmetic.
    for (int i = 0; i < table.m_arrZzcl.GetSize(); ++i)
        Replace(Line{}, Of(*table.m_arrZzcl[i]));
}

MaterialTableRange::Line MaterialTableRange::Of(const zzcl& line) {
    Line figures = AmountsOf(line);
    figures.beyond = !LineFigureBeyondRange(line, figures).IsEmpty();
    return figures;
}

// Line amounts are ints: the sums of any number of lines stay within 64 bits.
void MaterialTableRange::Replace(const Line& before, const Line& after) {
    m_sums.amount += after.amount - before.amount;
    m_sums.priceDifference += after.priceDifference - before.priceDifference;
    m_sums.ownerSupplied += after.ownerSupplied - before.ownerSupplied;
    m_sums.weight += after.weight - before.weight;
    m_sums.equipment += after.equipment - before.equipment;
    // A line that goes past its range adds 1, one that comes back within it subtracts 1, and one
    // whose state stays adds 0.
    m_linesBeyond += int(after.beyond) - int(before.beyond);
}

CString MaterialTableRange::TotalBeyond() const {
    // The two amounts the table multiplies by its coefficient.
    const double coef = m_table->m_fCoef;
    const struct {
        const char* field;
        double total;
    } totals[] = {{"装材总价", double(m_sums.amount) * coef},
                  {"材差", double(m_sums.priceDifference)},
                  {"甲供", double(m_sums.ownerSupplied) * coef},
                  {"重量", double(m_sums.weight)},
                  {"设备", double(m_sums.equipment)}};
    // The negated comparison also catches a total that is NaN. With amounts summing to 2000000000
    // and a coefficient of 1.1, the total is 2200000000, which is not below the limit, so "装材总价"
    // is returned.
    for (const auto& t : totals)
        if (!(std::fabs(t.total) < 2147483647.0))
            return t.field;
    return CString();
}

// The first line past its own range is named first, then the totals.
CString MaterialTableFigureBeyondRange(const clb& table) {
    const MaterialTableRange range(table);
    if (range.Held())
        return CString();
    // The range knows only how many lines are past their range, so the lines are searched again to
    // name the first such figure.
    for (int i = 0; i < table.m_arrZzcl.GetSize(); ++i) {
        const CString beyond = MaterialLineFigureBeyondRange(*table.m_arrZzcl[i]);
        if (!beyond.IsEmpty())
            return beyond;
    }
    return range.TotalBeyond();
}

CString MaterialLineCellText(const zzcl& line, int index, const CString& field) {
    if (field == "#") {
        CString text;
        text.Format("%d", index + 1);
        return text;
    }
    if (field == "编码")
        return line.m_strCode;
    if (field == "名称")
        return line.m_strName;
    if (field == "单位")
        return line.m_strUnit;
    const struct {
        const char* field;
        float zzcl::*value;
    } numbers[] = {{"数量", &zzcl::m_fQuantity},      {"损耗", &zzcl::m_fLoss},
                   {"预算单价", &zzcl::m_fBudgetPrice}, {"单重", &zzcl::m_fUnitWeight},
                   {"原价", &zzcl::m_fPlanPrice},       {"市场价", &zzcl::m_fMarketPrice}};
    for (const auto& number : numbers)
        if (field == number.field)
            return NumberCellText("%.3f", line.*number.value);
    if (field == "运输类别")
        return GetTransportCategoryName(line.m_nTransportCategory);
    if (field == "加损数量")
        return NumberCellText("%.3f", line.GetLossQuantity());
    if (field == "总价")
        return WholeCellText(line.GetAmount());
    if (field == "总重") {
        // The weight is asked of a copy, so nothing GetWeight may do to its object reaches the
        // line being shown.
        zzcl weighed(line);
        return WholeCellText(weighed.GetWeight());
    }
    if (field == "材差")
        return WholeCellText(line.GetPriceDifference());
    return CString();
}

// StoreLineText has no branch for these fields and leaves the line unchanged, while a paste uses
// this test to skip them before trying the cell.
bool IsComputedMaterialField(const CString& field) {
    return field == "加损数量" || field == "总价" || field == "总重" || field == "材差";
}

// A table that held a figure past the range already (read from a file) is not held to it. Only a
// store that changes the line's figures can carry the table past its range: the range follows
// the line's figures, and a refused store puts them and it back.
bool StoreMaterialLineText(clb& table, int index, const CString& field, const CString& text,
                           CString* refusal, const CString& caption, MaterialTableRange* range) {
    if (index < 0 || index >= table.m_arrZzcl.GetSize())
        return false;
    const CString named = caption.IsEmpty() ? field : caption;
    zzcl& line = *table.m_arrZzcl[index];
    // Holds a count made for this call alone when the caller brings none. Making it goes over all
    // lines of the table, so callers storing many cells should pass one range to every store.
    std::optional<MaterialTableRange> counted;
    if (!range)
        range = &counted.emplace(table);
    // The figures and the state of the range have to be taken before the store, which overwrites
    // the line directly.
    const MaterialFigures before = FiguresOfLine(line);
    const bool heldBefore = range->Held();
    switch (StoreLineText(table, index, field, text)) {
    case LineStore::unchanged:
        return false;
    case LineStore::notNumber:
        if (refusal)
            *refusal = NumberCellRefusal(field == "损耗" ? NumberCell::loss : NumberCell::number, named);
        return false;
    case LineStore::changed:
        break;
    }
    const MaterialFigures after = FiguresOfLine(line);
    // Codes, names and units enter no figure, so such an edit is accepted here without touching
    // the range.
    if (SameFigures(before, after))
        return true;
    // The old amounts are worked out only once they are needed: the line gets its old figures back
    // for a moment, is measured, and then takes the new ones again. The range is updated before
    // any of the returns below, or it would drift away from the table.
    PutLineBack(line, before);
    const MaterialTableRange::Line was = MaterialTableRange::Of(line);
    PutLineBack(line, after);
    const MaterialTableRange::Line now = MaterialTableRange::Of(line);
    range->Replace(was, now);
    if (!heldBefore)
        return true;
    // The other lines held their figures: this line, or a total, is the first that cannot.
    const CString beyond = now.beyond ? MaterialLineFigureBeyondRange(line) : range->TotalBeyond();
    if (beyond.IsEmpty())
        return true;
    // Line and range go back together; swapping the arguments exactly undoes the Replace above.
    PutLineBack(line, before);
    range->Replace(now, was);
    // When the typed field itself cannot be held, the message uses its caption for the figure too.
    // Otherwise the figure has its own name: a quantity that drives the line's amount out of range
    // is refused with "总价".
    if (refusal)
        *refusal = FigureBeyondRangeText(named, beyond == field ? named : beyond);
    return false;
}

PastedLineEdit StorePastedMaterialLine(clb& table, int index, const std::vector<PastedCell>& cells,
                                       MaterialTableRange* range) {
    if (index < 0 || index >= table.m_arrZzcl.GetSize())
        return PastedLineEdit{};
    std::optional<MaterialTableRange> counted;
    if (!range)
        range = &counted.emplace(table);
    // Cells taken before a refused one have already moved the range, so a copy of the sums is kept
    // to return to.
    const MaterialTableRange beforeLine = *range;
    zzcl& line = *table.m_arrZzcl[index];
    zzcl trial(line);
    // The trial stands in the line's place while the cells are tried, and never longer.
    struct StandIn {
        clb& table;
        int index;
        zzcl* line;
        ~StandIn() { table.m_arrZzcl[index] = line; }
    } standIn{table, index, &line};
    // From here the table points to a local object. The destructor of standIn puts the real line
    // back on every way out, an exception included; without it the table would keep a pointer to a
    // destroyed trial.
    table.m_arrZzcl[index] = &trial;
    const PastedLineEdit edit = StorePastedCells(cells, [&](const PastedCell& cell) {
        if (cell.readOnly || IsComputedMaterialField(cell.field))
            return PastedLineEdit{};
        if (cell.toggle) {
            int* flag = MaterialLineCheckFlag(trial, cell.field);
            if (!flag)
                return CellStored(false);
            // The line is measured on both sides of the switch, so the range follows whichever
            // sums depend on the flag.
            const MaterialTableRange::Line was = MaterialTableRange::Of(trial);
            *flag = *flag ? 0 : 1;
            range->Replace(was, MaterialTableRange::Of(trial));
            return CellStored(true);
        }
        CString refusal;
        // The slot at this index holds the trial, so the ordinary store and its range check work
        // on the trial and leave the real line alone.
        const bool changed = StoreMaterialLineText(table, index, cell.field, cell.text, &refusal,
                                                   cell.caption, range);
        return CellStored(changed, refusal);
    });
    // The name `line` still refers to the real line, although the slot holds the trial until the
    // function returns. The range already counts the trial's figures, so on success it is left as
    // it is.
    if (edit.changed) {
        line.CopyFrom(trial);
        line.m_nId = trial.m_nId;
    } else {
        *range = beforeLine; // the line stays as it was
    }
    return edit;
}

namespace {

LineStore StoreLineText(clb& table, int index, const CString& field, const CString& text) {
    zzcl& line = *table.m_arrZzcl[index];
    auto storeText = [&](CString& value, const CString& typed) {
        if (value == typed)
            return LineStore::unchanged;
        value = typed;
        return LineStore::changed;
    };
    // Numbers are kept to three places, as the grid shows them.
    auto storeNumber = [&](float& value, NumberCell kind) {
        // No message is asked for here; StoreMaterialLineText writes it, since it knows the
        // caption.
        double typed = 0;
        if (!ReadNumberCell(kind, field, text, typed, nullptr))
            return LineStore::notNumber;
        // Rounding comes before the comparison: 1.23456 becomes 1.235, so typing it over a stored
        // 1.235 counts as unchanged.
        const float rounded = RoundedToFormat("%.3f", typed);
        if (value == rounded)
            return LineStore::unchanged;
        value = rounded;
        return LineStore::changed;
    };
    if (field == "编码")
        return storeText(line.m_strCode, text);
    if (field == "名称")
        return storeText(line.m_strName, text);
    if (field == "单位")
        return storeText(line.m_strUnit, text);
    if (field == "数量") {
        const LineStore store = storeNumber(line.m_fQuantity, NumberCell::number);
        // The extra quantity has to be recomputed before the caller takes the new figures, so that
        // it is checked with the quantity and put back with it on a refusal.
        if (store == LineStore::changed)
            table.CalcExtraQuantity(index);
        return store;
    }
    if (field == "损耗")
        return storeNumber(line.m_fLoss, NumberCell::loss);
    if (field == "预算单价")
        return storeNumber(line.m_fBudgetPrice, NumberCell::number);
    if (field == "单重")
        return storeNumber(line.m_fUnitWeight, NumberCell::number);
    if (field == "原价")
        return storeNumber(line.m_fPlanPrice, NumberCell::number);
    if (field == "市场价")
        return storeNumber(line.m_fMarketPrice, NumberCell::number);
    if (field == "运输类别") {
        const int code = GetTransportCategoryCode(text.c_str());
        if (code == line.m_nTransportCategory)
            return LineStore::unchanged;
        line.m_nTransportCategory = code;
        return LineStore::changed;
    }
    return LineStore::unchanged;
}

} // namespace

// The pointer leads into the line and is valid only as long as the line lives. Switching a flag
// through it bypasses the range, so a caller that keeps one must call Replace itself, as
// StorePastedMaterialLine does.
int* MaterialLineCheckFlag(zzcl& line, const CString& field) {
    if (field == "甲供")
        return &line.m_bOwnerSupplied;
    if (field == "计材差")
        return &line.m_bPriceDiff;
    return nullptr;
}

int InsertMaterialLine(clb& table, int index, zzcl* line) {
    const int count = table.m_arrZzcl.GetSize();
    // An index outside the list means its end: with 4 lines, both -1 and 9 give 4.
    const int at = index < 0 || index > count ? count : index;
    // The table takes over the line it is given. The line must come from new, because the
    // deletions below free it with delete.
    table.m_arrZzcl.InsertAt(at, line ? line : new zzcl);
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        PutColumnValue(table, c, at, 0.0f);
    return at;
}

bool CopyMaterialLine(clb& table, int index) {
    if (index < 0 || index >= table.m_arrZzcl.GetSize())
        return false;
    InsertMaterialLine(table, index + 1, new zzcl(*table.m_arrZzcl[index]));
    return true;
}

bool DeleteMaterialLine(clb& table, int index) {
    if (index < 0 || index >= table.m_arrZzcl.GetSize())
        return false;
    delete table.m_arrZzcl[index];
    table.m_arrZzcl.RemoveAt(index);
    // The values returned are dropped; the call is made for removing them, so that later lines
    // keep their own values.
    TakeColumnValues(table, index, index);
    return true;
}

bool DeleteAllMaterialLines(clb& table) {
    // Columns without lines still count as something to delete.
    if (table.m_arrZzcl.GetSize() == 0 && table.m_arrDjl.GetSize() == 0)
        return false;
    for (int i = table.m_arrZzcl.GetSize() - 1; i >= 0; --i)
        delete table.m_arrZzcl[i];
    table.m_arrZzcl.RemoveAll();
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        delete table.m_arrDjl[c];
    table.m_arrDjl.RemoveAll();
    return true;
}

bool MoveMaterialLine(clb& table, int from, int to) {
    const int count = table.m_arrZzcl.GetSize();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    zzcl* line = table.m_arrZzcl[from];
    // The line is taken out before it is put in, so `to` is its final index: moving 0 to 2 in A B
    // C D gives B C A D. The column values below are moved in the same order and so end at the
    // same index.
    table.m_arrZzcl.RemoveAt(from);
    table.m_arrZzcl.InsertAt(to, line);
    const std::vector<std::vector<float>> values = TakeColumnValues(table, from, from);
    // Index 0 exists for every column, because TakeColumnValues supplies a 0 where the column was
    // too short.
    for (int c = 0; c < int(values.size()); ++c)
        PutColumnValue(table, c, to, values[size_t(c)][0]);
    return true;
}

std::unique_ptr<clb> MaterialLinesCarrier(const clb& table, int first, int last) {
    auto carrier = std::make_unique<clb>();
    if (!CopyRowBlock(table.m_arrZzcl, first, last, carrier->m_arrZzcl))
        return nullptr;
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c) {
        const djl& source = *table.m_arrDjl[c];
        // The carrier counts its lines from 0, so value k of its column belongs to line first + k
        // of the source table.
        auto* column = new djl;
        column->m_strName = source.m_strName;
        column->m_strText = source.m_strText;
        column->m_fBaseCount = source.m_fBaseCount;
        for (int i = first; i <= last; ++i)
            column->m_arrValues.Add(source.GetValue(i));
        carrier->m_arrDjl.Add(column);
    }
    return carrier;
}

RowDrop DropMaterialLines(clb& table, const clb& carried, int target, const RowBlockDrag* own) {
    // Decided before DropRows, which rearranges the very list this test looks at.
    const bool move = IsOwnRowBlock(table.m_arrZzcl, &table, own);
    // The lines take their block in one insert, so a drop costs the lines behind it once.
    const RowDrop drop = DropRows(table.m_arrZzcl, &table, carried.m_arrZzcl.GetSize(), target, own,
                                  [&carried](int k) { return new zzcl(*carried.m_arrZzcl[k]); });
    if (drop.count == 0)
        return drop;
    if (move) {
        // The moved lines' column values go with them.
        const std::vector<std::vector<float>> values = TakeColumnValues(table, own->first, own->last);
        for (int c = 0; c < int(values.size()); ++c)
            PutColumnValues(table, c, drop.first, values[size_t(c)]);
        return drop;
    }
    // Each column takes the carried column of the same place's values, 0 where there is none.
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c) {
        std::vector<float> block(size_t(drop.count), 0.0f);
        if (c < carried.m_arrDjl.GetSize())
            for (int k = 0; k < drop.count; ++k)
                block[size_t(k)] = carried.m_arrDjl[c]->GetValue(k);
        PutColumnValues(table, c, drop.first, block);
    }
    return drop;
}
