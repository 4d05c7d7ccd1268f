// The item-list tab ("子项目") of the project item view and the sub-project view. Its list is not
// built yet: the page is empty and has no focused item.
#pragma once

#include "app/common/PropertyView.h"

class XmListPage : public CPropertyViewPage {
public:
    // What the page lists: the current project item's sub-items, or the current sub-project's
    // items.
    enum HostMode { kItemChildren = 0, kSubProjectItems = 1 };

    XmListPage();
    void Refresh() {}
    int GetFocusRow() const { return -1; }

    int m_nHostMode = kItemChildren;
};
