#include "app/shell/ShellDocPrompts.h"

#include "app/shell/NewDocDlg.h"
#include "app/shell/PasswordDlg.h"
#include "app/model/LombDoc.h"
#include "app/views/DefaultLibDlg.h"
#include "app/views/FirstPropertyView.h"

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

bool CShellDocPrompts::AskDefaultLibraries(CString& quotaLib, CString& materialLib,
                                           CString& equipmentLib) {
    CDefaultLibDlg dialog;
    dialog.m_strQuotaLib = quotaLib;
    dialog.m_strMaterialLib = materialLib;
    dialog.m_strEquipmentLib = equipmentLib;
    if (dialog.DoModal() != IDOK)
        return false;
    quotaLib = dialog.m_strQuotaLib;
    materialLib = dialog.m_strMaterialLib;
    equipmentLib = dialog.m_strEquipmentLib;
    return true;
}

// A shown cover view writes its notes into the document before the document is written.
void CShellDocPrompts::CommitEdits(CLombDoc& document) {
    POSITION position = document.GetFirstViewPosition();
    while (position) {
        if (auto* cover = dynamic_cast<FirstPropertyView*>(document.GetNextView(position)))
            cover->m_notesPage.SaveNotesToDocument();
    }
}
