// The separate preview "打印预览" (dialog 310): the engine's print viewer, hosted by ProgID with
// the persisted properties of the dialog's template, shows the report of the print dialog
// maximised until the user closes it; the status line below it says what becomes of each job
// printed meanwhile. A failing viewer call is shown, not passed on.
#pragma once

#include "app/printing/HostedControlDlg.h"

#include "fvegn30/FVViewers.h"

class CReportPreviewDlg : public CHostedControlDlg {
public:
    CReportPreviewDlg(IFolvoReport* report, CWnd* parent = nullptr);
    ~CReportPreviewDlg() override;

    IFVPrintViewer* PrintViewer() const { return m_viewer; }

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnDestroy();

private:
    CComPtr<IFVPrintViewer> m_viewer;
};
