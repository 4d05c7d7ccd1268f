// Clicks on the navigation tree as the mouse makes them, shared by the shell's tests and its
// benchmarks; no test framework.
#pragma once

class HTreeView;
class xm;
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
namespace ui {
class TestDriver;
}

namespace shelltest {

// Clicks the middle of a node's caption, the node scrolled into view first.
void ClickTreeNode(ui::TestDriver& driver, HTreeView& tree, HTREEITEM node);
// Clicks, in the tree, the first leaf project item with more than three quota rows, as the mouse
// does (its view with the quota rows follows); the item, or null when the tree has none.
xm* ClickLeafItemWithRows(ui::TestDriver& driver, HTreeView& tree);

} // namespace shelltest
