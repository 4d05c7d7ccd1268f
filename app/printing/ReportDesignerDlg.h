// The report designer "报表设计器" (dialog 324): the designer control, hosted by ProgID with the
// persisted properties of the dialog's template (both panes, full editing, Chinese texts), edits
// the report of the print dialog. However the dialog closes, the control writes the design back
// into the report, which keeps its name; a write that fails leaves the report as it was and says
// so. A report the control refuses is shown and closes the dialog, so that nothing is designed
// that could not be kept.
#pragma once

#include "app/printing/HostedControlDlg.h"

#include "fvdes30/FVDesigner.h"

class CReportDesignerDlg : public CHostedControlDlg {
public:
    CReportDesignerDlg(IFolvoReport* report, CWnd* parent = nullptr);
    ~CReportDesignerDlg() override;

    IFVDesigner* Designer() const { return m_designer; }

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnDestroy();

private:
    void PostDesign();

    CComPtr<IFVDesigner> m_designer;
};
