// The navigation tree's drag and drop: the tree as drag source of its record nodes, the rules of
// where a node or a row set may be dropped, and the drop that inserts what was dragged.
//
// A drop is outside input: the payload is read into a fresh record through the clipboard
// helper's bounded reader, and a payload that does not read gives its message and inserts
// nothing. Every place a drop needs is checked before the documents change, so a refused drop
// leaves both as they were; a move inserts its copy first and only then removes the dragged
// record. Every insert marks the target document modified.
#include "app/shell/HTreeView.h"

#include "app/common/NodeLook.h"
#include "app/common/ObjectTransfer.h"
#include "app/common/UpdateHints.h"
#include "app/editors/MaterialLineRules.h"
#include "app/grid/VirtualGridNotify.h"
#include "app/model/FeeItems.h"
#include "app/model/LombDoc.h"
#include "app/model/PlaceCodes.h"
#include "app/model/ProjectLists.h"
#include "app/model/SubProjectOrder.h"
#include "app/model/TableLists.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/DragDropSource.h"
#include "app/shell/TreeDropTarget.h"
#include "app/views/FeeItemRules.h"
#include "app/views/GridDrops.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/SideFileCommands.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/ImageList.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

using namespace nav;

namespace {

// A branch of the drop for a whole record of a document list (tower, material table,
// earthwork table, weight-and-transport table, fee table).
template <class Record> struct RecordBranch {
    const char* format;
    int recordImage;
    int groupImage;
    CTypedPtrArray<CObArray, Record*> CLombDoc::*list;
    int CLombDoc::*counter;
    Record* CLombDoc::*current;
    const char* readFailure;
    const char* groupRefusal; // a move onto the record's own group
    const char* wrongTarget;
    TableKind kind;
};

template <class Record> const RecordBranch<Record>& BranchOf();

template <> const RecordBranch<clb>& BranchOf<clb>() {
    static const RecordBranch<clb> branch{
        kFormatClb, imgMaterialTable, imgMaterialGroup, &CLombDoc::m_arrClb,
        &CLombDoc::m_nNextClbId, &CLombDoc::m_pCurClb, "MY_ZCB Drop failed",
        "same windows iImage==8", "iImage!=8 and iImage!=10", TableKind::materialTables};
    return branch;
}

template <> const RecordBranch<tsfb>& BranchOf<tsfb>() {
    static const RecordBranch<tsfb> branch{
        kFormatTsfb, imgEarthworkTable, imgEarthworkGroup, &CLombDoc::m_arrTsfb,
        &CLombDoc::m_nNextTsfbId, &CLombDoc::m_pCurTsfb, "TSFB Drop failed",
        "same windows iImage==12", "iImage!=12 and iImage!=14", TableKind::earthworkTables};
    return branch;
}

template <> const RecordBranch<zlyslb>& BranchOf<zlyslb>() {
    static const RecordBranch<zlyslb> branch{
        kFormatZlyslb, imgTransportTable, imgTransportGroup, &CLombDoc::m_arrZlyslb,
        &CLombDoc::m_nNextZlyslbId, &CLombDoc::m_pCurZlyslb, "MY_ZLYSLB Drop failed",
        "same windows iImage==16", "iImage!=18 and iImage!=16", TableKind::transportTables};
    return branch;
}

template <> const RecordBranch<qfb>& BranchOf<qfb>() {
    static const RecordBranch<qfb> branch{
        kFormatQfb, imgFeeTable, imgFeeGroup, &CLombDoc::m_arrQfb,
        &CLombDoc::m_nNextQfbId, &CLombDoc::m_pCurQfb, "MY_QFB Drop failed",
        "same windows iImage==22", "iImage!=22 and iImage!=24", TableKind::feeTables};
    return branch;
}

template <> const RecordBranch<gt>& BranchOf<gt>() {
    static const RecordBranch<gt> branch{
        kFormatGt, imgTower, imgTowerGroup, &CLombDoc::m_arrGt,
        &CLombDoc::m_nNextGtId, &CLombDoc::m_pCurGt, "MY_GTB Drop failed",
        "same windows iImage==2", "iImage!=2 and iImage!=4", TableKind::towers};
    return branch;
}

// The index of the entry with the id; -1 when there is none.
template <class Array> int IndexOfId(const Array& list, int id) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_nId == id)
            return i;
    return -1;
}

