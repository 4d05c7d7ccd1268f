/*
 * Keeps child windows at fixed distances from percentage points of their parent. Attach sets the
 * design size and must come first. AddAnchor turns a child's present rectangle into two offsets at
 * that size, and Arrange adds those offsets back at the new size.
 */
#include "platform/kit/Anchors.h"

#include <algorithm>

namespace {

// Integer division drops the fraction: 50 per cent of a width of 201 is 100.
CPoint AnchorPoint(CSize anchor, CSize size) {
    return CPoint(size.cx * anchor.cx / 100, size.cy * anchor.cy / 100);
}

} // namespace

// This also resets the smallest size, so SetSmallest counts only when called afterwards.
void CAnchorLayout::Attach(HWND parent, SIZE designSize) {
    m_parent = parent;
    m_anchors.clear();
    m_smallest = CSize(-1, -1);
    if (designSize.cx >= 0 && designSize.cy >= 0) {
        m_designSize = designSize;
        return;
    }
    RECT client;
    ::GetClientRect(parent, &client);
    m_designSize = CSize(client.right - client.left, client.bottom - client.top);
}

void CAnchorLayout::AddAnchor(HWND child, CSize topLeft, CSize bottomRight) {
    if (!m_parent || !child)
        return;
    RemoveAnchor(child);
    const CRect rect = ui::GetWindowPlacementRect(child);
    Anchor anchor;
    anchor.child = child;
    anchor.topLeft = topLeft;
    anchor.bottomRight = bottomRight == NOANCHOR ? topLeft : bottomRight;
    anchor.topLeftOffset = rect.TopLeft() - AnchorPoint(anchor.topLeft, m_designSize);
    // A right edge at 190 in a design 200 wide, anchored at 100 per cent, gets the offset -10; at
    // a client width of 300 Arrange puts it at 290.
    anchor.bottomRightOffset = rect.BottomRight() - AnchorPoint(anchor.bottomRight, m_designSize);
    m_anchors.push_back(anchor);
}

void CAnchorLayout::RemoveAnchor(HWND child) {
    m_anchors.erase(std::remove_if(m_anchors.begin(), m_anchors.end(),
                                   [child](const Anchor& anchor) { return anchor.child == child; }),
                    m_anchors.end());
}

void CAnchorLayout::Arrange(SIZE clientSize, POINT scrollPosition) const {
    // A negative width marks the smallest size as unset.
    const CSize smallest = m_smallest.cx >= 0 ? m_smallest : m_designSize;
    const CSize size(std::max(clientSize.cx, smallest.cx), std::max(clientSize.cy, smallest.cy));
    for (const Anchor& anchor : m_anchors) {
        // A child destroyed without RemoveAnchor is still in the list.
        if (!::IsWindow(anchor.child))
            continue;
        const CPoint topLeft = AnchorPoint(anchor.topLeft, size) + anchor.topLeftOffset;
        const CPoint bottomRight = AnchorPoint(anchor.bottomRight, size) + anchor.bottomRightOffset;
        CRect rect(topLeft, bottomRight);
        rect.OffsetRect(-scrollPosition.x, -scrollPosition.y);
        if (CRect(ui::GetWindowPlacementRect(anchor.child)) == rect)
            continue;
        ::SetWindowPos(anchor.child, nullptr, rect.left, rect.top, std::max(0, rect.Width()),
                       std::max(0, rect.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
