// The children of each node are gathered once from the nodes' parent positions.
#include "app/model/LibraryTree.h"

#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"

#include <unordered_map>

namespace {

template <class Array>
std::vector<LibraryTree::Node> LibraryNodesOf(const Array& nodes) {
    std::vector<LibraryTree::Node> list;
    list.reserve(size_t(nodes.GetSize()));
    for (int i = 0; i < nodes.GetSize(); ++i)
        list.push_back({nodes[i]->m_nId, nodes[i]->m_nParentId});
    return list;
}

} // namespace

LibraryTree::LibraryTree(const std::vector<Node>& nodes) : m_children(nodes.size()) {
    std::unordered_map<int, int> latest; // id -> the latest position with that id so far
    latest.reserve(nodes.size());
    for (int i = 0; i < int(nodes.size()); ++i) {
        const Node& node = nodes[size_t(i)];
        if (node.parentId == 0) {
            m_top.push_back(i);
        } else if (const auto parent = latest.find(node.parentId); parent != latest.end()) {
            m_children[size_t(parent->second)].push_back(i);
        }
        // Id 0 names the top: such a node has no children of its own.
        if (node.id != 0)
            latest[node.id] = i;
    }
}

LibraryTree::LibraryTree(const CDeglDoc& library) : LibraryTree(LibraryNodesOf(library.m_arrDeml)) {}

LibraryTree::LibraryTree(const CZcglDoc& library) : LibraryTree(LibraryNodesOf(library.m_arrZcml)) {}

const std::vector<int>& LibraryTree::ChildrenOf(int position) const {
    static const std::vector<int> kNone;
    if (position < 0)
        return m_top;
    return position < int(m_children.size()) ? m_children[size_t(position)] : kNone;
}
