#include "app/views/DeRowRules.h"

#include "app/common/FormulaCheck.h"
#include "app/views/CellText.h"
#include "app/model/FormulaEvaluator.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SystemData.h"
#include "app/model/TableLinks.h"
#include "app/model/TerrainTable.h"
#include "app/views/TableChoices.h"

#include "platform/mfc/StringArray.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The key of the section whose value, read as a whole number, equals `code`.
CString KeyOfCode(const char* section, int code, const char* missing) {
    CString key;
    if (LookupNameOfCode(section, code, key))
        return key;
    CString text;
    text.Format(missing, code);
    return text;
}

// What the terrain cell of a row shows whose terrain row is no longer in the table.
constexpr const char* kTerrainRowGone = "相应的地形调整设置已不存在，请重新设置";

CString TerrainEntry(int position, const dxxs& row) {
    CString text;
    text.Format("(%d) %s", position, row.m_strName.c_str());
    return text;
}

// The stored value is a position in the terrain table, the row the calculation adjusts by.
CString TerrainText(const de& row, const dxxsb& terrain) {
    const int position = row.m_nTerrainRow;
    if (position <= 0)
        return CString();
    if (position > terrain.m_arrDxxs.GetSize())
        return kTerrainRowGone;
    return TerrainEntry(position, *terrain.m_arrDxxs[position - 1]);
}

// A commissioning row (category 0) keeps its category; any other follows its prices.
void ApplyCategoryRule(de& row) {
    if (row.m_nCategory == 0)
        return;
    if (row.m_fInstallMaterialPrice != 0)
        row.m_nCategory = 2;
    else if (row.m_fEquipmentPrice != 0)
        row.m_nCategory = 3;
    else
        row.m_nCategory = 1;
}

struct RoundedField {
    const char* field;
    const char* format;
    float de::*member;
};

// The numeric columns stored as typed, rounded to their shown format.
constexpr RoundedField kRoundedFields[] = {
    {"人工", "%.3f", &de::m_fLabourPrice},
    {"材料", "%.3f", &de::m_fMaterialPrice},
    {"机械", "%.3f", &de::m_fMachinePrice},
    {"运杂费率", "%.3f", &de::m_fFreightRate},
    {"装材系数", "%.2f", &de::m_fInstallMaterialCoef},
    {"装材单重", "%.3f", &de::m_fUnitWeight},
    {"综合工日", "%.3f", &de::m_fLabourDays},
};

constexpr RoundedField kCoefficientFields[] = {
    {"人工系数", "%.2f", &de::m_fLabourCoef},
    {"材料系数", "%.2f", &de::m_fMaterialCoef},
    {"机械系数", "%.2f", &de::m_fMachineCoef},
};

// The numbers shown with the format they are typed in.
constexpr RoundedField kShownNumbers[] = {
    {"数量", "%.3f", &de::m_fQuantity},
    {"人工", "%.3f", &de::m_fLabourPrice},
    {"材料", "%.3f", &de::m_fMaterialPrice},
    {"机械", "%.3f", &de::m_fMachinePrice},
    {"人工系数", "%.2f", &de::m_fLabourCoef},
    {"材料系数", "%.2f", &de::m_fMaterialCoef},
    {"机械系数", "%.2f", &de::m_fMachineCoef},
    {"设备单价", "%.0f", &de::m_fEquipmentPrice},
    {"运杂费率", "%.3f", &de::m_fFreightRate},
    {"装材损耗", "%.3f", &de::m_fInstallMaterialLoss},
    {"装材", "%.3f", &de::m_fInstallMaterialPrice},
    {"装材系数", "%.2f", &de::m_fInstallMaterialCoef},
    {"装材单重", "%.3f", &de::m_fUnitWeight},
    {"综合工日", "%.3f", &de::m_fLabourDays},
};

// The amounts of money, in whole units.
struct MoneyField {
    const char* field;
    int (de::*getter)() const;
};

constexpr MoneyField kMoneyFields[] = {
    {"合计", &de::GetDirectCost},
    {"人工合计", &de::GetLabourCost},
    {"材料合计", &de::GetMaterialCost},
    {"机械合计", &de::GetMachineCost},
    {"设备原价", &de::GetEquipmentCost},
    {"设备运杂费", &de::GetEquipmentFreight},
    {"装材合计", &de::GetInstallMaterialCost},
    {"装材重量", &de::GetInstallMaterialWeight},
};

struct TextField {
    const char* field;
    CString de::*member;
};

