/*
 * Runs the About box: its data exchange binds three static controls to link objects, which then
 * get their addresses and underlines.
 */
#include "app/shell/AboutDlg.h"

#include "app/shell/ShellIds.h"

#include "platform/mfc/DataExchange.h"

const char* const kMakerMail = "mailto:support@tarn-soft.example";
const char* const kMakerMail2 = "mailto:sales@tarn-soft.example";
const char* const kMakerHomePage = "https://www.tarn-soft.example/";

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MAIL_LINK, m_mailLink);
    DDX_Control(dx, IDC_MAIL_LINK2, m_mailLink2);
    DDX_Control(dx, IDC_HOME_LINK, m_homeLink);
}

BOOL CAboutDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which ties the link members to their windows, so SetURL
    // and SetUnderline have to follow it.
    CDialog::OnInitDialog();
    m_mailLink.SetURL(kMakerMail);
    m_mailLink2.SetURL(kMakerMail2);
    m_homeLink.SetURL(kMakerHomePage);
    for (CHyperLink* link : {&m_mailLink, &m_mailLink2, &m_homeLink})
        link->SetUnderline(TRUE);
    return TRUE;
}
