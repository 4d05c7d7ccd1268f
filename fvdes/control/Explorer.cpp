/*
 * Shows the design as a tree in which each item carries the pointer of its element, so items are
 * found by comparing pointers. From OnCreate to OnDestroy the pane listens to the core: a reloaded
 * model rebuilds the tree, while a change of children or text touches only the item of the
 * notification's subject. In the other direction, a mouse or keyboard move in the tree selects the
 * element in the design. The elements fill in their own branches through AddExplorerChildren.
 */
#include "fvdes/control/Explorer.h"

#include "fvdes/control/Designer.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/IconTheme.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fvdes {

namespace {

HTREEITEM AsTreeItem(FVExplorerItem item) {
    return static_cast<HTREEITEM>(item);
}

// Answers null for a null item or when the tree can't read it. The tree only stores the pointer
// and does not own the element.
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

constexpr int kExplorerPictureSide = 16;

// The pictures by image index: the report; bands, sections, the detail grid and containers;
// boxes; fields; collections, groups and the recordset; other elements (columns, parameters).
// Each is the icon theme's picture of the name, or the one drawn here where the theme has none
// or no name is given (the theme has no picture of a band or of a record's field).
constexpr const char* kExplorerPictureNames[] = {
    "x-office-document", "", "font-x-generic", "", "folder", "x-office-spreadsheet"};

// The pictures drawn here, on a 16-unit square at the screen's scale.
void DrawExplorerPicture(gdi::Sketch& sketch, int index) {
    constexpr COLORREF kInk = RGB(64, 64, 64);
    constexpr COLORREF kPaper = RGB(255, 255, 255);
    constexpr COLORREF kBlue = RGB(52, 101, 164);
    constexpr COLORREF kSky = RGB(189, 214, 238);
    constexpr COLORREF kSand = RGB(233, 185, 110);
    // The cases follow the order of kExplorerPictureNames; index 5, the last, is drawn by the
    // default case.
    switch (index) {
    case 0: // a page of text with a folded corner
        sketch.Frame(2, 1, 14, 15, kInk, kPaper);
        // Drawn after the page, since the fold covers its upper right corner.
        sketch.Frame(10, 1, 14, 5, kInk, kSky);
        for (int y = 6; y <= 12; y += 2)
            sketch.Fill(4, y, 12, y + 1, kBlue);
        break;
    case 1: // bands stacked: a title strip over two rows
        sketch.Fill(1, 2, 15, 6, kBlue);
        sketch.Frame(1, 6, 15, 10, kInk, kSky);
        // Starts at 9 where the row above ends at 10, so the two frames overlap by one unit.
        sketch.Frame(1, 9, 15, 14, kInk, kPaper);
        break;
    case 2: // a box holding a letter
        sketch.Frame(1, 3, 15, 13, kInk, kPaper);
        sketch.Fill(4, 5, 12, 7, kBlue);
        sketch.Fill(7, 5, 9, 11, kBlue);
        break;
    case 3: // a record's field: a column of cells, the named one highlighted
        sketch.Frame(4, 1, 12, 15, kInk, kPaper);
        sketch.Fill(5, 2, 11, 5, kSand);
        // Three dividers, at y = 5, 8 and 11.
        for (int y = 5; y <= 11; y += 3)
            sketch.Line({5, double(y)}, {10, double(y)}, kInk);
        break;
    case 4: // a folder of items
        sketch.Frame(1, 3, 7, 6, kInk, kSand);
        sketch.Frame(1, 5, 15, 14, kInk, kSand);
        sketch.Line({3, 8}, {12, 8}, kInk);
        break;
    default: // a grid of cells
        sketch.Frame(1, 2, 15, 14, kInk, kPaper);
        sketch.Fill(2, 3, 14, 6, kSky);
        // Two column lines at x = 5 and 10, then two row lines at y = 6 and 10.
        for (int x = 5; x <= 10; x += 5)
            sketch.Line({double(x), 2}, {double(x), 13}, kInk);
        for (int y = 6; y <= 10; y += 4)
            sketch.Line({1, double(y)}, {14, double(y)}, kInk);
        break;
    }
}

// The pictures at the screen's scale: the theme's icons at that size, the others drawn for it.
HIMAGELIST CreateExplorerImages() {
    const int side = gdi::ScaleForScreen(kExplorerPictureSide);
    // Room for the 6 pictures at first, growing by 4.
    HIMAGELIST list = ImageList_Create(side, side, ILC_COLOR32, 6, 4);
    const std::vector<std::string> names(std::begin(kExplorerPictureNames),
                                         std::end(kExplorerPictureNames));
    // Names and drawn pictures are matched by position, so the name table and DrawExplorerPicture
    // must keep the same order.
    std::shared_ptr<gdi::Image> strip = gdi::ThemedStrip(
        gdi::SketchStrip(static_cast<int>(std::size(kExplorerPictureNames)), kExplorerPictureSide,
                         gdi::ScreenSketchScale(), DrawExplorerPicture),
        side, side, names);
    // Without a strip or a bitmap the list stays empty, and the tree shows its captions without
    // pictures.
    HBITMAP bitmap = strip ? gdi::CreateBitmapFromImage(strip) : nullptr;
    if (bitmap) {
        // The image list copies the bitmap, so it is deleted here.
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    return list;
}

} // namespace

CFVExplorer::CFVExplorer(CFVDesigner& designer) : CFVPane(designer, "Explorer"), m_designer(designer) {}

// OnDestroy clears m_listening, so the listener is removed here only if that has not happened yet.
// A tree view does not destroy the image list it was given, which leaves that to the pane.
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
    // Registered last, so that the first notification finds the tree and its pictures in place.
    m_designer.Core().AddListener(this, kAllNotifications);
    m_listening = true;
}