template <class Array, class Record> void RemoveEntry(Array& list, const Record* entry) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == entry) {
            list.RemoveAt(i);
            return;
        }
}

bool IsSubProjectImage(int image) {
    return image == imgSubProject || image == imgSubProjectExcluded;
}

} // namespace

// The tree as drag source

HTreeView* HTreeView::FromTreeWindow(HWND hwnd) {
    return dynamic_cast<HTreeView*>(CWnd::FromHandlePermanent(hwnd));
}

BOOL HTreeView::GetNodeImage(HTREEITEM node, int& image) const {
    int selectedImage = 0;
    return node && TreeImages(node, image, selectedImage);
}

BOOL HTreeView::IsDraggable(HTREEITEM node) const {
    int image = 0;
    if (!GetNodeImage(node, image))
        return FALSE;
    return !DragFormatOf(image).IsEmpty();
}

CString HTreeView::DragFormatOf(int image) {
    switch (image) {
    case imgFeeTable:
        return kFormatQfb;
    case imgMaterialTable:
        return kFormatClb;
    case imgEarthworkTable:
        return kFormatTsfb;
    case imgTransportTable:
        return kFormatZlyslb;
    case imgTower:
        return kFormatGt;
    case imgSubProject:
    case imgSubProjectExcluded:
        return kFormatZxm;
    default:
        return IsItemImage(image) ? CString(kFormatXm) : CString();
    }
}

CString HTreeView::DragFormatOf(HTREEITEM node) const {
    int image = 0;
    return GetNodeImage(node, image) ? DragFormatOf(image) : CString();
}

// The record is the one behind the node, which selecting the node made the document's current
// record of its kind; reading it from the node keeps a drag from carrying another record when
// the current one was not updated (a collapse that moved the selection without notice).
BOOL HTreeView::GetDragRecord(HTREEITEM node, CString& format, CObject*& record) const {
    int image = 0;
    if (!GetNodeImage(node, image) || TreeData(node) < kFirstRecordData)
        return FALSE;
    format = DragFormatOf(image);
    void* data = reinterpret_cast<void*>(TreeData(node));
    switch (image) {
    case imgFeeTable:
        record = static_cast<qfb*>(data);
        break;
    case imgMaterialTable:
        record = static_cast<clb*>(data);
        break;
    case imgEarthworkTable:
        record = static_cast<tsfb*>(data);
        break;
    case imgTransportTable:
        record = static_cast<zlyslb*>(data);
        break;
    case imgTower:
        record = static_cast<gt*>(data);
        break;
    case imgSubProject:
    case imgSubProjectExcluded:
        record = static_cast<zxm*>(data);
        break;
    default:
        record = IsItemImage(image) ? static_cast<xm*>(data) : nullptr;
        break;
    }
    return !format.IsEmpty() && record;
}

void HTreeView::OnBeginDrag(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (m_bDragging)
        return;
    HTREEITEM node = reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem;
    const POINT at = reinterpret_cast<NMTREEVIEW*>(header)->ptDrag;
    CTreeCtrl& tree = GetTreeCtrl();
    m_hDragItem = node;
    // The selection stores the node's record as the document's current one: that is the
    // record the drag carries.
    tree.SelectItem(node);
    if (!IsDraggable(node)) {
        m_hDragItem = nullptr;
        return;
    }
    tree.SelectDropTarget(node);
    SetCapture();
    m_bDragging = TRUE;
    tree.SelectItem(node);
    m_hDragImage = tree.CreateDragImage(node);
    if (m_hDragImage) {
        ImageList_BeginDrag(m_hDragImage, 0, 0, 0);
        ImageList_DragEnter(m_hWnd, at.x, at.y);
    }
    TreeDragState& state = TreeDragState::Get();
    state.hSourceTree = m_hWnd;
    state.hDraggedNode = node;

    DROPEFFECT effect = DROPEFFECT_MOVE;
    CString format;
    CObject* record = nullptr;
    CDragDropSource* source = nullptr;
    if (GetDragRecord(node, format, record) && SUCCEEDED(CreateComObject(&source))) {
        transfer::DragFrom(GetLombDocument(), format, *record, effect, source);
        source->Release();
        tree.SelectDropTarget(nullptr);
        // The drop inserted the moved copy and removed the dragged record: its node goes too.
        if (effect == DROPEFFECT_MOVE)
            tree.DeleteItem(node);
    }
    EndDragImage();
    if (GetCapture() == this)
        ReleaseCapture();
    m_bDragging = FALSE;
    m_hDragItem = nullptr;
    state.Reset();
}