constexpr TextField kTextFields[] = {
    {"定额号", &de::m_strQuotaNo},       {"定额名称", &de::m_strName},
    {"单位", &de::m_strUnit},            {"设备名称", &de::m_strEquipmentName},
    {"公式", &de::m_strQuantityFormula}, {"调整说明", &de::m_strAdjustNote},
    {"备注", &de::m_strRemark},          {"标记", &de::m_strMark},
};

DeCellEdit Changed(bool changed) {
    DeCellEdit edit;
    edit.changed = changed;
    return edit;
}

DeCellEdit Refused(const CString& reason) {
    DeCellEdit edit;
    edit.refusal = reason;
    return edit;
}

template <class T> DeCellEdit Store(T& target, const T& value) {
    if (target == value)
        return Changed(false);
    target = value;
    return Changed(true);
}

// The typed number rounded to the format. Text that is not a number is refused, naming the field.
bool RoundedNumber(const char* format, const CString& named, const CString& text, float& value,
                   CString& refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::number, named, text, typed, &refusal))
        return false;
    value = RoundedToFormat(format, typed);
    return true;
}

DeCellEdit StoreRounded(float& target, const char* format, const CString& named,
                        const CString& text) {
    float value = 0;
    CString refusal;
    return RoundedNumber(format, named, text, value, refusal) ? Store(target, value) : Refused(refusal);
}

// A checked formula computes: its quantity rounded as shown.
float QuantityOfFormula(const CString& formula) {
    CFormulaEvaluator evaluator;
    evaluator.m_strExpr = formula;
    evaluator.Evaluate();
    return evaluator.m_bFailed ? 0.0f : RoundedToFormat("%.3f", evaluator.m_dResult);
}

// The equipment price and the installation-material price exclude each other: a row has one or
// the other. A price typed while the other is set is refused with the field that blocks it.
DeCellEdit StoreExclusivePrice(de& row, float de::*price, const char* format, const CString& named,
                               const CString& text, float de::*other, const char* reason) {
    float value = 0;
    CString refusal;
    if (!RoundedNumber(format, named, text, value, refusal))
        return Refused(refusal);
    if (value == row.*price)
        return Changed(false);
    if (row.*other != 0)
        return Refused(reason);
    row.*price = value;
    ApplyCategoryRule(row);
    return Changed(true);
}

// The row's entry; else the first row of the name the entry gives, for an entry copied from
// another estimate whose table has the row at another place; 0 (none) for any other text.
int StoreTerrain(const dxxsb& terrain, const CString& text) {
    if (text.IsEmpty())
        return 0;
    for (int p = 0; p < terrain.m_arrDxxs.GetSize(); ++p)
        if (TerrainEntry(p + 1, *terrain.m_arrDxxs[p]) == text)
            return p + 1;
    return TerrainRowNamed(terrain, CString(ChoiceTextName(text)));
}

// What a store may change of a row's figures, kept to put back a refused one.
struct DeFigures {
    std::vector<float> numbers; // in the order of kShownNumbers
    int category = 0;
    CString mark;
    CString formula;
};

DeFigures FiguresOf(const de& row) {
    DeFigures figures;
    for (const RoundedField& f : kShownNumbers)
        figures.numbers.push_back(row.*f.member);
    figures.category = row.m_nCategory;
    figures.mark = row.m_strMark;
    figures.formula = row.m_strQuantityFormula;
    return figures;
}

void PutBack(de& row, const DeFigures& figures) {
    for (size_t i = 0; i < std::size(kShownNumbers); ++i)
        row.*kShownNumbers[i].member = figures.numbers[i];
    row.m_nCategory = figures.category;
    row.m_strMark = figures.mark;
    row.m_strQuantityFormula = figures.formula;
}

// The first figure of the row that cannot be held, by its field's name: a number that is no
// finite float, or an amount past the 32-bit range (the sums too); empty when all fit.
CString FigureBeyondRange(const de& row) {
    for (const RoundedField& f : kShownNumbers)
        if (!FitsFloatField(row.*f.member))
            return f.field;
    const struct {
        const char* field;
        long long amount;
    } amounts[] = {
        {"人工合计", row.GetLabourCost()},
        {"材料合计", row.GetMaterialCost()},
        {"机械合计", row.GetMachineCost()},
        {"合计", (long long){row.GetLabourCost()} + row.GetMaterialCost() + row.GetMachineCost()},
        {"设备原价", row.GetEquipmentCost()},
        {"设备运杂费", row.GetEquipmentFreight()},
        {"设备合计", (long long){row.GetEquipmentCost()} + row.GetEquipmentFreight()},
        {"装材合计", row.GetInstallMaterialCost()},
        {"装材重量", row.GetInstallMaterialWeight()},
    };
    for (const auto& a : amounts)
        if (!FitsWholeField(a.amount))
            return a.field;
    return CString();
}

