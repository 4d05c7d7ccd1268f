// The order of the estimate's sub-projects, on which the printed total depends: the forms print
// the last sub-project's total as the estimate's (工程总投资, and each sub-project's share of it),
// and the sub-projects' 序号 number them by their places. Sub-projects that come in at the end
// (dropped below the last, pasted or imported after it) stand before the sub-project that sums
// the others, so that the total stays the total; an edit that still makes another sub-project
// the last says so.
#pragma once

#include "app/model/PlaceCodes.h"

#include "platform/base/CString.h"

#include <vector>

class CLombDoc;
class zxm;

// "一、name": the sub-project as the summary numbers and names it, the name at a readable length.
CString NumberedSubProjectName(const zxm& subProject);

// Whether the sub-project's formula sums the totals of other sub-projects of the estimate: the
// names of at least two others joined by "+" (blanks and brackets aside), and nothing else, as
// 工程静态投资 sums the rows above it.
bool SumsOtherSubProjects(const CLombDoc& doc, const zxm& subProject);
// Where sub-projects appended to the list go: before the first sub-project that sums the others,
// else after the last.
int AppendedSubProjectPlace(const CLombDoc& doc);

// One edit of the list of sub-projects (new, copied, dropped, pasted, imported, deleted or moved
// ones), taken before the edit and finished after it.
class SubProjectListEdit {
public:
    explicit SubProjectListEdit(const CLombDoc& doc);

    // The 序号 follow the places as the edit leaves them (PlaceCodes). Returns the sub-projects
    // whose 序号 changed.
    std::vector<zxm*> Finish(CLombDoc& doc) const;
    // What the user is told when the last sub-project, whose total the forms print as the
    // estimate's, is another one after the edit; empty when it is the same one or there is none.
    CString LastChangedText(const CLombDoc& doc) const;

private:
    PlaceCodes m_codes;
    bool m_bHadLast = false;
    int m_nLastId = 0;
    CString m_strLastCaption; // its 序号 and name
};
