/*
 * Turns typed or pasted text into the fields of an earthwork item, and the fields back into cell
 * text, without needing a window. StoreEarthworkCell works on a copy: it parses the text, applies
 * a volume kind's defaults or recomputes the volumes, and copies the fields back once every step
 * has succeeded. A refusal at any point therefore leaves the item as it was.
 * StorePastedEarthworkItem wraps the same store in a further copy, so that a whole line is taken
 * or dropped together.
 */
#include "app/editors/EarthworkRules.h"

#include "app/model/EarthworkVolumes.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/views/CellText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

CString EarthworkWhole(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// Checked before narrowing, because converting a double beyond the float range is undefined. NaN
// and infinity fail the first test, 1e39 the second.
bool FitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

// The pits of one foundation by the tower's type: 1 for types 1 and 2, 2 for 3 and 4, 3 for 5
// and 6; 0 (keep the field) for another type.
int PitsOfTowerType(const gt& tower) {
    const int code = GetTowerTypeCode(tower.m_strType.c_str());
    // Integer division pairs the codes: 3 gives 4 / 2 = 2, and 6 gives 7 / 2 = 3.
    return code >= 1 && code <= 6 ? (code + 1) / 2 : 0;
}

// The grid's caption of a column, naming the field in a message.
const char* EarthworkCaption(int col) {
    static constexpr const char* kCaptions[kEarthworkColumnCount] = {
        "编号",     "名称",     "土质",     "方量类型", "计算类型", "长",     "宽", "高",
        "每坑方量", "马道方量", "每基坑数", "每基方量", "基数",     "总方量", "尖峰及施工基面开挖的土石方量"};
    return col >= 0 && col < kEarthworkColumnCount ? kCaptions[col] : "";
}

// A typed whole number of the column's 32-bit field. Refused when it is none (`refusal` then
// says so) or when it does not fit the field.
bool ParseEarthworkCount(int col, const CString& text, int& value, CString& refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::whole, EarthworkCaption(col), text, typed, &refusal))
        return false;
    // Written as a negated range so that NaN is refused too. `value` is untouched on failure, and
    // `refusal` is not set here, which leaves the range message to StoreEarthworkCell.
    if (!(typed >= INT_MIN && typed <= INT_MAX))
        return false;
    value = int(typed);
    return true;
}

// A typed number of the column, rounded to the shown decimals. Refused when it is none
// (`refusal` then says so) or when it does not fit a single-precision field.
bool ParseEarthworkNumber(int col, const CString& text, const char* format, float& value,
                          CString& shown, CString& refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::number, EarthworkCaption(col), text, typed, &refusal))
        return false;
    if (!FitsFloat(typed))
        return false;
    // Rounding goes through the text so that field and cell agree: 1.26 with "%.1f" gives "1.3",
    // and the field takes its value from that text.
    shown = FormattedNumber(format, typed);
    value = float(std::atof(shown.c_str()));
    return true;
}

// Takes every field of the worked-on copy over into the item.
void TakeEarthworkFields(tsf& to, const tsf& from) {
    to.m_strCalcType = from.m_strCalcType;
    to.m_strVolumeType = from.m_strVolumeType;
    to.m_nReserved = from.m_nReserved;
    to.m_strName = from.m_strName;
    to.m_strSoil = from.m_strSoil;
    to.m_fLength = from.m_fLength;
    to.m_fWidth = from.m_fWidth;
    to.m_fHeight = from.m_fHeight;
    to.m_fPitVolume = from.m_fPitVolume;
    to.m_fRampVolume = from.m_fRampVolume;
    to.m_nPitsPerBase = from.m_nPitsPerBase;
    to.m_fBaseVolume = from.m_fBaseVolume;
    to.m_fPeakVolume = from.m_fPeakVolume;
    to.m_nBaseCount = from.m_nBaseCount;
    to.m_fTotalVolume = from.m_fTotalVolume;
}

} // namespace

