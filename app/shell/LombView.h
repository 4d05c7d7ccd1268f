// CLombView: the view class of the budget document template. It shows nothing of its own: the
// child frame creates it as the first content of its data pane and replaces it with the view of
// the selected tree node.
#pragma once

#include "platform/mfc/View.h"

class CLombView : public CFormView {
    DECLARE_DYNCREATE(CLombView)
public:
    CLombView();

    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
};
