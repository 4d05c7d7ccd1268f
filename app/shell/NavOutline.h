// NavOutline: the outline of a budget document as the navigation tree shows it, and the
// operations on it. Every node carries an image, a caption and its item data: the record it
// stands for, or a small number for the root and the group nodes.
//
// The outline does not store nodes itself: it works on a tree through the primitives a derived
// class gives (the tree control of HTreeView, or a tree in memory), so its rules are tested
// without windows and the program keeps one copy of the outline, in its tree control.
//
// Selecting a node stores its record in the document's current-selection field of its kind and
// says which view the data pane shows for it.
#pragma once

#include "app/common/NodeLook.h"

#include "platform/base/CString.h"
#include "platform/ui/Controls/TreeView.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CLombDoc;
class CObject;
class xm;
class xms;
class zxm;

namespace nav {

// Kinds of the item helpers.
enum Kind : int {
    kindTower = 0,
    kindMaterialTable = 1,
    kindEarthworkTable = 2,
    kindTransportTable = 3,
    kindFeeTable = 4,
    kindSubProject = 5,
    kindProjectItem = 6,
};

// Item data of the root and the group nodes; record nodes carry their record's address.
enum GroupData : uintptr_t {
    dataRoot = 0,
    dataTowers = 1,
    dataCalcList = 2,
    dataFeeTables = 3,
    dataBudgetList = 4,
    dataTerrain = 5,
    dataMaterialTables = 6,
    dataEarthworkTables = 7,
    dataTransportTables = 8,
};
// Item data from this value up is a record.
constexpr uintptr_t kFirstRecordData = 10000;

// The views of the data pane, one per kind of node, and the fee view of a project item's lower
// pane.
enum class NodeView {
    None,
    FirstProperty,
    Jsb,
    Jslist,
    ZbBrow,
    Dxxs,
    Qfb,
    Zcb,
    Tsfb,
    Zlyslb,
    Gt,
    ZxmProperty,
    XmProperty,
    FyBrow,
};

// The view a node of the image asks for; None for an image of no node.
NodeView ViewOfImage(int image);

} // namespace nav

class NavOutline {
public:
    NavOutline() = default;
    virtual ~NavOutline() = default;
    NavOutline(const NavOutline&) = delete;
    NavOutline& operator=(const NavOutline&) = delete;

    // Builds the outline of the document: the root with the project name, the groups and
    // records (FillTree), the sub-project, project-item and quota-row counters raised by one
    // each; the root is expanded and selected.
    void BuildOutline(CLombDoc* doc);
    // Inserts the groups and records under the root by the document's kind, raising the id
    // counters past the ids found. Existing children stay.
    void FillTree();

    // Takes the selected node as the current node, stores its record in the document's
    // current-selection field and returns the view it asks for (None without a selection).
    nav::NodeView SelectionChanged();

    // Item helpers. A null parent or node means the selected node; where a parent is looked up
    // by kind and id, a missing selection means the top level.
    void SetSelectedItemText(const CString& text);
    // Selects the parent's first direct child with the item data; FALSE when there is none.
    BOOL SelectChildByData(uintptr_t data, HTREEITEM parent);
    void DeleteChildren(HTREEITEM node);
    // Sets the node's images; recursing, also those of its group children and their
    // descendants, stopping at the first record child.
    void SetItemImages(int image, int selectedImage, BOOL recurse, HTREEITEM node);
    HTREEITEM FindChildItem(int kind, int id, HTREEITEM parent) const;
    HTREEITEM AddChildItem(const void* record, const CString& text, int image, HTREEITEM parent,
                           BOOL select);
    HTREEITEM InsertChildItem(int kind, int siblingId, const void* record, const CString& text,
                              int image, BOOL after, HTREEITEM parent, BOOL select);
    void DeleteChildItem(int kind, int id, HTREEITEM parent);
    void SetChildItemText(int kind, int id, const CString& text, HTREEITEM parent);
    void SetChildItemImage(int kind, int id, int image, HTREEITEM parent);
    // The record id of a tower, table, sub-project or project-item node; -1 for any other.
    int GetItemId(HTREEITEM node) const;
    void InsertXmItems(HTREEITEM parent, const zxm& subProject);
    void InsertXmChildren(HTREEITEM parent, const xm& item);
    HTREEITEM InsertItemNear(const void* record, const CString& text, int image, HTREEITEM sibling,
                             BOOL after, HTREEITEM parent, BOOL select);

