// References between design objects: boxes and groups refer to columns, fields and parameters.
// A target keeps the list of its referrers and tells each when it goes; a referrer registers
// with every target it refers to and leaves their lists when it goes. Undo and paste re-link
// re-created targets through LinkTarget.
#pragma once

#include <vector>

namespace fvdes {

class CFVDesignElement;
struct FVElementPaths;

class CFVReferrer {
public:
    // The target goes: every reference to it is cleared.
    virtual void OnTargetDeleted(CFVDesignElement* target) = 0;
    // The target came back: a reference of its kind that is empty takes it.
    virtual void LinkTarget(CFVDesignElement* target, int targetKind) = 0;
    virtual void LinkAll() = 0;
    virtual void UnlinkAll() = 0;
    virtual CFVDesignElement* ReferrerElement() = 0;

protected:
    ~CFVReferrer() = default;
};

class CFVReferenceTarget {
public:
    explicit CFVReferenceTarget(CFVDesignElement* self) : m_self(self) {}
    // Tells the remaining referrers.
    ~CFVReferenceTarget();
    CFVReferenceTarget(const CFVReferenceTarget&) = delete;
    CFVReferenceTarget& operator=(const CFVReferenceTarget&) = delete;

    // Once per reference.
    void AddReferrer(CFVReferrer* referrer) { m_referrers.push_back(referrer); }
    // Every occurrence.
    void RemoveReferrer(CFVReferrer* referrer);
    bool HasReferrer(const CFVReferrer* referrer) const;
    const std::vector<CFVReferrer*>& Referrers() const { return m_referrers; }
    // Each referrer's OnTargetDeleted, the list emptied.
    void NotifyTargetDeleted();
    // The target's path with the paths of its referrers (undo records re-link them).
    void AddReferrerPaths(std::vector<FVElementPaths>& paths) const;

private:
    CFVDesignElement* m_self;
    std::vector<CFVReferrer*> m_referrers;
};

} // namespace fvdes
