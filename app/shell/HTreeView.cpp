#include "app/shell/HTreeView.h"

#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ShellIds.h"
#include "app/shell/TreeDropTarget.h"
#include "app/shell/TreePictures.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Controls/ImageList.h"

namespace {

// The main frame's document tab bar shows a button for each document window while its tree
// exists.
CDocTabBar* MainDocTabBar() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return main ? &main->GetDocTabBar() : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(HTreeView, CTreeView)

BEGIN_MESSAGE_MAP(HTreeView, CTreeView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_NOTIFY_REFLECT(TVN_BEGINDRAG, &HTreeView::OnBeginDrag)
    ON_NOTIFY_REFLECT(TVN_SELCHANGING, &HTreeView::OnSelChanging)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &HTreeView::OnSelChanged)
    ON_NOTIFY_REFLECT(NM_CLICK, &HTreeView::OnClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, &HTreeView::OnRightClick)
    ON_MESSAGE(CDeferredMessage::kShow, &HTreeView::OnShowDropMessage)
    ON_NOTIFY_REFLECT(NM_RETURN, &HTreeView::OnReturn)
END_MESSAGE_MAP()

HTreeView::HTreeView() = default;
HTreeView::~HTreeView() = default;

int HTreeView::OnCreate(LPCREATESTRUCT create) {
    if (CTreeView::OnCreate(create) == -1)
        return -1;
    // The tree takes the records of its formats dropped on it.
    m_clipboard.AddTreeFormats();
    CTreeDropTarget* target = nullptr;
    if (SUCCEEDED(CreateComObject(&target, this))) {
        m_clipboard.SetDropTarget(target);
        target->Release();
        m_clipboard.RegisterDropTarget(this);
    }
    return 0;
}

void HTreeView::OnDestroy() {
    CTreeView::OnDestroy();
    if (CDocTabBar* bar = MainDocTabBar())
        bar->RemoveButton(this);
}

CLombDoc* HTreeView::GetLombDocument() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

void HTreeView::OnInitialUpdate() {
    // The outline is built once; later changes come through the item helpers.
    const bool first = !m_hRoot;
    if (CDocTabBar* bar = MainDocTabBar(); bar && first)
        bar->AddButton(this, IDR_LOMBTYPE);
    CTreeView::OnInitialUpdate();
    if (!first)
        return;
    // The pictures at the screen's scale.
    const int side = gdi::ScaleForScreen(kTreePictureSide);
    if (m_imageList.Create(side, side, ILC_COLOR32, nav::kImageCount, 0)) {
        if (HBITMAP strip = gdi::CreateBitmapFromImage(TreePictureStrip())) {
            ImageList_Add(m_imageList, strip, nullptr);
            DeleteObject(strip);
        }
        GetTreeCtrl().SetImageList(m_imageList, TVSIL_NORMAL);
    } else {
        AfxMessageBox("Problem in creating ImageList Ctrl");
    }
    ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    BuildOutline(GetLombDocument());
}

// A click in the tree leaves the view being edited: its edit ends first, before the tree takes
// the keyboard, and a text refused keeps the click from the tree.
void HTreeView::OnLButtonDown(UINT flags, CPoint point) {
    if (EndHostEditUnderWay(this))
        CTreeView::OnLButtonDown(flags, point);
}

// Another node is shown only once the edit under way in the node's view has ended.
void HTreeView::OnSelChanging(NMHDR*, LRESULT* result) {
    *result = EndHostEditUnderWay(this) ? 0 : 1;
}

// A node chosen with the mouse gives its view the keyboard; one reached with the keys leaves it
// in the tree, so that the walk goes on while the view follows (Enter or F6 goes to the view).
void HTreeView::OnSelChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const nav::NodeView view = SelectionChanged();
    auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
    if (view == nav::NodeView::None || !frame)
        return;
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    const bool byKeyboard = change->action == TVC_BYKEYBOARD && ::GetFocus() == m_hWnd;
    frame->ShowNodeView(view, byKeyboard);
    // A view that took the keyboard while it was made gives it back.
    if (byKeyboard && m_hWnd && ::GetFocus() != m_hWnd)
        SetFocus();
}

void HTreeView::OnReturn(NMHDR*, LRESULT* result) {
    *result = 1;
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->FocusDataPane();
}

void HTreeView::ActivateDataView() {
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->ActivateDataPane();
}

void HTreeView::OnClick(NMHDR*, LRESULT* result) {
    *result = 0;
    ActivateDataView();
}

void HTreeView::OnRightClick(NMHDR*, LRESULT* result) {
    *result = 0;
    HTREEITEM node = TreeSelected();
    if (!node)
        return;
    CString text;
    text.Format("厂家:%s 编号%d", GetTreeCtrl().GetItemText(node).c_str(), GetItemId(node));
    MessageBox(text, "选择信息", MB_OK);
    ActivateDataView();
}

HTREEITEM HTreeView::TreeInsert(HTREEITEM parent, HTREEITEM after, const CString& text, int image,
                                uintptr_t data) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = image + 1;
    insert.item.lParam = static_cast<LPARAM>(data);
    return GetTreeCtrl().InsertItem(&insert);
}

void HTreeView::TreeDelete(HTREEITEM node) {
    GetTreeCtrl().DeleteItem(node);
}

HTREEITEM HTreeView::TreeChild(HTREEITEM parent) const {
    return GetTreeCtrl().GetChildItem(parent);
}

HTREEITEM HTreeView::TreeNext(HTREEITEM node) const {
    return GetTreeCtrl().GetNextSiblingItem(node);
}

HTREEITEM HTreeView::TreePrevious(HTREEITEM node) const {
    return GetTreeCtrl().GetPrevSiblingItem(node);
}

HTREEITEM HTreeView::TreeSelected() const {
    return GetTreeCtrl().GetSelectedItem();
}

void HTreeView::TreeSelect(HTREEITEM node) {
    GetTreeCtrl().SelectItem(node);
}

void HTreeView::TreeExpand(HTREEITEM node) {
    GetTreeCtrl().Expand(node, TVE_EXPAND);
}

void HTreeView::TreeSetText(HTREEITEM node, const CString& text) {
    GetTreeCtrl().SetItemText(node, text);
}

BOOL HTreeView::TreeImages(HTREEITEM node, int& image, int& selectedImage) const {
    return GetTreeCtrl().GetItemImage(node, image, selectedImage);
}

void HTreeView::TreeSetImages(HTREEITEM node, int image, int selectedImage) {
    GetTreeCtrl().SetItemImage(node, image, selectedImage);
}

uintptr_t HTreeView::TreeData(HTREEITEM node) const {
    return static_cast<uintptr_t>(GetTreeCtrl().GetItemData(node));
}
