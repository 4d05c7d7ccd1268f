// The base of the programs that picture the application for docs/ui: the budget application
// with an estimate, which once start-up is over takes its pictures into the folder LOMB_SHOTS_DIR
// names and quits.
#pragma once

#include "app/model/ProjectStructure.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/shell/LombApp.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Mdi.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

// The first project item node below the node that the test accepts, depth first.
inline HTREEITEM FindItemNode(HTreeView& tree, HTREEITEM parent,
                              const std::function<bool(const xm&)>& wanted) {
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
            m_nResult = Start() ? 0 : 1;
            m_pMainWnd->PostMessage(WM_CLOSE);
        });
        return TRUE;
    }
    int ExitInstance() override {
        CLombApp::ExitInstance();
        return m_nResult;
    }

protected:
    // Takes the pictures in the maximised child frame of the estimate; FALSE when one failed.
    virtual bool TakePictures(CChildFrame& frame, HTreeView& tree) = 0;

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

private:
    bool Start() {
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
        const bool written = TakePictures(*frame, *tree);
        if (CDocument* doc = frame->GetActiveDocument())
            doc->SetModifiedFlag(FALSE); // nothing to save: the program quits without asking
        return written;
    }

    CString m_strFolder;
    int m_nResult = 1;
};