void HTreeView::OnMouseMove(UINT flags, CPoint point) {
    if (m_bDragging && m_hDragImage)
        ImageList_DragMove(point.x, point.y);
    CTreeView::OnMouseMove(flags, point);
}

void HTreeView::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_bDragging) {
        CTreeView::OnLButtonUp(flags, point);
        return;
    }
    EndDragImage();
    if (GetCapture() == this)
        ReleaseCapture();
}

void HTreeView::MoveDragImage(POINT client) {
    ImageList_DragMove(client.x, client.y);
}

void HTreeView::ShowDragImage(BOOL show) {
    ImageList_DragShowNolock(show);
}

// The drag image is one per process; the tree that made it frees it.
void HTreeView::EndDragImage() {
    ImageList_EndDrag();
    if (m_hDragImage) {
        ImageList_Destroy(m_hDragImage);
        m_hDragImage = nullptr;
    }
}

// Where a drop may go

BOOL HTreeView::IsChildOf(HTREEITEM parent, HTREEITEM node) const {
    if (!parent || !node)
        return FALSE;
    const CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM up = tree.GetParentItem(node); up; up = tree.GetParentItem(up))
        if (up == parent)
            return TRUE;
    return FALSE;
}

BOOL HTreeView::CanDropNode(int s, HTREEITEM node) const {
    int n = 0;
    if (!node || node == TreeDragState::Get().hDraggedNode || !GetNodeImage(node, n))
        return FALSE;
    if (n == s)
        return TRUE;
    if ((n == imgMaterialTable || n == imgMaterialGroup) && s == imgMaterialTable)
        return TRUE;
    if ((n == imgSubProject || n == imgBudgetList || n == imgSubProjectExcluded) &&
        s == imgSubProject)
        return TRUE;
    if (n == imgSubProjectExcluded)
        return TRUE;
    if (((n == imgFeeTable || n == imgFeeGroup) && s == imgFeeTable) ||
        ((n == imgEarthworkTable || n == imgEarthworkGroup) && s == imgEarthworkTable) ||
        ((n == imgTransportTable || n == imgTransportGroup) && s == imgTransportTable) ||
        ((n == imgTower || n == imgTowerGroup) && s == imgTower))
        return TRUE;
    return (IsSubProjectImage(n) || IsItemImage(n)) && IsItemImage(s);
}

BOOL HTreeView::CanDropData(IDataObject* data, HTREEITEM node) const {
    if (!data || !node || node == TreeDragState::Get().hDraggedNode ||
        GetTreeCtrl().ItemHasChildren(node))
        return FALSE;
    const CString format = m_clipboard.GetAvailableFormat(data);
    const CString nodeFormat = DragFormatOf(node);
    return (format == kFormatQfbArray && nodeFormat == kFormatQfb) ||
           (format == kFormatDeArray && nodeFormat == kFormatXm) ||
           (format == kFormatZcArray && nodeFormat == kFormatClb);
}

// The drop