CString EarthworkCellText(const tsf& item, int col) {
    switch (col) {
    case kEarthName:
        return item.m_strName;
    case kEarthSoil:
        return item.m_strSoil;
    case kEarthVolumeKind:
        return item.m_strVolumeType;
    case kEarthCalcKind:
        return item.m_strCalcType;
    case kEarthLength:
        return FormattedNumber("%.1f", item.m_fLength);
    case kEarthWidth:
        return FormattedNumber("%.1f", item.m_fWidth);
    case kEarthHeight:
        return FormattedNumber("%.1f", item.m_fHeight);
    case kEarthPitVolume:
        return FormattedNumber("%.2f", item.m_fPitVolume);
    case kEarthRampVolume:
        return FormattedNumber("%.2f", item.m_fRampVolume);
    case kEarthPitsPerBase:
        return EarthworkWhole(item.m_nPitsPerBase);
    case kEarthBaseVolume:
        return FormattedNumber("%.2f", item.m_fBaseVolume);
    case kEarthBaseCount:
        return EarthworkWhole(item.m_nBaseCount);
    case kEarthTotalVolume:
        return FormattedNumber("%.2f", item.m_fTotalVolume);
    case kEarthPeakVolume:
        return FormattedNumber("%.2f", item.m_fPeakVolume);
    // Column 0 ends up here; the grid writes the row numbers itself.
    default:
        return CString();
    }
}

bool RecalcEarthworkVolumes(tsf& item, CString* beyond) {
    return ComputeEarthworkVolumes(item, SystemEarthworkLookups(), beyond);
}

// Works on a copy and leaves `beyond` alone for an unknown kind. StoreEarthworkCell depends on
// that: FALSE with an empty `beyond` means there are no defaults, FALSE with a caption means the
// volumes cannot be held.
bool ApplyVolumeTypeDefaults(tsf& item, const gt* tower, CString* beyond) {
    const int code = GetVolumeTypeCode(item.m_strVolumeType.c_str());
    if (code < 1 || code > 7)
        return false;
    // Length, width, height, ramp, pits in a table, formula; a negative number keeps the field.
    struct Defaults {
        float length, width, height, ramp;
        int pits, formula;
    };
    // Indexed by code - 1. Code 5 keeps the length, sets width 0.4, height 0.8, ramp 0 and one
    // pit, and takes formula 3.
    static constexpr Defaults kDefaults[] = {
        {0.8f, 0.8f, -1, 0.6f, 2, 1}, {1.0f, 1.0f, -1, 0.6f, 2, 1}, {-1, -1, -1, 0, -1, 1},
        {-1, -1, -1, 0, 4, 1},        {-1, 0.4f, 0.8f, 0, 1, 3},    {-1, 0.4f, -1, 0, 1, 3},
        {0.8f, 0.8f, -1, 0.6f, 1, 3},
    };
    const Defaults& d = kDefaults[code - 1];
    tsf changed(item);
    if (d.length >= 0)
        changed.m_fLength = d.length;
    if (d.width >= 0)
        changed.m_fWidth = d.width;
    if (d.height >= 0)
        changed.m_fHeight = d.height;
    // Set without a test, as no row of the table has a negative ramp volume; a 0 clears the old
    // one.
    changed.m_fRampVolume = d.ramp;
    // A tower overrides the table's pits for some kinds. Kind 1 gives 2 pits in an earthwork
    // table, but 3 on a tower of type 5. Kind 4 gives 4 pits on a tower of type 7 and keeps the
    // field on other types.
    int pits = d.pits;
    if (tower && (code == 1 || code == 2 || code == 7))
        pits = PitsOfTowerType(*tower);
    else if (tower && code == 4)
        pits = GetTowerTypeCode(tower->m_strType.c_str()) == 7 ? 4 : 0;
    if (pits > 0)
        changed.m_nPitsPerBase = pits;
    if (code == 6)
        changed.m_nBaseCount = 1;
    changed.m_strCalcType = GetVolumeFormulaName(d.formula);
    // Comes after all the defaults, since the volumes depend on them; on failure the copy is
    // dropped with its changes.
    if (!RecalcEarthworkVolumes(changed, beyond))
        return false;
    TakeEarthworkFields(item, changed);
    return true;
}

