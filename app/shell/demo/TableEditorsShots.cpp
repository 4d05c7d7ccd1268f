// table_editors_shots: the budget application with an estimate, pictured for docs/ui while its
// material tables, towers, earthwork, terrain and transport tables are edited
// (tools/regenerate-table-editors-screenshots.sh): the material table view on both tabs, the
// tower view's information, parts and earthwork, the first earthwork table, the terrain table and
// the first weight and transport table on both of its grids. The pictures go into the folder
// that LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null table_editors_shots sample.tnd
#include "ShotsSupport.h"

#include "app/editors/GtView.h"
#include "app/editors/ZcbView.h"
#include "app/editors/ZlyslbView.h"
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
        written = Picture("tower-parts.png") && written;
        written = tower && tower->SetActivePage(GtView::kEarthTab) && written;
        written = Picture("tower-earthwork.png") && written;

        if (Select(tree, nodes.GetChildItem(tree.m_hEarthworkGroup)))
            written = Picture("earthwork-table.png") && written;
        if (Select(tree, tree.m_hTerrain))
            written = Picture("terrain-table.png") && written;
        if (Select(tree, nodes.GetChildItem(tree.m_hTransportGroup))) {
            if (auto* transport = dynamic_cast<ZlyslbView*>(frame.GetDataView())) {
                transport->ShowPage(ZlyslbView::kWeightPage);
                ui::PumpMessages();
                written = Picture("transport-weights.png") && written;
                transport->ShowPage(ZlyslbView::kTransportPage);
                ui::PumpMessages();
                written = Picture("transport-quantities.png") && written;
            }
        }
        return written;
    }
};

CTableEditorsShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
