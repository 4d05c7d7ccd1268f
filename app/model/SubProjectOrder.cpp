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

// The ways 序号 number places, as the system's list of 序号 offers them.
enum Numbering { kChineseNumerals, kArabicNumerals, kBracketedNumerals, kNumberings };

// The 序号 of place `n` (the first is 1); empty where the numbering has none.
std::string PlaceCode(int numbering, int n) {
    static constexpr const char* kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    switch (numbering) {
    case kChineseNumerals:
        if (n < 1 || n > 99)
            return {};
        if (n < 10)
            return kDigits[n];
        return std::string(n >= 20 ? kDigits[n / 10] : "") + "十" + kDigits[n % 10];
    case kArabicNumerals:
        return std::to_string(n);
    default:
        return "(" + std::to_string(n) + ")";
    }
}

std::string_view CodeOf(const zxm& subProject) {
    return SummaryObjectName(subProject.m_strSeq.view());
}

// The numbering the 序号 of the list follow place by place; -1 when they follow none.
int NumberingOf(const CLombDoc& doc) {
    const int count = doc.m_arrZxm.GetSize();
    if (count == 0)
        return -1;
    for (int numbering = 0; numbering < kNumberings; ++numbering) {
        bool follows = true;
        for (int i = 0; follows && i < count; ++i) {
            const std::string code = PlaceCode(numbering, i + 1);
            follows = !code.empty() && CodeOf(*doc.m_arrZxm[i]) == code;
        }
        if (follows)
            return numbering;
    }
    return -1;
}

// "“一、name”" as the summary numbers and names it, at a readable length.
std::string Caption(const zxm& subProject) {
    std::string caption(CodeOf(subProject));
    if (!caption.empty())
        caption += "、";
    return caption + AbridgedUtf8(SummaryObjectName(subProject.m_strName.view()), 30);
}

} // namespace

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

SubProjectListEdit::SubProjectListEdit(const CLombDoc& doc) : m_nNumbering(NumberingOf(doc)) {
    const int count = doc.m_arrZxm.GetSize();
    for (int i = 0; i < count; ++i)
        m_ids.insert(doc.m_arrZxm[i]->m_nId);
    if (count > 0) {
        m_bHadLast = true;
        m_nLastId = doc.m_arrZxm[count - 1]->m_nId;
        m_strLastCaption = CString(Caption(*doc.m_arrZxm[count - 1]));
    }
}

std::vector<zxm*> SubProjectListEdit::Finish(CLombDoc& doc) const {
    std::vector<zxm*> changed;
    const int count = doc.m_arrZxm.GetSize();
    if (m_nNumbering >= 0 && !PlaceCode(m_nNumbering, count).empty()) {
        for (int i = 0; i < count; ++i) {
            zxm& subProject = *doc.m_arrZxm[i];
            const std::string code = PlaceCode(m_nNumbering, i + 1);
            if (subProject.m_strSeq.view() == code)
                continue;
            subProject.m_strSeq = CString(code);
            changed.push_back(&subProject);
        }
        return changed;
    }
    // A newcomer gives up a 序号 that one of the others holds.
    for (int i = 0; i < count; ++i) {
        zxm& subProject = *doc.m_arrZxm[i];
        const std::string_view code = CodeOf(subProject);
        if (m_ids.contains(subProject.m_nId) || code.empty())
            continue;
        for (int j = 0; j < count; ++j)
            if (j != i && CodeOf(*doc.m_arrZxm[j]) == code) {
                subProject.m_strSeq.Empty();
                changed.push_back(&subProject);
                break;
            }
    }
    return changed;
}

CString SubProjectListEdit::LastChangedText(const CLombDoc& doc) const {
    const int count = doc.m_arrZxm.GetSize();
    if (!m_bHadLast || count == 0 || doc.m_arrZxm[count - 1]->m_nId == m_nLastId)
        return CString();
    return CString("最后一个子项目现在是“" + Caption(*doc.m_arrZxm[count - 1]) +
                   "”，报表中的工程总投资（及各子项目所占的比例）取自最后一个子项目，因此现在取自它，"
                   "不再取自“" + m_strLastCaption.str() + "”。");
}
