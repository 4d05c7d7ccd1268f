// The sub-projects no total counts. The forms print the last sub-project's total as the
// estimate's (工程总投资) and every sub-project's figure and share of it. A sub-project counts in
// that total when the last sub-project's total reads it through a chain of reads: a summary
// formula reads the objects it names (by the calculation's rule, WalkOrder), a sub-project or
// item without a formula reads the items it sums (not those "不向上汇总计算"), and a sub-project
// left out of the calculation reads nothing. Any other sub-project prints a figure and a share
// the total leaves out, so that the shares do not add up to 100 %: "计算", the printing desk and
// lombprint warn of each, and the editing views tell of those an edit makes. The last one and
// those marked "此项不参与计算" are never named.
#pragma once

#include "platform/base/CString.h"

#include <unordered_set>
#include <vector>

class CLombDoc;

struct UncountedSubProject {
    int id = 0;
    CString name; // "七、辅助设施工程(复制)": its 序号 and name
};

struct UncountedSubProjects {
    CString total;                         // the last sub-project, by its 序号 and name
    std::vector<UncountedSubProject> list; // in the list's order
};

UncountedSubProjects FindUncountedSubProjects(CLombDoc& doc);

// One of them in one sentence: which it is, the total that leaves it out, and why.
CString UncountedSubProjectText(const UncountedSubProjects& found, const UncountedSubProject& one);

// The warning of them: each named (the first ones, the rest counted), the total that leaves them
// out and what the user may do; empty for none.
CString UncountedSubProjectsWarning(const UncountedSubProjects& found);

// The sub-projects uncounted before an edit; after it, those the edit left uncounted that were not
// before (a new one among them), known by their ids.
class UncountedSubProjectsBefore {
public:
    explicit UncountedSubProjectsBefore(CLombDoc& doc);
    UncountedSubProjects MadeBy(CLombDoc& doc) const;

private:
    std::unordered_set<int> m_ids;
};

// What the user is told of the sub-projects an edit left uncounted; empty for none.
CString UncountedSubProjectsNoticeText(const UncountedSubProjects& made);
