// Copies of the report generator's tables. A table that differs from its "*.rep" file (or a new
// one never saved) is the user's unsaved work: when the program ends, or the session manager
// asks for the work to be kept, it is written to a copy of its own kind in the automatic-copy
// folders (AutoSaveCopies.h), noting in it the file it belongs to and the typed texts the
// generator's boxes refused. The copy goes
// when its table is saved or let go of in the dialog; one that a run which ended left behind is
// offered at the next start, to open in the report generator as that file's unsaved table.
#pragma once

#include "platform/base/CString.h"

#include <memory>
#include <vector>

class Report;
struct AutoSaveCopy;

struct OwnReportCopyWrite {
    CString path;  // the copy, empty when none could be written
    CString fault; // why not: each folder tried and its cause
};

// Writes the report into the copy `copy` (none yet: empty), or, when that cannot be written,
// into a new copy in the first folder that takes one; `origin` is the report's file (empty for
// a new report), `leftOut` the typed texts refused, naming their boxes. A copy taken over from
// is deleted.
OwnReportCopyWrite WriteOwnReportCopy(Report& report, const CString& copy, const CString& origin,
                                      const std::vector<CString>& leftOut = {});

// The report a copy holds; null, with why, when it does not read.
std::unique_ptr<Report> ReadOwnReportCopy(const CString& copy, CString* error);

// The copy as an offer names it: the table's title, the file it belongs to and its time; then
// each typed text it could not hold.
CString DescribeOwnReportCopy(const AutoSaveCopy& copy);
