// estimate_editing_shots: the budget application with an estimate, pictured for docs/ui while its
// fee tables, table lists, library pickers and cover are edited
// (tools/regenerate-estimate-editing-screenshots.sh): the fee table view, the fee tables' list,
// both library pickers docked below a project item, the cover with its notes and the project
// information. The pictures go into the folder that LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null estimate_editing_shots sample.tnd
#include "ShotsSupport.h"

#include "app/model/LibraryTree.h"
#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ShellResources.h"
#include "app/views/FirstPropertyView.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

namespace {

class CEditingShotsApp : public CShotsApp {
protected:
    bool TakePictures(CChildFrame& frameRef, HTreeView& treeRef) override {
        CChildFrame* frame = &frameRef;
        HTreeView* tree = &treeRef;
        CTreeCtrl& nodes = tree->GetTreeCtrl();

        // The cover: the project information, then the notes.
        bool written = Select(*tree, tree->m_hRoot);
        auto* cover = dynamic_cast<FirstPropertyView*>(frame->GetDataView());
        written = cover && Picture("cover-project-info.png") && written;
        written = cover && cover->SetActivePage(1) && written;
        if (cover)
            cover->m_notesPage.m_notes.SetSel(0, 0);
        written = Picture("cover-notes.png") && written;

        // The fee tables' list, then the first fee table.
        written = Select(*tree, tree->m_hFeeGroup) && Picture("fee-table-list.png") && written;
        written = Select(*tree, nodes.GetChildItem(tree->m_hFeeGroup)) && Picture("fee-table-view.png") && written;

        // Both pickers docked below a leaf project item's quota rows, each showing a chapter.
        HTREEITEM leaf = FindItemNode(*tree, tree->m_hBudgetList, [](const xm& item) {
            return item.IsLeaf() && item.m_arrDe.GetSize() > 3;
        });
        if (!Select(*tree, leaf))
            return false;
        if (auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView()))
            view->SetActivePage(kXmQuotaRowTab);
        frame->SendMessage(WM_COMMAND, ID_VIEW_QUOTA_LIBRARY);
        ui::PumpMessages();
        CQuotaSelectDlg& quotas = frame->GetQuotaPicker();
        if (const CDeglDoc* library = quotas.GetLibrary()) {
            const LibraryTree index(*library);
            HTREEITEM top = quotas.m_tree.GetChildItem(quotas.m_tree.GetRootItem());
            quotas.m_tree.Expand(top, TVE_EXPAND);
            if (!index.Top().empty() && !index.ChildrenOf(index.Top()[0]).empty())
                quotas.m_tree.SelectItem(quotas.m_tree.GetChildItem(top));
        }
        written = Picture("quota-picker.png") && written;
        frame->SendMessage(WM_COMMAND, ID_VIEW_MATERIAL_LIBRARY);
        ui::PumpMessages();
        CMaterialSelectDlg& materials = frame->GetMaterialPicker();
        HTREEITEM top = materials.m_tree.GetChildItem(materials.m_tree.GetRootItem());
        materials.m_tree.Expand(top, TVE_EXPAND);
        materials.m_tree.SelectItem(materials.m_tree.GetChildItem(top));
        return Picture("material-picker.png") && written;
    }
};

CEditingShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
