// Anchored layout: controls that keep their place relative to points of their parent as the
// parent is resized. An anchor is a point of the parent's client area given in per cent of its
// width and height (TOP_LEFT is 0, 0; BOTTOM_RIGHT is 100, 100); a control's top-left corner keeps
// its distance from its first anchor and its bottom-right corner from its second (with NOANCHOR
// the control keeps its size). Distances are those of the layout's design size, the size the
// parent had when the controls were anchored; a parent smaller than that lays out as at the design
// size (a form view scrolls instead), or as at a smaller size the layout is allowed to shrink to.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/ui/Window.h"

#include <vector>

inline const CSize TOP_LEFT(0, 0);
inline const CSize TOP_CENTER(50, 0);
inline const CSize TOP_RIGHT(100, 0);
inline const CSize MIDDLE_LEFT(0, 50);
inline const CSize MIDDLE_CENTER(50, 50);
inline const CSize MIDDLE_RIGHT(100, 50);
inline const CSize BOTTOM_LEFT(0, 100);
inline const CSize BOTTOM_CENTER(50, 100);
inline const CSize BOTTOM_RIGHT(100, 100);
inline const CSize NOANCHOR(-1, -1);

class CAnchorLayout {
public:
    // The parent and its design size (its client size now, unless given).
    void Attach(HWND parent, SIZE designSize = CSize(-1, -1));
    bool IsAttached() const { return m_parent != nullptr; }
    // Anchors the child as it stands now; a child anchored again gets the new anchors.
    void AddAnchor(HWND child, CSize topLeft, CSize bottomRight = NOANCHOR);
    void RemoveAnchor(HWND child);
    void RemoveAllAnchors() { m_anchors.clear(); }
    // Places every anchored child for the parent's client size; children of a scrolled parent
    // are shifted by the scroll position.
    void Arrange(SIZE clientSize, POINT scrollPosition = CPoint(0, 0)) const;
    CSize GetDesignSize() const { return m_designSize; }
    // The smallest size the children are placed for, smaller than the design size where the
    // controls that grow with the parent can give up room (the design size unless set).
    void SetSmallest(SIZE size) { m_smallest = size; }

private:
    struct Anchor {
        HWND child = nullptr;
        CSize topLeft;
        CSize bottomRight;
        CSize topLeftOffset;     // from the first anchor point at the design size
        CSize bottomRightOffset; // from the second
    };
    HWND m_parent = nullptr;
    CSize m_designSize;
    CSize m_smallest{-1, -1};
    std::vector<Anchor> m_anchors;
};
