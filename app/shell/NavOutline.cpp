/*
 * Turns a budget document into a navigation tree and turns the user's selection in that tree back
 * into the document's current record and the view to show. Each node carries an image and a data
 * value: the image fixes the kind of node, and the data is either a small group number or the
 * address of a record, so both must always agree. BuildOutline makes the root and has FillTree add
 * groups and records; afterwards the helpers search, insert, relabel or delete single nodes. The
 * tree holds bare addresses, so a record has to outlive its node.
 */
#include "app/shell/NavOutline.h"

#include "app/model/LombDoc.h"

#include <algorithm>

namespace nav {

// Chooses the view from a node's normal image alone. Item images go up in steps of two because
// each is followed by its selected-state image, the pairing SetChildItemImage relies on, so only
// the even offsets from imgItemKind0 are listed. A new kind of node needs a case here, or
// selecting it yields NodeView::None.
NodeView ViewOfImage(int image) {
    switch (image) {
    case imgRoot:
        return NodeView::FirstProperty;
    case imgTowerGroup:
    case imgMaterialGroup:
    case imgEarthworkGroup:
    case imgTransportGroup:
    case imgFeeGroup:
        return NodeView::Jsb;
    case imgCalcList:
        return NodeView::Jslist;
    case imgBudgetList:
        return NodeView::ZbBrow;
    case imgTerrain:
        return NodeView::Dxxs;
    case imgFeeTable:
        return NodeView::Qfb;
    case imgMaterialTable:
        return NodeView::Zcb;
    case imgEarthworkTable:
        return NodeView::Tsfb;
    case imgTransportTable:
        return NodeView::Zlyslb;
    case imgTower:
        return NodeView::Gt;
    case imgSubProject:
    case imgSubProjectExcluded:
        return NodeView::ZxmProperty;
    case imgItemNoRollUp:
    case imgItemKind0:
    case imgItemKind0 + 2:
    case imgItemKind0 + 4:
    case imgItemKind0 + 6:
        return NodeView::XmProperty;
    default:
        return NodeView::None;
    }
}

namespace {

// The record id of a node, read through the record type its image names; -1 for a node that
// stands for no record. Reading by image keeps a group's small item data from being taken for
// a record.
int RecordId(int image, uintptr_t data) {
    // Group numbers lie below kFirstRecordData and must never be dereferenced, so this test comes
    // before the cast.
    if (data < kFirstRecordData)
        return -1;
    const void* record = reinterpret_cast<const void*>(data);
    // The casts from void* are unchecked: an image of the wrong kind would read m_nId through the
    // wrong type.
    switch (image) {
    case imgTower:
        return static_cast<const gt*>(record)->m_nId;
    case imgMaterialTable:
        return static_cast<const clb*>(record)->m_nId;
    case imgEarthworkTable:
        return static_cast<const tsfb*>(record)->m_nId;
    case imgTransportTable:
        return static_cast<const zlyslb*>(record)->m_nId;
    case imgFeeTable:
        return static_cast<const qfb*>(record)->m_nId;
    case imgSubProject:
    case imgSubProjectExcluded:
        return static_cast<const zxm*>(record)->m_nId;
    default:
        return IsItemImage(image) ? static_cast<const xm*>(record)->m_nId : -1;
    }
}

// Whether a node of the image is a record of the helpers' kind.
bool ImageIsKind(int image, int kind) {
    switch (kind) {
    case kindTower:
        return image == imgTower;
    case kindMaterialTable:
        return image == imgMaterialTable;
    case kindEarthworkTable:
        return image == imgEarthworkTable;
    case kindTransportTable:
        return image == imgTransportTable;
    case kindFeeTable:
        return image == imgFeeTable;
    case kindSubProject:
        return image == imgSubProject || image == imgSubProjectExcluded;
    case kindProjectItem:
        return IsItemImage(image);
    // An unknown kind matches no image, so FindChildItem finds nothing for it.
    default:
        return false;
    }
}

// Nodes are recognised by record identity: two equal records at different addresses are different
// nodes. InsertRecordNode passes the address of the CObject part while FillTree passes that of the
// concrete type, so the two agree only as long as CObject sits at the start of every record type.
uintptr_t DataOf(const void* record) {
    return reinterpret_cast<uintptr_t>(record);
}

} // namespace

} // namespace nav

