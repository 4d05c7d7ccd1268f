// Estimates whose summary formulas form one chain or one circle through n objects C0 ... Cn-1:
// Ci's formula is "Ci+1+1", and the last one's "1" (a chain) or "C0+1" (a circle). The objects
// are sub-projects, items of one sub-project, or both in turn (each even one a sub-project, each
// odd one the item of a sub-project of its own, so that sub-projects name items and items name
// sub-projects); listed from C0 on (each names the next in the list) or from Cn-1 down (each
// names the one before). Without links, every formula is "1": the same objects with nothing to
// look ahead for.
//
// Each formula may carry a fault as well: a name that no object holds ("C1+1+无": it never
// gives a figure, and whatever reads it reads none), a division by zero ("(C1+1)/0"), or a name
// that a second object holds (each Ci has a namesake without a formula, listed after all the
// others, which no formula reads by the rule of shared names: the formulas read as without it,
// and each read is warned of); or the three in turn.
#pragma once

#include "app/model/LombDoc.h"

#include <memory>
#include <string>

namespace bench {

enum class ShapeHolder { kSubProjects, kItems, kMixed };
enum class ShapeLinks { kNone, kChain, kCircle };
enum class ShapeOrder { kListed, kReversed };
enum class ShapeFault { kNone, kMissingName, kDivisionByZero, kSharedName, kEachInTurn };

inline const char* ShapeName(ShapeHolder holder) {
    switch (holder) {
    case ShapeHolder::kSubProjects:
        return "sub-projects";
    case ShapeHolder::kItems:
        return "items";
    case ShapeHolder::kMixed:
        return "mixed";
    }
    return "";
}

inline const char* ShapeName(ShapeFault fault) {
    switch (fault) {
    case ShapeFault::kNone:
        return "none";
    case ShapeFault::kMissingName:
        return "missing";
    case ShapeFault::kDivisionByZero:
        return "division";
    case ShapeFault::kSharedName:
        return "shared";
    case ShapeFault::kEachInTurn:
        return "each";
    }
    return "";
}

inline std::string ShapeObjectName(int i) {
    return "C" + std::to_string(i);
}

// The fault of Ci's formula.
inline ShapeFault ShapeFaultOf(ShapeFault fault, int i) {
    if (fault != ShapeFault::kEachInTurn)
        return fault;
    return static_cast<ShapeFault>(1 + i % 3);
}

// Whether the calculation of the shape names a fault: a circle, a name no object holds or a
// division by zero.
inline bool ShapeHasFaults(ShapeLinks links, ShapeFault fault) {
    return links == ShapeLinks::kCircle || fault == ShapeFault::kMissingName ||
           fault == ShapeFault::kDivisionByZero || fault == ShapeFault::kEachInTurn;
}

inline std::unique_ptr<CLombDoc> MakeShape(int count, ShapeHolder holder, ShapeLinks links,
                                           ShapeOrder order,
                                           ShapeFault fault = ShapeFault::kNone) {
    auto doc = std::make_unique<CLombDoc>();
    doc->m_docinfo.m_strProjectName = "公式链";
    doc->m_docinfo.m_strCostType = "概";
    zxm* list = nullptr;
    if (holder == ShapeHolder::kItems) {
        list = new zxm(doc->m_nNextZxmId++, "", "清单", 0, "");
        doc->m_arrZxm.Add(list);
    }
    auto isItem = [&](int i) {
        return holder == ShapeHolder::kItems || (holder == ShapeHolder::kMixed && i % 2 == 1);
    };
    for (int n = 0; n < count; ++n) {
        const int i = order == ShapeOrder::kListed ? n : count - 1 - n;
        std::string formula = "1";
        if (links == ShapeLinks::kCircle || (links == ShapeLinks::kChain && i + 1 < count))
            formula = ShapeObjectName((i + 1) % count) + "+1";
        if (ShapeFaultOf(fault, i) == ShapeFault::kMissingName)
            formula += "+无";
        else if (ShapeFaultOf(fault, i) == ShapeFault::kDivisionByZero)
            formula = "(" + formula + ")/0";
        const std::string name = ShapeObjectName(i);
        if (!isItem(i)) {
            doc->m_arrZxm.Add(new zxm(doc->m_nNextZxmId++, "", name.c_str(), 0, formula.c_str()));
            continue;
        }
        xm* formulaItem = new xm(doc->m_nNextXmId++, name.c_str());
        formulaItem->m_strFormula = formula.c_str();
        formulaItem->m_bFormula = 1;
        if (holder == ShapeHolder::kItems) {
            list->m_xms.Add(formulaItem);
            continue;
        }
        zxm* own = new zxm(doc->m_nNextZxmId++, "", ("S" + std::to_string(i)).c_str(), 0, "");
        own->m_xms.Add(formulaItem);
        doc->m_arrZxm.Add(own);
    }
    // The namesakes, after every object they share a name with: items of the same list, or
    // sub-projects.
    for (int n = 0; n < count; ++n) {
        const int i = order == ShapeOrder::kListed ? n : count - 1 - n;
        if (ShapeFaultOf(fault, i) != ShapeFault::kSharedName)
            continue;
        const std::string name = ShapeObjectName(i);
        if (list)
            list->m_xms.Add(new xm(doc->m_nNextXmId++, name.c_str()));
        else
            doc->m_arrZxm.Add(new zxm(doc->m_nNextZxmId++, "", name.c_str(), 0, ""));
    }
    return doc;
}

} // namespace bench