DeCellEdit StoreDeField(de& row, const CString& field, const CString& named, const CString& text,
                        const dxxsb& terrain);

} // namespace

void BuildDeTerrainList(const dxxsb& terrain, CStringArray& list) {
    list.RemoveAll();
    for (int p = 0; p < terrain.m_arrDxxs.GetSize(); ++p)
        list.Add(TerrainEntry(p + 1, *terrain.m_arrDxxs[p]));
    list.Add(CString());
}

bool DeCellText(const de& row, int index, const CString& field, const dxxsb& terrain,
                CString& text) {
    for (const TextField& f : kTextFields) {
        if (field == f.field) {
            text = row.*f.member;
            return true;
        }
    }
    // Each request computes only its own cell: the grid asks for every painted cell.
    for (const RoundedField& f : kShownNumbers) {
        if (field == f.field) {
            text = NumberCellText(f.format, row.*f.member);
            return true;
        }
    }
    for (const MoneyField& f : kMoneyFields) {
        if (field == f.field) {
            text = WholeCellText((row.*f.getter)());
            return true;
        }
    }
    if (field == "序号") {
        text.Format("%d", index + 1);
    } else if (field == "基价") {
        text = NumberCellText("%.3f", row.GetUnitPrice());
    } else if (field == "设备合计") {
        text = WholeCellText(row.GetEquipmentCost() + row.GetEquipmentFreight());
    } else if (field == "地形调整类型") {
        text = TerrainText(row, terrain);
    } else if (field == "设备类型") {
        text = row.m_nEquipmentKind < 0
                   ? CString()
                   : KeyOfCode("设备类型", row.m_nEquipmentKind, "ID=%d,Can't found 设备类型");
    } else if (field == "类别") {
        text = row.m_nCategory < 0 ? CString()
                                   : KeyOfCode("定额类别", row.m_nCategory, "ID=%d,Can't found 定额类别");
    } else {
        return false;
    }
    return true;
}

const char* DeListSection(const CString& field) {
    if (field == "类别")
        return "定额类别列表";
    if (field == "装材损耗")
        return "材料损耗";
    if (field == "设备类型")
        return "设备类型";
    return nullptr;
}

int* DeCheckFlag(de& row, const CString& field) {
    if (field == "人工地形")
        return &row.m_bLabourTerrain;
    if (field == "材料地形")
        return &row.m_bMaterialTerrain;
    if (field == "机械地形")
        return &row.m_bMachineTerrain;
    if (field == "不计算")
        return &row.m_bNotCalculated;
    return nullptr;
}

namespace {

// Runs the store of the field; a figure it leaves that cannot be held is refused, naming it, and
// the row keeps what it held. A row that held such a figure already (read from a file) is not
// held to it.
template <class Store>
DeCellEdit StoreWithinRange(de& row, const CString& field, const CString& named, Store store) {
    const DeFigures before = FiguresOf(row);
    const bool heldBefore = FigureBeyondRange(row).IsEmpty();
    const DeCellEdit edit = store();
    if (!edit.changed || !heldBefore)
        return edit;
    const CString beyond = FigureBeyondRange(row);
    if (beyond.IsEmpty())
        return edit;
    PutBack(row, before);
    return Refused(FigureBeyondRangeText(named, beyond == field ? named : beyond));
}

} // namespace

DeCellEdit StoreDeCellText(de& row, const CString& field, const CString& text, const dxxsb& terrain,
                           const CString& caption) {
    const CString named = caption.IsEmpty() ? field : caption;
    return StoreWithinRange(row, field, named,
                            [&] { return StoreDeField(row, field, named, text, terrain); });
}

