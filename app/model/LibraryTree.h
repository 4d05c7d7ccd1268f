// The catalogue tree of a quota library (chapters deml) or a materials library (nodes zcml):
// both are flat lists in stored order that form a tree by parent id. A node with parent id 0 is
// at the top; any other node is a child of the nearest node stored before it whose id is its
// parent id. So every node has one parent at most, a node stored before its parent (or whose
// parent is missing) is in no one's children, a node whose id is 0 has no children, and a
// damaged library (self-parented nodes, repeated ids) still makes a finite tree.
//
// The index is built in one pass over the nodes, with a map from id to the latest node of that
// id: linear in the nodes, however the library is shaped.
#pragma once

#include <vector>

class CDeglDoc;
class CZcglDoc;

class LibraryTree {
public:
    struct Node {
        int id = 0;
        int parentId = 0;
    };

    explicit LibraryTree(const std::vector<Node>& nodes);
    explicit LibraryTree(const CDeglDoc& library);
    explicit LibraryTree(const CZcglDoc& library);

    // The positions of the top nodes, in stored order.
    const std::vector<int>& Top() const { return m_top; }
    // The positions of the children of the node at `position`, in stored order; -1 gives the
    // top nodes.
    const std::vector<int>& ChildrenOf(int position) const;

private:
    std::vector<int> m_top;
    std::vector<std::vector<int>> m_children;
};
