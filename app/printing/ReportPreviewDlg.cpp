#include "app/printing/ReportPreviewDlg.h"

#include "app/printing/OwnReportIds.h"
#include "app/printing/ViewerHosting.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

// The persisted properties of dialog 310's print viewer.
const ViewerPlacement kSeparatePrintViewer{kFVPrintViewerProgId,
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

BEGIN_MESSAGE_MAP(CReportPreviewDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CReportPreviewDlg::CReportPreviewDlg(IFolvoReport* report, CWnd* parent)
    : CDialog(IDD_REPORT_PREVIEW, parent), m_report(report) {}

// The viewer goes before the report it shows.
CReportPreviewDlg::~CReportPreviewDlg() {
    m_viewer.Release();
    m_hosted.Release();
    m_report.Release();
}

bool CReportPreviewDlg::Check(HRESULT result, const char* what) {
    if (SUCCEEDED(result))
        return true;
    CString text;
    text.Format("打印预览%s失败（错误 0x%08X）。", what, unsigned(result));
    MessageBox(text, "打印预览", MB_OK | MB_ICONERROR);
    return false;
}

BOOL CReportPreviewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    ShowWindow(SW_SHOWMAXIMIZED);
    m_hosted = HostViewer(m_hWnd, kSeparatePrintViewer);
    if (m_hosted)
        m_hosted->QueryInterface(&m_viewer.p);
    if (!Check(m_viewer ? S_OK : E_POINTER, "的控件"))
        return TRUE;
    FitViewer();
    m_bReady = TRUE;
    if (Check(m_viewer->put_Report(m_report), "的报表"))
        Check(m_viewer->Start(), "");
    return TRUE;
}

void CReportPreviewDlg::FitViewer() {
    RECT client;
    GetClientRect(&client);
    if (HWND viewer = ControlWindow(m_hosted))
        ::MoveWindow(viewer, client.left, client.top, client.right - client.left,
                     client.bottom - client.top, FALSE);
}

void CReportPreviewDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (m_bReady)
        FitViewer();
}

void CReportPreviewDlg::OnDestroy() {
    if (m_viewer) {
        m_viewer->Stop();
        m_viewer->put_Report(nullptr);
    }
    m_bReady = FALSE;
    CDialog::OnDestroy();
}
