// The lists the cost calculation walks, by place: the document's sub-projects (a place without a
// list) and the items of a sub-project or the children of an item. Internal to the model library.
#pragma once

#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CString.h"

namespace calc {

class CostLists {
public:
    explicit CostLists(CLombDoc& doc) : m_subProjects(doc.m_arrZxm) {}

    const CObject& At(ObjectPlace place) const {
        if (place.list)
            return *place.list->GetAt(place.index);
        return *m_subProjects[place.index];
    }

    // The number of objects in the list of `place`.
    int Size(ObjectPlace place) const {
        return place.list ? place.list->GetSize() : m_subProjects.GetSize();
    }

    // The document's sub-projects.
    const CTypedPtrArray<CObArray, zxm*>& SubProjects() const { return m_subProjects; }

    // The summary formula of the object at `place`; empty for none.
    const CString& FormulaAt(ObjectPlace place) const {
        return place.list ? place.list->GetAt(place.index)->m_strFormula
                          : m_subProjects[place.index]->m_strFormula;
    }

private:
    CTypedPtrArray<CObArray, zxm*>& m_subProjects;
};

} // namespace calc
