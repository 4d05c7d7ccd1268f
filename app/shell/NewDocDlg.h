// CNewDocDlg: the new-document dialog "新建文档": the project's particulars, the document type,
// the libraries and the template the new budget document starts from.
#pragma once

#include "app/model/LombDocPrompts.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CNewDocDlg : public CDialog {
public:
    explicit CNewDocDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    // The fields the dialog exchanges.
    CString m_strProjectName = "新建电气安装概预算";
    CString m_strIndexNo;
    CString m_strVoltage;
    CString m_strCostType = "概"; // the forms' titles print it: never left empty
    float m_fLineLength = 0;
    float m_fCapacity = 0;
    CString m_strTemplateText;

    // The results after OK.
    CNewDocChoice m_choice;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    // Shows the selected template; the entry "?" lets the user choose a file.
    void OnTemplateSelected();

    CListBox m_templateList;
    CComboBox m_docTypeList;
    CComboBox m_quotaLibList;
    CComboBox m_materialLibList;
    CComboBox m_equipmentLibList;
};