using namespace nav;

// Expects a tree without an earlier root, since nothing is removed here. A null document only
// clears m_pOutlineDoc, after which SelectionChanged answers None.
void NavOutline::BuildOutline(CLombDoc* doc) {
    m_pOutlineDoc = doc;
    if (!doc)
        return;
    m_hRoot = TreeInsert(nullptr, TVI_LAST, doc->m_docinfo.m_strProjectName, imgRoot, dataRoot);
    FillTree();
    // InsertItemList leaves m_nNextXmId at no less than the highest item id in use, so one more
    // step makes it a free number. FillTree does not touch the other two counters; they are just
    // moved on by one here.
    ++doc->m_nNextZxmId;
    ++doc->m_nNextXmId;
    ++doc->m_nNextDeId;
    TreeExpand(m_hRoot);
    TreeSelect(m_hRoot);
}

HTREEITEM NavOutline::InsertGroup(HTREEITEM parent, const char* caption, int image,
                                  uintptr_t data) {
    m_hCurrent = TreeInsert(parent, TVI_LAST, caption, image, data);
    return m_hCurrent;
}

// Also moves m_hCurrent to the new node, which AddChildItem and InsertNear do not do.
HTREEITEM NavOutline::InsertRecord(HTREEITEM parent, HTREEITEM after, const void* record,
                                   const CString& text, int image) {
    m_hCurrent = TreeInsert(parent, after, text, image, DataOf(record));
    return m_hCurrent;
}

namespace {

// Each record raises its kind's counter to at least its id, plus one.
template <class Record> void RaiseCounter(int& counter, const Record& record) {
    // The step of one is taken even for a record whose id is already below the counter, so numbers
    // may be skipped but not reused. With the counter at 1, ids 5 and 2 give 6 and then 7.
    counter = std::max(counter, record.m_nId) + 1;
}

} // namespace

