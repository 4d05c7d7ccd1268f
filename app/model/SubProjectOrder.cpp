// The edit keeps the sub-projects' 序号 (PlaceCodes) and the id of the last sub-project before
// it; Finish numbers them again and LastChangedText compares the last sub-project with the one
// kept. Whether a formula sums other sub-projects is read from its text alone.
#include "app/model/SubProjectOrder.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SummaryNames.h"

#include "platform/base/Utf8.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

std::string_view CodeOf(const zxm& subProject) {
    return SummaryObjectName(subProject.m_strSeq.view());
}

} // namespace

CString NumberedSubProjectName(const zxm& subProject) {
    std::string caption(CodeOf(subProject));
    if (!caption.empty())
        caption += "、";
    return CString(caption + AbridgedUtf8(SummaryObjectName(subProject.m_strName.view()), 30));
}

bool SumsOtherSubProjects(const CLombDoc& doc, const zxm& subProject) {
    std::unordered_set<std::string_view> others;
    for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
        if (doc.m_arrZxm[i] != &subProject)
            others.insert(SummaryObjectName(doc.m_arrZxm[i]->m_strName.view()));
    // The terms between "+" and the brackets must each be another sub-project's name.
    const std::string_view formula = subProject.m_strFormula.view();
    int terms = 0;
    size_t start = 0;
    bool empty = true; // nothing but brackets and blanks since the last "+"
    for (size_t at = 0; at <= formula.size(); ++at) {
        const char c = at < formula.size() ? formula[at] : '+';
        if (c != '+' && c != '(' && c != ')')
            continue;
        const std::string_view term = SummaryObjectName(formula.substr(start, at - start));
        start = at + 1;
        if (!term.empty()) {
            if (!others.contains(term))
                return false;
            ++terms;
            empty = false;
        }
        if (c == '+') {
            if (empty)
                return false; // "+" with no term before it
            empty = true;
        }
    }
    return terms >= 2;
}

int AppendedSubProjectPlace(const CLombDoc& doc) {
    for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
        if (SumsOtherSubProjects(doc, *doc.m_arrZxm[i]))
            return i;
    return doc.m_arrZxm.GetSize();
}

SubProjectListEdit::SubProjectListEdit(const CLombDoc& doc) : m_codes(doc.m_arrZxm) {
    const int count = doc.m_arrZxm.GetSize();
    if (count > 0) {
        m_bHadLast = true;
        m_nLastId = doc.m_arrZxm[count - 1]->m_nId;
        m_strLastCaption = NumberedSubProjectName(*doc.m_arrZxm[count - 1]);
    }
}

std::vector<zxm*> SubProjectListEdit::Finish(CLombDoc& doc) const {
    return m_codes.Finish(doc.m_arrZxm);
}

CString SubProjectListEdit::LastChangedText(const CLombDoc& doc) const {
    const int count = doc.m_arrZxm.GetSize();
    if (!m_bHadLast || count == 0 || doc.m_arrZxm[count - 1]->m_nId == m_nLastId)
        return CString();
    return CString("最后一个子项目现在是“" + NumberedSubProjectName(*doc.m_arrZxm[count - 1]).str() +
                   "”，报表中的工程总投资（及各子项目所占的比例）取自最后一个子项目，因此现在取自它，"
                   "不再取自“" + m_strLastCaption.str() + "”。");
}
