// CFVLayoutNode: the base of the layout tree that page generation builds for one run: the
// report layout, its section layouts, their control rows and control layouts, and the detail
// grid's layout. Nodes hold a reference to the object they lay out, so that an event handler
// that removes it during the run leaves the layout working on a live object.
#pragma once

#include "platform/base/CString.h"

namespace fvegn {

class CFVOutputJob;

class CFVLayoutNode {
public:
    virtual ~CFVLayoutNode() = default;
    CFVLayoutNode(const CFVLayoutNode&) = delete;
    CFVLayoutNode& operator=(const CFVLayoutNode&) = delete;

    CFVOutputJob& Job() const { return *m_job; }
    CFVLayoutNode* Parent() const { return m_parent; }
    const CString& Name() const { return m_name; }

protected:
    CFVLayoutNode(CFVOutputJob& job, CFVLayoutNode* parent) : m_parent(parent), m_job(&job) {}

    CString m_name;
    CFVLayoutNode* m_parent;
    CFVOutputJob* m_job;
};

} // namespace fvegn
