// The default library dialog ("默认库设置"): the quota library and the materials library a
// document's pickers open first, chosen by their display names in sections "dek" and "zck" of
// "dek.dat" and kept in the document by their codes (field 1 of a library's line).
#pragma once

#include "platform/mfc/Dialog.h"

class CDefaultLibDlg : public CDialog {
public:
    explicit CDefaultLibDlg(CWnd* parent = nullptr);

    // The document's library codes: set before the dialog opens, read after OK. The equipment
    // library is passed back unchanged.
    CString m_strQuotaLib;
    CString m_strMaterialLib;
    CString m_strEquipmentLib;

    // While the dialog runs, the quota and materials library codes its OK would store now.
    void Choice(CString& quotaLib, CString& materialLib) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
