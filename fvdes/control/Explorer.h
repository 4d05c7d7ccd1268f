// The Explorer: the designer's tree pane, one node per design element with its caption and icon.
// Choosing a node selects its element; the tree is rebuilt when the model is reloaded and patched
// when an element's children or text change. It does not follow a selection made on the surface.
#pragma once

#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/Panes.h"
#include "fvdes/model/DesignElement.h"

namespace fvdes {

class CFVExplorer : public CFVPane, public CFVDesignerListener {
public:
    // Posted to itself after a size change: repaint the tree and the pane.
    static constexpr UINT kRepaintMessage = 0x0400 + 1000;

    explicit CFVExplorer(CFVDesigner& designer);
    ~CFVExplorer() override;

    // The element as the last child of the parent item (the top level for null).
    FVExplorerItem AddItem(FVExplorerItem parent, CFVDesignElement* element);
    // The item shown with its children.
    void ExpandItem(FVExplorerItem item);
    // The element's item, depth first; null when it has none.
    FVExplorerItem FindItem(const CFVDesignElement* element) const;
    HWND Tree() const { return m_tree; }

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Listener.
    void OnModelReloaded() override;
    void OnChildrenChanged() override;
    void OnTextChanged() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(const PAINTSTRUCT& paint) override;

private:
    void Refill();
    void SelectFromTree();
    void DeleteChildren(FVExplorerItem item);

    CFVDesigner& m_designer;
    HWND m_tree = nullptr;
    void* m_images = nullptr;
    bool m_listening = false;
};

} // namespace fvdes