// Adds the groups and their records below the existing root without deleting anything, so the
// root's children must be removed before a refill or they appear twice. On the way it raises the
// document's id counters past the ids it meets.
void NavOutline::FillTree() {
    CLombDoc* doc = m_pOutlineDoc;
    if (!doc || !m_hRoot)
        return;
    // The two layouts create different groups, and the code below takes a null handle to mean that
    // the layout lacks the group. A handle left from an earlier fill would defeat those tests.
    m_hTowerGroup = m_hFeeGroup = m_hCalcList = m_hBudgetList = m_hCurrent = nullptr;
    m_hMaterialGroup = m_hEarthworkGroup = m_hTransportGroup = m_hTerrain = nullptr;
    // Any type other than zero gets no tower, earthwork, transport or terrain nodes. Records of
    // those kinds in such a document are then not shown, and their counters are not raised.
    if (doc->m_nDocType != 0) {
        m_hMaterialGroup = InsertGroup(m_hRoot, "装材列表", imgMaterialGroup, dataMaterialTables);
        m_hFeeGroup = InsertGroup(m_hRoot, "费率列表", imgFeeGroup, dataFeeTables);
        m_hBudgetList = InsertGroup(m_hRoot, "工程概预算列表", imgBudgetList, dataBudgetList);
    } else {
        m_hTowerGroup = InsertGroup(m_hRoot, "杆塔列表", imgTowerGroup, dataTowers);
        m_hCalcList = InsertGroup(m_hRoot, "计算列表", imgCalcList, dataCalcList);
        m_hMaterialGroup = InsertGroup(m_hCalcList, "装材列表", imgMaterialGroup, dataMaterialTables);
        m_hEarthworkGroup =
            InsertGroup(m_hCalcList, "土石方量列表", imgEarthworkGroup, dataEarthworkTables);
        m_hTransportGroup =
            InsertGroup(m_hCalcList, "运输量列表", imgTransportGroup, dataTransportTables);
        m_hTerrain = InsertGroup(m_hCalcList, doc->m_dxxsb.m_strName, imgTerrain, dataTerrain);
        m_hFeeGroup = InsertGroup(m_hRoot, "费率列表", imgFeeGroup, dataFeeTables);
        m_hBudgetList = InsertGroup(m_hRoot, "工程概预算列表", imgBudgetList, dataBudgetList);
    }

    if (m_hTowerGroup)
        for (int i = 0; i < doc->m_arrGt.GetSize(); ++i) {
            const gt& tower = *doc->m_arrGt[i];
            InsertRecord(m_hTowerGroup, TVI_LAST, &tower, TowerCaption(tower), imgTower);
            RaiseCounter(doc->m_nNextGtId, tower);
        }
    // Needs no test of the group handle, because both layouts create the material, fee and budget
    // groups.
    for (int i = 0; i < doc->m_arrClb.GetSize(); ++i) {
        const clb& table = *doc->m_arrClb[i];
        InsertRecord(m_hMaterialGroup, TVI_LAST, &table, table.m_strName, imgMaterialTable);
        RaiseCounter(doc->m_nNextClbId, table);
    }
    if (m_hEarthworkGroup)
        for (int i = 0; i < doc->m_arrTsfb.GetSize(); ++i) {
            const tsfb& table = *doc->m_arrTsfb[i];
            InsertRecord(m_hEarthworkGroup, TVI_LAST, &table, table.m_strName, imgEarthworkTable);
            RaiseCounter(doc->m_nNextTsfbId, table);
        }
    if (m_hTransportGroup)
        for (int i = 0; i < doc->m_arrZlyslb.GetSize(); ++i) {
            const zlyslb& table = *doc->m_arrZlyslb[i];
            InsertRecord(m_hTransportGroup, TVI_LAST, &table, table.m_strName, imgTransportTable);
            RaiseCounter(doc->m_nNextZlyslbId, table);
        }
    for (int i = 0; i < doc->m_arrQfb.GetSize(); ++i) {
        const qfb& table = *doc->m_arrQfb[i];
        InsertRecord(m_hFeeGroup, TVI_LAST, &table, table.m_strName, imgFeeTable);
        RaiseCounter(doc->m_nNextQfbId, table);
    }
    for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i) {
        const zxm& subProject = *doc->m_arrZxm[i];
        HTREEITEM node = InsertRecord(m_hBudgetList, TVI_LAST, &subProject,
                                      SubProjectCaption(subProject), SubProjectImage(subProject));
        // The sub-project's node must exist first, as it is the parent of the items.
        InsertXmItems(node, subProject);
    }

    // The material tables open at once only where they stand at the top, beside the fee tables;
    // in a line estimate they wait folded inside the calculation list.
    for (HTREEITEM group : {m_hTowerGroup, m_hFeeGroup, m_hCalcList, m_hBudgetList})
        if (group)
            TreeExpand(group);
    if (!m_hCalcList)
        TreeExpand(m_hMaterialGroup);
}

