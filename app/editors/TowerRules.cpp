/*
 * Converts between the model and the text of the tower form, the component grid and the grid of a
 * component's material lines, and appends material lines computed from concrete figures or read
 * from a file. Texts for numbers pass through ReadNumberCell, are rounded and are then tested for
 * range before the model is changed. Single edits go through the Store functions; pasted lines run
 * the same functions on a trial object, which is copied back only as a whole. Callers learn from
 * the result whether to refresh, refuse or do nothing.
 */
#include "app/editors/TowerRules.h"

#include "app/editors/EditorsIds.h"
#include "app/editors/MaterialLineRules.h"
#include "app/model/MaterialTables.h"
#include "app/model/SideFiles.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/views/CellText.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <strings.h>

namespace {

// The answer is whether the text differed, which StoreTowerField turns into `stored` or
// `unchanged`.
bool StoreTowerText(CString& field, const CString& text) {
    if (field == text)
        return false;
    field = text;
    return true;
}

// The shortest "%g" text that reads back as the stored float.
CString ShortestFloatText(float value) {
    // Nine significant digits are enough to tell any two floats apart, so the search ends there.
    // 1234.567 fails with six digits ("1234.57") and is found with seven.
    for (int digits = 6; digits <= 9; ++digits) {
        CString format;
        // The doubled percent sign leaves one in the result: for six digits the format is "%.6g".
        format.Format("%%.%dg", digits);
        const CString text = FormattedNumber(format.c_str(), value);
        if (float(std::atof(text.c_str())) == value)
            return text;
    }
    return FormattedNumber("%.9g", value);
}

CString TowerNumberText(const char* format, double value) {
    return FormattedNumber(format, value);
}

// The foundations are counted; the height, span and weight per base are measures.
NumberCell TowerNumberKind(unsigned controlId) {
    return controlId == IDC_GT_FOUNDATIONS ? NumberCell::whole : NumberCell::number;
}

} // namespace

// The span and the weight appear with as few digits as read back to the stored float, so an edit
// box does not show the noise of a float's conversion. The height has one decimal, the precision
// it is stored with.
CString TowerFieldText(const gt& tower, unsigned controlId) {
    switch (controlId) {
    case IDC_GT_NAME:
        return tower.m_strName;
    case IDC_GT_NUMBER:
        return tower.m_strNo;
    case IDC_GT_FOUNDATIONS: {
        CString text;
        text.Format("%d", tower.m_nBaseCount);
        return text;
    }
    case IDC_GT_HEIGHT:
        return TowerNumberText("%.1f", tower.m_fHeight);
    case IDC_GT_SPAN:
        return ShortestFloatText(tower.m_fSpan);
    case IDC_GT_BASE_WEIGHT:
        return ShortestFloatText(tower.m_fBaseWeight);
    case IDC_GT_TYPE:
        return tower.m_strType;
    case IDC_GT_NATURE:
        return tower.m_strNature;
    case IDC_GT_TERRAIN:
        return tower.m_strTerrain;
    case IDC_GT_GEOLOGY:
        return tower.m_strGeology;
    case IDC_GT_REMARK:
        return tower.m_strRemark;
    default:
        return CString();
    }
}

// Decides which branch StoreTowerField takes. A new number field must be added here, and also to
// TowerNumberKind if it is to be whole.
bool IsTowerNumberField(unsigned controlId) {
    return controlId == IDC_GT_FOUNDATIONS || controlId == IDC_GT_HEIGHT ||
           controlId == IDC_GT_SPAN || controlId == IDC_GT_BASE_WEIGHT;
}

// These labels go into the messages, so each number field needs one, as does each field whose list
// may ask the replace question.
const char* TowerFieldLabel(unsigned controlId) {
    switch (controlId) {
    case IDC_GT_FOUNDATIONS:
        return "基数";
    case IDC_GT_HEIGHT:
        return "高度";
    case IDC_GT_SPAN:
        return "档距";
    case IDC_GT_BASE_WEIGHT:
        return "单基重量";
    case IDC_GT_TYPE:
        return "杆塔类型";
    case IDC_GT_NATURE:
        return "杆塔性质";
    case IDC_GT_TERRAIN:
        return "地形";
    case IDC_GT_GEOLOGY:
        return "地质";
    default:
        return "";
    }
}

