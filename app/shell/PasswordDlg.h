// The two password dialogs of budget documents: CPasswordDlg asks for the password of a
// protected document; CDocPasswordDlg sets a new one (entered twice) or clears it. Both mask what
// is typed.
#pragma once

#include "platform/mfc/Dialog.h"

class CPasswordDlg : public CDialog {
public:
    explicit CPasswordDlg(CWnd* parent = nullptr);

    CString m_strPassword;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class CDocPasswordDlg : public CDialog {
public:
    explicit CDocPasswordDlg(CWnd* parent = nullptr);

    CString m_strPassword;
    CString m_strConfirm;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    // Closes only when both entries agree.
    void OnOK() override;
    // Closes with an empty password, whatever was typed.
    void OnClear();
};
