// HTreeView: the navigation tree in the left pane of a document's child frame. It shows the
// document's outline (NavOutline) in its tree control; selecting a node stores the node's record
// as the document's current one and has the frame show the node's view. Views reach the outline's
// item helpers through CChildFrame::GetTreeView to keep it in step with their edits.
#pragma once

#include "app/shell/NavOutline.h"

#include "platform/mfc/CtrlViews.h"

class CLombDoc;

class HTreeView : public CTreeView, public NavOutline {
    DECLARE_DYNCREATE(HTreeView)
public:
    HTreeView();
    ~HTreeView() override;

    CLombDoc* GetLombDocument() const;

    void OnInitialUpdate() override;

    CImageList m_imageList;

protected:
    DECLARE_MESSAGE_MAP()

    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnClick(NMHDR* header, LRESULT* result);
    void OnRightClick(NMHDR* header, LRESULT* result);

    HTREEITEM TreeInsert(HTREEITEM parent, HTREEITEM after, const CString& text, int image,
                         uintptr_t data) override;
    void TreeDelete(HTREEITEM node) override;
    HTREEITEM TreeChild(HTREEITEM parent) const override;
    HTREEITEM TreeNext(HTREEITEM node) const override;
    HTREEITEM TreePrevious(HTREEITEM node) const override;
    HTREEITEM TreeSelected() const override;
    void TreeSelect(HTREEITEM node) override;
    void TreeExpand(HTREEITEM node) override;
    void TreeSetText(HTREEITEM node, const CString& text) override;
    BOOL TreeImages(HTREEITEM node, int& image, int& selectedImage) const override;
    void TreeSetImages(HTREEITEM node, int image, int selectedImage) override;
    uintptr_t TreeData(HTREEITEM node) const override;

private:
    // Makes the frame's data view the active view, so that it receives the record commands.
    void ActivateDataView();
};
