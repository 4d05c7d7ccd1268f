// item_editing_shots: the budget application with an estimate, pictured for docs/ui while a
// project item is edited (tools/regenerate-item-editing-screenshots.sh): the item view's three
// tabs and the quota editor docked beside the quota rows. The pictures go into the folder that
// LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null item_editing_shots sample.tnd
#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/shell/LombApp.h"
#include "app/shell/ShellResources.h"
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

// The first project item node below the node that the test accepts, depth first.
HTREEITEM FindItemNode(HTreeView& tree, HTREEITEM parent, const std::function<bool(const xm&)>& wanted) {
    CTreeCtrl& nodes = tree.GetTreeCtrl();
    for (HTREEITEM node = nodes.GetChildItem(parent); node; node = nodes.GetNextSiblingItem(node)) {
        int image = 0;
        tree.GetNodeImage(node, image);
        if (nav::IsItemImage(image) && wanted(*reinterpret_cast<const xm*>(nodes.GetItemData(node))))
            return node;
        if (HTREEITEM found = FindItemNode(tree, node, wanted))
            return found;
    }
    return nullptr;
}

class CShotsApp : public CLombApp {
public:
    BOOL InitInstance() override {
        if (!CLombApp::InitInstance())
            return FALSE;
        // Once start-up is over.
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
        written = view && view->SetActivePage(kXmSubItemTab) &&
                  Picture("item-view-sub-items.png") && written;
        if (CDocument* doc = frame->GetActiveDocument())
            doc->SetModifiedFlag(FALSE); // nothing to save: the program quits without asking
        return written;
    }

    CString m_strFolder;
    int m_nResult = 1;
};

CShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