BOOL HTreeView::DropData(IDataObject* data, DROPEFFECT effect) {
    m_bDragging = FALSE;
    HTREEITEM target = GetTreeCtrl().GetDropHilightItem();
    if (!data || !target || !GetLombDocument())
        return FALSE;
    const CString format = m_clipboard.GetAvailableFormat(data);
    const CSharedNameNotice notice(GetLombDocument());
    if (format == kFormatClb)
        return DropRecord<clb>(data, effect, target);
    if (format == kFormatTsfb)
        return DropRecord<tsfb>(data, effect, target);
    if (format == kFormatZlyslb)
        return DropRecord<zlyslb>(data, effect, target);
    if (format == kFormatQfb)
        return DropRecord<qfb>(data, effect, target);
    if (format == kFormatGt)
        return DropRecord<gt>(data, effect, target);
    if (format == kFormatZxm)
        return DropSubProject(data, effect, target);
    if (format == kFormatXm)
        return DropProjectItem(data, effect, target);
    if (format == kFormatQfbArray)
        return DropFeeItems(data, target);
    if (format == kFormatDeArray)
        return DropQuotaRows(data, target);
    if (format == kFormatZcArray)
        return DropMaterialLines(data, target);
    return FALSE;
}

template <class Record>
BOOL HTreeView::DropRecord(IDataObject* data, DROPEFFECT effect, HTREEITEM target) {
    const RecordBranch<Record>& branch = BranchOf<Record>();
    CLombDoc& doc = *GetLombDocument();
    int image = 0;
    GetNodeImage(target, image);
    const int targetId = GetItemId(target);
    std::unique_ptr<Record> record = transfer::ReadObject<Record>(data, branch.format, branch.readFailure);
    if (!record)
        return FALSE;
    if (image != branch.recordImage && image != branch.groupImage) {
        AfxMessageBox(branch.wrongTarget);
        return FALSE;
    }
    auto& list = doc.*branch.list;
    Record* dragged = nullptr;
    if (effect == DROPEFFECT_MOVE) {
        if (record->m_nId == targetId) {
            AfxMessageBox("same windows ID==IDs");
            return FALSE;
        }
        if (image == branch.groupImage) {
            AfxMessageBox(branch.groupRefusal);
            return FALSE;
        }
        const int draggedIndex = IndexOfId(list, record->m_nId);
        dragged = draggedIndex >= 0 ? list[draggedIndex] : nullptr;
    }
    int index = list.GetSize();
    if (image == branch.recordImage) {
        const int targetIndex = IndexOfId(list, targetId);
        if (targetIndex < 0)
            return FALSE;
        index = targetIndex + 1;
    }

    if (effect != DROPEFFECT_MOVE)
        record->m_nId = (doc.*branch.counter)++;
    // An earthwork table from another estimate holds that estimate's towers by id.
    if constexpr (std::is_same_v<Record, tsfb>)
        if (transfer::DragOrigin() != &doc)
            record->ForgetTowerIds();
    Record* inserted = record.release();
    list.InsertAt(index, inserted);
    if (dragged) {
        RemoveEntry(list, dragged);
        if (doc.*branch.current == dragged)
            doc.*branch.current = inserted;
        delete dragged;
    }
    doc.SetModifiedFlag(TRUE);

    // The node reads as the outline shows every record of its kind ("[name] (n基)" for a tower).
    CString caption = inserted->m_strName;
    int recordImage = branch.recordImage;
    RecordLook(*inserted, caption, recordImage);
    if (image == branch.groupImage)
        AddChildItem(inserted, caption, recordImage, target, TRUE);
    else
        InsertItemNear(inserted, caption, recordImage, target, TRUE,
                       GetTreeCtrl().GetParentItem(target), TRUE);
    // A table copied in from another estimate may bring a name this one holds: told once the
    // drag is over.
    if (effect != DROPEFFECT_MOVE)
        if (const CString held = NameHeldText(doc, branch.kind, inserted); !held.IsEmpty())
            m_dropMessage.Post(*this, held);
    return TRUE;
}

