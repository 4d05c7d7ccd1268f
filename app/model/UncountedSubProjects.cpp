// The sub-projects that no total counts are those the last sub-project does not reach through the
// chains of what the formulas read and what the sub-projects sum (ReadChains); the texts say why
// each is left out and what to do.
#include "app/model/UncountedSubProjects.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SubProjectOrder.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CrtFormat.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The most sub-projects a warning names.
constexpr size_t kListedSubProjects = 10;

// The objects whose figures reach the last sub-project's total, it included.
class ReadChains {
public:
    // The walk is listed here from the document as it stands, with pointers to its objects, so the
    // structure must not change while this object is in use.
    explicit ReadChains(CLombDoc& doc) : m_doc(doc), m_walk(doc) {}

    // Follows the reads with a worklist instead of recursion: each object taken off the list may
    // add the objects it reads, until none is left.
    std::unordered_set<const CObject*> From(const CObject& total) {
        Reach(total);
        while (!m_pending.empty()) {
            const CObject* object = m_pending.back();
            m_pending.pop_back();
            ReadBy(*object);
        }
        // Moves the set out of the member, which makes this object good for one call.
        return std::move(m_reached);
    }

private:
    void Reach(const CObject& object) {
        // An object is queued on its first insertion alone, so formulas that name each other in a
        // circle still come to an end.
        if (m_reached.insert(&object).second)
            m_pending.push_back(&object);
    }
    void ReadBy(const CObject& object) {
        // A place with a list is an item of that list; one without is a sub-project, its index
        // counting in m_arrZxm.
        const ObjectPlace place = m_walk.Of(object).place;
        if (place.list)
            return ReadRecord(*place.list->GetAt(place.index));
        const zxm& subProject = *m_doc.m_arrZxm[place.index];
        // An excluded sub-project may be reached itself, but nothing is reached through it.
        if (subProject.m_bExcluded)
            return; // counts as nothing
        ReadRecord(subProject);
    }
    template <class Record> void ReadRecord(const Record& record) {
        if (record.m_strFormula.IsEmpty())
            SummedBy(record.m_xms);
        else
            NamedBy(record.m_strFormula, record);
    }
    // A formula's figure replaces what its object's items sum: it reads what it names.
    void NamedBy(const CString& formula, const CObject& reader) {
        // One evaluator serves all formulas. That works because Reach merely queues an object, so
        // no other formula is set while this one's variables are being read.
        m_evaluator.SetExpression(formula);
        // A formula that fails reads nothing; what it names must be reached some other way to
        // count.
        if (m_evaluator.IsFailed())
            return;
        for (int v = 0; v < m_evaluator.GetVariableCount(); ++v) {
            const CString name = m_evaluator.GetVariableName(v);
            // The reader is passed along because the same name can mean different objects
            // depending on where it is read.
            if (const WalkOrder::Entry* meant = m_walk.Meant(name.view(), reader))
                Reach(*meant->object);
        }
    }
    // Takes the direct items; theirs follow when they come off the list themselves.
    void SummedBy(const xms& items) {
        for (int i = 0; i < items.GetSize(); ++i)
            if (!items.GetAt(i)->m_bNoRollUp)
                Reach(*items.GetAt(i));
    }

    CLombDoc& m_doc;
    const WalkOrder m_walk;
    CExprEvaluator m_evaluator;
    std::unordered_set<const CObject*> m_reached;
    std::vector<const CObject*> m_pending;
};

// Why the sub-project or sub-projects (`them`: "它", "它们") are left out.
std::string WhyLeftOut(const UncountedSubProjects& found, const char* them) {
    return crt::Format("没有计算公式把%s算进最后一个子项目“%s”，而报表中的工程总投资取自最后一个子项目，"
                       "因此不含%s",
                       them, found.total.c_str(), them);
}

std::string WhatToDo(const char* them) {
    return crt::Format("要计入，请在最后一个子项目的计算公式中用到%s；不应计入的子项目，"
                       "请勾选它的“此项不参与计算”。",
                       them);
}

} // namespace

// Of three sub-projects where the third's formula names the second and nothing names the first,
// the first alone is listed. With fewer than two there is nothing to leave out.
UncountedSubProjects FindUncountedSubProjects(CLombDoc& doc) {
    UncountedSubProjects found;
    const int count = doc.m_arrZxm.GetSize();
    if (count < 2)
        return found;
    const zxm& last = *doc.m_arrZxm[count - 1];
    found.total = NumberedSubProjectName(last);
    const std::unordered_set<const CObject*> counted = ReadChains(doc).From(last);
    // Stops before the last sub-project, which is the total itself.
    for (int i = 0; i + 1 < count; ++i) {
        const zxm& subProject = *doc.m_arrZxm[i];
        if (!subProject.m_bExcluded && !counted.contains(&subProject))
            found.list.push_back({subProject.m_nId, NumberedSubProjectName(subProject)});
    }
    return found;
}

CString UncountedSubProjectText(const UncountedSubProjects& found, const UncountedSubProject& one) {
    return CString("子项目“" + one.name.str() + "”没有计入工程总投资：" + WhyLeftOut(found, "它"));
}

CString UncountedSubProjectsWarning(const UncountedSubProjects& found) {
    if (found.list.empty())
        return CString();
    if (found.list.size() == 1)
        return UncountedSubProjectText(found, found.list.front()) + "。" + WhatToDo("它");
    std::string text = crt::Format("有 %zu 个子项目没有计入工程总投资：", found.list.size());
    // With 12 found, ten are named and the line after them counts the other 2. The full stop goes
    // to the last one found, so here the tenth still ends with a semicolon.
    for (size_t i = 0; i < found.list.size() && i < kListedSubProjects; ++i)
        text += crt::Format("\n%zu. 子项目“%s”%s", i + 1, found.list[i].name.c_str(),
                            i + 1 < found.list.size() ? "；" : "。");
    if (found.list.size() > kListedSubProjects)
        text += crt::Format("\n另有 %zu 个。", found.list.size() - kListedSubProjects);
    return CString(text + "\n" + WhyLeftOut(found, "它们") + "。" + WhatToDo("它们"));
}

// Must be made before the edit. It keeps ids instead of pointers, so the edit may remove or
// replace objects.
UncountedSubProjectsBefore::UncountedSubProjectsBefore(CLombDoc& doc) {
    for (const UncountedSubProject& one : FindUncountedSubProjects(doc).list)
        m_ids.insert(one.id);
}

UncountedSubProjects UncountedSubProjectsBefore::MadeBy(CLombDoc& doc) const {
    // Searches afresh after the edit, so the total named in the text is the last sub-project as it
    // is now.
    UncountedSubProjects made = FindUncountedSubProjects(doc);
    std::erase_if(made.list, [&](const UncountedSubProject& one) { return m_ids.contains(one.id); });
    return made;
}

CString UncountedSubProjectsNoticeText(const UncountedSubProjects& made) {
    if (made.list.empty())
        return CString();
    return "这样改动后，" + UncountedSubProjectsWarning(made);
}