// Must be asked before the choice is stored, since the old value is read from the tower.
CString TowerListReplaceQuestion(const gt& tower, unsigned controlId, const CString& chosen) {
    CString question;
    question.Format("杆塔“%s”的%s为“%s”，不是列表中的一项。\n请确认：换成“%s”吗？",
                    tower.m_strName.c_str(), TowerFieldLabel(controlId),
                    TowerFieldText(tower, controlId).c_str(), chosen.c_str());
    return question;
}

CString TowerNumberRefusal(unsigned controlId) {
    return NumberCellRefusal(TowerNumberKind(controlId), TowerFieldLabel(controlId));
}

bool IsTowerCaptionField(unsigned controlId) {
    return controlId == IDC_GT_NAME || controlId == IDC_GT_NUMBER || controlId == IDC_GT_FOUNDATIONS;
}

// The field is assigned only after its checks, so `notNumber` and `beyondRange` mean that the
// tower is as it was.
TowerEdit StoreTowerField(gt& tower, unsigned controlId, const CString& text) {
    auto result = [](bool changed) { return changed ? TowerEdit::stored : TowerEdit::unchanged; };
    if (IsTowerNumberField(controlId)) {
        double value = 0;
        CString trimmed = text;
        // The trimmed copy serves only the test for an empty box; the text is read as typed.
        trimmed.Trim();
        // An empty box holds no number yet: the field keeps its value until one stands there.
        if (trimmed.IsEmpty() ||
            !ReadNumberCell(TowerNumberKind(controlId), TowerFieldLabel(controlId), text, value, nullptr))
            return TowerEdit::notNumber;
        if (controlId == IDC_GT_FOUNDATIONS) {
            // Tested as a double, before the conversion to int, which is undefined for a value
            // that does not fit. 2147483647 passes, 2147483648 is refused.
            if (std::fabs(value) > 2147483647.0)
                return TowerEdit::beyondRange;
            const int count = int(value);
            const bool changed = count != tower.m_nBaseCount;
            tower.m_nBaseCount = count;
            return result(changed);
        }
        // Only three number fields are left here, the foundations having returned above, so the
        // last alternative is the weight per base.
        float& field = controlId == IDC_GT_HEIGHT ? tower.m_fHeight
                       : controlId == IDC_GT_SPAN ? tower.m_fSpan
                                                  : tower.m_fBaseWeight;
        // The height to a decimetre, the weight to a kilogram.
        const float stored = controlId == IDC_GT_HEIGHT        ? RoundedToFormat("%.1f", value)
                             : controlId == IDC_GT_BASE_WEIGHT ? RoundedToFormat("%.3f", value)
                                                               : float(value);
        // The range is tested on the rounded float, the very value that would be stored.
        if (!FitsFloatField(stored))
            return TowerEdit::beyondRange;
        // Compared after rounding: 30.04 typed over a height of 30.0 rounds to 30.0 and counts as
        // unchanged.
        const bool changed = stored != field;
        field = stored;
        return result(changed);
    }
    // Text fields take the text as it is, blanks included, and an empty text clears the field.
    switch (controlId) {
    case IDC_GT_NAME:
        return result(StoreTowerText(tower.m_strName, text));
    case IDC_GT_NUMBER:
        return result(StoreTowerText(tower.m_strNo, text));
    case IDC_GT_TYPE:
        return result(StoreTowerText(tower.m_strType, text));
    case IDC_GT_NATURE:
        return result(StoreTowerText(tower.m_strNature, text));
    case IDC_GT_TERRAIN:
        return result(StoreTowerText(tower.m_strTerrain, text));
    case IDC_GT_GEOLOGY:
        return result(StoreTowerText(tower.m_strGeology, text));
    case IDC_GT_REMARK:
        return result(StoreTowerText(tower.m_strRemark, text));
    default:
        return TowerEdit::unchanged;
    }
}

