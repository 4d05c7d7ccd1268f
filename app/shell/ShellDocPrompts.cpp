#include "app/shell/ShellDocPrompts.h"

#include "app/shell/NewDocDlg.h"
#include "app/shell/PasswordDlg.h"

#include "platform/mfc/WinApp.h"

bool CShellDocPrompts::AskNewDocument(CNewDocChoice& choice) {
    CNewDocDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    choice = dialog.m_choice;
    return true;
}

bool CShellDocPrompts::AskPassword(CString& entry) {
    CPasswordDlg dialog;
    dialog.m_strPassword = entry;
    if (dialog.DoModal() != IDOK)
        return false;
    entry = dialog.m_strPassword;
    return true;
}

bool CShellDocPrompts::AskNewPassword(CString& password) {
    CDocPasswordDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    password = dialog.m_strPassword;
    return true;
}

// The default-library dialog belongs to the estimate editing views.
bool CShellDocPrompts::AskDefaultLibraries(CString&, CString&, CString&) {
    AfxMessageBox("默认库设置尚未提供。");
    return false;
}

// The notes page of the project's root view writes its text here once that view exists.
void CShellDocPrompts::CommitEdits(CLombDoc&) {}
