// CChildFrame: the MDI child frame of one open budget document: the navigation tree on the left,
// the view of the selected node on the right.
#pragma once

#include "platform/mfc/Mdi.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame() = default;
};
