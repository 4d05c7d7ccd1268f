/*
 * Passes typed passwords from the edit boxes to members the caller reads after IDOK; clearing also
 * ends with IDOK, so it shows as an empty m_strPassword.
 */
#include "app/shell/PasswordDlg.h"

#include "app/shell/ShellIds.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Edit.h"

CPasswordDlg::CPasswordDlg(CWnd* parent) : CDialog(IDD_PASSWORD, parent) {}

void CPasswordDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_PASSWORD, m_strPassword);
}

CDocPasswordDlg::CDocPasswordDlg(CWnd* parent) : CDialog(IDD_DOC_PASSWORD, parent) {}

BEGIN_MESSAGE_MAP(CDocPasswordDlg, CDialog)
    ON_BN_CLICKED(IDC_PASSWORD_CLEAR, &CDocPasswordDlg::OnClear)
END_MESSAGE_MAP()

void CDocPasswordDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_PASSWORD, m_strPassword);
    DDX_Text(dx, IDC_PASSWORD_CONFIRM, m_strConfirm);
}

void CDocPasswordDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The comparison is exact, letter case included, and two empty boxes agree as well.
    if (m_strPassword == m_strConfirm) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox("两次密码输入的不一致,请重新输入确认密码!");
    SendDlgItemMessage(IDC_PASSWORD_CONFIRM, EM_SETSEL, 0, -1);
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD_CONFIRM));
}

void CDocPasswordDlg::OnClear() {
    // UpdateData is not called here, since it would copy the typed text back over the emptied
    // members.
    m_strPassword.Empty();
    m_strConfirm.Empty();
    EndDialog(IDOK);
}
