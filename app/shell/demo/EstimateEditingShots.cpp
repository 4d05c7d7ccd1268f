// estimate_editing_shots: the budget application with an estimate, pictured for docs/ui while its
// fee tables, table lists, library pickers and cover are edited
// (tools/regenerate-estimate-editing-screenshots.sh): the fee table view, the fee tables' list,
// both library pickers docked below a project item, the cover with its notes and the project
// information. The pictures go into the folder that LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null estimate_editing_shots sample.tnd
#include "app/model/LibraryTree.h"
#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/shell/LombApp.h"
#include "app/shell/ShellResources.h"
#include "app/views/FirstPropertyView.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Mdi.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

HTREEITEM FindLeafNode(HTreeView& tree, HTREEITEM parent) {
    CTreeCtrl& nodes = tree.GetTreeCtrl();
    for (HTREEITEM node = nodes.GetChildItem(parent); node; node = nodes.GetNextSiblingItem(node)) {
        int image = 0;
        tree.GetNodeImage(node, image);
        if (nav::IsItemImage(image)) {
            const auto& item = *reinterpret_cast<const xm*>(nodes.GetItemData(node));
            if (item.IsLeaf() && item.m_arrDe.GetSize() > 3)
                return node;
        }
        if (HTREEITEM found = FindLeafNode(tree, node))
            return found;
    }
    return nullptr;
}

class CEditingShotsApp : public CLombApp {
public:
    BOOL InitInstance() override {
        if (!CLombApp::InitInstance())
            return FALSE;
        ui::SetTimer(nullptr, 0, 300, [this](HWND, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            m_nResult = TakePictures() ? 0 : 1;
            m_pMainWnd->PostMessage(WM_CLOSE);
        });
        return TRUE;
    }
    int ExitInstance() override {
        CLombApp::ExitInstance();
        return m_nResult;
    }

private:
    bool Picture(const char* name) {
        m_pMainWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ui::PumpMessages();
        m_pMainWnd->UpdateWindow();
        const CString path = JoinPath(m_strFolder, name);
        if (!ui::RenderWindowToPng(m_pMainWnd->m_hWnd, path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s written\n", path.c_str());
        return true;
    }

    bool Select(HTreeView& tree, HTREEITEM node) {
        if (!node)
            return false;
        tree.GetTreeCtrl().EnsureVisible(node);
        tree.GetTreeCtrl().SelectItem(node);
        ui::PumpMessages();
        return true;
    }

    bool TakePictures() {
        const char* folder = std::getenv("LOMB_SHOTS_DIR");
        auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
        auto* frame = main ? dynamic_cast<CChildFrame*>(main->MDIGetActive()) : nullptr;
        HTreeView* tree = frame ? frame->GetTreeView() : nullptr;
        if (!folder || !tree) {
            std::fprintf(stderr, "no estimate open, or LOMB_SHOTS_DIR not set\n");
            return false;
        }
        m_strFolder = folder;
        main->MoveWindow(0, 0, 1280, 800);
        main->MDIMaximize(frame);
        ui::PumpMessages();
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
        if (!Select(*tree, FindLeafNode(*tree, tree->m_hBudgetList)))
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
        written = Picture("material-picker.png") && written;
        if (CDocument* doc = frame->GetActiveDocument())
            doc->SetModifiedFlag(FALSE); // nothing to save: the program quits without asking
        return written;
    }

    CString m_strFolder;
    int m_nResult = 1;
};

CEditingShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