namespace {

DeCellEdit StoreDeField(de& row, const CString& field, const CString& named, const CString& text,
                        const dxxsb& terrain) {
    for (const RoundedField& f : kRoundedFields)
        if (field == f.field)
            return StoreRounded(row.*f.member, f.format, named, text);
    for (const RoundedField& f : kCoefficientFields) {
        if (field != f.field)
            continue;
        const DeCellEdit edit = StoreRounded(row.*f.member, f.format, named, text);
        if (edit.changed && row.*f.member != 1.0f && row.m_strMark.IsEmpty())
            row.m_strMark = "调";
        return edit;
    }
    if (field == "公式") {
        // A formula that cannot be computed would leave a quantity of 0 behind: it is refused,
        // and formula and quantity keep their values.
        const FormulaProblem problem = CheckFormula(FormulaKind::quantity, text);
        if (!problem.valid)
            return Refused(FormulaProblemText(problem));
        const float quantity = QuantityOfFormula(text);
        if (row.m_strQuantityFormula == text && row.m_fQuantity == quantity)
            return Changed(false);
        row.m_strQuantityFormula = text;
        row.m_fQuantity = quantity;
        return Changed(true);
    }
    for (const TextField& f : kTextFields)
        if (field == f.field)
            return Store(row.*f.member, text);
    if (field == "设备单价")
        return StoreExclusivePrice(row, &de::m_fEquipmentPrice, "%.0f", named, text,
                                   &de::m_fInstallMaterialPrice,
                                   "本定额已有装材单价，不能再输入设备单价；请先将装材单价改为0。");
    if (field == "装材")
        return StoreExclusivePrice(row, &de::m_fInstallMaterialPrice, "%.3f", named, text,
                                   &de::m_fEquipmentPrice,
                                   "本定额已有设备单价，不能再输入装材单价；请先将设备单价改为0。");
    if (field == "装材损耗") {
        double loss = 0;
        CString refusal;
        if (!ReadNumberCell(NumberCell::loss, named, text, loss, &refusal))
            return Refused(refusal);
        return Store(row.m_fInstallMaterialLoss, RoundedToFormat("%.3f", loss));
    }
    if (field == "地形调整类型")
        return Store(row.m_nTerrainRow, StoreTerrain(terrain, text));
    int code = 0;
    if (field == "设备类型") {
        if (!LookupCodeOfName("设备类型", text, code))
            return Changed(false);
        return Store(row.m_nEquipmentKind, code);
    }
    if (field == "类别") {
        if (!LookupCodeOfName("定额类别", text, code))
            return Changed(false);
        const int before = row.m_nCategory;
        row.m_nCategory = code;
        ApplyCategoryRule(row);
        return Changed(row.m_nCategory != before);
    }
    return Changed(false);
}

} // namespace

PastedLineEdit StorePastedDeRow(de& row, const std::vector<PastedCell>& cells, const dxxsb& terrain) {
    // The line is tried on a copy; the row changes only when every cell was taken.
    de trial(row.m_nId, &row);
    bool changed = false;
    std::vector<const PastedCell*> waiting; // prices the other price still blocks
    auto store = [&](const PastedCell& cell) {
        DeCellEdit edit;
        if (cell.toggle) {
            int* flag = DeCheckFlag(trial, cell.field);
            if (flag)
                *flag = *flag == 0 ? 1 : 0;
            edit.changed = flag != nullptr;
        } else if (!cell.readOnly) {
            edit = StoreDeCellText(trial, cell.field, cell.text, terrain, cell.caption);
            // A terrain row the estimate does not have is named, not dropped.
            if (cell.field == "地形调整类型" && trial.m_nTerrainRow == 0 && !cell.text.IsEmpty() &&
                cell.text != kTerrainRowGone)
                edit = Refused("“" + (cell.caption.IsEmpty() ? cell.field : cell.caption) +
                               "”：本文档的地形系数表中没有名为“" +
                               CString(ChoiceTextName(cell.text)) + "”的行。");
        } else if (cell.field == "数量" && trial.m_strQuantityFormula.IsEmpty()) {
            // A row without a formula carries its quantity as a number; a formula's quantity is
            // its result. Other read-only cells are figures the row computes.
            const CString named = cell.caption.IsEmpty() ? cell.field : cell.caption;
            edit = StoreWithinRange(trial, cell.field, named, [&] {
                return StoreRounded(trial.m_fQuantity, "%.3f", named, cell.text);
            });
        }
        changed = changed || edit.changed;
        return edit;
    };
    for (const PastedCell& cell : cells) {
        const DeCellEdit edit = store(cell);
        if (edit.refusal.IsEmpty())
            continue;
        if (cell.field != "设备单价" && cell.field != "装材")
            return CellStored(false, edit.refusal);
        waiting.push_back(&cell);
    }
    for (const PastedCell* cell : waiting) {
        const DeCellEdit edit = store(*cell);
        if (!edit.refusal.IsEmpty())
            return CellStored(false, edit.refusal);
    }
    if (changed)
        row.CopyFrom(&trial);
    return CellStored(changed);
}
