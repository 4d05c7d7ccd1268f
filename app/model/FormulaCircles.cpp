/*
 * Finds the objects caught behind a circle of formulas by peeling a dependency graph. The
 * constructor lists, for each walk index, what it waits on, holds every index whose list is not
 * empty, and then lets go whatever waits on nothing held; what remains is on a circle or behind
 * one. Complete() later opens a circle at the object the main walk has finished, and LetGo()
 * carries that release along the reader and parent links.
 */
#include "app/model/FormulaCircles.h"

#include "app/model/ExprEvaluator.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CString.h"

#include <vector>

FormulaCircles::FormulaCircles(CLombDoc& doc, const WalkOrder& walk)
    : m_walk(walk), m_members(size_t(walk.Size())) {
    CExprEvaluator evaluator;
    std::vector<std::vector<int>> waitsOn(m_members.size()); // what each reads or sums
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
                waitsOn[size_t(w)].push_back(child);
                m_members[size_t(child)].parent = w;
            }
            continue;
        }
        evaluator.SetExpression(formula);
        for (int v = 0; !evaluator.IsFailed() && v < evaluator.GetVariableCount(); ++v) {
            const WalkOrder::Entry* meant =
                walk.Meant(evaluator.GetVariableName(v).view(), *walk.At(w).object);
            if (!meant)
                continue;
            const int read = walk.IndexOf(*meant->object);
            // Both lists grow together: an object read under two names is entered twice in each,
            // so its reader counts two waits and later gets two releases.
            waitsOn[size_t(w)].push_back(read);
            m_members[size_t(read)].readers.push_back(w);
        }
    }
    // All that can wait does, then lets go, in turn, what has nothing left to wait on.
    for (size_t w = 0; w < m_members.size(); ++w)
        m_members[w].held = !waitsOn[w].empty();
    std::vector<int> unheld;
    for (size_t w = 0; w < m_members.size(); ++w) {
        Member& member = m_members[w];
        if (!member.held)
            continue;
        // Only held objects count. One that waits on nothing is never let go, so counting it would
        // keep its readers held for good.
        for (int on : waitsOn[w])
            member.waits += m_members[size_t(on)].held ? 1 : 0;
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

// The object is let go although its own count may still be above 0. With A reading B and B reading
// A, each counts 1: completing A frees it, brings B to 0 and gives both; B's release then passes
// over A, which is no longer held.
std::vector<int> FormulaCircles::Complete(const CObject& object) {
    const int walk = m_walk.IndexOf(object);
    if (!m_members[size_t(walk)].held)
        return {};
    return LetGo(walk);
}

std::vector<int> FormulaCircles::LetGo(int walk) {
    std::vector<int> letGo{walk};
    std::vector<int> pending{walk};
    m_members[size_t(walk)].held = false;
    auto release = [&](int waiting) {
        Member& member = m_members[size_t(waiting)];
        if (member.held && --member.waits == 0) {
            member.held = false;
            pending.push_back(waiting);
            letGo.push_back(waiting);
        }
    };
    while (!pending.empty()) {
        const Member& member = m_members[size_t(pending.back())];
        pending.pop_back();
        for (int reader : member.readers)
            release(reader);
        if (member.parent >= 0)
            release(member.parent);
    }
    return letGo;
}