CString ComponentCellText(const gj& component, int col) {
    switch (col) {
    case 1:
        return component.m_strType;
    case 2:
        return component.m_strName;
    case 3:
        return FormattedNumber("%.2f", component.m_fQuantity);
    case 4:
        return component.m_strUnit;
    case 5:
        return component.m_strRemark;
    default:
        return CString();
    }
}

// For the text columns `shown` is the typed text. For the quantity it is what the component holds,
// before or after the edit.
bool StoreComponentCell(gj& component, int col, const CString& text, CString& shown, CString* refusal) {
    shown = text;
    switch (col) {
    case 1:
        component.m_strType = text;
        return true;
    case 2:
        component.m_strName = text;
        return true;
    case 3: {
        // Set to the old quantity first, so that both refusals below leave the cell showing it.
        shown = ComponentCellText(component, col);
        double typed = 0;
        if (!ReadNumberCell(NumberCell::number, "数量", text, typed, refusal))
            return false;
        const float quantity = RoundedToFormat("%.2f", typed);
        if (!FitsFloatField(quantity)) {
            if (refusal)
                *refusal = FigureBeyondRangeText("数量");
            return false;
        }
        component.m_fQuantity = quantity;
        // Read back after storing, which brings the text to two decimals: "2.5" shows as "2.50".
        shown = ComponentCellText(component, col);
        return true;
    }
    case 4:
        component.m_strUnit = text;
        return true;
    case 5:
        component.m_strRemark = text;
        return true;
    default:
        return false;
    }
}

// The prices and the unit weight show two decimals here, though StoreLineCell keeps three.
CString ComponentLineCellText(const zzcl& line, int col) {
    switch (col) {
    case 1:
        return line.m_strCode;
    case 2:
        return line.m_strName;
    case 3:
        return line.m_strUnit;
    case 4:
        return FormattedNumber("%.3f", line.m_fQuantity);
    case 5:
        return FormattedNumber("%.2f", line.m_fLoss);
    case 6:
        return FormattedNumber("%.2f", line.m_fBudgetPrice);
    case 7:
        return FormattedNumber("%.2f", line.m_fPlanPrice);
    case 8:
        return FormattedNumber("%.2f", line.m_fMarketPrice);
    case 9:
        return FormattedNumber("%.2f", line.m_fUnitWeight);
    case 10:
        return GetTransportCategoryName(line.m_nTransportCategory);
    default:
        return CString();
    }
}

namespace {

// Indexed by the column itself; the empty first entry stands for column 0, which holds no field. A
// column added to the grid needs its caption at the same place.
constexpr const char* kComponentLineCaptions[] = {"",     "材料编号", "材料名称及规格", "计量单位",
                                                  "未损数量", "损耗", "预算单价", "原价",
                                                  "市场单价", "单重", "运输类别"};

// FALSE for a column that stores nothing, and for text a number column does not take, which
// `refusal` then names.
bool StoreLineCell(zzcl& line, int col, const CString& text, CString& shown, CString* refusal) {
    shown = text;
    // The column is used as an index into the captions, so this may be called only from the cases
    // of a known number column.
    auto read = [&](NumberCell kind, double& value) {
        return ReadNumberCell(kind, kComponentLineCaptions[col], text, value, refusal);
    };
    double typed = 0;
    // In the order of columns 6 to 9, so that col - 6 picks the field: 8 gives index 2, the market
    // price.
    float* prices[] = {&line.m_fBudgetPrice, &line.m_fPlanPrice, &line.m_fMarketPrice, &line.m_fUnitWeight};
    switch (col) {
    case 1:
        line.m_strCode = text;
        return true;
    case 2:
        line.m_strName = text;
        return true;
    case 3:
        line.m_strUnit = text;
        return true;
    case 4:
        if (!read(NumberCell::number, typed))
            return false;
        line.m_fQuantity = RoundedToFormat("%.3f", typed);
        shown = ComponentLineCellText(line, col);
        return true;
    case 5:
        if (!read(NumberCell::loss, typed))
            return false;
        // The stored loss is read back from the shown text, so the two agree to the second
        // decimal.
        shown = FormattedNumber("%.2f", typed);
        line.m_fLoss = float(std::atof(shown.c_str()));
        return true;
    case 6:
    case 7:
    case 8:
    case 9:
        // Kept to three decimals but shown with two: 3.456 is stored as typed and the cell reads
        // "3.46".
        if (!read(NumberCell::number, typed))
            return false;
        *prices[col - 6] = RoundedToFormat("%.3f", typed);
        shown = ComponentLineCellText(line, col);
        return true;
    case 10:
        line.m_nTransportCategory = GetTransportCategoryCode(text.c_str());
        return true;
    default:
        return false;
    }
}

} // namespace