    // Nodes by their records. The node whose item data is the record, searched below the root;
    // null when none is.
    HTREEITEM FindRecordNode(const void* record) const;
    // Inserts the record's node with its caption and image (RecordLook) under the parent, after
    // the sibling (TVI_LAST when null), followed by the nodes of a sub-project's items or an
    // item's sub-items. Null when the record is of no kind the outline shows.
    HTREEITEM InsertRecordNode(HTREEITEM parent, HTREEITEM after, const CObject& record);
    // The same as the parent's `position`-th child; a position past the children appends.
    HTREEITEM InsertRecordNodeAt(HTREEITEM parent, int position, const CObject& record);
    // The records' nodes one after another from the parent's `position`-th child on, the place
    // found once.
    void InsertRecordNodesAt(HTREEITEM parent, int position, const std::vector<const CObject*>& records);
    // The nodes of the records, found in one walk below the root; a record without a node has
    // none in the map.
    std::unordered_map<const void*, HTREEITEM> FindRecordNodes(const std::vector<const CObject*>& records) const;

    CLombDoc* GetOutlineDocument() const { return m_pOutlineDoc; }

    // Null until the outline is built; a group the document kind leaves out stays null.
    HTREEITEM m_hRoot = nullptr;
    HTREEITEM m_hTowerGroup = nullptr;
    HTREEITEM m_hFeeGroup = nullptr;
    HTREEITEM m_hCalcList = nullptr;
    HTREEITEM m_hBudgetList = nullptr;
    HTREEITEM m_hCurrent = nullptr; // the node inserted last while filling, then the selected one
    HTREEITEM m_hMaterialGroup = nullptr;
    HTREEITEM m_hEarthworkGroup = nullptr;
    HTREEITEM m_hTransportGroup = nullptr;
    HTREEITEM m_hTerrain = nullptr;

protected:
    // The tree primitives. A null parent is the top level; `after` is a sibling, TVI_FIRST or
    // TVI_LAST.
    virtual HTREEITEM TreeInsert(HTREEITEM parent, HTREEITEM after, const CString& text, int image,
                                 uintptr_t data) = 0;
    virtual void TreeDelete(HTREEITEM node) = 0;
    virtual HTREEITEM TreeChild(HTREEITEM parent) const = 0;
    virtual HTREEITEM TreeNext(HTREEITEM node) const = 0;
    virtual HTREEITEM TreePrevious(HTREEITEM node) const = 0;
    virtual HTREEITEM TreeSelected() const = 0;
    virtual void TreeSelect(HTREEITEM node) = 0;
    virtual void TreeExpand(HTREEITEM node) = 0;
    virtual void TreeSetText(HTREEITEM node, const CString& text) = 0;
    // FALSE for a node that does not exist.
    virtual BOOL TreeImages(HTREEITEM node, int& image, int& selectedImage) const = 0;
    virtual void TreeSetImages(HTREEITEM node, int image, int selectedImage) = 0;
    virtual uintptr_t TreeData(HTREEITEM node) const = 0;

private:
    HTREEITEM InsertGroup(HTREEITEM parent, const char* caption, int image, uintptr_t data);
    HTREEITEM InsertRecord(HTREEITEM parent, HTREEITEM after, const void* record,
                           const CString& text, int image);
    void InsertItemList(HTREEITEM parent, const xms& items);
    HTREEITEM FindRecordBelow(HTREEITEM node, uintptr_t data) const;
    HTREEITEM ParentOrSelected(HTREEITEM parent) const { return parent ? parent : TreeSelected(); }
    HTREEITEM InsertNear(HTREEITEM parent, HTREEITEM sibling, BOOL after, const void* record,
                         const CString& text, int image, BOOL select);

    CLombDoc* m_pOutlineDoc = nullptr;
};