BOOL HTreeView::DropSubProject(IDataObject* data, DROPEFFECT effect, HTREEITEM target) {
    CLombDoc& doc = *GetLombDocument();
    int image = 0;
    GetNodeImage(target, image);
    const int targetId = GetItemId(target);
    std::unique_ptr<zxm> pasted = transfer::ReadObject<zxm>(data, kFormatZxm, "Drop failed");
    if (!pasted)
        return FALSE;
    zxm* dragged = nullptr;
    if (effect == DROPEFFECT_MOVE) {
        if (pasted->m_nId == targetId) {
            AfxMessageBox("ID==IDs");
            return FALSE;
        }
        if (image == imgBudgetList) {
            AfxMessageBox("same windows iImage==26");
            return FALSE;
        }
        const int draggedIndex = IndexOfId(doc.m_arrZxm, pasted->m_nId);
        dragged = draggedIndex >= 0 ? doc.m_arrZxm[draggedIndex] : nullptr;
    }
    // Onto a sub-project it goes right after it; onto the budget list where appended ones go,
    // before the sub-project that sums the others.
    int index = AppendedSubProjectPlace(doc);
    if (IsSubProjectImage(image)) {
        const int targetIndex = IndexOfId(doc.m_arrZxm, targetId);
        if (targetIndex < 0)
            return FALSE;
        index = targetIndex + 1;
    }

    // A copy takes fresh ids for itself, its items and their quota rows, a name of its own and
    // the tables it had; a move keeps them all.
    const SubProjectListEdit edit(doc);
    ArrivingWork arriving(doc, transfer::DragOrigin());
    if (effect != DROPEFFECT_MOVE)
        arriving.Take(*pasted);
    int keep = -1;
    zxm* copy = effect == DROPEFFECT_MOVE
                    ? new zxm(&keep, &keep, &keep, pasted.get())
                    : new zxm(&doc.m_nNextZxmId, &doc.m_nNextXmId, &doc.m_nNextDeId, pasted.get());
    doc.m_arrZxm.InsertAt(index, copy);
    if (dragged) {
        RemoveEntry(doc.m_arrZxm, dragged);
        const bool current = doc.m_pCurZxm == dragged;
        ForgetCurrentRecords(doc, *dragged);
        if (current)
            doc.m_pCurZxm = copy;
        doc.UpdateAllViews(nullptr, kHintRecordRemoving, dragged);
        delete dragged;
    }
    doc.SetModifiedFlag(TRUE);

    // 序号 follow the places.
    for (zxm* renumbered : edit.Finish(doc)) {
        if (HTREEITEM shown = FindRecordNode(renumbered))
            TreeSetText(shown, SubProjectCaption(*renumbered));
        doc.UpdateAllViews(nullptr, kHintRecordChanged, renumbered);
    }
    // The node goes after the node of the sub-project before it (a moved one's old node is still
    // there until the drag ends).
    int at = 0;
    while (at < doc.m_arrZxm.GetSize() && doc.m_arrZxm[at] != copy)
        ++at;
    HTREEITEM after = at > 0 ? FindRecordNode(doc.m_arrZxm[at - 1]) : TVI_FIRST;
    if (HTREEITEM node = after ? InsertRecordNode(m_hBudgetList, after, *copy) : nullptr)
        TreeSelect(node);
    PostClearedLinks(m_dropMessage, *this, arriving);
    m_dropMessage.Append(*this, edit.LastChangedText(doc));
    return TRUE;
}

namespace {

// The list of project items under a node: a sub-project's items or a project item's children.
xms* ItemListOf(int image, uintptr_t data) {
    if (data < kFirstRecordData)
        return nullptr;
    if (IsSubProjectImage(image))
        return &reinterpret_cast<zxm*>(data)->m_xms;
    if (IsItemImage(image))
        return &reinterpret_cast<xm*>(data)->m_xms;
    return nullptr;
}

} // namespace