// Works from the selected node's image and data, records the result in the document and returns
// the view for the caller to show. The document's pointers are set before the return, so the
// caller can open the view on the current record.
NodeView NavOutline::SelectionChanged() {
    HTREEITEM node = TreeSelected();
    if (!node)
        return NodeView::None;
    m_hCurrent = node;
    int image = 0, selectedImage = 0;
    if (!TreeImages(node, image, selectedImage) || !m_pOutlineDoc)
        return NodeView::None;
    CLombDoc& doc = *m_pOutlineDoc;
    // Cleared for every node and set again only for a project item. The m_pCur pointers are not
    // cleared likewise: selecting a group leaves the last chosen records in place.
    doc.m_bItemSelected = 0;
    const NodeView view = ViewOfImage(image);
    void* record = reinterpret_cast<void*>(TreeData(node));
    // Only record nodes carry a record; a group's number is never stored as one.
    if (TreeData(node) < kFirstRecordData)
        record = nullptr;
    // The view, derived from the image, decides which type the address is cast to.
    switch (view) {
    case NodeView::Qfb:
        doc.m_pCurQfb = static_cast<qfb*>(record);
        break;
    case NodeView::Zcb:
        doc.m_pCurClb = static_cast<clb*>(record);
        break;
    case NodeView::Tsfb:
        doc.m_pCurTsfb = static_cast<tsfb*>(record);
        break;
    case NodeView::Zlyslb:
        doc.m_pCurZlyslb = static_cast<zlyslb*>(record);
        break;
    case NodeView::Gt:
        doc.m_pCurGt = static_cast<gt*>(record);
        break;
    case NodeView::ZxmProperty:
        doc.m_pCurZxm = static_cast<zxm*>(record);
        break;
    case NodeView::XmProperty:
        doc.m_bItemSelected = 1;
        doc.m_pCurXm = static_cast<xm*>(record);
        break;
    default:
        break;
    }
    return view;
}

void NavOutline::SetSelectedItemText(const CString& text) {
    if (HTREEITEM node = TreeSelected())
        TreeSetText(node, text);
}

// Looks at direct children only and selects the first match. Without a match the selection stays
// as it was.
BOOL NavOutline::SelectChildByData(uintptr_t data, HTREEITEM parent) {
    for (HTREEITEM child = TreeChild(ParentOrSelected(parent)); child; child = TreeNext(child)) {
        if (TreeData(child) == data) {
            TreeSelect(child);
            return TRUE;
        }
    }
    return FALSE;
}

// Fetches the first child anew each time, because a deleted node can no longer lead to its next
// sibling. The group handles kept in members are not reset here; FillTree assigns them afresh.
void NavOutline::DeleteChildren(HTREEITEM node) {
    node = ParentOrSelected(node);
    if (!node)
        return;
    while (HTREEITEM child = TreeChild(node))
        TreeDelete(child);
}

void NavOutline::SetItemImages(int image, int selectedImage, BOOL recurse, HTREEITEM node) {
    node = ParentOrSelected(node);
    if (!node)
        return;
    TreeSetImages(node, image, selectedImage);
    if (!recurse)
        return;
    // The walk over one level ends at the first child that holds a record, so record nodes keep
    // the images that tell their type. Siblings after that child are not visited either; in the
    // tree FillTree builds, a level holds either groups or records, so no group is passed over.
    for (HTREEITEM child = TreeChild(node); child; child = TreeNext(child)) {
        if (TreeData(child) >= kFirstRecordData)
            return;
        SetItemImages(image, selectedImage, TRUE, child);
    }
}

// Compares kind as well as id, since each kind counts its own ids and a tower and a table may
// share a number. Only direct children are searched, so a nested project item is found only when
// its immediate parent is given.
HTREEITEM NavOutline::FindChildItem(int kind, int id, HTREEITEM parent) const {
    for (HTREEITEM child = TreeChild(ParentOrSelected(parent)); child; child = TreeNext(child)) {
        int image = 0, selectedImage = 0;
        if (TreeImages(child, image, selectedImage) && ImageIsKind(image, kind) &&
            RecordId(image, TreeData(child)) == id)
            return child;
    }
    return nullptr;
}

// Appends the node and opens the parent so that the new node can be seen. It raises no id counter:
// the record must already have its id.
HTREEITEM NavOutline::AddChildItem(const void* record, const CString& text, int image,
                                   HTREEITEM parent, BOOL select) {
    parent = ParentOrSelected(parent);
    HTREEITEM node = TreeInsert(parent, TVI_LAST, text, image, DataOf(record));
    if (parent)
        TreeExpand(parent);
    if (node && select)
        TreeSelect(node);
    return node;
}

