/*
 * Drives a tree view with real mouse clicks for the shell tests. A depth-first search picks the
 * first leaf item with more than three rows, and the click helper then brings its node into view
 * and clicks the middle of its label.
 */
#include "TreeClickSupport.h"

#include "app/model/ProjectStructure.h"
#include "app/shell/HTreeView.h"
#include "app/shell/NavOutline.h"

#include "platform/ui/TestDriver.h"

namespace shelltest {

void ClickTreeNode(ui::TestDriver& driver, HTreeView& tree, HTREEITEM node) {
    CTreeCtrl& nodes = tree.GetTreeCtrl();
    nodes.EnsureVisible(node);
    // Lets pending messages run before the rectangle is read, so that it matches the scrolled
    // tree.
    driver.Pump();
    RECT rect{};
    nodes.GetItemRect(node, &rect, TRUE);
    driver.Click(nodes.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

xm* ClickLeafItemWithRows(ui::TestDriver& driver, HTreeView& tree) {
    CTreeCtrl& nodes = tree.GetTreeCtrl();
    HTREEITEM found = nullptr;
    auto visit = [&](auto& self, HTREEITEM parent) -> void {
        for (HTREEITEM node = nodes.GetChildItem(parent); node && !found;
             node = nodes.GetNextSiblingItem(node)) {
            int image = 0;
            tree.GetNodeImage(node, image);
            const auto* item = reinterpret_cast<const xm*>(nodes.GetItemData(node));
            // The image is tested first, since only an item node's data may be read as an xm.
            if (nav::IsItemImage(image) && item->IsLeaf() && item->m_arrDe.GetSize() > 3)
                found = node;
            else
                self(self, node);
        }
    };
    visit(visit, tree.m_hBudgetList);
    if (!found)
        return nullptr;
    ClickTreeNode(driver, tree, found);
    return reinterpret_cast<xm*>(nodes.GetItemData(found));
}

} // namespace shelltest
