/*
 * Converts between numbers and the text of editing cells. Typed text goes through
 * ParseTypedNumber, to which ReadNumberCell adds the rule of the cell's kind and ReadFloatCell the
 * range of a float. The caller's value is written only when the text is accepted; a refusal writes
 * just the message.
 */
#include "app/views/CellText.h"

#include "app/model/SystemData.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

CString FormattedNumber(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// The value is tested before rounding, so 0.0004 with "%.3f" shows 0.000 rather than an empty
// cell.
CString NumberCellText(const char* format, double value) {
    return value == 0 ? CString() : FormattedNumber(format, value);
}

CString WholeCellText(int value) {
    if (value == 0)
        return CString();
    CString text;
    text.Format("%d", value);
    return text;
}

float RoundedToFormat(const char* format, double value) {
    return float(std::atof(FormattedNumber(format, value).c_str()));
}

bool ParseTypedNumber(const CString& text, double& value) {
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        value = 0;
        return true;
    }
    const char* start = trimmed.c_str();
    char* end = nullptr;
    // strtod sets errno but does not clear it, so an ERANGE left by an earlier call would refuse a
    // good number.
    errno = 0;
    const double parsed = std::strtod(start, &end);
    // Text left after the number (12abc) is refused, and so are inf and nan, which strtod itself
    // accepts.
    if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ReadNumberCell(NumberCell kind, const CString& field, const CString& text, double& value,
                    CString* refusal) {
    double parsed = 0;
    bool taken = ParseTypedNumber(text, parsed);
    if (taken && kind == NumberCell::whole)
        taken = parsed == std::floor(parsed);
    // A name is looked up only when the text is no number, so a numeric text is taken as the rate
    // itself.
    if (!taken && kind == NumberCell::loss &&
        StringArrayContains(GetSysSection(SysFile::lombdata, "材料损耗").keys, text.c_str())) {
        parsed = GetMaterialLossRate(text.c_str());
        taken = true;
    }
    if (!taken) {
        if (refusal)
            *refusal = NumberCellRefusal(kind, field);
        return false;
    }
    value = parsed;
    return true;
}

CString NumberCellRefusal(NumberCell kind, const CString& field) {
    const char* wanted = kind == NumberCell::whole  ? "一个整数"
                         : kind == NumberCell::loss ? "一个数字或材料损耗类别"
                                                    : "一个数字";
    CString text;
    text.Format("“%s”请输入%s，所输入的内容未被采用。", field.c_str(), wanted);
    return text;
}

bool FitsWholeField(long long value) {
    return value > INT_MIN && value < INT_MAX;
}

bool FitsFloatField(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

bool ReadFloatCell(const CString& field, const CString& text, float& value, CString* refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::number, field, text, typed, refusal))
        return false;
    // Checked before the cast: converting a double outside float's range is undefined.
    if (!FitsFloatField(typed)) {
        if (refusal)
            *refusal = FigureBeyondRangeText(field);
        return false;
    }
    value = float(typed);
    return true;
}

CString FigureBeyondRangeText(const CString& field, const CString& figure) {
    CString text;
    if (figure.IsEmpty() || figure == field)
        text.Format("“%s”的数值超出了可以保存的范围，未被采用。", field.c_str());
    else
        text.Format("“%s”的数值使“%s”超出了可以保存的范围，未被采用。", field.c_str(), figure.c_str());
    return text;
}