EarthworkEdit StoreEarthworkCell(tsf& item, int col, const CString& text, const gt* tower) {
    EarthworkEdit edit;
    // `item` stays unchanged until the end, so a refusal can still read the kept value from it.
    tsf changed(item);
    bool recalc = true;
    CString beyond;
    switch (col) {
    case kEarthName:
        changed.m_strName = text;
        recalc = false;
        break;
    case kEarthSoil:
        changed.m_strSoil = text;
        break;
    case kEarthVolumeKind:
        changed.m_strVolumeType = text;
        edit.defaults = ApplyVolumeTypeDefaults(changed, tower, &beyond);
        // A kind whose defaults would give volumes that cannot be held is refused.
        edit.refused = !edit.defaults && !beyond.IsEmpty();
        // The defaults have already recomputed the copy. A kind without defaults is stored as
        // plain text and leaves the volumes alone.
        recalc = false;
        break;
    case kEarthCalcKind:
        changed.m_strCalcType = text;
        break;
    case kEarthLength:
    case kEarthWidth:
    case kEarthHeight: {
        float* field = col == kEarthLength  ? &changed.m_fLength
                       : col == kEarthWidth ? &changed.m_fWidth
                                            : &changed.m_fHeight;
        edit.refused = !ParseEarthworkNumber(col, text, "%.1f", *field, edit.shown, edit.refusal);
        break;
    }
    case kEarthPitVolume:
        edit.refused =
            !ParseEarthworkNumber(col, text, "%.3f", changed.m_fPitVolume, edit.shown, edit.refusal);
        break;
    case kEarthRampVolume:
        edit.refused =
            !ParseEarthworkNumber(col, text, "%.2f", changed.m_fRampVolume, edit.shown, edit.refusal);
        break;
    case kEarthBaseVolume:
        edit.refused =
            !ParseEarthworkNumber(col, text, "%.2f", changed.m_fBaseVolume, edit.shown, edit.refusal);
        break;
    case kEarthPeakVolume:
        edit.refused =
            !ParseEarthworkNumber(col, text, "%.2f", changed.m_fPeakVolume, edit.shown, edit.refusal);
        recalc = false;
        break;
    case kEarthPitsPerBase:
    case kEarthBaseCount: {
        // A refused count leaves the field alone, and the `shown` set from it is replaced by the
        // item's own text below.
        int& field = col == kEarthPitsPerBase ? changed.m_nPitsPerBase : changed.m_nBaseCount;
        edit.refused = !ParseEarthworkCount(col, text, field, edit.refusal);
        edit.shown = EarthworkWhole(field);
        break;
    }
    case kEarthTotalVolume:
        // The total is computed: the typed text stays until the next refresh.
        edit.shown = text;
        return edit;
    default:
        return edit;
    }
    if (!edit.refused && recalc && !RecalcEarthworkVolumes(changed, &beyond))
        edit.refused = true;
    if (edit.refused) {
        edit.shown = EarthworkCellText(item, col);
        // The parsers fill `refusal` when the text is no number. It is still empty when a number
        // was too large, and `beyond` then names the volume if the recompute was what failed.
        if (edit.refusal.IsEmpty())
            edit.refusal = FigureBeyondRangeText(EarthworkCaption(col), beyond);
        return edit;
    }
    // Columns 1 to 4 hold text and show it as typed; the number columns have set their rounded
    // form above.
    if (col <= kEarthCalcKind)
        edit.shown = text;
    TakeEarthworkFields(item, changed);
    edit.stored = true;
    return edit;
}

PastedLineEdit StorePastedEarthworkItem(tsf& item, const std::vector<PastedCell>& cells,
                                        const gt* tower) {
    tsf trial(item);
    // Each cell is stored into the same trial copy, so a later cell builds on what earlier ones
    // left. A cell of the total column returns false without a refusal, as it stores nothing.
    auto storeCell = [tower](tsf& into, int col, const CString& text, CString& shown,
                             CString* refusal) {
        const EarthworkEdit edit = StoreEarthworkCell(into, col, text, tower);
        shown = edit.shown;
        if (edit.refused)
            *refusal = edit.refusal;
        return edit.stored;
    };
    return StorePastedColumns(
        trial, cells, storeCell,
        [&] { return ReadsOtherwise(trial, item, 1, kEarthworkColumnCount - 1, EarthworkCellText); },
        [&] { item.CopyFrom(trial); });
}
