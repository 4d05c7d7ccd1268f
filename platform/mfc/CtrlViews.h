// Views that are controls: a tree (CTreeView), a list (CListView) and a rich-edit control
// (CRichEditView). The view's window is the control; GetTreeCtrl, GetListCtrl and
// GetRichEditCtrl give it with the control's methods.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/mfc/View.h"

class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView();
    CTreeCtrl& GetTreeCtrl() const;

private:
    mutable CTreeCtrl m_control; // the view's own window, seen as the control
};

class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    CListCtrl& GetListCtrl() const;

private:
    mutable CListCtrl m_control;
};

class CRichEditView : public CCtrlView {
    DECLARE_DYNCREATE(CRichEditView)
public:
    CRichEditView();
    CRichEditCtrl& GetRichEditCtrl() const;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

private:
    mutable CRichEditCtrl m_control;
};