HTREEITEM NavOutline::InsertNear(HTREEITEM parent, HTREEITEM sibling, BOOL after,
                                 const void* record, const CString& text, int image,
                                 BOOL select) {
    HTREEITEM position = TVI_LAST;
    if (sibling) {
        // The tree can only insert after a node, so "before" becomes "after the previous sibling".
        // With children A, B, C, inserting before B uses A; inserting before A finds no previous
        // node and uses TVI_FIRST. Without a sibling the node goes last.
        position = after ? sibling : TreePrevious(sibling);
        if (!position)
            position = TVI_FIRST;
    }
    HTREEITEM node = TreeInsert(parent, position, text, image, DataOf(record));
    if (node && select)
        TreeSelect(node);
    return node;
}

HTREEITEM NavOutline::InsertChildItem(int kind, int siblingId, const void* record,
                                      const CString& text, int image, BOOL after,
                                      HTREEITEM parent, BOOL select) {
    parent = ParentOrSelected(parent);
    HTREEITEM sibling = nullptr;
    // An id below 1 means no sibling: the node is appended and the after flag has no effect. A
    // real id that is not found inserts nothing, rather than putting the node in a wrong place.
    if (siblingId >= 1) {
        sibling = FindChildItem(kind, siblingId, parent);
        if (!sibling)
            return nullptr;
    }
    return InsertNear(parent, sibling, after, record, text, image, select);
}

// The sibling must be a child of the resolved parent. Nothing here derives one from the other, so
// the caller has to pass a matching pair.
HTREEITEM NavOutline::InsertItemNear(const void* record, const CString& text, int image,
                                     HTREEITEM sibling, BOOL after, HTREEITEM parent,
                                     BOOL select) {
    sibling = ParentOrSelected(sibling);
    if (!sibling)
        return nullptr;
    return InsertNear(ParentOrSelected(parent), sibling, after, record, text, image, select);
}

// Removes the node together with what hangs below it, but not the record, which stays with its
// owner. An unknown id changes nothing.
void NavOutline::DeleteChildItem(int kind, int id, HTREEITEM parent) {
    if (HTREEITEM node = FindChildItem(kind, id, parent))
        TreeDelete(node);
}

void NavOutline::SetChildItemText(int kind, int id, const CString& text, HTREEITEM parent) {
    if (HTREEITEM node = FindChildItem(kind, id, parent))
        TreeSetText(node, text);
}

// The new image must belong to the same kind, for example imgSubProject to imgSubProjectExcluded,
// because later lookups and casts go by it.
void NavOutline::SetChildItemImage(int kind, int id, int image, HTREEITEM parent) {
    if (HTREEITEM node = FindChildItem(kind, id, parent))
        TreeSetImages(node, image, image + 1);
}

// Gives -1 for a null node, for a group and for a node whose images cannot be read.
int NavOutline::GetItemId(HTREEITEM node) const {
    int image = 0, selectedImage = 0;
    if (!node || !TreeImages(node, image, selectedImage))
        return -1;
    return RecordId(image, TreeData(node));
}

void NavOutline::InsertXmItems(HTREEITEM parent, const zxm& subProject) {
    InsertItemList(parent, subProject.m_xms);
}

void NavOutline::InsertXmChildren(HTREEITEM parent, const xm& item) {
    InsertItemList(parent, item.m_xms);
}

// One node per item of the list, in order, each followed by its own child items. Every item
// raises the project-item counter to at least its id.
void NavOutline::InsertItemList(HTREEITEM parent, const xms& items) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        HTREEITEM node = InsertRecord(parent, TVI_LAST, &item, ItemCaption(item), ItemImage(item));
        // Unlike RaiseCounter this adds no one, so the counter ends at the highest id instead of
        // beyond it. Ids 4, 9, 2 from a counter of 1 give 4, 9, 9, and BuildOutline then makes it
        // 10.
        if (m_pOutlineDoc)
            m_pOutlineDoc->m_nNextXmId = std::max(m_pOutlineDoc->m_nNextXmId, item.m_nId);
        InsertItemList(node, item.m_xms);
    }
}