// Tried on a copy first: a line left with a figure it cannot hold is not changed. A line that
// held such a figure already (read from a file) is not held to it.
bool StoreComponentLineCell(zzcl& line, int col, const CString& text, CString& shown, CString* refusal) {
    // The figures that may go out of range depend on several cells together, so the edit is made
    // on the copy and the copy's figures are examined.
    zzcl probe(line);
    CString notNumber;
    if (!StoreLineCell(probe, col, text, shown, &notNumber)) {
        // An empty message tells a column that stores nothing from a text refused as a number;
        // only the latter has a message to pass on.
        if (notNumber.IsEmpty())
            return false;
        shown = ComponentLineCellText(line, col);
        if (refusal)
            *refusal = notNumber;
        return false;
    }
    // The copy has the figures after the edit, `line` those before it. The edit is refused only if
    // it is what takes a figure beyond its range. The same text has already been accepted on the
    // copy, so the second storing needs no refusal text.
    const CString beyond = MaterialLineFigureBeyondRange(probe);
    if (beyond.IsEmpty() || !MaterialLineFigureBeyondRange(line).IsEmpty())
        return StoreLineCell(line, col, text, shown, nullptr);
    shown = ComponentLineCellText(line, col);
    if (refusal) {
        // The names must match those MaterialLineFigureBeyondRange returns, letter for letter. For
        // a total, a price difference or a total weight the message names that amount beside the
        // typed column; otherwise the column alone says enough.
        const bool amount = beyond == "总价" || beyond == "材差" || beyond == "总重";
        *refusal = FigureBeyondRangeText(kComponentLineCaptions[col], amount ? beyond : CString());
    }
    return false;
}

namespace {

// The members' order is that of the braces in AppendConcreteMortarLines, which fill them by
// position.
struct ConcreteLine {
    const char* code;
    const char* name;
    const char* unit;
    double quantity;
    float loss;
    int category;
    float unitWeight;
};

void AppendConcreteLine(gj& component, const ConcreteLine& made) {
    // The component's array receives the pointer itself, and nothing here deletes the line.
    auto* line = new zzcl;
    line->m_strCode = made.code;
    line->m_strName = made.name;
    line->m_strUnit = made.unit;
    line->m_fQuantity = float(made.quantity);
    line->m_fLoss = made.loss;
    line->m_nTransportCategory = made.category;
    line->m_fUnitWeight = made.unitWeight;
    component.m_arrZzcl.Add(line);
}

} // namespace

namespace {

// What a row of the component grid shows of a component.
auto ComponentRowFields(gj& component) {
    // A tuple of references, so it can be read from and assigned to, and copies just these five
    // fields. It must not outlive the component.
    return std::tie(component.m_strType, component.m_strName, component.m_fQuantity,
                    component.m_strUnit, component.m_strRemark);
}

} // namespace

PastedLineEdit StorePastedComponent(gj& component, const std::vector<PastedCell>& cells) {
    // The trial is a fresh component with only the row's five fields filled in. The material lines
    // stay with `component` and take no part in the paste.
    gj trial;
    ComponentRowFields(trial) = ComponentRowFields(component);
    return StorePastedColumns(
        trial, cells, StoreComponentCell,
        [&] { return ReadsOtherwise(trial, component, 1, 5, ComponentCellText); },
        [&] { ComponentRowFields(component) = ComponentRowFields(trial); });
}

