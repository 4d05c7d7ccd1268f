/*
 * Binds the caller's report to a hosted print viewer for as long as the dialog's window exists.
 * Initialisation obtains the viewer, gives it the report and starts it; the window's destruction
 * stops it and takes the report away again.
 */
#include "app/printing/ReportPreviewDlg.h"

#include "app/printing/OwnReportIds.h"

namespace {

// The persisted properties of dialog 310's print viewer.
const ui::ControlPlacement kSeparatePrintViewer{kFVPrintViewerProgId,
                                                IDC_SEPARATE_PRINT_VIEWER,
                                                {0, 0, 400, 300},
                                                {{"ColPages", 3},
                                                 {"RowPages", 2},
                                                 {"ZoomPercent", 100},
                                                 {"ShowRuler", 1},
                                                 {"ShowToolbar", 1},
                                                 {"GenerateStyle", 3},
                                                 {"ViewMode", 1}}};

} // namespace

BEGIN_MESSAGE_MAP(CReportPreviewDlg, CHostedControlDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CReportPreviewDlg::CReportPreviewDlg(IFolvoReport* report, CWnd* parent)
    : CHostedControlDlg(IDD_REPORT_PREVIEW, kSeparatePrintViewer, "打印预览", report, parent) {}

CReportPreviewDlg::~CReportPreviewDlg() {
    m_viewer.Release();
}

BOOL CReportPreviewDlg::OnInitDialog() {
    m_viewer = HostControl<IFVPrintViewer>();
    // Without a viewer the dialog still opens, and m_viewer stays null, which OnDestroy has to
    // allow for.
    if (!m_viewer)
        return TRUE;
    SayPrintJobs(IDC_SEPARATE_PREVIEW_STATUS);
    SetReady();
    // The viewer starts only once it has accepted the report.
    if (Check(m_viewer->put_Report(Report()), "的报表"))
        Check(m_viewer->Start(), "");
    return TRUE;
}

void CReportPreviewDlg::OnDestroy() {
    // Stopped first, then detached, while the hosted control's window still exists; the base class
    // handles the destruction afterwards.
    if (m_viewer) {
        m_viewer->Stop();
        m_viewer->put_Report(nullptr);
    }
    CHostedControlDlg::OnDestroy();
}
