// The exchange-file dialogs: before a view exports or imports budget data it asks what to export
// (or where to insert) and which file. Summary budget exchange files ("*.zys") carry sub-projects
// with everything below them, unit budget exchange files ("*.dys") project items with their quota
// rows; which one the dialog offers follows from the caller's mode and the choice. The dialogs
// only choose; the views read and write the files.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CExchangeFileDlg : public CDialog {
public:
    enum Mode { kSummaryBudget = 1, kSubProject = 2, kProjectItem = 3 };

    CString m_strFileName; // the chosen file
    int m_nChoice = 0;     // 0 the first radio button, 1 the second
    int m_nSecondChoice = 0; // export: 1 allows the second choice
    int m_nMode = 0;

    // Whether the file is a summary budget exchange file: in mode 1, and in mode 2 with the first
    // choice.
    bool IsSummaryFile() const;
    // The file dialog's filter for the file type.
    CString GetFileFilter() const;

protected:
    CExchangeFileDlg(UINT templateId, CWnd* parent, bool exporting);
    ~CExchangeFileDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

    void OnFirstChoice();
    void OnSecondChoice();
    void OnBrowse();

private:
    void Choose(int choice);

    bool m_bExporting;
    CStatic m_picture;
    HBITMAP m_hPicture = nullptr;
};

// "数据导出": what to export and the file to write.
class CExchangeExportDlg : public CExchangeFileDlg {
public:
    explicit CExchangeExportDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// "数据导入": where to insert and the file to read.
class CImportDataDlg : public CExchangeFileDlg {
public:
    explicit CImportDataDlg(CWnd* parent = nullptr);
};
