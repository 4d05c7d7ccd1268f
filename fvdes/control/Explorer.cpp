#include "fvdes/control/Explorer.h"

#include "fvdes/control/Designer.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"

namespace fvdes {

namespace {

HTREEITEM AsTreeItem(FVExplorerItem item) {
    return static_cast<HTREEITEM>(item);
}

CFVDesignElement* ElementOfItem(HWND tree, HTREEITEM item) {
    TVITEM data;
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!item || !SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data)))
        return nullptr;
    return reinterpret_cast<CFVDesignElement*>(data.lParam);
}

HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The six icons: report, bands and containers, boxes, fields, collections, other elements.
HIMAGELIST CreateExplorerImages() {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 6, 4);
    static constexpr COLORREF kColors[] = {0x00A05000, 0x0000A0C0, 0x00308030,
                                           0x00A000A0, 0x000060C0, 0x00606060};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (COLORREF color : kColors) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all{0, 0, 16, 16};
        FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        HBRUSH brush = CreateSolidBrush(color);
        const RECT shape{2, 3, 14, 13};
        FillRect(dc, &shape, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return list;
}

} // namespace

CFVExplorer::CFVExplorer(CFVDesigner& designer) : CFVPane(designer, "Explorer"), m_designer(designer) {}

CFVExplorer::~CFVExplorer() {
    if (m_listening)
        m_designer.Core().RemoveListener(this);
    if (m_images)
        ImageList_Destroy(static_cast<HIMAGELIST>(m_images));
}

void CFVExplorer::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_tree = CreateWindowEx(0, WC_TREEVIEW, "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT,
                            0, 0, client.right, client.bottom, m_hWnd, nullptr, nullptr, nullptr);
    m_images = CreateExplorerImages();
    SendMessage(m_tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    m_designer.Core().AddListener(this, kAllNotifications);
    m_listening = true;
}

void CFVExplorer::OnDestroy() {
    if (m_listening)
        m_designer.Core().RemoveListener(this);
    m_listening = false;
    m_tree = nullptr;
}

void CFVExplorer::OnSize(int cx, int cy) {
    if (!m_tree)
        return;
    MoveWindow(m_tree, 0, 0, cx, cy, TRUE);
    ShowWindow(m_tree, SW_SHOW);
    PostMessage(m_hWnd, kRepaintMessage, 0, 0);
}

void CFVExplorer::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(paint.hdc, &client, GetSysColorBrush(COLOR_WINDOW));
}

FVExplorerItem CFVExplorer::AddItem(FVExplorerItem parent, CFVDesignElement* element) {
    if (!m_tree || !element)
        return nullptr;
    const CString caption = element->GetCaption();
    TVINSERTSTRUCT insert;
    insert.hParent = parent ? AsTreeItem(parent) : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(caption.c_str());
    insert.item.iImage = element->GetImageIndex();
    insert.item.iSelectedImage = element->GetImageIndex();
    insert.item.lParam = reinterpret_cast<LPARAM>(element);
    return reinterpret_cast<FVExplorerItem>(
        SendMessage(m_tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

FVExplorerItem CFVExplorer::FindItem(const CFVDesignElement* element) const {
    if (!m_tree || !element)
        return nullptr;
    // Depth first with an explicit stack: the tree can be deep.
    std::vector<HTREEITEM> pending;
    if (HTREEITEM first = NextTreeItem(m_tree, nullptr, TVGN_ROOT))
        pending.push_back(first);
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (ElementOfItem(m_tree, item) == element)
            return item;
        if (HTREEITEM next = NextTreeItem(m_tree, item, TVGN_NEXT))
            pending.push_back(next);
        if (HTREEITEM child = NextTreeItem(m_tree, item, TVGN_CHILD))
            pending.push_back(child);
    }
    return nullptr;
}

void CFVExplorer::DeleteChildren(FVExplorerItem item) {
    while (HTREEITEM child = NextTreeItem(m_tree, AsTreeItem(item), TVGN_CHILD))
        SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
}

void CFVExplorer::Refill() {
    if (!m_tree)
        return;
    SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    FVExplorerItem item = AddItem(nullptr, root);
    root->AddExplorerChildren(item);
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

void CFVExplorer::OnModelReloaded() {
    Refill();
}

void CFVExplorer::OnChildrenChanged() {
    CFVDesignElement* subject = m_designer.Core().NotificationSubject();
    FVExplorerItem item = FindItem(subject);
    if (!item)
        return;
    DeleteChildren(item);
    subject->AddExplorerChildren(item);
}

void CFVExplorer::OnTextChanged() {
    CFVDesignElement* subject = m_designer.Core().NotificationSubject();
    FVExplorerItem item = FindItem(subject);
    if (!item)
        return;
    const CString caption = subject->GetCaption();
    TVITEM data;
    data.mask = TVIF_TEXT;
    data.hItem = AsTreeItem(item);
    data.pszText = const_cast<LPSTR>(caption.c_str());
    SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data));
}

void CFVExplorer::SelectFromTree() {
    if (!m_designer.CommitInspectorEdit())
        return;
    HTREEITEM caret = NextTreeItem(m_tree, nullptr, TVGN_CARET);
    if (CFVDesignElement* element = ElementOfItem(m_tree, caret))
        element->Select(false);
}

bool CFVExplorer::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result) {
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->hwndFrom != m_tree)
            break;
        if (header->code == TVN_SELCHANGED) {
            const auto* change = reinterpret_cast<const NMTREEVIEW*>(lParam);
            if (change->action == TVC_BYMOUSE || change->action == TVC_BYKEYBOARD)
                SelectFromTree();
        } else if (header->code == NM_SETFOCUS) {
            SelectFromTree();
        } else if (header->code == TVN_KEYDOWN) {
            if (reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
                m_designer.Core().DoAction(fvdaEditDelete);
        }
        *result = 0;
        return true;
    }
    case WM_CONTEXTMENU:
        m_designer.Core().OnPaneContextMenu(lParam, DISPID_FVDESIGNER_EXPLORERCONTEXTMENU);
        *result = 0;
        return true;
    case kRepaintMessage:
        if (m_tree)
            InvalidateRect(m_tree, nullptr, TRUE);
        InvalidateRect(m_hWnd, nullptr, TRUE);
        *result = 0;
        return true;
    default:
        break;
    }
    return CFVPane::ProcessWindowMessage(message, wParam, lParam, result);
}

} // namespace fvdes