BOOL HTreeView::DropProjectItem(IDataObject* data, DROPEFFECT effect, HTREEITEM target) {
    CLombDoc& doc = *GetLombDocument();
    CTreeCtrl& tree = GetTreeCtrl();
    int image = 0;
    GetNodeImage(target, image);
    std::unique_ptr<xm> pasted = transfer::ReadObject<xm>(data, kFormatXm, "MY_XM Drop failed");
    if (!pasted)
        return FALSE;
    auto listOf = [&](HTREEITEM node) -> xms* {
        int nodeImage = 0;
        return GetNodeImage(node, nodeImage) ? ItemListOf(nodeImage, TreeData(node)) : nullptr;
    };

    xms* draggedList = nullptr;
    xm* dragged = nullptr;
    if (effect == DROPEFFECT_MOVE) {
        HTREEITEM draggedNode = TreeDragState::Get().hDraggedNode;
        if (draggedNode == target) {
            AfxMessageBox("CTreeDropTarget::m_hItem==hSel");
            return FALSE;
        }
        HTREEITEM oldParent = draggedNode ? tree.GetParentItem(draggedNode) : nullptr;
        if (target == oldParent) {
            AfxMessageBox("hSel==hOldParnet");
            return FALSE;
        }
        draggedList = listOf(oldParent);
        if (!draggedList)
            return FALSE;
        const int draggedIndex = IndexOfId(draggedList->m_arrXm, pasted->m_nId);
        dragged = draggedIndex >= 0 ? draggedList->GetAt(draggedIndex) : nullptr;
    }

    // A sub-project node takes the item as its last; a project item gets it as its next sibling.
    const bool ontoSubProject = IsSubProjectImage(image);
    HTREEITEM parent = tree.GetParentItem(target);
    xms* destination = ontoSubProject ? listOf(target) : listOf(parent);
    if (!destination)
        return FALSE;
    int index = destination->GetSize();
    if (!ontoSubProject) {
        const int targetIndex = IndexOfId(destination->m_arrXm, GetItemId(target));
        if (targetIndex < 0)
            return FALSE;
        index = targetIndex + 1;
    }

    ArrivingWork arriving(doc, transfer::DragOrigin());
    if (effect != DROPEFFECT_MOVE)
        arriving.Take(*pasted);
    const PlaceCodes destinationCodes(destination->m_arrXm);
    std::optional<PlaceCodes> sourceCodes;
    if (draggedList && draggedList != destination)
        sourceCodes.emplace(draggedList->m_arrXm);
    int keep = -1;
    xm* copy = effect == DROPEFFECT_MOVE ? new xm(&keep, &keep, pasted.get())
                                         : new xm(&doc.m_nNextXmId, &doc.m_nNextDeId, pasted.get());
    destination->m_arrXm.InsertAt(index, copy);
    if (dragged) {
        RemoveEntry(draggedList->m_arrXm, dragged);
        ForgetCurrentRecords(doc, *dragged);
        doc.UpdateAllViews(nullptr, kHintRecordRemoving, dragged);
        delete dragged;
    }
    doc.SetModifiedFlag(TRUE);

    // 序号 follow the places in the list the item joined, and in the one it left.
    std::vector<xm*> renumbered = destinationCodes.Finish(destination->m_arrXm);
    if (sourceCodes)
        for (xm* item : sourceCodes->Finish(draggedList->m_arrXm))
            renumbered.push_back(item);
    for (xm* item : renumbered) {
        if (HTREEITEM shown = FindRecordNode(item))
            TreeSetText(shown, ItemCaption(*item));
        doc.UpdateAllViews(nullptr, kHintRecordChanged, item);
    }

    const CString caption = ItemCaption(*copy);
    HTREEITEM node = ontoSubProject
                         ? AddChildItem(copy, caption, ItemImage(*copy), target, FALSE)
                         : InsertItemNear(copy, caption, ItemImage(*copy), target, TRUE, parent,
                                          FALSE);
    if (node) {
        InsertXmChildren(node, *copy);
        TreeSelect(node);
    }
    PostClearedLinks(m_dropMessage, *this, arriving);
    return TRUE;
}

LRESULT HTreeView::OnShowDropMessage(WPARAM, LPARAM) {
    m_dropMessage.Show(*this);
    return 0;
}

