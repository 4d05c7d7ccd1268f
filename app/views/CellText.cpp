#include "app/views/CellText.h"

#include "app/model/SystemData.h"

#include <cerrno>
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

bool FindKeyOfCode(const char* section, int code, CString& key) {
    const SysSection& list = GetSysSection(SysFile::lombdata, section);
    for (int i = 0; i < list.keys.GetSize() && i < list.values.GetSize(); ++i) {
        if (std::atoi(list.values[i].c_str()) == code) {
            key = list.keys[i];
            return true;
        }
    }
    return false;
}

bool FindCodeOfKey(const char* section, const CString& key, int& code) {
    const SysSection& list = GetSysSection(SysFile::lombdata, section);
    for (int i = 0; i < list.keys.GetSize() && i < list.values.GetSize(); ++i) {
        if (list.keys[i] == key) {
            code = std::atoi(list.values[i].c_str());
            return true;
        }
    }
    return false;
}
