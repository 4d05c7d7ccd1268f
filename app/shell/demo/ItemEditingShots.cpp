// item_editing_shots: the budget application with an estimate, pictured for docs/ui while a
// project item is edited (tools/regenerate-item-editing-screenshots.sh): the item view's three
// tabs and the quota editor docked beside the quota rows. The pictures go into the folder that
// LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null item_editing_shots sample.tnd
#include "ShotsSupport.h"

#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ShellResources.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

namespace {

class CItemShotsApp : public CShotsApp {
protected:
    bool TakePictures(CChildFrame& frameRef, HTreeView& treeRef) override {
        CChildFrame* frame = &frameRef;
        HTreeView* tree = &treeRef;
        HTREEITEM leaf = FindItemNode(*tree, tree->m_hBudgetList, [](const xm& item) {
            return item.IsLeaf() && item.m_arrDe.GetSize() > 3;
        });
        HTREEITEM parent = FindItemNode(*tree, tree->m_hBudgetList,
                                        [](const xm& item) { return !item.IsLeaf(); });
        if (!Select(*tree, leaf))
            return false;
        auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
        if (!view)
            return false;
        bool written = view->SetActivePage(kXmItemTab) && Picture("item-view-item.png");
        written = view->SetActivePage(kXmQuotaRowTab) && Picture("item-view-quota-rows.png") && written;
        view->m_deRowsPage.GoNextRow();
        frame->SendMessage(WM_COMMAND, ID_VIEW_QUOTA_EDITOR);
        written = Picture("quota-editor.png") && written;
        frame->SendMessage(WM_COMMAND, ID_VIEW_QUOTA_EDITOR);
        if (!Select(*tree, parent))
            return false;
        view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
        return view && view->SetActivePage(kXmSubItemTab) && Picture("item-view-sub-items.png") &&
               written;
    }
};

CItemShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
