#include "app/shell/LombView.h"

#include "app/shell/ShellIds.h"

IMPLEMENT_DYNCREATE(CLombView, CFormView)

CLombView::CLombView() : CFormView(IDD_LOMB_FORM) {}

// The frame fits the form, but only ever gets smaller for it.
void CLombView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    ResizeParentToFit(TRUE);
}
