// The quota library picker ("套用定额", docking pane 129): a quota library's chapters as a tree,
// the chosen chapter's quotas with their prices and terrain settings, and the quota inserted as
// a new quota row of the project item the quota-rows page publishes.
#pragma once

#include "app/views/LibraryPicker.h"

#include <memory>

class CDeglDoc;

class CQuotaSelectDlg : public CLibraryPicker {
public:
    CQuotaSelectDlg();
    ~CQuotaSelectDlg() override;

    // The selected quota appended to the published project item as a new row with the next
    // quota-row id; FALSE without a published item or a selected quota.
    BOOL InsertSelected() override;

    const CDeglDoc* GetLibrary() const { return m_library.get(); }
    // The chapter the list shows; -1 for the root or none.
    int GetChapter() const { return m_nChapter; }

protected:
    DECLARE_MESSAGE_MAP()
    bool HasLibrary() const override { return m_library != nullptr; }
    void ReadLibrary(CFile& file) override;
    LibraryTree IndexLibrary() const override;
    CString LibraryTitle() const override;
    CString LibraryText() const override;
    CString NodeName(int position) const override;
    CString NodeText(int position) const override;
    void ShowNode(int position) override;
    void InsertColumns() override;

private:
    std::unique_ptr<CDeglDoc> m_library;
    int m_nChapter = -1;
};
