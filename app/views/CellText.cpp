#include "app/views/CellText.h"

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
    errno = 0;
    const double parsed = std::strtod(start, &end);
    if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool FitsWholeField(long long value) {
    return value > INT_MIN && value < INT_MAX;
}

bool FitsFloatField(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

CString FigureBeyondRangeText(const CString& field, const CString& figure) {
    CString text;
    if (figure.IsEmpty() || figure == field)
        text.Format("“%s”的数值超出了可以保存的范围，未被采用。", field.c_str());
    else
        text.Format("“%s”的数值使“%s”超出了可以保存的范围，未被采用。", field.c_str(), figure.c_str());
    return text;
}
