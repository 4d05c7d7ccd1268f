// The separate preview "打印预览" (dialog 310): the engine's print viewer, hosted by ProgID with
// the persisted properties of the dialog's template, shows the report of the print dialog
// maximised until the user closes it. A failing viewer call is shown, not passed on.
#pragma once

#include "fvegn30/FVViewers.h"
#include "fvegn30/FolvoReport.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ControlHost.h"
#include "platform/mfc/Dialog.h"

class CReportPreviewDlg : public CDialog {
public:
    CReportPreviewDlg(IFolvoReport* report, CWnd* parent = nullptr);
    ~CReportPreviewDlg() override;

    IFVPrintViewer* PrintViewer() const { return m_viewer; }
    BOOL IsReady() const { return m_bReady; }

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

private:
    // Shows what failed and says false.
    bool Check(HRESULT result, const char* what);
    void FitViewer();

    CComPtr<IFolvoReport> m_report;
    CComPtr<IFVPrintViewer> m_viewer;
    BOOL m_bReady = FALSE;
    CComPtr<IHostedControl> m_hosted;
};
