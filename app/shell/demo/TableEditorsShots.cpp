// table_editors_shots: the budget application with an estimate, pictured for docs/ui while its
// material tables and towers are edited (tools/regenerate-table-editors-screenshots.sh): the
// material table view on both tabs and the tower view's information and parts. The pictures go
// into the folder that LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null table_editors_shots sample.tnd
#include "ShotsSupport.h"

#include "app/editors/GtView.h"
#include "app/editors/ZcbView.h"
#include "app/shell/ShellResources.h"

namespace {

class CTableEditorsShotsApp : public CShotsApp {
protected:
    bool TakePictures(CChildFrame& frame, HTreeView& tree) override {
        CTreeCtrl& nodes = tree.GetTreeCtrl();
        if (!Select(tree, nodes.GetChildItem(tree.m_hMaterialGroup)))
            return false;
        auto* table = dynamic_cast<ZcbView*>(frame.GetDataView());
        bool written = table && Picture("material-table-attributes.png");
        written = table && table->SetActivePage(ZcbView::kSummaryTab) && written;
        written = Picture("material-table-lines.png") && written;

        if (!Select(tree, nodes.GetChildItem(tree.m_hTowerGroup)))
            return false;
        auto* tower = dynamic_cast<GtView*>(frame.GetDataView());
        written = tower && Picture("tower-info.png") && written;
        written = tower && tower->SetActivePage(GtView::kPartsTab) && written;
        if (tower) {
            tower->m_partsPage.m_gjGrid.SetFocusCell(1, 2);
            ui::PumpMessages();
        }
        return Picture("tower-parts.png") && written;
    }
};

CTableEditorsShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
