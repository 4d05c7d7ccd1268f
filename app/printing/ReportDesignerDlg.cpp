#include "app/printing/ReportDesignerDlg.h"

#include "app/printing/OwnReportIds.h"

#include "platform/com/Bstr.h"

namespace {

// The persisted properties of dialog 324's designer.
const ControlPlacement kReportDesigner{kFVDesignerProgId,
                                       IDC_REPORT_DESIGNER_CONTROL,
                                       {0, 0, 480, 320},
                                       {{"ShowExplorer", 1},
                                        {"ShowInspector", 1},
                                        {"OnlyLayout", 0},
                                        {"AsNativeUI", 1},
                                        {"AsFormUI", 0}}};

} // namespace

BEGIN_MESSAGE_MAP(CReportDesignerDlg, CHostedControlDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CReportDesignerDlg::CReportDesignerDlg(IFolvoReport* report, CWnd* parent)
    : CHostedControlDlg(IDD_REPORT_DESIGNER, kReportDesigner, "报表设计器", report, parent) {}

CReportDesignerDlg::~CReportDesignerDlg() {
    m_designer.Release();
}

BOOL CReportDesignerDlg::OnInitDialog() {
    m_designer = HostControl<IFVDesigner>();
    CComPtr<IDispatch> report;
    if (Report())
        Report()->QueryInterface(&report.p);
    if (!m_designer || !Check(report ? m_designer->put_Report(report) : E_POINTER, "打开报表")) {
        // Without the report nothing designed here could be written back.
        m_designer.Release();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetReady();
    return TRUE;
}

// Runs on every way out, the close box included.
void CReportDesignerDlg::OnDestroy() {
    if (m_designer && IsReady())
        PostDesign();
    CHostedControlDlg::OnDestroy();
}

// The designer's post keeps the report's name, by which a report file saved from the print
// dialog is known as the form it belongs to.
void CReportDesignerDlg::PostDesign() {
    Check(m_designer->Post(), "写回设计", "设计没有应用到报表，报表保持原样。");
}
