// CViewHost: what an editing view needs of the window around it, the document's child frame
// with its navigation tree and panes. Views never reach the frame or the tree themselves: they
// change the document, announce the change to the other views (UpdateHints.h), and ask their
// host to keep the tree and the panes in step.
//
// Tree nodes are named by the record each stands for, so a view needs no node handles. A host
// without a node for a record does nothing for it.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CLombDoc;
class CObject;
class CWnd;

class CViewHost {
public:
    // The panes a view asks its host to show again.
    enum Pane { kQuotaEditorPane };

    virtual ~CViewHost() = default;

    // The record's node shows the record's caption again, by the tree's rule for its kind. The
    // document's header (CLombDoc::m_docinfo) is the root's record: the project's name.
    virtual void RetitleNode(const CObject* record) = 0;
    // The record's node (not its subtree) shows the image, and the next image while selected.
    virtual void SetNodeImage(const CObject* record, int image) = 0;
    // Adds the node of a record the document has just taken in, with the nodes of everything
    // below it, under the node of `parent` (a record, or one of the document's table lists such
    // as m_arrQfb for the list's group node): right after the node of `after`, or last when
    // `after` is null. FALSE when either has no node.
    virtual bool InsertNode(const CObject* parent, const CObject* record, const CObject* after) = 0;
    // The same right before the node of `before`.
    virtual bool InsertNodeBefore(const CObject* parent, const CObject* record,
                                  const CObject* before) = 0;
    // The document's table list (CLombDoc::m_arrGt, m_arrClb, m_arrTsfb, m_arrZlyslb or
    // m_arrQfb) whose group node is selected; null while another node is.
    virtual const CObject* SelectedGroup() = 0;
    // Adds the node of a record the document has just taken in, with the nodes of everything
    // below it, as the `position`-th child of the node of `parent` (a position past the children
    // appends). The parent is a sub-project or a project item, or the document for the list of
    // its sub-projects. FALSE when the parent has no node.
    virtual bool InsertNodeAt(const CObject* parent, const CObject* record, int position) = 0;
    // The nodes of records the document has just taken in, one after another from the
    // `position`-th child of the node of `parent` on, as InsertNodeAt adds one: what a paste of
    // many lines makes, placed in one pass.
    virtual void InsertNodesAt(const CObject* parent, const std::vector<const CObject*>& records,
                               int position);
    // Each record's node shows its caption and image again (RetitleNode, SetNodeImage), found in
    // one pass.
    virtual void ReshowNodes(const std::vector<const CObject*>& records);
    // Removes the record's node with its subtree.
    virtual void RemoveNode(const CObject* record) = 0;
    // Removes every child node of the node of `parent` (as for InsertNodeAt).
    virtual void RemoveChildNodes(const CObject* parent) = 0;
    // Selects the record's node, which shows its view. FALSE when it has no node.
    virtual bool SelectNode(const CObject* record) = 0;
    // The outline below the root is built again from the document (its groups follow the
    // document type).
    virtual void RebuildOutline() = 0;
    // The project item view shows the document's current item again, and the pane below it the
    // item's table (hidden when the item has none).
    virtual void ShowItemView() = 0;
    // The pane shows the document's current record again. With a field, only that field and the
    // fields shown from it; with select, the field's entry is selected.
    virtual void RefreshPane(Pane pane, const CString& field = CString(), bool select = false) = 0;
    // Ends the edit under way in the host's views and panes, as Enter would: what was typed into
    // a grid's cell, or into a box that stores what it holds when it is left, is stored. FALSE
    // when it was refused: the user has been told why and the text waits where it was typed.
    // Whatever reads, writes, prints, calculates or closes the estimate, and every change of the
    // page or the node shown, runs it first and does not go on when it fails.
    virtual bool EndEditUnderWay() { return true; }
    // The record the materials picker appends to. The data view's active page publishes it in
    // the document (CLombDoc::m_pInsertTarget); a host that shows a second view below a project
    // item's view answers for that pane while it is the active one: the table it shows, or
    // nothing for a view that takes no materials.
    virtual CObject* MaterialInsertTarget(CLombDoc& doc);
};

// The host of a window: the nearest frame around it that is one; null when none is.
CViewHost* FindViewHost(const CWnd* window);
// Ends the edit under way in the host of the window (CViewHost::EndEditUnderWay); TRUE when the
// window has no host.
bool EndHostEditUnderWay(const CWnd* window);
