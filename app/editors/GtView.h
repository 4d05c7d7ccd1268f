// The tower view: the document's current tower (selected in the tree) on three tabs, its
// particulars ("杆塔信息"), its components with their material lines ("构件组成") and its
// earthwork items ("土石方量", an empty page until its editor lands). Selecting another tower
// keeps the view and shows the new tower on every tab.
#pragma once

#include "app/common/PropertyView.h"
#include "app/editors/GtInfoPage.h"
#include "app/editors/GtPartsPage.h"

// The earthwork tab. Its items are not edited here yet: the page is empty.
class CGtEarthPage : public CPropertyViewPage {
public:
    CGtEarthPage();
    void Refresh() {}
};

class GtView : public CPropertyView {
    DECLARE_DYNCREATE(GtView)
public:
    enum Tab { kInfoTab = 0, kPartsTab = 1, kEarthTab = 2 };

    GtView() = default;

    // Shows the document's current tower on every tab (there must be one).
    void Refresh();
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;

    CGtInfoPage m_infoPage;
    CGtPartsPage m_partsPage;
    CGtEarthPage m_earthPage;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
};
