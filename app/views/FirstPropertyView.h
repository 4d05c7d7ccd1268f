// The cover view: the tabbed view of the navigation tree's root, with the project information
// page ("工程信息") and the compilation notes page ("编制说明"). The clipboard commands go to the
// notes whichever page is shown, and the notes toolbar's button states come from the notes
// page. Leaving the view stores the notes into the document.
#pragma once

#include "app/common/PropertyView.h"
#include "app/views/ProjectInfoPage.h"
#include "app/views/RichNotesPage.h"

class FirstPropertyView : public CPropertyView {
    DECLARE_DYNCREATE(FirstPropertyView)
public:
    FirstPropertyView() = default;

    void OnInitialUpdate() override;

    CProjectInfoPage m_infoPage;
    CRichNotesPage m_notesPage;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnEditCommand(UINT id);
    void OnUpdateEdit(CCmdUI* cmdUI);
    void OnUpdateFormat(CCmdUI* cmdUI);
    void OnBullet();
    void OnFormatCommand(UINT) {}
};