void HTreeView::ShowDroppedRows(HTREEITEM target, CObject* firstRow) {
    // A node selected anew shows its view with the rows; the node already shown has its view
    // reloaded in place.
    if (TreeSelected() != target) {
        TreeSelect(target);
    } else {
        int image = 0;
        auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
        if (frame && GetNodeImage(target, image))
            frame->ShowNodeView(ViewOfImage(image));
    }
    // The view puts the focus on the first row the drop appended, where the user goes on.
    if (CLombDoc* doc = GetLombDocument(); doc && firstRow)
        doc->UpdateAllViews(nullptr, kHintRecordAdded, firstRow);
}

BOOL HTreeView::DropFeeItems(IDataObject* data, HTREEITEM target) {
    CLombDoc& doc = *GetLombDocument();
    int image = 0;
    if (!GetNodeImage(target, image) || image != imgFeeTable)
        return FALSE;
    const int index = IndexOfId(doc.m_arrQfb, GetItemId(target));
    if (index < 0)
        return FALSE;
    std::unique_ptr<qfb> rows = transfer::ReadObject<qfb>(data, kFormatQfbArray, "MY_QFBARRAY Drop failed");
    if (!rows)
        return FALSE;
    // The items join the table after its last; those whose codes its items hold take the empty
    // code, and the user is told once the drag is over.
    qfb& table = *doc.m_arrQfb[index];
    const int first = table.m_arrQf.GetSize();
    EmptiedFeeCodes emptied;
    ::DropFeeItems(table, *rows, VGRID_BELOW_LAST_ROW, nullptr, &emptied);
    doc.SetModifiedFlag(TRUE);
    ShowDroppedRows(target, first < table.m_arrQf.GetSize() ? table.m_arrQf[first] : nullptr);
    if (const CString text = EmptiedFeeCodesText(table, emptied); !text.IsEmpty())
        m_dropMessage.Post(*this, text);
    return TRUE;
}

BOOL HTreeView::DropQuotaRows(IDataObject* data, HTREEITEM target) {
    CLombDoc& doc = *GetLombDocument();
    int image = 0;
    if (!GetNodeImage(target, image) || !IsItemImage(image) ||
        TreeData(target) < kFirstRecordData)
        return FALSE;
    std::unique_ptr<xm> rows = transfer::ReadObject<xm>(data, kFormatDeArray, "MY_DEARRAY Drop failed");
    if (!rows)
        return FALSE;
    xm& item = *reinterpret_cast<xm*>(TreeData(target));
    const int first = item.m_arrDe.GetSize();
    // Each row keeps the terrain row it had, by its name.
    ArrivingWork arriving(doc, transfer::DragOrigin());
    for (int i = 0; i < rows->m_arrDe.GetSize(); ++i) {
        auto* copy = new de(doc.m_nNextDeId++, rows->m_arrDe[i]);
        arriving.Take(*copy, item);
        item.m_arrDe.Add(copy);
    }
    doc.SetModifiedFlag(TRUE);
    ShowDroppedRows(target, first < item.m_arrDe.GetSize() ? item.m_arrDe[first] : nullptr);
    PostClearedLinks(m_dropMessage, *this, arriving);
    return TRUE;
}

BOOL HTreeView::DropMaterialLines(IDataObject* data, HTREEITEM target) {
    CLombDoc& doc = *GetLombDocument();
    int image = 0;
    if (!GetNodeImage(target, image) || image != imgMaterialTable)
        return FALSE;
    const int index = IndexOfId(doc.m_arrClb, GetItemId(target));
    if (index < 0)
        return FALSE;
    std::unique_ptr<clb> rows = transfer::ReadObject<clb>(data, kFormatZcArray, "MY_ZCARRAY Drop failed");
    if (!rows)
        return FALSE;
    // Each line brings its quantity in every tower-group column of the target: the dragged
    // table's column of the same place, 0 where the dragged table has fewer columns.
    clb& table = *doc.m_arrClb[index];
    const int first = table.m_arrZzcl.GetSize();
    ::DropMaterialLines(table, *rows, VGRID_BELOW_LAST_ROW, nullptr);
    doc.SetModifiedFlag(TRUE);
    ShowDroppedRows(target, first < table.m_arrZzcl.GetSize() ? table.m_arrZzcl[first] : nullptr);
    return TRUE;
}
