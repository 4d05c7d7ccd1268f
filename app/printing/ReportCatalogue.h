// The report catalogue of "report.dat" (read at start-up into the system tables): the estimate
// forms the program offers, each with its kind and its template file in the "report" folder, and
// the page-number formats that continuous printing and the page-number command put into a form's
// "页码" box.
#pragma once

#include "platform/base/CString.h"

#include <vector>

struct ReportCatalogueEntry {
    CString m_strName;         // the form's name, the key of its row
    int m_nReportKind = 0;     // the leading digits of the row's first field; 0 without any
    CString m_strTemplateFile; // the second field: a file of the "report" folder
};

struct PageNumberFormat {
    CString m_strName;
    CString m_strText; // the "页码" box's text, with "[#...#]" expressions
};

// Section "Report", in file order.
std::vector<ReportCatalogueEntry> GetReportCatalogue();
// Section "页码", in file order.
std::vector<PageNumberFormat> GetPageNumberFormats();

// The leading decimal digits of a kind text ("4" and "4,x" give 4); 0 when it starts otherwise.
int ParseReportKind(const CString& text);

// The template's path in the "report" folder of the program folder. Empty for a file name that
// would leave that folder (an absolute path or a ".." step).
CString GetReportTemplatePath(const ReportCatalogueEntry& entry);
