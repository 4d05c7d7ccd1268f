// item_editing_shots: the budget application with an estimate, pictured for docs/ui while its
// outline and a project item are edited (tools/regenerate-item-editing-screenshots.sh): the
// sub-project summary with and without its context menu, the sub-project view's two tabs, the
// item view's three tabs and the quota editor docked beside the quota rows. The pictures go into
// the folder that LOMB_SHOTS_DIR names; then the program quits.
//
//   LOMB_SHOTS_DIR=docs/ui LOMB_PRESENTER=null item_editing_shots sample.tnd
#include "ShotsSupport.h"

#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ShellResources.h"
#include "app/views/RecordCommands.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"

namespace {

// The main window with the pop-up menu over it where it shows on the screen.
bool PictureWithPopup(HWND main, HWND popup, const CString& path) {
    auto picture = ui::RenderWindow(main);
    auto menu = ui::RenderWindow(popup);
    if (!picture || !menu)
        return false;
    RECT mainRect, popupRect;
    ::GetWindowRect(main, &mainRect);
    ::GetWindowRect(popup, &popupRect);
    HDC target = gdi::CreateImageDC(picture);
    HDC source = gdi::CreateImageDC(menu);
    ::BitBlt(target, popupRect.left - mainRect.left, popupRect.top - mainRect.top, menu->Width(),
             menu->Height(), source, 0, 0, SRCCOPY);
    ::DeleteDC(source);
    ::DeleteDC(target);
    if (!picture->SavePng(path))
        return false;
    std::printf("%s written\n", path.c_str());
    return true;
}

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
        written = view && view->SetActivePage(kXmSubItemTab) &&
                  Picture("item-view-sub-items.png") && written;
        // The outline: the summary of the sub-projects, and the first sub-project's two tabs.
        written = Select(*tree, tree->m_hBudgetList) && Picture("summary-view.png") && written;
        written = ContextMenuPicture(*frame, "summary-context-menu.png") && written;
        if (!Select(*tree, tree->GetTreeCtrl().GetChildItem(tree->m_hBudgetList)))
            return false;
        auto* subProjectView = dynamic_cast<ZxmPropertyView*>(frame->GetDataView());
        written = subProjectView && Picture("sub-project-view.png") &&
                  subProjectView->SetActivePage(kZxmPageTab) &&
                  Picture("sub-project-page.png") && written;
        if (CDocument* doc = frame->GetActiveDocument())
            doc->SetModifiedFlag(FALSE); // nothing to save: the program quits without asking
        return written;
    }

    // The summary's context menu, opened over its second row with "上移" highlighted.
    bool ContextMenuPicture(CChildFrame& frame, const char* name) {
        auto* summary = dynamic_cast<ZbBrowForm*>(frame.GetDataView());
        if (!summary)
            return false;
        CRect grid;
        ::GetWindowRect(summary->m_grid.GetSafeHwnd(), &grid);
        ::SetCursorPos(grid.left + 160, grid.top + 56);
        const CString path = JoinPath(std::getenv("LOMB_SHOTS_DIR"), name);
        bool written = false;
        int step = 0;
        ui::SetTimer(nullptr, 0, 100, [&](HWND, UINT_PTR id, DWORD) {
            HWND popup = ui::ShownMenuWindow();
            if (popup && step++ < 5) {
                ::PostMessage(popup, WM_KEYDOWN, VK_DOWN, 0);
                return;
            }
            ::KillTimer(nullptr, id);
            written = popup && PictureWithPopup(m_pMainWnd->m_hWnd, popup, path);
            ::EndMenu();
        });
        TrackGridContextMenu(*summary, summary->m_grid.GetRowCount());
        return written;
    }
};

CItemShotsApp theApp;

} // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
