/*
 * Keeps the ordered list of selected elements in step with the mark on each element, the selection
 * kind and the mouse tool. The typed selectors drop the list when the kind changes and go through
 * Add, which marks the newest element as primary, or as plainly selected when it is alone. While a
 * hold is open, NotifyChange only remembers that something changed, and EndHold then announces it
 * once. The list holds plain pointers and owns nothing, so an element must leave it before it is
 * destroyed.
 */
#include "fvdes/control/Selection.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/ReportDesign.h"

#include <algorithm>
#include <iterator>

namespace fvdes {

void CFVSelection::NotifyChange() {
    if (m_hold) {
        m_pending = true;
        return;
    }
    m_pending = false;
    m_designer.Core().Notify(NotifySelectionChanged);
}

void CFVSelection::Add(CFVDesignElement* element, bool add) {
    if (!add) {
        for (CFVDesignElement* listed : m_elements)
            listed->SetSelectionState(kNotSelected);
        m_elements.clear();
    }
    // A listed element is moved to the end instead of being listed twice: with A, B and C listed,
    // adding A gives B, C, A with A as primary.
    if (element->IsSelected()) {
        Erase(element);
        element->SetSelectionState(kNotSelected);
    }
    if (!m_elements.empty())
        m_elements.back()->SetSelectionState(kSelected);
    element->SetSelectionState(m_elements.empty() ? kSelected : kPrimarySelected);
    m_elements.push_back(element);
    NotifyChange();
}

void CFVSelection::SelectControl(CFVDesignElement* box, bool add) {
    if (m_kind != fvskControl && m_kind != fvskControls) {
        for (CFVDesignElement* listed : m_elements)
            listed->SetSelectionState(kNotSelected);
        m_elements.clear();
    }
    Add(box, add);
    // The size is taken after Add, because adding the only listed box again still leaves one.
    SetKind(m_elements.size() == 1 ? fvskControl : fvskControls);
}

void CFVSelection::SelectOfKind(int kind, CFVDesignElement* element, bool add) {
    if (m_kind != kind) {
        for (CFVDesignElement* listed : m_elements)
            listed->SetSelectionState(kNotSelected);
        m_elements.clear();
        SetKind(kind);
    }
    Add(element, add);
}

void CFVSelection::SelectAlone(int kind, CFVDesignElement* element) {
    SetKind(kind);
    Add(element, false);
}

void CFVSelection::SelectReport() {
    CFVReportDesign* root = m_designer.Root();
    if (root && !IsReportAlone()) {
        for (CFVDesignElement* listed : m_elements)
            listed->SetSelectionState(kNotSelected);
        m_elements.clear();
        root->SetSelectionState(kSelected);
        m_elements.push_back(root);
        NotifyChange();
    }
    SetKind(fvskReport);
}

void CFVSelection::Deselect(CFVDesignElement* element) {
    if (!Erase(element))
        return;
    element->SetSelectionState(kNotSelected);
    if (m_elements.empty()) {
        SelectReport();
    } else {
        // The last element left takes over as primary, or is plainly selected when it is the only
        // one.
        m_elements.back()->SetSelectionState(m_elements.size() == 1 ? kSelected : kPrimarySelected);
    }
    NotifyChange();
}

CFVDesignElement* CFVSelection::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_elements[static_cast<size_t>(index)];
}

bool CFVSelection::IsReportAlone() const {
    return m_elements.size() == 1 && m_elements.front() == m_designer.Root();
}

// A listed element is always marked selected, so most elements are answered without a search;
// the search runs from the end, where the elements added last are.
bool CFVSelection::Contains(const CFVDesignElement* element) const {
    return element && element->IsSelected() &&
           std::find(m_elements.rbegin(), m_elements.rend(), element) != m_elements.rend();
}

bool CFVSelection::Erase(const CFVDesignElement* element) {
    if (!element || !element->IsSelected())
        return false;
    auto found = std::find(m_elements.rbegin(), m_elements.rend(), element);
    if (found == m_elements.rend())
        return false;
    // The base of a reverse iterator lies one past the element it refers to, hence the step before
    // converting.
    m_elements.erase(std::next(found).base());
    return true;
}

void CFVSelection::EndHold() {
    // Cleared first, or NotifyChange would put the announcement off again.
    m_hold = false;
    if (m_pending)
        NotifyChange();
}

void CFVSelection::SetKind(int kind) {
    m_kind = kind;
    m_designer.Core().SetTool(kind == fvskControl || kind == fvskControls
                                  ? CFVDesignerCore::kBoxTool
                                  : CFVDesignerCore::kSelectTool);
}

} // namespace fvdes
