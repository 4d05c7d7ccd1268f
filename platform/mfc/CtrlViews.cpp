#include "platform/mfc/CtrlViews.h"

IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)
IMPLEMENT_DYNCREATE(CListView, CCtrlView)
IMPLEMENT_DYNCREATE(CRichEditView, CCtrlView)

// The control objects share the view's window without being bound to it: the view receives the
// window's messages, and the control object only sends them.
CTreeView::CTreeView() : CCtrlView(WC_TREEVIEW, 0) {}

CTreeCtrl& CTreeView::GetTreeCtrl() const {
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

CListView::CListView() : CCtrlView(WC_LISTVIEW, LVS_REPORT) {}

CListCtrl& CListView::GetListCtrl() const {
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

CRichEditView::CRichEditView()
    : CCtrlView(RICHEDIT_CLASS, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN) {}

BOOL CRichEditView::PreCreateWindow(CREATESTRUCT& cs) {
    AfxInitRichEdit2();
    return CCtrlView::PreCreateWindow(cs);
}

CRichEditCtrl& CRichEditView::GetRichEditCtrl() const {
    m_control.m_hWnd = m_hWnd;
    return m_control;
}