// Searches depth first, a child's whole subtree before its next sibling, and does not test the
// starting node itself.
HTREEITEM NavOutline::FindRecordBelow(HTREEITEM node, uintptr_t data) const {
    for (HTREEITEM child = TreeChild(node); child; child = TreeNext(child)) {
        if (TreeData(child) == data)
            return child;
        if (HTREEITEM found = FindRecordBelow(child, data))
            return found;
    }
    return nullptr;
}

HTREEITEM NavOutline::FindRecordNode(const void* record) const {
    if (!record || !m_hRoot)
        return nullptr;
    return FindRecordBelow(m_hRoot, DataOf(record));
}

// Inserts a record with its nested items, if it has any; a record RecordLook cannot describe gives
// null and no node. Callers should keep the returned handle, since m_hCurrent ends on the last
// nested item inserted.
HTREEITEM NavOutline::InsertRecordNode(HTREEITEM parent, HTREEITEM after, const CObject& record) {
    CString caption;
    int image = 0;
    if (!RecordLook(record, caption, image))
        return nullptr;
    HTREEITEM node = InsertRecord(parent, after ? after : TVI_LAST, &record, caption, image);
    if (!node)
        return nullptr;
    if (const auto* item = dynamic_cast<const xm*>(&record))
        InsertXmChildren(node, *item);
    else if (const auto* subProject = dynamic_cast<const zxm*>(&record))
        InsertXmItems(node, *subProject);
    return node;
}

HTREEITEM NavOutline::InsertRecordNodeAt(HTREEITEM parent, int position, const CObject& record) {
    // Position counts from zero. With children A, B, C, position 2 stops with after at B, so the
    // new node becomes the third; position 9 runs out of children and lands after C. Zero or an
    // empty parent keeps TVI_FIRST.
    HTREEITEM after = TVI_FIRST;
    HTREEITEM child = TreeChild(parent);
    for (int i = 0; i < position && child; ++i) {
        after = child;
        child = TreeNext(child);
    }
    return InsertRecordNode(parent, after, record);
}

void NavOutline::InsertRecordNodesAt(HTREEITEM parent, int position,
                                     const std::vector<const CObject*>& records) {
    HTREEITEM after = TVI_FIRST;
    HTREEITEM child = TreeChild(parent);
    for (int i = 0; i < position && child; ++i) {
        after = child;
        child = TreeNext(child);
    }
    // Each inserted node becomes the anchor of the next, which keeps the records in their given
    // order. A null record or a failed insert leaves the anchor alone, so the rest still follow
    // without a gap.
    for (const CObject* record : records)
        if (HTREEITEM node = record ? InsertRecordNode(parent, after, *record) : nullptr)
            after = node;
}

// Finds the nodes of many records in one walk instead of one search per record. Records without a
// node are absent from the result, so callers must test for that.
std::unordered_map<const void*, HTREEITEM>
NavOutline::FindRecordNodes(const std::vector<const CObject*>& records) const {
    std::unordered_map<uintptr_t, const void*> wanted;
    // Nulls are skipped and emplace ignores repeats, so wanted.size() counts distinct records. The
    // loop's early stop compares against it and would otherwise always walk the whole tree.
    for (const CObject* record : records)
        if (record)
            wanted.emplace(DataOf(record), record);
    std::unordered_map<const void*, HTREEITEM> found;
    if (!m_hRoot)
        return found;
    // Depth first from the root, as FindRecordNode searches, until every record has its node.
    std::vector<HTREEITEM> pending{TreeChild(m_hRoot)};
    while (!pending.empty() && found.size() < wanted.size()) {
        HTREEITEM node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // The sibling is pushed before the child, so the child is popped first. For A with child
        // A1 and sibling B the order is A, A1, B.
        pending.push_back(TreeNext(node));
        pending.push_back(TreeChild(node));
        const auto record = wanted.find(TreeData(node));
        if (record != wanted.end())
            found.emplace(record->second, node);
    }
    return found;
}
