/*
 * Opens a maximised dialog around one hosted control, keeps that control fitted to the client area
 * above the status line, and turns failed calls into message boxes. StartHosting comes first and
 * creates the control; SetReady then makes the first fit and raises m_bReady, and from there
 * OnSize refits on each size change. OnDestroy lowers the flag again before the window goes.
 */
#include "app/printing/HostedControlDlg.h"

#include "platform/com/ComUtil.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

BEGIN_MESSAGE_MAP(CHostedControlDlg, CDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHostedControlDlg::CHostedControlDlg(UINT templateId, const ui::ControlPlacement& control,
                                     const char* title, IFolvoReport* report, CWnd* parent)
    : CDialog(templateId, parent), m_placement(control), m_title(title), m_report(report) {}

CHostedControlDlg::~CHostedControlDlg() {
    m_hosted.Release();
    m_report.Release();
}

void CHostedControlDlg::StartHosting() {
    CDialog::OnInitDialog();
    CenterWindow();
    // Maximising can send WM_SIZE before the control exists; m_bReady is still FALSE, so OnSize
    // leaves the fitting to SetReady.
    ShowWindow(SW_SHOWMAXIMIZED);
    m_hosted.Create(m_hWnd, m_placement);
}

bool CHostedControlDlg::Check(HRESULT result, const char* what, const char* consequence) {
    if (SUCCEEDED(result))
        return true;
    // Codes without a text of their own already name themselves.
    CString reason = _com_error(result).ErrorMessage();
    // The text goes inside brackets, so its full stop is dropped. A text without a code gets one:
    // E_FAIL adds 0x80004005.
    reason.TrimRight('.');
    if (reason.Find("0x") < 0)
        reason.AppendFormat("，0x%08X", unsigned(result));
    CString text;
    text.Format("%s%s失败（%s）。", m_title, what, reason.c_str());
    if (consequence)
        text += consequence;
    // While the dialog goes away its owner holds the message.
    HWND owner = ::IsWindowVisible(m_hWnd) ? m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    ::MessageBox(owner, text, m_title, MB_OK | MB_ICONERROR);
    return false;
}

void CHostedControlDlg::SayPrintJobs(int statusLineId) {
    m_statusLine.Create(m_hWnd, statusLineId);
}

void CHostedControlDlg::SetReady() {
    FitControl();
    m_bReady = TRUE;
}

void CHostedControlDlg::FitControl() {
    RECT client;
    GetClientRect(&client);
    client.bottom -= m_statusLine.Place();
    if (HWND control = m_hosted.Window())
        ::MoveWindow(control, client.left, client.top, client.right - client.left,
                     client.bottom - client.top, FALSE);
}

void CHostedControlDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (m_bReady)
        FitControl();
}

void CHostedControlDlg::OnDestroy() {
    // Cleared first, so that a late size message no longer refits the control.
    m_bReady = FALSE;
    m_statusLine.Release();
    CDialog::OnDestroy();
}
