#include "app/model/FormulaCircles.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CString.h"

#include <string>
#include <unordered_map>
#include <vector>

FormulaCircles::FormulaCircles(CLombDoc& doc, const WalkOrder& walk)
    : m_walk(walk), m_members(size_t(walk.Size())) {
    CExprEvaluator evaluator;
    std::unordered_map<std::string, int> ids;
    std::vector<std::vector<int>> publishers; // by name
    std::vector<std::vector<int>> reads(m_members.size());
    std::vector<std::vector<int>> summed(m_members.size());
    for (int w = 0; w < walk.Size(); ++w) {
        const ObjectPlace place = walk.At(w).place;
        const xm* item = place.list ? place.list->GetAt(place.index) : nullptr;
        const zxm* subProject = item ? nullptr : doc.m_arrZxm[place.index];
        // The main walk gives an excluded sub-project 0, whatever its formula or items.
        if (subProject && subProject->m_bExcluded)
            continue;
        const CString& formula = item ? item->m_strFormula : subProject->m_strFormula;
        if (formula.IsEmpty()) {
            const xms& children = item ? item->m_xms : subProject->m_xms;
            for (int c = 0; c < children.GetSize(); ++c) {
                if (children.GetAt(c)->m_bNoRollUp)
                    continue;
                const int child = walk.IndexOf(*children.GetAt(c));
                summed[size_t(w)].push_back(child);
                m_members[size_t(child)].parent = w;
            }
            m_members[size_t(w)].held = !summed[size_t(w)].empty();
            continue;
        }
        evaluator.SetExpression(formula);
        for (int v = 0; !evaluator.IsFailed() && v < evaluator.GetVariableCount(); ++v) {
            const std::string text = evaluator.GetVariableName(v).str();
            auto [found, added] = ids.try_emplace(text, static_cast<int>(m_names.size()));
            if (added) {
                m_names.emplace_back();
                publishers.push_back(walk.PublishersOf(text));
                for (int publisher : publishers.back())
                    m_members[size_t(publisher)].publish.push_back(found->second);
            }
            if (publishers[size_t(found->second)].empty())
                continue;
            m_names[size_t(found->second)].readers.push_back(w);
            reads[size_t(w)].push_back(found->second);
        }
        m_members[size_t(w)].held = !reads[size_t(w)].empty();
    }
    // All that can wait does, and lets go, in turn, what has nothing left to wait on.
    for (size_t name = 0; name < m_names.size(); ++name) {
        for (int publisher : publishers[name])
            m_names[name].free += m_members[size_t(publisher)].held ? 0 : 1;
    }
    std::vector<int> unheld;
    for (size_t w = 0; w < m_members.size(); ++w) {
        Member& member = m_members[w];
        if (!member.held)
            continue;
        for (int name : reads[w])
            member.waits += m_names[size_t(name)].free == 0 ? 1 : 0;
        for (int child : summed[w])
            member.waits += m_members[size_t(child)].held ? 1 : 0;
        if (member.waits == 0)
            unheld.push_back(static_cast<int>(w));
    }
    for (int w : unheld) {
        if (m_members[size_t(w)].held)
            LetGo(w);
    }
}

bool FormulaCircles::Holds(const CObject& object) const {
    return m_members[size_t(m_walk.IndexOf(object))].held;
}

void FormulaCircles::Complete(const CObject& object) {
    const int walk = m_walk.IndexOf(object);
    if (!m_members[size_t(walk)].held)
        return;
    ++m_version;
    LetGo(walk);
}

void FormulaCircles::LetGo(int walk) {
    std::vector<int> pending{walk};
    m_members[size_t(walk)].held = false;
    auto release = [&](int waiting) {
        Member& member = m_members[size_t(waiting)];
        if (member.held && --member.waits == 0) {
            member.held = false;
            pending.push_back(waiting);
        }
    };
    while (!pending.empty()) {
        const Member& member = m_members[size_t(pending.back())];
        pending.pop_back();
        for (int name : member.publish) {
            if (m_names[size_t(name)].free++ != 0)
                continue;
            for (int reader : m_names[size_t(name)].readers)
                release(reader);
        }
        if (member.parent >= 0)
            release(member.parent);
    }
}
