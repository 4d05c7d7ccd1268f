/*
 * Copies two sections of the system tables into lists by row index, the key giving the name and
 * the same index the other values. Template names are stored unchecked; they are tested only when
 * a path is asked for, so a listed entry can still yield an empty path.
 */
#include "app/printing/ReportCatalogue.h"

#include "app/model/SystemData.h"

#include "platform/base/Paths.h"

#include <climits>

std::vector<ReportCatalogueEntry> GetReportCatalogue() {
    const SysSection& section = GetSysSection(SysFile::report, "Report");
    std::vector<ReportCatalogueEntry> entries;
    entries.reserve(size_t(section.keys.GetSize()));
    for (int i = 0; i < section.keys.GetSize(); ++i) {
        ReportCatalogueEntry entry;
        entry.m_strName = section.keys[i];
        entry.m_nReportKind = ParseReportKind(section.Field(1)[i]);
        entry.m_strTemplateFile = section.Field(2)[i];
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<PageNumberFormat> GetPageNumberFormats() {
    const SysSection& section = GetSysSection(SysFile::report, "页码");
    std::vector<PageNumberFormat> formats;
    // A key without a value at its index still gives a format, with empty text.
    for (int i = 0; i < section.keys.GetSize(); ++i)
        formats.push_back({section.keys[i], i < section.values.GetSize() ? section.values[i] : ""});
    return formats;
}

int ParseReportKind(const CString& text) {
    long long kind = 0;
    for (char c : text.view()) {
        if (c < '0' || c > '9')
            break;
        // Capping at each digit keeps the next multiplication within 64 bits and the final cast
        // within int.
        kind = std::min<long long>(kind * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(kind);
}

CString GetReportTemplatePath(const ReportCatalogueEntry& entry) {
    const CString name = NormalizePath(entry.m_strTemplateFile);
    if (name.IsEmpty() || name.view().front() == '/')
        return CString();
    // The catalogue names files of the report folder, never outside it.
    size_t start = 0;
    const std::string_view path = name.view();
    // Whole steps are compared, so "a..b" passes while "a/../b" is refused. For "a/b" start goes
    // 0, 2, 4 and passes the size 3, ending the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return CString();
        start = end + 1;
    }
    return JoinPath(GetProgramSubFolder("report"), name);
}