void CFVExplorer::OnDestroy() {
    if (m_listening)
        m_designer.Core().RemoveListener(this);
    m_listening = false;
    // The tree window goes with its parent; with the handle null, AddItem, FindItem and Refill do
    // nothing.
    m_tree = nullptr;
}

void CFVExplorer::OnSize(int cx, int cy) {
    if (!m_tree)
        return;
    MoveWindow(m_tree, 0, 0, cx, cy, TRUE);
    ShowWindow(m_tree, SW_SHOW);
    // Posted, not sent, so the repaint runs from the message queue after the current sizing is
    // done.
    PostMessage(m_hWnd, kRepaintMessage, 0, 0);
}

void CFVExplorer::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(paint.hdc, &client, GetSysColorBrush(COLOR_WINDOW));
}

// Appends the element as the last child of the parent, or at the top level when the parent is
// null. The tree copies the caption during the insertion, so the local string need only live that
// long.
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
    // The selected state needs its picture set as well, otherwise the tree would show picture 0
    // for a selected item.
    insert.item.iSelectedImage = element->GetImageIndex();
    insert.item.lParam = reinterpret_cast<LPARAM>(element);
    return reinterpret_cast<FVExplorerItem>(
        SendMessage(m_tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

void CFVExplorer::ExpandItem(FVExplorerItem item) {
    if (m_tree && item)
        SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(AsTreeItem(item)));
}

// Walks the tree until an item carries the element's pointer; null when the element has no item.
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
        // The sibling is pushed before the child, so the child is visited first. With a root R,
        // its children A and B, and C under A, the order is R, A, C, B.
        if (HTREEITEM next = NextTreeItem(m_tree, item, TVGN_NEXT))
            pending.push_back(next);
        if (HTREEITEM child = NextTreeItem(m_tree, item, TVGN_CHILD))
            pending.push_back(child);
    }
    return nullptr;
}

void CFVExplorer::DeleteChildren(FVExplorerItem item) {
    // Asks for the first child anew each time, because the previous one is gone; deleting a child
    // takes its whole branch along.
    while (HTREEITEM child = NextTreeItem(m_tree, AsTreeItem(item), TVGN_CHILD))
        SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
}

void CFVExplorer::Refill() {
    if (!m_tree)
        return;
    // Emptied before the root is looked up, so that without a model no item keeps pointing at an
    // old element.
    SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    FVExplorerItem item = AddItem(nullptr, root);
    root->AddExplorerChildren(item);
    // Expanded only after the children are in, since an item without children can't be expanded.
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

void CFVExplorer::OnModelReloaded() {
    Refill();
}

void CFVExplorer::OnChildrenChanged() {
    CFVDesignElement* subject = m_designer.Core().NotificationSubject();
    FVExplorerItem item = FindItem(subject);
    // Also covers a null subject, for which FindItem answers null, so the subject can be used
    // below.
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
    // Only the text is in the mask; the item's picture, element pointer and children stay as they
    // are.
    data.mask = TVIF_TEXT;
    data.hItem = AsTreeItem(item);
    data.pszText = const_cast<LPSTR>(caption.c_str());
    SendMessage(m_tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data));
}

// Stores what is being typed in the Inspector before the selection moves. When that is refused,
// the design's selection stays, although the tree's caret may already be on another item.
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
            // Changes made by the program, such as the caret moving when Refill deletes items,
            // carry another action and must not alter the design's selection.
            if (change->action == TVC_BYMOUSE || change->action == TVC_BYKEYBOARD)
                SelectFromTree();
        } else if (header->code == NM_SETFOCUS) {
            // Clicking the item that is already the caret brings no selection change, so gaining
            // the focus selects its element again.
            SelectFromTree();
        } else if (header->code == TVN_KEYDOWN) {
            // The tree removes nothing itself here; its items go when a notification refills them.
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
        // Parent and tree are invalidated separately, each with its background erased.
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
