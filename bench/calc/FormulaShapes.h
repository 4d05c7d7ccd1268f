// Estimates whose summary formulas form one chain or one circle through n objects C0 ... Cn-1:
// Ci's formula is "Ci+1+1", and the last one's "1" (a chain) or "C0+1" (a circle). The objects
// are sub-projects, items of one sub-project, or both in turn (each even one a sub-project, each
// odd one the item of a sub-project of its own, so that sub-projects name items and items name
// sub-projects); listed from C0 on (each names the next in the list) or from Cn-1 down (each
// names the one before). Without links, every formula is "1": the same objects with nothing to
// look ahead for.
#pragma once

#include "app/model/LombDoc.h"

#include <memory>
#include <string>

namespace bench {

enum class ShapeHolder { kSubProjects, kItems, kMixed };
enum class ShapeLinks { kNone, kChain, kCircle };
enum class ShapeOrder { kListed, kReversed };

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

inline std::string ShapeObjectName(int i) {
    return "C" + std::to_string(i);
}

inline std::unique_ptr<CLombDoc> MakeShape(int count, ShapeHolder holder, ShapeLinks links,
                                           ShapeOrder order) {
    auto doc = std::make_unique<CLombDoc>();
    doc->m_docinfo.m_strProjectName = "公式链";
    doc->m_docinfo.m_strCostType = "概";
    zxm* list = nullptr;
    if (holder == ShapeHolder::kItems) {
        list = new zxm(doc->m_nNextZxmId++, "", "清单", 0, "");
        doc->m_arrZxm.Add(list);
    }
    for (int n = 0; n < count; ++n) {
        const int i = order == ShapeOrder::kListed ? n : count - 1 - n;
        std::string formula = "1";
        if (links == ShapeLinks::kCircle || (links == ShapeLinks::kChain && i + 1 < count))
            formula = ShapeObjectName((i + 1) % count) + "+1";
        const std::string name = ShapeObjectName(i);
        const bool item =
            holder == ShapeHolder::kItems || (holder == ShapeHolder::kMixed && i % 2 == 1);
        if (!item) {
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
    return doc;
}

} // namespace bench