PastedLineEdit StorePastedComponentLine(zzcl& line, const std::vector<PastedCell>& cells) {
    // A line is copied whole, because the range check in StoreComponentLineCell looks at figures
    // made from several fields, including ones the paste does not touch.
    zzcl trial(line);
    return StorePastedColumns(
        trial, cells, StoreComponentLineCell,
        [&] { return ReadsOtherwise(trial, line, 1, 10, ComponentLineCellText); },
        [&] {
            line.CopyFrom(trial);
            line.m_nId = trial.m_nId;
        });
}

// Adds up to ten lines: five for concrete, four for the mortar cap and one for hauled water. Lines
// already in the component are neither replaced nor merged, so a second call adds them again.
int AppendConcreteMortarLines(gj& component, const ConcreteMortarFigures& f) {
    const int before = component.m_arrZzcl.GetSize();
    if (f.concreteVolume != 0) {
        // After the quantity come loss, transport category and unit weight. Cement and water are
        // multiplied by 1000 to give kilograms: a cement figure of 0.35 becomes 350 kg. The first
        // line carries the volume itself, with no loss, category or weight.
        const ConcreteLine lines[] = {
            {"jcfl", "====基础方量====", "m3", f.concreteVolume, 0, 0, 0},
            {"jcsn", "水泥", "kg", f.concreteCement * 1000, 5, 66, 1},
            {"jczs", "中沙", "m3", f.concreteSand, 15, 62, 1550},
            {"jcss", "碎石", "m3", f.concreteStone, 10, 63, 1600},
            {"jcs", "水", "kg", f.concreteWater * 1000, 0, 65, 1},
        };
        for (const ConcreteLine& line : lines)
            AppendConcreteLine(component, line);
    }
    if (f.mortarVolume != 0) {
        const ConcreteLine lines[] = {
            {"bhmfl", "===沙浆保护帽方量===", "m3", f.mortarVolume, 0, 0, 0},
            {"bhmsn", " 425#水泥", "kg", f.mortarCement * 1000, 5, 66, 1},
            {"bnmzs", " 中沙", "m3", f.mortarSand, 15, 62, 1550},
            {"bnms", " 水", "kg", f.mortarWater * 1000, 0, 65, 1},
        };
        for (const ConcreteLine& line : lines)
            AppendConcreteLine(component, line);
    }
    // Reckons 500 kg of water for each cubic metre of both volumes: 2 m3 of concrete and 0.4 m3 of
    // mortar give 1200 kg. It depends on the flag alone, so with both volumes zero a line of
    // quantity 0 is added.
    if (f.haulWater)
        AppendConcreteLine(component, {"cyjys", "超运距用水量", "kg",
                                       (f.concreteVolume + f.mortarVolume) * 500, 0, 70, 1});
    return component.m_arrZzcl.GetSize() - before;
}

// Goes by the extension alone, in either case of letters; the file is not opened.
AppendFile AppendFileOf(const CString& path) {
    const std::string text = path.c_str();
    const size_t dot = text.find_last_of('.');
    const size_t slash = text.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.zcb/file" has no extension and gives
    // `none`.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return AppendFile::none;
    const std::string extension = text.substr(dot + 1);
    if (::strcasecmp(extension.c_str(), "zcb") == 0)
        return AppendFile::materialTable;
    if (::strcasecmp(extension.c_str(), "gjk") == 0)
        return AppendFile::component;
    return AppendFile::none;
}

// The record is read completely before the component is touched, so an exception while reading
// leaves the component as it was. The record is freed at the end of its branch, so the component
// must keep no pointer into it. For `none` the file is not read.
void AppendLinesFromFile(gj& component, CFile& file, AppendFile kind) {
    if (kind == AppendFile::materialTable) {
        std::unique_ptr<clb> table = ReadSideRecord<clb>(file);
        component.AppendTableMaterials(*table);
    } else if (kind == AppendFile::component) {
        std::unique_ptr<gj> source = ReadSideRecord<gj>(file);
        component.AppendComponentMaterials(*source);
    }
}
