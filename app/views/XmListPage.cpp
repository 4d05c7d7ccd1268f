#include "app/views/XmListPage.h"

#include "app/views/ViewsIds.h"

XmListPage::XmListPage() : CPropertyViewPage(IDD_XM_LIST_PAGE) {}
